#include "objcmd/DictReader.h"

#include "dictionary/DesignerStatements.h"
#include "oradb/OraQuery.h"
#include "worksheet/SQLChild.h"
#include "worksheet/StatementText.h"

namespace objcmd {

namespace {

// Everything the open query holds, as displayed texts (numbers in the database's
// own form, so that decimals keep every digit); the query is closed afterwards.
DictRows takeRows(OraQuery *query)
{
    DictRows out;
    query->fetchRemaining();
    const QList<OraField> &fields = query->fields();
    for (const OraField &field : fields)
        out.fields << field.name.toUpper();
    const int count = query->recordCount();
    out.rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        QStringList values;
        values.reserve(fields.size());
        for (int column = 0; column < fields.size(); ++column)
            values << query->displayText(row, column);
        out.rows << values;
    }
    query->close();
    return out;
}

} // namespace

QString DictRows::value(qsizetype row, const QString &field) const
{
    const qsizetype column = fields.indexOf(field.toUpper());
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return QString();
    return rows[row][column];
}

QString DictRows::first() const
{
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

DictRows readDictionary(OraQuery *query, const dict::DictStatement &statement)
{
    TfmSQLChild::openDictionaryQuery(query, statement);
    return takeRows(query);
}

DictRows readDictionary(OraQuery *query, const QString &sql)
{
    query->close();
    query->setSql(sql);
    query->open();
    return takeRows(query);
}

bool hasSystemPrivilege(OraQuery *query, const QString &privilege)
{
    return !readDictionary(query, StatementText::privilegeTestSql(privilege)).isEmpty();
}

bool hasObjectGrant(OraQuery *query, const QString &owner, const QString &name, const QString &privilege)
{
    return !readDictionary(query, dict::objectGrantReceived(owner, name, privilege)).isEmpty();
}

} // namespace objcmd
