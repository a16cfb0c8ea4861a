// The builder's two trees: the object tree with its lazy loading, popup and drags
// into the grids, and the query-file tree with the query files' commands.

#include "querybuilder/QueryBuilder.h"

#include "core/ApplicationErrors.h"
#include "core/Settings.h"
#include "dictionary/QueryBuilderStatements.h"
#include "editor/EditorScrollBars.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/TextFile.h"
#include "querybuilder/QueryDictionary.h"
#include "querybuilder/QueryFileStore.h"
#include "querybuilder/QueryFiles.h"
#include "querybuilder/QueryGrids.h"
#include "querybuilder/QueryTexts.h"
#include "saved/ConditionGrids.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

#include <exception>
#include <iterator>

using ConditionGrid::GridView;

const QString TfmQueryBuilder::kObjectNodeMime = QStringLiteral("application/x-quarnel-qb-object");
const QString TfmQueryBuilder::kQueryFileMime = QStringLiteral("application/x-quarnel-qb-queryfile");

namespace {

const QString kFileType = QStringLiteral("1");
const QString kFolderType = QStringLiteral("0");
const QString kRootType = QStringLiteral("F");
// Set on a query-file node whose folder has been read.
constexpr int kLoadedRole = Qt::UserRole + 1;

// The hourglass while a command works on the disk.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void beepWhenAsked()
{
    if (Settings.Beep1)
        Desktop::beep();
}

// The state images: folder closed and open, schema, table, view, column, query file
// and the login user's schema.
QIcon stateImage(const QStyle *style, int index)
{
    static const QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon,  QStyle::SP_DriveNetIcon,
        QStyle::SP_FileIcon,      QStyle::SP_FileLinkIcon, QStyle::SP_FileDialogListView,
        QStyle::SP_FileIcon,      QStyle::SP_ComputerIcon,
    };
    return index >= 0 && index < int(std::size(pixmaps)) ? Desktop::standardIcon(style, pixmaps[index])
                                                         : QIcon();
}

} // namespace

int TfmQueryBuilder::nodeLevel(const QTreeWidgetItem *item)
{
    int level = -1;
    for (; item; item = item->parent())
        ++level;
    return level;
}

void TfmQueryBuilder::bindTrees()
{
    auto *objects = static_cast<qb::NodeTree *>(dxObject);
    objects->setExpandsOnDoubleClick(false);
    objects->setSelectionBehavior(QAbstractItemView::SelectRows);
    objects->setDragEnabled(true);
    objects->setDragDropMode(QAbstractItemView::DragOnly);
    objects->setMimeMaker([this](const QTreeWidgetItem *item) { return objectNodeMime(item); });
    objects->header()->setStretchLastSection(false);
    objects->header()->setSectionResizeMode(dxObjName, QHeaderView::Stretch);
    connect(dxObject, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        dxObjectExpanding(item);
        updateObjectImage(item);
        fitLeftPane();
    });
    connect(dxObject, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { updateObjectImage(item); });
    connect(dxObject, &QTreeWidget::itemDoubleClicked, this, [this] { dxObjectDblClick(); });
    dxObject->installEventFilter(this);
    dxObject->viewport()->installEventFilter(this);

    connect(dxSelTbl, &QAction::triggered, this, &TfmQueryBuilder::dxSelTblClick);
    connect(dxFromTbl, &QAction::triggered, this, &TfmQueryBuilder::dxObjectDblClick);
    connect(dxSelCol, &QAction::triggered, this, &TfmQueryBuilder::dxObjectDblClick);
    connect(dxWhereCol, &QAction::triggered, this, &TfmQueryBuilder::dxWhereColClick);
    connect(dxJoinCol, &QAction::triggered, this, &TfmQueryBuilder::dxJoinColClick);
    connect(dxOrderCol, &QAction::triggered, this, &TfmQueryBuilder::dxOrderColClick);

    for (GridView *grid : {dxFrom, dxJoin, dxSelect, dxWhere, dxOrder}) {
        grid->setDropHandlers(
            [this, grid](const QDropEvent *event) {
                return gridAcceptsDrop(grid, event->mimeData(), event->source());
            },
            [this, grid](QDropEvent *event) { gridDragDrop(grid, event->mimeData()); });
    }

    auto *files = static_cast<qb::NodeTree *>(dxQueryFile);
    files->setSelectionBehavior(QAbstractItemView::SelectRows);
    files->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    files->setDragEnabled(true);
    files->setAcceptDrops(true);
    files->viewport()->setAcceptDrops(true);
    files->setDragDropMode(QAbstractItemView::DragDrop);
    files->setMimeMaker([this](const QTreeWidgetItem *item) { return queryFileMime(item); });
    connect(dxQueryFile, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        dxQueryFileExpanding(item);
        updateQueryFileImage(item);
    });
    connect(dxQueryFile, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { updateQueryFileImage(item); });
    connect(dxQueryFile, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item->text(dxFType) == kFileType)
            dxExpandClick();
    });
    connect(dxQueryFile, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { dxQueryFileClick(item); });
    connect(dxQueryFile, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *, QTreeWidgetItem *previous) { dxQueryFileChangeNode(previous); });
    connect(dxQueryFile, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Only the title the user was let edit: a node's image changing is no edit.
        if (!m_fileTreeBusy && column == dxFTitle && (item->flags() & Qt::ItemIsEditable))
            dxQueryFileEdited(item);
    });
    dxQueryFile->viewport()->installEventFilter(this);

    connect(dxSaveAs, &QAction::triggered, this, [this] { dxSaveAsClick(dxSaveAs); });
    connect(dxSave, &QAction::triggered, this, [this] { dxSaveAsClick(dxSave); });
    connect(dxDelQueryFile, &QAction::triggered, this, &TfmQueryBuilder::dxDelQueryFileClick);
    connect(dxExpand, &QAction::triggered, this, &TfmQueryBuilder::dxExpandClick);
    connect(dxNewFolder, &QAction::triggered, this, &TfmQueryBuilder::dxNewFolderClick);
    connect(dxDelFolder, &QAction::triggered, this, &TfmQueryBuilder::dxDelFolderClick);
}

bool TfmQueryBuilder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxObject && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (dxObjectKeyDown(key->key(), key->modifiers()))
            return true;
    } else if (watched == dxObject->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            dxObjectMouseUp(mouse->globalPosition().toPoint());
            return true;
        }
    } else if (watched == dxQueryFile->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                dxQueryFileMouseUp(mouse->button(), mouse->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (dxQueryFileDragOver(drag->mimeData()) && (!drag->source() || drag->source() == dxQueryFile)) {
                if (QTreeWidgetItem *under = dxQueryFile->itemAt(drag->position().toPoint()))
                    dxQueryFile->setCurrentItem(under);
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!dxQueryFileDragOver(drop->mimeData()) || (drop->source() && drop->source() != dxQueryFile)) {
                drop->ignore();
                return true;
            }
            // The tree's own move is not wanted: the disk moves first.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            dxQueryFileDragDrop(drop->mimeData(), dxQueryFile->itemAt(drop->position().toPoint()));
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- object tree

TfmQueryBuilder::NodeRef TfmQueryBuilder::nodeRef(const QTreeWidgetItem *item) const
{
    NodeRef ref;
    if (!item)
        return ref;
    ref.level = nodeLevel(item);
    ref.kind = item->text(dxObjType);
    const QTreeWidgetItem *schema = item;
    while (schema->parent())
        schema = schema->parent();
    ref.schema = schema->text(dxObjName);
    if (ref.level == 2) {
        ref.table = item->text(dxObjName);
    } else if (ref.level == 3) {
        ref.table = item->parent()->text(dxObjName);
        ref.column = item->text(dxObjName);
    }
    return ref;
}

QMimeData *TfmQueryBuilder::objectNodeMime(const QTreeWidgetItem *item) const
{
    const NodeRef ref = nodeRef(item);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint64(quintptr(dxObject)) << qint32(ref.level) << ref.kind << ref.schema << ref.table
        << ref.column;
    auto *mime = new QMimeData;
    mime->setData(kObjectNodeMime, bytes);
    return mime;
}

TfmQueryBuilder::NodeRef TfmQueryBuilder::decodeObjectMime(const QMimeData *mime, quintptr tree)
{
    NodeRef ref;
    if (!mime || !mime->hasFormat(kObjectNodeMime))
        return ref;
    QDataStream in(mime->data(kObjectNodeMime));
    quint64 from = 0;
    qint32 level = -1;
    in >> from >> level >> ref.kind >> ref.schema >> ref.table >> ref.column;
    // Only this window's object tree: another instance's drag names another tree.
    if (in.status() != QDataStream::Ok || from != quint64(tree))
        return {};
    ref.level = level;
    return ref;
}

void TfmQueryBuilder::updateObjectImage(QTreeWidgetItem *item)
{
    if (item && !item->text(dxObjName).isEmpty())
        item->setIcon(dxObjName, stateImage(style(), dxObjectGetStateIndex(item)));
}

int TfmQueryBuilder::dxObjectGetStateIndex(const QTreeWidgetItem *item) const
{
    switch (nodeLevel(item)) {
    case 0:
        return item->data(dxObjName, Qt::UserRole).toBool() ? 7 : 2;
    case 1:
        return item->isExpanded() ? 1 : 0;
    case 2:
        return item->text(dxObjType) == QLatin1String("VIEW") ? 4 : 3;
    default:
        return 5;
    }
}

void TfmQueryBuilder::dxObjectExpanding(QTreeWidgetItem *item)
{
    if (!item || item->childCount() == 0 || !item->child(0)->text(dxObjName).isEmpty())
        return;
    const int level = nodeLevel(item);
    if (level < 1)
        return;
    qb::WorksheetAccess *ws = worksheetAccess();
    // Without a worksheet nothing is read; the placeholder waits for the next showing.
    if (!ws)
        return;
    delete item->takeChild(0);
    const NodeRef ref = nodeRef(item);
    dict::DictStatement statement;
    QString childKind;
    if (level == 1) {
        statement = ref.kind == QLatin1String("VIEW") ? dict::queryTreeViews(ref.schema)
                                                      : dict::queryTreeTables(ref.schema);
        childKind = ref.kind;
    } else if (level == 2) {
        statement = dict::queryTreeColumns(ref.schema, ref.table);
        childKind = QStringLiteral("COLUMN");
    } else {
        return;
    }
    QStringList names;
    try {
        names = ws->firstColumn(statement);
    } catch (const std::exception &error) {
        reportApplicationError(error);
        return;
    }
    for (const QString &name : names) {
        auto *child = new QTreeWidgetItem(item);
        child->setText(dxObjName, name);
        child->setText(dxObjType, childKind);
        if (level == 1) {
            auto *placeholder = new QTreeWidgetItem(child);
            placeholder->setText(dxObjType, QStringLiteral("COLUMN"));
        }
        updateObjectImage(child);
    }
}

void TfmQueryBuilder::fitLeftPane()
{
    // The pane widens to the longest name shown, never beyond half the window; it never
    // narrows what the user or the stored width made it.
    const QList<int> sizes = cxSplitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0)
        return;
    const int wanted = static_cast<const QAbstractItemView *>(dxObject)->sizeHintForColumn(dxObjName) +
                       2 * dxObject->frameWidth() + dxObject->verticalScrollBar()->sizeHint().width() + 4;
    const int width = std::min(wanted, total / 2);
    if (width > sizes.value(0))
        cxSplitter1->setSizes({width, total - width});
}

void TfmQueryBuilder::dxObjectDblClick()
{
    QTreeWidgetItem *item = dxObject->currentItem();
    if (item) {
        const NodeRef ref = nodeRef(item);
        if (ref.level == 0 || (ref.level == 1 && item->childCount() > 0)) {
            item->setExpanded(!item->isExpanded());
        } else if (ref.level == 2) {
            pgcBuilder->setCurrentWidget(tabFrom);
            runCommand([&] { m_model->addTableFromTree(ref.schema, ref.table); });
        } else if (ref.level == 3) {
            pgcBuilder->setCurrentWidget(tabSelect);
            runCommand([&] { m_model->addSelectColumn(ref.schema, ref.table, ref.column, false); });
        }
    }
    UpdateJoinPanel();
    BuildQuerySQL();
}

bool TfmQueryBuilder::dxObjectKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QTreeWidgetItem *item = dxObject->currentItem();
    if (dxObject->topLevelItemCount() == 0 || key != Qt::Key_Left || !(modifiers & Qt::ShiftModifier) ||
        !item || !item->parent())
        return false;
    // As Left on the parent would: it takes the focus and closes.
    QTreeWidgetItem *parent = item->parent();
    dxObject->setCurrentItem(parent);
    parent->setExpanded(false);
    return true;
}

void TfmQueryBuilder::dxObjectMouseUp(const QPoint &globalPos)
{
    const int level = nodeLevel(dxObject->currentItem());
    if (level < 2)
        return;
    const bool table = level == 2;
    dxSelTbl->setVisible(table);
    dxFromTbl->setVisible(table);
    dxSelCol->setVisible(!table);
    dxWhereCol->setVisible(!table);
    dxJoinCol->setVisible(!table && m_model->joinPanelVisible());
    dxOrderCol->setVisible(!table);
    dxObjPopUp->popup(globalPos);
}

void TfmQueryBuilder::dxSelTblClick()
{
    const NodeRef ref = nodeRef(dxObject->currentItem());
    if (ref.level != 2)
        return;
    pgcBuilder->setCurrentWidget(tabSelect);
    runCommand([&] { m_model->addSelectTable(ref.schema, ref.table); });
    UpdateJoinPanel();
}

void TfmQueryBuilder::focusNewWhereRow()
{
    // The value cell of the new row, the grid's last top-level row.
    const QModelIndex row = dxWhere->model()->index(dxWhere->model()->rowCount() - 1, 4);
    m_syncing = true;
    dxWhere->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    m_syncing = false;
    dxWhere->setFocus();
}

void TfmQueryBuilder::focusNewOrderRow()
{
    const QModelIndex row = dxOrder->model()->index(dxOrder->model()->rowCount() - 1, 1);
    m_syncing = true;
    dxOrder->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    m_syncing = false;
    dxOrder->setFocus();
}

void TfmQueryBuilder::dxWhereColClick()
{
    const NodeRef ref = nodeRef(dxObject->currentItem());
    if (ref.level != 3)
        return;
    pgcBuilder->setCurrentWidget(tabWhere);
    runCommand([&] { m_model->addWhereColumn(ref.schema, ref.table, ref.column, false); });
    UpdateJoinPanel();
    focusNewWhereRow();
}

void TfmQueryBuilder::dxOrderColClick()
{
    const NodeRef ref = nodeRef(dxObject->currentItem());
    if (ref.level != 3)
        return;
    pgcBuilder->setCurrentWidget(tabOrder);
    runCommand([&] { m_model->addOrderColumn(ref.schema, ref.table, ref.column, false); });
    UpdateJoinPanel();
    focusNewOrderRow();
}

void TfmQueryBuilder::dxJoinColClick()
{
    const NodeRef ref = nodeRef(dxObject->currentItem());
    if (ref.level != 3 || !m_model->joinPanelVisible())
        return;
    pgcBuilder->setCurrentWidget(tabFrom);
    runCommand([&] { m_model->addJoinColumn(ref.schema, ref.table, ref.column); });
    UpdateJoinPanel();
}

bool TfmQueryBuilder::gridAcceptsDrop(GridView *grid, const QMimeData *mime, const QObject *source) const
{
    if (source && source != dxObject)
        return false;
    const NodeRef ref = decodeObjectMime(mime, quintptr(dxObject));
    if (grid == dxJoin && !m_model->joinPanelVisible())
        return false;
    return ref.level == (grid == dxFrom ? 2 : 3);
}

void TfmQueryBuilder::gridDragDrop(GridView *grid, const QMimeData *mime)
{
    const NodeRef ref = decodeObjectMime(mime, quintptr(dxObject));
    if (!gridAcceptsDrop(grid, mime, nullptr))
        return;
    if (grid == dxFrom) {
        runCommand([&] { m_model->dropTableOnFrom(ref.schema, ref.table); });
    } else if (grid == dxSelect) {
        runCommand([&] { m_model->addSelectColumn(ref.schema, ref.table, ref.column, true); });
    } else if (grid == dxWhere) {
        runCommand([&] { m_model->addWhereColumn(ref.schema, ref.table, ref.column, true); });
        focusNewWhereRow();
    } else if (grid == dxOrder) {
        runCommand([&] { m_model->addOrderColumn(ref.schema, ref.table, ref.column, true); });
        focusNewOrderRow();
    } else if (grid == dxJoin) {
        runCommand([&] { m_model->addJoinColumn(ref.schema, ref.table, ref.column); });
    }
    UpdateJoinPanel();
}

// ---------------------------------------------------------------- query-file tree

QStringList TfmQueryBuilder::queryFileNames(const QTreeWidgetItem *item) const
{
    QStringList names;
    for (; item && item->parent(); item = item->parent())
        names.prepend(item->text(dxFName));
    return names;
}

QString TfmQueryBuilder::QueryFilePath(const QTreeWidgetItem *item) const
{
    return m_store->pathOf(queryFileNames(item));
}

QTreeWidgetItem *TfmQueryBuilder::findQueryFileNode(const QStringList &names) const
{
    QTreeWidgetItem *node = dxQueryFile->topLevelItem(0);
    for (const QString &name : names) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; node && i < node->childCount() && !next; ++i)
            if (node->child(i)->text(dxFName) == name)
                next = node->child(i);
        node = next;
    }
    return node;
}

bool TfmQueryBuilder::childrenLoaded(const QTreeWidgetItem *item) const
{
    return item && (item->text(dxFType) == kRootType || item->data(dxFTitle, kLoadedRole).toBool());
}

void TfmQueryBuilder::updateQueryFileImage(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const bool busy = m_fileTreeBusy;
    m_fileTreeBusy = true;
    item->setIcon(dxFTitle, stateImage(style(), dxQueryFileGetStateIndex(item)));
    m_fileTreeBusy = busy;
}

int TfmQueryBuilder::dxQueryFileGetStateIndex(const QTreeWidgetItem *item) const
{
    if (item->text(dxFType) == kFileType)
        return 6;
    return item->isExpanded() ? 1 : 0;
}

QTreeWidgetItem *TfmQueryBuilder::addQueryFileNode(QTreeWidgetItem *parent, const QString &title,
                                                   const QString &name, bool folder, bool hasEntries)
{
    m_fileTreeBusy = true;
    auto *node = new QTreeWidgetItem(parent);
    node->setText(dxFTitle, title);
    node->setText(dxFName, name);
    node->setText(dxFType, folder ? kFolderType : kFileType);
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    if (folder)
        node->setChildIndicatorPolicy(hasEntries ? QTreeWidgetItem::ShowIndicator
                                                 : QTreeWidgetItem::DontShowIndicator);
    updateQueryFileImage(node);
    m_fileTreeBusy = false;
    return node;
}

void TfmQueryBuilder::LoadQueryFileTree(QTreeWidgetItem *item, const QString &path)
{
    for (const qb::QueryFileEntry &entry : m_store->list(path))
        addQueryFileNode(item, entry.title, entry.name, entry.folder, entry.hasEntries);
    m_fileTreeBusy = true;
    item->setData(dxFTitle, kLoadedRole, true);
    m_fileTreeBusy = false;
    SortQueryFileTree();
}

void TfmQueryBuilder::SortQueryFileTree()
{
    dxQueryFile->sortItems(dxFTitle, Qt::AscendingOrder);
}

void TfmQueryBuilder::reloadQueryFolder(QTreeWidgetItem *item)
{
    m_fileTreeBusy = true;
    qDeleteAll(item->takeChildren());
    m_fileTreeBusy = false;
    LoadQueryFileTree(item, QueryFilePath(item));
    if (item->text(dxFType) != kRootType)
        item->setChildIndicatorPolicy(item->childCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                             : QTreeWidgetItem::DontShowIndicator);
}

void TfmQueryBuilder::dxQueryFileExpanding(QTreeWidgetItem *item)
{
    if (!item || item->text(dxFType) == kFileType || childrenLoaded(item) || item->childCount() > 0)
        return;
    LoadQueryFileTree(item, QueryFilePath(item));
}

void TfmQueryBuilder::focusQueryFileNode(QTreeWidgetItem *item)
{
    dxQueryFile->setCurrentItem(item);
    dxQueryFile->scrollToItem(item);
}

QTreeWidgetItem *TfmQueryBuilder::targetFolder(QTreeWidgetItem *focused) const
{
    if (!focused)
        return dxQueryFile->topLevelItem(0);
    return focused->text(dxFType) == kFileType ? focused->parent() : focused;
}

bool TfmQueryBuilder::SaveQueryFile(const QString &path)
{
    const qb::FileResult result = m_store->save(path, m_model->query());
    if (!result.ok())
        MessageBoxes::warning(this, result.message);
    return result.ok();
}

bool TfmQueryBuilder::DeleteQueryFolder(const QString &path)
{
    const qb::FileResult result = m_store->deleteFolder(path);
    if (!result.ok())
        MessageBoxes::warning(this, result.message);
    return result.ok();
}

void TfmQueryBuilder::dxSaveAsClick(QAction *sender)
{
    if (m_model->query().from.isEmpty())
        return;
    QTreeWidgetItem *focused = dxQueryFile->currentItem();
    if (sender == dxSave) {
        if (!focused || focused->text(dxFType) != kFileType)
            return;
        if (MessageBoxes::confirmYesNo(this, qb::kSaveQueryQuestion, MessageBoxes::Answer::No) !=
            MessageBoxes::Answer::Yes)
            return;
        // The title names the file: one listed with another extension is saved
        // beside it as its title with ".xml".
        const QString name = focused->text(dxFTitle) + QStringLiteral(".xml");
        QTreeWidgetItem *folder = focused->parent();
        if (!SaveQueryFile(QueryFilePath(folder) + u'/' + name))
            return;
        bool listed = false;
        for (int i = 0; i < folder->childCount(); ++i)
            listed = listed || folder->child(i)->text(dxFName) == name;
        if (!listed) {
            addQueryFileNode(folder, focused->text(dxFTitle), name, false, false);
            SortQueryFileTree();
        }
        return;
    }

    bool ok = false;
    const QString name =
        QInputDialog::getText(this, qb::kSaveAsCaption, qb::kSaveAsPrompt, QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    QTreeWidgetItem *folder = targetFolder(focused);
    qb::FileResult result;
    {
        WaitCursor wait;
        result = m_store->saveAs(QueryFilePath(folder), name, m_model->query());
    }
    if (!result.ok()) {
        MessageBoxes::warning(this, result.message);
        return;
    }
    WaitCursor wait;
    if (childrenLoaded(folder)) {
        QTreeWidgetItem *node = addQueryFileNode(folder, name, name + QStringLiteral(".xml"), false, false);
        SortQueryFileTree();
        focusQueryFileNode(node);
    } else if (folder->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
        LoadQueryFileTree(folder, QueryFilePath(folder));
    } else {
        folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    beepWhenAsked();
}

void TfmQueryBuilder::dxDelQueryFileClick()
{
    QTreeWidgetItem *focused = dxQueryFile->currentItem();
    if (!focused || focused->text(dxFType) != kFileType)
        return;
    if (MessageBoxes::confirmYesNo(this, qb::deleteQueryFileQuestion(focused->text(dxFTitle)),
                                   MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes)
        return;
    const qb::FileResult result = m_store->deleteFile(QueryFilePath(focused));
    if (!result.ok()) {
        MessageBoxes::warning(this, result.message);
        return;
    }
    m_fileTreeBusy = true;
    delete focused;
    m_fileTreeBusy = false;
    dxClearClick();
    AdjustEditorScrollBars(edtBuildSQL);
}

void TfmQueryBuilder::dxExpandClick()
{
    QTreeWidgetItem *focused = dxQueryFile->currentItem();
    if (!focused || focused->text(dxFType) != kFileType)
        return;
    runCommand([this] { m_model->clearGrids(); });
    const QString path = QueryFilePath(focused);
    if (!QFileInfo::exists(path)) {
        UpdateJoinPanel();
        return;
    }
    QString error;
    const std::optional<QString> text = TextFile::readCp932(path, &error);
    if (!text) {
        UpdateJoinPanel();
        MessageBoxes::warning(this, qb::kReadFailedMessage + error);
        return;
    }
    const qb::LoadedQuery loaded = qb::parseQueryFile(*text);
    qb::Query query = loaded.query;
    // A file without a SELECT section leaves the DISTINCT box as it was.
    query.distinct = loaded.distinct.value_or(m_model->query().distinct);
    // The JOIN panel follows the FROM rows before the grids are realigned.
    runCommand([&] { m_model->setQuery(query); });
    UpdateJoinPanel();
    runCommand([&] { m_model->loadQuery(query, query.distinct); });
    dxWhere->expandAll();
    dxWhere->resizeColumnToContents(0);
}

void TfmQueryBuilder::dxNewFolderClick()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, qb::kNewFolderCaption, qb::kNewFolderPrompt,
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    QTreeWidgetItem *focused = dxQueryFile->currentItem();
    QTreeWidgetItem *parent = targetFolder(focused);
    qb::FileResult result;
    {
        WaitCursor wait;
        result = m_store->createFolder(QueryFilePath(parent), name);
    }
    if (!result.ok()) {
        MessageBoxes::warning(this, result.message);
        return;
    }
    WaitCursor wait;
    if (childrenLoaded(parent)) {
        QTreeWidgetItem *node = addQueryFileNode(parent, name, name, true, false);
        m_fileTreeBusy = true;
        node->setData(dxFTitle, kLoadedRole, true);
        m_fileTreeBusy = false;
        SortQueryFileTree();
        if (parent != focused)
            focusQueryFileNode(node);
    } else {
        parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        LoadQueryFileTree(parent, QueryFilePath(parent));
    }
    beepWhenAsked();
}

void TfmQueryBuilder::dxDelFolderClick()
{
    QTreeWidgetItem *focused = dxQueryFile->currentItem();
    if (!focused || focused->text(dxFType) != kFolderType)
        return;
    if (MessageBoxes::confirmYesNo(this, qb::deleteFolderQuestion(focused->text(dxFName)),
                                   MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes)
        return;
    WaitCursor wait;
    if (DeleteQueryFolder(QueryFilePath(focused))) {
        m_fileTreeBusy = true;
        delete focused;
        m_fileTreeBusy = false;
    } else if (childrenLoaded(focused)) {
        // What is left below it is what the node shows.
        reloadQueryFolder(focused);
    }
    beepWhenAsked();
    AdjustEditorScrollBars(edtBuildSQL);
}

void TfmQueryBuilder::dxQueryFileClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    TitleBeforeEdit = item->text(dxFTitle);
    if (item->text(dxFType) == kRootType)
        return;
    m_fileTreeBusy = true;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_fileTreeBusy = false;
}

void TfmQueryBuilder::dxQueryFileChangeNode(QTreeWidgetItem *previous)
{
    if (!previous)
        return;
    m_fileTreeBusy = true;
    previous->setFlags(previous->flags() & ~Qt::ItemIsEditable);
    m_fileTreeBusy = false;
}

void TfmQueryBuilder::dxQueryFileEdited(QTreeWidgetItem *item)
{
    m_fileTreeBusy = true;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_fileTreeBusy = false;
    const QString title = item->text(dxFTitle);
    const QString type = item->text(dxFType);
    if (TitleBeforeEdit.isEmpty() || title == TitleBeforeEdit || type == kRootType)
        return;
    const QString folder = QueryFilePath(item->parent());
    const bool file = type == kFileType;
    const qb::FileResult result = file ? m_store->renameFile(folder, item->text(dxFName), title)
                                       : m_store->renameFolder(folder, item->text(dxFName), title);
    m_fileTreeBusy = true;
    if (!result.ok()) {
        item->setText(dxFTitle, TitleBeforeEdit);
        m_fileTreeBusy = false;
        MessageBoxes::warning(this, result.message);
        return;
    }
    item->setText(dxFName, file ? title + QStringLiteral(".xml") : title);
    m_fileTreeBusy = false;
    TitleBeforeEdit = title;
    SortQueryFileTree();
    focusQueryFileNode(item);
}

void TfmQueryBuilder::dxQueryFileMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button == Qt::RightButton)
        dxQFile->popup(globalPos);
}

QMimeData *TfmQueryBuilder::queryFileMime(const QTreeWidgetItem *item) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint64(quintptr(dxQueryFile)) << (item ? item->text(dxFType) : QString()) << queryFileNames(item);
    auto *mime = new QMimeData;
    mime->setData(kQueryFileMime, bytes);
    return mime;
}

bool TfmQueryBuilder::dxQueryFileDragOver(const QMimeData *mime) const
{
    if (!mime || !mime->hasFormat(kQueryFileMime))
        return false;
    QDataStream in(mime->data(kQueryFileMime));
    quint64 tree = 0;
    QString type;
    QStringList names;
    in >> tree >> type >> names;
    return in.status() == QDataStream::Ok && tree == quint64(quintptr(dxQueryFile)) && type == kFileType &&
           findQueryFileNode(names) != nullptr;
}

void TfmQueryBuilder::dxQueryFileDragDrop(const QMimeData *mime, QTreeWidgetItem *target)
{
    if (!dxQueryFileDragOver(mime))
        return;
    QDataStream in(mime->data(kQueryFileMime));
    quint64 tree = 0;
    QString type;
    QStringList names;
    in >> tree >> type >> names;
    QTreeWidgetItem *dragged = findQueryFileNode(names);
    if (target)
        dxQueryFile->setCurrentItem(target);
    QTreeWidgetItem *folder = targetFolder(dxQueryFile->currentItem());
    if (!dragged || !folder || folder == dragged->parent())
        return;
    const QString name = dragged->text(dxFName);
    const QString folderPath = QueryFilePath(folder);
    const QString source = QueryFilePath(dragged);
    if (qb::QueryFileStore::moveWouldReplace(source, folderPath) &&
        MessageBoxes::confirmYesNo(this, qb::replaceOnMoveQuestion(name), MessageBoxes::Answer::No) !=
            MessageBoxes::Answer::Yes)
        return;
    const qb::FileResult result = m_store->moveFile(source, folderPath);
    if (!result.ok()) {
        MessageBoxes::warning(this, result.message);
        // A copy written before the source could not go is on disk as well.
        if (childrenLoaded(folder))
            reloadQueryFolder(folder);
        return;
    }
    const QString title = dragged->text(dxFTitle);
    m_fileTreeBusy = true;
    delete dragged;
    m_fileTreeBusy = false;
    if (childrenLoaded(folder) || folder->isExpanded()) {
        // A file it replaced leaves its node to the moved one.
        for (int i = folder->childCount() - 1; i >= 0; --i) {
            if (folder->child(i)->text(dxFName) == name) {
                m_fileTreeBusy = true;
                delete folder->takeChild(i);
                m_fileTreeBusy = false;
            }
        }
        QTreeWidgetItem *node = addQueryFileNode(folder, title, name, false, false);
        SortQueryFileTree();
        focusQueryFileNode(node);
    } else {
        folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        LoadQueryFileTree(folder, folderPath);
        folder->setExpanded(true);
    }
}
