// The object tree's lazy loading: a root reads which kinds its schema owns, a kind
// folder its objects, a table branch its indexes or columns, each when it opens;
// a collapse throws the level away, so the next opening reads the dictionary anew.

#include "worksheet/SQLChild.h"

#include "browser/ObjectTreeRules.h"
#include "browser/TreeDecoration.h"
#include "core/ApplicationErrors.h"
#include "dictionary/DictStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"

#include <QHeaderView>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

namespace {

using Col = TfmSQLChild::ObjTreeColumn;

bool isBranchKind(const QString &kind)
{
    return kind == QLatin1String("INDEX") || kind == QLatin1String("COLUMN");
}

// An unloaded branch holds one placeholder: a child without a name.
bool isUnloaded(const QTreeWidgetItem *node)
{
    return node->childCount() > 0 && node->child(0)->text(Col::dxObjName).isEmpty();
}

// Storage for the object tree's nodes. A folder of many thousand objects allocates
// and frees its nodes all at once, and the general heap, fragmented by everything
// else, spends more on that than the dictionary read itself; here a node is taken
// from a block of a few hundred and given back to it, and a block is returned to the
// heap as soon as its last node is freed, so a closed folder keeps at most the one
// block the next nodes will come from. The nodes live and die on the GUI thread,
// like every item of a QTreeWidget.
class ObjNodeStore
{
public:
    static void *take(std::size_t size)
    {
        Block *block = s_current;
        if (!block || (!block->freed && block->used == kSlots)) {
            block = s_spare ? s_spare : newBlock(size);
            unlinkSpare(block);
            s_current = block;
        }
        Slot *slot = block->freed;
        if (slot)
            block->freed = slot->next;
        else
            slot = reinterpret_cast<Slot *>(block->storage() + std::size_t(block->used++) * block->stride);
        ++block->live;
        slot->owner = block;
        return slot->object();
    }

    static void give(void *object)
    {
        Slot *slot = Slot::of(object);
        Block *block = slot->owner;
        slot->next = block->freed;
        block->freed = slot;
        if (--block->live == 0) {
            if (block == s_current) {
                block->freed = nullptr;
                block->used = 0;
            } else {
                unlinkSpare(block);
                std::free(block);
            }
        } else if (block != s_current && !block->spare) {
            block->spare = true;
            block->nextSpare = s_spare;
            block->prevSpare = nullptr;
            if (s_spare)
                s_spare->prevSpare = block;
            s_spare = block;
        }
    }

private:
    static constexpr int kSlots = 256;
    static constexpr std::size_t kAlign = alignof(std::max_align_t);

    struct Block;
    // The owner's address precedes the node; a free slot links the next one there too.
    struct Slot
    {
        union {
            Block *owner;
            Slot *next;
        };
        // Only the owner or the link is live at a time.
        static Slot *of(void *object)
        {
            return reinterpret_cast<Slot *>(static_cast<char *>(object) - kAlign);
        }
        void *object() { return reinterpret_cast<char *>(this) + kAlign; }
    };

    struct Block
    {
        std::size_t stride = 0; // bytes per slot
        Slot *freed = nullptr;
        int used = 0;
        int live = 0;
        bool spare = false;
        Block *nextSpare = nullptr;
        Block *prevSpare = nullptr;
        char *storage() { return reinterpret_cast<char *>(this) + headerBytes(); }
    };

    static constexpr std::size_t roundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
    static constexpr std::size_t headerBytes() { return roundUp(sizeof(Block)); }
    static constexpr std::size_t slotBytes(std::size_t size) { return kAlign + roundUp(size); }

    static Block *newBlock(std::size_t size)
    {
        void *memory = std::malloc(headerBytes() + kSlots * slotBytes(size));
        if (!memory)
            throw std::bad_alloc();
        auto *block = new (memory) Block;
        block->stride = slotBytes(size);
        return block;
    }

    static void unlinkSpare(Block *block)
    {
        if (!block->spare)
            return;
        if (block->prevSpare)
            block->prevSpare->nextSpare = block->nextSpare;
        else
            s_spare = block->nextSpare;
        if (block->nextSpare)
            block->nextSpare->prevSpare = block->prevSpare;
        block->spare = false;
        block->nextSpare = block->prevSpare = nullptr;
    }

    static inline Block *s_current = nullptr;
    static inline Block *s_spare = nullptr; // blocks with a free slot, besides the current one
};

// A node of the object tree below the roots. Its name and kind are kept here and
// answered by data(), and its caption is the name until something sets another, so
// a node costs one allocation instead of a value list besides; every other column
// and role is the base's. A folder of many thousand objects is read in well under a
// microsecond per node.
class ObjTreeNode final : public QTreeWidgetItem
{
public:
    ObjTreeNode(const QString &name, const QString &kind) : m_name(name), m_kind(kind) {}

    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (column == Col::dxObjName || (column == Col::dxObjNameST && !m_ownCaption))
                return m_name;
            if (column == Col::dxObjType)
                return m_kind;
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        if (column == Col::dxObjNameST) {
            m_ownCaption = true;
            QTreeWidgetItem::setData(column, role, value);
        } else if (column == Col::dxObjName || column == Col::dxObjType) {
            // A new name leaves the caption as it was, as it did when each column
            // kept its own text.
            if (column == Col::dxObjName && !m_ownCaption)
                setData(Col::dxObjNameST, role, m_name);
            QVariant &field = column == Col::dxObjName ? m_name : m_kind;
            if (field == value)
                return;
            field = value;
            emitDataChanged();
        } else {
            QTreeWidgetItem::setData(column, role, value);
        }
    }

    static void *operator new(std::size_t size) { return ObjNodeStore::take(size); }
    static void operator delete(void *object) { ObjNodeStore::give(object); }

    // The base's clone copies the branch as plain items, which would lose the texts.
    QTreeWidgetItem *clone() const override
    {
        auto *copy = new ObjTreeNode(*this);
        for (int i = 0; i < childCount(); ++i)
            copy->addChild(child(i)->clone());
        return copy;
    }

private:
    ObjTreeNode(const ObjTreeNode &other) = default;

    QVariant m_name;
    QVariant m_kind;
    bool m_ownCaption = false;
};

// A table's two branches, each unloaded.
QList<QTreeWidgetItem *> newTableBranches()
{
    QList<QTreeWidgetItem *> branches;
    for (const auto &[caption, kind] :
         {std::pair{objtree::indexBranchCaption(), QStringLiteral("INDEX")},
          std::pair{objtree::columnBranchCaption(), QStringLiteral("COLUMN")}}) {
        QTreeWidgetItem *branch = TfmSQLChild::newObjNode(caption, kind);
        branch->addChild(TfmSQLChild::newObjNode(QString(), kind));
        branches << branch;
    }
    return branches;
}

// A table of a loaded folder: its branches are made when it is first opened
// (EnsureTableSubFolders), so a folder of thousands of tables costs one node each.
QTreeWidgetItem *newUnopenedTableNode(const QString &name, const QString &kind)
{
    QTreeWidgetItem *table = TfmSQLChild::newObjNode(name, kind);
    table->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return table;
}

// Collapses a node without running the collapse's unloading.
void collapseQuietly(QTreeWidget *tree, QTreeWidgetItem *node)
{
    const QSignalBlocker block(tree);
    node->setExpanded(false);
}

} // namespace

void TfmSQLChild::bindObjectTree()
{
    // The state images and the colours of the login user's root and of invalid objects.
    auto stateOf = [this](const QModelIndex &index, int level, bool openWithChildren) {
        return objtree::stateIndex(level, index.siblingAtColumn(dxObjType).data().toString(),
                                   index.siblingAtColumn(dxObjName).data().toString(),
                                   index.siblingAtColumn(dxObjRemarks1).data().toString(), LoginUser,
                                   openWithChildren);
    };
    auto colours = [this](QStyleOptionViewItem *option, const QModelIndex &index, int level) {
        if (level == objtree::SchemaLevel) {
            if (index.siblingAtColumn(dxObjName).data().toString() == LoginUser &&
                !(option->state & QStyle::State_Selected))
                option->palette.setColor(QPalette::Text, Qt::blue);
        } else if (index.siblingAtColumn(dxObjRemarks1).data().toString() == objtree::invalidRemark()) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
        }
    };
    dxObjTree->setItemDelegate(new browsertree::StateImageDelegate(
        dxObjTree, dxObjNameST,
        browsertree::stateImages(QStringLiteral(":/tree/state"), objtree::kStateImageCount), stateOf,
        colours));
    dxObjTree->setIconSize(QSize(16, 16));
    // The one visible column fills the tree's width.
    dxObjTree->header()->setStretchLastSection(false);
    dxObjTree->header()->setSectionResizeMode(dxObjNameST, QHeaderView::Stretch);
    // A double-click acts by the node (dxObjTreeDblClick); it never opens a branch by itself.
    dxObjTree->setExpandsOnDoubleClick(false);
    dxObjTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    new browsertree::TreeEvents(
        dxObjTree,
        {[this](int key, Qt::KeyboardModifiers modifiers) { return dxObjTreeKeyDown(key, modifiers); },
         [this](Qt::MouseButton button, const QPoint &at) { dxObjTreeMouseUp(button, at); },
         // Read when the pointer rests, not at every movement: one small query.
         [this](QTreeWidgetItem *node) { return dxObjTreeHint(node); }});
    connect(dxObjTree, &QTreeWidget::currentItemChanged, this, [this] { dxObjTreeChangeNode(); });
    connect(dxObjTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { dxObjTreeExpanding(node); });
    connect(dxObjTree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *node) { dxObjTreeCollapsed(node); });
    connect(dxObjTree, &QTreeWidget::itemDoubleClicked, this, [this] { dxObjTreeDblClick(); });
}

int TfmSQLChild::objTreeLevel(const QTreeWidgetItem *node)
{
    if (!node)
        return -1;
    int level = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++level;
    return level;
}

QTreeWidgetItem *TfmSQLChild::newObjNode(const QString &name, const QString &kind)
{
    return new ObjTreeNode(name, kind);
}

QTreeWidgetItem *TfmSQLChild::newTableNode(const QString &name)
{
    QTreeWidgetItem *table = newObjNode(name, QStringLiteral("TABLE"));
    table->addChildren(newTableBranches());
    return table;
}

bool TfmSQLChild::EnsureTableSubFolders(QTreeWidgetItem *node)
{
    if (objTreeLevel(node) != objtree::ObjectLevel || node->text(dxObjType) != QLatin1String("TABLE"))
        return false;
    if (node->childCount() == 0)
        node->addChildren(newTableBranches());
    return true;
}

int TfmSQLChild::dxObjTreeGetStateIndex(const QTreeWidgetItem *node) const
{
    if (!node)
        return -1;
    return objtree::stateIndex(objTreeLevel(node), node->text(dxObjType), node->text(dxObjName),
                               node->text(dxObjRemarks1), LoginUser,
                               node->isExpanded() && node->childCount() > 0);
}

bool TfmSQLChild::buildSchemaFolders(QTreeWidgetItem *root)
{
    const QString schema = root->text(dxObjName);
    QSet<QString> present;
    auto exists = [&](const QString &kind) {
        openDictionaryQuery(dict::kindExists(kind, schema));
        const bool found = DictQuery->recordCount() > 0;
        DictQuery->close();
        if (found)
            present.insert(kind);
    };
    // Seven tests: the tables, one for the nine kinds kept in DBA_OBJECTS, then the
    // five kept in views of their own. Everything is read before the tree changes.
    exists(QStringLiteral("TABLE"));
    openDictionaryQuery(dict::objectKindsPresent(schema));
    DictQuery->fetchRemaining();
    for (int row = 0; row < DictQuery->recordCount(); ++row)
        present.insert(DictQuery->value(row, 0).toString());
    DictQuery->close();
    for (const char *kind : {"VARRAY", "NESTED TABLE", "OBJECT TYPE", "CLUSTER", "DB LINK"})
        exists(QLatin1String(kind));

    QList<QTreeWidgetItem *> folders;
    for (const objtree::Kind &k : objtree::folderKinds()) {
        if (!present.contains(k.kind))
            continue;
        QTreeWidgetItem *folder = newObjNode(k.caption, k.kind);
        folder->addChild(newObjNode(QString(), k.kind));
        folders << folder;
    }
    qDeleteAll(root->takeChildren());
    if (folders.isEmpty()) {
        root->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        collapseQuietly(dxObjTree, root);
        return false;
    }
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    root->addChildren(folders);
    return true;
}

void TfmSQLChild::loadKindFolder(QTreeWidgetItem *folder)
{
    const QString kind = folder->text(dxObjType);
    const QString schema = folder->parent() ? folder->parent()->text(dxObjName) : QString();
    openDictionaryQuery(dict::folderObjects(kind, schema));
    DictQuery->fetchRemaining();
    const bool table = kind == QLatin1String("TABLE");
    const int flag = kind == QLatin1String("INDEX") ? DictQuery->fieldIndex(QStringLiteral("FLG")) : -1;
    const int status = objtree::hasStatus(kind) ? DictQuery->fieldIndex(QStringLiteral("STATUS")) : -1;
    const int rows = DictQuery->recordCount();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const QString name = DictQuery->value(row, 0).toString();
        QTreeWidgetItem *node = table ? newUnopenedTableNode(name, kind) : newObjNode(name, kind);
        if (flag >= 0 && DictQuery->value(row, flag).toInt() == 1)
            node->setText(dxObjRemarks1, QStringLiteral("1"));
        if (status >= 0 && DictQuery->value(row, status).toString() != QLatin1String("VALID")) {
            node->setText(dxObjNameST, name + objtree::invalidMark());
            node->setText(dxObjRemarks1, objtree::invalidRemark());
        }
        nodes << node;
    }
    DictQuery->close();
    qDeleteAll(folder->takeChildren());
    folder->addChildren(nodes);
}

void TfmSQLChild::loadTableBranch(QTreeWidgetItem *branch)
{
    const QString kind = branch->text(dxObjType);
    QTreeWidgetItem *table = branch->parent();
    QTreeWidgetItem *root = table ? table->parent() ? table->parent()->parent() : nullptr : nullptr;
    if (!root)
        return;
    const QString schema = root->text(dxObjName);
    const bool indexes = kind == QLatin1String("INDEX");
    openDictionaryQuery(indexes ? dict::tableIndexes(schema, table->text(dxObjName))
                                : dict::tableColumns(schema, table->text(dxObjName)));
    DictQuery->fetchRemaining();
    const int rows = DictQuery->recordCount();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        if (!indexes) {
            nodes << newObjNode(DictQuery->value(row, 0).toString(), kind);
            continue;
        }
        QTreeWidgetItem *node = newObjNode(DictQuery->value(row, 1).toString(), kind);
        const QString type = DictQuery->value(row, 2).toString();
        if (type == QLatin1String("P") || type == QLatin1String("U"))
            node->setText(dxObjRemarks1, QStringLiteral("1"));
        node->setText(dxObjRemarks2, DictQuery->value(row, 0).toString());
        nodes << node;
    }
    DictQuery->close();
    qDeleteAll(branch->takeChildren());
    branch->addChildren(nodes);
}

void TfmSQLChild::dxObjTreeExpanding(QTreeWidgetItem *node)
{
    if (!node || !DictQuery)
        return;
    // A branch that opens because a node inside it was focused (the tree opens the
    // parents of the current node to show it) leaves the focus there.
    bool focusInside = false;
    for (QTreeWidgetItem *up = dxObjTree->currentItem(); up && !focusInside; up = up->parent())
        focusInside = up->parent() == node;
    if (!focusInside && dxObjTree->currentItem() != node)
        dxObjTree->setCurrentItem(node);
    GetSelectedObject();

    const int level = objTreeLevel(node);
    std::optional<OraDbError> failure;
    {
        const Desktop::WaitCursor wait;
        try {
            if (level == objtree::ObjectLevel)
                EnsureTableSubFolders(node);
            else if (level == objtree::SchemaLevel && node->childCount() == 0)
                buildSchemaFolders(node);
            else if (level == objtree::FolderLevel && isUnloaded(node))
                loadKindFolder(node);
            else if (level == objtree::BranchLevel && isBranchKind(node->text(dxObjType)) && isUnloaded(node))
                loadTableBranch(node);
        } catch (const OraDbException &e) {
            DictQuery->close();
            failure = e.error();
        }
    }
    if (failure) {
        // The branch stays as it was, placeholder and all, closed: it can be opened again.
        collapseQuietly(dxObjTree, node);
        reportApplicationError(*failure);
    }
}

void TfmSQLChild::dxObjTreeCollapsed(QTreeWidgetItem *node)
{
    const int level = objTreeLevel(node);
    if (level < objtree::SchemaLevel || level > objtree::BranchLevel)
        return;
    const QString kind = node->text(dxObjType);
    if (level == objtree::ObjectLevel && kind != QLatin1String("TABLE"))
        return;
    if (level == objtree::BranchLevel && !isBranchKind(kind))
        return;

    // The focus leaves the branch before its nodes go.
    QTreeWidgetItem *current = dxObjTree->currentItem();
    for (QTreeWidgetItem *up = current ? current->parent() : nullptr; up; up = up->parent()) {
        if (up == node) {
            dxObjTree->setCurrentItem(node);
            break;
        }
    }

    std::optional<OraDbError> failure;
    bool kindLeft = true;
    if (level == objtree::FolderLevel) {
        const QString schema = node->parent()->text(dxObjName);
        try {
            const Desktop::WaitCursor wait;
            openDictionaryQuery(dict::kindExists(kind, schema));
            kindLeft = DictQuery->recordCount() > 0;
            DictQuery->close();
        } catch (const OraDbException &e) {
            DictQuery->close();
            failure = e.error();
        }
    }

    dxObjTree->setUpdatesEnabled(false);
    qDeleteAll(node->takeChildren());
    switch (level) {
    case objtree::SchemaLevel:
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        break;
    case objtree::FolderLevel:
        // An unanswered test keeps the placeholder, so the folder can be opened again.
        if (kindLeft)
            node->addChild(newObjNode(QString(), kind));
        break;
    case objtree::ObjectLevel:
        node->addChildren(newTableBranches());
        break;
    default:
        node->addChild(newObjNode(QString(), kind));
        break;
    }
    dxObjTree->setUpdatesEnabled(true);
    if (failure)
        reportApplicationError(*failure);
}
