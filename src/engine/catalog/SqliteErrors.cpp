#include "engine/catalog/SqliteErrors.h"

#include "engine/catalog/Catalog.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <sqlite3.h>

namespace engine {

namespace {

// Off unless asked for (QT_LOGGING_RULES): what SQLite said, for the engine's developers.
Q_LOGGING_CATEGORY(lcStorage, "quarnel.engine.storage", QtCriticalMsg)

// An identifier from SQLite's text that is also the user's name for it: an Oracle column of a
// table or view keeps its name in storage, while the engine's own names carry a '$'.
QString userName(const QString &storageText)
{
    QString name = storageText.section(u'.', -1);
    if (name.startsWith(u'"') && name.endsWith(u'"') && name.size() > 1)
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty() || name.contains(u'$') || name != name.toUpper())
        return {};
    return name;
}

OraError plain(int code, Language language)
{
    return oraError(code, language);
}

} // namespace

OraError sqliteFailure(sqlite3 *db, int rc, const QString &message, Language language)
{
    if (message.startsWith(QLatin1String("ORA-"))) {
        const int code = message.mid(4, 5).toInt();
        return OraError{code ? code : 600, message, -1};
    }
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return plain(54, language);
    case SQLITE_INTERRUPT:
        return plain(1013, language);
    case SQLITE_NOMEM:
        return plain(4030, language);
    case SQLITE_READONLY:
        return plain(16000, language);
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
        return plain(27072, language);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return plain(1578, language);
    case SQLITE_TOOBIG:
        return plain(1489, language);
    case SQLITE_MISMATCH:
        return plain(932, language);
    case SQLITE_RANGE:
        return plain(1036, language);
    default:
        break;
    }

    static const QRegularExpression noTable(QStringLiteral("^no such (?:table|view): (.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    if (const auto m = noTable.match(message); m.hasMatch()) {
        // A view whose storage reads what is gone has errors; anything else does not exist.
        const QString storage = m.captured(1).section(u'.', -1);
        if (db) {
            if (const auto object = catalog::objectByStorage(db, storage);
                object && object->type == QLatin1String("VIEW"))
                return oraError(4063, language,
                                {QStringLiteral("view ") + messageName(object->owner, object->name)});
        }
        return plain(942, language);
    }
    if (const auto m = noColumn.match(message); m.hasMatch()) {
        const QString name = userName(m.captured(1));
        return name.isEmpty() ? plain(904, language) : oraError(904, language, {name});
    }
    struct Pattern
    {
        const char *start;
        int code;
    };
    static const Pattern kPatterns[] = {
        {"no such function", 904},
        // a virtual column over a value read in the session's time zone
        {"non-deterministic functions prohibited in generated columns", 54002},
        {"ambiguous column name", 918},
        {"misuse of aggregate", 934},
        // window forms the translator lets through only by a fault of its own: Oracle's errors
        {"misuse of window function", 30483},
        {"misuse of aliased window function", 30483},
        {"unsupported frame specification", 30486},
        {"RANGE with offset PRECEDING/FOLLOWING", 30486},
        {"DISTINCT is not supported for window functions", 30482},
        // what the recursive member of a recursive WITH query may not hold
        {"recursive aggregate queries not supported", 32486},
        {"multiple references to recursive table", 32486},
        {"multiple recursive references", 32486},
        {"recursive reference in a subquery", 32486},
        {"aggregate functions are not allowed", 934},
        {"wrong number of arguments to function", 909},
        {"integer overflow", 1426},
        {"string or blob too big", 1489},
        {"datatype mismatch", 932},
        {"too many columns", 1792},
        {"FOREIGN KEY constraint failed", 2291},
        {"CHECK constraint failed", 2290},
        {"NOT NULL constraint failed", 1400},
        {"UNIQUE constraint failed", 1},
        {"interrupted", 1013},
        {"database is locked", 54},
        {"attempt to write a readonly database", 16000},
        {"database or disk is full", 27072},
        {"disk I/O error", 27072},
        // CREATE INDEX's re-read of the schema reports running short with the plain error code
        {"out of memory", 4030},
        {"database disk image is malformed", 1578},
    };
    for (const Pattern &p : kPatterns)
        if (message.startsWith(QLatin1String(p.start)))
            return plain(p.code, language);
    static const QRegularExpression columnCount(
        QStringLiteral("^sub-select returns (\\d+) columns - expected (\\d+)"));
    if (const auto m = columnCount.match(message); m.hasMatch())
        return plain(m.captured(1).toInt() > m.captured(2).toInt() ? 913 : 947, language);

    // Nothing the user's SQL can name: an internal error that points at the engine, not SQLite.
    qCWarning(lcStorage) << "unmapped storage failure" << rc << message;
    return OraError{
        600,
        QStringLiteral("ORA-00600: internal error code, arguments: [qrnl%1], [%2]").arg(rc & 0xff).arg(rc),
        -1};
}

void throwSqliteFailure(sqlite3 *db, int rc, const QString &message)
{
    throw OraException(sqliteFailure(db, rc, message, catalogLanguage()));
}

} // namespace engine
