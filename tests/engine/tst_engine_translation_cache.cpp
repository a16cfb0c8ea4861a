// Statements of one shape share a translation in which their literals are parameters. Every
// case runs the same script twice on a real database: once in one session, where the third and
// later texts of a shape are served by the shared translation, and once with the cache emptied
// before every statement. Outcomes (error codes) and the rows written must be the same.
// Dictionary views made at first use: a rollback that takes one away must not break the
// statements that name it.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEngineTranslationCache : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<Session> m_s;

    void freshTable()
    {
        errorCode([&] { m_s->execute(QStringLiteral("DROP TABLE shapes PURGE")); });
        run(*m_s,
            {QStringLiteral("CREATE TABLE shapes (id NUMBER(10), x NUMBER, n NUMBER(12,2), v VARCHAR2(10), "
                            "c CHAR(5), d DATE, nv NVARCHAR2(6), lv VARCHAR2(400 CHAR))"),
             QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR'")});
    }

    // Each statement's outcome ("ok" or its error code), then the table's rows.
    QStringList runScript(const QStringList &script, bool emptyCacheEachTime)
    {
        freshTable();
        QStringList outcome;
        for (const QString &sql : script) {
            if (emptyCacheEachTime) // any ALTER SESSION drops the session's translations
                m_s->execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = SYSTEM"));
            const int code = errorCode([&] { m_s->execute(sql); });
            outcome << (code ? QStringLiteral("ORA-%1").arg(code) : QStringLiteral("ok"));
        }
        m_s->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"));
        outcome << rows(
            *m_s,
            QStringLiteral(
                "SELECT id, x, n, v, '[' || c || ']', d, nv, DUMP(x), lv, LENGTH(lv) FROM shapes ORDER BY id"),
            QStringLiteral("~"));
        return outcome;
    }

private slots:
    void initTestCase()
    {
        PasswordHash::setIterations(1000);
        QFile::remove(databaseFile(QStringLiteral("SHAPES")));
        m_s = engine::connect(
            connectParams(QStringLiteral("SHAPES"), QStringLiteral("system"), QStringLiteral("manager")));
    }

    void sameResultsAsWithoutCache_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("expected"); // what the cached run must show (besides agreeing)

        auto inserts = [](const QString &pattern, const QStringList &values) {
            QStringList script;
            for (const QString &v : values)
                script << pattern.arg(script.size() + 1).arg(v);
            return script;
        };
        QTest::newRow("strings with quotes, tabs and lengths")
            << inserts(QStringLiteral("INSERT INTO shapes (id, v) VALUES (%1, %2)"),
                       {QStringLiteral("'a'"), QStringLiteral("'it''s'"), QStringLiteral("'tab\there'"),
                        QStringLiteral("'q''''q'"), QStringLiteral("'x'")})
            << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                           QStringLiteral("ok"), QStringLiteral("ok")};
        // Several strings of one statement, some with doubled quotes and some without, national
        // and q-quoted ones among them: each value reaches its own column.
        QTest::newRow("several strings, some with doubled quotes")
            << inserts(QStringLiteral("INSERT INTO shapes (id, v, nv, lv) VALUES (%1, %2)"),
                       {QStringLiteral("'a''b', N'c', 'd'"), QStringLiteral("'e', N'f''g', 'h''i''j'"),
                        QStringLiteral("'k''l', N'm''n', q'[o'p]'"), QStringLiteral("'q', N'r', 's'"),
                        QStringLiteral("'''', N'''''', 't'''")})
            << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                           QStringLiteral("ok"), QStringLiteral("ok")};
        // Bound as UTF-8 from the stack while short and ASCII, converted otherwise.
        const QString longText = QString(300, u'z');
        QTest::newRow("strings not ASCII, with a NUL, and long")
            << inserts(QStringLiteral("INSERT INTO shapes (id, lv) VALUES (%1, %2)"),
                       {QStringLiteral("'plain'"), QStringLiteral("'also plain'"),
                        QStringLiteral("'日本語のテキスト'"),
                        QStringLiteral("'a") + QChar(0) + QStringLiteral("b'"), u'\'' + longText + u'\'',
                        QStringLiteral("'é") + longText + u'\'', u'\'' + QString(255, u'y') + u'\'',
                        QStringLiteral("'end'")})
            << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                           QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                           QStringLiteral("ok"), QStringLiteral("ok")};
        QTest::newRow("integers of every width, leading zeros, signs")
            << inserts(QStringLiteral("INSERT INTO shapes (id, x) VALUES (%1, %2)"),
                       {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("007"), QStringLiteral("-9"),
                        QStringLiteral("-10"), QStringLiteral("123456789012345678"),
                        QStringLiteral("987654321098765432"), QStringLiteral("0"), QStringLiteral("00")})
            << QStringList{};
        QTest::newRow("sums near the integer limit")
            << inserts(QStringLiteral("INSERT INTO shapes (id, x) VALUES (%1, %2)"),
                       {QStringLiteral("1 + 1"), QStringLiteral("2 + 2"), QStringLiteral("3 + 3"),
                        QStringLiteral("99999999999999999 + 99999999999999999"),
                        QStringLiteral("88888888888888888 + 11111111111111111"),
                        QStringLiteral("77777777777777777 + 77777777777777777"),
                        QStringLiteral("999999999999999999 + 999999999999999999"),
                        QStringLiteral("888888888888888888 + 888888888888888888"),
                        QStringLiteral("777777777777777777 * 777777777777777777"), QStringLiteral("9 * 9")})
            << QStringList{};
        QTest::newRow("decimals rounded by the column")
            << inserts(QStringLiteral("INSERT INTO shapes (id, n) VALUES (%1, %2)"),
                       {QStringLiteral("1.5"), QStringLiteral("2.25"), QStringLiteral("3.125"),
                        QStringLiteral(".5"), QStringLiteral("4."), QStringLiteral("9999999999.995"),
                        QStringLiteral("5.555")})
            << QStringList{};
        QTest::newRow("text into numbers, then text that is none")
            << inserts(QStringLiteral("INSERT INTO shapes (id, x) VALUES (%1, %2)"),
                       {QStringLiteral("'12'"), QStringLiteral("'13'"), QStringLiteral("'14'"),
                        QStringLiteral("'abc'"), QStringLiteral("'1e3'")})
            << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                           QStringLiteral("ORA-1722"), QStringLiteral("ok")};
        QTest::newRow("values too long for the column")
            << inserts(QStringLiteral("INSERT INTO shapes (id, v, nv) VALUES (%1, %2)"),
                       {QStringLiteral("'short', N'ab'"), QStringLiteral("'tiny', N'cd'"),
                        QStringLiteral("'far too long a value', N'ef'"),
                        QStringLiteral("'ok', N'much too long'"), QStringLiteral("'fine', N'gh'")})
            << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ORA-12899"),
                           QStringLiteral("ORA-12899"), QStringLiteral("ok")};
        QTest::newRow("CHAR values padded")
            << inserts(QStringLiteral("INSERT INTO shapes (id, c) VALUES (%1, %2)"),
                       {QStringLiteral("'ab'"), QStringLiteral("'abc'"), QStringLiteral("'a'"),
                        QStringLiteral("'abcde'"), QStringLiteral("'abcdef'")})
            << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                           QStringLiteral("ok"), QStringLiteral("ORA-12899")};
        QTest::newRow("dates with one format, then another")
            << inserts(QStringLiteral("INSERT INTO shapes (id, d) VALUES (%1, TO_DATE(%2))"),
                       {QStringLiteral("'2024-03-05', 'YYYY-MM-DD'"),
                        QStringLiteral("'2024-03-06', 'YYYY-MM-DD'"),
                        QStringLiteral("'2024-03-07', 'YYYY-MM-DD'"),
                        QStringLiteral("'08/03/2024', 'DD/MM/YYYY'"),
                        QStringLiteral("'09/03/2024', 'DD/MM/YYYY'"),
                        QStringLiteral("'10/03/2024', 'DD/MM/YYYY'"),
                        QStringLiteral("'2024-02-30', 'YYYY-MM-DD'"),
                        QStringLiteral("'2024-03-11', 'YYYY-DD-MM'")})
            << QStringList{};
        QTest::newRow("text into a date under the session's format as it changes")
            << QStringList{QStringLiteral("INSERT INTO shapes (id, d) VALUES (1, '05-MAR-24')"),
                           QStringLiteral("INSERT INTO shapes (id, d) VALUES (2, '06-MAR-24')"),
                           QStringLiteral("INSERT INTO shapes (id, d) VALUES (3, '07-MAR-24')"),
                           QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD.MM.YYYY'"),
                           QStringLiteral("INSERT INTO shapes (id, d) VALUES (4, '08.03.2024')"),
                           QStringLiteral("INSERT INTO shapes (id, d) VALUES (5, '09.03.2024')"),
                           QStringLiteral("INSERT INTO shapes (id, d) VALUES (6, '10-MAR-24')"),
                           QStringLiteral("INSERT INTO shapes (id, d) VALUES (7, '11.03.2024')")}
            << QStringList{};
        QTest::newRow("a column changed between statements")
            << QStringList{QStringLiteral("INSERT INTO shapes (id, v) VALUES (1, 'abcd')"),
                           QStringLiteral("INSERT INTO shapes (id, v) VALUES (2, 'efgh')"),
                           QStringLiteral("INSERT INTO shapes (id, v) VALUES (3, 'ijkl')"),
                           QStringLiteral("DELETE FROM shapes"),
                           QStringLiteral("ALTER TABLE shapes MODIFY (v VARCHAR2(3))"),
                           QStringLiteral("INSERT INTO shapes (id, v) VALUES (4, 'mnop')"),
                           QStringLiteral("INSERT INTO shapes (id, v) VALUES (5, 'qrs')"),
                           QStringLiteral("ALTER TABLE shapes ADD (w VARCHAR2(5) DEFAULT 'dflt')"),
                           QStringLiteral("INSERT INTO shapes (id, v) VALUES (6, 'tuv')")}
            << QStringList{QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok"),
                           QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ORA-12899"),
                           QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok")};
        QTest::newRow("functions, concatenation and NULL among the values")
            << inserts(QStringLiteral("INSERT INTO shapes (id, v, x) VALUES (%1, %2)"),
                       {QStringLiteral("UPPER('ab') || 'c', ROUND(1.25, 1)"),
                        QStringLiteral("UPPER('de') || 'f', ROUND(2.35, 1)"),
                        QStringLiteral("UPPER('gh') || 'i', ROUND(3.45, 1)"),
                        QStringLiteral("UPPER('') || 'j', ROUND(4.55, 0)"),
                        QStringLiteral("UPPER('kl') || '', ROUND(5.65, 1)"),
                        QStringLiteral("SUBSTR('mnopq', 2, 3), -ROUND(6.75, 1)"),
                        QStringLiteral("SUBSTR('rstuv', 3, 2), -ROUND(7.85, 1)"),
                        QStringLiteral("SUBSTR('wxyza', 4, 1), -ROUND(8.95, 1)")})
            << QStringList{};

        // UPDATEs: the rows above, then changes of one row at a time picked by literals
        const QStringList seed = {
            QStringLiteral("INSERT INTO shapes (id, x, v, c) VALUES (1, 10, 'a', 'ab')"),
            QStringLiteral("INSERT INTO shapes (id, x, v, c) VALUES (2, 20, 'b', 'abc')"),
            QStringLiteral("INSERT INTO shapes (id, x, v, c) VALUES (3, 30, 'c', 'a')"),
            QStringLiteral("INSERT INTO shapes (id, x, v, c) VALUES (7, 123456789012345678, 'a ', 'abcde')"),
            QStringLiteral("INSERT INTO shapes (id, x, v, c) VALUES (8, -5, NULL, NULL)")};
        auto updates = [&seed](const QString &pattern, const QStringList &values) {
            QStringList script = seed;
            for (const QString &v : values)
                script << pattern.arg(v);
            return script;
        };
        QTest::newRow("UPDATEs by a NUMBER key")
            << updates(QStringLiteral("UPDATE shapes SET n = %1"),
                       {QStringLiteral("1.5, v = 'k1' WHERE id = 1"),
                        QStringLiteral("2.5, v = 'k2' WHERE id = 2"),
                        QStringLiteral("3.5, v = 'k3' WHERE id = 3"),
                        QStringLiteral("4.5, v = 'k4' WHERE id = 4"),
                        QStringLiteral("7.5, v = 'k7' WHERE id = 7"),
                        QStringLiteral("8.5, v = 'far too long' WHERE id = 8"),
                        QStringLiteral("9.5, v = 'k9' WHERE id = 1.0"),
                        QStringLiteral("1.5, v = 'k10' WHERE id = 2.5"),
                        QStringLiteral("2.5, v = 'k11' WHERE id = 3.0"),
                        QStringLiteral("3.5, v = 'k12' WHERE id = 007"),
                        QStringLiteral("4.5, v = 'k13' WHERE id = -8"),
                        QStringLiteral("5.5, v = 'k14' WHERE x = 123456789012345678"),
                        QStringLiteral("6.5, v = 'k15' WHERE x = 123456789012345679"),
                        QStringLiteral("7.5, v = 'k16' WHERE x = 223456789012345678"),
                        QStringLiteral("'abc', v = 'k17' WHERE id = 3"),
                        QStringLiteral("'1', v = 'k18' WHERE id = 2"),
                        QStringLiteral("'2', v = 'k19' WHERE id = 1")})
            << QStringList{};
        QTest::newRow("UPDATEs by a VARCHAR2 value")
            << updates(QStringLiteral("UPDATE shapes SET x = %1"),
                       {QStringLiteral("100 WHERE v = 'a'"), QStringLiteral("200 WHERE v = 'b'"),
                        QStringLiteral("300 WHERE v = 'c'"), QStringLiteral("400 WHERE v = ''"),
                        QStringLiteral("500 WHERE v = 'a '"), QStringLiteral("600 WHERE v = 'it''s'"),
                        QStringLiteral("700 WHERE v = 'a value longer than the column'"),
                        QStringLiteral("800 WHERE v = N'b'")})
            << QStringList{};
        QTest::newRow("UPDATEs by a CHAR value, compared blank-padded")
            << updates(QStringLiteral("UPDATE shapes SET x = %1"),
                       {QStringLiteral("1 WHERE c = 'abcdef'"), QStringLiteral("2 WHERE c = 'abcdeg'"),
                        QStringLiteral("3 WHERE c = 'abcdeh'"), QStringLiteral("4 WHERE c = 'ab'"),
                        QStringLiteral("5 WHERE c = 'abc  '"), QStringLiteral("6 WHERE c = 'a'"),
                        QStringLiteral("7 WHERE c = 'abcde'")})
            << QStringList{};
        QTest::newRow("UPDATEs by several columns and by other conditions")
            << updates(QStringLiteral("UPDATE shapes SET v = %1"),
                       {QStringLiteral("'p1' WHERE id = 1 AND x = 10"),
                        QStringLiteral("'p2' WHERE id = 2 AND x = 20"),
                        QStringLiteral("'p3' WHERE id = 3 AND x = 31"),
                        QStringLiteral("'p4' WHERE x = 10 AND id = 1"),
                        QStringLiteral("'p5' WHERE id = 2 OR id = 3"), QStringLiteral("'p6' WHERE id > 2"),
                        QStringLiteral("'p7' WHERE x = '20'"), QStringLiteral("'p8' WHERE x = '30'"),
                        QStringLiteral("'p9' WHERE x = 'abc'"), QStringLiteral("'q1' WHERE v = 5"),
                        QStringLiteral("'q2' WHERE ROWNUM = 1"), QStringLiteral("'q3' WHERE ROWNUM = 2"),
                        QStringLiteral("'q4' WHERE ROWNUM = 3"), QStringLiteral("'q5' WHERE ROWNUM = 1"),
                        QStringLiteral("'q6' WHERE id = 1 AND v = 'p4'"),
                        QStringLiteral("'q7' WHERE id = 2 AND v = 'p2'")})
            << QStringList{};
        QTest::newRow("UPDATEs through a view")
            << seed + QStringList{QStringLiteral(
                                      "CREATE OR REPLACE VIEW shapes_v AS SELECT id, x, v FROM shapes "
                                      "WHERE id < 8"),
                                  QStringLiteral("UPDATE shapes_v SET x = 11, v = 'w1' WHERE id = 1"),
                                  QStringLiteral("UPDATE shapes_v SET x = 12, v = 'w2' WHERE id = 2"),
                                  QStringLiteral("UPDATE shapes_v SET x = 13, v = 'w3' WHERE id = 3"),
                                  QStringLiteral("UPDATE shapes_v SET x = 18, v = 'w8' WHERE id = 8"),
                                  QStringLiteral("UPDATE shapes_v SET x = 17, v = 'w7' WHERE v = 'a '")}
            << QStringList{};
        QTest::newRow("UPDATEs of a table changed between statements")
            << seed +
                   QStringList{QStringLiteral("UPDATE shapes SET v = 'abcd' WHERE id = 1"),
                               QStringLiteral("UPDATE shapes SET v = 'efgh' WHERE id = 2"),
                               QStringLiteral("UPDATE shapes SET v = 'ijkl' WHERE id = 3"),
                               QStringLiteral("ALTER TABLE shapes MODIFY (v VARCHAR2(4))"),
                               QStringLiteral("UPDATE shapes SET v = 'mnopq' WHERE id = 1"),
                               QStringLiteral("UPDATE shapes SET v = 'rst' WHERE id = 2"),
                               QStringLiteral("CREATE TRIGGER shapes_bu BEFORE UPDATE ON shapes FOR EACH ROW "
                                              "BEGIN :NEW.x := :OLD.x + 1; END;"),
                               QStringLiteral("UPDATE shapes SET v = 'uvw' WHERE id = 3"),
                               QStringLiteral("UPDATE shapes SET v = 'xyz' WHERE id = 7"),
                               QStringLiteral("DROP TRIGGER shapes_bu"),
                               QStringLiteral("UPDATE shapes SET v = 'zz' WHERE id = 8")}
            << QStringList{};
    }

    void sameResultsAsWithoutCache()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, expected);
        const QStringList plain = runScript(script, true);
        const QStringList cached = runScript(script, false);
        QCOMPARE(cached, plain);
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(cached.at(i), expected.at(i));
    }

    // Literals of the shape and binds of the statement in one text: both reach their columns.
    void bindsBesideLiterals()
    {
        freshTable();
        for (int i = 1; i <= 5; ++i) {
            auto st = m_s->prepare(
                QStringLiteral("INSERT INTO shapes (id, v, x) VALUES (%1, :v, %2)").arg(i).arg(i * 11));
            st->bind(0, QStringLiteral("b%1").arg(i));
            st->execute();
            st->close();
        }
        QCOMPARE(rows(*m_s, QStringLiteral("SELECT id, v, x FROM shapes ORDER BY id")),
                 (QStringList{QStringLiteral("1|b1|11"), QStringLiteral("2|b2|22"), QStringLiteral("3|b3|33"),
                              QStringLiteral("4|b4|44"), QStringLiteral("5|b5|55")}));
    }

    // A dictionary view is made when a statement first names it; a rollback of the transaction it
    // was made in takes it away, and the statements that name it must still run.
    void dictionaryViewAfterRollback_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("DUAL") << QStringLiteral("SELECT dummy FROM dual") << QStringLiteral("X");
        QTest::newRow("a view reading other dictionary views")
            << QStringLiteral("SELECT COUNT(*) FROM all_tables WHERE table_name = 'SHAPES'")
            << QStringLiteral("1");
        QTest::newRow("V$SESSION, filled from the session")
            << QStringLiteral("SELECT COUNT(*) FROM v$session WHERE sid = SYS_CONTEXT('USERENV', 'SID')")
            << QStringLiteral("1");
    }

    void dictionaryViewAfterRollback()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        freshTable();
        const ConnectParams params =
            connectParams(QStringLiteral("SHAPES"), QStringLiteral("system"), QStringLiteral("manager"));
        // Sessions in which nothing has named the view yet; the view is made inside a transaction.
        for (const bool toSavepoint : {false, true}) {
            auto s = engine::connect(params);
            s->execute(QStringLiteral("INSERT INTO shapes (id) VALUES (1)"));
            if (toSavepoint)
                s->execute(QStringLiteral("SAVEPOINT before_view"));
            QCOMPARE(scalar(*s, query), expected);
            auto kept = s->prepare(query);
            if (toSavepoint)
                s->execute(QStringLiteral("ROLLBACK TO before_view"));
            else
                s->rollback();
            kept->execute();
            QVERIFY(kept->next());
            QCOMPARE(kept->displayText(0), expected);
            kept->close();
            QCOMPARE(scalar(*s, query), expected);
            s->rollback();
            QCOMPARE(scalar(*s, query), expected);
            s->close();
        }
    }

    // A user's view over the dictionary, kept per connection, made in a session that has not
    // named the dictionary view itself.
    void userViewOverDictionaryInANewSession()
    {
        freshTable();
        m_s->execute(
            QStringLiteral("CREATE OR REPLACE VIEW my_tables AS SELECT table_name FROM user_tables"));
        auto s = engine::connect(
            connectParams(QStringLiteral("SHAPES"), QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM my_tables WHERE table_name = 'SHAPES'")),
                 QStringLiteral("1"));
        s->close();
        m_s->execute(QStringLiteral("DROP VIEW my_tables"));
    }

    // A user's table named like a dictionary view's storage does not take its place.
    void userObjectNamedLikeTheDictionary()
    {
        auto s = engine::connect(
            connectParams(QStringLiteral("SHAPES"), QStringLiteral("system"), QStringLiteral("manager")));
        s->execute(QStringLiteral("CREATE TABLE \"q$dual\" (dummy VARCHAR2(1))"));
        s->execute(QStringLiteral("INSERT INTO \"q$dual\" VALUES ('Y')"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT dummy FROM dual")), QStringLiteral("X"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT dummy FROM \"q$dual\"")), QStringLiteral("Y"));
        s->execute(QStringLiteral("DROP TABLE \"q$dual\" PURGE"));
        s->close();
    }

    void cleanupTestCase() { m_s->close(); }
};

QTEST_GUILESS_MAIN(TestEngineTranslationCache)
#include "tst_engine_translation_cache.moc"
