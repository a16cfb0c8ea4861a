// The object features of the OE sample: INTERVAL attributes of object types, forward type
// declarations with an OID, and INSTEAD OF triggers ON NESTED TABLE of a view (stored and
// compiled).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

class TestEngineAudit2Objects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void objectFeatures_data();
    void objectFeatures();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineAudit2Objects::initTestCase()
{
    PasswordHash::setIterations(1000);
    m_s = engine::connect(enginetest::connectParams(QStringLiteral("AUDITOBJECTS"), QStringLiteral("system"),
                                                    QStringLiteral("manager")));
    enginetest::run(*m_s, {QStringLiteral("CREATE TYPE item_t AS OBJECT (id NUMBER, qty NUMBER)"),
                           QStringLiteral("CREATE TYPE item_list AS TABLE OF item_t"),
                           QStringLiteral("CREATE TABLE ordn (id NUMBER PRIMARY KEY, items item_list) NESTED "
                                          "TABLE items STORE AS ordn_items"),
                           QStringLiteral("CREATE VIEW ordn_v AS SELECT id, items FROM ordn")});
}

void TestEngineAudit2Objects::objectFeatures_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    const QString attrs =
        QStringLiteral("SELECT attr_name || ':' || attr_type_name || ':' || precision || ':' || "
                       "scale FROM user_type_attrs WHERE type_name = '%1' ORDER BY attr_no");
    QTest::newRow("INTERVAL attributes")
        << QStringList{"CREATE TYPE span_t AS OBJECT (a NUMBER, ym INTERVAL YEAR TO MONTH, ds INTERVAL "
                       "DAY(3) TO "
                       "SECOND(2))"}
        << attrs.arg(QStringLiteral("SPAN_T"))
        << "A:NUMBER::/YM:INTERVAL YEAR(2) TO MONTH:2:0/DS:INTERVAL DAY(3) TO SECOND(2):3:2";
    // numbers show the precision and scale a column of the type shows in USER_TAB_COLUMNS
    const QString numberTypes = QStringLiteral(
        "a NUMBER, b NUMBER(5), c NUMBER(5,2), d NUMBER(*,2), e NUMBER(4,-1), f FLOAT, g FLOAT(10), "
        "h INTEGER, i DECIMAL, j REAL");
    QTest::newRow("number attributes")
        << QStringList{"CREATE TYPE nums_t AS OBJECT (" + numberTypes + ")"}
        << attrs.arg(QStringLiteral("NUMS_T"))
        << "A:NUMBER::/B:NUMBER:5:0/C:NUMBER:5:2/D:NUMBER::2/E:NUMBER:4:-1/F:FLOAT:126:/G:FLOAT:10:/"
           "H:INTEGER::0/I:DECIMAL::0/J:REAL:63:";
    QTest::newRow("the same as columns")
        << QStringList{"CREATE TABLE nums_c (" + numberTypes + ")"}
        << "SELECT column_name || ':' || data_type || ':' || data_precision || ':' || data_scale FROM "
           "user_tab_columns WHERE table_name = 'NUMS_C' ORDER BY column_id"
        << "A:NUMBER::/B:NUMBER:5:0/C:NUMBER:5:2/D:NUMBER::2/E:NUMBER:4:-1/F:FLOAT:126:/G:FLOAT:10:/"
           "H:NUMBER::0/I:NUMBER::0/J:FLOAT:63:";
    QTest::newRow("a collection's number element")
        << QStringList{"CREATE TYPE nums_n AS TABLE OF NUMBER(7)"}
        << "SELECT elem_type_name || ':' || precision || ':' || scale FROM user_coll_types "
           "WHERE type_name = 'NUMS_N'"
        << "NUMBER:7:0";
    QTest::newRow("INTERVAL DAY TO SECOND defaults")
        << QStringList{"CREATE TYPE span2_t AS OBJECT (ds INTERVAL DAY TO SECOND)"}
        << attrs.arg(QStringLiteral("SPAN2_T")) << "DS:INTERVAL DAY(2) TO SECOND(6):2:6";
    QTest::newRow("a forward declaration with an OID")
        << QStringList{"CREATE TYPE fwd_t OID '82A4AF6A4CD1656DE034080020E0EE3D'"}
        << "SELECT incomplete FROM user_types WHERE type_name = 'FWD_T'"
        << "YES";
    QTest::newRow("completed afterwards")
        << QStringList{"CREATE TYPE fwd2_t OID '82A4AF6A4CD1656DE034080020E0EE3E'",
                       "CREATE OR REPLACE TYPE fwd2_t OID '82A4AF6A4CD1656DE034080020E0EE3E' AS OBJECT (x "
                       "NUMBER)"}
        << "SELECT incomplete || ':' || attributes FROM user_types WHERE type_name = 'FWD2_T'"
        << "NO:1";
    QTest::newRow("INSTEAD OF ON NESTED TABLE is stored")
        << QStringList{"CREATE TRIGGER items_trg INSTEAD OF INSERT ON NESTED TABLE items OF ordn_v FOR EACH "
                       "ROW "
                       "BEGIN NULL; END;"}
        << "SELECT trigger_type || ':' || triggering_event || ':' || base_object_type || ':' || table_name "
           "|| ':' "
           "|| column_name FROM user_triggers WHERE trigger_name = 'ITEMS_TRG'"
        << "INSTEAD OF:INSERT:VIEW:ORDN_V:ITEMS";
    QTest::newRow("and compiles") << QStringList()
                                  << "SELECT status FROM user_objects WHERE object_name = 'ITEMS_TRG'"
                                  << "VALID";
    QTest::newRow("only INSTEAD OF: ORA-04079")
        << QStringList()
        << "CREATE TRIGGER items_bad BEFORE INSERT ON NESTED TABLE items OF ordn_v BEGIN NULL; END;"
        << "ORA-04079";
    QTest::newRow("an unknown view: ORA-00942") << QStringList()
                                                << "CREATE TRIGGER items_gone INSTEAD OF INSERT ON NESTED "
                                                   "TABLE items OF no_such_v FOR EACH ROW BEGIN NULL; "
                                                   "END;"
                                                << "ORA-00942";
}

void TestEngineAudit2Objects::objectFeatures()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    enginetest::run(*m_s, setup);
    QCOMPARE(enginetest::outcome(*m_s, statement), expected);
}

QTEST_GUILESS_MAIN(TestEngineAudit2Objects)
#include "tst_engine_audit2_objects.moc"
