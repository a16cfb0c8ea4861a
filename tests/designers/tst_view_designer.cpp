// The view designer on the embedded engine: opened from the main window's commands on
// the tree's nodes as the user does, driven through its controls, and checked by what
// the window and the tree show, what the save sends and what the dictionary then holds.

#include "DesignerTestSupport.h"

#include "designers/code/View.h"
#include "editor/Search.h"
#include "editor/SearchSettings.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

namespace {

QString focusName(QWidget *window)
{
    QWidget *w = window->focusWidget();
    return w ? w->objectName() : QString();
}

} // namespace

class TestViewDesigner : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    // Run before the read of that index (the hook's index), once.
    int m_beforeRead = -1;
    std::function<void()> m_beforeReadAction;

    QString viewText(const QString &owner, const QString &name)
    {
        return value(QStringLiteral("SELECT TEXT FROM DBA_VIEWS WHERE OWNER = '%1' AND VIEW_NAME = '%2'")
                         .arg(owner, name));
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        TfmView::registerCommands();
        newDatabase({"CREATE USER app IDENTIFIED BY app", "GRANT CONNECT, RESOURCE, CREATE VIEW TO app",
                     "CREATE USER noview IDENTIFIED BY noview", "GRANT CONNECT, RESOURCE TO noview",
                     "CREATE TABLE noview.t (a NUMBER)", "CREATE SEQUENCE noview.s",
                     "CREATE PROCEDURE noview.p IS BEGIN NULL; END;"});
        m_app = session(m_sid, QStringLiteral("app"), QStringLiteral("app"));
        app(QStringLiteral("CREATE TABLE t1 (a NUMBER, b VARCHAR2(10))"));
        app(QStringLiteral("CREATE VIEW vck (a, b) AS SELECT a, b FROM t1 WHERE a > 0 WITH CHECK OPTION "
                           "CONSTRAINT c1"));
        app(QStringLiteral("COMMENT ON TABLE vck IS 'checked ''rows'''"));
        app(QStringLiteral("CREATE VIEW vlit AS SELECT a, 'x WITH READ ONLY' AS note FROM t1"));
        app(QStringLiteral("CREATE VIEW vlow AS SELECT a FROM t1 WHERE a > 0 with check option"));
        app(QStringLiteral("CREATE VIEW vlowro AS SELECT a, b FROM t1 with read only"));
        app(QStringLiteral("CREATE VIEW vro AS SELECT a FROM t1 WITH READ ONLY"));
        // As a script writes it: the clause on a line of its own.
        app(QStringLiteral("CREATE VIEW vnl AS SELECT a\nFROM t1\nWHERE a > 0 \nWITH READ ONLY"));
        app(QStringLiteral("CREATE VIEW vother AS SELECT a FROM t1 WITH CHECK OPTION CONSTRAINT cused"));
        app(QStringLiteral("CREATE VIEW vdep AS SELECT a, b FROM t1"));
        app(QStringLiteral("CREATE PROCEDURE pdep IS x VARCHAR2(10); BEGIN SELECT b INTO x FROM vdep WHERE "
                           "ROWNUM = 1; END;"));
        app(QStringLiteral("CREATE FORCE VIEW vbad AS SELECT x FROM missing_t"));
        app(QStringLiteral("CREATE VIEW vgone AS SELECT a FROM t1"));
        hookSaves([this](int index) {
            if (index == m_beforeRead && m_beforeReadAction) {
                m_beforeReadAction();
                m_beforeReadAction = {};
            }
        });
    }

    void init()
    {
        startCase();
        m_beforeRead = -1;
        m_beforeReadAction = {};
        reopen();
    }

    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // A view with a named check option loads without its clause, the option selected and
    // the name shown; applied unchanged it keeps query, aliases, comment and constraint.
    void editLoadsCheckOptionAndReappliesIt()
    {
        struct
        {
            QString caption;
            QString query;
            QString aliases;
            QString comment;
            bool restricted = false;
            bool option2 = false;
            QString constraint;
            bool constraintEditable = false;
            bool applyShown = false;
            bool applyEnabled = true;
            bool createShown = true;
            QString status;
            bool red = true;
            bool replaceHidden = false;
            QString preview;
            bool saved = false;
            bool open = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            seen.caption = d->windowTitle();
            seen.query = d->edtView->text();
            seen.aliases = d->edtAlias->text();
            seen.comment = d->edtViewRemarks->text();
            seen.restricted = d->cbRestictions->isChecked();
            seen.option2 = d->rbViewOption2->isChecked();
            seen.constraint = d->edtConstraint->text();
            seen.constraintEditable = !d->edtConstraint->isReadOnly();
            seen.applyShown = d->btnApply->isVisible();
            seen.applyEnabled = d->btnApply->isEnabled();
            seen.createShown = d->btnCreate->isVisible();
            seen.status = d->lblStatus->text();
            seen.red = shownRed(d->lblStatus);
            seen.replaceHidden = d->cbReplaceView->isHidden() && d->cbReplaceView->isChecked();
            seen.preview = d->edtSQL->text();
            seen.saved = d->SaveDefinition();
            seen.open = d->isVisible();
        });
        runOn({"APP", "ビュー", "VCK"}, "dxEditView");
        QCOMPARE(seen.caption, QStringLiteral("ビュー - 編集"));
        QCOMPARE(seen.query, QStringLiteral("SELECT a, b FROM t1 WHERE a > 0"));
        QCOMPARE(seen.aliases, QStringLiteral("\"A\", \"B\""));
        QCOMPARE(seen.comment, QStringLiteral("checked 'rows'"));
        QVERIFY(seen.restricted);
        QVERIFY(seen.option2);
        QCOMPARE(seen.constraint, QStringLiteral("C1"));
        QVERIFY(seen.constraintEditable);
        QVERIFY(seen.applyShown);
        QVERIFY(!seen.applyEnabled);
        QVERIFY(!seen.createShown);
        QCOMPARE(seen.status, QStringLiteral("有効"));
        QVERIFY(!seen.red);
        QVERIFY(seen.replaceHidden);
        QCOMPARE(seen.preview,
                 QStringLiteral(
                     "CREATE OR REPLACE VIEW APP.VCK (\"A\", \"B\") \r\nAS \r\nSELECT a, b FROM t1 WHERE "
                     "a > 0 WITH CHECK OPTION CONSTRAINT C1 ;\r\n\r\nCOMMENT ON TABLE APP.VCK IS "
                     "'checked ''rows'''; "));
        QVERIFY(seen.saved);
        QVERIFY(seen.open);
        QCOMPARE(m_sent,
                 (QStringList{QStringLiteral("CREATE OR REPLACE VIEW APP.VCK (\"A\", \"B\") AS SELECT a, "
                                             "b FROM t1 WHERE a > 0 WITH CHECK OPTION CONSTRAINT C1 "),
                              QStringLiteral("COMMENT ON TABLE APP.VCK IS 'checked ''rows''' ")}));
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(viewText(QStringLiteral("APP"), QStringLiteral("VCK")),
                 QStringLiteral("SELECT a, b FROM t1 WHERE a > 0 WITH CHECK OPTION"));
        QCOMPARE(value(QStringLiteral("SELECT CONSTRAINT_TYPE FROM DBA_CONSTRAINTS WHERE OWNER = 'APP' AND "
                                      "CONSTRAINT_NAME = 'C1' AND TABLE_NAME = 'VCK'")),
                 QStringLiteral("V"));
        QCOMPARE(
            value(QStringLiteral("SELECT COMMENTS FROM DBA_TAB_COMMENTS WHERE OWNER = 'APP' AND TABLE_NAME "
                                 "= 'VCK'")),
            QStringLiteral("checked 'rows'"));
    }

    // A restriction after a line break is recognised as after a blank: cut from the
    // query, shown ticked, written once.
    void readOnlyAfterLineBreak()
    {
        struct
        {
            QString query;
            bool restricted = false;
            bool readOnly = false;
            bool saved = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            seen.query = d->edtView->text();
            seen.restricted = d->cbRestictions->isChecked();
            seen.readOnly = d->rbViewOption1->isChecked();
            seen.saved = d->SaveDefinition();
        });
        runOn({"APP", "ビュー", "VNL"}, "dxEditView");
        QCOMPARE(seen.query, QStringLiteral("SELECT a\r\nFROM t1\r\nWHERE a > 0"));
        QVERIFY(seen.restricted);
        QVERIFY(seen.readOnly);
        QVERIFY(seen.saved);
        QCOMPARE(m_sent.value(0),
                 QStringLiteral("CREATE OR REPLACE VIEW APP.VNL (\"A\") AS SELECT a\r\nFROM t1\r\n"
                                "WHERE a > 0 WITH READ ONLY "));
        QCOMPARE(m_sent.value(0).count(QLatin1String("WITH READ ONLY")), 1);
    }

    // The SQL pane shows its vertical bar as soon as its lines are higher than the room
    // above the horizontal bar, so that the last statement can be scrolled to.
    void sqlPaneScrollsToItsLastLine()
    {
        struct
        {
            bool tallOpen = false;
            bool tallVisible = false;
            bool roomyOpen = true;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            QTest::mouseClick(d->btnSQL, Qt::LeftButton);
            QsciScintilla *sql = d->edtSQL;
            QTRY_VERIFY(sql->isVisible());
            const int textHeight =
                int(sql->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0ul)) * sql->lines();
            const int extent = sql->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sql);
            const auto paneFor = [&](int editorHeight) {
                const int around = d->pnlViewSql->height() - sql->height();
                const QList<int> sizes = d->Splitter1->sizes();
                const int total = sizes.value(0) + sizes.value(1);
                d->Splitter1->setSizes({total - editorHeight - around, editorHeight + around});
                QTRY_COMPARE(sql->height(), editorHeight);
                d->Splitter1Moved();
            };
            // The whole editor would hold the lines; the room above the bar does not.
            paneFor(textHeight + 2 * sql->frameWidth());
            seen.tallOpen = sql->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
            QTRY_VERIFY(sql->verticalScrollBar()->isVisible());
            seen.tallVisible = true;
            paneFor(textHeight + 2 * sql->frameWidth() + extent + 4);
            seen.roomyOpen = sql->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        });
        runOn({"APP", "ビュー", "VRO"}, "dxEditView");
        QVERIFY(seen.tallOpen);
        QVERIFY(seen.tallVisible);
        QVERIFY(!seen.roomyOpen);
    }

    // A short query shows no vertical bar once the window is shown: the bar is measured
    // against the editor as laid out, not as it stood while the definition loaded.
    void shortQueryShowsNoBar()
    {
        struct
        {
            bool fits = false;
            bool bar = true;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            QsciScintilla *query = d->edtView;
            const int textHeight =
                int(query->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0ul)) * query->lines();
            seen.fits = textHeight < query->height() - 2 * query->frameWidth();
            seen.bar = query->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        });
        runOn({"APP", "ビュー", "VNL"}, "dxEditView");
        QVERIFY(seen.fits);
        QVERIFY(!seen.bar);
    }

    // A clause inside a literal or in another spelling stays in the query and ticks nothing
    // as loaded; a save sends the query whole, so the view keeps its restriction as written.
    void otherSpellingsReapplyWhole_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("query");
        QTest::newRow("literal") << "VLIT"
                                 << "SELECT a, 'x WITH READ ONLY' AS note FROM t1";
        QTest::newRow("lower case") << "VLOW"
                                    << "SELECT a FROM t1 WHERE a > 0 with check option";
    }
    void otherSpellingsReapplyWhole()
    {
        QFETCH(QString, view);
        QFETCH(QString, query);
        const QString before = viewText(QStringLiteral("APP"), view);
        QCOMPARE(before, query);
        struct
        {
            QString query;
            bool restricted = true;
            bool saved = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            seen.query = d->edtView->text();
            seen.restricted = d->cbRestictions->isChecked();
            seen.saved = d->SaveDefinition();
        });
        runOn({"APP", "ビュー", view}, "dxEditView");
        QCOMPARE(seen.query, query);
        QVERIFY(!seen.restricted);
        QVERIFY(seen.saved);
        QCOMPARE(m_sent.value(0), QStringLiteral("CREATE OR REPLACE VIEW APP.%1 (%2) AS %3 ")
                                      .arg(view,
                                           view == QLatin1String("VLIT") ? QStringLiteral("\"A\", \"NOTE\"")
                                                                         : QStringLiteral("\"A\""),
                                           query));
        QCOMPARE(viewText(QStringLiteral("APP"), view), query);
    }

    // A loaded clause in lower case is part of the query: showing the preview changes nothing,
    // 拡張 shows no restriction, apply stays off and closing asks nothing.
    void lowerCaseClauseLoadsUnchanged_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("clause");
        QTest::newRow("check option, edit") << "VLOW"
                                            << "dxEditView"
                                            << "with check option";
        QTest::newRow("check option, reference") << "VLOW"
                                                 << "dxRefView"
                                                 << "with check option";
        QTest::newRow("read only, edit") << "VLOWRO"
                                         << "dxEditView"
                                         << "with read only";
        QTest::newRow("read only, reference") << "VLOWRO"
                                              << "dxRefView"
                                              << "with read only";
    }
    void lowerCaseClauseLoadsUnchanged()
    {
        QFETCH(QString, view);
        QFETCH(QString, command);
        QFETCH(QString, clause);
        struct
        {
            QString query;
            bool restricted = true;
            bool optionSelected = true;
            bool applyEnabled = true;
            bool modified = true;
            QString preview;
            bool closed = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            QTest::mouseClick(d->btnSQL, Qt::LeftButton);
            d->pgcView->setCurrentWidget(d->tabViewExtend);
            seen.query = d->edtView->text();
            seen.restricted = d->cbRestictions->isChecked();
            seen.optionSelected = d->rbViewOption1->isChecked() || d->rbViewOption2->isChecked();
            seen.applyEnabled = d->btnApply->isEnabled();
            seen.modified = d->Modified;
            seen.preview = d->edtSQL->text();
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
            seen.closed = !d->isVisible();
        });
        runOn({"APP", "ビュー", view}, command.toLatin1().constData());
        QVERIFY(seen.query.endsWith(clause));
        QVERIFY(!seen.restricted);
        QVERIFY(!seen.optionSelected);
        QVERIFY(!seen.applyEnabled);
        QVERIFY(!seen.modified);
        QVERIFY2(seen.preview.contains(QStringLiteral("\r\nAS \r\n") + seen.query + QStringLiteral(" ;")),
                 qPrintable(seen.preview));
        QVERIFY(seen.closed);
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(m_sent, QStringList());
    }

    void createModeSavesReadOnlyView()
    {
        QTreeWidgetItem *root = openPath(m_ws, {"NOVIEW"});
        QVERIFY(root);
        QCOMPARE(childNames(root), (QStringList{"テーブル", "順序", "プロシージャ"}));
        struct
        {
            QString firstPreview;
            bool restricted = false;
            bool readOnly = false;
            bool constraintLocked = false;
            bool replaceShown = false;
            bool replaceTicked = true;
            bool statusHidden = false;
            QString schema;
            QString typed;
            QString preview;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            seen.firstPreview = d->edtSQL->text();
            seen.restricted = d->cbRestictions->isChecked();
            seen.readOnly = d->rbViewOption1->isChecked() && d->rbViewOption1->isEnabled();
            seen.constraintLocked = d->edtConstraint->isReadOnly();
            seen.replaceShown = d->cbReplaceView->isVisible();
            seen.replaceTicked = d->cbReplaceView->isChecked();
            seen.statusHidden = !d->lblStatus->isVisible();
            seen.schema = d->cmbSchema->currentText();
            d->edtViewName->setFocus();
            QTest::keyClicks(d->edtViewName, QStringLiteral("nv"));
            seen.typed = d->edtViewName->text();
            d->edtView->setText(QStringLiteral("SELECT a FROM noview.t"));
            d->MakeSQL();
            seen.preview = d->edtSQL->text();
            d->btnCreate->click();
        });
        runOn({"NOVIEW"}, "dxNewView");
        QCOMPARE(seen.firstPreview,
                 QStringLiteral(
                     "CREATE VIEW NOVIEW.  \r\nAS \r\n WITH READ ONLY ;\r\n\r\nCOMMENT ON TABLE NOVIEW. "
                     "IS ''; "));
        QVERIFY(seen.restricted);
        QVERIFY(seen.readOnly);
        QVERIFY(seen.constraintLocked);
        QVERIFY(seen.replaceShown);
        QVERIFY(!seen.replaceTicked);
        QVERIFY(seen.statusHidden);
        QCOMPARE(seen.schema, QStringLiteral("NOVIEW"));
        QCOMPARE(seen.typed, QStringLiteral("NV"));
        QCOMPARE(seen.preview,
                 QStringLiteral("CREATE VIEW NOVIEW.NV  \r\nAS \r\nSELECT a FROM noview.t WITH READ "
                                "ONLY ;\r\n\r\nCOMMENT ON TABLE NOVIEW.NV IS ''; "));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ビューを作成しますか？")});
        QCOMPARE(m_sent,
                 (QStringList{QStringLiteral("CREATE VIEW NOVIEW.NV  AS SELECT a FROM noview.t WITH READ "
                                             "ONLY "),
                              QStringLiteral("COMMENT ON TABLE NOVIEW.NV IS '' ")}));
        QVERIFY(!designerGlobal(objcmd::DesignerKind::View));
        QCOMPARE(childNames(root), (QStringList{"テーブル", "順序", "ビュー", "プロシージャ"}));
        QTreeWidgetItem *node = m_ws->dxObjTree->currentItem();
        QVERIFY(node);
        QCOMPARE(node->parent(), root->child(2));
        QCOMPARE(node->text(TfmSQLChild::dxObjName), QStringLiteral("NV"));
        QCOMPARE(node->text(TfmSQLChild::dxObjNameST), QStringLiteral("NV"));
        QCOMPARE(viewText(QStringLiteral("NOVIEW"), QStringLiteral("NV")),
                 QStringLiteral("SELECT a FROM noview.t WITH READ ONLY"));
    }

    // A restriction typed at the end of a new view's query is read as a stored one is:
    // the options follow it, the preview and the save write it once, and the view is
    // created with it.
    void createModeTypedRestriction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("checkOption");
        QTest::addColumn<QString>("constraint");
        QTest::addColumn<QString>("clause");
        QTest::newRow("read only on the next line") << "VT1"
                                                    << "SELECT a FROM noview.t\nWITH READ ONLY" << false << ""
                                                    << "WITH READ ONLY";
        QTest::newRow("read only on the same line") << "VT2"
                                                    << "SELECT a FROM noview.t WITH READ ONLY" << false << ""
                                                    << "WITH READ ONLY";
        QTest::newRow("check option")
            << "VT3"
            << "SELECT a FROM noview.t WHERE a > 0\r\nWITH CHECK OPTION" << true << ""
            << "WITH CHECK OPTION";
        QTest::newRow("check option with a constraint")
            << "VT4"
            << "SELECT a FROM noview.t WHERE a > 0 WITH CHECK OPTION CONSTRAINT vt4_ck" << true << "vt4_ck"
            << "WITH CHECK OPTION CONSTRAINT vt4_ck";
        QTest::newRow("lower-case read only") << "VT5"
                                              << "SELECT a FROM noview.t\nwith read only" << false << ""
                                              << "WITH READ ONLY";
        QTest::newRow("mixed-case check option with a constraint")
            << "VT6"
            << "SELECT a FROM noview.t WHERE a > 0\nWith Check Option constraint vt6_ck" << true << "vt6_ck"
            << "WITH CHECK OPTION CONSTRAINT vt6_ck";
    }
    void createModeTypedRestriction()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, checkOption);
        QFETCH(QString, constraint);
        QFETCH(QString, clause);
        struct
        {
            QString preview;
            bool restricted = false;
            bool option2 = false;
            QString constraint;
        } seen;
        seen.option2 = !checkOption;
        whenShown<TfmView>([&](TfmView *d) {
            QApplication::setActiveWindow(d);
            QTest::keyClicks(d->edtViewName, name);
            d->edtView->setFocus();
            QTRY_VERIFY(d->edtView->hasFocus());
            d->edtView->setText(typed);
            // The preview as SQL表示 shows it.
            d->btnSQL->click();
            seen.preview = d->edtSQL->text();
            seen.restricted = d->cbRestictions->isChecked();
            seen.option2 = d->rbViewOption2->isChecked();
            seen.constraint = d->edtConstraint->text();
            d->btnCreate->click();
        });
        runOn({"NOVIEW"}, "dxNewView");
        QCOMPARE(seen.preview.count(QStringLiteral("with "), Qt::CaseInsensitive), 1);
        QVERIFY2(seen.preview.contains(clause + QStringLiteral(" ;")), qPrintable(seen.preview));
        QVERIFY(seen.restricted);
        QCOMPARE(seen.option2, checkOption);
        QCOMPARE(seen.constraint, constraint);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ビューを作成しますか？")});
        QCOMPARE(m_sent.size(), 2);
        QCOMPARE(m_sent.value(0).count(QStringLiteral("with "), Qt::CaseInsensitive), 1);
        QVERIFY(m_sent.value(0).endsWith(QLatin1Char(' ') + clause + QLatin1Char(' ')));
        QCOMPARE(status(QStringLiteral("NOVIEW"), name, QStringLiteral("VIEW")), QStringLiteral("VALID"));
        // The dictionary's text ends in the clause without its constraint's name.
        QVERIFY(viewText(QStringLiteral("NOVIEW"), name)
                    .endsWith(clause.section(QStringLiteral(" CONSTRAINT"), 0, 0)));
        if (!constraint.isEmpty())
            QCOMPARE(value(QStringLiteral("SELECT TABLE_NAME FROM DBA_CONSTRAINTS WHERE OWNER = 'NOVIEW' AND "
                                          "CONSTRAINT_NAME = '%1'")
                               .arg(constraint.toUpper())),
                     name);
    }

    // A FORCE view over a missing table is created invalid and marked so; opened again
    // it shows "無効" in red with apply enabled at once.
    void forceViewOverMissingTable()
    {
        QTreeWidgetItem *folder = openPath(m_ws, {"APP", "ビュー"});
        QVERIFY(folder);
        whenShown<TfmView>([&](TfmView *d) {
            d->edtViewName->setText(QStringLiteral("VFORCE"));
            d->pgcView->setCurrentWidget(d->tabViewExtend);
            d->cbForce->click();
            d->cbRestictions->click();
            d->edtView->setText(QStringLiteral("SELECT x FROM nowhere_t"));
            d->btnCreate->click();
        });
        runOn({"APP", "ビュー"}, "dxNewView");
        QCOMPARE(m_sent.value(0),
                 QStringLiteral("CREATE FORCE VIEW APP.VFORCE  AS SELECT x FROM nowhere_t "));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ビューを作成しますか？")});
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("VFORCE"), QStringLiteral("VIEW")),
                 QStringLiteral("INVALID"));
        QTreeWidgetItem *node = childNamed(folder, QStringLiteral("VFORCE"));
        QVERIFY(node);
        QCOMPARE(node->text(TfmSQLChild::dxObjNameST), QStringLiteral("VFORCE （無効）"));
        QCOMPARE(node->text(TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
        QCOMPARE(m_ws->dxObjTree->currentItem(), node);

        struct
        {
            QString status;
            bool red = false;
            bool applyEnabled = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            seen.status = d->lblStatus->text();
            seen.red = shownRed(d->lblStatus);
            seen.applyEnabled = d->btnApply->isEnabled();
        });
        runOn({"APP", "ビュー", "VFORCE"}, "dxEditView");
        QCOMPARE(seen.status, QStringLiteral("無効"));
        QVERIFY(seen.red);
        QVERIFY(seen.applyEnabled);
    }

    // The refusals, each before any statement, on its page with its focus.
    void refusals_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<int>("option"); // 0 none, 1 read only, 2 check option
        QTest::addColumn<QString>("constraint");
        QTest::addColumn<QString>("message"); // empty: the save goes through
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focused");
        const QString q = QStringLiteral("SELECT a FROM t1");
        const QString a = QStringLiteral("あ");
        QTest::newRow("comment of 4001 bytes")
            << "dxNewView"
            << "R1" << q << QString(4001, u'c') << 1 << ""
            << "備考は4000バイト以内で指定してください。" << 0 << "edtViewRemarks";
        QTest::newRow("comment of 4000 bytes") << "dxNewView"
                                               << "R2" << q << QString(4000, u'c') << 1 << ""
                                               << "" << 0 << "";
        QTest::newRow("double-byte comment of 4000 bytes") << "dxNewView"
                                                           << "R3" << q << a.repeated(2000) << 1 << ""
                                                           << "" << 0 << "";
        QTest::newRow("double-byte comment of 4001 bytes")
            << "dxNewView"
            << "R4" << q << a.repeated(2000) + "c" << 1 << ""
            << "備考は4000バイト以内で指定してください。" << 0 << "edtViewRemarks";
        QTest::newRow("comment between quotes counts whole")
            << "dxNewView"
            << "R5" << q << "\"" + QString(3999, u'c') + "\"" << 1 << ""
            << "備考は4000バイト以内で指定してください。" << 0 << "edtViewRemarks";
        QTest::newRow("empty query") << "dxNewView"
                                     << "R6"
                                     << " \r\n\t "
                                     << "" << 1 << ""
                                     << "問合せテキストが入力されていません。" << 0 << "edtView";
        QTest::newRow("empty query, on the other page")
            << "dxNewView"
            << "R6"
            << ""
            << "" << -1 << ""
            << "問合せテキストが入力されていません。" << 0 << "edtView";
        QTest::newRow("name of blanks") << "dxNewView"
                                        << "\"  \"" << q << "" << 1 << ""
                                        << "名前が入力されていません。" << 0 << "edtViewName";
        QTest::newRow("31-byte name") << "dxNewView" << QString(31, u'N') << q << "" << 1 << ""
                                      << "名前は30バイト以内で指定してください。" << 0 << "edtViewName";
        QTest::newRow("existing name") << "dxNewView"
                                       << "VRO" << q << "" << 1 << ""
                                       << "名前\"VRO\"は既に使用されています。" << 0 << "edtViewName";
        QTest::newRow("existing name, create-like")
            << "dxLikeView"
            << "VRO" << q << "" << 1 << ""
            << "名前\"VRO\"は既に使用されています。" << 0 << "edtViewName";
        QTest::newRow("constraint of another view")
            << "dxNewView"
            << "R7" << q << "" << 2 << "CUSED"
            << "既存の制約によって既に使用されている名前です。" << 1 << "edtConstraint";
        QTest::newRow("check option without a name") << "dxNewView"
                                                     << "R8" << q << "" << 2 << ""
                                                     << "" << 0 << "";
    }
    void refusals()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(QString, comment);
        QFETCH(int, option);
        QFETCH(QString, constraint);
        QFETCH(QString, message);
        QFETCH(int, page);
        QFETCH(QString, focused);
        struct
        {
            QString focus;
            int page = -1;
            bool open = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            QApplication::setActiveWindow(d);
            d->edtViewName->setText(name);
            d->edtView->setText(query);
            d->edtViewRemarks->setText(comment);
            if (option == 2)
                d->rbViewOption2->click();
            d->edtConstraint->setText(constraint);
            // Start on the other page, so that the refusal's page switch shows.
            d->pgcView->setCurrentWidget(option < 0 ? d->tabViewExtend : d->tabView);
            if (option == 2)
                d->pgcView->setCurrentWidget(d->tabView);
            d->btnCreate->click();
            seen.focus = focusName(d);
            seen.page = d->pgcView->currentIndex();
            seen.open = d->isVisible();
        });
        if (command == QLatin1String("dxLikeView"))
            runOn({"APP", "ビュー", "VLIT"}, "dxLikeView");
        else
            runOn({"APP"}, command.toLatin1().constData());
        if (message.isEmpty()) {
            QCOMPARE(m_boxes, QStringList{QStringLiteral("ビューを作成しますか？")});
            QCOMPARE(m_sent.size(), 2);
            QVERIFY(!seen.open);
            QCOMPARE(
                value(QStringLiteral("SELECT COUNT(*) FROM DBA_VIEWS WHERE OWNER = 'APP' AND VIEW_NAME = "
                                     "'%1'")
                          .arg(name)),
                QStringLiteral("1"));
            return;
        }
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("ビューを作成しますか？"), message}));
        QCOMPARE(seen.focus, focused);
        QCOMPARE(seen.page, page);
        QVERIFY(seen.open);
        QCOMPARE(m_sent, QStringList());
    }

    // A comment needs COMMENT ANY TABLE, in the user's own schema too; without a comment
    // the own schema's CREATE VIEW is enough.
    void commentNeedsCommentAnyTable()
    {
        reopen(QStringLiteral("APP"), QStringLiteral("app"));
        const auto create = [this](const QString &name, const QString &comment) {
            whenShown<TfmView>([&](TfmView *d) {
                d->edtViewName->setText(name);
                d->edtView->setText(QStringLiteral("SELECT a FROM t1"));
                d->edtViewRemarks->setText(comment);
                d->btnCreate->click();
            });
            focus(m_ws, rootNamed(m_ws, QStringLiteral("APP")));
            fmSQLMain->command(QStringLiteral("dxNewView"))->trigger();
        };
        create(QStringLiteral("VC1"), QStringLiteral("note"));
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("ビューを作成しますか？"), objmsg::kPrivilegeMissing}));
        QCOMPARE(m_sent, QStringList());
        m_boxes.clear();
        create(QStringLiteral("VC2"), QString());
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ビューを作成しますか？")});
        QCOMPARE(m_sent.size(), 2);
    }

    // The COMMENT fails after the CREATE ran: the server's message, the view in the tree,
    // the preview keeping the comment alone, and the next apply sending only that.
    void commentFailureIsCompletedByTheNextApply()
    {
        QTreeWidgetItem *folder = openPath(m_ws, {"APP", "ビュー"});
        QVERIFY(folder);
        struct
        {
            QStringList firstBoxes;
            QStringList firstSent;
            bool nodeShown = false;
            QString preview;
            bool open = false;
            QStringList secondSent;
            QStringList secondBoxes;
        } seen;
        m_failStep = 1;
        whenShown<TfmView>([&](TfmView *d) {
            d->edtViewName->setText(QStringLiteral("VHALF"));
            d->edtView->setText(QStringLiteral("SELECT a FROM t1"));
            d->edtViewRemarks->setText(QStringLiteral("half"));
            d->btnCreate->click();
            seen.firstBoxes = m_boxes;
            seen.firstSent = m_sent;
            seen.nodeShown = childNamed(folder, QStringLiteral("VHALF")) != nullptr;
            seen.preview = d->edtSQL->text();
            seen.open = d->isVisible();
            m_failStep = -1;
            m_sent.clear();
            m_boxes.clear();
            d->btnCreate->click();
            seen.secondSent = m_sent;
            seen.secondBoxes = m_boxes;
        });
        runOn({"APP", "ビュー"}, "dxNewView");
        QCOMPARE(seen.firstSent,
                 QStringList{QStringLiteral("CREATE VIEW APP.VHALF  AS SELECT a FROM t1 WITH READ ONLY ")});
        QCOMPARE(seen.firstBoxes.size(), 2);
        QVERIFY2(seen.firstBoxes[1].contains(QStringLiteral("ORA-20002")), qPrintable(seen.firstBoxes[1]));
        QVERIFY(seen.nodeShown);
        QVERIFY(seen.open);
        QCOMPARE(seen.preview, QStringLiteral("COMMENT ON TABLE APP.VHALF IS 'half'; "));
        QCOMPARE(seen.secondSent, QStringList{QStringLiteral("COMMENT ON TABLE APP.VHALF IS 'half' ")});
        QCOMPARE(seen.secondBoxes, QStringList{QStringLiteral("ビューを作成しますか？")});
        QVERIFY(!designerGlobal(objcmd::DesignerKind::View));
        QCOMPARE(
            value(QStringLiteral("SELECT COMMENTS FROM DBA_TAB_COMMENTS WHERE OWNER = 'APP' AND TABLE_NAME "
                                 "= 'VHALF'")),
            QStringLiteral("half"));
        QCOMPARE(childNames(folder).count(QStringLiteral("VHALF")), 1);
    }

    // Replacing a view without the column a procedure reads marks the procedure's node
    // invalid; the window stays open with apply as it was.
    void editMarksDependentsInvalid()
    {
        QTreeWidgetItem *procedure = openPath(m_ws, {"APP", "プロシージャ", "PDEP"});
        QVERIFY(procedure);
        QCOMPARE(procedure->text(TfmSQLChild::dxObjNameST), QStringLiteral("PDEP"));
        struct
        {
            bool open = false;
            bool modified = true;
            bool applyEnabled = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            d->edtView->setText(QStringLiteral("SELECT a FROM t1"));
            d->edtAlias->clear();
            d->btnApply->click();
            seen.open = d->isVisible();
            seen.modified = d->Modified;
            seen.applyEnabled = d->btnApply->isEnabled();
        });
        runOn({"APP", "ビュー", "VDEP"}, "dxEditView");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ビューを更新しますか？")});
        QCOMPARE(m_sent.value(0), QStringLiteral("CREATE OR REPLACE VIEW APP.VDEP  AS SELECT a FROM t1 "));
        QVERIFY(seen.open);
        QVERIFY(!seen.modified);
        QVERIFY(seen.applyEnabled);
        QCOMPARE(status(QStringLiteral("APP"), QStringLiteral("PDEP"), QStringLiteral("PROCEDURE")),
                 QStringLiteral("INVALID"));
        QCOMPARE(procedure->text(TfmSQLChild::dxObjNameST), QStringLiteral("PDEP （無効）"));
        QCOMPARE(procedure->text(TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
    }

    // Reference mode: no control changes the definition, the editing tools are gone and
    // closing asks nothing.
    void referenceModeChangesNothing()
    {
        struct
        {
            QString caption;
            bool locked = false;
            QString queryAfterTyping;
            QStringList shownButtons;
            QStringList shownItems;
            bool saveButtonsHidden = false;
            bool modified = true;
            QString preview;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            seen.caption = d->windowTitle();
            seen.locked = d->edtViewName->isReadOnly() && d->edtViewRemarks->isReadOnly() &&
                          d->edtAlias->isReadOnly() && d->edtConstraint->isReadOnly() &&
                          d->edtView->isReadOnly() && !d->cmbSchema->isEnabled() &&
                          !d->cbForce->isEnabled() && !d->cbRestictions->isEnabled() &&
                          !d->rbViewOption1->isEnabled() && !d->rbViewOption2->isEnabled() &&
                          d->cbRestictions->isChecked() && d->rbViewOption2->isChecked();
            const QString before = d->edtView->text();
            QApplication::setActiveWindow(d);
            d->edtView->setFocus();
            QTest::keyClicks(d->edtView, QStringLiteral("zz"));
            QTest::mouseClick(d->cbRestictions, Qt::LeftButton);
            QTest::mouseClick(d->rbViewOption1, Qt::LeftButton);
            seen.queryAfterTyping =
                d->edtView->text() == before ? QStringLiteral("same") : d->edtView->text();
            for (QToolButton *b : d->GroupBox1->findChildren<QToolButton *>())
                if (!b->isHidden())
                    seen.shownButtons << b->objectName();
            for (QAction *a : d->dxViewPopup->actions())
                if (a->isVisible() && !a->isSeparator())
                    seen.shownItems << a->objectName();
            seen.saveButtonsHidden = d->btnCreate->isHidden() && d->btnApply->isHidden();
            seen.modified = d->Modified;
            seen.preview = d->edtSQL->text();
            d->close();
        });
        runOn({"APP", "ビュー", "VOTHER"}, "dxRefView");
        QCOMPARE(seen.caption, QStringLiteral("ビュー - 参照"));
        QVERIFY(seen.locked);
        QCOMPARE(seen.queryAfterTyping, QStringLiteral("same"));
        QCOMPARE(seen.shownButtons, (QStringList{"btnPrint", "btnPreview", "btnCopy", "btnSearch"}));
        QCOMPARE(seen.shownItems, (QStringList{"dxUndo", "dxRedo", "dxCopy", "dxSelectAll", "dxSearch",
                                               "dxReplace", "dxPrint", "dxPreview"}));
        QVERIFY(seen.saveButtonsHidden);
        QVERIFY(!seen.modified);
        QCOMPARE(seen.preview,
                 QStringLiteral("CREATE OR REPLACE VIEW APP.VOTHER (\"A\") \r\nAS \r\nSELECT a FROM t1 "
                                "WITH CHECK OPTION CONSTRAINT CUSED ;\r\n\r\nCOMMENT ON TABLE "
                                "APP.VOTHER IS ''; "));
        QCOMPARE(m_boxes, QStringList());
        QVERIFY(!designerGlobal(objcmd::DesignerKind::View));
    }

    // A failed read while loading leaves the form half-loaded: apply off and the reason
    // shown, even for an invalid view; a view whose status row is missing shows invalid.
    void halfLoadedAndMissingStatus()
    {
        m_failRead = 1; // the aliases
        struct
        {
            bool applyEnabled = true;
            bool reason = false;
            QString query;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            seen.applyEnabled = d->btnApply->isEnabled();
            seen.reason = d->lblHalfLoaded->isVisible();
            seen.query = d->edtView->text();
        });
        runOn({"APP", "ビュー", "VBAD"}, "dxEditView");
        QVERIFY(!seen.applyEnabled);
        QVERIFY(seen.reason);
        QCOMPARE(seen.query, QStringLiteral("SELECT x FROM missing_t"));
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].contains(QStringLiteral("ORA-20001")), qPrintable(m_boxes[0]));

        // The view goes away while the designer reads it, right before its status.
        m_failRead = -1;
        m_boxes.clear();
        m_beforeRead = 3;
        m_beforeReadAction = [this] { app(QStringLiteral("DROP VIEW vgone")); };
        struct
        {
            QString status;
            bool red = false;
        } missing;
        whenShown<TfmView>([&](TfmView *d) {
            missing.status = d->lblStatus->text();
            missing.red = shownRed(d->lblStatus);
        });
        runOn({"APP", "ビュー", "VGONE"}, "dxRefView");
        QCOMPARE(missing.status, QStringLiteral("無効"));
        QVERIFY(missing.red);
        QCOMPARE(m_boxes, QStringList());
    }

    // F3 in the name edit searches the query editor; closing a changed window asks
    // (Cancel keeps it open, No closes it).
    void findKeyAndCloseQuestion()
    {
        QList<MessageBoxes::Answer> answers{MessageBoxes::Answer::Cancel, MessageBoxes::Answer::No};
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            return answers.isEmpty() ? MessageBoxes::Answer::Ok : answers.takeFirst();
        });
        SearchFields fields;
        fields.SearchString = QStringLiteral("FROM");
        QVERIFY(SearchSettings::write(fields));
        struct
        {
            QString selected;
            int target = -1;
            bool openAfterCancel = false;
            bool applyEnabled = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            QApplication::setActiveWindow(d);
            d->edtView->setCursorPosition(0, 0);
            d->edtViewRemarks->setFocus();
            QTest::keyClick(d->edtViewRemarks, Qt::Key_F3);
            seen.selected = d->edtView->selectedText();
            seen.target = SearchTarget;
            QTest::keyClicks(d->edtViewRemarks, QStringLiteral("x"));
            seen.applyEnabled = d->btnApply->isEnabled();
            d->close();
            seen.openAfterCancel = d->isVisible();
            d->close();
        });
        runOn({"APP", "ビュー", "VRO"}, "dxEditView");
        QCOMPARE(seen.selected, QStringLiteral("FROM"));
        QCOMPARE(seen.target, 2);
        QVERIFY(seen.applyEnabled);
        QVERIFY(seen.openAfterCancel);
        const QString question = QStringLiteral("ビューの定義が変更されています。保存しますか？");
        QCOMPARE(m_boxes, (QStringList{question, question}));
        QVERIFY(!designerGlobal(objcmd::DesignerKind::View));
        QCOMPARE(m_sent, QStringList());
    }
};

QTEST_MAIN(TestViewDesigner)
#include "tst_view_designer.moc"
