// The table designer's window on the embedded engine: opened from the main window's
// commands as the user does, its grids driven through their cell editors and keys,
// checked by what the user sees, what reaches the database and what the object tree
// then shows.

#include "DesignerTestSupport.h"

#include "designers/table/Table.h"
#include "designers/table/TableLoad.h"
#include "objcmd/DesignerFactory.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace worksheettest;
using namespace designertest;
using TableDesign::Col;
using TableDesign::ConstCol;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Runs action on the modal table designer once it shows, the window active as the
// user's keys need it.
void whenTableShown(std::function<void(TfmTable *)> action)
{
    whenShown<TfmTable>([action](TfmTable *d) {
        d->activateWindow();
        action(d);
    });
}

// The cell's editor, started as the grid starts it when a key is typed into the cell.
QWidget *startEdit(tabledesign::GridView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    return grid->indexWidget(index);
}

// Types text into the cell (a pick list's entry is chosen) and ends the edit with key.
bool typeCell(tabledesign::GridView *grid, int row, int column, const QString &text,
              Qt::Key key = Qt::Key_Return)
{
    QWidget *editor = startEdit(grid, row, column);
    if (!editor)
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int at = combo->findData(text);
        if (at < 0)
            return false;
        combo->setCurrentIndex(at);
        emit combo->activated(at);
        QTest::keyClick(combo, key);
        // Return ends the edit through the event loop.
        QCoreApplication::processEvents();
        return true;
    }
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return false;
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Delete);
    else
        QTest::keyClicks(line, text);
    QTest::keyClick(line, key);
    QCoreApplication::processEvents();
    return true;
}

// Toggles a check cell with the space bar, as the user does on the focused cell.
void toggleCell(tabledesign::GridView *grid, int row, int column)
{
    grid->setCurrentIndex(grid->model()->index(row, column));
    QTest::keyClick(grid, Qt::Key_Space);
}

QString cell(tabledesign::GridView *grid, int row, int column)
{
    return grid->model()->index(row, column).data(Qt::EditRole).toString();
}

QStringList previewLines(TfmTable *d)
{
    if (d->pnlSQL->isHidden())
        d->btnSQL->click();
    return d->edtSQL->text().split(kCrLf);
}

} // namespace

class TestTableDesigner : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    // A new database with the user S holding the given tables, and a worksheet of
    // SYSTEM with S's branch and its table and index folders opened.
    QTreeWidgetItem *openSchemaS(const QStringList &statements = {})
    {
        newDatabase({"CREATE USER s IDENTIFIED BY s", "GRANT CONNECT, RESOURCE TO s",
                     "CREATE TABLE s.t0 (n NUMBER CONSTRAINT pk_t0 PRIMARY KEY)"});
        for (const QString &statement : statements)
            sys(statement);
        return reopen();
    }

    QTreeWidgetItem *reopen(const QString &user = QStringLiteral("SYSTEM"),
                            const QString &password = QStringLiteral("manager"))
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, user, password);
        if (!m_ws)
            return nullptr;
        QTreeWidgetItem *s = rootNamed(m_ws, QStringLiteral("S"));
        if (!s)
            return nullptr;
        s->setExpanded(true);
        for (const QString &folder : {QStringLiteral("テーブル"), QStringLiteral("インデックス")})
            if (QTreeWidgetItem *node = childNamed(s, folder))
                node->setExpanded(true);
        return s;
    }

    QTreeWidgetItem *focusTable(const QString &name)
    {
        QTreeWidgetItem *folder =
            childNamed(rootNamed(m_ws, QStringLiteral("S")), QStringLiteral("テーブル"));
        QTreeWidgetItem *node = childNamed(folder, name);
        if (node)
            focus(m_ws, node);
        return node;
    }

    // Types the columns ID (NUMBER 10,0 NOT NULL) and NAME (VARCHAR2 40) and the
    // primary key PK_T on ID into a create-mode designer.
    static void typeTableT(TfmTable *d)
    {
        QTest::keyClicks(d->edtTblName, QStringLiteral("t"));
        typeCell(d->dxTable, 0, int(Col::ColName), QStringLiteral("ID"));
        typeCell(d->dxTable, 0, int(Col::DataType), QStringLiteral("NUMBER"));
        toggleCell(d->dxTable, 0, int(Col::Null));
        typeCell(d->dxTable, 1, int(Col::ColName), QStringLiteral("NAME"));
        typeCell(d->dxTable, 1, int(Col::DataSize), QStringLiteral("40"));
        d->pgcTable->setCurrentWidget(d->tabConstraint);
        typeCell(d->dxConst, 0, int(ConstCol::Name), QStringLiteral("PK_T"));
        typeCell(d->dxConst, 0, int(ConstCol::Type), QStringLiteral("1"));
        typeCell(d->dxConstCol, 0, 0, QStringLiteral("ID"));
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        TfmTable::registerCommands();
    }

    void init()
    {
        // A view warns when it is handed an editor that is not its own, or cannot open one.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAbstractItemView|editing failed")));
        startCase();
    }

    void cleanup()
    {
        TableDesign::setLoadStatementHook({});
        endCase();
    }

    void cleanupTestCase() { endTest(); }

    // Create mode: the preview of two columns and a primary key; Create and Yes create
    // the table and its key, the tree shows the table with its two branches and the
    // key's index, and the window closes.
    // The constraint grids take what is typed when Tab leaves each cell, as Return does.
    void constraintCellsPostedByTab()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        QStringList preview;
        whenTableShown([&](TfmTable *d) {
            // Tab opens the next cell; the user then picks the cell to type into.
            const auto typeAndTab = [](tabledesign::GridView *grid, int row, int column,
                                       const QString &text) {
                QVERIFY(typeCell(grid, row, column, text, Qt::Key_Tab));
                QTRY_VERIFY(grid->currentIndex() != grid->model()->index(row, column));
                grid->endEdit();
            };
            QTest::keyClicks(d->edtTblName, QStringLiteral("t"));
            typeAndTab(d->dxTable, 0, int(Col::ColName), QStringLiteral("ID"));
            typeAndTab(d->dxTable, 0, int(Col::DataType), QStringLiteral("NUMBER"));
            d->pgcTable->setCurrentWidget(d->tabConstraint);
            typeAndTab(d->dxConst, 0, int(ConstCol::Name), QStringLiteral("PK_T"));
            typeAndTab(d->dxConst, 0, int(ConstCol::Type), QStringLiteral("1"));
            typeAndTab(d->dxConstCol, 0, 0, QStringLiteral("ID"));
            preview = previewLines(d);
            d->btnCancel->click();
        });
        fmSQLMain->command(QStringLiteral("dxNewTable"))->trigger();
        QVERIFY2(preview.contains(QStringLiteral("CONSTRAINT PK_T PRIMARY KEY(\"ID\")) ")),
                 qPrintable(preview.join(u'\n')));
    }

    // Cells of the constraint grids left by a click elsewhere keep what was typed or picked: a
    // name left for the type beside it, a column left for another constraint.
    void constraintCellsLeftByClicksKeepTheirValues()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        QStringList preview;
        whenTableShown([&](TfmTable *d) {
            QTest::keyClicks(d->edtTblName, QStringLiteral("t"));
            typeCell(d->dxTable, 0, int(Col::ColName), QStringLiteral("ID"));
            typeCell(d->dxTable, 0, int(Col::DataType), QStringLiteral("NUMBER"));
            d->pgcTable->setCurrentWidget(d->tabConstraint);
            // The name is left by a click on the type beside it.
            auto *name = qobject_cast<QLineEdit *>(startEdit(d->dxConst, 0, int(ConstCol::Name)));
            QVERIFY(name);
            QTest::keyClicks(name, QStringLiteral("PK_T"));
            const QModelIndex type = d->dxConst->model()->index(0, int(ConstCol::Type));
            QTest::mouseClick(d->dxConst->viewport(), Qt::LeftButton, {},
                              d->dxConst->visualRect(type).center());
            QTRY_COMPARE(d->dxConst->currentIndex(), type);
            QCoreApplication::processEvents();
            d->dxConst->endEdit();
            typeCell(d->dxConst, 0, int(ConstCol::Type), QStringLiteral("1"));
            // The column is picked in the drop-down, which stays open on the cell.
            auto *combo = qobject_cast<QComboBox *>(startEdit(d->dxConstCol, 0, 0));
            QVERIFY(combo);
            const int at = combo->findData(QStringLiteral("ID"));
            QVERIFY(at >= 0);
            combo->setCurrentIndex(at);
            emit combo->activated(at);
            const QModelIndex other = d->dxConst->model()->index(1, int(ConstCol::Name));
            QTest::mouseClick(d->dxConst->viewport(), Qt::LeftButton, {},
                              d->dxConst->visualRect(other).center());
            QTRY_COMPARE(d->dxConst->currentIndex().row(), 1);
            QCoreApplication::processEvents();
            preview = previewLines(d);
            d->btnCancel->click();
        });
        fmSQLMain->command(QStringLiteral("dxNewTable"))->trigger();
        QVERIFY2(preview.contains(QStringLiteral("CONSTRAINT PK_T PRIMARY KEY(\"ID\")) ")),
                 qPrintable(preview.join(u'\n')));
    }

    void createsTable()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        QString caption;
        QStringList preview;
        bool clusterPage = false;
        whenTableShown([&](TfmTable *d) {
            caption = d->windowTitle();
            clusterPage = d->pgcTable->isTabVisible(2);
            typeTableT(d);
            preview = previewLines(d);
            d->btnCreate->click();
        });
        fmSQLMain->command(QStringLiteral("dxNewTable"))->trigger();

        QCOMPARE(caption, QStringLiteral("テーブル - 作成"));
        QVERIFY(clusterPage);
        QCOMPARE(preview.mid(0, 4),
                 (QStringList{"CREATE TABLE S.T(", "\"ID\" NUMBER(10, 0) NOT NULL, ",
                              "\"NAME\" VARCHAR2(40), ", "CONSTRAINT PK_T PRIMARY KEY(\"ID\")) "}));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("テーブルを作成しますか？")});
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND TABLE_NAME = 'T'"),
                 QStringLiteral("2"));
        QCOMPARE(value("SELECT CONSTRAINT_TYPE FROM DBA_CONSTRAINTS WHERE OWNER = 'S' AND CONSTRAINT_NAME = "
                       "'PK_T'"),
                 QStringLiteral("P"));
        s = rootNamed(m_ws, QStringLiteral("S"));
        QTreeWidgetItem *t = childNamed(childNamed(s, QStringLiteral("テーブル")), QStringLiteral("T"));
        QVERIFY(t);
        QCOMPARE(childNames(t), (QStringList{"インデックス", "フィールド"}));
        QTreeWidgetItem *pk =
            childNamed(childNamed(s, QStringLiteral("インデックス")), QStringLiteral("PK_T"));
        QVERIFY(pk);
        QCOMPARE(pk->text(TfmSQLChild::dxObjRemarks1), QStringLiteral("1"));
        QCOMPARE(pk->text(TfmSQLChild::dxObjRemarks2), QStringLiteral("S"));
        QCOMPARE(m_ws->dxObjTree->currentItem(), t);
        QVERIFY(designerGlobal(objcmd::DesignerKind::Table).isNull());
    }

    // The cluster page of create mode follows the server's version; ticking the cluster
    // box puts the tablespace on "<デフォルト>" and locks it.
    void clusterPage_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("shown");
        QTest::newRow("9") << 9 << false;
        QTest::newRow("10") << 10 << true;
    }

    void clusterPage()
    {
        QFETCH(int, version);
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        m_ws->ServerMajorVersion = version;
        bool shown = false, spaceLocked = false, clusterListsOn = false;
        QString space;
        whenTableShown([&](TfmTable *d) {
            shown = d->pgcTable->isTabVisible(d->pgcTable->indexOf(d->tabCluster));
            d->cmbTblSpace->setCurrentIndex(d->cmbTblSpace->count() - 1);
            d->cbCluster->click();
            space = d->cmbTblSpace->currentText();
            spaceLocked = !d->cmbTblSpace->isEnabled();
            clusterListsOn = d->cmbClusterSchema->isEnabled() && d->cmbClusterName->isEnabled();
        });
        m_ws->OpenTableEditor(0);
        QTEST(shown, "shown");
        QCOMPARE(space, QStringLiteral("<デフォルト>"));
        QVERIFY(spaceLocked);
        QVERIFY(clusterListsOn);
    }

    // Refusals shown where the check points, nothing sent, the form left open.
    void refusals_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::newRow("rows A, B, A") << 0 << "フィールド名が重複しています。" << 0 << 2;
        QTest::newRow("two primary keys") << 1 << "主キーは１つしか設定できません。" << 1 << 1;
        QTest::newRow("16 double-byte characters")
            << 2 << "名前は30バイト以内で指定してください。" << 0 << -1;
    }

    void refusals()
    {
        QFETCH(int, variant);
        QFETCH(int, page);
        QFETCH(int, row);
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        int pageShown = -1, rowSelected = -1;
        bool open = false;
        whenTableShown([&](TfmTable *d) {
            d->edtTblName->setText(variant == 2 ? QString(16, QChar(0x8868)) : QStringLiteral("T"));
            const QStringList names = variant == 0 ? QStringList{"A", "B", "A"} : QStringList{"A", "B"};
            for (int i = 0; i < names.size(); ++i)
                typeCell(d->dxTable, i, int(Col::ColName), names.at(i));
            if (variant == 1) {
                toggleCell(d->dxTable, 0, int(Col::Null));
                toggleCell(d->dxTable, 1, int(Col::Null));
                d->pgcTable->setCurrentWidget(d->tabConstraint);
                for (int i = 0; i < 2; ++i) {
                    typeCell(d->dxConst, i, int(ConstCol::Name), QStringLiteral("PK%1").arg(i));
                    typeCell(d->dxConst, i, int(ConstCol::Type), QStringLiteral("1"));
                    typeCell(d->dxConstCol, 0, 0, names.at(i));
                }
                d->pgcTable->setCurrentWidget(d->tabTable);
            }
            d->btnCreate->click();
            pageShown = d->pgcTable->currentIndex();
            tabledesign::GridView *grid = page == 1 ? d->dxConst : d->dxTable;
            rowSelected = grid->selectionModel()->selectedRows().value(0).row();
            open = d->isVisible();
        });
        m_ws->OpenTableEditor(0);
        QFETCH(QString, message);
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("テーブルを作成しますか？"), message}));
        QCOMPARE(pageShown, page);
        if (row >= 0)
            QCOMPARE(rowSelected, row);
        QVERIFY(open);
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_TABLES WHERE OWNER = 'S'"), QStringLiteral("1"));
    }

    // Edit mode: widening a column, flagging another and deleting a constraint give the
    // two statements; Apply leaves the table so and closes the window.
    void editsTable()
    {
        QVERIFY(openSchemaS({QStringLiteral(
            "CREATE TABLE s.t (c VARCHAR2(10), d NUMBER, e NUMBER, CONSTRAINT x UNIQUE (e))")}));
        QTreeWidgetItem *t = focusTable(QStringLiteral("T"));
        QVERIFY(t);
        t->setExpanded(true);
        childNamed(t, QStringLiteral("フィールド"))->setExpanded(true);
        focus(m_ws, t);
        QString caption, unchanged;
        QStringList preview;
        bool applyBefore = true, closed = false;
        whenTableShown([&](TfmTable *d) {
            caption = d->windowTitle();
            unchanged = d->edtSQL->text();
            applyBefore = d->btnApply->isEnabled();
            typeCell(d->dxTable, 0, int(Col::DataSize), QStringLiteral("20"));
            d->dxTable->setCurrentIndex(d->dxTable->model()->index(1, int(Col::ColName)));
            d->btnDelRow->click();
            d->pgcTable->setCurrentWidget(d->tabConstraint);
            d->dxConst->setCurrentIndex(d->dxConst->model()->index(0, int(ConstCol::Name)));
            d->dxConst->setFocus();
            d->btnDelConst->click();
            preview = previewLines(d);
            QPointer<TfmTable> guard(d);
            d->btnApply->click();
            QCoreApplication::processEvents();
            closed = !guard || !guard->isVisible();
        });
        fmSQLMain->command(QStringLiteral("dxEditTable"))->trigger();
        QCOMPARE(caption, QStringLiteral("テーブル - 編集"));
        QVERIFY(unchanged.isEmpty());
        QVERIFY(!applyBefore);
        preview.removeAll(QString());
        QCOMPARE(preview,
                 (QStringList{"ALTER TABLE S.T", "  MODIFY(C VARCHAR2(20))", "  DROP CONSTRAINT X CASCADE;",
                              "ALTER TABLE S.T DROP(D) CASCADE CONSTRAINTS"}));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("テーブルを更新しますか？")});
        QVERIFY(closed);
        QCOMPARE(
            value("SELECT LISTAGG(COLUMN_NAME || ':' || DATA_LENGTH, ',') WITHIN GROUP (ORDER BY COLUMN_ID) "
                  "FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND TABLE_NAME = 'T'"),
            QStringLiteral("C:20,E:22"));
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_CONSTRAINTS WHERE OWNER = 'S' AND CONSTRAINT_NAME = 'X'"),
                 QStringLiteral("0"));
        // The column branch was read again and stays open; the table keeps the focus.
        QTreeWidgetItem *columns = childNamed(t, QStringLiteral("フィールド"));
        QCOMPARE(childNames(columns), (QStringList{"C", "E"}));
        QVERIFY(columns->isExpanded());
        QCOMPARE(m_ws->dxObjTree->currentItem(), t);
    }

    // Create-like mode: the name is empty and editable, the taken key name gets "_1", and
    // Create makes the copy beside the table.
    void createsLike()
    {
        QVERIFY(
            openSchemaS({QStringLiteral("CREATE TABLE s.t (a NUMBER CONSTRAINT pk_a PRIMARY KEY, b DATE)")}));
        QVERIFY(focusTable(QStringLiteral("T")));
        QString caption, nameBefore, keyName;
        bool nameEditable = false;
        whenTableShown([&](TfmTable *d) {
            caption = d->windowTitle();
            nameBefore = d->edtTblName->text();
            nameEditable = !d->edtTblName->isReadOnly();
            keyName = cell(d->dxConst, 0, int(ConstCol::Name));
            QTest::keyClicks(d->edtTblName, QStringLiteral("t2"));
            d->btnCreate->click();
        });
        fmSQLMain->command(QStringLiteral("dxLikeTable"))->trigger();
        QCOMPARE(caption, QStringLiteral("テーブル - 類似作成"));
        QVERIFY(nameBefore.isEmpty());
        QVERIFY(nameEditable);
        QCOMPARE(keyName, QStringLiteral("PK_A_1"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("テーブルを作成しますか？")});
        QCOMPARE(value("SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS WHERE OWNER = 'S' AND TABLE_NAME = 'T2' "
                       "AND CONSTRAINT_TYPE = 'P'"),
                 QStringLiteral("PK_A_1"));
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND TABLE_NAME = 'T2'"),
                 QStringLiteral("2"));
    }

    // A comment holding ";" and a quote reaches the dictionary as typed.
    void commentsAsTyped()
    {
        QVERIFY(openSchemaS({QStringLiteral("CREATE TABLE s.t (c VARCHAR2(10))")}));
        QVERIFY(focusTable(QStringLiteral("T")));
        whenTableShown([&](TfmTable *d) {
            typeCell(d->dxTable, 0, int(Col::Comments), QStringLiteral("a;b'c"));
            d->btnApply->click();
        });
        m_ws->OpenTableEditor(2);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("テーブルを更新しますか？")});
        QCOMPARE(value("SELECT COMMENTS FROM DBA_COL_COMMENTS WHERE OWNER = 'S' AND TABLE_NAME = 'T'"),
                 QStringLiteral("a;b'c"));
    }

    // Edit mode's refusals that ask the table: NOT NULL on a column holding NULLs, a new
    // NOT NULL column on a table with rows.
    void editRefusals_data()
    {
        QTest::addColumn<bool>("newColumn");
        QTest::addColumn<QString>("message");
        QTest::newRow("nulls") << false << "フィールド \"C\"にNull値が存在します。";
        QTest::newRow("rows")
            << true << "必須フィールド（Not Null）を追加する場合はテーブルが空である必要があります。";
    }

    void editRefusals()
    {
        QFETCH(bool, newColumn);
        QVERIFY(openSchemaS({QStringLiteral("CREATE TABLE s.t (c VARCHAR2(10), d NUMBER)"),
                             QStringLiteral("INSERT INTO s.t (d) VALUES (1)"), QStringLiteral("COMMIT")}));
        QVERIFY(focusTable(QStringLiteral("T")));
        whenTableShown([&](TfmTable *d) {
            if (newColumn) {
                typeCell(d->dxTable, 2, int(Col::ColName), QStringLiteral("N"));
                toggleCell(d->dxTable, 2, int(Col::Null));
            } else {
                toggleCell(d->dxTable, 0, int(Col::Null));
            }
            d->btnApply->click();
        });
        m_ws->OpenTableEditor(2);
        QFETCH(QString, message);
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("テーブルを更新しますか？"), message}));
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND TABLE_NAME = 'T'"),
                 QStringLiteral("2"));
    }

    // A user who may create any table but not comment on it: the CREATE runs, the
    // COMMENT is refused by the server with the statement named, the table shows in the
    // tree and the preview keeps the COMMENT alone; once granted, the second save sends
    // only the COMMENT and is not refused as existing.
    void halfWaySave()
    {
        QVERIFY(openSchemaS(
            {QStringLiteral("CREATE USER u IDENTIFIED BY u"),
             QStringLiteral("GRANT CREATE SESSION, CREATE ANY TABLE, SELECT ANY DICTIONARY TO u")}));
        QTreeWidgetItem *s = reopen(QStringLiteral("U"), QStringLiteral("u"));
        QVERIFY(s);
        focus(m_ws, s);
        QStringList previewAfter;
        bool openAfter = false, nodeShown = false;
        whenTableShown([&](TfmTable *d) {
            QTest::keyClicks(d->edtTblName, QStringLiteral("t"));
            typeCell(d->dxTable, 0, int(Col::ColName), QStringLiteral("N1"));
            typeCell(d->dxTable, 0, int(Col::Comments), QStringLiteral("the key"));
            d->btnCreate->click();
            openAfter = d->isVisible();
            previewAfter = previewLines(d);
            nodeShown =
                childNamed(childNamed(rootNamed(m_ws, QStringLiteral("S")), QStringLiteral("テーブル")),
                           QStringLiteral("T")) != nullptr;
            m_system->executeDirect(QStringLiteral("GRANT COMMENT ANY TABLE TO u"));
            d->btnCreate->click();
        });
        m_ws->OpenTableEditor(0);
        // The property panel's reads this user may not make are no part of the save.
        const QStringList boxes = m_boxes.filter(QRegularExpression(QStringLiteral("^(?!ORA-00942)")));
        QCOMPARE(boxes.size(), 3);
        QVERIFY2(boxes.at(1).contains(QStringLiteral("ORA-01031")), qPrintable(boxes.at(1)));
        QVERIFY2(boxes.at(1).contains(QStringLiteral("COMMENT ON COLUMN S.T.N1")), qPrintable(boxes.at(1)));
        QVERIFY(openAfter);
        QVERIFY(nodeShown);
        previewAfter.removeAll(QString());
        QCOMPARE(previewAfter.size(), 1);
        QVERIFY2(previewAfter.at(0).startsWith(QStringLiteral("COMMENT ON COLUMN S.T.N1 IS 'the key'")),
                 qPrintable(previewAfter.join('|')));
        QCOMPARE(boxes.at(2), QStringLiteral("テーブルを作成しますか？"));
        QCOMPARE(value("SELECT COMMENTS FROM DBA_COL_COMMENTS WHERE OWNER = 'S' AND TABLE_NAME = 'T'"),
                 QStringLiteral("the key"));
    }

    // Both column reads failing: the error box, the reason line, no save after an edit,
    // and closing asks nothing.
    void halfLoaded()
    {
        QVERIFY(openSchemaS({QStringLiteral("CREATE TABLE s.t (c VARCHAR2(10))")}));
        QVERIFY(focusTable(QStringLiteral("T")));
        TableDesign::setLoadStatementHook([](dict::DictStatement &statement) {
            if (statement.dba.contains(QStringLiteral("_TAB_COLUMNS A"))) {
                statement.dba.replace(QStringLiteral("DBA_TAB_COLUMNS"), QStringLiteral("NO_SUCH_VIEW"));
                statement.all.replace(QStringLiteral("ALL_TAB_COLUMNS"), QStringLiteral("NO_SUCH_VIEW"));
            }
        });
        bool reason = false, applyAfterEdit = true, halfLoadedFlag = false;
        int boxesBeforeClose = -1;
        whenTableShown([&](TfmTable *d) {
            reason = d->lblHalfLoaded->isVisible();
            halfLoadedFlag = d->HalfLoaded;
            QTest::keyClicks(d->edtTblRemarks, QStringLiteral("x"));
            applyAfterEdit = d->btnApply->isEnabled();
            boxesBeforeClose = int(m_boxes.size());
            d->btnCancel->click();
        });
        m_ws->OpenTableEditor(2);
        QVERIFY(halfLoadedFlag);
        QVERIFY(reason);
        QVERIFY(!applyAfterEdit);
        QCOMPARE(boxesBeforeClose, 1);
        QVERIFY2(m_boxes.value(0).contains(QStringLiteral("ORA-00942")), qPrintable(m_boxes.join('|')));
        QCOMPARE(m_boxes.size(), 1);
    }

    // Typing into the grids: a name in the empty row, type changes, a cell reached by
    // Tab and emptied, the digits-only size.
    void columnGrid()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        QStringList row0, afterNumber, afterDate;
        int rows = 0;
        QString restored, sizeTyped;
        whenTableShown([&](TfmTable *d) {
            typeCell(d->dxTable, 0, int(Col::ColName), QStringLiteral("abc"));
            rows = d->dxTable->model()->rowCount();
            for (Col c : {Col::ColNo, Col::ColName, Col::Schema, Col::DataType, Col::DataSize})
                row0 << cell(d->dxTable, 0, int(c));
            typeCell(d->dxTable, 0, int(Col::DataType), QStringLiteral("NUMBER"));
            afterNumber = QStringList{cell(d->dxTable, 0, int(Col::DataSize)),
                                      cell(d->dxTable, 0, int(Col::DataScale))};
            typeCell(d->dxTable, 0, int(Col::DataType), QStringLiteral("DATE"));
            afterDate = QStringList{cell(d->dxTable, 0, int(Col::DataSize)),
                                    cell(d->dxTable, 0, int(Col::DataScale))};
            typeCell(d->dxTable, 0, int(Col::DataType), QStringLiteral("VARCHAR2"));

            // The name cell is clicked, then Tab reaches the size; emptied, it gets its own value.
            const QRect nameCell = d->dxTable->visualRect(d->dxTable->model()->index(0, int(Col::ColName)));
            QTest::mouseClick(d->dxTable->viewport(), Qt::LeftButton, {}, nameCell.center());
            d->dxTable->setFocus();
            QTest::keyClick(d->dxTable, Qt::Key_Tab);
            QTest::keyClick(d->dxTable, Qt::Key_Tab);
            const QModelIndex size = d->dxTable->currentIndex();
            if (size.column() == int(Col::DataSize)) {
                d->dxTable->edit(size);
                if (auto *line = qobject_cast<QLineEdit *>(d->dxTable->indexWidget(size))) {
                    line->clear();
                    QTest::keyClick(line, Qt::Key_Return);
                    QCoreApplication::processEvents();
                }
            }
            restored = cell(d->dxTable, 0, int(Col::DataSize));
            if (auto *line = qobject_cast<QLineEdit *>(startEdit(d->dxTable, 0, int(Col::DataSize)))) {
                line->clear();
                QTest::keyClicks(line, QStringLiteral("1a2-"));
                sizeTyped = line->text();
                QTest::keyClick(line, Qt::Key_Escape);
            }
        });
        m_ws->OpenTableEditor(0);
        QCOMPARE(row0, (QStringList{"1", "ABC", "<なし>", "VARCHAR2", "10"}));
        QCOMPARE(rows, 2);
        QCOMPARE(afterNumber, (QStringList{"10", "0"}));
        QCOMPARE(afterDate, (QStringList{"", ""}));
        QCOMPARE(restored, QStringLiteral("10"));
        QCOMPARE(sizeTyped, QStringLiteral("12"));
    }

    // Ctrl+V on a selected cell that is not being edited starts its edit with the clipboard's
    // text, as a typed character does (the editing keys count a paste as a change); Return posts
    // it. Size and scale take only the digits; a pick list's cell takes no text.
    void pasteIntoASelectedCell_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected"); // the cell after Ctrl+V and Return
        QTest::addColumn<bool>("modified");
        QTest::newRow("name") << int(Col::ColName) << "code"
                              << "CODE" << true;
        QTest::newRow("size digits only") << int(Col::DataSize) << "4x2"
                                          << "42" << true;
        QTest::newRow("default") << int(Col::DefaultData) << "'N/A'"
                                 << "'N/A'" << true;
        QTest::newRow("data type is a pick list") << int(Col::DataType) << "DATE"
                                                  << "VARCHAR2" << false;
    }
    void pasteIntoASelectedCell()
    {
        QFETCH(int, column);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QFETCH(bool, modified);
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        QString got, editing;
        bool changed = false;
        whenTableShown([&](TfmTable *d) {
            typeCell(d->dxTable, 0, int(Col::ColName), QStringLiteral("ID"));
            d->Modified = false;
            QGuiApplication::clipboard()->setText(clipboard);
            tabledesign::GridView *grid = d->dxTable;
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, column));
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
            if (auto *line = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()))) {
                editing = line->text();
                QTest::keyClick(line, Qt::Key_Return);
                QCoreApplication::processEvents();
            }
            got = cell(grid, 0, column);
            changed = d->Modified;
            d->Modified = false;
        });
        m_ws->OpenTableEditor(0);
        QCOMPARE(got, expected);
        QCOMPARE(changed, modified);
        if (modified)
            QCOMPARE(editing.toUpper(), expected.toUpper());
    }

    // A cell edit in progress is taken, and the view keeps its editors straight, however the
    // edit ends: the window losing and regaining activation, the preview shown, a row moved
    // or deleted, the window closed. A view warns on stderr when it is handed an editor that
    // is not its own (init fails the case on such a warning).
    void cellEditsEndedFromOutside()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        QStringList namesAfterUp, namesAfterDelete;
        QString typedBeforeDeactivation;
        bool previewShown = false;
        whenTableShown([&](TfmTable *d) {
            tabledesign::GridView *grid = d->dxTable;
            const int name = int(Col::ColName);
            const auto names = [grid, name] {
                QStringList out;
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    out << cell(grid, r, name);
                return out;
            };
            // Types into the name cell and leaves its editor open.
            const auto typeOpen = [grid, name](int row, const QString &text) {
                // An editor still open on the cell is typed into as it is.
                QWidget *open = grid->indexWidget(grid->model()->index(row, name));
                auto *line = qobject_cast<QLineEdit *>(open ? open : startEdit(grid, row, name));
                if (!line)
                    return false;
                line->setFocus();
                line->selectAll();
                QTest::keyClicks(line, text);
                return true;
            };
            typeCell(grid, 0, name, QStringLiteral("A"));
            typeCell(grid, 1, name, QStringLiteral("B"));
            typeCell(grid, 1, int(Col::DataType), QStringLiteral("NUMBER"));

            if (typeOpen(0, QStringLiteral("C"))) {
                QApplication::setActiveWindow(fmSQLMain);
                QCoreApplication::processEvents();
                QApplication::setActiveWindow(d);
                QCoreApplication::processEvents();
                grid->endEdit();
                typedBeforeDeactivation = cell(grid, 0, name);
            }
            if (typeOpen(1, QStringLiteral("D"))) {
                d->btnSQL->click();
                QCoreApplication::processEvents();
                previewShown = !d->pnlSQL->isHidden();
            }
            if (typeOpen(1, QStringLiteral("E"))) {
                d->btnUp->click();
                QCoreApplication::processEvents();
                namesAfterUp = names();
            }
            if (typeOpen(0, QStringLiteral("F"))) {
                grid->setCurrentIndex(grid->model()->index(0, name));
                d->btnDelRow->click();
                QCoreApplication::processEvents();
                namesAfterDelete = names();
            }
            typeOpen(0, QStringLiteral("G"));
            d->Modified = false;
            d->close();
            QCoreApplication::processEvents();
        });
        m_ws->OpenTableEditor(0);
        QCoreApplication::processEvents();
        QCOMPARE(typedBeforeDeactivation, QStringLiteral("C"));
        QVERIFY(previewShown);
        QCOMPARE(namesAfterUp, (QStringList{"E", "C", ""}));
        QCOMPARE(namesAfterDelete, (QStringList{"C", ""}));
    }

    // Tab goes from cell to cell and, past a grid's last cell, on to the next control;
    // Shift+Tab before the first cell goes back to the control before the grid. The
    // key-column grid under the constraints is reached so.
    void tabLeavesTheGrids()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        struct
        {
            QString afterLast, beforeFirst, afterConstraints;
            QModelIndex within;
        } seen;
        const auto focused = [] {
            QWidget *w = QApplication::focusWidget();
            return w ? w->objectName() : QString();
        };
        whenTableShown([&](TfmTable *d) {
            tabledesign::GridView *grid = d->dxTable;
            const auto cellAt = [grid](int row, int visual) {
                return grid->model()->index(row, grid->horizontalHeader()->logicalIndex(visual));
            };
            int first = 0;
            while (grid->isColumnHidden(grid->horizontalHeader()->logicalIndex(first)))
                ++first;
            int last = grid->model()->columnCount() - 1;
            while (grid->isColumnHidden(grid->horizontalHeader()->logicalIndex(last)))
                --last;
            const int lastRow = grid->model()->rowCount() - 1;

            grid->setFocus();
            QTRY_VERIFY(grid->hasFocus());
            grid->setCurrentIndex(cellAt(0, first));
            QTest::keyClick(grid, Qt::Key_Tab);
            seen.within = grid->hasFocus() ? grid->currentIndex() : QModelIndex();
            grid->setCurrentIndex(cellAt(lastRow, last));
            QTest::keyClick(grid, Qt::Key_Tab);
            seen.afterLast = focused();

            grid->setFocus();
            grid->setCurrentIndex(cellAt(0, first));
            QTest::keyClick(grid, Qt::Key_Backtab);
            seen.beforeFirst = QApplication::focusWidget() == d->pgcTable->tabBar()
                                   ? QStringLiteral("page tabs")
                                   : focused();

            d->pgcTable->setCurrentIndex(1);
            tabledesign::GridView *constraints = d->dxConst;
            constraints->setFocus();
            QTRY_VERIFY(constraints->hasFocus());
            const int rows = constraints->model()->rowCount();
            const int columns = constraints->model()->columnCount();
            for (int step = 0; step <= rows * columns && constraints->hasFocus(); ++step)
                QTest::keyClick(constraints, Qt::Key_Tab);
            seen.afterConstraints = focused();
        });
        m_ws->OpenTableEditor(0);
        QCOMPARE(seen.within.column(), int(Col::ColName));
        QCOMPARE(seen.afterLast, QStringLiteral("btnUp"));
        QCOMPARE(seen.beforeFirst, QStringLiteral("page tabs"));
        QCOMPARE(seen.afterConstraints, QStringLiteral("dxConstCol"));
    }

    // Deleting a column removes it from the constraints typed here and keeps every other
    // cell of the remaining constraints.
    void deletingColumnKeepsConstraints()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        int constraintsLeft = -1;
        bool menuShown = false;
        QString keptName, keptCheck;
        whenTableShown([&](TfmTable *d) {
            typeCell(d->dxTable, 0, int(Col::ColName), QStringLiteral("A"));
            typeCell(d->dxTable, 1, int(Col::ColName), QStringLiteral("B"));
            d->pgcTable->setCurrentWidget(d->tabConstraint);
            typeCell(d->dxConst, 0, int(ConstCol::Name), QStringLiteral("UA"));
            typeCell(d->dxConstCol, 0, 0, QStringLiteral("A"));
            typeCell(d->dxConst, 1, int(ConstCol::Name), QStringLiteral("CB"));
            typeCell(d->dxConst, 1, int(ConstCol::Type), QStringLiteral("3"));
            typeCell(d->dxConst, 1, int(ConstCol::Check), QStringLiteral("B > 0"));
            d->pgcTable->setCurrentWidget(d->tabTable);
            // The pop-up's "削除" on the focused column grid deletes the row.
            d->dxTable->setCurrentIndex(d->dxTable->model()->index(0, int(Col::ColName)));
            d->dxTable->setFocus();
            const QRect first = d->dxTable->visualRect(d->dxTable->currentIndex());
            QTest::mouseClick(d->dxTable->viewport(), Qt::RightButton, {}, first.center());
            menuShown = d->dxTablePopup->isVisible();
            d->dxTablePopup->hide();
            d->dxDelete->trigger();
            constraintsLeft = d->dxConst->model()->rowCount() - 1;
            keptName = cell(d->dxConst, 0, int(ConstCol::Name));
            keptCheck = cell(d->dxConst, 0, int(ConstCol::Check));
        });
        m_ws->OpenTableEditor(0);
        QVERIFY(menuShown);
        QCOMPARE(constraintsLeft, 1);
        QCOMPARE(keptName, QStringLiteral("CB"));
        QCOMPARE(keptCheck, QStringLiteral("B > 0"));
    }

    // Edit mode: one changed existing constraint at a time.
    void oneChangedConstraint()
    {
        QVERIFY(
            openSchemaS({QStringLiteral("CREATE TABLE s.t (a NUMBER, b NUMBER, "
                                        "CONSTRAINT ua UNIQUE (a) DEFERRABLE, CONSTRAINT ub UNIQUE (b))")}));
        QVERIFY(focusTable(QStringLiteral("T")));
        QString reset;
        whenTableShown([&](TfmTable *d) {
            d->pgcTable->setCurrentWidget(d->tabConstraint);
            toggleCell(d->dxConst, 0, int(ConstCol::Deferred));
            toggleCell(d->dxConst, 1, int(ConstCol::Validated));
            reset = cell(d->dxConst, 1, int(ConstCol::Validated));
        });
        m_ws->OpenTableEditor(2);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("複数の制約を変更することはできません。")});
        QCOMPARE(reset, QStringLiteral("False"));
    }

    // Reference mode: no cell, edit or button accepts input, a right click opens no menu
    // and closing asks nothing.
    void referenceIsReadOnly()
    {
        QVERIFY(
            openSchemaS({QStringLiteral("CREATE TABLE s.t (a NUMBER CONSTRAINT ua UNIQUE, b VARCHAR2(5))")}));
        QVERIFY(focusTable(QStringLiteral("T")));
        QStringList editable;
        bool remarksReadOnly = false, menuShown = true, buttonsHidden = false;
        whenTableShown([&](TfmTable *d) {
            for (tabledesign::GridView *grid : {d->dxTable, d->dxConst, d->dxConstCol, d->dxCluster}) {
                QAbstractItemModel *model = grid->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    for (int c = 0; c < model->columnCount(); ++c) {
                        grid->setCurrentIndex(model->index(r, c));
                        if (model->flags(model->index(r, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))
                            editable << grid->objectName() + QStringLiteral(":%1:%2").arg(r).arg(c);
                    }
            }
            remarksReadOnly = d->edtTblRemarks->isReadOnly();
            buttonsHidden = d->btnCreate->isHidden() && d->btnApply->isHidden() && d->btnDelRow->isHidden();
            const QRect first = d->dxTable->visualRect(d->dxTable->model()->index(0, int(Col::ColName)));
            QTest::mouseClick(d->dxTable->viewport(), Qt::RightButton, {}, first.center());
            menuShown = d->dxTablePopup->isVisible();
            d->dxTablePopup->hide();
            d->Modified = true;
            d->btnCancel->click();
        });
        m_ws->OpenTableEditor(3);
        QCOMPARE(editable, QStringList());
        QVERIFY(remarksReadOnly);
        QVERIFY(buttonsHidden);
        QVERIFY(!menuShown);
        QVERIFY(m_boxes.isEmpty());
    }

    // Hidden in reference mode, as the object source window uses it: the complete text
    // and the temporary flag without a window shown or a question asked.
    void hiddenReference()
    {
        QVERIFY(openSchemaS(
            {QStringLiteral("CREATE GLOBAL TEMPORARY TABLE s.g (a NUMBER) ON COMMIT PRESERVE ROWS"),
             QStringLiteral("COMMENT ON TABLE s.g IS 'temp'")}));
        QTreeWidgetItem *g = focusTable(QStringLiteral("G"));
        QVERIFY(g);
        m_ws->EditorMode = 3;
        QPointer<TfmDesigner> designer = objcmd::createDesigner(objcmd::DesignerKind::Table, m_ws, m_ws);
        QVERIFY(designer);
        auto *table = qobject_cast<TfmTable *>(designer.data());
        QVERIFY(table);
        const QString text = table->edtSQL->text();
        QVERIFY(table->GlobalTemporary);
        // The object source window's step tells the flag back.
        objcmd::HiddenSource source;
        table->hiddenSourceStep(source);
        QVERIFY(source.globalTemporary);
        QVERIFY(!table->HalfLoaded);
        QVERIFY(!table->isVisible());
        table->close();
        QCoreApplication::processEvents();
        QVERIFY2(text.startsWith(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE S.G(")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ON COMMIT PRESERVE ROWS")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("COMMENT ON TABLE S.G IS 'temp'")), qPrintable(text));
        QVERIFY(m_boxes.isEmpty());

        // The text creates the same table again once the table is gone.
        m_system->executeDirect(QStringLiteral("DROP TABLE s.g"));
        OraQuery q(m_system.get());
        for (QString statement : text.split(QLatin1Char(';'))) {
            statement = statement.trimmed();
            if (statement.isEmpty())
                continue;
            q.setSql(statement);
            q.execute();
        }
        QCOMPARE(value("SELECT TEMPORARY || DURATION FROM DBA_TABLES WHERE OWNER = 'S' AND TABLE_NAME = 'G'"),
                 QStringLiteral("YSYS$SESSION"));
    }

    // The preview takes typed text; the save still runs what the grids say.
    void previewIsWritable()
    {
        QTreeWidgetItem *s = openSchemaS();
        QVERIFY(s);
        focus(m_ws, s);
        bool readOnly = true;
        QString typed, saved;
        whenTableShown([&](TfmTable *d) {
            typeTableT(d);
            previewLines(d);
            readOnly = d->edtSQL->isReadOnly();
            d->edtSQL->setFocus();
            d->edtSQL->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
            QTest::keyClicks(d->edtSQL, QStringLiteral("-- mine"));
            typed = d->edtSQL->text();
            saved = d->saveSteps().value(0).sql;
        });
        fmSQLMain->command(QStringLiteral("dxNewTable"))->trigger();
        QVERIFY(!readOnly);
        QVERIFY2(typed.endsWith(QStringLiteral("-- mine")), qPrintable(typed));
        QVERIFY2(saved.startsWith(QStringLiteral("CREATE TABLE S.T(")), qPrintable(saved));
        QVERIFY(!saved.contains(QStringLiteral("-- mine")));
    }

    // The edit window with the constraint page and the preview, kept as a picture.
    void screenshot()
    {
        QVERIFY(openSchemaS({QStringLiteral("CREATE TABLE s.t (id NUMBER(10) CONSTRAINT pk_t PRIMARY KEY, "
                                            "name VARCHAR2(40) NOT NULL, born DATE, "
                                            "CONSTRAINT uq_t UNIQUE (name))")}));
        QVERIFY(focusTable(QStringLiteral("T")));
        QString path;
        bool saved = false;
        whenTableShown([&](TfmTable *d) {
            typeCell(d->dxTable, 1, int(Col::DataSize), QStringLiteral("60"));
            d->pgcTable->setCurrentWidget(d->tabConstraint);
            d->btnSQL->click();
            QCoreApplication::processEvents();
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            path = folder + QStringLiteral("/table_designer_edit.png");
            saved = d->grab().save(path);
        });
        m_ws->OpenTableEditor(2);
        QVERIFY2(saved, qPrintable(path));
        QVERIFY(QFileInfo(path).size() > 0);
    }
};

QTEST_MAIN(TestTableDesigner)
#include "tst_table_designer.moc"
