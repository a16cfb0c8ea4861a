// The object search dialog and its column list on the embedded engine: what the dialog
// remembers, the input checks, finding an object and a column in the tree, the column
// list's sort, size and default display, and the closing rules between the windows.

#include "../worksheet/WorksheetFixture.h"

#include "browser/ObjectSearch.h"
#include "browser/ObjectSearchRules.h"
#include "browser/SearchField.h"
#include "dictionary/SearchStatements.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace worksheettest;

namespace {

using Col = TfmSQLChild::ObjTreeColumn;

// Steps run one after the other from the event loop, each as soon as its window
// shows; each step has its own timer, so a step may open a modal window itself.
class ModalScript
{
public:
    ModalScript() = default;
    // The timer callbacks hold this object's address and the destructor deletes the timers, so a
    // copy would delete them a second time.
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;
    ~ModalScript() { qDeleteAll(m_timers); }

    // Both functions are copied into the timer's callback, but what they capture by reference must
    // live until run() returns.
    void add(std::function<bool()> ready, std::function<void()> action)
    {
        const int step = int(m_timers.size());
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this, timer, step, ready, action] {
            // A step waits for its turn as well as for its window, so two steps with the same
            // condition still run in the order they were added.
            if (m_next != step || !ready())
                return;
            timer->stop();
            // Stopping the timer and moving on come before the action, because the action may open
            // a modal window and not return until it closes. The next step runs inside that nested
            // event loop and must find m_next already pointing to it, while this one must not fire
            // again.
            ++m_next;
            action();
        });
        m_timers.append(timer);
    }
    // Runs run() with the steps armed; the dialogs still open after a minute are closed
    // so that a step that never comes fails the case instead of hanging it.
    void run(const std::function<void()> &run)
    {
        // Started only here, so no step can run while the script is still being put together.
        for (QTimer *timer : std::as_const(m_timers))
            timer->start();
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            // The column window is closed first, because it was opened from within the dialog; the
            // dialog behind it comes next.
            if (fmSearchField)
                fmSearchField->reject();
            if (fmObjSearch)
                fmObjSearch->reject();
        });
        watchdog.start(60000);
        // Blocks until the window opened by the function closes; the steps run meanwhile. Leaving
        // the scope afterwards also ends the watchdog.
        run();
    }
    // Says that every step was started, not that its checks passed: a failing QCOMPARE in a step
    // leaves only that step's function, and m_next was raised before it.
    bool finished() const { return m_next == m_timers.size(); }

private:
    QList<QTimer *> m_timers;
    int m_next = 0;
};

// The dialog counts as shown only while the column window is not, so that a step meant for the
// time after the column window does not run too early.
bool dialogShown()
{
    return fmObjSearch && fmObjSearch->isVisible() && !(fmSearchField && fmSearchField->isVisible());
}

bool fieldsShown()
{
    return fmSearchField && fmSearchField->isVisible();
}

QString registryValue(const QString &key, const QString &name)
{
    Registry reg;
    // A key without values does not exist.
    return reg.openKey(key, false) && reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<none>");
}

QString searchValue(const char *name)
{
    return registryValue(TfmObjSearch::registryKey(), QString::fromLatin1(name));
}

void clearSearchKey()
{
    Registry reg;
    reg.deleteKey(TfmObjSearch::registryKey());
}

// The kind chosen as the user does, through the dropped-down list.
void chooseKind(TfmObjSearch *dialog, const QString &caption)
{
    // An unknown caption makes findText() return -1 and leaves no kind chosen, so captions must
    // match the list exactly.
    dialog->cmbObjectType->showPopup();
    dialog->cmbObjectType->setCurrentIndex(dialog->cmbObjectType->findText(caption));
    dialog->cmbObjectType->hidePopup();
}

QStringList items(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QString cell(TfmSearchField *window, int row, int column)
{
    return window->fields->index(row, column).data().toString();
}

QStringList columnTexts(TfmSearchField *window, int column)
{
    QStringList texts;
    for (int row = 0; row < window->rowCount(); ++row)
        texts << cell(window, row, column);
    return texts;
}

void clickHeader(TfmSearchField *window, int section)
{
    // The section position is relative to the viewport and includes scrolling, and the click goes
    // to the viewport, which is where the header receives its mouse events. The middle of the
    // section keeps clear of the resize handles at its edges.
    QHeaderView *header = window->dxFields->header();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void doubleClickRow(TfmSearchField *window, int row)
{
    const QRect rect = window->dxFields->visualRect(window->fields->index(row, FieldListModel::dxColName));
    // The single click comes first because the view accepts a double click only on the row that
    // was pressed before it.
    QTest::mouseClick(window->dxFields->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(window->dxFields->viewport(), Qt::LeftButton, {}, rect.center());
}

// The column search typed into the dialog and started.
void searchColumns(TfmObjSearch *dialog, const QString &schema, const QString &pattern,
                   bool caseSensitive = false)
{
    // The click at the end starts the search at once. If it opens the column window, the call may
    // not return before that window closes, so whatever is to happen there must already be a later
    // step of the script.
    dialog->cmbObjectType->setCurrentIndex(objsearch::FieldKind);
    dialog->cmbSchema->setEditText(schema);
    dialog->edtFieldName->setText(pattern);
    dialog->cbOption1->setChecked(caseSensitive);
    QTest::mouseClick(dialog->btnSearch, Qt::LeftButton);
}

void searchObject(TfmObjSearch *dialog, const QString &schema, const QString &kind, const QString &name,
                  bool caseSensitive = false)
{
    dialog->cmbSchema->setEditText(schema);
    dialog->cmbObjectType->setCurrentIndex(dialog->cmbObjectType->findText(kind));
    // The name is entered after the kind, since a change of kind can replace the name.
    dialog->cmbObject->setEditText(name);
    dialog->cbOption1->setChecked(caseSensitive);
    QTest::mouseClick(dialog->btnSearch, Qt::LeftButton);
}

// Built from the plain names from the root down, for example "SRCHU/テーブル/EMP"; no node gives an
// empty string, so a missing selection fails a comparison instead of crashing.
QString path(const QTreeWidgetItem *node)
{
    QStringList names;
    for (; node; node = node->parent())
        names.prepend(node->text(Col::dxObjName));
    return names.join(u'/');
}

} // namespace

// Dialog and column window run against real objects created once in initTestCase(). A typical case
// opens a worksheet, scripts the steps, and calls ShowObjectSearch(), which returns when the
// dialog has closed. Messages collect in m_boxes, and what the search remembers is read back from
// the registry.
class TestObjectSearch : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Also stored in m_ws, so that the worksheet is known outside the case that opened it.
    TfmSQLChild *openSystem()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        return m_ws;
    }

private slots:
    // Message boxes are recorded before anything else, so that a failure while setting up is
    // caught as well. The objects are shared by all cases and several compare complete lists, so
    // one more table or column here changes the expected results.
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER srchu IDENTIFIED BY srchu",
                 "GRANT CONNECT, RESOURCE, CREATE SYNONYM, CREATE VIEW TO srchu",
                 "CREATE TABLE srchu.EMP (C_NO NUMBER(4) NOT NULL, C_NAME VARCHAR2(10), C_SAL NUMBER(7,2), "
                 "C_DATE DATE, C_CODE9 VARCHAR2(9) DEFAULT 'A'  , CONSTRAINT EMP_PK PRIMARY KEY (C_NO))",
                 "CREATE TABLE srchu.IOTTAB (IOT_K NUMBER CONSTRAINT IOTTAB_PK PRIMARY KEY, IOT_V "
                 "VARCHAR2(5)) "
                 "ORGANIZATION INDEX",
                 "CREATE VIEW srchu.V1 AS SELECT C_NO FROM srchu.EMP",
                 "CREATE SYNONYM srchu.S1 FOR srchu.EMP",
                 "CREATE SYNONYM srchu.S2 FOR srchu.EMP",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        // A long query for the command state while a statement runs.
        m_system->executeDirect(QStringLiteral("CREATE TABLE srchu.D10 (N NUMBER)"));
        // Ten rows, 0 to 9, as digits. The three-way join below makes 1000 rows from them, 0 to
        // 999; the digits 4, 0 and 7 give 407.
        for (int i = 0; i < 10; ++i)
            m_system->executeDirect(QStringLiteral("INSERT INTO srchu.D10 VALUES (%1)").arg(i));
        m_system->executeDirect(QStringLiteral("CREATE TABLE srchu.T1000 (N NUMBER)"));
        m_system->executeDirect(QStringLiteral("INSERT INTO srchu.T1000 SELECT A.N * 100 + B.N * 10 + C.N "
                                               "FROM srchu.D10 A, srchu.D10 B, srchu.D10 C"));
        // The inserted rows become visible to the worksheet's own session only with the commit.
        m_system->commit();
    }

    // Search memory and sort order both outlive the dialog, one in the registry and the other in
    // globals, so each case would otherwise start from what the previous one left.
    void init()
    {
        m_boxes.clear();
        clearSearchKey();
        // As after program start.
        objsearch::FieldSortColumn = 0;
        objsearch::FieldSortNumeric = false;
        objsearch::FieldSortDescending.fill(false);
    }
    void cleanup() { closeCaseWorksheet(); }
    void cleanupTestCase() { releaseShell(); }

    // ---- what the dialog shows and remembers ----

    void firstUseThenTheLastSearchIsRestored()
    {
        // Two dialogs in a row: the first starts from an empty key and leaves its search there,
        // the second must show it again.
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        ModalScript script;
        script.add(dialogShown, [&] {
            TfmObjSearch *d = fmObjSearch;
            QCOMPARE(d->windowTitle(), QStringLiteral("オブジェクト検索"));
            QCOMPARE(d->cmbObjectType->count(), 16);
            QCOMPARE(d->cmbObjectType->currentText(), QStringLiteral("フィールド"));
            QVERIFY(d->edtFieldName->isVisible());
            QVERIFY(!d->cmbObject->isVisible());
            QCOMPARE(d->edtFieldName->text(), QString());
            QCOMPARE(d->Label2->text(), QStringLiteral("フィールド名 ： "));
            QVERIFY(!d->cbOption1->isChecked());
            QVERIFY(d->btnSearch->isDefault());
            // Lower case with the case option on matches none of the upper-case columns;
            // the search passed the checks, so it is remembered all the same.
            searchColumns(d, QStringLiteral("SRCHU"), QStringLiteral("c_sal"), true);
            QVERIFY(d->isVisible());
            QVERIFY(!fmSearchField);
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        });
        // Returns only when the dialog has closed, so the lines after it see the final state.
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        QCOMPARE(m_boxes, QStringList{QStringLiteral("該当するフィールドは見つかりませんでした。")});
        QVERIFY(!fmObjSearch);
        QCOMPARE(searchValue("ObjType"), QStringLiteral("フィールド"));
        QCOMPARE(searchValue("ObjName"), QStringLiteral("c_sal"));
        // A ticked case option is stored as the text "True"; lowerCaseNameFindsTheTable() shows
        // that an unticked one is stored as an empty text.
        QCOMPARE(searchValue("SearchOp"), QStringLiteral("True"));

        // A script runs through once, so the second dialog needs a new one.
        ModalScript again;
        again.add(dialogShown, [&] {
            TfmObjSearch *d = fmObjSearch;
            QCOMPARE(d->cmbObjectType->currentText(), QStringLiteral("フィールド"));
            QCOMPARE(d->edtFieldName->text(), QStringLiteral("c_sal"));
            QVERIFY(d->cbOption1->isChecked());
            d->reject();
        });
        again.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(again.finished());
    }

    void patternChecks_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("warning");
        // Blanks alone count as no input, not as a pattern.
        QTest::newRow("empty") << QStringLiteral("  ")
                               << QStringLiteral("フィールド名が入力されていません。");
        QTest::newRow("star and percent")
            << QStringLiteral("*%") << QStringLiteral("ワイルドカードだけでの検索は出来ません。");
        // A blank between wildcards does not make the pattern searchable.
        QTest::newRow("every wildcard")
            << QStringLiteral("_ ?") << QStringLiteral("ワイルドカードだけでの検索は出来ません。");
    }
    // A refused pattern is neither searched nor remembered.
    void patternChecks()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, warning);
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        ModalScript script;
        script.add(dialogShown, [&] {
            searchColumns(fmObjSearch, QStringLiteral("SRCHU"), pattern);
            QVERIFY(fmObjSearch->isVisible());
            fmObjSearch->reject();
        });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        QCOMPARE(m_boxes, QStringList{warning});
        QCOMPARE(searchValue("ObjName"), QStringLiteral("<none>"));
    }

    // The name list at creation is the remembered kind's, whatever node is focused.
    void nameListBelongsToTheKindShown()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        {
            // The block closes the key before the dialog reads it.
            Registry reg;
            QVERIFY(reg.openKey(TfmObjSearch::registryKey(), true));
            reg.writeString(QStringLiteral("ObjType"), QStringLiteral("シノニム"));
            reg.writeString(QStringLiteral("ObjName"), QStringLiteral("S2"));
        }
        QTreeWidgetItem *root = nullptr;
        for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i)
            if (ws->dxObjTree->topLevelItem(i)->text(Col::dxObjName) == QLatin1String("SRCHU"))
                root = ws->dxObjTree->topLevelItem(i);
        QVERIFY(root);
        // The tree loads its folders when they are opened, so each level has to be expanded before
        // its children can be looked through.
        root->setExpanded(true);
        QTreeWidgetItem *views = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(Col::dxObjType) == QLatin1String("VIEW"))
                views = root->child(i);
        QVERIFY(views);
        views->setExpanded(true);
        QVERIFY(views->childCount() == 1);
        // The focused view and the remembered synonym kind disagree on purpose: the schema has to
        // come from the node, but the kind and its names from the registry.
        ws->dxObjTree->setCurrentItem(views->child(0));

        // Shown without being run modally, so the checks can follow directly and no script is
        // needed.
        TfmObjSearch dialog(ws);
        dialog.show();
        QCOMPARE(dialog.cmbSchema->currentText(), QStringLiteral("SRCHU"));
        QCOMPARE(dialog.cmbObjectType->currentText(), QStringLiteral("シノニム"));
        QCOMPARE(items(dialog.cmbObject), QStringList({"S1", "S2"}));
        QCOMPARE(dialog.cmbObject->currentText(), QStringLiteral("S2"));
        QVERIFY(dialog.cmbObject->isVisible());
        QVERIFY(!dialog.edtFieldName->isVisible());
        QCOMPARE(dialog.Label2->text(), QStringLiteral("オブジェクト名 ： "));
        QVERIFY(!dialog.cbOption1->isChecked());
    }

    void kindChangeKeepsTheEnteredName()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        TfmObjSearch dialog(ws);
        dialog.show();
        dialog.cmbSchema->setEditText(QStringLiteral("SRCHU"));
        chooseKind(&dialog, QStringLiteral("ビュー"));
        QCOMPARE(items(dialog.cmbObject), QStringList{"V1"});
        // Typed while views are listed, where no S2 exists. The change to synonyms finds it in the
        // new list and keeps it; V1, carried over the same way further down, is not a synonym and
        // gives way to S1.
        dialog.cmbObject->setEditText(QStringLiteral("S2"));
        chooseKind(&dialog, QStringLiteral("シノニム"));
        QCOMPARE(items(dialog.cmbObject), QStringList({"S1", "S2"}));
        QCOMPARE(dialog.cmbObject->currentText(), QStringLiteral("S2"));
        // A name the new kind lacks gives its first name.
        chooseKind(&dialog, QStringLiteral("ビュー"));
        QCOMPARE(dialog.cmbObject->currentText(), QStringLiteral("V1"));
        chooseKind(&dialog, QStringLiteral("シノニム"));
        QCOMPARE(dialog.cmbObject->currentText(), QStringLiteral("S1"));
        // A schema without objects of the kind: an empty list and name, and the search
        // does nothing.
        chooseKind(&dialog, QStringLiteral("順序"));
        // The fixture creates no sequence in this schema, so the list for this kind is empty.
        QCOMPARE(dialog.cmbObject->count(), 0);
        QCOMPARE(dialog.cmbObject->currentText(), QString());
        QTest::mouseClick(dialog.btnSearch, Qt::LeftButton);
        QVERIFY(m_boxes.isEmpty());
        // The search with an empty name stops before the point where it would be remembered.
        QCOMPARE(searchValue("ObjName"), QStringLiteral("<none>"));
        // Back to the field kind: the edit takes the list's place.
        chooseKind(&dialog, QStringLiteral("フィールド"));
        QVERIFY(dialog.edtFieldName->isVisible());
        QVERIFY(!dialog.cmbObject->isVisible());
    }

    // ---- the object search ----

    void lowerCaseNameFindsTheTable()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        const int beeps = Desktop::beepCount();
        ModalScript script;
        script.add(dialogShown, [&] {
            // The step does not close the dialog: finding the object has to do that. Otherwise
            // run() would last until the watchdog.
            searchObject(fmObjSearch, QStringLiteral("SRCHU"), QStringLiteral("テーブル"),
                         QStringLiteral("emp"));
        });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        // Taken as a difference, because the counter also holds the beeps of earlier cases.
        QCOMPARE(Desktop::beepCount(), beeps);
        QVERIFY(ws->ObjectFound);
        QTreeWidgetItem *node = ws->dxObjTree->currentItem();
        QVERIFY(node);
        QCOMPARE(path(node), QStringLiteral("SRCHU/テーブル/EMP"));
        // The folder and the schema root above the table must both be open, or the selected node
        // would be hidden.
        QVERIFY(node->parent()->isExpanded());
        QVERIFY(node->parent()->parent()->isExpanded());
        QCOMPARE(ws->pgcObject->currentIndex(), 0);
        // The table's property sheet is shown.
        QVERIFY(ws->dxObjProperty->topLevelItemCount() > 0);
        QCOMPARE(ws->dxObjProperty->topLevelItem(0)->text(0), QStringLiteral("レコード件数"));
        QCOMPARE(searchValue("ObjType"), QStringLiteral("テーブル"));
        QCOMPARE(searchValue("ObjName"), QStringLiteral("emp"));
        QCOMPARE(searchValue("SearchOp"), QString());

        // Reopened, the kind is restored; the name typed is not in the list, so its
        // first name is offered, for the focused node's schema.
        ModalScript again;
        again.add(dialogShown, [&] {
            QCOMPARE(fmObjSearch->cmbSchema->currentText(), QStringLiteral("SRCHU"));
            QCOMPARE(fmObjSearch->cmbObjectType->currentText(), QStringLiteral("テーブル"));
            // IOTTAB is not offered here, since the tree's table folder does not list
            // index-organized tables. The table list of the column window does contain it.
            QCOMPARE(items(fmObjSearch->cmbObject), QStringList({"D10", "EMP", "T1000"}));
            QCOMPARE(fmObjSearch->cmbObject->currentText(), QStringLiteral("D10"));
            fmObjSearch->reject();
        });
        again.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(again.finished());
    }

    void notFoundKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("caseSensitive");
        QTest::newRow("no folder of the kind") << "SRCHU"
                                               << "順序"
                                               << "EMP" << false;
        QTest::newRow("no such schema") << "NOSUCH"
                                        << "テーブル"
                                        << "EMP" << false;
        // The case option applies to the schema as well: the name EMP is right, and only the
        // lower-case schema prevents the match.
        QTest::newRow("schema in lower case, option on") << "srchu"
                                                         << "テーブル"
                                                         << "EMP" << true;
        QTest::newRow("name in lower case, option on") << "SRCHU"
                                                       << "テーブル"
                                                       << "emp" << true;
        // The quote is looked for as part of the name, so the result is "not found" and not a
        // statement error.
        QTest::newRow("quote in the name") << "SRCHU"
                                           << "テーブル"
                                           << "E'MP" << false;
        QTest::newRow("an index-organized table") << "SRCHU"
                                                  << "テーブル"
                                                  << "IOTTAB" << false;
    }
    // The dialog warns and stays for another search, which then finds the table.
    void notFoundKeepsTheDialogOpen()
    {
        QFETCH(QString, schema);
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, caseSensitive);
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        ModalScript script;
        // Both searches run in one step, because the first leaves the dialog open. The second
        // finds the table and closes the dialog, which ends run().
        script.add(dialogShown, [&] {
            searchObject(fmObjSearch, schema, kind, name, caseSensitive);
            QVERIFY(fmObjSearch->isVisible());
            QCOMPARE(m_boxes, QStringList{QStringLiteral("該当するオブジェクトは見つかりませんでした。")});
            QVERIFY(!ws->ObjectFound);
            // A schema in lower case is found with the option off.
            searchObject(fmObjSearch, QStringLiteral("srchu"), QStringLiteral("テーブル"),
                         QStringLiteral("Emp"));
        });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        // Still the one warning of the first search; the successful one adds none.
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(path(ws->dxObjTree->currentItem()), QStringLiteral("SRCHU/テーブル/EMP"));
    }

    // ---- the column list ----

    void columnListSortsAndShowsSizes()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        ModalScript script;
        // Finding columns opens the column window from within this click, so the next step runs
        // before this one has returned.
        script.add(dialogShown,
                   [&] { searchColumns(fmObjSearch, QStringLiteral("SRCHU"), QStringLiteral("c*")); });
        script.add(fieldsShown, [&] {
            TfmSearchField *w = fmSearchField;
            QVERIFY(!fmObjSearch->isVisible());
            QCOMPARE(w->windowTitle(), QStringLiteral("オブジェクト検索 - フィールド一覧"));
            QCOMPARE(w->cmbSchema->currentText(), QStringLiteral("SRCHU"));
            QCOMPARE(w->cmbTable->currentText(), QStringLiteral("指定しない"));
            QCOMPARE(w->edtFieldName->text(), QStringLiteral("c*"));
            // Ordered by name, not in the order of the table definition, where C_NO comes first.
            QCOMPARE(columnTexts(w, FieldListModel::dxColName),
                     QStringList({"C_CODE9", "C_DATE", "C_NAME", "C_NO", "C_SAL"}));
            // The numbers count the displayed rows, not the columns of the table, so they stay 1
            // to 5 after each sort below.
            QCOMPARE(columnTexts(w, FieldListModel::dxColNo), QStringList({"1", "2", "3", "4", "5"}));
            // The length for character columns and the precision for numbers: C_SAL is
            // NUMBER(7,2), so 7 here and 2 as its scale. A date has neither.
            QCOMPARE(columnTexts(w, FieldListModel::dxDataSize), QStringList({"9", "", "10", "4", "7"}));
            QCOMPARE(columnTexts(w, FieldListModel::dxDataScale), QStringList({"", "", "", "0", "2"}));
            // The table was created with blanks after the default 'A'; they are not shown.
            QCOMPARE(columnTexts(w, FieldListModel::dxDefaultData), QStringList({"'A'", "", "", "", ""}));
            // Row 3 is C_NO, declared NOT NULL, and has the mark; row 2 is C_NAME, which may be
            // null, and has none.
            QCOMPARE(w->fields->index(3, FieldListModel::dxNull).data(Qt::CheckStateRole).toInt(),
                     int(Qt::Checked));
            QCOMPARE(w->fields->index(2, FieldListModel::dxNull).data(Qt::CheckStateRole).toInt(),
                     int(Qt::Unchecked));
            QCOMPARE(
                w->fields->headerData(FieldListModel::dxDataSize, Qt::Horizontal, Qt::DisplayRole).toString(),
                QStringLiteral("サイズ"));

            clickHeader(w, FieldListModel::dxDataSize);
            // The first click sorts descending and by number: as text, "9" would come before "10".
            // The row without a size comes last here and first after the second click.
            QCOMPARE(columnTexts(w, FieldListModel::dxDataSize), QStringList({"10", "9", "7", "4", ""}));
            QCOMPARE(columnTexts(w, FieldListModel::dxColNo), QStringList({"1", "2", "3", "4", "5"}));
            clickHeader(w, FieldListModel::dxDataSize);
            QCOMPARE(columnTexts(w, FieldListModel::dxDataSize), QStringList({"", "4", "7", "9", "10"}));
            // "No." has no key: its click leaves the order.
            clickHeader(w, FieldListModel::dxColNo);
            QCOMPARE(columnTexts(w, FieldListModel::dxDataSize), QStringList({"", "4", "7", "9", "10"}));
            clickHeader(w, FieldListModel::dxColName);
            // The list started in ascending order of names, so the first click on this header
            // reverses it.
            QCOMPARE(columnTexts(w, FieldListModel::dxColName),
                     QStringList({"C_SAL", "C_NO", "C_NAME", "C_DATE", "C_CODE9"}));

            // A new search narrowed to the table with an empty pattern lists its columns.
            w->cmbTable->setCurrentIndex(w->cmbTable->findText(QStringLiteral("IOTTAB")));
            w->edtFieldName->clear();
            QTest::mouseClick(w->btnSearch, Qt::LeftButton);
            // Ascending by name again, although the list was last sorted the other way: a new
            // search does not take over that order.
            QCOMPARE(columnTexts(w, FieldListModel::dxColName), QStringList({"IOT_K", "IOT_V"}));
            // One that finds nothing keeps the list.
            w->edtFieldName->setText(QStringLiteral("NOTHING*"));
            QTest::mouseClick(w->btnSearch, Qt::LeftButton);
            QCOMPARE(columnTexts(w, FieldListModel::dxColName), QStringList({"IOT_K", "IOT_V"}));
            QCOMPARE(m_boxes, QStringList{QStringLiteral("条件に該当するフィールドは存在しません。")});
            // Remembered although nothing was found, because the pattern passed the input checks.
            QCOMPARE(searchValue("ObjName"), QStringLiteral("NOTHING*"));
            QTest::mouseClick(w->btnClose, Qt::LeftButton);
        });
        // "閉じる" shows the dialog again, which goes on where it was.
        script.add(dialogShown, [&] {
            QVERIFY(!fmSearchField || !fmSearchField->isVisible());
            // The dialog keeps its own pattern; the searches made in the column window do not
            // change its edit.
            QCOMPARE(fmObjSearch->edtFieldName->text(), QStringLiteral("c*"));
            fmObjSearch->reject();
        });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        QVERIFY(!fmSearchField);
    }

    void typedPatternsStayLiterals_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("listed");
        // The percent sign keeps its meaning as a wildcard: "c%al" covers C_SAL, with "_S" in the
        // place of the sign.
        QTest::newRow("percent typed on purpose") << QStringLiteral("c%al") << QStringList{"C_SAL"};
        QTest::newRow("quote") << QStringLiteral("C'*") << QStringList();
        QTest::newRow("quoted condition") << QStringLiteral("x' OR 'a'='a") << QStringList();
        QTest::newRow("blanks and double-byte") << QStringLiteral(" 社員 番号 ") << QStringList();
    }
    // What the user types is compared as a literal, never read as SQL: no error, and
    // only a name that matches it is listed.
    void typedPatternsStayLiterals()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, listed);
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QStringList sent;
        // Collects the text of each dictionary statement, so that the condition can be looked for
        // afterwards.
        connect(ws->DictQuery, &OraQuery::executed, this, [&] { sent << ws->DictQuery->sql(); });
        ModalScript script;
        script.add(dialogShown, [&] { searchColumns(fmObjSearch, QStringLiteral("SRCHU"), pattern); });
        // The column window opens only when something matches. For a row without matches this step
        // would never get its turn, and the script would hold until the watchdog.
        if (!listed.isEmpty()) {
            script.add(fieldsShown, [&] {
                QCOMPARE(columnTexts(fmSearchField, FieldListModel::dxColName), listed);
                fmSearchField->reject();
            });
        }
        script.add(dialogShown, [&] { fmObjSearch->reject(); });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        if (listed.isEmpty())
            QCOMPARE(m_boxes, QStringList{QStringLiteral("該当するフィールドは見つかりませんでした。")});
        else
            QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        // Built by the function that makes the name condition, so the check shows that the typed
        // text reached the dictionary in exactly this form. It must appear in at least one
        // statement, as others are sent too.
        const QString condition = dict::columnNameCondition(pattern, false);
        QVERIFY2(std::any_of(sent.cbegin(), sent.cend(),
                             [&](const QString &sql) { return sql.contains(condition); }),
                 qPrintable(sent.join(u'\n')));
    }

    void columnWindowChecks_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("warning");
        QTest::newRow("nothing chosen")
            << QString() << QString() << QStringLiteral("検索条件が入力されていません。");
        QTest::newRow("wildcards alone") << QStringLiteral("%?") << QString()
                                         << QStringLiteral("ワイルドカードだけでの検索は出来ません。");
        // Once a table is chosen, a pattern of wildcards alone is accepted, because the table
        // already limits the result.
        QTest::newRow("wildcards with a table") << QStringLiteral("*") << QStringLiteral("EMP") << QString();
    }
    void columnWindowChecks()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, table);
        QFETCH(QString, warning);
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        ModalScript script;
        script.add(dialogShown,
                   [&] { searchColumns(fmObjSearch, QStringLiteral("NOSUCH"), QStringLiteral("C_NO")); });
        script.add(fieldsShown, [&] {
            TfmSearchField *w = fmSearchField;
            // A schema that owns no table leaves "指定しない" and spans every schema.
            QCOMPARE(w->cmbSchema->currentIndex(), 0);
            // The view V1 has a C_NO as well, but one row is expected: the list contains the
            // columns of tables only.
            QCOMPARE(columnTexts(w, FieldListModel::dxTable), QStringList{"EMP"});
            if (!table.isEmpty()) {
                // The schema comes first, because choosing it fills the table list that is
                // searched two lines below.
                w->cmbSchema->setCurrentIndex(w->cmbSchema->findText(QStringLiteral("SRCHU")));
                QCOMPARE(items(w->cmbTable), QStringList({"指定しない", "D10", "EMP", "IOTTAB", "T1000"}));
                w->cmbTable->setCurrentIndex(w->cmbTable->findText(table));
            }
            w->edtFieldName->setText(pattern);
            QTest::mouseClick(w->btnSearch, Qt::LeftButton);
            if (warning.isEmpty()) {
                QVERIFY(m_boxes.isEmpty());
                // All five columns of EMP.
                QCOMPARE(w->rowCount(), 5);
            } else {
                QCOMPARE(m_boxes, QStringList{warning});
                // A refused search leaves the list as it was, with the one row from the dialog's
                // search.
                QCOMPARE(w->rowCount(), 1);
            }
            w->reject();
        });
        script.add(dialogShown, [&] { fmObjSearch->reject(); });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
    }

    void treeSearchSelectsTheColumn()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        ModalScript script;
        script.add(dialogShown,
                   [&] { searchColumns(fmObjSearch, QStringLiteral("SRCHU"), QStringLiteral("c_*a*")); });
        script.add(fieldsShown, [&] {
            TfmSearchField *w = fmSearchField;
            // C_NO and C_CODE9 have no A after the prefix and drop out, which puts C_SAL in row 2.
            QCOMPARE(columnTexts(w, FieldListModel::dxColName), QStringList({"C_DATE", "C_NAME", "C_SAL"}));
            w->dxFields->setCurrentIndex(w->fields->index(2, 0));
            // No step follows to close anything: a successful tree search has to close both
            // windows by itself.
            QTest::mouseClick(w->btnTreeSearch, Qt::LeftButton);
        });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QVERIFY(!fmObjSearch);
        QVERIFY(!fmSearchField);
        QVERIFY(ws->ObjectFound);
        QTreeWidgetItem *node = ws->dxObjTree->currentItem();
        QCOMPARE(path(node), QStringLiteral("SRCHU/テーブル/EMP/フィールド/C_SAL"));
        // Every ancestor must be open, from the column folder up to the schema root, for the
        // selected column to be visible.
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            QVERIFY2(up->isExpanded(), qPrintable(path(up)));
    }

    // The tree does not list an index-organized table: both windows close with the
    // warning, and no second message follows.
    void treeSearchOfAnUnlistedTable()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        ModalScript script;
        script.add(dialogShown,
                   [&] { searchColumns(fmObjSearch, QStringLiteral("SRCHU"), QStringLiteral("IOT_K")); });
        // A double click on a row does the same as the tree search button. The dictionary does
        // find IOT_K, so the window opens; only the tree has no node for its table.
        script.add(fieldsShown, [&] { doubleClickRow(fmSearchField, 0); });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        QCOMPARE(m_boxes, QStringList{QStringLiteral("該当するフィールドは見つかりませんでした。")});
        QVERIFY(!fmObjSearch);
        QVERIFY(!ws->ObjectFound);
    }

    void windowSizeIsKept()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        const QString key = Registry::ProductKey + QStringLiteral("\\FormSize\\SearchField");
        {
            // Without the key the window opens in its default size, which the first step compares.
            Registry reg;
            reg.deleteKey(key);
        }
        ModalScript script;
        script.add(dialogShown,
                   [&] { searchColumns(fmObjSearch, QStringLiteral("SRCHU"), QStringLiteral("C_NO")); });
        script.add(fieldsShown, [&] {
            QCOMPARE(fmSearchField->size(), QSize(634, 679));
            fmSearchField->resize(700, 500);
            // The size must be stored when the window closes by Escape too; the second opening
            // reads it back.
            QTest::keyClick(fmSearchField, Qt::Key_Escape);
        });
        // The dialog still holds its entries, so pressing the button repeats the same search.
        script.add(dialogShown, [&] { QTest::mouseClick(fmObjSearch->btnSearch, Qt::LeftButton); });
        script.add(fieldsShown, [&] {
            QCOMPARE(fmSearchField->size(), QSize(700, 500));
            fmSearchField->close();
        });
        script.add(dialogShown, [&] { fmObjSearch->reject(); });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        QCOMPARE(registryValue(key, QStringLiteral("fmSearchFieldWState")), QString());
        Registry reg;
        QVERIFY(reg.openKey(key, false));
        QCOMPARE(reg.readInteger(QStringLiteral("fmSearchFieldH"), 0), 500);
        QCOMPARE(reg.readInteger(QStringLiteral("fmSearchFieldW"), 0), 700);
    }

    // Long names and every title show whole in the column list.
    void columnListShowsNamesWhole()
    {
        // A schema of its own, so that the lists of srchu's tables and columns compared in other
        // cases stay as they are.
        for (const char *sql :
             {"CREATE USER srchlong IDENTIFIED BY srchlong",
              "CREATE TABLE srchlong.A_TABLE_NAME_OF_THIRTY_CHARS_ (A_COLUMN_NAME_OF_THIRTY_CHARS "
              "VARCHAR2(10))"})
            m_system->executeDirect(QString::fromLatin1(sql));
        m_system->commit();
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        // Filled with the titles of the columns that are too narrow, so that a failure names them
        // all at once.
        QStringList cut;
        ModalScript script;
        script.add(dialogShown,
                   [&] { searchColumns(fmObjSearch, QStringLiteral("SRCHLONG"), QStringLiteral("A*")); });
        script.add(fieldsShown, [&] {
            QTreeView *list = fmSearchField->dxFields;
            for (int c = 0; c < FieldListModel::ColumnCount; ++c) {
                // A column must be as wide as the wider of its contents and its title. The cast is
                // needed because QTreeView redeclares sizeHintForColumn() as protected, while it
                // is public in QAbstractItemView.
                const int wanted =
                    std::max(static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(c),
                             list->header()->sectionSizeHint(c));
                if (list->header()->sectionSize(c) < wanted)
                    cut << fmSearchField->fields->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            }
            fmSearchField->close();
        });
        script.add(dialogShown, [&] { fmObjSearch->reject(); });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    // ---- the command ----

    void commandOpensTheDialogAndWaitsForStatements()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        QVERIFY(commandEnabled("dxObjSearch"));
        ModalScript script;
        script.add(dialogShown, [&] { fmObjSearch->reject(); });
        // Triggered through the command rather than by calling the worksheet, so the link between
        // the two is tested; it blocks like the direct call.
        script.run([&] { fmSQLMain->command(QStringLiteral("dxObjSearch"))->trigger(); });
        QVERIFY(script.finished());
        QVERIFY(m_boxes.isEmpty());

        bool checked = false;
        // Starts with the value that fails, and checked tells separately whether the probe ran at
        // all, so a statement that ends too early cannot pass for a success.
        bool enabledWhileRunning = true;
        QTimer probe;
        whenRunning(probe, ws, 0, [&] {
            checked = true;
            enabledWhileRunning = commandEnabled("dxObjSearch");
            // The key is pressed while the statement runs, so that the case need not sit through
            // the whole query: 1000 by 1000 by 10 rows is ten million combinations.
            pressKey(ws, Qt::Key_Escape);
        });
        ws->currentEditor()->setText(
            QStringLiteral("SELECT MAX(A.N + B.N + C.N) FROM srchu.T1000 A, srchu.T1000 B, srchu.D10 C"));
        fmSQLMain->command(QStringLiteral("dxExecute"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!ws->ExecutingSQL, 60000);
        QVERIFY(checked);
        QVERIFY(!enabledWhileRunning);
        // The command must come back once the statement has ended.
        QVERIFY(commandEnabled("dxObjSearch"));
    }

    // A dictionary that fails reaches the error sink once; the dialog can still be used
    // and closed.
    void dictionaryErrorIsReportedOnce()
    {
        TfmSQLChild *ws = openSystem();
        QVERIFY(ws);
        ModalScript script;
        script.add(dialogShown, [&] {
            // Ends the worksheet's session from the second one, and only after the dialog has
            // opened, so that loading the names for the new kind is the first dictionary access to
            // fail.
            m_system->executeDirect(
                QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(ws->SessionSID, ws->SessionSerial));
            chooseKind(fmObjSearch, QStringLiteral("テーブル"));
            QCOMPARE(m_boxes.size(), 1);
            QCOMPARE(fmObjSearch->cmbObject->count(), 0);
            QVERIFY(fmObjSearch->isVisible());
            QTest::mouseClick(fmObjSearch->btnCancel, Qt::LeftButton);
        });
        script.run([&] { ws->ShowObjectSearch(); });
        QVERIFY(script.finished());
        // Counted again after closing, since leaving the dialog must not bring a second message.
        QCOMPARE(m_boxes.size(), 1);
    }
};

QTEST_MAIN(TestObjectSearch)
#include "tst_objectsearch.moc"
