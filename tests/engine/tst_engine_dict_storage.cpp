// Tables of object types and what tables keep beside their rows, against real database files:
// object tables and object/REF columns in the table views, LOB segments and indexes,
// nested-table storage, MLSLABEL and UROWID columns, and the errors Oracle gives for each.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

// Runs DDL and queries through the engine against one database file and compares dictionary rows,
// error codes and error offsets with the values expected. Three sessions share that file: SYSTEM
// reads the DBA_ views, SCOTT creates the objects, and ADAMS shows what the ALL_ views hide from a
// user without grants. initTestCase must run first, because it opens the sessions and creates the
// types and the plain_t table used later. Several tests expect the exact contents of SCOTT's
// schema, so a test that creates tables also drops them. A failed comparison leaves its function
// at once and skips those drops, so later failures may only follow from the first.
class TestEngineDictStorage : public QObject
{
    Q_OBJECT

private:
    // Names both the file that initTestCase removes and the database the three sessions open, so
    // both have to take it from here.
    QString m_sid = QStringLiteral("STORAGE1");
    std::shared_ptr<Session> m_sys;
    std::shared_ptr<Session> m_scott;
    std::shared_ptr<Session> m_adams; // CONNECT only

    // What a failing DDL must leave as it was.
    QStringList catalogShape()
    {
        // Joins three sorted lists into one, so two snapshots compare equal only if objects,
        // columns and nested-table rows all match. The sort keeps the order of rows from
        // mattering. The last query has no owner filter and so covers the whole database.
        return rows(*m_sys, QStringLiteral("SELECT OWNER || '.' || OBJECT_NAME || ':' || OBJECT_TYPE FROM "
                                           "DBA_OBJECTS WHERE OWNER = 'SCOTT' ORDER BY 1")) +
               rows(*m_sys, QStringLiteral("SELECT TABLE_NAME || '.' || COLUMN_NAME FROM DBA_TAB_COLUMNS "
                                           "WHERE OWNER = 'SCOTT' ORDER BY 1")) +
               rows(*m_sys, QStringLiteral("SELECT TABLE_NAME FROM DBA_NESTED_TABLES ORDER BY 1"));
    }

    // The object number of a table, as Oracle's system names of LOB segments and indexes use it.
    QString objectNumber(const QString &table)
    {
        // Pads to ten digits: object 1234 gives 0000001234, and the LOB segment of its second
        // column is then SYS_LOB0000001234C00002$$. The name is compared as the dictionary stores
        // it, so pass it in upper case.
        return scalar(*m_sys, QStringLiteral("SELECT LPAD(OBJECT_ID, 10, '0') FROM DBA_OBJECTS WHERE OWNER = "
                                             "'SCOTT' AND OBJECT_NAME = '%1'")
                                  .arg(table));
    }

private slots:
    void initTestCase()
    {
        // The iteration count is set before the first connect and the CREATE USER statements, so
        // it is already in place when passwords are first handled.
        PasswordHash::setIterations(1000);
        // A file left by an earlier run would still hold scott and adams, and CREATE USER would
        // meet them again. The result is ignored because on a first run there is nothing to
        // remove.
        QFile::remove(databaseFile(m_sid));
        m_sys = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        // The users must exist before their own sessions open below. SCOTT is not given CREATE ANY
        // TABLE, and the last row of nestedTableErrors depends on that.
        run(*m_sys, {QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"),
                     QStringLiteral("GRANT CONNECT, RESOURCE, UNLIMITED TABLESPACE TO scott"),
                     QStringLiteral("CREATE USER adams IDENTIFIED BY wood"),
                     QStringLiteral("GRANT CONNECT TO adams")});
        m_scott = engine::connect(connectParams(m_sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        m_adams = engine::connect(connectParams(m_sid, QStringLiteral("adams"), QStringLiteral("wood")));
        // t_addr comes before t_addrs, which is built on it. The types differ on purpose: t_phones
        // has scalar elements, t_addrs has elements of an object type that is NOT FINAL, and
        // t_tags is a varray, which takes no nested-table storage. plain_t is the relational table
        // that the view tests list and whose name a storage clause tries to take.
        run(*m_scott, {QStringLiteral("CREATE TYPE t_person AS OBJECT (name VARCHAR2(30), born DATE)"),
                       QStringLiteral(
                           "CREATE TYPE t_addr AS OBJECT (street VARCHAR2(30), city VARCHAR2(20)) NOT FINAL"),
                       QStringLiteral("CREATE TYPE t_phones AS TABLE OF VARCHAR2(20)"),
                       QStringLiteral("CREATE TYPE t_addrs AS TABLE OF t_addr"),
                       QStringLiteral("CREATE TYPE t_tags AS VARRAY(5) OF VARCHAR2(10)"),
                       QStringLiteral("CREATE TABLE plain_t (id NUMBER)")});
    }

    // ---------------------------------------------------------------- object tables and columns

    void objectTablesAndColumns_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("query"); // as SYSTEM
        // One string for each row, its columns joined by a bar and a null left empty: "PLAIN_T|||"
        // is a name followed by three nulls.
        QTest::addColumn<QStringList>("expected");

        // Shared by the four rows below; the test function drops the table after each row, so each
        // can create it again.
        const QStringList people = {QStringLiteral("CREATE TABLE people OF t_person")};
        // This view lists relational and object tables together, so plain_t appears too, with its
        // type columns null.
        QTest::newRow("object table: its type in ALL_TABLES")
            << people
            << "SELECT TABLE_NAME, TABLE_TYPE_OWNER, TABLE_TYPE, OBJECT_ID_TYPE FROM DBA_ALL_TABLES WHERE "
               "OWNER = "
               "'SCOTT' ORDER BY 1"
            << QStringList({"PEOPLE|SCOTT|T_PERSON|SYSTEM GENERATED", "PLAIN_T|||"});
        QTest::newRow("object table: in OBJECT_TABLES only")
            << people << "SELECT TABLE_NAME, TABLE_TYPE, NESTED FROM DBA_OBJECT_TABLES WHERE OWNER = 'SCOTT'"
            << QStringList({"PEOPLE|T_PERSON|NO"});
        // The reverse of the row above: an object table must stay out of DBA_TABLES, leaving only
        // plain_t.
        QTest::newRow("object table: not in TABLES")
            << people << "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'SCOTT' ORDER BY 1"
            << QStringList({"PLAIN_T"});
        // Built-in types have no owner, hence the empty last field.
        QTest::newRow("object table: its attributes as columns")
            << people
            << "SELECT COLUMN_NAME, DATA_TYPE, DATA_TYPE_OWNER FROM DBA_TAB_COLUMNS WHERE TABLE_NAME = "
               "'PEOPLE' ORDER BY COLUMN_ID"
            << QStringList({"NAME|VARCHAR2|", "BORN|DATE|"});
        // people must exist before uses can scope a REF to it. WHO and R both report T_PERSON as
        // their type, and only DATA_TYPE_MOD tells the object from the reference. The storage
        // clause for ph is required; without it the statement fails with 22913, as
        // nestedTableErrors shows.
        QTest::newRow("object and REF columns")
            << QStringList({"CREATE TABLE people OF t_person",
                            "CREATE TABLE uses (id NUMBER, who t_person, r REF t_person SCOPE IS people, "
                            "ph t_phones) NESTED TABLE ph STORE AS uses_ph"})
            << "SELECT COLUMN_NAME, DATA_TYPE, DATA_TYPE_MOD, DATA_TYPE_OWNER FROM DBA_TAB_COLUMNS WHERE "
               "TABLE_NAME = 'USES' ORDER BY COLUMN_ID"
            << QStringList(
                   {"ID|NUMBER||", "WHO|T_PERSON||SCOTT", "R|T_PERSON|REF|SCOTT", "PH|T_PHONES||SCOTT"});
    }

    void objectTablesAndColumns()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        run(*m_scott, statements);
        QCOMPARE(rows(*m_sys, query), expected);
        // USES goes first because its REF column is scoped to PEOPLE. Only the last data row
        // creates USES, so the count keeps the loop from dropping a table that is not there.
        for (const char *t : {"USES", "PEOPLE"})
            if (scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME = '%1'")
                                     .arg(QLatin1String(t))) == QLatin1String("1"))
                m_scott->execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
    }

    // The same table is looked up before and after a grant: ADAMS counts no object tables of SCOTT
    // at first, then finds PEOPLE2 once SELECT is granted.
    void objectTablesFollowPrivileges()
    {
        m_scott->execute(QStringLiteral("CREATE TABLE people2 OF t_person"));
        // Expects exactly one row, so no object table from an earlier test may remain in SCOTT's
        // schema.
        QCOMPARE(rows(*m_scott, QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM USER_OBJECT_TABLES")),
                 QStringList({"PEOPLE2|T_PERSON"}));
        QCOMPARE(
            scalar(*m_adams, QStringLiteral("SELECT COUNT(*) FROM ALL_OBJECT_TABLES WHERE OWNER = 'SCOTT'")),
            QStringLiteral("0"));
        m_scott->execute(QStringLiteral("GRANT SELECT ON people2 TO adams"));
        QCOMPARE(
            rows(*m_adams, QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE_OWNER FROM ALL_ALL_TABLES WHERE "
                                          "OWNER = 'SCOTT'")),
            QStringList({"PEOPLE2|SCOTT"}));
        // The grant on one table does not open the DBA_ views. The error is 942, table or view
        // does not exist, the same as for an unknown name.
        QCOMPARE(
            errorCode([&] { scalar(*m_adams, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECT_TABLES")); }),
            942);
        m_scott->execute(QStringLiteral("DROP TABLE people2"));
        QCOMPARE(
            scalar(*m_sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECT_TABLES WHERE OWNER = 'SCOTT'")),
            QStringLiteral("0"));
    }

    // ---------------------------------------------------------------- LOB segments and indexes

    void lobSegmentsAndIndexes()
    {
        // The order of columns matters: LOB names carry the column's position among all columns,
        // so body, pic and txt become C00002, C00004 and C00005, with gaps for id and note.
        m_scott->execute(QStringLiteral(
            "CREATE TABLE docs (id NUMBER, body CLOB, note VARCHAR2(10), pic BLOB, txt NCLOB)"));
        // The object number is known only once the table exists, so the expected names are built
        // from it. A single arg() fills every %1 in a string, and the C after it ends the marker;
        // a digit there would be read as part of the marker's number.
        const QString n = objectNumber(QStringLiteral("DOCS"));
        // Character LOBs report ENDIAN NEUTRAL while the BLOB reports NOT APPLICABLE; the other
        // storage columns are alike for all three.
        QCOMPARE(rows(*m_sys, QStringLiteral("SELECT COLUMN_NAME, SEGMENT_NAME, INDEX_NAME, TABLESPACE_NAME, "
                                             "CHUNK, IN_ROW, FORMAT, SECUREFILE FROM DBA_LOBS WHERE OWNER = "
                                             "'SCOTT' ORDER BY 1")),
                 QStringList({QStringLiteral("BODY|SYS_LOB%1C00002$$|SYS_IL%1C00002$$|USERS|8192|YES|ENDIAN "
                                             "NEUTRAL|NO")
                                  .arg(n),
                              QStringLiteral("PIC|SYS_LOB%1C00004$$|SYS_IL%1C00004$$|USERS|8192|YES|NOT "
                                             "APPLICABLE|NO")
                                  .arg(n),
                              QStringLiteral("TXT|SYS_LOB%1C00005$$|SYS_IL%1C00005$$|USERS|8192|YES|ENDIAN "
                                             "NEUTRAL|NO")
                                  .arg(n)}));
        // These are the names DBA_LOBS gave as INDEX_NAME, so the two views must agree on them.
        QCOMPARE(
            rows(*m_sys, QStringLiteral("SELECT INDEX_NAME, INDEX_TYPE, TABLE_NAME, UNIQUENESS, GENERATED, "
                                        "STATUS FROM DBA_INDEXES WHERE TABLE_NAME = 'DOCS' ORDER BY 1")),
            QStringList({QStringLiteral("SYS_IL%1C00002$$|LOB|DOCS|UNIQUE|Y|VALID").arg(n),
                         QStringLiteral("SYS_IL%1C00004$$|LOB|DOCS|UNIQUE|Y|VALID").arg(n),
                         QStringLiteral("SYS_IL%1C00005$$|LOB|DOCS|UNIQUE|Y|VALID").arg(n)}));
        // Normal indexes keep their rows beside the LOB indexes.
        m_scott->execute(QStringLiteral("CREATE INDEX docs_id ON docs (id)"));
        QCOMPARE(
            rows(*m_scott, QStringLiteral("SELECT INDEX_TYPE, COUNT(*) FROM USER_INDEXES WHERE TABLE_NAME "
                                          "= 'DOCS' GROUP BY INDEX_TYPE ORDER BY 1")),
            QStringList({"LOB|3", "NORMAL|1"}));
        // The USER_ view starts at TABLE_NAME, with no OWNER column before it.
        QCOMPARE(columnNames(*m_scott, QStringLiteral("SELECT * FROM USER_LOBS")).first(),
                 QStringLiteral("TABLE_NAME"));
        QCOMPARE(scalar(*m_adams, QStringLiteral("SELECT COUNT(*) FROM ALL_LOBS WHERE OWNER = 'SCOTT'")),
                 QStringLiteral("0"));
        QCOMPARE(scalar(*m_adams, QStringLiteral("SELECT COUNT(*) FROM ALL_INDEXES WHERE OWNER = 'SCOTT'")),
                 QStringLiteral("0"));
        // One grant on the table is enough to show ADAMS all three of its LOB rows.
        m_scott->execute(QStringLiteral("GRANT SELECT ON docs TO adams"));
        QCOMPARE(scalar(*m_adams, QStringLiteral("SELECT COUNT(*) FROM ALL_LOBS WHERE OWNER = 'SCOTT'")),
                 QStringLiteral("3"));
        QCOMPARE(errorCode([&] { scalar(*m_adams, QStringLiteral("SELECT COUNT(*) FROM DBA_LOBS")); }), 942);

        // A LOB index is the database's own: neither dropped nor altered.
        const QString lobIndex = QStringLiteral("SYS_IL%1C00002$$").arg(n);
        int offset = -1;
        // "DROP INDEX " is 11 characters long, so offset 11, counted from zero, is the opening
        // quote of the index name.
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP INDEX \"%1\"").arg(lobIndex)); },
                           nullptr, &offset),
                 22864);
        QCOMPARE(offset, 11);
        QCOMPARE(
            errorCode([&] { m_scott->execute(QStringLiteral("ALTER INDEX \"%1\" REBUILD").arg(lobIndex)); }),
            22864);
        // A name of the same pattern with no index behind it gets 1418, index does not exist. The
        // refusal with 22864 therefore depends on a real LOB index, not on how the name looks.
        QCOMPARE(
            errorCode([&] { m_scott->execute(QStringLiteral("DROP INDEX \"SYS_IL0000000001C00001$$\"")); }),
            1418);

        // Dropping the table must take its LOB rows and LOB indexes with it, as both counts below
        // check.
        m_scott->execute(QStringLiteral("DROP TABLE docs"));
        QCOMPARE(scalar(*m_sys, QStringLiteral("SELECT COUNT(*) FROM DBA_LOBS WHERE OWNER = 'SCOTT'")),
                 QStringLiteral("0"));
        QCOMPARE(
            scalar(*m_sys, QStringLiteral("SELECT COUNT(*) FROM DBA_INDEXES WHERE INDEX_TYPE = 'LOB' AND "
                                          "OWNER = 'SCOTT'")),
            QStringLiteral("0"));
    }

    // ---------------------------------------------------------------- nested tables

    void nestedTableStorage()
    {
        // The two columns take different clauses so that both outcomes show: phones keeps the
        // defaults and reports DEFAULT and VALUE, while addrs names a tablespace and a return form
        // and reports USER_SPECIFIED and LOCATOR.
        m_scott->execute(
            QStringLiteral("CREATE TABLE depts (id NUMBER PRIMARY KEY, phones t_phones, addrs t_addrs)\n"
                           "  NESTED TABLE phones STORE AS depts_phones\n"
                           "  NESTED TABLE addrs STORE AS depts_addrs (TABLESPACE users) RETURN AS LOCATOR"));
        QCOMPARE(
            rows(*m_sys, QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE_OWNER, TABLE_TYPE_NAME, "
                                        "PARENT_TABLE_NAME, PARENT_TABLE_COLUMN, STORAGE_SPEC, RETURN_TYPE, "
                                        "ELEMENT_SUBSTITUTABLE FROM DBA_NESTED_TABLES WHERE OWNER = 'SCOTT' "
                                        "ORDER BY 1")),
            QStringList({"DEPTS_ADDRS|SCOTT|T_ADDRS|DEPTS|ADDRS|USER_SPECIFIED|LOCATOR|Y",
                         "DEPTS_PHONES|SCOTT|T_PHONES|DEPTS|PHONES|DEFAULT|VALUE|N"}));
        // Unlike object tables, storage tables are listed in DBA_TABLES, marked by NESTED.
        QCOMPARE(
            rows(*m_sys, QStringLiteral("SELECT TABLE_NAME, NESTED FROM DBA_TABLES WHERE OWNER = 'SCOTT' "
                                        "AND TABLE_NAME LIKE 'DEPTS%' ORDER BY 1")),
            QStringList({"DEPTS|NO", "DEPTS_ADDRS|YES", "DEPTS_PHONES|YES"}));
        // The doubled backslashes reach SQL as single ones, making the underscore literal instead
        // of a wildcard. Object elements are spread into one column for each attribute; scalar
        // elements get a single COLUMN_VALUE.
        QCOMPARE(
            rows(*m_scott, QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH FROM "
                                          "USER_TAB_COLUMNS WHERE TABLE_NAME LIKE 'DEPTS\\_%' ESCAPE '\\' "
                                          "ORDER BY 1, COLUMN_ID")),
            QStringList({"DEPTS_ADDRS|STREET|VARCHAR2|30", "DEPTS_ADDRS|CITY|VARCHAR2|20",
                         "DEPTS_PHONES|COLUMN_VALUE|VARCHAR2|20"}));
        QCOMPARE(columnNames(*m_scott, QStringLiteral("SELECT * FROM USER_NESTED_TABLES")).first(),
                 QStringLiteral("TABLE_NAME"));
        QCOMPARE(scalar(*m_adams, QStringLiteral("SELECT COUNT(*) FROM ALL_NESTED_TABLES")),
                 QStringLiteral("0"));

        // The storage is reached only through its parent.
        int offset = -1;
        // "SELECT * FROM " is 14 characters long, so offset 14 points at the storage table's name.
        QCOMPARE(errorCode([&] { scalar(*m_scott, QStringLiteral("SELECT * FROM depts_phones")); }, nullptr,
                           &offset),
                 22812);
        QCOMPARE(offset, 14);
        QCOMPARE(
            errorCode([&] { m_scott->execute(QStringLiteral("INSERT INTO depts_phones VALUES ('1')")); }),
            22812);
        // Dropping has its own code, 22914, where reading and inserting give 22812. The offset
        // variable is reused and must move from 14 to 11, the length of "DROP TABLE ".
        QCOMPARE(
            errorCode([&] { m_scott->execute(QStringLiteral("DROP TABLE depts_phones")); }, nullptr, &offset),
            22914);
        QCOMPARE(offset, 11);
        // After the refused statements the parent can still be queried.
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM depts")), QStringLiteral("0"));

        // Dropping the parent drops its storage tables.
        m_scott->execute(QStringLiteral("DROP TABLE depts"));
        QCOMPARE(scalar(*m_sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND "
                                               "OBJECT_NAME LIKE 'DEPTS%'")),
                 QStringLiteral("0"));
        // With no owner filter, this also relies on objectTablesAndColumns having dropped USES and
        // its storage.
        QCOMPARE(scalar(*m_sys, QStringLiteral("SELECT COUNT(*) FROM DBA_NESTED_TABLES")),
                 QStringLiteral("0"));
        // ... and the storage name is free again.
        m_scott->execute(QStringLiteral("CREATE TABLE depts_phones (x NUMBER)"));
        // This drop succeeds where the earlier one gave 22914, because the name now belongs to an
        // ordinary table.
        m_scott->execute(QStringLiteral("DROP TABLE depts_phones"));
    }

    void nestedTableErrors_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("at"); // the text the error's offset points at
        // A nested-table column needs a storage clause, and the error points at the column's
        // definition, not at its type.
        QTest::newRow("nested column without storage")
            << "CREATE TABLE bad1 (id NUMBER, phones t_phones)" << 22913 << "phones t_phones";
        // phones has a proper clause of its own, so the clause for id is the only thing that can
        // fail.
        QTest::newRow("storage for a scalar column")
            << "CREATE TABLE bad2 (id NUMBER, phones t_phones) NESTED TABLE id STORE AS bad2_id NESTED TABLE "
               "phones STORE AS bad2_ph"
            << 22912 << "id STORE";
        QTest::newRow("storage for a varray column")
            << "CREATE TABLE bad3 (tags t_tags) NESTED TABLE tags STORE AS bad3_tags" << 22912
            << "tags STORE";
        QTest::newRow("storage for no such column")
            << "CREATE TABLE bad4 (phones t_phones) NESTED TABLE nosuch STORE AS bad4_x" << 904 << "nosuch";
        // Storage tables share their names with ordinary tables, so the existing plain_t blocks
        // this one.
        QTest::newRow("storage name taken")
            << "CREATE TABLE bad5 (phones t_phones) NESTED TABLE phones STORE AS plain_t" << 955 << "plain_t";
        // The second mention is the one reported. The expected text runs on to bad6_b because
        // "phones" alone would also match the earlier places.
        QTest::newRow("storage named twice")
            << "CREATE TABLE bad6 (phones t_phones) NESTED TABLE phones STORE AS bad6_a NESTED TABLE phones "
               "STORE AS bad6_b"
            << 957 << "phones STORE AS bad6_b";
        QTest::newRow("STORE missing")
            << "CREATE TABLE bad7 (phones t_phones) NESTED TABLE phones AS bad7_a" << 905 << "AS bad7_a";
        // The word stands where LOCATOR or VALUE belongs.
        QTest::newRow("RETURN AS nonsense")
            << "CREATE TABLE bad8 (phones t_phones) NESTED TABLE phones STORE AS bad8_a RETURN AS ROWS" << 905
            << "ROWS";
        // The missing privilege is reported at the very start of the statement, not at the schema
        // name.
        QTest::newRow("another schema without CREATE ANY TABLE")
            << "CREATE TABLE system.bad9 (id NUMBER)" << 1031 << "CREATE";
    }

    void nestedTableErrors()
    {
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(QString, at);
        // The snapshot is taken before the statement runs, so a table, column or storage row left
        // behind by the failure shows up as a difference.
        const QStringList before = catalogShape();
        int offset = -1;
        QCOMPARE(errorCode([&] { m_scott->execute(statement); }, nullptr, &offset), code);
        // Cuts the statement at the reported offset and compares as much text as expected. For
        // bad1 the offset must be 30, where "phones t_phones" begins.
        QCOMPARE(statement.mid(offset, at.size()), at);
        QCOMPARE(catalogShape(), before);
    }

    // ---------------------------------------------------------------- MLSLABEL

    void mlslabelColumns()
    {
        // The type name is written in both cases, and both must be stored as MLSLABEL. NOT NULL on
        // lab2 shows as N in NULLABLE.
        m_scott->execute(
            QStringLiteral("CREATE TABLE labelled (id NUMBER, lab MLSLABEL, lab2 mlslabel NOT NULL)"));
        QCOMPARE(rows(*m_sys, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, "
                                             "NULLABLE, CHAR_USED FROM DBA_TAB_COLUMNS WHERE TABLE_NAME = "
                                             "'LABELLED' ORDER BY COLUMN_ID")),
                 QStringList({"ID|NUMBER|22||Y|", "LAB|MLSLABEL|255||Y|", "LAB2|MLSLABEL|255||N|"}));
        // An explicit null is accepted for lab, while lab2 must have a value and gets one raw
        // byte.
        m_scott->execute(
            QStringLiteral("INSERT INTO labelled (id, lab, lab2) VALUES (1, NULL, HEXTORAW('01'))"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM labelled WHERE lab IS NULL")),
                 QStringLiteral("1"));
        // Leaving out lab2 makes it null, which its NOT NULL constraint refuses with 1400.
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("INSERT INTO labelled (id) VALUES (2)")); }),
                 1400);
        // The table already holds a row here, so the new column is added to existing data.
        m_scott->execute(QStringLiteral("ALTER TABLE labelled ADD (lab3 MLSLABEL)"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT DATA_TYPE FROM USER_TAB_COLUMNS WHERE COLUMN_NAME = "
                                                 "'LAB3'")),
                 QStringLiteral("MLSLABEL"));
        m_scott->execute(QStringLiteral("DROP TABLE labelled"));
        // A cluster key of the type, as the cluster designer offers it.
        m_scott->execute(QStringLiteral("CREATE CLUSTER lab_c (lab MLSLABEL, id NUMBER(4))"));
        // A cluster's key columns are listed under the cluster's own name. NUMBER(4) still has
        // length 22, since DATA_LENGTH does not follow the precision.
        QCOMPARE(
            rows(*m_scott, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH FROM USER_TAB_COLUMNS "
                                          "WHERE TABLE_NAME = 'LAB_C' ORDER BY COLUMN_ID")),
            QStringList({"LAB|MLSLABEL|255", "ID|NUMBER|22"}));
        m_scott->execute(QStringLiteral("DROP CLUSTER lab_c"));
        // Still a reserved word: not a name.
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("CREATE TABLE mlslabel (x NUMBER)")); }),
                 903);
    }

    // ---------------------------------------------------------------- UROWID

    // UROWID columns and variables hold the ROWIDs of rows and find them again.
    void urowidColumnsAndVariables()
    {
        // Without a size the column gets 4000, which is also the largest size allowed: 4001 is
        // refused with 910 below.
        m_scott->execute(QStringLiteral("CREATE TABLE urowids (id NUMBER, r UROWID, r2 urowid(100))"));
        QCOMPARE(
            rows(*m_scott, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH FROM USER_TAB_COLUMNS "
                                          "WHERE TABLE_NAME = 'UROWIDS' ORDER BY COLUMN_ID")),
            QStringList({"ID|NUMBER|22", "R|UROWID|4000", "R2|UROWID|100"}));
        // The ROWIDs are stored by a separate UPDATE because a row has one only after it has been
        // inserted.
        run(*m_scott, {QStringLiteral("INSERT INTO urowids (id) VALUES (1)"),
                       QStringLiteral("INSERT INTO urowids (id) VALUES (2)"),
                       QStringLiteral("UPDATE urowids SET r = ROWID, r2 = ROWID")});
        // Compares a stored value with the row's own ROWID, and two UROWID columns of different
        // declared lengths with each other. Both rows must match on both.
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM urowids WHERE r = ROWID AND r2 = r")),
                 QStringLiteral("2"));
        // The variable carries the stored value of row 2 from the query into the DELETE, so only
        // row 1 may remain.
        m_scott->execute(QStringLiteral("DECLARE u UROWID; BEGIN SELECT r INTO u FROM urowids WHERE id = 2; "
                                        "DELETE FROM urowids WHERE ROWID = u; END;"));
        QCOMPARE(rows(*m_scott, QStringLiteral("SELECT id FROM urowids")), QStringList({"1"}));
        QCOMPARE(
            errorCode([&] { m_scott->execute(QStringLiteral("CREATE TABLE urowid_long (r UROWID(4001))")); }),
            910);
        m_scott->execute(QStringLiteral("DROP TABLE urowids"));
    }
};

// Supplies main() with a QCoreApplication, so the tests need no display. The .moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestEngineDictStorage)
#include "tst_engine_dict_storage.moc"
