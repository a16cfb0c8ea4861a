#pragma once

#include "app/ConnectionList.h"

#include <memory>

// Saved passwords in the desktop's secret store (Secret Service or KWallet). Never
// falls back to a plain file: without a store, nothing is saved.
//
// The store's library is loaded with a module of the program's own (KeychainModule.cpp) when a
// password is first read, written or removed, not bound at every start; a module that cannot be
// loaded counts as a store that is not there.
class KeychainPasswordStore : public PasswordStore
{
public:
    KeychainPasswordStore();
    ~KeychainPasswordStore() override;

    Result read(const QString &key, QString *password) override;
    Result write(const QString &key, const QString &password) override;
    Result remove(const QString &key) override;

private:
    PasswordStore *store();

    std::unique_ptr<PasswordStore> m_store;
    bool m_loadTried = false;
};

// The module's one entry: a new store, which the caller deletes.
#define QUARNEL_KEYCHAIN_STORE_ENTRY "quarnelNewKeychainStore"
using QuarnelNewKeychainStore = PasswordStore *(*)();
