/*
 * Loads the tree step by step and keeps the privilege list in step with the focused node.
 * fillRoots creates the upper levels; expanding a node runs dxObjectExpanding, which focuses it,
 * works out its owner and object and, if it is still flagged unloaded, picks a loader by depth.
 * Focus changes run dxObjectChangeNode, which rebuilds the privilege list. m_filling holds back
 * both handlers while fillRoots builds the tree. What a node stands for follows from its depth and
 * the kind in its hidden column, which the objpriv functions interpret.
 */
#include "designers/security/ObjectPrivilegeBrowser.h"

#include "designers/security/ObjectPrivilegeRules.h"
#include "dictionary/UserDesignerStatements.h"
#include "oradb/OraDbError.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A node whose children were never read: the place of the placeholder child. Kept as a
// flag, so that a node never shows an empty row.
constexpr int kUnloadedRole = Qt::UserRole + 1;
// The image index, kept beside the icon so that it can be read back as a number.
constexpr int kStateRole = Qt::UserRole + 2;

TObjectPrivilegeBrowser::ReadHook &readHook()
{
    // One hook serves all browsers of the process. It stays set until replaced, and an empty one
    // turns the check in read() off.
    static TObjectPrivilegeBrowser::ReadHook hook;
    return hook;
}

// The 14 state images: a small square in a colour of its own.
const QIcon &stateImage(int index)
{
    // Built on the first call and not at program start, because a QPixmap needs the GUI
    // application to exist.
    static QList<QIcon> images = [] {
        // The values carry no alpha part; QColor ignores it when built from a QRgb, so the squares
        // are opaque.
        static const QRgb colours[14] = {0x4a7ebb, 0xd9a520, 0xf0c040, 0x3a8f3a, 0x8a5ab0,
                                         0x2a9fa8, 0x7a7a7a, 0xb04040, 0xc06820, 0x506090,
                                         0x207860, 0x9050a0, 0x607020, 0x808080};
        QList<QIcon> list;
        for (const QRgb c : colours) {
            QPixmap p(16, 16);
            p.fill(Qt::transparent);
            QPainter painter(&p);
            painter.setBrush(QColor(c));
            painter.setPen(QColor(c).darker());
            // With the one-pixel outline the square covers pixels 2 to 13, which leaves a margin
            // of two on each side of the 16-pixel image.
            painter.drawRect(2, 2, 11, 11);
            list << QIcon(p);
        }
        return list;
    }();
    static const QIcon none;
    // An index outside the list, such as the -1 given for a null node, yields an empty icon.
    return index >= 0 && index < images.size() ? images[index] : none;
}

// Shows the busy cursor for the lifetime of the object, so that it is also restored when a scope
// is left early or by an exception. Qt stacks override cursors, so each set needs exactly one
// restore; a copy would restore twice, hence the deleted copy operations.
class SqlWait
{
public:
    SqlWait() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~SqlWait() { QApplication::restoreOverrideCursor(); }
    SqlWait(const SqlWait &) = delete;
    SqlWait &operator=(const SqlWait &) = delete;
};

} // namespace

void TObjectPrivilegeBrowser::setReadHook(ReadHook hook)
{
    readHook() = std::move(hook);
}

TObjectPrivilegeBrowser::TObjectPrivilegeBrowser(QTreeWidget *objectTree, QTreeWidget *privilegeList,
                                                 Reader read, ErrorSink report, QObject *parent)
    : QObject(parent), dxObject(objectTree), dxObjPrivilege(privilegeList), m_read(std::move(read)),
      m_report(std::move(report))
{
    dxObject->setColumnCount(2);
    dxObject->setHeaderHidden(true);
    dxObject->hideColumn(dxObjectType);
    dxObject->setSelectionMode(QAbstractItemView::SingleSelection);
    dxObject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxObjPrivilege->setColumnCount(1);
    dxObjPrivilege->setHeaderHidden(true);
    dxObjPrivilege->setRootIsDecorated(false);
    dxObjPrivilege->setSelectionMode(QAbstractItemView::SingleSelection);
    dxObjPrivilege->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(dxObject, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (!m_filling)
            dxObjectExpanding(node);
        // Runs even during filling, because the image depends on whether the node is expanded.
        showImage(node);
    });
    connect(dxObject, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) { showImage(node); });
    connect(dxObject, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_filling)
            dxObjectChangeNode();
    });
    connect(dxObjPrivilege, &QTreeWidget::itemDoubleClicked, this, [this] { emit privilegeActivated(); });
}

int TObjectPrivilegeBrowser::level(const QTreeWidgetItem *node)
{
    // Counts the ancestors: a root is 0, a schema 1, a kind folder 2, an object 3, its column
    // folder 4 and a column 5. A null node also gives 0, so callers test for null themselves.
    int n = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++n;
    return n;
}

QTreeWidgetItem *TObjectPrivilegeBrowser::focusedNode() const
{
    return dxObject->currentItem();
}

QString TObjectPrivilegeBrowser::focusedPrivilege() const
{
    const QTreeWidgetItem *row = dxObjPrivilege->currentItem();
    return row ? row->text(0) : QString();
}

QTreeWidgetItem *TObjectPrivilegeBrowser::nodeAt(const QStringList &path) const
{
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < path.size(); ++i) {
        // Looks just at nodes that exist now and loads nothing: a path below an unread folder
        // gives null, as does an empty path. Among siblings of the same name the first wins.
        const int count = node ? node->childCount() : dxObject->topLevelItemCount();
        QTreeWidgetItem *next = nullptr;
        for (int c = 0; c < count && !next; ++c) {
            QTreeWidgetItem *child = node ? node->child(c) : dxObject->topLevelItem(c);
            if (child->text(dxObjectName) == path[i])
                next = child;
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

QTreeWidgetItem *TObjectPrivilegeBrowser::addNode(QTreeWidgetItem *parent, const QString &name,
                                                  const QString &kind, bool unloaded)
{
    // The parent is given at construction because showImage at the end needs the node's depth, and
    // likewise its kind text.
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(dxObject);
    node->setText(dxObjectName, name);
    node->setText(dxObjectType, kind);
    node->setData(dxObjectName, kUnloadedRole, unloaded);
    // An unloaded node has no children yet, so the expand arrow has to be forced; otherwise the
    // user could not open it and trigger the load.
    node->setChildIndicatorPolicy(unloaded ? QTreeWidgetItem::ShowIndicator
                                           : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    showImage(node);
    return node;
}

objcmd::DictRows TObjectPrivilegeBrowser::read(const QString &sql)
{
    // The hook is asked first, so a simulated failure takes the same path through the callers as a
    // real one and m_read is not called.
    if (readHook()) {
        const QString message = readHook()(sql);
        if (!message.isEmpty())
            throw OraDbException(OraDbError{20000, message, -1});
    }
    return m_read(sql);
}

void TObjectPrivilegeBrowser::fillRoots(const QStringList &schemas)
{
    // Clearing, expanding and focusing below emit signals whose handlers would otherwise start
    // loads and rebuild the privilege list over a half-built tree.
    m_filling = true;
    dxObject->setUpdatesEnabled(false);
    dxObject->clear();
    QTreeWidgetItem *schemaRoot = addNode(nullptr, objpriv::kSchemasRoot, QString(), false);
    QTreeWidgetItem *workspaceRoot = addNode(nullptr, objpriv::kWorkspacesRoot, QString(), false);
    for (const QString &schema : schemas)
        addNode(schemaRoot, schema, QStringLiteral("SCHEMA"), true);
    if (schemaRoot->childCount() > 0)
        schemaRoot->setExpanded(true);
    const auto finish = [&] {
        // Focused while m_filling is still set, so the signal is ignored and the call below
        // refreshes the list exactly once.
        dxObject->setCurrentItem(schemaRoot);
        dxObject->setUpdatesEnabled(true);
        m_filling = false;
        dxObjectChangeNode();
    };
    try {
        const objcmd::DictRows rows = read(dict::privilegeWorkspaces());
        for (const QStringList &row : rows.rows)
            addNode(workspaceRoot, row.value(0), QStringLiteral("WORKSPACE"), false);
    } catch (...) {
        // The schemas are already in place, so the tree is made usable again before the error goes
        // on. Without this, updates would stay disabled and m_filling set.
        finish();
        throw;
    }
    if (workspaceRoot->childCount() > 0)
        workspaceRoot->setExpanded(true);
    finish();
}

void TObjectPrivilegeBrowser::dxObjectExpanding(QTreeWidgetItem *node)
{
    dxObject->setCurrentItem(node);
    // Focusing a node that is already current emits no change signal, so owner and object are
    // worked out here again; the loaders below depend on them.
    GetPrivilegeObject();
    // Passed once per node as long as its load succeeds; later expansions show the children
    // already there.
    if (!node->data(dxObjectName, kUnloadedRole).toBool())
        return;
    const SqlWait wait;
    try {
        switch (level(node)) {
        case objpriv::SchemaLevel:
            loadSchema(node);
            break;
        case objpriv::FolderLevel:
            loadFolder(node);
            break;
        case objpriv::ColumnFolderLevel:
            loadColumns(node);
            break;
        default:
            break;
        }
    } catch (const std::exception &error) {
        // The node stays unread: the next expansion reads it again.
        const QSignalBlocker block(dxObject);
        // With signals blocked, the itemCollapsed handler does not run, so the image is refreshed
        // by hand.
        node->setExpanded(false);
        showImage(node);
        if (m_report)
            m_report(error);
    }
}

void TObjectPrivilegeBrowser::loadSchema(QTreeWidgetItem *node)
{
    const QString owner = PrivilegeOwner;
    const QStringList reads = dict::schemaKindPresence(owner);
    QStringList present;
    for (int i = 0; i < reads.size(); ++i) {
        const objcmd::DictRows rows = read(reads[i]);
        QStringList first;
        for (const QStringList &row : rows.rows)
            first << row.value(0);
        // The position of the read tells presentKinds which question the rows answer, so the order
        // of the reads matters as much as their text.
        present << objpriv::presentKinds(i, first);
    }
    // Cleared after the last read: an exception from one of them leaves the node unloaded and
    // without partial children.
    node->setData(dxObjectName, kUnloadedRole, false);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The folders follow the order of kindFolders, whatever order the reads found the kinds in.
    for (const objpriv::KindFolder &folder : objpriv::kindFolders())
        if (present.contains(folder.kind))
            addNode(node, folder.caption, folder.kind, true);
    // A schema without objects is closed again. Its flag is already cleared, so it loses its arrow
    // and is not read a second time.
    if (node->childCount() == 0) {
        const QSignalBlocker block(dxObject);
        node->setExpanded(false);
    }
    showImage(node);
}

void TObjectPrivilegeBrowser::loadFolder(QTreeWidgetItem *node)
{
    const QString kind = node->text(dxObjectType);
    const objcmd::DictRows rows = read(dict::privilegeFolderObjects(kind, PrivilegeOwner));
    const bool java = kind.startsWith(QLatin1String("JAVA "));
    QList<QStringList> objects;
    for (const QStringList &row : rows.rows) {
        // For the JAVA kinds a non-empty second column replaces the name in the first; an empty
        // one falls back to the first.
        const QString name = java && !row.value(1).isEmpty() ? row.value(1) : row.value(0);
        objects << QStringList{name, kind};
    }
    // The replaced names need not follow the order of the read, so they are sorted again. The
    // stable sort keeps entries that compare equal in the order read.
    if (java)
        std::stable_sort(objects.begin(), objects.end(), [](const QStringList &a, const QStringList &b) {
            return objpriv::compareNameType(a, b) < 0;
        });
    node->setData(dxObjectName, kUnloadedRole, false);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    for (const QStringList &object : std::as_const(objects)) {
        QTreeWidgetItem *child = addNode(node, object[0], kind, false);
        // The table or view itself counts as loaded, since its one child is made here; the columns
        // are read when that folder is opened.
        if (kind == QLatin1String("TABLE") || kind == QLatin1String("VIEW"))
            addNode(child, objpriv::kColumnFolder, QStringLiteral("COLUMN"), true);
    }
    showImage(node);
}

void TObjectPrivilegeBrowser::loadColumns(QTreeWidgetItem *node)
{
    const objcmd::DictRows rows = read(dict::privilegeColumns(PrivilegeOwner, PrivilegeObject));
    // As in the other loaders, the flag changes after the read so that a failure can be retried.
    node->setData(dxObjectName, kUnloadedRole, false);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    for (const QStringList &row : rows.rows)
        addNode(node, row.value(0), QStringLiteral("COLUMN"), false);
    showImage(node);
}

void TObjectPrivilegeBrowser::GetPrivilegeObject()
{
    PrivilegeOwner.clear();
    PrivilegeObject.clear();
    QTreeWidgetItem *node = focusedNode();
    if (!node)
        return;
    const int lvl = level(node);
    QStringList path;
    // Collects the names from level 1 down and leaves the root out: for the table EMP of SCOTT the
    // path is SCOTT, the folder caption, EMP. On a root the path stays empty.
    for (QTreeWidgetItem *n = node; n && level(n) >= 1; n = n->parent())
        path.prepend(n->text(dxObjectName));
    const objpriv::PrivilegeTarget target = objpriv::privilegeTarget(lvl, node->text(dxObjectType), path);
    PrivilegeOwner = target.owner;
    PrivilegeObject = target.object;
}

void TObjectPrivilegeBrowser::dxObjectChangeNode()
{
    GetPrivilegeObject();
    dxObjPrivilege->clear();
    QTreeWidgetItem *node = focusedNode();
    if (!node)
        return;
    const int lvl = level(node);
    const QString kind = node->text(dxObjectType);
    QString tableKind;
    QString target;
    // Two steps up from a column, past the column folder, is the table or view whose kind decides
    // what the column offers.
    if (lvl == objpriv::ColumnLevel && node->parent() && node->parent()->parent())
        tableKind = node->parent()->parent()->text(dxObjectType);
    if (lvl == objpriv::ObjectLevel && kind == QLatin1String("SYNONYM")) {
        try {
            // A synonym offers what its target allows, which takes a read on each focus. If that
            // fails, the list stays empty, as cleared above, while owner and object are already
            // set.
            target = read(dict::synonymTargetType(PrivilegeOwner, node->text(dxObjectName))).first();
        } catch (const std::exception &error) {
            if (m_report)
                m_report(error);
            return;
        }
    }
    for (const QString &privilege : objpriv::privileges(lvl, kind, tableKind, target))
        new QTreeWidgetItem(dxObjPrivilege, QStringList{privilege});
    // Focusing the first entry gives focusedPrivilege an answer as soon as the node offers
    // something.
    if (dxObjPrivilege->topLevelItemCount() > 0)
        dxObjPrivilege->setCurrentItem(dxObjPrivilege->topLevelItem(0));
}

int TObjectPrivilegeBrowser::dxObjectGetStateIndex(const QTreeWidgetItem *node) const
{
    return node ? objpriv::stateIndex(level(node), node->text(dxObjectType), node->isExpanded()) : -1;
}

void TObjectPrivilegeBrowser::showImage(QTreeWidgetItem *node)
{
    const int index = dxObjectGetStateIndex(node);
    // Must be called again whenever the expanded state changes, because the index is stored and
    // not computed on painting.
    node->setData(dxObjectName, kStateRole, index);
    node->setIcon(dxObjectName, stateImage(index));
}
