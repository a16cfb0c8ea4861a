// The index and cluster designers on the embedded engine: opened from the main window's
// commands and the tree as the user does, driven through their controls, checked by
// what the user sees and what the dictionary then holds.

#include "DesignerTestSupport.h"

#include "designers/schema/Cluster.h"
#include "designers/schema/Index.h"
#include "designers/schema/SchemaDesigners.h"
#include "objcmd/DesignerFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A click on a cell of the index designer's grid.
void clickCell(TfmIndex *d, int row, int column)
{
    const QRect rect = d->dxIndex->visualRect(d->dxIndex->model()->index(row, column));
    QTest::mouseClick(d->dxIndex->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList orders(TfmIndex *d)
{
    QStringList out;
    for (int i = 0; i < d->dxIndex->topLevelItemCount(); ++i)
        out << d->dxIndex->topLevelItem(i)->text(TfmIndex::dxIndexOrder);
    return out;
}

QStringList keyRow(TfmCluster *d, int row)
{
    QStringList out;
    for (int c = 0; c < 4; ++c)
        out << (d->dxClusterKey->item(row, c) ? d->dxClusterKey->item(row, c)->text() : QString());
    return out;
}

// Types text into a cell of the cluster key grid as the user does: the editor opens,
// takes the text and is left with Enter.
void typeCell(TfmCluster *d, int row, int column, const QString &text)
{
    QTableWidget *grid = d->dxClusterKey;
    const auto openEditor = [grid]() -> QWidget * {
        for (QWidget *w : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)))
                return w;
        return nullptr;
    };
    grid->setCurrentCell(row, column);
    QWidget *editor = openEditor();
    if (!editor) {
        grid->editItem(grid->item(row, column));
        editor = openEditor();
    }
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    if (editor)
        QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits Enter's edit from the event loop.
    QCoreApplication::processEvents();
}

} // namespace

class TestIndexClusterDesigners : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    // A new database with the schema S (table T with A, B, C) and a worksheet of SYSTEM
    // with S's table T opened down to its index sub-folder.
    void openSchemaS(const QString &banner = QString())
    {
        newDatabase({"CREATE USER s IDENTIFIED BY s", "GRANT CONNECT, RESOURCE TO s",
                     "CREATE TABLE s.t (a NUMBER, b DATE, c VARCHAR2(10))"});
        reopenWith(banner);
    }

    // The case's worksheet opened anew, showing the server's banner when one is given.
    void reopenWith(const QString &banner)
    {
        reopen();
        if (m_ws && !banner.isEmpty())
            m_ws->ServerBanner = banner;
    }

    QStringList column(const QString &sql)
    {
        OraQuery q(m_system.get());
        q.setSql(sql);
        q.open();
        QStringList out;
        for (int i = 0; i < q.recordCount(); ++i)
            out << q.displayText(i, 0);
        return out;
    }

    // Creates the index on S.T through the designer: the key by clicks on the rows.
    void createIndex(const QString &name, const QList<int> &clicks, QStringList *preview = nullptr)
    {
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        whenShown<TfmIndex>([&](TfmIndex *d) {
            d->edtIndexName->setText(name);
            for (int row : clicks)
                clickCell(d, row, TfmIndex::dxIndexOrder);
            if (preview)
                *preview = d->edtSQL->text().split(kCrLf);
            d->btnCreate->click();
        });
        fmSQLMain->command(QStringLiteral("dxNewIndex"))->trigger();
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        registerSchemaDesignerCommands();
    }

    void init()
    {
        // A view warns when it is handed an editor that is not its own.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAbstractItemView")));
        startCase();
    }

    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // ---- index ----

    // C then A with 一意: the statement, the index, and the table's index sub-folder
    // rebuilt and open; the same key again is refused, A then C is not.
    void indexCreatesAndRefusesDuplicateKey()
    {
        openSchemaS();
        QTreeWidgetItem *branch = openPath(m_ws, {"S", "テーブル", "T", "インデックス"});
        QVERIFY(branch);
        branch->setExpanded(true);
        QCOMPARE(childNames(branch), QStringList());

        QString caption;
        QStringList preview, rows;
        whenShown<TfmIndex>([&](TfmIndex *d) {
            caption = d->windowTitle();
            for (int i = 0; i < d->dxIndex->topLevelItemCount(); ++i)
                rows << d->dxIndex->topLevelItem(i)->text(0);
            QTest::keyClicks(d->edtIndexName, QStringLiteral("ix1"));
            clickCell(d, 2, TfmIndex::dxIndexOrder);
            clickCell(d, 0, TfmIndex::dxIndexOrder);
            d->cbIdxOp1->click();
            preview = d->edtSQL->text().split(kCrLf);
            d->btnCreate->click();
        });
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        fmSQLMain->command(QStringLiteral("dxNewIndex"))->trigger();
        QCOMPARE(caption, QStringLiteral("インデックス - 作成"));
        QCOMPARE(rows, (QStringList{"A", "B", "C"}));
        QCOMPARE(preview, (QStringList{"CREATE UNIQUE INDEX S.IX1 ", "ON S.T(C, A) "}));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("インデックスを作成しますか？")});
        QCOMPARE(
            column(
                "SELECT COLUMN_NAME FROM DBA_IND_COLUMNS WHERE INDEX_NAME = 'IX1' ORDER BY COLUMN_POSITION"),
            (QStringList{"C", "A"}));
        QCOMPARE(value("SELECT UNIQUENESS FROM DBA_INDEXES WHERE INDEX_NAME = 'IX1'"),
                 QStringLiteral("UNIQUE"));
        QTreeWidgetItem *table = openPath(m_ws, {"S", "テーブル", "T"});
        QVERIFY(table);
        QTreeWidgetItem *rebuilt = table->child(0);
        QCOMPARE(rebuilt->text(TfmSQLChild::dxObjName), QStringLiteral("インデックス"));
        QVERIFY(rebuilt->isExpanded());
        QCOMPARE(childNames(rebuilt), QStringList{"IX1"});
        QCOMPARE(childNames(rootNamed(m_ws, QStringLiteral("S"))), (QStringList{"テーブル", "インデックス"}));

        m_boxes.clear();
        createIndex(QStringLiteral("IX2"), {2, 0});
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("インデックスを作成しますか？"),
                                       QStringLiteral("重複するキーが存在しています。")}));
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_INDEXES WHERE INDEX_NAME = 'IX2'"), QStringLiteral("0"));

        m_boxes.clear();
        createIndex(QStringLiteral("IX3"), {0, 2});
        QCOMPARE(m_boxes, QStringList{QStringLiteral("インデックスを作成しますか？")});
        QCOMPARE(
            column(
                "SELECT COLUMN_NAME FROM DBA_IND_COLUMNS WHERE INDEX_NAME = 'IX3' ORDER BY COLUMN_POSITION"),
            (QStringList{"A", "C"}));
        QCOMPARE(childNames(openPath(m_ws, {"S", "テーブル", "T", "インデックス"})),
                 (QStringList{"IX1", "IX3"}));
    }

    // The refusals in their order, each leaving the database unchanged.
    void indexRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "" << true << "名前が入力されていません。";
        QTest::newRow("16 double-byte characters")
            << QString(16, QChar(0x9806)) << true << "名前は30バイト以内で指定してください。";
        QTest::newRow("no ordered column") << "IX9" << false << "フィールドが指定されていません。";
        QTest::newRow("existing name") << "IXE" << true << "インデックス\"IXE\"は存在しています。";
    }

    void indexRefusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, ordered);
        openSchemaS();
        m_system->executeDirect(QStringLiteral("CREATE INDEX s.ixe ON s.t (b)"));
        createIndex(name, ordered ? QList<int>{0} : QList<int>{});
        QFETCH(QString, message);
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("インデックスを作成しますか？"), message}));
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_INDEXES WHERE OWNER = 'S'"), QStringLiteral("1"));
    }

    // Order clicks close gaps; BITMAP excludes the others; without "Enterprise" it is off.
    void indexOrderAndOptions()
    {
        openSchemaS();
        QStringList afterThree, afterTakeOut, onlyBitmap;
        whenShown<TfmIndex>([&](TfmIndex *d) {
            clickCell(d, 2, TfmIndex::dxIndexOrder);
            clickCell(d, 0, TfmIndex::dxIndexOrder);
            clickCell(d, 1, TfmIndex::dxIndexDataType); // no order change
            afterThree = orders(d);
            clickCell(d, 2, TfmIndex::dxIndexOrder);
            afterTakeOut = orders(d);
            d->cbIdxOp1->click();
            d->cbIdxOp4->click();
            d->cbIdxOp2->click();
            for (QCheckBox *box : {d->cbIdxOp1, d->cbIdxOp2, d->cbIdxOp3, d->cbIdxOp4})
                if (box->isChecked())
                    onlyBitmap << box->text();
        });
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        m_ws->OpenIndexEditor(0);
        QCOMPARE(afterThree, (QStringList{"2", "", "1"}));
        QCOMPARE(afterTakeOut, (QStringList{"1", "", ""}));
        QCOMPARE(onlyBitmap, QStringList{QStringLiteral("ビットマップ")});

        reopenWith(QStringLiteral("Oracle Database 19c Standard Edition"));
        bool enabled = true, enabledAfterSwitch = true;
        whenShown<TfmIndex>([&](TfmIndex *d) {
            enabled = d->cbIdxOp2->isEnabled();
            d->rbIndexType2->click();
            d->rbIndexType1->click();
            enabledAfterSwitch = d->cbIdxOp2->isEnabled();
        });
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        m_ws->OpenIndexEditor(0);
        QVERIFY(!enabled);
        QVERIFY(!enabledAfterSwitch);
    }

    // A double click on an index under a table opens it in reference mode with its own
    // owner; clicks change nothing there and closing asks nothing.
    void indexOfTableByDoubleClick()
    {
        openSchemaS();
        m_system->executeDirect(QStringLiteral("CREATE INDEX system.ixo ON s.t (c, b)"));
        QTreeWidgetItem *node = openPath(m_ws, {"S", "テーブル", "T", "インデックス", "IXO"});
        QVERIFY(node);
        focus(m_ws, node);
        QString caption, name, owner, table;
        QStringList before, after;
        bool createShown = true;
        whenShown<TfmIndex>([&](TfmIndex *d) {
            caption = d->windowTitle();
            name = d->edtIndexName->text();
            owner = d->cmbSchema1->currentText();
            table = d->cmbSchema2->currentText() + "." + d->cmbTableName->currentText();
            before = orders(d);
            clickCell(d, 0, TfmIndex::dxIndexOrder);
            after = orders(d);
            createShown = d->btnCreate->isVisible();
            d->close();
        });
        m_ws->dxObjTreeDblClick();
        QCOMPARE(caption, QStringLiteral("インデックス - 参照"));
        QCOMPARE(name, QStringLiteral("IXO"));
        QCOMPARE(owner, QStringLiteral("SYSTEM"));
        QCOMPARE(table, QStringLiteral("S.T"));
        QCOMPARE(before, (QStringList{"1", "2"}));
        QCOMPARE(after, before);
        QVERIFY(!createShown);
        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(m_ws->SelectedObject, QStringLiteral("T"));
    }

    // 未ソート over rows not in key order: the engine's ORA-01409, nothing created.
    void indexNoSortOverUnsortedRows()
    {
        openSchemaS();
        for (const char *sql : {"INSERT INTO s.t (a) VALUES (2)", "INSERT INTO s.t (a) VALUES (1)", "COMMIT"})
            m_system->executeDirect(QString::fromLatin1(sql));
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        whenShown<TfmIndex>([&](TfmIndex *d) {
            QTest::keyClicks(d->edtIndexName, QStringLiteral("IXN"));
            clickCell(d, 0, TfmIndex::dxIndexOrder);
            d->cbIdxOp3->click();
            d->btnCreate->click();
        });
        m_ws->OpenIndexEditor(0);
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes.at(1).contains(QStringLiteral("ORA-01409")), qPrintable(m_boxes.at(1)));
        QCOMPARE(value("SELECT COUNT(*) FROM DBA_INDEXES WHERE INDEX_NAME = 'IXN'"), QStringLiteral("0"));
    }

    // ---- cluster ----

    // An index cluster typed into the grid, then a hash cluster; both created, the new
    // CLUSTER folder after the TABLE folder.
    void clusterCreatesIndexAndHashClusters()
    {
        openSchemaS();
        QTreeWidgetItem *s = rootNamed(m_ws, QStringLiteral("S"));
        s->setExpanded(true);
        focus(m_ws, s);
        QStringList preview, firstRow;
        whenShown<TfmCluster>([&](TfmCluster *d) {
            QTest::keyClicks(d->edtClusterName, QStringLiteral("c1"));
            typeCell(d, 0, TfmCluster::dxName, QStringLiteral("deptno"));
            firstRow = keyRow(d, 0);
            typeCell(d, 0, TfmCluster::dxDataType, QStringLiteral("NUMBER"));
            typeCell(d, 0, TfmCluster::dxSize, QStringLiteral("2"));
            d->dxClusterSize->setText(QStringLiteral("4"));
            d->cmbSizeByte->setCurrentIndex(1);
            preview = d->edtSQL->text().split(kCrLf);
            d->btnCreate->click();
        });
        fmSQLMain->command(QStringLiteral("dxNewCluster"))->trigger();
        QCOMPARE(firstRow, (QStringList{"DEPTNO", "VARCHAR2", "10", ""}));
        QCOMPARE(preview, (QStringList{"CREATE CLUSTER S.C1(", "DEPTNO NUMBER(2, 0)) SIZE 4K", "INDEX"}));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("クラスタ・キーを作成しますか？")});
        QCOMPARE(value("SELECT CLUSTER_TYPE || ' ' || KEY_SIZE FROM DBA_CLUSTERS WHERE CLUSTER_NAME = 'C1'"),
                 QStringLiteral("INDEX 4096"));
        QCOMPARE(childNames(rootNamed(m_ws, QStringLiteral("S"))), (QStringList{"テーブル", "クラスタ"}));

        m_boxes.clear();
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        whenShown<TfmCluster>([&](TfmCluster *d) {
            d->edtClusterName->setText(QStringLiteral("C2"));
            typeCell(d, 0, TfmCluster::dxName, QStringLiteral("DEPTNO"));
            typeCell(d, 0, TfmCluster::dxDataType, QStringLiteral("NUMBER"));
            typeCell(d, 0, TfmCluster::dxSize, QStringLiteral("2"));
            d->rbClusterType2->click();
            d->dxHashKeyCnt->setText(QStringLiteral("101"));
            d->rbHashFunc2->click();
            d->edtHashExpression->setText(QStringLiteral("MOD(DEPTNO, 101)"));
            preview = d->edtSQL->text().split(kCrLf);
            d->btnCreate->click();
        });
        m_ws->OpenClusterEditor(0);
        QCOMPARE(preview.mid(preview.size() - 2), (QStringList{"HASH IS MOD(DEPTNO, 101)", "HASHKEYS 101"}));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("クラスタ・キーを作成しますか？")});
        QCOMPARE(value("SELECT CLUSTER_TYPE || ' ' || HASHKEYS FROM DBA_CLUSTERS WHERE CLUSTER_NAME = 'C2'"),
                 QStringLiteral("HASH 101"));
    }

    // The key grid: an emptied cell gets its value back however it was reached, letters
    // never reach the size, and the blank row cannot be deleted.
    void clusterKeyGrid()
    {
        openSchemaS();
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        QStringList restored, afterDelete;
        QString size;
        whenShown<TfmCluster>([&](TfmCluster *d) {
            typeCell(d, 0, TfmCluster::dxName, QStringLiteral("K1"));
            typeCell(d, 1, TfmCluster::dxName, QStringLiteral("K2"));
            typeCell(d, 0, TfmCluster::dxName, QString());
            typeCell(d, 0, TfmCluster::dxSize, QStringLiteral("x7y"));
            restored = keyRow(d, 0);
            d->dxClusterKey->setCurrentCell(2, 0);
            d->dxDelete->trigger();
            d->dxClusterKey->setCurrentCell(1, 0);
            d->dxDelete->trigger();
            for (int r = 0; r < d->dxClusterKey->rowCount(); ++r)
                afterDelete << keyRow(d, r).value(0);
        });
        m_ws->OpenClusterEditor(0);
        QCOMPARE(restored, (QStringList{"K1", "VARCHAR2", "7", ""}));
        QCOMPARE(afterDelete, (QStringList{"K1", ""}));
    }

    // A size typed after the "0" that NUMBER puts in the cell is that number.
    void clusterNumberSizeTyped()
    {
        openSchemaS();
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        QStringList row;
        QString preview;
        whenShown<TfmCluster>([&](TfmCluster *d) {
            d->edtClusterName->setText(QStringLiteral("C1"));
            typeCell(d, 0, TfmCluster::dxName, QStringLiteral("K1"));
            typeCell(d, 0, TfmCluster::dxDataType, QStringLiteral("NUMBER"));
            QTableWidget *grid = d->dxClusterKey;
            grid->setCurrentCell(0, TfmCluster::dxSize);
            grid->editItem(grid->item(0, TfmCluster::dxSize));
            auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (edit) {
                edit->deselect();
                edit->end(false);
                QTest::keyClicks(edit, QStringLiteral("4"));
                QTest::keyClick(edit, Qt::Key_Return);
                QCoreApplication::processEvents();
            }
            row = keyRow(d, 0);
            preview = d->edtSQL->text();
        });
        m_ws->OpenClusterEditor(0);
        QCOMPARE(row, (QStringList{"K1", "NUMBER", "4", "0"}));
        QVERIFY2(preview.contains(QStringLiteral("K1 NUMBER(4, 0)")), qPrintable(preview));
    }

    // The index options row shows each option whole at the default size and at the
    // narrowest the window allows.
    void indexOptionsRowWhole()
    {
        openSchemaS();
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        QStringList cut;
        whenShown<TfmIndex>([&](TfmIndex *d) {
            for (const int width : {d->width(), 100}) {
                d->resize(width, d->height());
                QCoreApplication::processEvents();
                for (QCheckBox *box : {d->cbIdxOp1, d->cbIdxOp2, d->cbIdxOp3, d->cbIdxOp4}) {
                    const QRect at(box->mapTo(d->GroupBox2, QPoint()), box->size());
                    if (!d->GroupBox2->rect().contains(at) || box->width() < box->sizeHint().width())
                        cut << QStringLiteral("%1 at %2").arg(box->text()).arg(d->width());
                }
            }
        });
        m_ws->OpenIndexEditor(0);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    // Edit mode sends the size alone and stays open with the hash controls locked; the
    // hidden reference mode's text re-creates the dropped cluster; an NVARCHAR2(10) key
    // reloads as 10; an MLSLABEL key is taken.
    void clusterEditHiddenAndReload()
    {
        openSchemaS();
        m_system->executeDirect(QStringLiteral(
            "CREATE CLUSTER s.c1 (deptno NUMBER(2), nm NVARCHAR2(10), lb MLSLABEL) SIZE 4K HASHKEYS 50"));
        reopen();
        QTreeWidgetItem *node = openPath(m_ws, {"S", "クラスタ", "C1"});
        QVERIFY(node);
        focus(m_ws, node);

        QString caption, applyText, preview;
        bool applyBefore = true, applyAfter = false, openAfter = false, hashLocked = false;
        QStringList keys;
        whenShown<TfmCluster>([&](TfmCluster *d) {
            caption = d->windowTitle();
            applyText = d->btnCreate->text();
            applyBefore = d->btnCreate->isEnabled();
            for (int r = 0; r < d->dxClusterKey->rowCount() - 1; ++r)
                keys << keyRow(d, r).join(QLatin1Char(' ')).trimmed();
            d->dxClusterSize->setText(QStringLiteral("8"));
            d->cmbSizeByte->setCurrentIndex(1);
            preview = d->edtSQL->text();
            d->btnCreate->click();
            openAfter = d->isVisible();
            applyAfter = d->btnCreate->isEnabled();
            hashLocked = d->dxHashKeyCnt->isReadOnly() && !d->rbHashFunc2->isEnabled();
        });
        fmSQLMain->command(QStringLiteral("dxEditCluster"))->trigger();
        QCOMPARE(caption, QStringLiteral("クラスタ - 編集"));
        QCOMPARE(applyText, QStringLiteral("適用"));
        QVERIFY(!applyBefore);
        keys.sort();
        QCOMPARE(keys, (QStringList{"DEPTNO NUMBER 2 0", "LB MLSLABEL", "NM NVARCHAR2 10"}));
        QCOMPARE(preview, QStringLiteral("ALTER CLUSTER S.C1 SIZE 8K"));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("クラスタ・キーを更新しますか？")});
        QVERIFY(openAfter);
        QVERIFY(applyAfter);
        QVERIFY(hashLocked);
        QCOMPARE(value("SELECT KEY_SIZE FROM DBA_CLUSTERS WHERE CLUSTER_NAME = 'C1'"),
                 QStringLiteral("8192"));

        // Hidden, as the object source window uses it.
        m_ws->SelectedSchema = QStringLiteral("S");
        m_ws->SelectedObject = QStringLiteral("C1");
        m_ws->EditorMode = objcmd::ReferenceMode;
        QPointer<TfmDesigner> hidden = objcmd::createDesigner(objcmd::DesignerKind::Cluster, m_ws, m_ws);
        QVERIFY(hidden);
        QVERIFY(!hidden->HalfLoaded);
        QVERIFY(!hidden->isVisible());
        const QString text = hidden->edtSQL->text();
        hidden->close();
        QTRY_VERIFY(hidden.isNull());
        QVERIFY(designerGlobal(objcmd::DesignerKind::Cluster).isNull());
        QVERIFY2(text.startsWith(QStringLiteral("CREATE CLUSTER S.C1(")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\r\nHASHKEYS 53")), qPrintable(text));
        m_system->executeDirect(QStringLiteral("DROP CLUSTER s.c1"));
        m_system->executeDirect(text);
        QCOMPARE(value("SELECT CLUSTER_TYPE || ' ' || KEY_SIZE || ' ' || HASHKEYS FROM DBA_CLUSTERS "
                       "WHERE CLUSTER_NAME = 'C1'"),
                 QStringLiteral("HASH 8192 53"));
        QCOMPARE(
            value("SELECT CHAR_LENGTH FROM DBA_TAB_COLUMNS WHERE TABLE_NAME = 'C1' AND COLUMN_NAME = 'NM'"),
            QStringLiteral("10"));
    }

    // The refusals of the cluster save in their order.
    void clusterRefusals()
    {
        openSchemaS();
        m_system->executeDirect(QStringLiteral("CREATE CLUSTER s.ce (k NUMBER)"));
        reopen();
        focus(m_ws, rootNamed(m_ws, QStringLiteral("S")));
        QStringList seen;
        whenShown<TfmCluster>([&](TfmCluster *d) {
            d->btnCreate->click();
            d->edtClusterName->setText(QStringLiteral("CE"));
            d->btnCreate->click();
            typeCell(d, 0, TfmCluster::dxName, QStringLiteral("K"));
            d->rbClusterType2->click();
            d->btnCreate->click();
            d->dxHashKeyCnt->setText(QStringLiteral("10"));
            d->btnCreate->click();
        });
        m_ws->OpenClusterEditor(0);
        for (int i = 1; i < m_boxes.size(); i += 2)
            seen << m_boxes.at(i);
        QCOMPARE(seen,
                 (QStringList{"名前が入力されていません。", "クラスタ・キー列が指定されていません。",
                              "ハッシュ・キー数が入力されていません。", "クラスタ\"CE\"は存在しています。"}));
    }
};

QTEST_MAIN(TestIndexClusterDesigners)
#include "tst_index_cluster_designers.moc"
