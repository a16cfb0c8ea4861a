// The desktop secret store's side of KeychainPasswordStore, built as a module of its own
// (libquarnel_keychain) that is loaded when a password is first read or written.
#include "app/KeychainPasswordStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Quarnel");
// A store that does not answer in this time counts as absent for the rest of the
// run, so the program does not wait again at every dialog. The time allows for the
// desktop asking the user to unlock the keyring.
constexpr int TimeoutMs = 30000;
bool storeSilent = false;

struct Outcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// Runs the job and waits for it in a bounded local loop. A job that outlives the
// wait deletes itself when it ends.
Outcome run(QKeychain::Job *job)
{
    if (storeSilent) {
        delete job;
        return {};
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    Outcome outcome;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job *done) {
        outcome.finished = true;
        outcome.error = done->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome.text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome.finished)
        storeSilent = true;
    return outcome;
}

PasswordStore::Result resultOf(const Outcome &outcome)
{
    if (!outcome.finished)
        return PasswordStore::Result::Unavailable;
    switch (outcome.error) {
    case QKeychain::NoError:
        return PasswordStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return PasswordStore::Result::NotFound;
    default:
        return PasswordStore::Result::Unavailable;
    }
}

class SecretStore final : public PasswordStore
{
public:
    Result read(const QString &key, QString *password) override;
    Result write(const QString &key, const QString &password) override;
    Result remove(const QString &key) override;
};

PasswordStore::Result SecretStore::read(const QString &key, QString *password)
{
    auto *job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(key);
    const Outcome outcome = run(job);
    const Result result = resultOf(outcome);
    if (result == Result::Ok)
        *password = outcome.text;
    return result;
}

PasswordStore::Result SecretStore::write(const QString &key, const QString &password)
{
    auto *job = new QKeychain::WritePasswordJob(Service);
    job->setKey(key);
    job->setTextData(password);
    return resultOf(run(job));
}

PasswordStore::Result SecretStore::remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(Service);
    job->setKey(key);
    const Result result = resultOf(run(job));
    return result == Result::NotFound ? Result::Ok : result;
}

} // namespace

extern "C" __attribute__((visibility("default"))) PasswordStore *quarnelNewKeychainStore()
{
    return new SecretStore;
}
