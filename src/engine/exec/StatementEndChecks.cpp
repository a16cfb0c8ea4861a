#include "engine/exec/StatementEndChecks.h"

#include "engine/catalog/Catalog.h"

#include <sqlite3.h>

namespace engine {

namespace {

QString ident(const QString &name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// false with SQLite's code and message when the statement fails
bool run(sqlite3 *db, const QString &sql, int *rc = nullptr, QString *message = nullptr)
{
    char *error = nullptr;
    const int code = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (code == SQLITE_OK)
        return true;
    if (rc)
        *rc = code;
    if (message)
        *message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return false;
}

bool referencesItself(sqlite3 *db, qint64 tableId)
{
    for (const catalog::ConstraintRow &c : catalog::constraintsOf(db, tableId)) {
        if (c.type != QLatin1String("R"))
            continue;
        const auto key = catalog::constraintById(db, c.refConstraintId);
        if (key && key->tableId == tableId)
            return true;
    }
    return false;
}

} // namespace

bool StatementEndChecks::mayDefer(sqlite3 *db, const QString &storage, int errorCode, bool update,
                                  bool singleInsert)
{
    if (storage.isEmpty())
        return false;
    if (errorCode == 1)
        return update;
    if (errorCode != 2291 && errorCode != 2292)
        return false;
    if (!singleInsert)
        return true;
    const auto table = catalog::objectByStorage(db, storage);
    return table && referencesItself(db, table->id);
}

bool StatementEndChecks::suspend(sqlite3 *db, const QString &storage)
{
    m_db = db;
    m_storage = storage;
    QStringList drops;
    {
        SqlQuery q(db,
                   QStringLiteral("SELECT type, name, sql FROM main.sqlite_master WHERE tbl_name = ?1 AND "
                                  "((type = 'index' AND substr(sql, 1, 20) = 'CREATE UNIQUE INDEX ') OR "
                                  "(type = 'trigger' AND substr(name, 1, 3) = 'q$c' AND "
                                  "(instr(sql, '''Q$02291:') > 0 OR instr(sql, '''Q$02292:') > 0)))"));
        q.bind(1, storage);
        while (q.next()) {
            const QString type = q.text(0), name = q.text(1);
            if (type == QLatin1String("index")) {
                m_indexSql << q.text(2);
                drops << QStringLiteral("DROP INDEX main.") + ident(name);
                continue;
            }
            m_triggerSql << q.text(2);
            drops << QStringLiteral("DROP TRIGGER main.") + ident(name);
            // q$c<constraint id>_<kind>
            const qint64 id = name.mid(3, name.indexOf(u'_') - 3).toLongLong();
            if (id && !m_foreignKeys.contains(id))
                m_foreignKeys << id;
        }
    }
    if (drops.isEmpty())
        return false;
    for (const QString &d : std::as_const(drops))
        if (!run(db, d))
            return false; // the caller undoes the statement, and with it what was dropped
    return true;
}

void StatementEndChecks::restore(const std::function<OraError(int rc, const QString &message)> &mapError,
                                 const OraError &firstError, Language language)
{
    for (const QString &sql : std::as_const(m_indexSql)) {
        int rc = 0;
        QString message;
        if (!run(m_db, sql, &rc, &message))
            throw OraException(mapError(rc, message));
    }
    for (const QString &sql : std::as_const(m_triggerSql)) {
        int rc = 0;
        QString message;
        if (!run(m_db, sql, &rc, &message))
            throw OraException(mapError(rc, message));
    }
    for (qint64 id : std::as_const(m_foreignKeys)) {
        const auto c = catalog::constraintById(m_db, id);
        if (!c || c->type != QLatin1String("R") || c->status != QLatin1String("ENABLED"))
            continue;
        const auto key = catalog::constraintById(m_db, c->refConstraintId);
        const auto child = catalog::objectById(m_db, c->tableId);
        const auto parent = key ? catalog::objectById(m_db, key->tableId) : std::nullopt;
        if (!key || !child || !parent || key->columns.size() != c->columns.size())
            continue;
        QStringList present, equal;
        for (int i = 0; i < c->columns.size(); ++i) {
            present << QStringLiteral("c.") + ident(c->columns.at(i)) + QStringLiteral(" IS NOT NULL");
            equal << QStringLiteral("p.") + ident(key->columns.at(i)) + QStringLiteral(" = c.") +
                         ident(c->columns.at(i));
        }
        const QString sql = QStringLiteral("SELECT 1 FROM main.") + ident(child->storageName) +
                            QStringLiteral(" AS c WHERE ") + present.join(QStringLiteral(" AND ")) +
                            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM main.") +
                            ident(parent->storageName) + QStringLiteral(" AS p WHERE ") +
                            equal.join(QStringLiteral(" AND ")) + QStringLiteral(") LIMIT 1");
        if (sqlScalar(m_db, sql).isNull())
            continue;
        // Rows of the statement's table left without a parent, or parents taken from rows left.
        int code;
        if (child->storageName == m_storage && parent->storageName != m_storage)
            code = 2291;
        else if (parent->storageName == m_storage && child->storageName != m_storage)
            code = 2292;
        else
            code = firstError.code == 2292 ? 2292 : 2291;
        throwOra(code, language, {c->owner + u'.' + c->name});
    }
}

} // namespace engine
