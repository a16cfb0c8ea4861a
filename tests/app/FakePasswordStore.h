/*
 * Answers reads, writes and removals from a hash in memory, so a test can preset and inspect
 * secrets directly. An operation first counts itself in calls, then gives Unavailable while down
 * is set, and touches the hash after that.
 */
#pragma once

#include "app/ConnectionList.h"

#include <QHash>

// A secret store in memory; "down" makes it answer like a desktop without one.
class FakePasswordStore : public PasswordStore
{
public:
    Result read(const QString &key, QString *password) override
    {
        ++calls;
        if (down)
            return Result::Unavailable;
        const auto it = secrets.constFind(key);
        if (it == secrets.cend())
            return Result::NotFound;
        *password = *it;
        return Result::Ok;
    }
    Result write(const QString &key, const QString &password) override
    {
        ++calls;
        if (down)
            return Result::Unavailable;
        secrets.insert(key, password);
        return Result::Ok;
    }
    Result remove(const QString &key) override
    {
        ++calls;
        if (down)
            return Result::Unavailable;
        // Ok also for an absent key, as QHash::remove then does nothing.
        secrets.remove(key);
        return Result::Ok;
    }

    QHash<QString, QString> secrets;
    bool down = false;
    int calls = 0;
};
