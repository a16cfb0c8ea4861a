#pragma once

// A throwaway PostgreSQL cluster for the reference relation: made in a temporary folder, reached
// only through a Unix socket there, run as an unprivileged user when the tester is root, and
// stopped with the tester (its server also stops when the tester dies: parent-death signal).

#include <QString>
#include <QStringList>

#include <memory>

namespace tester {

class RefCluster
{
public:
    // A running cluster, or null with *why saying what is missing.
    static std::unique_ptr<RefCluster> start(QString *why);
    ~RefCluster();
    RefCluster(const RefCluster &) = delete;
    RefCluster &operator=(const RefCluster &) = delete;

    // Runs sql (one statement or several); a query's rows as the tester shows them. False with
    // *error set when the server refused it.
    bool exec(const QString &sql, QStringList *rows, QString *error);
    qint64 startMs() const { return m_startMs; }

private:
    RefCluster() = default;
    struct Impl;
    std::unique_ptr<Impl> m;
    qint64 m_startMs = 0;
};

} // namespace tester
