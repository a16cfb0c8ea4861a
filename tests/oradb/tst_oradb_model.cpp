// The result model over a query: pages on demand, rows arriving from the worker, NULL
// against empty text, and edits as cached updates.

#include "OraDbTestDb.h"
#include "TestHome.h"

#include "oradb/OraResultModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace oradbtest;

// The tests share one session and a table t of 64 rows, and Qt Test runs them in the order they
// are declared. The one that commits its edits has to stay last: it leaves 63 rows, while the
// paging and worker tests count on 64. The NULL test edits cached values but never applies them,
// so the table stays as it was.
class TestOraDbModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OraSession> m_session;

private slots:
    void initTestCase()
    {
        cheapPasswords();
        m_session = session(newDatabase(), QStringLiteral("scott"), QStringLiteral("tiger"));
        m_session->executeDirect(QStringLiteral("CREATE TABLE t (n NUMBER(10), s VARCHAR2(10))"));
        m_session->executeDirect(QStringLiteral("INSERT INTO t VALUES (1, NULL)"));
        // Each pass copies the whole table with n raised by its current size, so 1 row becomes 2,
        // 4, 8 and, after six passes, 64 with n from 1 to 64. The first row, n = 1, is the one
        // whose s is NULL.
        for (int i = 0, size = 1; i < 6; ++i, size *= 2)
            m_session->executeDirect(
                QStringLiteral("INSERT INTO t SELECT n + %1, 'v' || (n + %1) FROM t").arg(size));
        m_session->commit();
    }
    void cleanupTestCase() { m_session.reset(); }

    void fetchesPagesOnDemand()
    {
        OraQuery q(m_session.get());
        q.setFetchRows(25);
        q.setSql(QStringLiteral("SELECT n, s FROM t ORDER BY n"));
        // No model tester here: it fetches every page by itself.
        OraResultModel model(&q);
        q.open();
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("N"));
        QCOMPARE(model.rowCount(), 25);
        // Created after the first page is in, so it records just the rows of fetchMore().
        // Arguments 1 and 2 of the signal are the first and last new row, 25 and 49 for the second
        // page.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 50);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted[0][1].toInt(), 25);
        QCOMPARE(inserted[0][2].toInt(), 49);
        // The last page is short: 64 - 50 leaves 14 rows, after which there is nothing more to
        // fetch.
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 64);
        QVERIFY(!model.canFetchMore({}));
        QCOMPARE(model.data(model.index(63, 0)).toString(), QStringLiteral("64"));
        // All at once.
        q.setFetchAll(true);
        // The model stays attached while its query is reopened or closed, and its row and column
        // counts follow.
        q.open();
        QCOMPARE(model.rowCount(), 64);
        QVERIFY(!model.canFetchMore({}));
        q.close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
    }

    void followsTheWorker()
    {
        OraQuery q(m_session.get());
        q.setNonBlocking(true);
        q.setFetchRows(10);
        // The join of t with itself gives 64 * 64 = 4096 rows, which take many fetches of 10 and
        // so exercise the insert signals the tester watches.
        q.setSql(QStringLiteral("SELECT a.n, b.n FROM t a, t b"));
        OraResultModel model(&q);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        q.open();
        // The worker's rows reach the model through the event loop, so events are processed while
        // waiting. Both states are checked because fetching can go on after the execution has
        // ended.
        while (q.executing() || q.fetching()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        // Handles what was still queued when the loop saw the query idle.
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 64 * 64);
        QVERIFY(!model.canFetchMore({}));
    }

    void nullIsNotEmptyText()
    {
        OraQuery q(m_session.get());
        q.setSql(QStringLiteral("SELECT ROWID, n, s FROM t ORDER BY n"));
        q.setKeyFields(QStringLiteral("ROWID"));
        q.setCachedUpdates(true);
        OraResultModel model(&q);
        q.open();
        // Row 0 is n = 1, whose s is NULL. The column is 2 because ROWID comes first in this
        // query.
        const QModelIndex cell = model.index(0, 2);
        QVERIFY(model.data(cell, OraResultModel::NullRole).toBool());
        QVERIFY(model.data(cell, OraResultModel::ValueRole).isNull());
        // As display text a NULL looks like an empty string, so NullRole or ValueRole is needed to
        // tell them apart.
        QCOMPARE(model.data(cell).toString(), QString());
        // QString("") is empty but not null, unlike QString(). An invalid QVariant, as used below,
        // sets the cell back to NULL.
        QVERIFY(model.setData(cell, QString(""))); // entered as empty text
        QVERIFY(!model.data(cell, OraResultModel::NullRole).toBool());
        QVERIFY(model.setData(cell, QVariant()));
        QVERIFY(model.data(cell, OraResultModel::NullRole).toBool());
        QVERIFY(!model.data(model.index(1, 2), OraResultModel::NullRole).toBool());
    }

    void editsBecomeCachedUpdates()
    {
        OraQuery q(m_session.get());
        q.setSql(QStringLiteral("SELECT ROWID, n, s FROM t ORDER BY n"));
        // The row counts below start from all 64 rows, so none may be left unfetched.
        q.setFetchAll(true);
        OraResultModel model(&q);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        q.open();
        QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable)); // no key fields
        q.setKeyFields(QStringLiteral("ROWID"));
        q.setCachedUpdates(true);
        q.open();
        QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable)); // the ROWID itself
        model.setEditable(false);
        QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
        model.setEditable(true);

        QVERIFY(model.setData(model.index(0, 2), QStringLiteral("first")));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("first"));
        // The status belongs to the row: it is read from column 1 although the edit was made in
        // column 2.
        QCOMPARE(model.data(model.index(0, 1), OraResultModel::UpdateStatusRole).toInt(),
                 int(OraQuery::UpdateStatus::Modified));
        // Removes n = 2 and 3, leaving 62 rows. The new row is appended as index 62, and its n is
        // set to 1000.
        QVERIFY(model.removeRows(1, 2));
        QCOMPARE(model.rowCount(), 62);
        QVERIFY(model.insertRows(model.rowCount(), 1));
        QCOMPARE(model.rowCount(), 63);
        QVERIFY(model.setData(model.index(62, 1), 1000));
        QVERIFY(q.updatesPending());
        // The order matters: the cached edits are written to the database, the transaction is
        // committed, and after that the query is told that its updates are final.
        q.applyUpdates();
        m_session->commit();
        q.commitUpdates();
        // 64 - 2 + 1 rows remain, and 1000 is now the largest n.
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT COUNT(*) || '/' || MAX(n) FROM t")),
                 QStringLiteral("63/1000"));
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT s FROM t WHERE n = 1")), QStringLiteral("first"));
    }
};

QTEST_GUILESS_MAIN(TestOraDbModel)
#include "tst_oradb_model.moc"
