/*
 * Produces the queries on a single sequence, from its full definition down to one field. Each
 * public function supplies only a select list, and onSequences adds the view and the owner and
 * name conditions in both forms. The queries therefore differ in their columns but always address
 * the sequence in the same way.
 */
#include "dictionary/SequenceStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// select + "FROM DBA_SEQUENCES " (or ALL_) + the owner and name conditions.
DictStatement onSequences(const QString &select, const QString &owner, const QString &name)
{
    // Owner and name together identify one sequence, so a query returns one row or none. Both are
    // compared exactly, including case. The select text must end with a blank because FROM follows
    // it directly.
    const QString tail = QStringLiteral("SEQUENCES ") + QStringLiteral("WHERE SEQUENCE_OWNER = ") +
                         literal(owner) + QStringLiteral("AND SEQUENCE_NAME = ") + literal(name);
    return {select + QStringLiteral("FROM DBA_") + tail, select + QStringLiteral("FROM ALL_") + tail};
}

} // namespace

DictStatement sequenceDefinition(const QString &owner, const QString &name)
{
    // With caching, LAST_NUMBER is the value recorded on disk and can lie ahead of the last number
    // handed out.
    return onSequences(QStringLiteral("SELECT ") + QStringLiteral("SEQUENCE_OWNER, ") +
                           QStringLiteral("SEQUENCE_NAME, ") + QStringLiteral("MIN_VALUE, ") +
                           QStringLiteral("MAX_VALUE, ") + QStringLiteral("INCREMENT_BY, ") +
                           QStringLiteral("CYCLE_FLAG, ") + QStringLiteral("ORDER_FLAG, ") +
                           QStringLiteral("CACHE_SIZE, ") + QStringLiteral("LAST_NUMBER "),
                       owner, name);
}

DictStatement sequenceNameInUse(const QString &owner, const QString &name)
{
    // The selected value only repeats the name asked for; the answer lies in whether a row comes
    // back.
    return onSequences(QStringLiteral("SELECT SEQUENCE_NAME "), owner, name);
}

DictStatement sequenceStillExists(const QString &owner, const QString &name)
{
    return onSequences(QStringLiteral("SELECT SEQUENCE_OWNER, SEQUENCE_NAME "), owner, name);
}

DictStatement sequenceValues(const QString &owner, const QString &name)
{
    return onSequences(QStringLiteral("SELECT ") + QStringLiteral("MIN_VALUE, ") +
                           QStringLiteral("MAX_VALUE, ") + QStringLiteral("INCREMENT_BY, ") +
                           QStringLiteral("LAST_NUMBER "),
                       owner, name);
}

DictStatement sequenceIncrement(const QString &owner, const QString &name)
{
    return onSequences(QStringLiteral("SELECT INCREMENT_BY "), owner, name);
}

DictStatement sequenceLastNumber(const QString &owner, const QString &name)
{
    return onSequences(QStringLiteral("SELECT LAST_NUMBER "), owner, name);
}

} // namespace dict
