// What every designer does alike, on the embedded engine, each opened from its command
// as the user does: a name holding a double quote is refused before anything is sent,
// and Esc in an editor of the window closes it as its cancel button does, unless the
// completion popup is open, which that Esc closes alone. The user and role designers
// share their grant tabs: a loaded grant moved out and back in leaves nothing to run.
// The source designers (view, trigger, stored units) share the frame around their
// source editor: its tool buttons act on the editor, a change enables the window's own
// apply button, the caret shows in the status line, reference mode hides what edits,
// and the window is an editor host while it is open.

#include "DesignerTestSupport.h"

#include "designers/code/StoredUnit.h"
#include "designers/code/Trigger.h"
#include "designers/code/UType.h"
#include "designers/code/UTypeMethod.h"
#include "designers/code/View.h"
#include "designers/schema/SchemaDesigners.h"
#include "designers/schema/Sequence.h"
#include "designers/security/ObjectPrivilegeBrowser.h"
#include "designers/security/Profile.h"
#include "designers/security/Role.h"
#include "designers/security/User.h"
#include "designers/table/Table.h"
#include "editor/CompletionPopup.h"
#include "editor/EditorHost.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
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

    // The existing objects of the source designers, by the command that opens them in
    // edit mode and in reference mode.
    static void sourceDesignerRows()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("applyButton");
        QTest::addColumn<QString>("menu");
        QTest::newRow("view") << QStringList{"SCOTT", "ビュー", "V1"} << "View"
                              << "btnApply"
                              << "dxViewMenu";
        QTest::newRow("trigger") << QStringList{"SCOTT", "トリガー", "TR1"} << "Trigger"
                                 << "btnCreate"
                                 << "dxTriggerMenu";
        QTest::newRow("procedure") << QStringList{"SCOTT", "プロシージャ", "P1"} << "Proc"
                                   << "btnCreate"
                                   << "dxProcPopup";
    }

    // The widgets Tab stops on from the focused one until it comes back. Inside a grid Tab
    // goes from cell to cell (their editors are the grid's own) before it leaves; an editor
    // that takes Tab as text is left as Qt's Tab leaves any other control.
    static QList<QWidget *> tabWalk(QWidget *window)
    {
        QList<QWidget *> walked;
        QWidget *at = QApplication::focusWidget();
        if (!at)
            return walked;
        walked << at;
        for (int step = 0; step < 2000; ++step) {
            QWidget *from = QApplication::focusWidget();
            auto *editor = qobject_cast<QsciScintilla *>(from);
            if (!editor || editor->isReadOnly()) {
                QTest::keyClick(from, Qt::Key_Tab);
            } else {
                QWidget *next = from->nextInFocusChain();
                while (next != from &&
                       !((next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && next->isVisibleTo(window) &&
                         next->isEnabled() && !next->focusProxy()))
                    next = next->nextInFocusChain();
                next->setFocus(Qt::TabFocusReason);
            }
            QWidget *next = QApplication::focusWidget();
            if (!next || next->window() != window)
                break;
            if (next == at || insideGrid(window, next))
                continue;
            if (walked.contains(next))
                break;
            walked << next;
            at = next;
        }
        return walked;
    }

    static bool insideGrid(QWidget *window, QWidget *w)
    {
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView *>(p))
                return true;
        return false;
    }

    // A control of the shown page that the user can change (not a part inside another).
    static bool userChangeable(QWidget *window, QWidget *w)
    {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window)
            return false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p) ||
                qobject_cast<QAbstractSpinBox *>(p))
                return false;
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return !edit->isReadOnly();
        if (auto *editor = qobject_cast<QsciScintilla *>(w))
            return !editor->isReadOnly();
        return qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) ||
               qobject_cast<QRadioButton *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
               qobject_cast<QAbstractItemView *>(w);
    }

    // b stands before a as the window reads: on a line wholly above a within a's columns,
    // or to a's left on a's line.
    static bool shownBefore(QWidget *window, QWidget *b, QWidget *a)
    {
        const QRect ra(a->mapTo(window, QPoint()), a->size());
        const QRect rb(b->mapTo(window, QPoint()), b->size());
        const bool columns = rb.left() < ra.right() && ra.left() < rb.right();
        const bool above = rb.bottom() < ra.top();
        const bool sameLine = rb.center().y() > ra.top() && rb.center().y() < ra.bottom();
        return (above && columns) || (sameLine && rb.right() < ra.left());
    }

    // Tab stops on the checked button of a group of radio buttons (the arrow keys choose
    // among them), so a group counts as reached when one of its buttons was.
    static bool radioGroupWalked(QWidget *w, const QList<QWidget *> &walked)
    {
        auto *radio = qobject_cast<QRadioButton *>(w);
        if (!radio || !radio->autoExclusive())
            return false;
        for (QWidget *other : walked)
            if (auto *r = qobject_cast<QRadioButton *>(other);
                r && r != radio && r->autoExclusive() && r->parentWidget() == radio->parentWidget())
                return true;
        return false;
    }

    static QString describe(QWidget *w)
    {
        QString text = w->objectName();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            text += QLatin1Char('"') + button->text() + QLatin1Char('"');
        return text.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : text;
    }

    // Every designer opened to create an object, with its name box and a name holding a
    // double quote.
    static void newObjectRows()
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
        newDatabase(
            {"CREATE TABLE scott.t1 (a NUMBER, b VARCHAR2(10))", "CREATE ROLE gx", "CREATE ROLE gr",
             "CREATE USER gu IDENTIFIED BY gu", "GRANT gx TO gr", "GRANT gx TO gu", "GRANT CREATE VIEW TO gr",
             "GRANT CREATE VIEW TO gu", "GRANT SELECT ON scott.t1 TO gr", "GRANT SELECT ON scott.t1 TO gu",
             "BEGIN dbms_resource_manager_privs.grant_switch_consumer_group('GR', 'LOW_GROUP', FALSE); END;",
             "BEGIN dbms_resource_manager_privs.grant_switch_consumer_group('GU', 'LOW_GROUP', FALSE); "
             "END;"});
        // Sources of two lines at least: the caret is put on the second.
        sys(QStringLiteral("CREATE VIEW scott.v1 AS SELECT a\nFROM scott.t1"));
        sys(QStringLiteral("CREATE PROCEDURE scott.p1 IS\nBEGIN\n  NULL;\nEND;"));
        sys(QStringLiteral("CREATE TRIGGER scott.tr1 BEFORE INSERT ON scott.t1\nBEGIN\n  NULL;\nEND;"));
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
    void nameWithDoubleQuote_data() { newObjectRows(); }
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

    // A designer opened to create an object has its name box focused: what the user
    // types at once, a blank included, is the name, and the preview stays hidden.
    void typedAtOnceNamesTheObject_data() { newObjectRows(); }
    void typedAtOnceNamesTheObject()
    {
        QFETCH(QString, command);
        QFETCH(QString, nameEdit);
        struct
        {
            QString focus;
            QString name;
            bool previewShown = true;
        } seen;
        whenShown<TfmDesigner>([&](TfmDesigner *d) {
            QApplication::setActiveWindow(d);
            QTRY_VERIFY(QApplication::focusWidget());
            seen.focus = QApplication::focusWidget()->objectName();
            // Sent where the keyboard's focus is, as the user's keys go.
            QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("ab c"));
            if (auto *edit = d->findChild<QLineEdit *>(nameEdit))
                seen.name = edit->text();
            seen.previewShown = d->pnlSQL->isVisible();
        });
        runCommand(command);
        QCOMPARE(seen.focus, nameEdit);
        QCOMPARE(seen.name.toUpper(), QStringLiteral("AB C"));
        QVERIFY(!seen.previewShown);
    }

    // On every page, Tab reaches each control of the page that the user can change, in
    // the order the window shows them (never back up a column or left along a line), and
    // never stops on the scroll arrows of the page tabs, even in a narrow window.
    void tabWalksTheControlsInOrder_data() { newObjectRows(); }
    void tabWalksTheControlsInOrder()
    {
        QFETCH(QString, command);
        QStringList missed;
        QStringList backwards;
        QStringList arrows;
        int pagesWalked = 0;
        whenShown<TfmDesigner>([&](TfmDesigner *d) {
            QApplication::setActiveWindow(d);
            d->resize(300, d->height());
            QTRY_VERIFY(QApplication::focusWidget());
            QList<std::pair<QTabWidget *, int>> pages{{nullptr, -1}};
            for (QTabWidget *tabs : d->findChildren<QTabWidget *>())
                for (int i = 0; i < tabs->count(); ++i)
                    pages.append({tabs, i});
            for (const auto &[tabs, index] : pages) {
                if (tabs) {
                    if (!tabs->isVisible() || !tabs->isTabEnabled(index))
                        continue;
                    tabs->setCurrentIndex(index);
                }
                ++pagesWalked;
                const QString where = tabs ? tabs->tabText(index) : QStringLiteral("first page");
                // From the last button round to it again: the walk sees the whole chain.
                d->btnCancel->setFocus();
                QTRY_VERIFY(d->btnCancel->hasFocus());
                const QList<QWidget *> walked = tabWalk(d);
                for (QWidget *w : d->findChildren<QWidget *>())
                    if (userChangeable(d, w) && !walked.contains(w) && !radioGroupWalked(w, walked))
                        missed << where + QStringLiteral(": ") + describe(w);
                // The first step is the wrap from the last button to the first control.
                for (qsizetype i = 2; i < walked.size(); ++i) {
                    if (qobject_cast<QTabBar *>(walked[i]->parentWidget()))
                        arrows << where + QStringLiteral(": ") + describe(walked[i]);
                    if (shownBefore(d, walked[i], walked[i - 1]))
                        backwards << where + QStringLiteral(": ") + describe(walked[i - 1]) +
                                         QStringLiteral(" → ") + describe(walked[i]);
                }
            }
        });
        runCommand(command);
        QVERIFY(pagesWalked > 0);
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral("; "))));
        QVERIFY2(backwards.isEmpty(), qPrintable(backwards.join(QStringLiteral("; "))));
        QVERIFY2(arrows.isEmpty(), qPrintable(arrows.join(QStringLiteral("; "))));
    }

    // The grant tabs of the user and role designers in edit mode: a loaded grant moved
    // out shows its revoke, moved back in it leaves nothing to run (its removal record
    // taken back with its loaded flag), and moved in once more it is refused as a
    // duplicate with the grid unchanged.
    void grantMovedOutAndBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("grantee");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("down");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("duplicate");
        const struct
        {
            const char *designer, *command, *type, *grantee;
        } designers[] = {{"user", "dxEditUser", "SCHEMA", "GU"}, {"role", "dxEditRole", "ROLE", "GR"}};
        const struct
        {
            const char *tab, *grid, *list, *down, *up, *name, *duplicate;
        } tabs[] = {
            {"roles", "dxGrantRole", "dxRoleList", "btnDownRole", "btnUpRole", "GX",
             "ロール\n\"GX\"\nは追加済です。"},
            {"system", "dxSysPrivs", "dxPrivilegeList", "btnDownPrivs", "btnUpPrivs", "CREATE VIEW",
             "権限\n\"CREATE VIEW\"\nは追加済です。"},
            {"objects", "dxObjPrivs", "", "btnDownObjPrivs", "btnUpObjPrivs", "SELECT",
             "権限\n\"SELECT\" SCOTT.T1\nは追加済です。"},
            {"consumer groups", "dxConsumerPrivs", "dxConsumerList", "btnDownConsumer", "btnUpConsumer",
             "LOW_GROUP", "コンシューマ・グループ\n\"LOW_GROUP\"\nは追加済です。"},
        };
        for (const auto &d : designers)
            for (const auto &t : tabs)
                QTest::addRow("%s %s", d.designer, t.tab)
                    << d.command << d.type << d.grantee << t.grid << t.list << t.down << t.up << t.name
                    << QString::fromUtf8(t.duplicate);
    }
    void grantMovedOutAndBack()
    {
        QFETCH(QString, command);
        QFETCH(QString, type);
        QFETCH(QString, grantee);
        QFETCH(QString, grid);
        QFETCH(QString, list);
        QFETCH(QString, down);
        QFETCH(QString, up);
        QFETCH(QString, name);
        QFETCH(QString, duplicate);
        struct
        {
            QString out, back;
            int rows = -1, rowsAfter = -1;
            QStringList boxes;
        } seen;
        whenShown<TfmGrantDesigner>([&](TfmGrantDesigner *d) {
            auto *granted = d->findChild<QTreeWidget *>(grid);
            QVERIFY(granted);
            seen.rows = granted->topLevelItemCount();
            const auto select = [](QTreeWidget *tree, const QString &text) {
                tree->clearSelection();
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    if (tree->topLevelItem(i)->text(0) == text)
                        tree->setCurrentItem(tree->topLevelItem(i), 0, QItemSelectionModel::Select);
                return !tree->selectedItems().isEmpty();
            };
            // The name chosen as the user chooses it: in its list, or for an object
            // privilege the table in the browser and the privilege beside it.
            const auto choose = [&] {
                if (!list.isEmpty())
                    return select(d->findChild<QTreeWidget *>(list), name);
                const QStringList path{QStringLiteral("スキーマ"), QStringLiteral("SCOTT"),
                                       QStringLiteral("テーブル"), QStringLiteral("T1")};
                for (int i = 1; i < path.size(); ++i)
                    if (QTreeWidgetItem *node = d->browser->nodeAt(path.mid(0, i)))
                        node->setExpanded(true);
                QTreeWidgetItem *table = d->browser->nodeAt(path);
                if (!table)
                    return false;
                d->dxObject->setCurrentItem(table);
                return select(d->dxObjPrivilege, name);
            };
            QVERIFY(select(granted, name));
            d->findChild<QPushButton *>(up)->click();
            seen.out = d->edtSQL->text();
            QVERIFY(choose());
            d->findChild<QPushButton *>(down)->click();
            seen.back = d->edtSQL->text();
            m_boxes.clear();
            QVERIFY(choose());
            d->findChild<QPushButton *>(down)->click();
            seen.boxes = m_boxes;
            seen.rowsAfter = granted->topLevelItemCount();
        });
        m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
        QTreeWidgetItem *root = m_ws->dxSecurity->topLevelItem(0);
        QTreeWidgetItem *folder = nullptr;
        for (int i = 0; root && i < root->childCount() && !folder; ++i)
            if (root->child(i)->text(1) == type)
                folder = root->child(i);
        QVERIFY(folder);
        folder->setExpanded(true);
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; i < folder->childCount() && !node; ++i)
            if (folder->child(i)->text(0) == grantee)
                node = folder->child(i);
        QVERIFY(node);
        m_ws->dxSecurity->setCurrentItem(node);
        fmSQLMain->command(command)->trigger();
        QVERIFY2(seen.out.contains(QLatin1String("revoke"), Qt::CaseInsensitive), qPrintable(seen.out));
        QCOMPARE(seen.back, QString());
        QCOMPARE(seen.boxes, QStringList{duplicate});
        QVERIFY(seen.rows > 0);
        QCOMPARE(seen.rowsAfter, seen.rows);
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

    // In edit mode the tool buttons act on the source editor (copy, delete, undo, redo,
    // paste), the user's change enables the window's apply button, the caret's line and
    // column show in the status line, and the window is the editor host of its kind
    // until it closes.
    void sourceEditorCommands_data() { sourceDesignerRows(); }
    void sourceEditorCommands()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, kind);
        QFETCH(QString, applyButton);
        struct
        {
            bool found = false;
            int code = -1;
            bool registered = false;
            bool applyBefore = true;
            QString original;
            QStringList texts;
            bool modified = false;
            bool applyAfter = false;
            QString caret;
        } seen;
        whenShown<TfmCodeDesigner>([&](TfmCodeDesigner *d) {
            QApplication::setActiveWindow(d);
            QsciScintilla *editor = d->mainEditor();
            auto *apply = d->findChild<QPushButton *>(applyButton);
            if (!editor || !apply)
                return;
            seen.found = true;
            seen.code = d->editorTraits().code;
            seen.registered = editorHostFor(seen.code) == d;
            seen.applyBefore = apply->isEnabled();
            // A paste ends its lines as the editor does (CR LF); the loaded text may not.
            const auto text = [editor] {
                return editor->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            };
            seen.original = text();
            editor->selectAll();
            d->btnCopy->click();
            d->btnDelete->click();
            seen.texts << text();
            d->btnUndo->click();
            seen.texts << text();
            d->btnRedo->click();
            seen.texts << text();
            d->btnPaste->click();
            seen.texts << text();
            seen.modified = d->Modified;
            seen.applyAfter = apply->isEnabled();
            editor->setCursorPosition(1, 2);
            seen.caret = d->lblStatic->text();
        });
        runOn(path, qPrintable(QStringLiteral("dxEdit") + kind));
        QVERIFY(seen.found);
        QVERIFY(seen.registered);
        QVERIFY(!seen.applyBefore);
        QVERIFY(seen.original.contains(u'\n'));
        QCOMPARE(seen.texts, (QStringList{QString(), seen.original, QString(), seen.original}));
        QVERIFY(seen.modified);
        QVERIFY(seen.applyAfter);
        QCOMPARE(seen.caret, QStringLiteral("2 行, 3 列"));
        QCOMPARE(editorHostFor(seen.code), nullptr);
    }

    // Reference mode: the source is read only, and the tool buttons and the window's
    // menu items that would change it are hidden; copy, find, print and preview stay.
    void referenceModeHidesEditing_data() { sourceDesignerRows(); }
    void referenceModeHidesEditing()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, kind);
        QFETCH(QString, menu);
        struct
        {
            bool found = false;
            bool readOnly = false;
            QStringList shownButtons;
            QStringList shownItems;
        } seen;
        whenShown<TfmCodeDesigner>([&](TfmCodeDesigner *d) {
            auto *items = d->findChild<QMenu *>(menu);
            if (!items)
                return;
            seen.found = true;
            seen.readOnly = d->mainEditor()->isReadOnly();
            for (QToolButton *b : {d->btnPrint, d->btnPreview, d->btnCut, d->btnCopy, d->btnPaste,
                                   d->btnDelete, d->btnUndo, d->btnRedo, d->btnSearch, d->btnReplace})
                if (!b->isHidden())
                    seen.shownButtons << b->objectName();
            for (QAction *a : items->actions())
                if (a->isVisible() && !a->isSeparator())
                    seen.shownItems << a->objectName();
        });
        runOn(path, qPrintable(QStringLiteral("dxRef") + kind));
        QVERIFY(seen.found);
        QVERIFY(seen.readOnly);
        QCOMPARE(seen.shownButtons, (QStringList{"btnPrint", "btnPreview", "btnCopy", "btnSearch"}));
        QCOMPARE(seen.shownItems, (QStringList{"dxUndo", "dxRedo", "dxCopy", "dxSelectAll", "dxSearch",
                                               "dxReplace", "dxPrint", "dxPreview"}));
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
