// The query builder's two trees on the embedded engine: the object tree's lazy
// loading, images, keys and popup; tables and columns reaching the grids by double
// click, popup and drops; the query-file tree's commands on a real query folder,
// with the disk made to fail where the tree must stay truthful.

#include "WorksheetFixture.h"

#include "core/Settings.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "querybuilder/QueryBuilder.h"
#include "querybuilder/QueryFiles.h"
#include "querybuilder/QueryTexts.h"
#include "saved/ConditionGrids.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace worksheettest;
using ConditionGrid::GridView;

namespace {

using QB = TfmQueryBuilder;

// Answers the next input box with text (an empty text cancels it).
void answerInput(const QString &text)
{
    // The input box is expected to be modal and to block whoever opens it, so the answer is
    // arranged beforehand: call this first, then trigger the command, and the timer fires inside
    // the box's own event loop.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // Until an input box is the active modal widget a tick does nothing and the next one looks
        // again 10 ms later. If no box comes up the timer goes on waiting and would answer the
        // next one that does, so call this just where a box is expected.
        if (!dialog)
            return;
        // Stopped before the dialog is closed, so that one call answers exactly one box. The timer
        // is released with deleteLater because this code runs from its own signal.
        timer->stop();
        timer->deleteLater();
        if (text.isEmpty()) {
            dialog->reject();
        } else {
            dialog->setTextValue(text);
            dialog->accept();
        }
    });
    timer->start();
}

// A drag entering, moving over and dropped on a widget as it receives them; the
// result says whether the drop was taken. The mime data is the caller's.
bool dragAndDrop(QWidget *viewport, QMimeData *mime, QPoint at = QPoint(5, 5))
{
    // Enter, move and drop go out in the order Qt itself uses. Qt passes moves and drops on to the
    // widget that accepted the enter, so a refused step ends the sequence at once with false.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    // The accept flag is cleared before sending, here and in the two later steps, so a true flag
    // afterwards can come from nothing but a handler that accepted the event.
    enter.ignore();
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QApplication::sendEvent(viewport, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), actions, mime, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

// A file that can't be opened yields "<missing>" instead of an empty array, so a comparison tells
// a lost file from an empty one and shows it in the failure text.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Missing parent folders are made first, so "a/b/c/x.xml" needs no preparation. QVERIFY returns
// from this helper alone: a failure is recorded, but the calling test runs on. The file is flushed
// and closed when the helper returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the texts of the direct children in tree order, so comparisons check sorting as well as
// content. A null item gives an empty list, just like a node without children.
QStringList childTexts(const QTreeWidgetItem *item, int column = 0)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts.append(item->child(i)->text(column));
    return texts;
}

// Looks at direct children only and returns the first match in column 0. Null goes in and comes
// out without harm, which lets callers walk down a path and test the result once at the end.
QTreeWidgetItem *childNamed(QTreeWidgetItem *item, const QString &text)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text)
            return item->child(i);
    return nullptr;
}

} // namespace

// All cases share one builder, held in fmQueryBuilder, and one set of database tables. init()
// opens a worksheet and shows the builder for each case, cleanup() empties the builder and closes
// the worksheet again. Message boxes are collected as text in m_boxes, so a case checks both what
// was said and that nothing else was.
class TestQueryBuilderTrees : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Read from the global at each call and not kept in a member, because recreate() replaces the
    // object in the middle of a test.
    TfmQueryBuilder *qb() const { return fmQueryBuilder; }
    // Ends with a slash, so the tests append relative names such as "a/y.xml" directly.
    QString queryFolder() const { return Paths::dataFolder() + QStringLiteral("/SQLQuery/"); }

    void showBuilder()
    {
        qb()->show();
        QApplication::setActiveWindow(qb());
    }

    // The worksheet's object tree with these schemas, then the builder shown.
    void showWithSchemas(const QStringList &schemas)
    {
        // The worksheet's tree is reduced to bare schema nodes, which the builder takes over when
        // it is shown. Each item belongs to the tree it is constructed with, so clear() is all the
        // clean-up needed.
        m_ws->dxObjTree->clear();
        for (const QString &name : schemas) {
            auto *root = new QTreeWidgetItem(m_ws->dxObjTree);
            root->setText(TfmSQLChild::dxObjNameST, name);
            root->setText(TfmSQLChild::dxObjName, name);
        }
        // Hidden first so that the following show is a real one: the object tree is refreshed per
        // showing, and a window already visible would keep the nodes it has.
        qb()->hide();
        showBuilder();
    }

    // A node of the object tree by its texts from the schema down, expanding on the way.
    QTreeWidgetItem *node(const QStringList &path)
    {
        QTreeWidget *tree = qb()->dxObject;
        QTreeWidgetItem *item = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !item; ++i)
            if (tree->topLevelItem(i)->text(0) == path.first())
                item = tree->topLevelItem(i);
        // Each level is expanded before its children are searched, because they are loaded on
        // expansion. For SCOTT, テーブル, EMP the schema and the folder are opened while EMP itself
        // stays as it was. A name not found ends the loop with null. The path must hold at least
        // one name.
        for (qsizetype i = 1; item && i < path.size(); ++i) {
            item->setExpanded(true);
            item = childNamed(item, path.at(i));
        }
        return item;
    }

    // Does what node() does and opens the last node too, so its own children are loaded and can be
    // counted.
    QTreeWidgetItem *expandedNode(const QStringList &path)
    {
        QTreeWidgetItem *item = node(path);
        if (item)
            item->setExpanded(true);
        return item;
    }

    // The popup and double click handlers are called without a node and work on the tree's current
    // item, so this has to come before them. If the path isn't found, the current item stays where
    // it was.
    QTreeWidgetItem *focusNode(const QStringList &path)
    {
        QTreeWidgetItem *item = node(path);
        if (item)
            qb()->dxObject->setCurrentItem(item);
        return item;
    }

    // Returns false for a path that doesn't exist as well as for a refused drop. A check that
    // expects a refusal therefore depends on the path being spelled correctly.
    bool drop(GridView *grid, const QStringList &path)
    {
        QTreeWidgetItem *item = node(path);
        if (!item)
            return false;
        // No QDrag is involved that would take over the mime data, so it is owned here and
        // released once the drop has been handled.
        std::unique_ptr<QMimeData> mime(qb()->objectNodeMime(item));
        return dragAndDrop(grid->viewport(), mime.get());
    }

    // Refers to the query inside the current builder's model, so every call sees the latest state.
    // Don't keep the reference across recreate().
    const qb::Query &q() const { return qb()->model().query(); }

    // Types text into a cell through its editor, as the user does.
    void type(GridView *grid, const QModelIndex &index, const QString &text)
    {
        // The checks in this helper leave only the helper when they fail, so the calling test goes
        // on to its next line with the failure recorded.
        QVERIFY2(index.isValid(), "no such cell");
        grid->setCurrentIndex(index);
        grid->edit(index);
        // indexWidget() finds the editor that edit() has just opened in the cell. It may be a
        // combo box or a plain line edit, and the text is set in the way each of them needs.
        QWidget *editor = grid->indexWidget(index);
        QVERIFY2(editor, "no editor");
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setEditText(text);
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
        // Closing the editor is what carries the text into the model: after "E" is typed into
        // column 2 of the FROM grid, the row's alias reads "E".
        grid->endEdit();
    }

    // A new builder over the query folder as it is on disk now.
    void recreate()
    {
        // Put the files on disk first and call this afterwards. The old builder takes its trees
        // with it, so item pointers fetched earlier are dangling and have to be looked up again.
        delete fmQueryBuilder;
        fmQueryBuilder = new TfmQueryBuilder(fmSQLMain);
        // The builder is constructed on fmSQLMain; the flag makes it a top-level window of its
        // own, which can be shown and activated separately.
        fmQueryBuilder->setWindowFlag(Qt::Window, true);
        showWithSchemas({QStringLiteral("SCOTT")});
    }

    // The file tree has a single top-level item that stands for the query folder itself. Nodes
    // below it are addressed by title, so q.xml is found as "q".
    QTreeWidgetItem *fileRoot() const { return qb()->dxQueryFile->topLevelItem(0); }
    // Opens every folder on the way, though not the node it returns. An empty list gives the root,
    // and an unknown title gives null. Tests also call it just for the side effect of loading
    // nested nodes.
    QTreeWidgetItem *fileNode(const QStringList &titles) const
    {
        QTreeWidgetItem *item = fileRoot();
        for (const QString &title : titles) {
            item->setExpanded(true);
            item = childNamed(item, title);
            if (!item)
                return nullptr;
        }
        return item;
    }
    // The file commands act on the current item, so this decides which file or folder the next
    // trigger works on.
    void focusFile(QTreeWidgetItem *item) { qb()->dxQueryFile->setCurrentItem(item); }

    // One FROM row, so that the save commands have something to write.
    void oneTable()
    {
        // Expects an empty query, since the count afterwards must be exactly 1. The row comes from
        // a real drop, so the object tree must be showing SCOTT.
        QVERIFY(
            drop(qb()->dxFrom, {QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP")}));
        QCOMPARE(q().from.size(), 1);
    }

private slots:
    void initTestCase()
    {
        // The recorder is put in place before the shell is created, so that a message box raised
        // during start-up is noted and doesn't stop the run.
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // The order matters: the user precedes its objects, the type NUMS precedes HOLDER, which
        // uses it, and EMP precedes the view V3. KEYED and the storage table HOLDER_N exist to be
        // left out of the table list. Names carry the schema because the statements run as SYSTEM.
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE, CREATE VIEW TO scott",
                 "CREATE TABLE scott.EMP (EMPNO NUMBER, ENAME VARCHAR2(10), JOB VARCHAR2(9), MGR NUMBER, "
                 "SAL NUMBER, DEPTNO NUMBER)",
                 "CREATE TABLE scott.DEPT (DEPTNO NUMBER, DNAME VARCHAR2(14), LOC VARCHAR2(13))",
                 "CREATE TABLE scott.SALGRADE (GRADE NUMBER, LOSAL NUMBER, HISAL NUMBER)",
                 "CREATE TABLE scott.KEYED (ID NUMBER PRIMARY KEY, V VARCHAR2(5)) ORGANIZATION INDEX",
                 "CREATE TYPE scott.NUMS AS TABLE OF NUMBER",
                 "CREATE TABLE scott.HOLDER (ID NUMBER, N scott.NUMS) NESTED TABLE N STORE AS HOLDER_N",
                 "CREATE VIEW scott.V3 AS SELECT EMPNO, ENAME, SAL FROM scott.EMP",
                 "COMMIT",
             })
            m_system->executeDirect(QString::fromUtf8(sql));
        // Made once and kept from case to case; cases that need another query folder replace it
        // through recreate().
        fmQueryBuilder = new TfmQueryBuilder(fmSQLMain);
        fmQueryBuilder->setWindowFlag(Qt::Window, true);
    }

    void init()
    {
        m_boxes.clear();
        // These two options are pinned for every case, so the rows and statements expected below
        // don't depend on stored settings or on an earlier case.
        Settings.AddColName = false;
        Settings.AddAlias = false;
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        // Comes after the worksheet is open, because the schema nodes are written into that
        // worksheet's tree.
        showWithSchemas({QStringLiteral("SCOTT")});
    }

    void cleanup()
    {
        // A failing check returns from the test at once, perhaps with the hook still set. Clearing
        // it here keeps one failed case from making the writes of later cases fail too.
        TextFile::setWriteFailureHook({});
        if (qb()) {
            qb()->dxObjPopUp->hide();
            qb()->hide();
            // Empties the query, since the builder outlives the case and helpers such as
            // oneTable() rely on starting without FROM rows.
            qb()->dxClearClick();
        }
        closeCaseWorksheet();
    }

    void cleanupTestCase()
    {
        // The builder was constructed on fmSQLMain, so it goes before the shell is released.
        delete fmQueryBuilder;
        releaseShell();
    }

    // ---- the object tree ----

    void tablesViewsAndColumnsLoadOnce()
    {
        QTreeWidgetItem *scott = node({QStringLiteral("SCOTT")});
        QVERIFY(scott);
        // SCOTT, the user the worksheet is logged in as, has image 7 and blue text. The next test
        // shows the contrast: another schema has image 2 and a different colour.
        QCOMPARE(qb()->dxObjectGetStateIndex(scott), 7);
        QCOMPARE(scott->foreground(0).color(), QColor(Qt::blue));
        QTreeWidgetItem *tables = expandedNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル")});
        // The index-organised table and the nested table's storage are left out; the
        // rest in name order.
        QCOMPARE(childTexts(tables), QStringList({"DEPT", "EMP", "HOLDER", "SALGRADE"}));
        QCOMPARE(qb()->dxObjectGetStateIndex(tables), 1);
        QTreeWidgetItem *emp =
            expandedNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP")});
        QCOMPARE(qb()->dxObjectGetStateIndex(emp), 3);
        // Columns appear in the order the table defines them, not by name: DEPTNO was declared
        // last and stands last. Tables, in contrast, are sorted.
        QCOMPARE(childTexts(emp), QStringList({"EMPNO", "ENAME", "JOB", "MGR", "SAL", "DEPTNO"}));
        QCOMPARE(emp->child(0)->text(QB::dxObjType), QStringLiteral("COLUMN"));
        QCOMPARE(childTexts(expandedNode({QStringLiteral("SCOTT"), QStringLiteral("ビュー")})),
                 QStringList({"V3"}));

        // Loaded once per showing: a column added later shows only after the next one.
        m_system->executeDirect(QStringLiteral("ALTER TABLE scott.EMP ADD (COMM NUMBER)"));
        // The guard removes the column again even when a check below fails and returns early. EMP
        // is shared by all cases, and a leftover COMM would upset the column counts elsewhere.
        const auto drop = qScopeGuard(
            [this] { m_system->executeDirect(QStringLiteral("ALTER TABLE scott.EMP DROP COLUMN COMM")); });
        // Closing and opening the node must not read the dictionary again: the table has seven
        // columns by now, but the node still shows the six it loaded.
        emp->setExpanded(false);
        emp->setExpanded(true);
        QCOMPARE(emp->childCount(), 6);
        showWithSchemas({QStringLiteral("SCOTT")});
        // Looked up afresh instead of going through emp, because the showing has rebuilt the tree
        // and the old item can't be relied on.
        QCOMPARE(expandedNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP")})
                     ->childCount(),
                 7);
        // The collected texts are joined into the failure message, so an unexpected box is
        // reported with its wording.
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
    }

    void quotedSchemaAndEmptyFolder()
    {
        // The apostrophe would end a SQL string literal early if it weren't doubled, which would
        // show up as an error box.
        showWithSchemas({QStringLiteral("SCOTT"), QStringLiteral("O'K")});
        QTreeWidgetItem *other = node({QStringLiteral("O'K")});
        QCOMPARE(qb()->dxObjectGetStateIndex(other), 2);
        QVERIFY(other->foreground(0).color() != QColor(Qt::blue));
        // The name reaches the dictionary as one literal: no error, an empty folder.
        QTreeWidgetItem *tables = expandedNode({QStringLiteral("O'K"), QStringLiteral("テーブル")});
        QCOMPARE(tables->childCount(), 0);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
    }

    void popupPerLevel()
    {
        QMenu *popup = qb()->dxObjPopUp;
        // Neither the object folder nor the schema brings up the menu; it opens from table level
        // downwards.
        focusNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル")});
        qb()->dxObjectMouseUp(QPoint(10, 10));
        QVERIFY(!popup->isVisible());
        focusNode({QStringLiteral("SCOTT")});
        qb()->dxObjectMouseUp(QPoint(10, 10));
        QVERIFY(!popup->isVisible());

        focusNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP")});
        qb()->dxObjectMouseUp(QPoint(10, 10));
        // The menu may become visible only after further events, so QTRY_VERIFY keeps the event
        // loop running while it waits.
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(qb()->dxSelTbl->isVisible() && qb()->dxFromTbl->isVisible());
        QVERIFY(!qb()->dxSelCol->isVisible() && !qb()->dxWhereCol->isVisible());
        // Hidden before the next step, otherwise the next wait for a visible menu would be
        // satisfied by this one.
        popup->hide();

        // One FROM row: no "JOIN句へ追加".
        oneTable();
        focusNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP"),
                   QStringLiteral("ENAME")});
        qb()->dxObjectMouseUp(QPoint(10, 10));
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(qb()->dxSelCol->isVisible() && qb()->dxWhereCol->isVisible() &&
                qb()->dxOrderCol->isVisible());
        QVERIFY(!qb()->dxJoinCol->isVisible());
        QVERIFY(!qb()->dxSelTbl->isVisible());
        popup->hide();
        // A second FROM row is what makes the join entry appear: with EMP alone it was hidden,
        // with EMP and DEPT it is offered for the same column.
        QVERIFY(drop(qb()->dxFrom,
                     {QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("DEPT")}));
        focusNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP"),
                   QStringLiteral("ENAME")});
        qb()->dxObjectMouseUp(QPoint(10, 10));
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(qb()->dxJoinCol->isVisible());
        popup->hide();
    }

    void shiftLeftClosesTheParent()
    {
        // Reaching the column SAL expands EMP on the way, which gives the key press an open parent
        // to close.
        QTreeWidgetItem *emp =
            node({QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP")});
        QTreeWidgetItem *column = focusNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル"),
                                             QStringLiteral("EMP"), QStringLiteral("SAL")});
        QVERIFY(column && emp->isExpanded());
        // From SAL the first press moves to EMP and closes it. The second starts on EMP, already
        // closed, and does the same one level up with the folder.
        QTest::keyClick(qb()->dxObject, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(qb()->dxObject->currentItem(), emp);
        QVERIFY(!emp->isExpanded());
        QTest::keyClick(qb()->dxObject, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(qb()->dxObject->currentItem(), emp->parent());
        QVERIFY(!emp->parent()->isExpanded());
    }

    // ---- adding from the tree ----

    void dropColumnOnEmptySelect()
    {
        QVERIFY(drop(qb()->dxSelect, {QStringLiteral("SCOTT"), QStringLiteral("テーブル"),
                                      QStringLiteral("EMP"), QStringLiteral("ENAME")}));
        // The query was empty, so the column's table was added to FROM by itself. Without an alias
        // the SELECT row is qualified by the table name EMP.
        QCOMPARE(q().from, (QList<qb::FromRow>{{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QString()}}));
        QCOMPARE(q().select, (QList<qb::SelectRow>{{QStringLiteral("EMP"), QStringLiteral("ENAME"), QString(),
                                                    QStringLiteral("SCOTT"), QStringLiteral("EMP"),
                                                    QStringLiteral("1")}}));
        QCOMPARE(qb()->edtBuildSQL->text(), QStringLiteral("SELECT \r\nEMP.ENAME \r\nFROM SCOTT.EMP "));
        QCOMPARE(qb()->dxSelect->currentIndex().row(), 0);

        // A WHERE drop: "WHERE", operator "=", the cursor in the value cell.
        QVERIFY(drop(qb()->dxWhere, {QStringLiteral("SCOTT"), QStringLiteral("テーブル"),
                                     QStringLiteral("EMP"), QStringLiteral("SAL")}));
        QCOMPARE(q().where.size(), 1);
        QCOMPARE(q().where.first().connector, QStringLiteral("WHERE"));
        // A dropped condition holds its operator as "0". A row loaded from a file that says "="
        // keeps that text, as loadBringsBackTheGrids checks.
        QCOMPARE(q().where.first().op, QStringLiteral("0"));
        QCOMPARE(qb()->dxWhere->currentIndex().column(), 4);
        // SAL belongs to EMP, which is already in FROM, so the second drop reuses that row and
        // adds none.
        QCOMPARE(q().from.size(), 1);
    }

    void wrongDragsAreRefused()
    {
        // A table on the SELECT grid, a column on the FROM grid, foreign data, and
        // a drag made by another builder's tree.
        QVERIFY(!drop(qb()->dxSelect,
                      {QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP")}));
        QVERIFY(!drop(qb()->dxFrom, {QStringLiteral("SCOTT"), QStringLiteral("テーブル"),
                                     QStringLiteral("EMP"), QStringLiteral("ENAME")}));
        QVERIFY(!drop(qb()->dxWhere, {QStringLiteral("SCOTT"), QStringLiteral("テーブル")}));
        // The text names a real column, yet it is plain text and not the tree's own mime data, so
        // the grid must turn it down.
        QMimeData text;
        text.setText(QStringLiteral("SCOTT.EMP.ENAME"));
        QVERIFY(!dragAndDrop(qb()->dxSelect->viewport(), &text));
        TfmQueryBuilder other(fmSQLMain);
        QTreeWidgetItem *column = node({QStringLiteral("SCOTT"), QStringLiteral("テーブル"),
                                        QStringLiteral("EMP"), QStringLiteral("ENAME")});
        std::unique_ptr<QMimeData> mime(qb()->objectNodeMime(column));
        // The same mime data is offered twice and only the source tree differs. Acceptance from
        // the builder's own tree shows that the refusal is due to the source and not to the data.
        QVERIFY(!qb()->gridAcceptsDrop(qb()->dxSelect, mime.get(), other.dxObject));
        QVERIFY(qb()->gridAcceptsDrop(qb()->dxSelect, mime.get(), qb()->dxObject));
        // None of the refused drags may leave a trace, such as a FROM row added before the refusal
        // was decided.
        QVERIFY(q().from.isEmpty() && q().select.isEmpty());
    }

    void doubleClickWithAnAlias()
    {
        oneTable();
        // The FROM page is brought to the front before its cell is edited. It also makes the later
        // switch to the SELECT page visible as a change.
        qb()->pgcBuilder->setCurrentWidget(qb()->tabFrom);
        type(qb()->dxFrom, qb()->dxFrom->model()->index(0, 2), QStringLiteral("E"));
        QCOMPARE(q().from.first().alias, QStringLiteral("E"));
        focusNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP"),
                   QStringLiteral("ENAME")});
        qb()->dxObjectDblClick();
        QCOMPARE(qb()->pgcBuilder->currentWidget(), qb()->tabSelect);
        // The column's table is in FROM already, so no row is added, and the new SELECT row takes
        // that row's alias E as its qualifier and not EMP.
        QCOMPARE(q().from.size(), 1);
        QCOMPARE(q().select.size(), 1);
        QCOMPARE(q().select.first().qualifier, QStringLiteral("E"));
        QCOMPARE(q().select.first().colData, QStringLiteral("1"));

        focusNode({QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP")});
        qb()->dxObjectDblClick();
        QCOMPARE(qb()->pgcBuilder->currentWidget(), qb()->tabFrom);
        // Double clicking a table adds a row even if the table is there already. The second EMP
        // has no alias, so the two are told apart as E and EMP.
        QCOMPARE(q().from.size(), 2);
        QCOMPARE(q().from.at(1), (qb::FromRow{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QString()}));
        QCOMPARE(qb()->dxFrom->currentIndex().row(), 1);
        // The join panel appears with the second FROM row. isHidden() looks at the panel's own
        // state, so the check doesn't depend on its parents being visible.
        QVERIFY(!qb()->pnlJoin->isHidden());
        // Every grid offers the new row's qualifier at once.
        QCOMPARE(qb()->model().pickLists().whereQualifier, QStringList({"E", "EMP"}));
    }

    void joinsBuiltFromDrops()
    {
        const QString t = QStringLiteral("テーブル");
        for (const char *table : {"EMP", "DEPT"}) {
            focusNode({QStringLiteral("SCOTT"), t, QString::fromLatin1(table)});
            qb()->dxObjectDblClick();
        }
        QVERIFY(!qb()->pnlJoin->isHidden());
        // The first column dropped starts a join with EMP on the left, and the second, from
        // another table, fills the right side. Two drops thus give one join with one complete ON
        // pair.
        QVERIFY(drop(qb()->dxJoin,
                     {QStringLiteral("SCOTT"), t, QStringLiteral("EMP"), QStringLiteral("DEPTNO")}));
        QVERIFY(drop(qb()->dxJoin,
                     {QStringLiteral("SCOTT"), t, QStringLiteral("DEPT"), QStringLiteral("DEPTNO")}));
        QCOMPARE(q().joins.size(), 1);
        // Used only up to the next drop. A drop changes the list, so the later checks fetch the
        // join again.
        const qb::Join &join = q().joins.first();
        QCOMPARE(join.kind, qb::kInnerJoin);
        QCOMPARE(join.table1, QStringLiteral("EMP"));
        QCOMPARE(join.table2, QStringLiteral("DEPT"));
        QCOMPARE(join.pairs.size(), 1);
        QCOMPARE(join.pairs.first().column1, QStringLiteral("DEPTNO"));
        QCOMPARE(join.pairs.first().column2, QStringLiteral("DEPTNO"));
        QVERIFY(qb()->edtBuildSQL->text().contains(
            QStringLiteral("INNER JOIN SCOTT.DEPT ON EMP.DEPTNO = DEPT.DEPTNO")));

        // EMP is the left table of this join and its one ON pair is complete, so the column opens
        // a second pair whose right side stays empty for now.
        QVERIFY(
            drop(qb()->dxJoin, {QStringLiteral("SCOTT"), t, QStringLiteral("EMP"), QStringLiteral("EMPNO")}));
        QCOMPARE(q().joins.first().pairs.size(), 2);
        QCOMPARE(q().joins.first().pairs.at(1).column1, QStringLiteral("EMPNO"));
        QCOMPARE(q().joins.first().pairs.at(1).column2, QString());

        // SALGRADE is on neither side of the existing join. It gets a FROM row and starts a second
        // join as its left table.
        QVERIFY(drop(qb()->dxJoin,
                     {QStringLiteral("SCOTT"), t, QStringLiteral("SALGRADE"), QStringLiteral("GRADE")}));
        QCOMPARE(q().from.size(), 3);
        QCOMPARE(q().joins.size(), 2);
        QCOMPARE(q().joins.at(1).table1, QStringLiteral("SALGRADE"));
        QCOMPARE(q().joins.at(1).pairs.first().column1, QStringLiteral("GRADE"));
        // The new FROM row reached every grid's table list.
        QCOMPARE(qb()->model().pickLists().orderQualifier, QStringList({"EMP", "DEPT", "SALGRADE"}));
    }

    void placeJoinColumnOnTheFocusedJoin()
    {
        const QString t = QStringLiteral("テーブル");
        for (const char *table : {"EMP", "DEPT"}) {
            focusNode({QStringLiteral("SCOTT"), t, QString::fromLatin1(table)});
            qb()->dxObjectDblClick();
        }
        // Traced drop by drop: EMP.DEPTNO opens the first join and DEPT.DEPTNO completes it.
        // SALGRADE.GRADE opens the second and leaves it focused. EMP.SAL then goes to the second
        // join's open right side, although EMP is also the left table of the first.
        for (const char *path : {"EMP/DEPTNO", "DEPT/DEPTNO", "SALGRADE/GRADE", "EMP/SAL"}) {
            const QStringList parts = QString::fromLatin1(path).split(u'/');
            QVERIFY(drop(qb()->dxJoin, {QStringLiteral("SCOTT"), t, parts.at(0), parts.at(1)}));
        }
        // The second join (SALGRADE) was focused and took EMP as its right side.
        QCOMPARE(q().joins.at(1).table2, QStringLiteral("EMP"));
        QCOMPARE(q().joins.at(1).pairs.first().column2, QStringLiteral("SAL"));
        // The first join focused, all its ON rows with a left column: one more EMP
        // column adds an ON row there.
        qb()->dxJoin->setCurrentIndex(qb()->dxJoin->model()->index(0, 0));
        // Row 0 of the join grid is the first join; the check makes sure the focus really moved
        // before the next drop depends on it.
        QCOMPARE(qb()->model().focusedJoin().join, 0);
        QVERIFY(
            drop(qb()->dxJoin, {QStringLiteral("SCOTT"), t, QStringLiteral("EMP"), QStringLiteral("MGR")}));
        QCOMPARE(q().joins.first().pairs.size(), 2);
        QCOMPARE(q().joins.first().pairs.at(1).column1, QStringLiteral("MGR"));
        // The second join keeps its single pair, so the drop followed the focus and touched no
        // other join using EMP.
        QCOMPARE(q().joins.at(1).pairs.size(), 1);
    }

    void popupEntries()
    {
        const QString t = QStringLiteral("テーブル");
        oneTable();
        // Gives the SELECT grid one row to start from, so the entry below is seen to append and
        // not replace: 1 + 3 = 4.
        qb()->btnAddColClick();
        QCOMPARE(q().select.size(), 1);
        // A view's three columns, though one of them is selected already.
        focusNode({QStringLiteral("SCOTT"), QStringLiteral("ビュー"), QStringLiteral("V3")});
        qb()->dxSelTbl->trigger();
        QCOMPARE(qb()->pgcBuilder->currentWidget(), qb()->tabSelect);
        QCOMPARE(q().select.size(), 4);
        QCOMPARE(q().select.at(3),
                 (qb::SelectRow{QStringLiteral("V3"), QStringLiteral("SAL"), QString(),
                                QStringLiteral("SCOTT"), QStringLiteral("V3"), QStringLiteral("1")}));
        // The same entry again adds all three columns once more, 4 + 3 = 7, without looking for
        // duplicates. FROM still holds V3 once, next to EMP.
        qb()->dxSelTbl->trigger();
        QCOMPARE(q().select.size(), 7);
        QCOMPARE(q().from.size(), 2);

        // The column stays the current node for the next three entries, each of which adds to its
        // own grid and brings that grid's page to the front.
        focusNode({QStringLiteral("SCOTT"), t, QStringLiteral("DEPT"), QStringLiteral("LOC")});
        qb()->dxOrderCol->trigger();
        QCOMPARE(qb()->pgcBuilder->currentWidget(), qb()->tabOrder);
        QCOMPARE(q().order,
                 (QList<qb::OrderRow>{{QStringLiteral("DEPT"), QStringLiteral("LOC"), QStringLiteral("0"),
                                       QStringLiteral("SCOTT"), QStringLiteral("DEPT")}}));
        QCOMPARE(qb()->dxOrder->currentIndex().column(), 1);
        qb()->dxWhereCol->trigger();
        QCOMPARE(qb()->pgcBuilder->currentWidget(), qb()->tabWhere);
        QCOMPARE(q().where.size(), 1);
        QCOMPARE(q().where.first().field, QStringLiteral("LOC"));
        qb()->dxJoinCol->trigger();
        QCOMPARE(qb()->pgcBuilder->currentWidget(), qb()->tabFrom);
        QCOMPARE(q().joins.size(), 1);
        // DEPT came into FROM with the ORDER BY entry, and its column now starts a join as the
        // left table.
        QCOMPARE(q().joins.first().table1, QStringLiteral("DEPT"));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
    }

    // ---- the query files ----

    void saveIntoAnEmptyFolderAndLoadBack()
    {
        QDir(queryFolder()).removeRecursively();
        QDir().mkpath(queryFolder() + QStringLiteral("empty"));
        recreate();
        QTreeWidgetItem *folder = fileNode({QStringLiteral("empty")});
        QVERIFY(folder);
        // An empty folder shows no expand mark. The mark has to appear once a file is saved into
        // it, which is checked further down.
        QCOMPARE(folder->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

        // Nothing to save without a FROM row; nothing for "保存" on a folder.
        focusFile(folder);
        // No answer has been arranged here on purpose: without a FROM row the command must return
        // before it asks for a name.
        qb()->dxSaveAs->trigger();
        QVERIFY(QDir(queryFolder() + QStringLiteral("empty")).isEmpty());
        oneTable();
        qb()->dxSave->trigger();
        QVERIFY(m_boxes.isEmpty());

        answerInput(QStringLiteral("月次"));
        qb()->dxSaveAs->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        // Compared byte by byte, so the check covers the code page 932 encoding as well as the
        // content. The name typed was 月次; the extension is added by the command.
        QCOMPARE(readAll(queryFolder() + QStringLiteral("empty/月次.xml")),
                 Cp932::encode(qb::formatQueryFile(q())).bytes);
        QCOMPARE(folder->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        folder->setExpanded(true);
        QCOMPARE(childTexts(folder), QStringList{QStringLiteral("月次")});

        // The same name again: a warning and nothing written.
        QTreeWidgetItem *file = folder->child(0);
        focusFile(file);
        // The query is changed after the first save, so an unwanted overwrite would alter the
        // bytes on disk and be noticed.
        QVERIFY(drop(qb()->dxFrom,
                     {QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("DEPT")}));
        const QByteArray before = readAll(queryFolder() + QStringLiteral("empty/月次.xml"));
        answerInput(QStringLiteral("月次"));
        qb()->dxSaveAs->trigger();
        QCOMPARE(m_boxes, QStringList{qb::kFileExistsMessage});
        QCOMPARE(readAll(queryFolder() + QStringLiteral("empty/月次.xml")), before);
        QCOMPARE(folder->childCount(), 1);

        // "保存" on the file asks and overwrites it.
        m_boxes.clear();
        qb()->dxSave->trigger();
        // The box is a question, and the recorder's reply lets the command go on, as the new file
        // content proves.
        QCOMPARE(m_boxes, QStringList{QStringLiteral("クエリーファイルを保存しますか？")});
        QCOMPARE(readAll(queryFolder() + QStringLiteral("empty/月次.xml")),
                 Cp932::encode(qb::formatQueryFile(q())).bytes);
    }

    void loadBringsBackTheGrids()
    {
        // Two joins and a WHERE tree three deep, written as a file.
        qb::Query query;
        // The first two rows have aliases and the third has none, so both ways of qualifying a
        // table are loaded back.
        query.from = {{QStringLiteral("SCOTT"), QStringLiteral("EMP"), QStringLiteral("E")},
                      {QStringLiteral("SCOTT"), QStringLiteral("DEPT"), QStringLiteral("D")},
                      {QStringLiteral("SCOTT"), QStringLiteral("SALGRADE"), QString()}};
        qb::Join first;
        // On a join, column1 and column2 hold the qualifiers of the two FROM rows, E and D here,
        // while the real column names sit in the pairs. For SALGRADE, which has no alias, the
        // qualifier is the table name.
        first.column1 = QStringLiteral("E");
        first.column2 = QStringLiteral("D");
        first.schema1 = first.schema2 = QStringLiteral("SCOTT");
        first.table1 = QStringLiteral("EMP");
        first.table2 = QStringLiteral("DEPT");
        first.pairs = {{QStringLiteral("DEPTNO"), qb::kPairEquals, QStringLiteral("DEPTNO"), {}},
                       {QStringLiteral("MGR"), qb::kPairEquals, QStringLiteral("DEPTNO"), {}}};
        qb::Join second;
        second.column1 = QStringLiteral("E");
        second.column2 = QStringLiteral("SALGRADE");
        second.schema1 = second.schema2 = QStringLiteral("SCOTT");
        second.table1 = QStringLiteral("EMP");
        second.table2 = QStringLiteral("SALGRADE");
        second.pairs = {{QStringLiteral("SAL"), qb::kPairEquals, QStringLiteral("LOSAL"), {}}};
        query.joins = {first, second};
        query.select = {{QStringLiteral("E"), QStringLiteral("ENAME"), QString(), QStringLiteral("SCOTT"),
                         QStringLiteral("EMP"), QStringLiteral("1")}};
        // Builds a condition on E, the alias of SCOTT.EMP, so the rows differ just in connector,
        // column and value. The first row's connector is the word WHERE; the others use the codes
        // "0" and "1".
        auto where = [](const QString &connector, const QString &field, const QString &value) {
            qb::WhereRow row;
            row.connector = connector;
            row.qualifier = QStringLiteral("E");
            row.field = field;
            row.op = QStringLiteral("=");
            row.value = value;
            row.schema = QStringLiteral("SCOTT");
            row.table = QStringLiteral("EMP");
            return row;
        };
        qb::WhereRow top = where(QStringLiteral("WHERE"), QStringLiteral("SAL"), QStringLiteral("1000"));
        qb::WhereRow middle = where(QStringLiteral("1"), QStringLiteral("JOB"), QStringLiteral("CLERK"));
        // The tree is built from the inside out, because a row is copied when it is put into a
        // list: children added to middle after that would not reach top. The result is SAL over
        // JOB over EMPNO, with ENAME beside SAL.
        middle.children = {where(QStringLiteral("0"), QStringLiteral("EMPNO"), QStringLiteral("7"))};
        top.children = {middle};
        query.where = {top, where(QStringLiteral("0"), QStringLiteral("ENAME"), QStringLiteral("X"))};
        QDir(queryFolder()).removeRecursively();
        writeFile(queryFolder() + QStringLiteral("q.xml"), Cp932::encode(qb::formatQueryFile(query)).bytes);
        recreate();
        QTreeWidgetItem *file = fileNode({QStringLiteral("q")});
        QVERIFY(file);
        focusFile(file);
        // This command loads the focused file into the grids; focusing alone isn't relied on to do
        // it.
        qb()->dxExpand->trigger();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(q().joins.size(), 2);
        QCOMPARE(q().joins.at(0).pairs.size(), 2);
        QCOMPARE(q().joins.at(1).pairs.size(), 1);
        QCOMPARE(q().where.size(), 2);
        QCOMPARE(q().where.first().children.first().children.first().field, QStringLiteral("EMPNO"));
        QCOMPARE(q().where.first().op, QStringLiteral("="));
        QVERIFY(!qb()->pnlJoin->isHidden());
        // Rows of the WHERE tree are addressed through their parent index. Both levels that have
        // children must be open after loading, or the nested conditions would be hidden from the
        // user.
        const QModelIndex topIndex = qb()->dxWhere->model()->index(0, 0);
        const QModelIndex middleIndex = qb()->dxWhere->model()->index(0, 0, topIndex);
        QVERIFY(qb()->dxWhere->isExpanded(topIndex) && qb()->dxWhere->isExpanded(middleIndex));
        QVERIFY(qb()->dxJoin->isExpanded(qb()->dxJoin->model()->index(1, 0)));
        const QString sql = qb()->edtBuildSQL->text();
        QVERIFY(sql.contains(QStringLiteral("INNER JOIN SCOTT.SALGRADE")));
        // The deepest condition has to reach the statement as well, which shows that nested rows
        // are written out and not just the top level.
        QVERIFY(sql.contains(QStringLiteral("EMPNO = 7")));

        // Saved again and loaded again: the same statement.
        answerInput(QStringLiteral("again"));
        // With the root focused the file is saved directly into the query folder.
        focusFile(fileRoot());
        qb()->dxSaveAs->trigger();
        QTreeWidgetItem *again = fileNode({QStringLiteral("again")});
        QVERIFY(again);
        // The new file becomes the current item, which is why the load two lines on needs no
        // focusing of its own.
        QCOMPARE(qb()->dxQueryFile->currentItem(), again);
        // Emptied first, so the grids can be filled again only from the saved file.
        qb()->dxClearClick();
        qb()->dxExpand->trigger();
        QCOMPARE(qb()->edtBuildSQL->text(), sql);

        // A file gone behind the tree's back: empty grids, the statement stays.
        QVERIFY(QFile::remove(queryFolder() + QStringLiteral("again.xml")));
        qb()->dxExpand->trigger();
        QVERIFY(q().from.isEmpty() && q().joins.isEmpty() && q().where.isEmpty() && q().select.isEmpty());
        QCOMPARE(qb()->edtBuildSQL->text(), sql);
        QVERIFY(qb()->pnlJoin->isHidden());
    }

    void deleteFilesAndFolders()
    {
        QDir(queryFolder()).removeRecursively();
        writeFile(queryFolder() + QStringLiteral("a/b/c/x.xml"), "x");
        writeFile(queryFolder() + QStringLiteral("a/y.xml"), "y");
        writeFile(queryFolder() + QStringLiteral("sub/q.xml"), "sub");
        writeFile(queryFolder() + QStringLiteral("q.xml"), "root");
        recreate();
        // The root offers no deletion.
        focusFile(fileRoot());
        qb()->dxDelFolder->trigger();
        QVERIFY(m_boxes.isEmpty());

        QTreeWidgetItem *a = fileNode({QStringLiteral("a")});
        // Called only to open the nested folders, so that their nodes exist when the deletion has
        // to remove the whole branch.
        fileNode({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        focusFile(a);
        qb()->dxDelFolder->trigger();
        // One question covers the whole folder, however deep it goes: b, c and the files inside
        // raise no further boxes.
        QCOMPARE(m_boxes, QStringList{qb::deleteFolderQuestion(QStringLiteral("a"))});
        QVERIFY(!QFileInfo::exists(queryFolder() + QStringLiteral("a")));
        QCOMPARE(childTexts(fileRoot()), QStringList({"q", "sub"}));

        // The file of the sub-folder, not the one of the same name above it.
        oneTable();
        m_boxes.clear();
        focusFile(fileNode({QStringLiteral("sub"), QStringLiteral("q")}));
        qb()->dxDelQueryFile->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("クエリーファイル\"q\"を削除しますか？")});
        QVERIFY(!QFile::exists(queryFolder() + QStringLiteral("sub/q.xml")));
        // Both files have the title q, so this shows that the path is built from the node's folder
        // and not from the title alone.
        QCOMPARE(readAll(queryFolder() + QStringLiteral("q.xml")), QByteArray("root"));
        QVERIFY(q().from.isEmpty());
        QCOMPARE(qb()->edtBuildSQL->text(), QString());
        QCOMPARE(childTexts(fileNode({QStringLiteral("sub")})), QStringList());
    }

    void renameByTitle()
    {
        QDir(queryFolder()).removeRecursively();
        writeFile(queryFolder() + QStringLiteral("b1.xml"), "b");
        writeFile(queryFolder() + QStringLiteral("c1.xml"), "c");
        writeFile(queryFolder() + QStringLiteral("d/x.xml"), "x");
        recreate();
        QTreeWidgetItem *c1 = fileNode({QStringLiteral("c1")});
        focusFile(c1);
        // The click on the focused node is what opens its title for editing.
        qb()->dxQueryFileClick(c1);
        QVERIFY(c1->flags() & Qt::ItemIsEditable);
        // Setting the text stands in for the end of an edit: the tree reports the change and the
        // handler renames the file, or puts the old title back if the name is taken.
        c1->setText(QB::dxFTitle, QStringLiteral("b1"));
        QCOMPARE(m_boxes, QStringList{qb::kFileExistsMessage});
        QCOMPARE(c1->text(QB::dxFTitle), QStringLiteral("c1"));
        QCOMPARE(readAll(queryFolder() + QStringLiteral("c1.xml")), QByteArray("c"));
        // The title is closed again after each attempt, refused or not, so every rename below
        // starts with a new click.
        QVERIFY(!(c1->flags() & Qt::ItemIsEditable));

        m_boxes.clear();
        qb()->dxQueryFileClick(c1);
        c1->setText(QB::dxFTitle, QStringLiteral("a1"));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
        QCOMPARE(readAll(queryFolder() + QStringLiteral("a1.xml")), QByteArray("c"));
        QVERIFY(!QFile::exists(queryFolder() + QStringLiteral("c1.xml")));
        // The renamed node moves to its place in the name order, and c1 still points to it. Files
        // and folders are sorted together.
        QCOMPARE(childTexts(fileRoot()), QStringList({"a1", "b1", "d"}));
        // The tree keeps the name on disk beside the title: with the extension for a file, the
        // bare name for a folder.
        QCOMPARE(c1->text(QB::dxFName), QStringLiteral("a1.xml"));

        // A folder's title renames the folder, refused when the name is taken.
        QTreeWidgetItem *d = fileNode({QStringLiteral("d")});
        qb()->dxQueryFileClick(d);
        d->setText(QB::dxFTitle, QStringLiteral("e"));
        QVERIFY(QFile::exists(queryFolder() + QStringLiteral("e/x.xml")));
        QCOMPARE(d->text(QB::dxFName), QStringLiteral("e"));
        // Made on disk without telling the tree, so the refusal that follows must come from
        // looking at the disk and not at the nodes.
        QDir().mkpath(queryFolder() + QStringLiteral("f"));
        qb()->dxQueryFileClick(d);
        d->setText(QB::dxFTitle, QStringLiteral("f"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral(
                              "指定したフォルダ名は既に存在します。別の名前を指定してください。")});
        QCOMPARE(d->text(QB::dxFTitle), QStringLiteral("e"));

        // The root's title never opens for editing.
        qb()->dxQueryFileClick(fileRoot());
        QVERIFY(!(fileRoot()->flags() & Qt::ItemIsEditable));
    }

    void moveByDrop()
    {
        QDir(queryFolder()).removeRecursively();
        writeFile(queryFolder() + QStringLiteral("q.xml"), "moved");
        writeFile(queryFolder() + QStringLiteral("f/q.xml"), "old");
        writeFile(queryFolder() + QStringLiteral("g/other.xml"), "o");
        recreate();
        QTreeWidget *tree = qb()->dxQueryFile;
        QTreeWidgetItem *f = fileNode({QStringLiteral("f")});
        QTreeWidgetItem *moved = fileNode({QStringLiteral("q")});
        // A folder is not dragged; a file on its own folder stays.
        std::unique_ptr<QMimeData> folderMime(qb()->queryFileMime(f));
        // Mime data made from a folder node is turned down while it is still being dragged, before
        // any drop can happen.
        QVERIFY(!qb()->dxQueryFileDragOver(folderMime.get()));
        std::unique_ptr<QMimeData> mime(qb()->queryFileMime(moved));
        // The target is the folder the file is already in. Nothing may happen, not even a question
        // about replacing the file with itself.
        qb()->dxQueryFileDragDrop(mime.get(), fileRoot());
        QCOMPARE(readAll(queryFolder() + QStringLiteral("q.xml")), QByteArray("moved"));
        QVERIFY(m_boxes.isEmpty());

        // Scrolled into view first, because the drop is aimed at the item's rectangle in viewport
        // coordinates and has to land inside the viewport.
        tree->scrollToItem(f);
        QVERIFY(dragAndDrop(tree->viewport(), mime.get(), tree->visualItemRect(f).center()));
        // f already holds a q.xml, so the move asks once. The recorder's reply allows it, and the
        // content changes from "old" to "moved".
        QCOMPARE(m_boxes, QStringList{qb::replaceOnMoveQuestion(QStringLiteral("q.xml"))});
        QCOMPARE(readAll(queryFolder() + QStringLiteral("f/q.xml")), QByteArray("moved"));
        QVERIFY(!QFile::exists(queryFolder() + QStringLiteral("q.xml")));
        QCOMPARE(childTexts(fileRoot()), QStringList({"f", "g"}));
        // The replaced file's node must not remain beside the moved one: a single q is left.
        QCOMPARE(childTexts(f), QStringList{QStringLiteral("q")});
        QVERIFY(f->isExpanded());

        // Onto a file of another folder: into that folder.
        m_boxes.clear();
        // Built anew from the node's present place, since the earlier mime data was made while the
        // file was still in the root.
        std::unique_ptr<QMimeData> again(qb()->queryFileMime(f->child(0)));
        qb()->dxQueryFileDragDrop(again.get(), fileNode({QStringLiteral("g"), QStringLiteral("other")}));
        // g has no q.xml, so there is nothing to replace and no question is asked.
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(readAll(queryFolder() + QStringLiteral("g/q.xml")), QByteArray("moved"));
        QCOMPARE(childTexts(fileNode({QStringLiteral("g")})), QStringList({"other", "q"}));
        QCOMPARE(f->childCount(), 0);
        // Data from elsewhere is refused.
        QMimeData text;
        text.setText(QStringLiteral("q.xml"));
        QVERIFY(!dragAndDrop(tree->viewport(), &text, tree->visualItemRect(f).center()));
    }

    void newFolders()
    {
        QDir(queryFolder()).removeRecursively();
        writeFile(queryFolder() + QStringLiteral("f/x.xml"), "x");
        recreate();
        focusFile(fileRoot());
        answerInput(QStringLiteral("n"));
        qb()->dxNewFolder->trigger();
        QVERIFY(QFileInfo(queryFolder() + QStringLiteral("n")).isDir());
        QCOMPARE(childTexts(fileRoot()), QStringList({"f", "n"}));
        // With a file focused: into the file's folder, and the new folder focused.
        QTreeWidgetItem *f = fileNode({QStringLiteral("f")});
        answerInput(QStringLiteral("m"));
        qb()->dxQueryFile->setCurrentItem(fileNode({QStringLiteral("f"), QStringLiteral("x")}));
        qb()->dxNewFolder->trigger();
        QCOMPARE(childTexts(f), QStringList({"m", "x"}));
        QCOMPARE(qb()->dxQueryFile->currentItem()->text(0), QStringLiteral("m"));
        // The focus is now on the new folder m. Without going back to the file, a second m would
        // be asked for inside m and would not collide.
        qb()->dxQueryFile->setCurrentItem(fileNode({QStringLiteral("f"), QStringLiteral("x")}));
        answerInput(QStringLiteral("m"));
        qb()->dxNewFolder->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral(
                              "指定したフォルダ名は既に存在します。別の名前を指定してください。")});
        QCOMPARE(childTexts(f), QStringList({"m", "x"}));
    }

    // ---- the disk's refusals ----

    void failuresLeaveTheTreeTruthful()
    {
        QDir(queryFolder()).removeRecursively();
        writeFile(queryFolder() + QStringLiteral("old.xml"), "old");
        writeFile(queryFolder() + QStringLiteral("d/e/z.xml"), "z");
        writeFile(queryFolder() + QStringLiteral("d/w.xml"), "w");
        recreate();
        // Saving does nothing without a FROM row, so one is needed for the failure to be reached
        // at all.
        oneTable();
        focusFile(fileRoot());

        // The hook returns true for every path, which makes each write through TextFile fail
        // without touching the real disk's state.
        TextFile::setWriteFailureHook([](const QString &) { return true; });
        answerInput(QStringLiteral("new"));
        qb()->dxSaveAs->trigger();
        QCOMPARE(m_boxes.size(), 1);
        // Just the fixed first line of the message is compared; what follows the line break is
        // left open.
        QVERIFY(m_boxes.first().startsWith(QStringLiteral("クエリーファイルを保存できませんでした。\n")));
        QCOMPARE(childTexts(fileRoot()), QStringList({"d", "old"}));
        // No new file, not even a partial or temporary one, may be left behind by the failed save,
        // and no node may claim there is one.
        QCOMPARE(QDir(queryFolder()).entryList(QDir::Files), QStringList{QStringLiteral("old.xml")});
        QCOMPARE(readAll(queryFolder() + QStringLiteral("old.xml")), QByteArray("old"));
        // Removed before the names are tried, so a refusal below is due to the name itself and not
        // to a failing write.
        TextFile::setWriteFailureHook({});

        // A name that would climb out of the query folder.
        m_boxes.clear();
        answerInput(QStringLiteral("../x"));
        qb()->dxSaveAs->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral(
                              "この名前は使用できません。\n「/"
                              "」や「\\」を含む名前、「.」だけの名前、空白だけの名前は指定できません。")});
        // Joined to the query folder, "../x" would have ended up as x.xml in the data folder one
        // level higher.
        QVERIFY(!QFile::exists(queryFolder() + QStringLiteral("../x.xml")));
        m_boxes.clear();
        answerInput(QStringLiteral(".."));
        qb()->dxNewFolder->trigger();
        QCOMPARE(m_boxes, QStringList{QStringLiteral(
                              "この名前は使用できません。\n「/"
                              "」や「\\」を含む名前、「.」だけの名前、空白だけの名前は指定できません。")});

        // A folder whose deletion stops part-way keeps its node, showing what is left.
        m_boxes.clear();
        QTreeWidgetItem *d = fileNode({QStringLiteral("d")});
        fileNode({QStringLiteral("d"), QStringLiteral("e")});
        // Only z.xml is made to fail, and the deletion heeds the hook too. Everything else in d
        // can go, so the deletion stops with part of the folder left.
        TextFile::setWriteFailureHook(
            [](const QString &path) { return path.endsWith(QLatin1String("/z.xml")); });
        focusFile(d);
        qb()->dxDelFolder->trigger();
        // The first box is the question about deleting, the second reports the failure.
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY(m_boxes.at(1).startsWith(QStringLiteral("フォルダを削除できませんでした。\n")));
        // The very same item is expected, so the node was kept and not removed and created again.
        QCOMPARE(fileNode({QStringLiteral("d")}), d);
        QVERIFY(QFile::exists(queryFolder() + QStringLiteral("d/e/z.xml")));
        // w is gone from the tree while e remains with the file that could not be deleted: the
        // node lists what is left, not what it held before.
        QCOMPARE(childTexts(d), QStringList{QStringLiteral("e")});
    }
};

// Supplies the main function with the application object that the widgets need. The slots run in
// the order they are declared.
QTEST_MAIN(TestQueryBuilderTrees)
#include "tst_querybuildertrees.moc"
