/*
 * Builds the dictionary queries whose rows fill the table and user definition documents and the
 * table selection. Apart from the user attributes, each query is written once as a lambda that
 * takes a view prefix; onEach runs it for DBA_ and for ALL_ and returns the pair, so both texts
 * have the same columns and conditions. Owner, table and other names enter through literal, while
 * the prefix is joined in as it is. The functions keep no state and can be called in any order.
 */
#include "dictionary/DefinitionStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// Adds no blank after the literal, so a caller must join one itself before the next keyword.
QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value);
}

// Calls text twice before returning, which is why the lambdas below may capture their arguments by
// reference. They state QString as their return type because with Qt's string builder enabled a +
// expression is a proxy that refers to its operands, and those temporaries end with the return.
template <typename Text>
DictStatement onEach(Text text)
{
    return {text(QStringLiteral("DBA_")), text(QStringLiteral("ALL_"))};
}

} // namespace

DictStatement definitionTableHeader(const QString &owner, const QString &table)
{
    // The two views are inner joined on owner and name, so COMMENTS comes from the row of the same
    // table; a table missing from either view gives no row.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT ") + QStringLiteral("A.TABLE_NAME, ") + QStringLiteral("A.OWNER, ") +
               QStringLiteral("A.TABLESPACE_NAME, ") + QStringLiteral("B.COMMENTS ") +
               QStringLiteral("FROM ") + p + QStringLiteral("TABLES A, ") + p +
               QStringLiteral("TAB_COMMENTS B ") + QStringLiteral("WHERE A.OWNER = ") + literal(owner) +
               QStringLiteral(" ") + QStringLiteral("AND A.TABLE_NAME = ") + literal(table) +
               QStringLiteral(" ") + QStringLiteral("AND A.OWNER = B.OWNER ") +
               QStringLiteral("AND A.TABLE_NAME = B.TABLE_NAME ");
    });
}

DictStatement definitionTableDates(const QString &owner, const QString &table)
{
    // The type condition matters because OBJECTS can hold several rows under one name: the
    // partitions of a partitioned table carry the table's own OBJECT_NAME, and an index may be
    // named like its table.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT CREATED, LAST_DDL_TIME FROM ") + p + QStringLiteral("OBJECTS ") +
               QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
               QStringLiteral("AND OBJECT_NAME = ") + literal(table) + QStringLiteral(" ") +
               QStringLiteral("AND OBJECT_TYPE = ") + literal(QStringLiteral("TABLE")) + QStringLiteral(" ");
    });
}

DictStatement definitionTableFields(const QString &owner, const QString &table)
{
    // NVL turns a missing precision or scale into 0, so a DATE column reads 0 and 0, and
    // NUMBER(10,2) reads 10 and 2. A plain NUMBER also reads 0 for its precision. COMMENTS is
    // joined by owner, table and column name, since a column name alone repeats across tables.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT ") + QStringLiteral("A.COLUMN_NAME, ") +
               QStringLiteral("A.DATA_TYPE, ") + QStringLiteral("A.DATA_LENGTH, ") +
               QStringLiteral("NVL(A.DATA_PRECISION, 0) AS DATA_PRECISION, ") +
               QStringLiteral("NVL(A.DATA_SCALE, 0) AS DATA_SCALE, ") + QStringLiteral("A.NULLABLE, ") +
               QStringLiteral("A.DATA_DEFAULT, ") + QStringLiteral("B.COMMENTS ") + QStringLiteral("FROM ") +
               p + QStringLiteral("TAB_COLUMNS A, ") + p + QStringLiteral("COL_COMMENTS B ") +
               QStringLiteral("WHERE A.OWNER = ") + literal(owner) + QStringLiteral(" ") +
               QStringLiteral("AND A.TABLE_NAME = ") + literal(table) + QStringLiteral(" ") +
               QStringLiteral("AND A.OWNER = B.OWNER ") + QStringLiteral("AND A.TABLE_NAME = B.TABLE_NAME ") +
               QStringLiteral("AND A.COLUMN_NAME = B.COLUMN_NAME ") + QStringLiteral("ORDER BY A.COLUMN_ID ");
    });
}

DictStatement definitionKeyConstraints(const QString &owner, const QString &table)
{
    // Sorting by CONSTRAINT_TYPE puts 'P' before 'U', and the name decides among the unique ones:
    // U_B, PK_T and U_A come out as PK_T, U_A, U_B. The parentheses around the OR keep the owner
    // and table conditions in force for both types.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE FROM ") + p +
               QStringLiteral("CONSTRAINTS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
               QStringLiteral(" ") + QStringLiteral("AND TABLE_NAME = ") + literal(table) +
               QStringLiteral(" ") + QStringLiteral("AND (CONSTRAINT_TYPE = 'P' or CONSTRAINT_TYPE = 'U') ") +
               QStringLiteral("ORDER BY CONSTRAINT_TYPE, CONSTRAINT_NAME ");
    });
}

DictStatement definitionConstraintColumns(const QString &owner, const QString &table,
                                          const QString &constraint)
{
    // POSITION is the column's place in the key, which can differ from its place in the table: a
    // key on (B, A) gives B first.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT COLUMN_NAME FROM ") + p + QStringLiteral("CONS_COLUMNS ") +
               QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
               QStringLiteral("AND TABLE_NAME = ") + literal(table) + QStringLiteral(" ") +
               QStringLiteral("AND CONSTRAINT_NAME = ") + literal(constraint) + QStringLiteral(" ") +
               QStringLiteral("ORDER BY POSITION ");
    });
}

DictStatement definitionTableIndexes(const QString &owner, const QString &table)
{
    // Gives one row per index column, so an index on (A, B) comes as two consecutive rows that
    // repeat the index's own values. The indexes are selected by the table's owner, so one kept in
    // another schema is found too. The (+) joins keep an index without a constraint of its name,
    // with CONSTRAINT_NAME null; as inner joins they would drop it.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral(
                   "SELECT A.OWNER, A.INDEX_NAME, A.TABLESPACE_NAME, B.CONSTRAINT_NAME, C.COLUMN_NAME ") +
               QStringLiteral("FROM ") + p + QStringLiteral("INDEXES A, ") + p +
               QStringLiteral("CONSTRAINTS B, ") + p + QStringLiteral("IND_COLUMNS C ") +
               QStringLiteral("WHERE A.TABLE_OWNER = ") + literal(owner) + QStringLiteral(" ") +
               QStringLiteral("AND A.TABLE_NAME = ") + literal(table) + QStringLiteral(" ") +
               QStringLiteral("AND A.TABLE_OWNER = B.OWNER (+) ") +
               QStringLiteral("AND A.TABLE_NAME = B.TABLE_NAME (+) ") +
               QStringLiteral("AND A.INDEX_NAME = B.CONSTRAINT_NAME (+) ") +
               QStringLiteral("AND A.OWNER = C.INDEX_OWNER (+) ") +
               QStringLiteral("AND A.INDEX_NAME = C.INDEX_NAME (+) ") +
               QStringLiteral("ORDER BY A.INDEX_NAME, C.COLUMN_POSITION ");
    });
}

DictStatement definitionTableList(const QString &owner, const QString &table)
{
    // OBJECTS is joined only for LAST_DDL_TIME. Its TABLE condition leaves one row per table,
    // where the partitions of the same name would otherwise repeat it.
    return onEach([&](const QString &p) -> QString {
        QString sql = QStringLiteral("SELECT ") + QStringLiteral("A.TABLE_NAME, ") +
                      QStringLiteral("B.LAST_DDL_TIME ") + QStringLiteral("FROM ") + p +
                      QStringLiteral("TABLES A, ") + p + QStringLiteral("OBJECTS B ") +
                      QStringLiteral("WHERE A.OWNER = B.OWNER ") +
                      QStringLiteral("AND A.TABLE_NAME = B.OBJECT_NAME ") + QStringLiteral("AND A.OWNER = ") +
                      literal(owner) + QStringLiteral(" ");
        // The test is for null, not for empty: the default argument leaves the condition out and
        // lists every matching table, whereas an empty but non-null name still adds it.
        if (!table.isNull())
            sql += QStringLiteral("AND A.TABLE_NAME = ") + literal(table) + QStringLiteral(" ");
        // OBJECT_NAME needs no alias because only the OBJECTS side has that column.
        return sql + QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ") +
               QStringLiteral("AND A.IOT_TYPE IS NULL ") + QStringLiteral("AND A.NESTED = 'NO' ") +
               QStringLiteral("AND B.OBJECT_TYPE = 'TABLE' ") + QStringLiteral("ORDER BY A.TABLE_NAME ");
    });
}

DictStatement definitionUsers(const QString &except)
{
    return onEach([&](const QString &p) -> QString {
        QString sql = QStringLiteral("SELECT USERNAME FROM ") + p + QStringLiteral("USERS ");
        // As with the table above, only a null name drops the condition. The statement has no
        // ORDER BY, so a caller must not rely on the order of the users.
        if (!except.isNull())
            sql += QStringLiteral("WHERE USERNAME <> ") + literal(except) + QStringLiteral(" ");
        return sql;
    });
}

DictStatement definitionSchemaTables(const QString &owner)
{
    // Reads the TABLES view alone, with no join to OBJECTS, so it offers names without dates;
    // definitionTableLastDdl asks for the date of a single table.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT TABLE_NAME FROM ") + p + QStringLiteral("TABLES ") +
               QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
               QStringLiteral("AND IOT_TYPE IS NULL ") + QStringLiteral("AND NESTED = 'NO' ") +
               QStringLiteral("ORDER BY TABLE_NAME ");
    });
}

DictStatement definitionTableLastDdl(const QString &owner, const QString &table)
{
    // Picks the TABLE row for the same reason as definitionTableDates: other objects can share the
    // name.
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT LAST_DDL_TIME FROM ") + p + QStringLiteral("OBJECTS ") +
               QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
               QStringLiteral("AND OBJECT_NAME = ") + literal(table) + QStringLiteral(" ") +
               QStringLiteral("AND OBJECT_TYPE = 'TABLE' ");
    });
}

QString definitionUserAttributes(const QString &user)
{
    // ALL_USERS lacks most of these columns, such as the tablespaces, the profile and the account
    // status, so there is no second text to fall back on and the session must be able to read
    // DBA_USERS.
    return QStringLiteral("SELECT ") + QStringLiteral("USERNAME, ") + QStringLiteral("USER_ID, ") +
           QStringLiteral("PASSWORD, ") + QStringLiteral("ACCOUNT_STATUS, ") + QStringLiteral("LOCK_DATE, ") +
           QStringLiteral("EXPIRY_DATE, ") + QStringLiteral("DEFAULT_TABLESPACE, ") +
           QStringLiteral("TEMPORARY_TABLESPACE, ") + QStringLiteral("CREATED, ") +
           QStringLiteral("PROFILE, ") + QStringLiteral("INITIAL_RSRC_CONSUMER_GROUP, ") +
           QStringLiteral("EXTERNAL_NAME ") + QStringLiteral("FROM DBA_USERS ") +
           QStringLiteral("WHERE USERNAME = ") + literal(user) + QStringLiteral(" ");
}

} // namespace dict
