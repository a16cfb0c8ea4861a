// The synonym and database-link designers on the embedded engine: opened from the main
// window's commands and the tree as the user does, driven through their controls,
// checked by what the user sees, what the clipboard holds and what the dictionary then
// holds.

#include "DesignerTestSupport.h"

#include "designers/schema/DbLink.h"
#include "designers/schema/SchemaDesigners.h"
#include "designers/schema/Synonym.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QStringList items(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TestSynonymLinkDesigners : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    // A new database with SCOTT's table EMP and a worksheet of SYSTEM.
    void openScott()
    {
        newDatabase({"CREATE TABLE scott.emp (empno NUMBER)", "CREATE USER u IDENTIFIED BY u",
                     "GRANT CREATE SESSION, CREATE PUBLIC SYNONYM TO u"});
        reopen();
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        registerSchemaDesignerCommands();
    }

    void init() { startCase(); }

    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // ---- synonym ----

    void synonymPrivateLocal()
    {
        openScott();
        QTreeWidgetItem *scott = rootNamed(m_ws, QStringLiteral("SCOTT"));
        scott->setExpanded(true);
        focus(m_ws, scott);
        QString caption;
        QStringList preview, synonymOwners;
        whenShown<TfmSynonym>([&](TfmSynonym *d) {
            caption = d->windowTitle();
            QTest::keyClicks(d->edtSynonymName, QStringLiteral("emp2"));
            choose(d->cmbSchema, QStringLiteral("SCOTT"));
            choose(d->cmbObject, QStringLiteral("EMP"));
            preview = d->edtSQL->text().split(kCrLf);
            d->cmbObjType->setCurrentIndex(3);
            synonymOwners = items(d->cmbSchema);
            d->cmbObjType->setCurrentIndex(0);
            choose(d->cmbSchema, QStringLiteral("SCOTT"));
            choose(d->cmbObject, QStringLiteral("EMP"));
            d->btnCreate->click();
        });
        fmSQLMain->command(QStringLiteral("dxNewSynonym"))->trigger();
        QCOMPARE(caption, QStringLiteral("シノニム - 作成"));
        QCOMPARE(preview, (QStringList{"CREATE SYNONYM SCOTT.EMP2 ", "FOR SCOTT.EMP", ""}));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("シノニムを作成しますか？")});
        QCOMPARE(
            value("SELECT TABLE_OWNER || '.' || TABLE_NAME FROM DBA_SYNONYMS WHERE SYNONYM_NAME = 'EMP2'"),
            QStringLiteral("SCOTT.EMP"));
        QCOMPARE(value("SELECT COUNT(*) FROM scott.emp2"), QStringLiteral("0"));
        // The owners of synonyms: PUBLIC has them (the engine's own), in its place.
        QVERIFY(synonymOwners.contains(QStringLiteral("PUBLIC")));
        QStringList sorted = synonymOwners;
        sorted.sort();
        QCOMPARE(synonymOwners, sorted);
        QCOMPARE(childNames(rootNamed(m_ws, QStringLiteral("SCOTT"))), (QStringList{"テーブル", "シノニム"}));
    }

    // PUBLIC: no owner prefix, only CREATE PUBLIC SYNONYM tested (a user without any
    // other synonym privilege, opened from another schema), the node under PUBLIC.
    void synonymPublic()
    {
        openScott();
        m_system->executeDirect(QStringLiteral("GRANT SELECT ON scott.emp TO u"));
        reopen(QStringLiteral("U"), QStringLiteral("u"));
        focus(m_ws, rootNamed(m_ws, QStringLiteral("SCOTT")));
        QString line1;
        QStringList owners;
        whenShown<TfmSynonym>([&](TfmSynonym *d) {
            d->edtSynonymName->setText(QStringLiteral("EMP2"));
            choose(d->cmbSynonymSchema, QStringLiteral("PUBLIC"));
            owners = items(d->cmbSchema);
            choose(d->cmbSchema, QStringLiteral("SCOTT"));
            choose(d->cmbObject, QStringLiteral("EMP"));
            line1 = d->edtSQL->text().split(kCrLf).value(0);
            d->btnCreate->click();
        });
        m_ws->OpenSynonymEditor(0);
        QCOMPARE(line1, QStringLiteral("CREATE PUBLIC SYNONYM EMP2 "));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("シノニムを作成しますか？")});
        QCOMPARE(value("SELECT OWNER FROM DBA_SYNONYMS WHERE SYNONYM_NAME = 'EMP2'"),
                 QStringLiteral("PUBLIC"));
        // Without SELECT ANY DICTIONARY the owners are the tree's roots.
        QStringList roots;
        for (int i = 0; i < m_ws->dxObjTree->topLevelItemCount(); ++i)
            roots << m_ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjNameST);
        roots.sort();
        QCOMPARE(owners, roots);
        QCOMPARE(childNames(openPath(m_ws, {"PUBLIC", "シノニム"})).contains(QStringLiteral("EMP2")), true);
    }

    // A remote target on the link lnk; the link's name needs quotes.
    void synonymRemote()
    {
        openScott();
        m_system->executeDirect(QStringLiteral("CREATE DATABASE LINK \"lnk\" USING '") + m_sid +
                                QStringLiteral("'"));
        reopen(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        focus(m_ws, rootNamed(m_ws, QStringLiteral("SYSTEM")));
        QString line2;
        bool localHidden = false;
        whenShown<TfmSynonym>([&](TfmSynonym *d) {
            d->edtSynonymName->setText(QStringLiteral("R1"));
            d->rbDB2->click();
            localHidden = !d->cmbObjType->isVisible() && d->cmbDBLink->isVisible();
            choose(d->cmbDBLink, QStringLiteral("lnk"));
            QTest::keyClicks(d->edtSchema, QStringLiteral("scott"));
            QTest::keyClicks(d->edtObject, QStringLiteral("emp"));
            line2 = d->edtSQL->text().split(kCrLf).value(1);
            d->btnCreate->click();
        });
        m_ws->OpenSynonymEditor(0);
        QVERIFY(localHidden);
        QCOMPARE(line2, QStringLiteral("FOR SCOTT.EMP@\"lnk\""));
        QCOMPARE(value("SELECT DB_LINK FROM DBA_SYNONYMS WHERE SYNONYM_NAME = 'R1'"), QStringLiteral("lnk"));
    }

    // A synonym for a package opens in reference mode by a double click and shows the
    // package; closing asks nothing.
    void synonymForPackageByDoubleClick()
    {
        openScott();
        for (const char *sql : {"CREATE PACKAGE scott.pk AS PROCEDURE p; END;",
                                "CREATE PACKAGE BODY scott.pk AS PROCEDURE p IS BEGIN NULL; END; END;",
                                "CREATE SYNONYM scott.pks FOR scott.pk"})
            m_system->executeDirect(QString::fromLatin1(sql));
        reopen(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        QTreeWidgetItem *node = openPath(m_ws, {"SCOTT", "シノニム", "PKS"});
        QVERIFY(node);
        focus(m_ws, node);
        QString caption, type, owner, object, preview;
        bool createShown = true;
        whenShown<TfmSynonym>([&](TfmSynonym *d) {
            caption = d->windowTitle();
            type = d->cmbObjType->currentText();
            owner = d->cmbSchema->currentText();
            object = d->cmbObject->currentText();
            preview = d->edtSQL->text();
            createShown = d->btnCreate->isVisible();
            d->close();
        });
        m_ws->dxObjTreeDblClick();
        QCOMPARE(caption, QStringLiteral("シノニム - 参照"));
        QCOMPARE(type, QStringLiteral("ﾊﾟｯｹｰｼﾞ"));
        QCOMPARE(owner, QStringLiteral("SCOTT"));
        QCOMPARE(object, QStringLiteral("PK"));
        QCOMPARE(preview, QStringLiteral("CREATE SYNONYM SCOTT.PKS \r\nFOR SCOTT.PK\r\n"));
        QVERIFY(!createShown);
        QCOMPARE(m_boxes, QStringList());
    }

    // ---- database link ----

    // A fixed-user link to the same database: the password shows nowhere, the link works,
    // and its reference test leaves the worksheet's transaction open.
    void linkFixedUser()
    {
        openScott();
        m_system->executeDirect(QStringLiteral("CREATE TABLE system.pending (n NUMBER)"));
        focus(m_ws, rootNamed(m_ws, QStringLiteral("SYSTEM")));
        QString preview, clipboard;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        whenShown<TfmDbLink>([&](TfmDbLink *d) {
            QTest::keyClicks(d->edtDbLinkName, QStringLiteral("lnk1"));
            d->rbConnectUser3->click();
            QTest::keyClicks(d->edtUser, QStringLiteral("scott"));
            QTest::keyClicks(d->edtPassword, QStringLiteral("tiger"));
            d->edtService->setText(m_sid);
            echo = d->edtPassword->echoMode();
            preview = d->edtSQL->text();
            d->dxSelectAll->trigger();
            d->dxCopy->trigger();
            clipboard = QGuiApplication::clipboard()->text();
            d->btnCreate->click();
        });
        fmSQLMain->command(QStringLiteral("dxNewDbLink"))->trigger();
        QCOMPARE(echo, QLineEdit::Password);
        QCOMPARE(preview, QStringLiteral("CREATE DATABASE LINK LNK1 \r\nCONNECT TO SCOTT \r\n"
                                         "IDENTIFIED BY \"********\" \r\nUSING '") +
                              m_sid + QStringLiteral("' \r\n"));
        QVERIFY(!clipboard.contains(QStringLiteral("tiger")));
        QVERIFY2(clipboard.contains(QStringLiteral("CONNECT TO SCOTT")), qPrintable(clipboard));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("データベースリンクを作成しますか？")});
        QCOMPARE(value("SELECT COUNT(*) FROM scott.emp@lnk1"), QStringLiteral("0"));
        QCOMPARE(childNames(openPath(m_ws, {"SYSTEM", "データベースリンク"})), QStringList{"LNK1"});

        // The reference test, with an INSERT of the worksheet pending.
        m_ws->Session->executeDirect(QStringLiteral("INSERT INTO system.pending VALUES (1)"));
        QTreeWidgetItem *node = openPath(m_ws, {"SYSTEM", "データベースリンク", "LNK1"});
        QVERIFY(node);
        focus(m_ws, node);
        m_boxes.clear();
        QString caption, shownPassword;
        bool testShown = false;
        whenShown<TfmDbLink>([&](TfmDbLink *d) {
            caption = d->windowTitle();
            shownPassword = d->edtPassword->text();
            testShown = d->btnTest->isVisible();
            d->btnTest->click();
            d->close();
        });
        m_ws->dxObjTreeDblClick();
        QCOMPARE(caption, QStringLiteral("データベースリンク - 参照"));
        QCOMPARE(shownPassword, QStringLiteral("********"));
        QVERIFY(testShown);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("データベースリンクはアクティブです。")});
        QVERIFY(m_ws->Session->inTransaction());
        QCOMPARE(scalar(*m_ws->Session, QStringLiteral("SELECT COUNT(*) FROM system.pending")),
                 QStringLiteral("1"));
        m_ws->Session->rollback();
    }

    // A link to a missing database, and one CONNECT TO CURRENT_USER: the test says which
    // works.
    void linkTests_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing database") << "CREATE DATABASE LINK l2 USING 'NOSUCHDB'"
                                          << "データベースリンクはアクティブではありません。";
        QTest::newRow("current user") << "CREATE DATABASE LINK l2 CONNECT TO CURRENT_USER USING '%1'"
                                      << "データベースリンクはアクティブです。";
    }

    void linkTests()
    {
        QFETCH(QString, ddl);
        openScott();
        m_system->executeDirect(ddl.arg(m_sid));
        reopen(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        QTreeWidgetItem *node = openPath(m_ws, {"SYSTEM", "データベースリンク", "L2"});
        QVERIFY(node);
        focus(m_ws, node);
        whenShown<TfmDbLink>([&](TfmDbLink *d) { d->btnTest->click(); });
        m_ws->OpenDbLinkEditor(3);
        QFETCH(QString, message);
        QCOMPARE(m_boxes, QStringList{message});
    }

    // An empty service is refused; a service with a quote is stored as typed.
    void linkService()
    {
        openScott();
        focus(m_ws, rootNamed(m_ws, QStringLiteral("SYSTEM")));
        whenShown<TfmDbLink>([&](TfmDbLink *d) {
            d->edtDbLinkName->setText(QStringLiteral("L3"));
            d->btnCreate->click();
            d->edtService->setText(QStringLiteral("O'K"));
            d->btnCreate->click();
        });
        m_ws->OpenDbLinkEditor(0);
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("データベースリンクを作成しますか？"),
                                       QStringLiteral("サービス名が入力されていません。"),
                                       QStringLiteral("データベースリンクを作成しますか？")}));
        QCOMPARE(value("SELECT HOST FROM DBA_DB_LINKS WHERE DB_LINK = 'L3'"), QStringLiteral("O'K"));

        // The same name again is refused with owner and name.
        m_boxes.clear();
        whenShown<TfmDbLink>([&](TfmDbLink *d) {
            d->edtDbLinkName->setText(QStringLiteral("l3"));
            d->edtService->setText(QStringLiteral("X"));
            d->btnCreate->click();
        });
        m_ws->OpenDbLinkEditor(0);
        QCOMPARE(m_boxes.value(1), QStringLiteral("データベースリンク\"SYSTEM\".\"L3\"は存在しています。"));
    }
};

QTEST_MAIN(TestSynonymLinkDesigners)
#include "tst_synonym_link_designers.moc"
