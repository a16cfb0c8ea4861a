// The object source window's per-object reads exactly as they reach the database: the
// DBA_ form, and the ALL_ form that differs in its first view only.

#include "dictionary/ObjectSourceStatements.h"

#include <QtTest>

using dict::DictStatement;

// Checks the SELECTs that read the details of one index, sequence, synonym, link, view, stored
// unit or type, in both their DBA_ and ALL_ forms. The statements are built while the data table
// is filled, and each row carries the finished DictStatement next to its two expected texts, so a
// single short test slot serves builders with different parameters. Carrying that struct in a test
// column relies on Qt's meta-type system, which is why it is declared here, at global scope and
// ahead of the addColumn call that uses it.
Q_DECLARE_METATYPE(dict::DictStatement)

class TestObjectSourceStatements : public QObject
{
    Q_OBJECT

private slots:
    // Both expected texts are spelled out in full, so a change to the shared part of a statement
    // has to be made twice in its row. Rows are compared character by character, including the
    // blank at the end.
    void pairs_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        QTest::addColumn<QString>("all");
        // A quote in a name is doubled: the names come from the dictionary, not the user.
        const QString s = QStringLiteral("SCOTT");
        // Passed with a single quote, since the builders do the doubling: O'Q has to arrive as
        // 'O''Q'.
        const QString n = QStringLiteral("O'Q");
        // COLUMN_POSITION gives the order of the columns within the index key, which a plain read
        // would not guarantee. The owner column in this view is INDEX_OWNER, not OWNER as in the
        // index row below.
        QTest::newRow("index columns")
            << dict::sourceIndexColumns(s, n)
            << "SELECT COLUMN_NAME FROM DBA_IND_COLUMNS WHERE INDEX_OWNER = 'SCOTT' AND INDEX_NAME = 'O''Q' "
               "ORDER BY COLUMN_POSITION "
            << "SELECT COLUMN_NAME FROM ALL_IND_COLUMNS WHERE INDEX_OWNER = 'SCOTT' AND INDEX_NAME = 'O''Q' "
               "ORDER BY COLUMN_POSITION ";
        QTest::newRow("index")
            << dict::sourceIndex(s, n)
            << "SELECT OWNER, TABLESPACE_NAME, TABLE_OWNER, TABLE_NAME, INDEX_TYPE, UNIQUENESS, PARTITIONED "
               "FROM DBA_INDEXES WHERE OWNER = 'SCOTT' AND INDEX_NAME = 'O''Q' "
            << "SELECT OWNER, TABLESPACE_NAME, TABLE_OWNER, TABLE_NAME, INDEX_TYPE, UNIQUENESS, PARTITIONED "
               "FROM ALL_INDEXES WHERE OWNER = 'SCOTT' AND INDEX_NAME = 'O''Q' ";
        QTest::newRow("sequence")
            << dict::sourceSequence(s, n)
            << "SELECT SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, "
               "ORDER_FLAG, CACHE_SIZE, LAST_NUMBER FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'SCOTT' AND "
               "SEQUENCE_NAME = 'O''Q' "
            << "SELECT SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, "
               "ORDER_FLAG, CACHE_SIZE, LAST_NUMBER FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER = 'SCOTT' AND "
               "SEQUENCE_NAME = 'O''Q' ";
        // Public synonyms belong to the owner PUBLIC in the dictionary, so it is passed and quoted
        // like any schema name.
        QTest::newRow("synonym")
            << dict::sourceSynonym(QStringLiteral("PUBLIC"), n)
            << "SELECT TABLE_OWNER, TABLE_NAME, DB_LINK FROM DBA_SYNONYMS WHERE OWNER = 'PUBLIC' AND "
               "SYNONYM_NAME = 'O''Q' "
            << "SELECT TABLE_OWNER, TABLE_NAME, DB_LINK FROM ALL_SYNONYMS WHERE OWNER = 'PUBLIC' AND "
               "SYNONYM_NAME = 'O''Q' ";
        QTest::newRow("database link")
            << dict::sourceDbLink(s, QStringLiteral("REMOTE.WORLD"))
            << "SELECT USERNAME, HOST FROM DBA_DB_LINKS WHERE OWNER = 'SCOTT' AND DB_LINK = 'REMOTE.WORLD' "
            << "SELECT USERNAME, HOST FROM ALL_DB_LINKS WHERE OWNER = 'SCOTT' AND DB_LINK = 'REMOTE.WORLD' ";
        // The column views list view columns too, with the view's name in TABLE_NAME. COLUMN_ID
        // keeps them in the order in which the view defines them.
        QTest::newRow("view columns") << dict::sourceViewColumns(s, n)
                                      << "SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = 'SCOTT' AND "
                                         "TABLE_NAME = 'O''Q' ORDER BY "
                                         "COLUMN_ID "
                                      << "SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'SCOTT' AND "
                                         "TABLE_NAME = 'O''Q' ORDER BY "
                                         "COLUMN_ID ";
        QTest::newRow("view text")
            << dict::sourceViewText(s, n)
            << "SELECT TEXT FROM DBA_VIEWS WHERE OWNER = 'SCOTT' AND VIEW_NAME = 'O''Q' "
            << "SELECT TEXT FROM ALL_VIEWS WHERE OWNER = 'SCOTT' AND VIEW_NAME = 'O''Q' ";
        // There is no ORDER BY here, so the names may come back in any order.
        QTest::newRow("view constraints")
            << dict::sourceViewConstraints(s, n)
            << "SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS WHERE OWNER = 'SCOTT' AND TABLE_NAME = 'O''Q' "
            << "SELECT CONSTRAINT_NAME FROM ALL_CONSTRAINTS WHERE OWNER = 'SCOTT' AND TABLE_NAME = 'O''Q' ";
        // Stored code is kept one row per line, so ORDER BY LINE is what puts the text back
        // together. The type is needed because a package and its body share owner and name. The
        // literals split inside 'PACKAGE BODY' are joined by the compiler into one string with a
        // single blank.
        QTest::newRow("stored code") << dict::sourceStoredCode(s, n, QStringLiteral("PACKAGE BODY"))
                                     << "SELECT LINE, TEXT FROM DBA_SOURCE WHERE OWNER = 'SCOTT' AND NAME = "
                                        "'O''Q' AND TYPE = 'PACKAGE "
                                        "BODY' ORDER BY LINE "
                                     << "SELECT LINE, TEXT FROM ALL_SOURCE WHERE OWNER = 'SCOTT' AND NAME = "
                                        "'O''Q' AND TYPE = 'PACKAGE "
                                        "BODY' ORDER BY LINE ";
        QTest::newRow("type code")
            << dict::sourceTypeCode(s, n)
            << "SELECT TYPECODE FROM DBA_TYPES WHERE OWNER = 'SCOTT' AND TYPE_NAME = 'O''Q' "
            << "SELECT TYPECODE FROM ALL_TYPES WHERE OWNER = 'SCOTT' AND TYPE_NAME = 'O''Q' ";
        // COLL_TYPE tells a varray ('VARYING ARRAY') from a nested table ('TABLE'), a difference
        // that TYPECODE in the row above does not show.
        QTest::newRow("collection kind")
            << dict::sourceCollType(s, n)
            << "SELECT COLL_TYPE FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND TYPE_NAME = 'O''Q' "
            << "SELECT COLL_TYPE FROM ALL_COLL_TYPES WHERE OWNER = 'SCOTT' AND TYPE_NAME = 'O''Q' ";
    }

    // The fetched names and types must match the columns added in pairs_data(). QCOMPARE leaves
    // the slot at the first mismatch, so when the DBA_ text is wrong the ALL_ text of that row is
    // not compared.
    void pairs()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QFETCH(QString, all);
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, all);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestObjectSourceStatements)
#include "tst_objectsource_statements.moc"
