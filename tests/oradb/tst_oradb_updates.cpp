// Cached updates of the data-access layer against the embedded engine: edits, new and
// deleted records applied by ROWID as one all-or-nothing batch.

#include "OraDbTestDb.h"
#include "TestHome.h"

#include <QTimeZone>
#include <QtTest>

using namespace oradbtest;

class TestOraDbUpdates : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OraSession> m_session;
    std::unique_ptr<OraSession> m_observer; // sees only committed work

    // A fresh EMP(ID, NAME, SAL > 0) with three rows, opened for editing.
    std::unique_ptr<OraQuery> openEmp()
    {
        m_session->executeDirect(QStringLiteral("DROP TABLE emp"));
        m_session->executeDirect(QStringLiteral("CREATE TABLE emp (id NUMBER(5) PRIMARY KEY, name "
                                                "VARCHAR2(20), sal NUMBER(7,2) CHECK (sal > 0))"));
        m_session->executeDirect(QStringLiteral("INSERT INTO emp VALUES (1, 'ONE', 100)"));
        m_session->executeDirect(QStringLiteral("INSERT INTO emp VALUES (2, 'TWO', 200)"));
        m_session->executeDirect(QStringLiteral("INSERT INTO emp VALUES (3, 'THREE', 300)"));
        m_session->commit();
        auto q = std::make_unique<OraQuery>(m_session.get());
        q->setSql(QStringLiteral("SELECT ROWID, id, name, sal FROM emp ORDER BY id"));
        q->setKeyFields(QStringLiteral("ROWID"));
        q->setCachedUpdates(true);
        q->open();
        return q;
    }

    QString committed(const QString &sql)
    {
        OraQuery q(m_observer.get());
        q.setSql(sql);
        q.setFetchAll(true);
        q.open();
        QStringList rows;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.fields().size(); ++c)
                cells.append(q.displayText(r, c));
            rows.append(cells.join(u','));
        }
        return rows.join(u';');
    }

private slots:
    void initTestCase()
    {
        cheapPasswords();
        const QString sid = newDatabase();
        m_session = session(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        m_observer = session(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        m_session->executeDirect(QStringLiteral("CREATE TABLE emp (n NUMBER)"));
        m_session->executeDirect(QStringLiteral("CREATE TABLE stamps (n NUMBER)"));
    }
    void cleanupTestCase()
    {
        m_session.reset();
        m_observer.reset();
    }

    // Whole records read at once show the edits, the deletions and the new records as
    // their cells do, before and after the edits are applied.
    void recordTextsFollowTheEdits()
    {
        auto q = openEmp();
        const QList<int> columns = {1, 2, 3};
        const auto records = [&] {
            QStringList rows;
            for (int r = 0; r < q->recordCount(); ++r) {
                QString line;
                q->appendDisplayTexts(line, r, columns, u',', 3);
                rows << line;
            }
            return rows.join(u';');
        };
        q->setRecordValue(2, 3, QStringLiteral("350"));
        q->deleteRecordAt(0);
        q->appendRecord({QVariant(), 4, QStringLiteral("FOUR"), 400});
        const QString pending = QStringLiteral("2,TWO,200;3,THREE,350;4,FOUR,400");
        QCOMPARE(records(), pending);
        m_session->startTransaction();
        q->applyUpdates();
        QCOMPARE(records(), pending);
        m_session->commit();
        q->commitUpdates();
        QCOMPARE(records(), pending);
        q->setRecordValue(0, 2, QStringLiteral("DEUX"));
        QCOMPARE(records(), QStringLiteral("2,DEUX,200;3,THREE,350;4,FOUR,400"));
    }

    void editableOnlyWithRowIdKeyAndOneTable()
    {
        auto q = openEmp();
        QVERIFY(q->canModify());
        QCOMPARE(q->updatingTable(), QStringLiteral("emp"));
        q->setKeyFields({});
        QVERIFY(!q->canModify());
        QVERIFY(errorCode([&] { q->setRecordValue(0, 2, QStringLiteral("X")); }) != 0);
        OraQuery join(m_session.get());
        join.setSql(QStringLiteral("SELECT a.ROWID, a.id FROM emp a, emp b WHERE a.id = b.id"));
        join.setKeyFields(QStringLiteral("ROWID"));
        join.setCachedUpdates(true);
        join.open();
        QVERIFY(!join.canModify());
    }

    void appliesEditsInsertsAndDeletesByRowId()
    {
        auto q = openEmp();
        QVERIFY(!q->updatesPending());
        // Through the current record, as a dataset does.
        q->first();
        q->edit();
        q->setFieldValue(3, QStringLiteral("150"));
        QVERIFY(q->modified());
        q->post();
        QVERIFY(!q->modified());
        QCOMPARE(q->updateStatus(0), OraQuery::UpdateStatus::Modified);
        q->next();
        q->deleteRecord(); // TWO
        QCOMPARE(q->recordCount(), 2);
        QCOMPARE(q->value(1, 2).toString(), QStringLiteral("THREE"));
        q->append();
        q->setFieldValue(1, 4);
        q->setFieldValue(2, QStringLiteral("FOUR"));
        q->setFieldValue(3, QStringLiteral("400"));
        q->post();
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(q->updateStatus(2), OraQuery::UpdateStatus::Inserted);
        QVERIFY(q->updatesPending());
        QCOMPARE(committed(QStringLiteral("SELECT id, sal FROM emp ORDER BY id")),
                 QStringLiteral("1,100;2,200;3,300"));

        m_session->startTransaction();
        q->applyUpdates();
        m_session->commit();
        q->commitUpdates();
        QVERIFY(!q->updatesPending());
        QCOMPARE(committed(QStringLiteral("SELECT id, name, sal FROM emp ORDER BY id")),
                 QStringLiteral("1,ONE,150;3,THREE,300;4,FOUR,400"));
        // The new record's ROWID was read back.
        const QString rowId = q->value(2, 0).toString();
        QVERIFY(!rowId.isEmpty());
        QCOMPARE(committed(QStringLiteral("SELECT id FROM emp WHERE ROWID = '%1'").arg(rowId)),
                 QStringLiteral("4"));
        // ...so that it can be edited again.
        q->setRecordValue(2, 2, QStringLiteral("VIER"));
        q->applyUpdates();
        m_session->commit();
        q->commitUpdates();
        QCOMPARE(committed(QStringLiteral("SELECT name FROM emp WHERE id = 4")), QStringLiteral("VIER"));
    }

    void oneFailingRowLeavesNothingAppliedAndEditsPending()
    {
        auto q = openEmp();
        // Earlier uncommitted work of the session survives a failed batch.
        m_session->executeDirect(QStringLiteral("INSERT INTO emp VALUES (9, 'EARLIER', 900)"));
        q->setRecordValue(0, 3, QStringLiteral("111"));
        q->deleteRecordAt(1);
        q->appendRecord({QVariant(), 5, QStringLiteral("FIVE"), 500});
        q->setRecordValue(1, 3, QStringLiteral("-1")); // THREE: the check constraint fails
        QCOMPARE(errorCode([&] { q->applyUpdates(); }), 2290);
        QVERIFY(q->errorMessage().startsWith(QLatin1String("ORA-02290")));
        QVERIFY(q->updatesPending());
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(q->value(0, 3).toString(), QStringLiteral("111"));
        QCOMPARE(q->value(1, 3).toString(), QStringLiteral("-1"));
        QCOMPARE(q->updateStatus(2), OraQuery::UpdateStatus::Inserted);
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT COUNT(*) || ',' || SUM(sal) FROM emp")),
                 QStringLiteral("4,1500")); // rows 1, 2, 3 untouched, 9 still there
        // Corrected, the batch goes through.
        q->setRecordValue(1, 3, QStringLiteral("333"));
        q->applyUpdates();
        m_session->commit();
        q->commitUpdates();
        QCOMPARE(committed(QStringLiteral("SELECT id, sal FROM emp ORDER BY id")),
                 QStringLiteral("1,111;3,333;5,500;9,900"));
    }

    void rowChangedElsewhereFailsTheBatch()
    {
        auto q = openEmp();
        m_observer->executeDirect(QStringLiteral("DELETE FROM emp WHERE id = 2"));
        m_observer->commit();
        q->setRecordValue(0, 3, QStringLiteral("123"));
        q->setRecordValue(1, 3, QStringLiteral("234")); // row 2 is gone
        QVERIFY(errorCode([&] { q->applyUpdates(); }) != 0);
        QVERIFY(q->updatesPending());
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT sal FROM emp WHERE id = 1")),
                 QStringLiteral("100"));
        m_session->rollback();
    }

    // A fetched timestamp shows the digits below its millisecond, which its QDateTime does
    // not hold, as long as it is the value the database has: edits of other columns and a
    // value of the same millisecond (which is not written) keep them, an applied change of
    // the column shows what it wrote.
    void timestampDigitsFollowTheEdits_data()
    {
        QTest::addColumn<QStringList>("edits"); // each applied and committed in turn
        QTest::addColumn<QString>("fraction");
        QTest::newRow("fetched") << QStringList() << "56.123456";
        QTest::newRow("another column") << QStringList{"name"} << "56.123456";
        QTest::newRow("the same millisecond") << QStringList{"same"} << "56.123456";
        QTest::newRow("a new value") << QStringList{"new"} << "00.000000";
        QTest::newRow("a new value, then the fetched second")
            << QStringList{"new", "second", "name"} << "56.000000";
    }
    void timestampDigitsFollowTheEdits()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, fraction);
        m_session->executeDirect(QStringLiteral("DROP TABLE stamps"));
        m_session->executeDirect(
            QStringLiteral("CREATE TABLE stamps (id NUMBER, name VARCHAR2(10), at TIMESTAMP(6))"));
        m_session->executeDirect(
            QStringLiteral("INSERT INTO stamps VALUES (1, 'a', TIMESTAMP '2024-03-03 12:34:56.123456')"));
        m_session->commit();
        OraQuery q(m_session.get());
        q.setSql(QStringLiteral("SELECT ROWID, id, name, at FROM stamps"));
        q.setKeyFields(QStringLiteral("ROWID"));
        q.setCachedUpdates(true);
        q.open();
        const QDate day(2024, 3, 3);
        for (const QString &edit : edits) {
            if (edit == QLatin1String("name"))
                q.setRecordValue(0, 2, QStringLiteral("b"));
            else if (edit == QLatin1String("same"))
                q.setRecordValue(0, 3, QDateTime(day, QTime(12, 34, 56, 123), QTimeZone::utc()));
            else if (edit == QLatin1String("second"))
                q.setRecordValue(0, 3, QDateTime(day, QTime(12, 34, 56), QTimeZone::utc()));
            else
                q.setRecordValue(0, 3, QDateTime(day, QTime(12, 0, 0), QTimeZone::utc()));
            m_session->startTransaction();
            q.applyUpdates();
            m_session->commit();
            q.commitUpdates();
        }
        const QString stored = committed(QStringLiteral("SELECT at FROM stamps"));
        QVERIFY2(stored.contains(fraction), qPrintable(stored));
        QCOMPARE(q.displayText(0, 3), stored);
        QString line;
        q.appendDisplayTexts(line, 0, {3}, u',', 3);
        QCOMPARE(line, stored);
        QCOMPARE(q.value(0, 3).typeId(), int(QMetaType::QDateTime));
    }

    void cancelAndRestoreUpdates()
    {
        auto q = openEmp();
        q->setRecordValue(0, 2, QStringLiteral("CHANGED"));
        q->deleteRecordAt(2);
        q->appendRecord({QVariant(), 7, QStringLiteral("SEVEN"), 1});
        QCOMPARE(q->recordCount(), 3);
        q->cancelUpdates();
        QVERIFY(!q->updatesPending());
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(q->value(0, 2).toString(), QStringLiteral("ONE"));
        QCOMPARE(q->value(2, 2).toString(), QStringLiteral("THREE"));

        // Applied, then the session rolls back: restored, the same edits apply again.
        q->setRecordValue(0, 3, QStringLiteral("101"));
        q->applyUpdates();
        m_session->rollback();
        q->restoreUpdates();
        QVERIFY(q->updatesPending());
        q->applyUpdates();
        m_session->commit();
        q->commitUpdates();
        QCOMPARE(committed(QStringLiteral("SELECT sal FROM emp WHERE id = 1")), QStringLiteral("101"));
    }

    // A table's own column named as SQLite's row id (or as the pseudo-column itself) must not
    // stand for it: one record edited or deleted in the grid changes that one row, though the
    // column holds the same value in two rows.
    void oneRecordChangesOneRowWhateverTheColumnsAreCalled_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::newRow("rowid") << QStringLiteral("\"rowid\" NUMBER");
        QTest::newRow("RowId") << QStringLiteral("\"RowId\" NUMBER");
        QTest::newRow("ROWID, shown before the pseudo-column") << QStringLiteral("\"ROWID\" NUMBER");
        QTest::newRow("_rowid_") << QStringLiteral("\"_rowid_\" NUMBER");
        QTest::newRow("oid") << QStringLiteral("oid NUMBER");
        QTest::newRow("rowid and oid") << QStringLiteral("\"rowid\" NUMBER, \"OID\" NUMBER");
        QTest::newRow("rowid and _rowid_") << QStringLiteral("\"rowid\" NUMBER, \"_ROWID_\" NUMBER");
    }
    void oneRecordChangesOneRowWhateverTheColumnsAreCalled()
    {
        QFETCH(QString, columns);
        const int extra = int(columns.count(u','));
        const QString same = QStringLiteral(", 7").repeated(extra + 1);
        static int tables = 0;
        const QString table = QStringLiteral("rid%1").arg(++tables);
        m_session->executeDirect(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + columns +
                                 QStringLiteral(", val VARCHAR2(10))"));
        for (const char *val : {"a", "b", "c"})
            m_session->executeDirect(QStringLiteral("INSERT INTO %1 VALUES (%2'%3')")
                                         .arg(table, same.mid(2) + QStringLiteral(", "), QLatin1String(val)));
        m_session->commit();
        OraQuery q(m_session.get());
        q.setSql(QStringLiteral("SELECT t.*, ROWID FROM %1 t ORDER BY val").arg(table));
        q.setKeyFields(QStringLiteral("ROWID"));
        q.setCachedUpdates(true);
        q.open();
        QVERIFY(q.canModify());
        const int val = extra + 1;
        QCOMPARE(q.value(0, val).toString(), QStringLiteral("a"));
        q.setRecordValue(0, val, QStringLiteral("edited"));
        q.deleteRecordAt(2);
        m_session->startTransaction();
        q.applyUpdates();
        m_session->commit();
        q.commitUpdates();
        QCOMPARE(committed(QStringLiteral("SELECT val FROM %1 ORDER BY val").arg(table)),
                 QStringLiteral("b;edited"));
    }
};

QTEST_GUILESS_MAIN(TestOraDbUpdates)
#include "tst_oradb_updates.moc"
