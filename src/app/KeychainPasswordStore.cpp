#include "app/KeychainPasswordStore.h"

#include "platform/LateModule.h"

KeychainPasswordStore::KeychainPasswordStore() = default;

KeychainPasswordStore::~KeychainPasswordStore() = default;

PasswordStore *KeychainPasswordStore::store()
{
    if (!m_loadTried) {
        m_loadTried = true;
        QString failure;
        const auto newStore = reinterpret_cast<QuarnelNewKeychainStore>(
            LateModule::entry(QUARNEL_KEYCHAIN_MODULE, QUARNEL_KEYCHAIN_STORE_ENTRY, &failure));
        if (newStore)
            m_store.reset(newStore());
        else
            qWarning("password store: %s", qPrintable(failure));
    }
    return m_store.get();
}

PasswordStore::Result KeychainPasswordStore::read(const QString &key, QString *password)
{
    PasswordStore *s = store();
    return s ? s->read(key, password) : Result::Unavailable;
}

PasswordStore::Result KeychainPasswordStore::write(const QString &key, const QString &password)
{
    PasswordStore *s = store();
    return s ? s->write(key, password) : Result::Unavailable;
}

PasswordStore::Result KeychainPasswordStore::remove(const QString &key)
{
    PasswordStore *s = store();
    return s ? s->remove(key) : Result::Unavailable;
}
