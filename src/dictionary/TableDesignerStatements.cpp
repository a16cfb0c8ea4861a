#include "dictionary/TableDesignerStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// The text with its DBA_ views, and the same with ALL_ in their place; the quoted
// literals stay as they are, so that a name holding "DBA_" is asked as it is.
DictStatement both(const QString &dbaText)
{
    QString all;
    all.reserve(dbaText.size());
    bool inLiteral = false;
    for (qsizetype i = 0; i < dbaText.size(); ++i) {
        const QChar c = dbaText.at(i);
        if (c == u'\'')
            inLiteral = !inLiteral;
        if (!inLiteral && QStringView(dbaText).mid(i, 4) == QLatin1String("DBA_")) {
            all += QStringLiteral("ALL_");
            i += 3;
            continue;
        }
        all += c;
    }
    return {dbaText, all};
}

QString ownerAndTable(const QString &owner, const QString &table)
{
    return QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND TABLE_NAME = ") +
           literal(table);
}

} // namespace

DictStatement typeOwners()
{
    return both(QStringLiteral("SELECT DISTINCT OWNER FROM DBA_TYPES ") +
                QStringLiteral("WHERE OWNER IS NOT NULL "));
}

DictStatement typeNames(const QString &owner)
{
    return both(QStringLiteral("SELECT TYPE_NAME FROM DBA_TYPES ") + QStringLiteral("WHERE OWNER = ") +
                literal(owner) + QStringLiteral("ORDER BY TYPE_NAME "));
}

DictStatement objectTableOwners()
{
    return both(QStringLiteral("SELECT DISTINCT OWNER FROM DBA_ALL_TABLES ") +
                QStringLiteral("WHERE TABLE_TYPE_OWNER IS NOT NULL "));
}

DictStatement objectTables(const QString &owner)
{
    return both(QStringLiteral("SELECT TABLE_NAME FROM DBA_ALL_TABLES ") + QStringLiteral("WHERE OWNER = ") +
                literal(owner) + QStringLiteral("AND TABLE_TYPE_OWNER IS NOT NULL "));
}

DictStatement designerTablespaces()
{
    return {QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES ") +
                QStringLiteral("ORDER BY TABLESPACE_NAME "),
            QStringLiteral("SELECT TABLESPACE_NAME FROM USER_TABLESPACES ") +
                QStringLiteral("ORDER BY TABLESPACE_NAME ")};
}

DictStatement clusterOwners()
{
    return both(QStringLiteral("SELECT DISTINCT OWNER FROM DBA_CLUSTERS ORDER BY OWNER "));
}

DictStatement clusterNames(const QString &owner, bool trailingBlank)
{
    return both(
        QStringLiteral("SELECT CLUSTER_NAME FROM DBA_CLUSTERS ") + QStringLiteral("WHERE OWNER = ") +
        literal(owner) +
        (trailingBlank ? QStringLiteral("ORDER BY CLUSTER_NAME ") : QStringLiteral("ORDER BY CLUSTER_NAME")));
}

DictStatement clusterColumns(const QString &owner, const QString &cluster)
{
    return both(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM DBA_TAB_COLUMNS ") +
                ownerAndTable(owner, cluster) + QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement ownerTables(const QString &owner)
{
    return both(QStringLiteral("SELECT TABLE_NAME FROM DBA_TABLES ") + QStringLiteral("WHERE OWNER = ") +
                literal(owner) + QStringLiteral("ORDER BY TABLE_NAME "));
}

DictStatement referenceColumns(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS ") + ownerAndTable(owner, table) +
                QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement tableTablespace(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT TABLESPACE_NAME, PARTITIONED FROM DBA_TABLES ") +
                ownerAndTable(owner, table));
}

DictStatement partitionedTablespace(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT DEF_TABLESPACE_NAME FROM DBA_PART_TABLES ") +
                ownerAndTable(owner, table));
}

DictStatement tableComment(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT COMMENTS FROM DBA_TAB_COMMENTS ") + ownerAndTable(owner, table));
}

DictStatement tableTemporary(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT TEMPORARY, DURATION FROM DBA_TABLES ") + ownerAndTable(owner, table));
}

DictStatement tableColumnDefinitions(const QString &owner, const QString &table)
{
    // CHAR_LENGTH and CHAR_USED: DATA_LENGTH counts bytes, so the national types and
    // columns sized in characters take their size from CHAR_LENGTH.
    return both(
        QStringLiteral("SELECT ") + QStringLiteral("A.COLUMN_ID, ") + QStringLiteral("A.COLUMN_NAME, ") +
        QStringLiteral("A.DATA_TYPE, ") + QStringLiteral("A.DATA_LENGTH, ") +
        QStringLiteral("NVL(A.DATA_PRECISION, 0) AS DATA_PRECISION, ") +
        QStringLiteral("NVL(A.DATA_SCALE, 0) AS DATA_SCALE, ") + QStringLiteral("A.NULLABLE, ") +
        QStringLiteral("A.DATA_DEFAULT, ") + QStringLiteral("B.COMMENTS, ") +
        QStringLiteral("A.DATA_TYPE_OWNER, ") + QStringLiteral("A.DATA_TYPE_MOD, ") +
        QStringLiteral("A.CHAR_LENGTH, ") + QStringLiteral("A.CHAR_USED ") +
        QStringLiteral("FROM DBA_TAB_COLUMNS A, ") + QStringLiteral("DBA_COL_COMMENTS B ") +
        QStringLiteral("WHERE A.OWNER = B.OWNER ") + QStringLiteral("AND A.TABLE_NAME = B.TABLE_NAME ") +
        QStringLiteral("AND A.COLUMN_NAME = B.COLUMN_NAME ") + QStringLiteral("AND A.OWNER = ") +
        literal(owner) + QStringLiteral("AND A.TABLE_NAME = ") + literal(table) +
        QStringLiteral("ORDER BY A.COLUMN_ID "));
}

DictStatement columnScope(const QString &owner, const QString &table, const QString &column)
{
    return both(QStringLiteral("SELECT ") + QStringLiteral("SCOPE_TABLE_OWNER, ") +
                QStringLiteral("SCOPE_TABLE_NAME ") + QStringLiteral("FROM DBA_REFS ") +
                ownerAndTable(owner, table) + QStringLiteral("AND COLUMN_NAME = ") + literal(column));
}

DictStatement tableKeyConstraints(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT ") + QStringLiteral("A.CONSTRAINT_NAME, ") +
                QStringLiteral("A.CONSTRAINT_TYPE, ") + QStringLiteral("A.STATUS, ") +
                QStringLiteral("A.SEARCH_CONDITION, ") + QStringLiteral("A.DELETE_RULE, ") +
                QStringLiteral("A.DEFERRABLE, ") + QStringLiteral("A.DEFERRED, ") +
                QStringLiteral("A.VALIDATED, ") + QStringLiteral("A.RELY, ") + QStringLiteral("B.OWNER, ") +
                QStringLiteral("B.TABLE_NAME ") + QStringLiteral("FROM DBA_CONSTRAINTS A, ") +
                QStringLiteral("DBA_CONSTRAINTS B ") + QStringLiteral("WHERE A.R_OWNER = B.OWNER (+) ") +
                QStringLiteral("AND A.R_CONSTRAINT_NAME = B.CONSTRAINT_NAME (+) ") +
                QStringLiteral("AND A.OWNER = ") + literal(owner) + QStringLiteral("AND A.TABLE_NAME = ") +
                literal(table) + QStringLiteral("AND (A.CONSTRAINT_TYPE = ") + literal(QStringLiteral("U")) +
                QStringLiteral("OR A.CONSTRAINT_TYPE = ") + literal(QStringLiteral("P")) +
                QStringLiteral("OR A.CONSTRAINT_TYPE = ") + sqltext::quoteLiteral(QStringLiteral("R")) +
                QStringLiteral(") ") + QStringLiteral("ORDER BY A.CONSTRAINT_NAME "));
}

DictStatement constraintColumns(const QString &owner, const QString &table, const QString &constraint)
{
    return both(QStringLiteral("SELECT COLUMN_NAME FROM DBA_CONS_COLUMNS ") + ownerAndTable(owner, table) +
                QStringLiteral("AND CONSTRAINT_NAME = ") + literal(constraint) +
                QStringLiteral("ORDER BY POSITION "));
}

DictStatement foreignKeyColumns(const QString &owner, const QString &table, const QString &constraint)
{
    return both(QStringLiteral("SELECT ") + QStringLiteral("B.COLUMN_NAME, A.R_OWNER, A.R_CONSTRAINT_NAME ") +
                QStringLiteral("FROM DBA_CONSTRAINTS A, ") + QStringLiteral("DBA_CONS_COLUMNS B ") +
                QStringLiteral("WHERE A.OWNER = ") + literal(owner) + QStringLiteral("AND A.TABLE_NAME = ") +
                literal(table) + QStringLiteral("AND A.CONSTRAINT_NAME = ") + literal(constraint) +
                QStringLiteral("AND A.OWNER = B.OWNER (+) ") +
                QStringLiteral("AND A.TABLE_NAME = B.TABLE_NAME (+) ") +
                QStringLiteral("AND A.CONSTRAINT_NAME = B.CONSTRAINT_NAME (+) ") +
                QStringLiteral("ORDER BY B.POSITION "));
}

DictStatement referencedKeyColumns(const QString &owner, const QString &constraint)
{
    // The referenced key's own columns: its enforcing index may bear another name.
    return both(QStringLiteral("SELECT COLUMN_NAME FROM DBA_CONS_COLUMNS ") +
                QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND CONSTRAINT_NAME = ") +
                literal(constraint) + QStringLiteral("ORDER BY POSITION "));
}

DictStatement constraintNameTaken(const QString &owner, const QString &constraint)
{
    return both(QStringLiteral("SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS ") +
                QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND CONSTRAINT_NAME = ") +
                literal(constraint));
}

DictStatement tableCluster(const QString &owner, const QString &table)
{
    const QString select = QStringLiteral("SELECT ") + QStringLiteral("A.CLUSTER_OWNER, ") +
                           QStringLiteral("A.CLUSTER_NAME, ") + QStringLiteral("B.TAB_COLUMN_NAME, ") +
                           QStringLiteral("B.CLU_COLUMN_NAME ");
    const QString where = QStringLiteral("WHERE A.OWNER = ") + literal(owner) +
                          QStringLiteral("AND A.TABLE_NAME = ") + literal(table);
    const QString joins = QStringLiteral("AND A.TABLE_NAME = B.TABLE_NAME (+) ") +
                          QStringLiteral("AND A.CLUSTER_NAME = B.CLUSTER_NAME (+) ");
    return {select + QStringLiteral("FROM DBA_TABLES A, ") + QStringLiteral("DBA_CLU_COLUMNS B ") + where +
                QStringLiteral("AND A.CLUSTER_OWNER = B.OWNER (+) ") + joins,
            select + QStringLiteral("FROM ALL_TABLES A, ") + QStringLiteral("USER_CLU_COLUMNS B ") + where +
                joins};
}

DictStatement designerTableExists(const QString &owner, const QString &table)
{
    return both(QStringLiteral("SELECT * FROM DBA_TABLES ") + ownerAndTable(owner, table));
}

DictStatement designerConstraintExists(const QString &owner, const QString &constraint)
{
    return both(QStringLiteral("SELECT * FROM DBA_CONSTRAINTS ") + QStringLiteral("WHERE OWNER = ") +
                literal(owner) + QStringLiteral("AND CONSTRAINT_NAME = ") + literal(constraint));
}

} // namespace dict
