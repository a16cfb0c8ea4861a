#pragma once

#include "app/ConnectionList.h"

// Saved passwords in the desktop's secret store (Secret Service or KWallet). Never
// falls back to a plain file: without a store, nothing is saved.
class KeychainPasswordStore : public PasswordStore
{
public:
    Result read(const QString &key, QString *password) override;
    Result write(const QString &key, const QString &password) override;
    Result remove(const QString &key) override;
};
