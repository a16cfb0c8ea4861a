// What every designer does alike, on the embedded engine, each opened from its command
// as the user does: a name holding a double quote is refused before anything is sent,
// and Esc in an editor of the window closes it as its cancel button does, unless the
// completion popup is open, which that Esc closes alone.

#include "DesignerTestSupport.h"

#include "designers/code/StoredUnit.h"
#include "designers/code/Trigger.h"
#include "designers/code/UType.h"
#include "designers/code/UTypeMethod.h"
#include "designers/code/View.h"
#include "designers/schema/SchemaDesigners.h"
#include "designers/schema/Sequence.h"
#include "designers/security/Profile.h"
#include "designers/security/Role.h"
#include "designers/security/User.h"
#include "designers/table/Table.h"
#include "editor/CompletionPopup.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

class TestDesignersCommon : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    // The answers of the close question, in turn (then Yes).
    QList<MessageBoxes::Answer> m_closeAnswers;

    // Focuses the schema root SCOTT, or the security folder of a user, role or profile,
    // and runs the command as the menu does.
    void runCommand(const QString &command)
    {
        const bool security = command == QLatin1String("dxNewUser") ||
                              command == QLatin1String("dxNewRole") ||
                              command == QLatin1String("dxNewProfile");
        if (security) {
            m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
            m_ws->dxSecurity->setCurrentItem(m_ws->dxSecurity->topLevelItem(0));
        } else {
            QTreeWidgetItem *root = rootNamed(m_ws, QStringLiteral("SCOTT"));
            QVERIFY(root);
            focus(m_ws, root);
        }
        triggerCommand(qPrintable(command));
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        TfmTable::registerCommands();
        TfmSequence::registerCommands();
        registerSchemaDesignerCommands();
        StoredUnitDesigners::registerCommands();
        TfmView::registerCommands();
        TypeDesigner::registerCommands();
        TfmUser::registerCommands();
        TfmTrigger::registerCommands();
        TfmRole::registerCommands();
        TfmProfile::registerCommands();
        newDatabase({"CREATE TABLE scott.t1 (a NUMBER, b VARCHAR2(10))"});
        hookSaves();
    }

    void init()
    {
        startCase();
        m_closeAnswers.clear();
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            if (r.buttons == MessageBoxes::Buttons::YesNoCancel && !m_closeAnswers.isEmpty())
                return m_closeAnswers.takeFirst();
            return r.buttons == MessageBoxes::Buttons::YesNo ||
                           r.buttons == MessageBoxes::Buttons::YesNoCancel
                       ? MessageBoxes::Answer::Yes
                       : MessageBoxes::Answer::Ok;
        });
        reopen();
        QVERIFY(m_ws);
        // The type commands open an object type.
        m_ws->TypeKind = 2;
    }

    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // No identifier holds a double quote: typed into any designer's name box, such a
    // name is refused at the save with the name message, the name box focused, the
    // window open and nothing sent.
    void nameWithDoubleQuote_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("nameEdit");
        QTest::addColumn<QString>("typed");
        const QString q = QStringLiteral("x\"y");
        QTest::newRow("table") << "dxNewTable"
                               << "edtTblName" << q;
        QTest::newRow("index") << "dxNewIndex"
                               << "edtIndexName" << q;
        QTest::newRow("sequence") << "dxNewSequence"
                                  << "edtSequenceName" << q;
        QTest::newRow("view") << "dxNewView"
                              << "edtViewName" << q;
        QTest::newRow("synonym") << "dxNewSynonym"
                                 << "edtSynonymName" << q;
        QTest::newRow("function") << "dxNewFunc"
                                  << "edtFuncName"
                                  << "f\"q";
        QTest::newRow("procedure, between quotes") << "dxNewProc"
                                                   << "edtProcName"
                                                   << "\"a\"b\"";
        QTest::newRow("trigger") << "dxNewTrigger"
                                 << "edtTrName" << q;
        QTest::newRow("package") << "dxNewPkg"
                                 << "edtPkgName" << q;
        QTest::newRow("package body") << "dxNewPkgBody"
                                      << "edtPkgBodyName" << q;
        QTest::newRow("object type") << "dxNewUType"
                                     << "edtTypeName" << q;
        QTest::newRow("cluster") << "dxNewCluster"
                                 << "edtClusterName" << q;
        QTest::newRow("database link") << "dxNewDbLink"
                                       << "edtDbLinkName" << q;
        QTest::newRow("user") << "dxNewUser"
                              << "edtUserName" << q;
        QTest::newRow("role") << "dxNewRole"
                              << "edtRoleName" << q;
        QTest::newRow("profile") << "dxNewProfile"
                                 << "edtProfileName" << q;
    }
    void nameWithDoubleQuote()
    {
        QFETCH(QString, command);
        QFETCH(QString, nameEdit);
        QFETCH(QString, typed);
        struct
        {
            bool found = false;
            QString focus;
            bool open = false;
        } seen;
        whenShown<TfmDesigner>([&](TfmDesigner *d) {
            QApplication::setActiveWindow(d);
            auto *edit = d->findChild<QLineEdit *>(nameEdit);
            if (!edit)
                return;
            seen.found = true;
            edit->setText(typed);
            m_boxes.clear();
            d->btnCreate->click();
            if (QWidget *w = d->focusWidget())
                seen.focus = w->objectName();
            seen.open = d->isVisible();
        });
        runCommand(command);
        QVERIFY(seen.found);
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes[0].endsWith(QStringLiteral("を作成しますか？")), qPrintable(m_boxes[0]));
        QCOMPARE(m_boxes[1], QStringLiteral("名前に二重引用符は使用できません。"));
        QCOMPARE(seen.focus, nameEdit);
        QVERIFY(seen.open);
        QCOMPARE(m_sent, QStringList());
    }

    // Esc in an editor of a designer closes it as キャンセル does: at once when nothing
    // changed, after the close question when something did (Cancel keeps it open).
    void escapeInAnEditorCloses_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("modified");
        QTest::newRow("procedure source") << "dxNewProc"
                                          << "edtProcedure" << false;
        QTest::newRow("package body source, changed") << "dxNewPkgBody"
                                                      << "edtPkgBody" << true;
        QTest::newRow("view query") << "dxNewView"
                                    << "edtView" << false;
        QTest::newRow("view query, changed") << "dxNewView"
                                             << "edtView" << true;
        QTest::newRow("trigger body") << "dxNewTrigger"
                                      << "edtTrigger" << false;
        QTest::newRow("trigger WHEN condition") << "dxNewTrigger"
                                                << "edtRowTrigger" << false;
        QTest::newRow("SQL preview") << "dxNewSequence"
                                     << "edtSQL" << false;
    }
    void escapeInAnEditorCloses()
    {
        QFETCH(QString, command);
        QFETCH(QString, editor);
        QFETCH(bool, modified);
        m_closeAnswers = {MessageBoxes::Answer::Cancel, MessageBoxes::Answer::No};
        struct
        {
            bool found = false;
            bool openAfterFirst = false;
            bool closed = false;
        } seen;
        whenShown<TfmDesigner>([&](TfmDesigner *d) {
            QApplication::setActiveWindow(d);
            if (auto *row = d->findChild<QCheckBox *>(QStringLiteral("cbRowTrigger"));
                row && !row->isChecked())
                row->click();
            // The WHEN condition stands on the trigger's third page.
            if (auto *pages = d->findChild<QTabWidget *>(QStringLiteral("pgcTrigger"));
                pages && editor == QLatin1String("edtRowTrigger"))
                pages->setCurrentWidget(d->findChild<QWidget *>(QStringLiteral("TabSheet3")));
            if (editor == QLatin1String("edtSQL"))
                d->btnSQL->click();
            // Ticking the row trigger above is a change of its own; the case starts unchanged.
            d->Modified = false;
            auto *edit = d->findChild<QsciScintilla *>(editor);
            if (!edit)
                return;
            seen.found = true;
            QTRY_VERIFY(edit->isVisible() && edit->isEnabled());
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            if (modified)
                QTest::keyClicks(edit, QStringLiteral("x"));
            QPointer<TfmDesigner> guard(d);
            QTest::keyClick(edit, Qt::Key_Escape);
            seen.openAfterFirst = guard && guard->isVisible();
            if (modified && guard) {
                QTest::keyClick(edit, Qt::Key_Escape);
                QTRY_VERIFY(!guard || !guard->isVisible());
            }
            seen.closed = !guard || !guard->isVisible();
        });
        runCommand(command);
        QVERIFY(seen.found);
        QCOMPARE(seen.openAfterFirst, modified);
        QVERIFY(seen.closed);
        const QStringList questions =
            modified ? QStringList{m_boxes.value(0), m_boxes.value(0)} : QStringList();
        QCOMPARE(m_boxes, questions);
        if (modified)
            QVERIFY2(m_boxes[0].endsWith(QStringLiteral("の定義が変更されています。保存しますか？")),
                     qPrintable(m_boxes[0]));
        QCOMPARE(m_sent, QStringList());
    }

    // With the completion popup open, Esc closes the popup and leaves the designer
    // open; the next Esc closes the designer.
    void escapeClosesTheCompletionFirst()
    {
        struct
        {
            bool popupOpened = false;
            bool popupClosed = false;
            bool openAfterFirst = false;
            bool closedAfterSecond = false;
        } seen;
        whenShown<TfmDesigner>([&](TfmDesigner *d) {
            QApplication::setActiveWindow(d);
            auto *edit = d->findChild<QsciScintilla *>(QStringLiteral("edtProcedure"));
            QVERIFY(edit);
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            QTest::keyClicks(edit, QStringLiteral("IS BEGIN SELECT * FROM SCOTT."));
            EditorCompletion *completion = EditorCompletion::of(edit);
            QVERIFY(completion);
            QTRY_VERIFY_WITH_TIMEOUT(completion->popupOpen(), 10000);
            seen.popupOpened = true;
            d->Modified = false;
            QPointer<TfmDesigner> guard(d);
            QTest::keyClick(edit, Qt::Key_Escape);
            seen.popupClosed = !completion->popupOpen();
            seen.openAfterFirst = guard && guard->isVisible();
            d->Modified = false;
            QTest::keyClick(edit, Qt::Key_Escape);
            seen.closedAfterSecond = !guard || !guard->isVisible();
        });
        runCommand(QStringLiteral("dxNewProc"));
        QVERIFY(seen.popupOpened);
        QVERIFY(seen.popupClosed);
        QVERIFY(seen.openAfterFirst);
        QVERIFY(seen.closedAfterSecond);
    }

    // The type body editor of the method dialog: Esc closes the dialog as its キャンセル
    // does, and the type designer stays open.
    void escapeInTheTypeBodyClosesTheMethodDialog()
    {
        struct
        {
            bool dialogShown = false;
            bool dialogClosed = false;
            bool designerOpen = false;
        } seen;
        whenShown<TfmDesigner>([&](TfmDesigner *d) {
            auto *add = d->findChild<QPushButton *>(QStringLiteral("btnAddM"));
            QVERIFY(add);
            QTimer poll;
            poll.setInterval(10);
            connect(&poll, &QTimer::timeout, &poll, [&] {
                auto *dialog = qobject_cast<TfmUTypeMethod *>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                poll.stop();
                seen.dialogShown = true;
                QApplication::setActiveWindow(dialog);
                auto *body = dialog->findChild<QsciScintilla *>(QStringLiteral("edtTypeBody"));
                if (auto *pages = dialog->findChild<QTabWidget *>(QStringLiteral("pgcMethod")))
                    pages->setCurrentWidget(dialog->findChild<QWidget *>(QStringLiteral("tabBody")));
                QPointer<TfmUTypeMethod> guard(dialog);
                if (body) {
                    body->setFocus();
                    QTest::keyClick(body, Qt::Key_Escape);
                }
                seen.dialogClosed = !guard || !guard->isVisible();
                if (guard && guard->isVisible())
                    guard->reject();
            });
            poll.start();
            add->click();
            seen.designerOpen = d->isVisible();
        });
        runCommand(QStringLiteral("dxNewUType"));
        QVERIFY(seen.dialogShown);
        QVERIFY(seen.dialogClosed);
        QVERIFY(seen.designerOpen);
    }
};

QTEST_MAIN(TestDesignersCommon)
#include "tst_designers_common.moc"
