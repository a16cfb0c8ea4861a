// The security tree's lazy loading: the first showing of its page builds the root
// and the kind folders, each opening reads its branch from the dictionary and each
// collapse throws it away, so that the next opening shows the database as it is.
// Users come from DBA_USERS or, for a user who may not read it, from ALL_USERS;
// roles, profiles and grants only from the DBA_ views.

#include "worksheet/SQLChild.h"

#include "browser/SecurityTree.h"
#include "browser/SecurityTreeRules.h"
#include "browser/TreeDecoration.h"
#include "core/ApplicationErrors.h"
#include "dictionary/SecurityStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <optional>

namespace {

using namespace sectree;

QTreeWidgetItem *newNode(const QString &name, const QString &type, const QString &remarks = QString())
{
    auto *node = new QTreeWidgetItem;
    node->setText(dxName, name);
    node->setText(dxType, type);
    node->setText(dxRemarks, remarks);
    return node;
}

// Every role can be opened before its grantees are known.
QTreeWidgetItem *newRoleNode(const QString &name)
{
    QTreeWidgetItem *role = newNode(name, QStringLiteral("ROLE"));
    role->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return role;
}

// The child of a kind folder for one row.
QTreeWidgetItem *newMember(const QString &type, const QString &name, const QString &remarks)
{
    return type == QLatin1String("ROLE") ? newRoleNode(name) : newNode(name, type, remarks);
}

// A statement on the DBA_ views alone: its error reaches the caller.
void openOnly(OraQuery *query, const QString &sql)
{
    query->close();
    query->setSql(sql);
    query->open();
}

// The rows of the open query's first fields, the query closed.
QList<QStringList> readRows(OraQuery *query, int fields)
{
    query->fetchRemaining();
    QList<QStringList> rows;
    rows.reserve(query->recordCount());
    for (int row = 0; row < query->recordCount(); ++row) {
        QStringList values;
        for (int f = 0; f < fields; ++f)
            values << query->displayText(row, f);
        rows << values;
    }
    query->close();
    return rows;
}

QList<QStringList> readOnly(OraQuery *query, const QString &sql, int fields)
{
    openOnly(query, sql);
    return readRows(query, fields);
}

// A role's grantees that are users ("SCHEMA") or that are not ("ROLE").
QStringList readGrantees(OraQuery *query, const QString &role, const QString &type)
{
    QStringList names;
    const QString sql =
        type == QLatin1String("SCHEMA") ? dict::roleGranteeUsers(role) : dict::roleGranteeRoles(role);
    for (const QStringList &row : readOnly(query, sql, 1))
        names << row.value(0);
    return names;
}

// A role's sub-folder of one kind of grantee, holding them when withGrantees.
QTreeWidgetItem *newGranteeFolder(const QString &type, const QStringList &grantees, bool withGrantees)
{
    QTreeWidgetItem *folder = newNode(granteeFolderCaption(type), type);
    if (withGrantees)
        for (const QString &name : grantees)
            folder->addChild(newNode(name, QString()));
    return folder;
}

// Collapses or expands a node without the loading and focusing its events run.
void collapseQuietly(QTreeWidget *tree, QTreeWidgetItem *node)
{
    const QSignalBlocker block(tree);
    node->setExpanded(false);
}

void expandQuietly(QTreeWidget *tree, QTreeWidgetItem *node)
{
    const QSignalBlocker block(tree);
    node->setExpanded(true);
}

// Holds the tree's painting while its nodes change, whichever way the change ends.
class UpdatesLock
{
public:
    explicit UpdatesLock(QWidget *widget) : m_widget(widget), m_was(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesLock() { m_widget->setUpdatesEnabled(m_was); }
    UpdatesLock(const UpdatesLock &) = delete;
    UpdatesLock &operator=(const UpdatesLock &) = delete;

private:
    QWidget *m_widget;
    bool m_was;
};

// The names from the root down to a node.
QStringList pathOf(const QTreeWidgetItem *node)
{
    QStringList path;
    for (; node; node = node->parent())
        path.prepend(node->text(dxName));
    return path;
}

// The deepest node along a path of names; nullptr when not even the root matches.
QTreeWidgetItem *nodeAlong(QTreeWidget *tree, const QStringList &path)
{
    if (path.isEmpty() || tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->text(dxName) != path[0])
        return nullptr;
    QTreeWidgetItem *node = tree->topLevelItem(0);
    for (qsizetype i = 1; i < path.size(); ++i) {
        QTreeWidgetItem *next = nullptr;
        for (int c = 0; c < node->childCount() && !next; ++c)
            if (node->child(c)->text(dxName) == path[i])
                next = node->child(c);
        if (!next)
            break;
        node = next;
    }
    return node;
}

// The place of a kind folder under the root: users, roles, profiles.
int kindOrder(const QString &type)
{
    if (type == QLatin1String("SCHEMA"))
        return 0;
    if (type == QLatin1String("ROLE"))
        return 1;
    return type == QLatin1String("PROFILE") ? 2 : 3;
}

// A loaded folder holds named members; an unloaded one nothing or the empty node that
// keeps its expand button.
bool holdsMembers(const QTreeWidgetItem *folder)
{
    for (int i = 0; i < folder->childCount(); ++i)
        if (!folder->child(i)->text(dxName).isEmpty())
            return true;
    return false;
}

// Opens a node as the user does: its opening reads the branch. False when it stayed
// closed because the read failed.
bool openedByUser(QTreeWidgetItem *node)
{
    if (!node->isExpanded())
        node->setExpanded(true);
    return node->isExpanded();
}

} // namespace

void TfmSQLChild::bindSecurityTree()
{
    // The state images, from the node's hidden columns.
    dxSecurity->setItemDelegate(new browsertree::StateImageDelegate(
        dxSecurity, dxName, browsertree::stateImages(QStringLiteral(":/security/security"), kStateImageCount),
        [](const QModelIndex &index, int level, bool openWithChildren) {
            return stateIndex(level, index.siblingAtColumn(dxType).data().toString(),
                              index.siblingAtColumn(dxRemarks).data().toString(),
                              index.parent().siblingAtColumn(dxType).data().toString(), openWithChildren);
        }));
    dxSecurity->setIconSize(QSize(16, 16));
    dxSecurity->header()->setStretchLastSection(false);
    dxSecurity->header()->setSectionResizeMode(dxName, QHeaderView::Stretch);
    // A double-click acts by the node (dxSecurityDblClick); it never opens a branch by itself.
    dxSecurity->setExpandsOnDoubleClick(false);
    dxSecurity->setSelectionBehavior(QAbstractItemView::SelectRows);
    new browsertree::TreeEvents(
        dxSecurity,
        {[this](int key, Qt::KeyboardModifiers modifiers) { return dxSecurityKeyDown(key, modifiers); },
         [this](Qt::MouseButton button, const QPoint &at) { dxSecurityMouseUp(button, at); },
         {}});
    connect(dxSecurity, &QTreeWidget::currentItemChanged, this, [this] { dxSecurityChangeNode(); });
    connect(dxSecurity, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { dxSecurityExpanding(node); });
    connect(dxSecurity, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *node) { dxSecurityCollapsed(node); });
    connect(dxSecurity, &QTreeWidget::itemDoubleClicked, this, [this] { dxSecurityDblClick(); });
    // Shown only when the dictionary's security views cannot be read.
    Label1->hide();
}

int TfmSQLChild::securityTreeLevel(const QTreeWidgetItem *node)
{
    if (!node)
        return -1;
    int level = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++level;
    return level;
}

int TfmSQLChild::dxSecurityGetStateIndex(const QTreeWidgetItem *node) const
{
    if (!node)
        return -1;
    return stateIndex(securityTreeLevel(node), node->text(dxType), node->text(dxRemarks),
                      node->parent() ? node->parent()->text(dxType) : QString(),
                      node->isExpanded() && node->childCount() > 0);
}

void TfmSQLChild::pgcObjectChange()
{
    SetObjMenuEnabled();
    if (pgcObject->currentWidget() != tabSecurity) {
        SetObjMenuEnabled();
        ShowObjProperty();
        SecurityTreeBuilding = false;
        return;
    }
    // Built once per worksheet; later showings only describe the focused node.
    if (dxSecurity->topLevelItemCount() > 0) {
        ShowObjProperty();
        return;
    }
    if (!DictQuery)
        return;

    std::optional<OraDbError> failure;
    bool dbaRead = true;
    {
        const Desktop::WaitCursor wait;
        SecurityTreeBuilding = true;
        const UpdatesLock lock(dxSecurity);
        dxSecurity->clear();
        QTreeWidgetItem *root = newNode(rootCaption(), QString());
        dxSecurity->addTopLevelItem(root);
        try {
            const dict::DictStatement counts = dict::securityCounts();
            try {
                openOnly(DictQuery, counts.dba);
            } catch (const OraDbException &) {
                dbaRead = false;
                openOnly(DictQuery, counts.all);
            }
            for (const QStringList &row : readRows(DictQuery, 2)) {
                const QString type = typeOfFlag(row.value(1).toInt());
                if (row.value(0).toLongLong() <= 0 || type.isEmpty())
                    continue;
                QTreeWidgetItem *folder = newNode(folderCaption(type), type);
                folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
                root->addChild(folder);
            }
            // The folders stay empty until they are opened: the building flag keeps
            // this opening from reading anything.
            if (root->childCount() > 0)
                root->setExpanded(true);
        } catch (const OraDbException &e) {
            DictQuery->close();
            failure = e.error();
            // Left empty, the next showing of the page tries again.
            dxSecurity->clear();
        }
    }
    Label1->setVisible(!dbaRead);
    SetObjMenuEnabled();
    ShowObjProperty();
    SecurityTreeBuilding = false;
    if (failure)
        reportApplicationError(*failure);
}

void TfmSQLChild::loadSecurityBranch(QTreeWidgetItem *node)
{
    const int level = securityTreeLevel(node);
    const QString type = node->text(dxType);
    QList<QTreeWidgetItem *> children;

    // Everything is read before the tree changes.
    if (level == RootLevel) {
        openDictionaryQuery(dict::securityObjects());
        QTreeWidgetItem *folder = nullptr;
        for (const QStringList &row : readRows(DictQuery, 3)) {
            const QString kind = typeOfFlag(row.value(2).toInt());
            if (kind.isEmpty())
                continue;
            if (!folder || folder->text(dxType) != kind) {
                folder = newNode(folderCaption(kind), kind);
                children << folder;
            }
            folder->addChild(newMember(kind, row.value(0), row.value(1)));
        }
    } else if (level == FolderLevel) {
        QList<QStringList> rows;
        if (type == QLatin1String("SCHEMA")) {
            openDictionaryQuery(dict::securityUsers());
            rows = readRows(DictQuery, 2);
        } else if (type == QLatin1String("ROLE")) {
            rows = readOnly(DictQuery, dict::securityRoles(), 1);
        } else if (type == QLatin1String("PROFILE")) {
            rows = readOnly(DictQuery, dict::securityProfiles(), 1);
        } else {
            return;
        }
        for (const QStringList &row : std::as_const(rows))
            children << newMember(type, row.value(0), row.value(1));
    } else if (level == ObjectLevel) {
        if (type != QLatin1String("ROLE"))
            return;
        const QString role = node->text(dxName);
        const QStringList users = readGrantees(DictQuery, role, QStringLiteral("SCHEMA"));
        const QStringList roles = readGrantees(DictQuery, role, QStringLiteral("ROLE"));
        if (!users.isEmpty())
            children << newGranteeFolder(QStringLiteral("SCHEMA"), users, true);
        if (!roles.isEmpty())
            children << newGranteeFolder(QStringLiteral("ROLE"), roles, true);
    } else if (level == GranteeFolder) {
        if (!node->parent() || (type != QLatin1String("SCHEMA") && type != QLatin1String("ROLE")))
            return;
        for (const QString &name : readGrantees(DictQuery, node->parent()->text(dxName), type))
            children << newNode(name, QString());
    } else {
        return;
    }

    const UpdatesLock lock(dxSecurity);
    qDeleteAll(node->takeChildren());
    node->addChildren(children);
    // A node read empty, such as a role granted to nobody, loses its expand button.
    node->setChildIndicatorPolicy(children.isEmpty() ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                     : QTreeWidgetItem::ShowIndicator);
}

void TfmSQLChild::dxSecurityExpanding(QTreeWidgetItem *node)
{
    if (SecurityTreeBuilding || !node || !DictQuery)
        return;
    // A branch that opens because a node inside it is focused (the tree opens the
    // parents of the current node to show it) is shown as it stands: reading it
    // again would delete the focused node while the tree is still moving to it.
    for (QTreeWidgetItem *up = dxSecurity->currentItem(); up; up = up->parent())
        if (up->parent() == node)
            return;
    std::optional<OraDbError> failure;
    {
        const Desktop::WaitCursor wait;
        if (dxSecurity->currentItem() != node)
            dxSecurity->setCurrentItem(node);
        try {
            loadSecurityBranch(node);
        } catch (const OraDbException &e) {
            DictQuery->close();
            failure = e.error();
        }
    }
    if (failure) {
        // The branch stays as it was, closed: it can be opened again.
        collapseQuietly(dxSecurity, node);
        reportApplicationError(*failure);
    }
}

void TfmSQLChild::dxSecurityCollapsed(QTreeWidgetItem *node)
{
    const int level = securityTreeLevel(node);
    if (level < RootLevel || level > GranteeFolder || !DictQuery)
        return;
    const QString type = node->text(dxType);
    if (level == ObjectLevel && type != QLatin1String("ROLE"))
        return;

    // The focus leaves the branch before its nodes go.
    for (QTreeWidgetItem *up = dxSecurity->currentItem(); up; up = up->parent()) {
        if (up->parent() == node) {
            dxSecurity->setCurrentItem(node);
            break;
        }
    }

    std::optional<OraDbError> failure;
    // Level 1: whether the kind still has anything; level 2: the role's grantees.
    bool kindLeft = true;
    QStringList users;
    QStringList roles;
    {
        const Desktop::WaitCursor wait;
        try {
            if (level == FolderLevel) {
                if (type == QLatin1String("SCHEMA")) {
                    openDictionaryQuery(dict::usersPresent());
                    kindLeft = !readRows(DictQuery, 0).isEmpty();
                } else if (type == QLatin1String("ROLE")) {
                    kindLeft = !readOnly(DictQuery, dict::rolesPresent(), 0).isEmpty();
                } else if (type == QLatin1String("PROFILE")) {
                    kindLeft = !readOnly(DictQuery, dict::profilesPresent(), 0).isEmpty();
                }
            } else if (level == ObjectLevel) {
                users = readGrantees(DictQuery, node->text(dxName), QStringLiteral("SCHEMA"));
                roles = readGrantees(DictQuery, node->text(dxName), QStringLiteral("ROLE"));
            }
        } catch (const OraDbException &e) {
            DictQuery->close();
            failure = e.error();
        }
    }

    {
        const UpdatesLock lock(dxSecurity);
        qDeleteAll(node->takeChildren());
        switch (level) {
        case RootLevel:
        case GranteeFolder:
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            break;
        case FolderLevel:
            // An unanswered test keeps the folder's button, so it can be opened again.
            node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
            if (kindLeft)
                node->addChild(newNode(QString(), type));
            break;
        case ObjectLevel:
            // The sub-folders come back empty; the next opening fills them.
            if (failure) {
                node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
                break;
            }
            if (!users.isEmpty())
                node->addChild(newGranteeFolder(QStringLiteral("SCHEMA"), users, false));
            if (!roles.isEmpty())
                node->addChild(newGranteeFolder(QStringLiteral("ROLE"), roles, false));
            break;
        default:
            break;
        }
    }
    if (failure)
        reportApplicationError(*failure);
}

void TfmSQLChild::RefreshRoleBranch()
{
    if (!DictQuery || dxSecurity->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *root = dxSecurity->topLevelItem(0);
    QTreeWidgetItem *folder = nullptr;
    for (int i = 0; i < root->childCount() && !folder; ++i)
        if (root->child(i)->text(dxType) == QLatin1String("ROLE"))
            folder = root->child(i);
    if (!folder)
        return;

    // The focus stays where the user had it, or as near as the new branches allow.
    QTreeWidgetItem *focusBefore = dxSecurity->currentItem();
    const QStringList focusPath = pathOf(focusBefore);
    std::optional<OraDbError> failure;
    {
        const Desktop::WaitCursor wait;
        // The focus is settled once, at the end.
        const QSignalBlocker block(dxSecurity);
        try {
            for (int i = 0; i < folder->childCount(); ++i) {
                QTreeWidgetItem *role = folder->child(i);
                if (!role->isExpanded() || role->text(dxType) != QLatin1String("ROLE"))
                    continue;
                bool usersOpen = false;
                bool rolesOpen = false;
                for (int c = 0; c < role->childCount(); ++c) {
                    const QTreeWidgetItem *sub = role->child(c);
                    if (sub->text(dxType) == QLatin1String("SCHEMA"))
                        usersOpen = usersOpen || sub->isExpanded();
                    else
                        rolesOpen = rolesOpen || sub->isExpanded();
                }
                // Closing and opening the role again: the new sub-folders hold the
                // grantees as they are now.
                collapseQuietly(dxSecurity, role);
                loadSecurityBranch(role);
                expandQuietly(dxSecurity, role);
                for (int c = 0; c < role->childCount(); ++c) {
                    QTreeWidgetItem *sub = role->child(c);
                    const bool users = sub->text(dxType) == QLatin1String("SCHEMA");
                    if (users ? usersOpen : rolesOpen)
                        expandQuietly(dxSecurity, sub);
                }
            }
        } catch (const OraDbException &e) {
            DictQuery->close();
            failure = e.error();
        }
    }
    QTreeWidgetItem *focus = nodeAlong(dxSecurity, focusPath);
    if (focus && focus != dxSecurity->currentItem())
        dxSecurity->setCurrentItem(focus);
    else if (dxSecurity->currentItem() != focusBefore)
        dxSecurityChangeNode();
    if (failure)
        reportApplicationError(*failure);
}

namespace securitytree {

namespace {

// The node of a new user, role or profile in its kind folder of the built security
// tree, sorted in and focused; the folder is made or read first where needed. The node
// is added only when the folder does not hold it yet. nullptr when the root or the
// folder could not be read (its error has been shown).
QTreeWidgetItem *showNewMember(TfmSQLChild *ws, const QString &type, const QString &name)
{
    QTreeWidgetItem *root = ws->dxSecurity->topLevelItem(0);
    // A closed root has dropped its folders; opening it reads them with their members.
    if (!holdsMembers(root) && !openedByUser(root))
        return nullptr;

    QTreeWidgetItem *folder = nullptr;
    int at = 0;
    for (int i = 0; i < root->childCount() && !folder; ++i) {
        const QString kind = root->child(i)->text(dxType);
        if (kind == type)
            folder = root->child(i);
        else if (kindOrder(kind) < kindOrder(type))
            at = i + 1;
    }
    if (!folder) {
        folder = newNode(folderCaption(type), type);
        folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        root->insertChild(at, folder);
    }
    if (!folder->isExpanded() && !holdsMembers(folder) && !openedByUser(folder))
        return nullptr;

    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < folder->childCount() && !node; ++i)
        if (folder->child(i)->text(dxName) == name)
            node = folder->child(i);
    if (!node) {
        node = newMember(type, name, QString());
        folder->addChild(node);
    }
    ws->SelectedObject = name;
    ws->SortAndSelectSecurityNode(folder);
    return node;
}

} // namespace

bool showSavedAccount(TfmSQLChild *ws, AccountUpkeep upkeep, const QString &type, const QString &name,
                      const QString &status)
{
    const bool user = type == QLatin1String("SCHEMA");
    const bool built = ws->dxSecurity->topLevelItemCount() > 0;
    if (upkeep == AccountUpkeep::ShowNew && built) {
        if (QTreeWidgetItem *node = showNewMember(ws, type, name); node && user)
            node->setText(dxRemarks, status);
        if (user) {
            // The schema root goes where the worksheet's own loading puts it: in name order.
            QTreeWidget *tree = ws->dxObjTree;
            int at = 0;
            while (at < tree->topLevelItemCount() &&
                   QString::compare(tree->topLevelItem(at)->text(TfmSQLChild::dxObjNameST), name) < 0)
                ++at;
            tree->insertTopLevelItem(at, TfmSQLChild::newSchemaRoot(name));
            ws->SelectedObject = name;
        }
    } else if (upkeep == AccountUpkeep::UpdateStatus && user) {
        if (QTreeWidgetItem *node = ws->dxSecurity->currentItem())
            node->setText(dxRemarks, status);
    }
    // A profile is granted nothing and grants nothing.
    if (type != QLatin1String("PROFILE"))
        ws->RefreshRoleBranch();
    ws->SetObjMenuEnabled();
    return upkeep == AccountUpkeep::ShowNew && built;
}

} // namespace securitytree
