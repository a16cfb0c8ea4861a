#pragma once

// What the engine's front end is timed on (bench_engine, bench_translate): a typical 1 KB query
// over the two bench tables, and a resolver that answers those tables from memory, as the
// catalog would, so that catalog look-ups stay out of the translation's figure.

#include "engine/translate/Translator.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <sqlite3.h>

namespace bench {

// The SQLite table behind a bench table: the engine names its tables itself, so it is
// found by its column list.
inline QByteArray storageTable(sqlite3 *db, const char *columnsPattern)
{
    sqlite3_stmt *stmt = nullptr;
    QByteArray name;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE ?1", -1,
                           &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, columnsPattern, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return name;
}

inline engine::ColumnInfo column(const char *name, engine::OraType type, const char *typeName, int length,
                                 int precision = -1, int scale = -1)
{
    engine::ColumnInfo c;
    c.name = QLatin1StringView(name);
    c.type = type;
    c.typeName = QLatin1StringView(typeName);
    c.dataLength = length;
    c.charLength = type == engine::OraType::Char || type == engine::OraType::Varchar2 ? length : 0;
    c.precision = precision;
    c.scale = scale;
    return c;
}

// Answers the two bench tables from memory, as the catalog would.
class BenchResolver : public engine::Resolver
{
public:
    BenchResolver(const QByteArray &rowsStorage, const QByteArray &digitsStorage)
    {
        using engine::OraType;
        engine::TableRef rows;
        rows.owner = QStringLiteral("SYSTEM");
        rows.name = QStringLiteral("BENCH_ROWS");
        rows.kind = QStringLiteral("TABLE");
        rows.objectId = 1;
        rows.storageName = QString::fromLatin1(rowsStorage);
        rows.columns = {column("ID", OraType::Number, "NUMBER", 22, 10, 0),
                        column("AMOUNT", OraType::Number, "NUMBER", 22, 12, 2),
                        column("NAME", OraType::Varchar2, "VARCHAR2", 40),
                        column("CREATED", OraType::Date, "DATE", 7),
                        column("CODE", OraType::Char, "CHAR", 4),
                        column("QTY", OraType::Number, "NUMBER", 22, 6, 0),
                        column("RATIO", OraType::Number, "NUMBER", 22),
                        column("NOTE", OraType::Varchar2, "VARCHAR2", 100),
                        column("UPDATED", OraType::Date, "DATE", 7),
                        column("FLAG", OraType::Char, "CHAR", 1)};
        rows.columnDefaults = QStringList(rows.columns.size(), QString());
        m_tables.insert(rows.name, rows);
        engine::TableRef digits = rows;
        digits.name = QStringLiteral("BENCH_DIGITS");
        digits.objectId = 2;
        digits.storageName = QString::fromLatin1(digitsStorage);
        digits.columns = {column("N", OraType::Number, "NUMBER", 22, 4, 0)};
        digits.columnDefaults = {QString()};
        m_tables.insert(digits.name, digits);
    }

    engine::Language language() const override { return engine::Language::English; }
    QString currentSchema() const override { return QStringLiteral("SYSTEM"); }
    QString currentUser() const override { return QStringLiteral("SYSTEM"); }
    engine::TableRef resolveTable(const QString &, const QString &name, engine::Privilege,
                                  int offset) override
    {
        const auto it = m_tables.constFind(name);
        if (it == m_tables.constEnd())
            engine::throwOra(942, engine::Language::English, {}, offset);
        return *it;
    }
    engine::SequenceRef resolveSequence(const QString &, const QString &, int offset) override
    {
        engine::throwOra(2289, engine::Language::English, {}, offset);
    }

private:
    QHash<QString, engine::TableRef> m_tables;
};

// About 1 KB of the SQL a worksheet user writes: joins (ANSI and (+)), functions, a
// subquery, grouping and ordering. %1 makes each text distinct.
inline QString typicalQuery(int variant)
{
    return QStringLiteral("SELECT r.code AS code_group,\n"
                          "       UPPER(SUBSTR(r.name, 1, 10)) AS short_name,\n"
                          "       NVL(r.note, 'no note') AS note_text,\n"
                          "       DECODE(r.flag, 'Y', 'yes', 'N', 'no', 'unknown') AS flag_text,\n"
                          "       TO_CHAR(r.created, 'YYYY/MM/DD') AS created_text,\n"
                          "       COUNT(*) AS row_count,\n"
                          "       SUM(r.amount) AS total_amount,\n"
                          "       MAX(r.updated) AS last_update,\n"
                          "       ROUND(AVG(r.ratio), 2) AS mean_ratio,\n"
                          "       MIN(CASE WHEN r.qty > 100 THEN r.qty ELSE NULL END) AS smallest_big_qty\n"
                          "  FROM bench_rows r, bench_digits d\n"
                          " WHERE r.qty = d.n(+)\n"
                          "   AND r.id > %1\n"
                          "   AND r.created >= TO_DATE('2020-01-01', 'YYYY-MM-DD')\n"
                          "   AND r.name LIKE 'name%'\n"
                          "   AND r.code IN ('C1', 'C2', 'C3', 'C4', 'C5')\n"
                          "   AND r.id NOT IN (SELECT d2.n FROM bench_digits d2 WHERE d2.n < 10)\n"
                          "   AND LENGTH(TRIM(r.name)) BETWEEN 1 AND 40\n"
                          " GROUP BY r.code, UPPER(SUBSTR(r.name, 1, 10)), NVL(r.note, 'no note'),\n"
                          "          DECODE(r.flag, 'Y', 'yes', 'N', 'no', 'unknown'), TO_CHAR(r.created, "
                          "'YYYY/MM/DD')\n"
                          "HAVING COUNT(*) > 0\n"
                          " ORDER BY 1, 2 DESC, 6")
        .arg(variant);
}

} // namespace bench
