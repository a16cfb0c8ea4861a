#include "dictionary/ObjectSourceStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// A value as a literal and the blank after it.
QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// head + "DBA_" (or "ALL_") + rest: the two forms differ in their first view only.
DictStatement onBoth(const QString &head, const QString &rest)
{
    return {head + QStringLiteral("DBA_") + rest, head + QStringLiteral("ALL_") + rest};
}

} // namespace

DictStatement sourceIndexColumns(const QString &owner, const QString &index)
{
    return onBoth(QStringLiteral("SELECT COLUMN_NAME FROM "),
                  QStringLiteral("IND_COLUMNS ") + QStringLiteral("WHERE INDEX_OWNER = ") + literal(owner) +
                      QStringLiteral("AND INDEX_NAME = ") + literal(index) +
                      QStringLiteral("ORDER BY COLUMN_POSITION "));
}

DictStatement sourceIndex(const QString &owner, const QString &index)
{
    return onBoth(QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") +
                      QStringLiteral("TABLESPACE_NAME, ") + QStringLiteral("TABLE_OWNER, ") +
                      QStringLiteral("TABLE_NAME, ") + QStringLiteral("INDEX_TYPE, ") +
                      QStringLiteral("UNIQUENESS, ") + QStringLiteral("PARTITIONED ") +
                      QStringLiteral("FROM "),
                  QStringLiteral("INDEXES ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND INDEX_NAME = ") + literal(index));
}

DictStatement sourceSequence(const QString &owner, const QString &sequence)
{
    return onBoth(
        QStringLiteral("SELECT ") + QStringLiteral("SEQUENCE_OWNER, ") + QStringLiteral("SEQUENCE_NAME, ") +
            QStringLiteral("MIN_VALUE, ") + QStringLiteral("MAX_VALUE, ") + QStringLiteral("INCREMENT_BY, ") +
            QStringLiteral("CYCLE_FLAG, ") + QStringLiteral("ORDER_FLAG, ") + QStringLiteral("CACHE_SIZE, ") +
            QStringLiteral("LAST_NUMBER ") + QStringLiteral("FROM "),
        QStringLiteral("SEQUENCES ") + QStringLiteral("WHERE SEQUENCE_OWNER = ") + literal(owner) +
            QStringLiteral("AND SEQUENCE_NAME = ") + literal(sequence));
}

DictStatement sourceSynonym(const QString &owner, const QString &synonym)
{
    return onBoth(QStringLiteral("SELECT ") + QStringLiteral("TABLE_OWNER, ") +
                      QStringLiteral("TABLE_NAME, ") + QStringLiteral("DB_LINK ") + QStringLiteral("FROM "),
                  QStringLiteral("SYNONYMS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND SYNONYM_NAME = ") + literal(synonym));
}

DictStatement sourceDbLink(const QString &owner, const QString &link)
{
    return onBoth(QStringLiteral("SELECT ") + QStringLiteral("USERNAME, ") + QStringLiteral("HOST ") +
                      QStringLiteral("FROM "),
                  QStringLiteral("DB_LINKS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND DB_LINK = ") + literal(link));
}

DictStatement sourceViewColumns(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT COLUMN_NAME FROM "),
                  QStringLiteral("TAB_COLUMNS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND TABLE_NAME = ") + literal(view) +
                      QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement sourceViewText(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT TEXT FROM "),
                  QStringLiteral("VIEWS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND VIEW_NAME = ") + literal(view));
}

DictStatement sourceViewConstraints(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT CONSTRAINT_NAME FROM "),
                  QStringLiteral("CONSTRAINTS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND TABLE_NAME = ") + literal(view));
}

DictStatement sourceStoredCode(const QString &owner, const QString &name, const QString &kind)
{
    return onBoth(QStringLiteral("SELECT LINE, TEXT FROM "),
                  QStringLiteral("SOURCE ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND NAME = ") + literal(name) + QStringLiteral("AND TYPE = ") +
                      literal(kind) + QStringLiteral("ORDER BY LINE "));
}

DictStatement sourceTypeCode(const QString &owner, const QString &type)
{
    return onBoth(QStringLiteral("SELECT TYPECODE FROM "),
                  QStringLiteral("TYPES ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND TYPE_NAME = ") + literal(type));
}

DictStatement sourceCollType(const QString &owner, const QString &type)
{
    return onBoth(QStringLiteral("SELECT ") + QStringLiteral("COLL_TYPE ") + QStringLiteral("FROM "),
                  QStringLiteral("COLL_TYPES ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND TYPE_NAME = ") + literal(type));
}

} // namespace dict
