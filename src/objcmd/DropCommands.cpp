// The sixteen drops of the worksheet: the object drops on the focused node of the
// object tree, the user, role and profile drops on the focused node of the security
// tree, and the tree and file upkeep that follows them.

#include "objcmd/DropCommands.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "dictionary/DropStatements.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropRules.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "saved/ConditionFolders.h"
#include "worksheet/SQLChild.h"

#include <QApplication>
#include <QTreeWidget>

#include <exception>

namespace objcmd {

QString errorText(const std::exception &error)
{
    if (const auto *ora = dynamic_cast<const OraDbException *>(&error))
        return ora->message();
    return QString::fromUtf8(error.what());
}

void beepTimes(int count)
{
    for (int i = 0; i < count; ++i)
        Desktop::beep();
}

void beepAfterSuccess()
{
    if (Settings.Beep1)
        Desktop::beep();
}

bool askNoFocused(QWidget *parent, const QString &text, MessageBoxes::Icon icon)
{
    return MessageBoxes::confirmYesNo(parent, text, MessageBoxes::Answer::No, icon) ==
           MessageBoxes::Answer::Yes;
}

namespace {
std::function<void(const QString &)> &statementObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}
} // namespace

void setStatementObserver(std::function<void(const QString &)> observer)
{
    statementObserver() = std::move(observer);
}

void executeStatement(OraQuery *query, const QString &sql)
{
    if (statementObserver())
        statementObserver()(sql);
    query->close();
    query->setSql(sql);
    query->execute();
}

SqlWaitCursor::SqlWaitCursor()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

SqlWaitCursor::~SqlWaitCursor()
{
    release();
}

void SqlWaitCursor::release()
{
    if (m_active)
        QApplication::restoreOverrideCursor();
    m_active = false;
}

QTreeWidgetItem *schemaRoot(QTreeWidget *tree, const QString &schema)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(TfmSQLChild::dxObjName) == schema)
            return tree->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem *kindFolder(QTreeWidgetItem *root, const QString &kind)
{
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(TfmSQLChild::dxObjType) == kind)
            return root->child(i);
    return nullptr;
}

} // namespace objcmd

namespace {

using objcmd::DropKind;
using Col = TfmSQLChild::ObjTreeColumn;

constexpr int kObjectLevel = 2;  // an object node of the object tree
constexpr int kSecurityName = 0; // dxName, the security tree's name column

// An index or trigger that goes with a dropped table, and a trigger of a dropped view.
struct DelIndexR
{
    QString Owner;
    QString Name;
};
using DelTrgR = DelIndexR;

QList<DelIndexR> readPairs(OraQuery *query, const dict::DictStatement &statement)
{
    const objcmd::DictRows rows = objcmd::readDictionary(query, statement);
    QList<DelIndexR> out;
    for (const QStringList &row : rows.rows)
        out.append({row.value(0), row.value(1)});
    return out;
}

bool isPlaceholder(const QTreeWidgetItem *node)
{
    return node->text(Col::dxObjName).isEmpty();
}

// Removes the dropped object's node and moves the focus: to the node that followed it,
// or the one before it when it was the last; the only node of a folder takes the
// folder with it, and the focus goes to the folder before, or to the schema.
void removeObjectNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    QTreeWidgetItem *folder = node->parent();
    if (!folder)
        return;
    const QSignalBlocker block(tree);
    if (folder->childCount() == 1) {
        QTreeWidgetItem *root = folder->parent();
        const int at = root ? root->indexOfChild(folder) : -1;
        QTreeWidgetItem *target = at > 0 ? root->child(at - 1) : root;
        if (target)
            tree->setCurrentItem(target);
        delete folder;
        return;
    }
    const int at = folder->indexOfChild(node);
    QTreeWidgetItem *before = at > 0 ? folder->child(at - 1) : folder;
    tree->setCurrentItem(before);
    delete node;
    if (before == folder)
        tree->setCurrentItem(folder->child(0));
    else if (folder->indexOfChild(before) != folder->childCount() - 1)
        tree->setCurrentItem(tree->itemBelow(before));
}

// Whether the owner still has objects of the folder's kind, for a folder never opened.
bool ownerStillHas(OraQuery *query, const QString &kind, const QString &owner)
{
    const dict::DictStatement probe = kind == QLatin1String("INDEX")     ? dict::ownerHasIndexes(owner)
                                      : kind == QLatin1String("TRIGGER") ? dict::ownerHasTriggers(owner)
                                                                         : dict::ownerHasPackageBodies(owner);
    return !objcmd::readDictionary(query, probe).isEmpty();
}

// After an object of the folder went: an emptied folder goes, and so does one never
// opened once the dictionary lists nothing of its kind for the owner. True when the
// folder went.
bool tidyFolder(OraQuery *query, QTreeWidgetItem *folder, const QString &kind, const QString &owner)
{
    if (folder->childCount() == 0 ||
        (isPlaceholder(folder->child(0)) && !ownerStillHas(query, kind, owner))) {
        delete folder;
        return true;
    }
    return false;
}

void removeNamed(QTreeWidgetItem *folder, const QString &name)
{
    for (int i = folder->childCount() - 1; i >= 0; --i) {
        if (!isPlaceholder(folder->child(i)) && folder->child(i)->text(Col::dxObjName) == name) {
            delete folder->child(i);
            return;
        }
    }
}

// The nodes of the indexes or triggers the server dropped with their table or view,
// each under its own owner's folder of the kind.
void cleanUpDependents(TfmSQLChild *w, const QList<DelIndexR> &entries, const QString &kind)
{
    QTreeWidgetItem *folder = nullptr;
    QString currentOwner;
    bool started = false;
    for (const DelIndexR &entry : entries) {
        if (!started || entry.Owner != currentOwner) {
            started = true;
            currentOwner = entry.Owner;
            folder = objcmd::kindFolder(objcmd::schemaRoot(w->dxObjTree, entry.Owner), kind);
        }
        if (!folder)
            continue;
        removeNamed(folder, entry.Name);
        if (tidyFolder(w->DictQuery, folder, kind, entry.Owner))
            folder = nullptr;
    }
}

// The body's node of a dropped package: the server dropped it with the package.
void removePackageBodyNode(TfmSQLChild *w, const QString &owner, const QString &name)
{
    const QString kind = QStringLiteral("PACKAGE BODY");
    QTreeWidgetItem *folder = objcmd::kindFolder(objcmd::schemaRoot(w->dxObjTree, owner), kind);
    if (!folder)
        return;
    removeNamed(folder, name);
    tidyFolder(w->DictQuery, folder, kind, owner);
}

// The security removal rule: the principal's node, or its folder with it when it was
// the folder's only node; the focus goes to the node before, or to the parent.
void removeSecurityNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    QTreeWidgetItem *folder = node->parent();
    QTreeWidgetItem *gone = folder && folder->childCount() == 1 ? folder : node;
    QTreeWidgetItem *parent = gone->parent();
    QTreeWidgetItem *target = nullptr;
    if (parent) {
        const int at = parent->indexOfChild(gone);
        target = at > 0 ? parent->child(at - 1) : parent;
    } else {
        const int at = tree->indexOfTopLevelItem(gone);
        target = at > 0 ? tree->topLevelItem(at - 1) : nullptr;
    }
    // The property panel and the command state follow the new focus.
    if (target)
        tree->setCurrentItem(target);
    delete gone;
}

void dropObject(TfmSQLChild *w, DropKind kind)
{
    QTreeWidgetItem *node = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    if (!node || TfmSQLChild::objTreeLevel(node) != kObjectLevel)
        return;
    const QString nodeKind = node->text(Col::dxObjType);
    if (!objcmd::dropMatchesNode(kind, nodeKind))
        return;
    const QString owner = w->SelectedSchema;
    const QString name = w->SelectedObject;
    const QString word = objcmd::dropKindWord(kind, nodeKind);
    OraQuery *query = w->DictQuery;

    if (kind == DropKind::DbLink && w->LoginUser != owner && owner != QLatin1String("PUBLIC")) {
        MessageBoxes::warning(
            w, QStringLiteral("別ユーザーのスキーマにあるデータベースリンクは削除できません。"));
        return;
    }
    const objcmd::DictRows found =
        objcmd::readDictionary(query, dict::dropObjectExists(nodeKind, owner, name));
    if (found.isEmpty()) {
        MessageBoxes::warning(w, objmsg::objectMissing(word, owner, name));
        return;
    }

    objcmd::DropOptions options;
    options.clusterTables = Settings.ClusterTbl;
    options.clusterConstraints = Settings.ClusterConst;
    if (kind == DropKind::Synonym)
        options.isPublic = found.value(0, QStringLiteral("OWNER")) == QLatin1String("PUBLIC");
    if (kind == DropKind::DbLink)
        options.isPublic = owner == QLatin1String("PUBLIC");

    bool constraint = false;
    QString tableOwner;
    QString tableName;
    if (kind == DropKind::Index) {
        if (found.value(0, QStringLiteral("INDEX_TYPE")) == QLatin1String("LOB")) {
            MessageBoxes::warning(w, QStringLiteral("LOBインデックスは削除することが出来ません。"));
            return;
        }
        const QString type = objcmd::readDictionary(query, dict::indexConstraintType(owner, name)).first();
        const objcmd::DictRows table = objcmd::readDictionary(query, dict::indexTable(owner, name));
        if (!table.isEmpty()) {
            tableOwner = table.value(table.size() - 1, QStringLiteral("TABLE_OWNER"));
            tableName = table.value(table.size() - 1, QStringLiteral("TABLE_NAME"));
        }
        // The constraint was found in the index's schema: on a table of another schema
        // the same name would be another constraint, dropped in its place.
        constraint = (type == QLatin1String("P") || type == QLatin1String("U")) && tableOwner == owner;
    }

    const bool allowed =
        constraint ? objcmd::hasSystemPrivilege(query, QStringLiteral("ALTER ANY TABLE")) ||
                         objcmd::hasObjectGrant(query, tableOwner, tableName, QStringLiteral("ALTER"))
                   : objcmd::hasSystemPrivilege(query, objcmd::dropPrivilege(kind, options.isPublic));
    if (!allowed) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }

    objcmd::beepTimes(2);
    if (!objcmd::askNoFocused(w, objcmd::dropQuestion(kind, word, owner, name, constraint),
                              MessageBoxes::Icon::Question))
        return;
    objcmd::beepTimes(3);
    if (!objcmd::askNoFocused(w, objcmd::dropWarning(kind, word, owner, name, constraint),
                              MessageBoxes::Icon::Warning))
        return;

    objcmd::SqlWaitCursor cursor;
    QList<DelIndexR> indexes;
    QList<DelIndexR> tableTriggers;
    QList<DelTrgR> viewTriggers;
    const int code = objcmd::dropDependentsCode(kind);
    try {
        if (kind == DropKind::Table) {
            indexes = readPairs(query, dict::tableIndexOwners(owner, name));
            tableTriggers = readPairs(query, dict::baseObjectTriggers(owner, name, QStringLiteral("TABLE")));
        }
        if (code >= 0)
            w->CollectDependents(owner, name, code);
        if (kind == DropKind::View)
            viewTriggers = readPairs(query, dict::baseObjectTriggers(owner, name, QStringLiteral("VIEW")));
        objcmd::executeStatement(query, constraint
                                            ? objcmd::dropConstraintStatement(tableOwner, tableName, name)
                                            : objcmd::dropStatement(kind, owner, name, options));
        if (code >= 0)
            w->RefreshDependentStatus();
        if (kind == DropKind::Table || kind == DropKind::View)
            ConditionFiles::removeConditions(w->ConnectHost, w->ConnectSID, owner, name,
                                             kind == DropKind::View);
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, objcmd::dropFailureText(kind, objcmd::errorText(error)));
        return;
    }

    objcmd::beepAfterSuccess();
    removeObjectNode(w->dxObjTree, node);
    if (kind == DropKind::Table) {
        cleanUpDependents(w, indexes, QStringLiteral("INDEX"));
        cleanUpDependents(w, tableTriggers, QStringLiteral("TRIGGER"));
    } else if (kind == DropKind::View) {
        cleanUpDependents(w, viewTriggers, QStringLiteral("TRIGGER"));
    } else if (kind == DropKind::Index) {
        w->RebuildTableIndexBranch(tableOwner, tableName);
    } else if (kind == DropKind::Package) {
        removePackageBodyNode(w, owner, name);
    }
    w->GetSelectedObject();
    w->ShowObjProperty();
    w->SetObjMenuEnabled();
}

// Runs a drop with the errors it does not catch itself reported as the application
// reports them.
template <typename F>
void guarded(TfmSQLChild *w, F &&drop)
{
    try {
        drop();
    } catch (const std::exception &error) {
        if (w->DictQuery)
            w->DictQuery->close();
        w->AppException(error);
    }
}

QTreeWidgetItem *securityNode(TfmSQLChild *w)
{
    return w->dxSecurity ? w->dxSecurity->currentItem() : nullptr;
}

void dropUser(TfmSQLChild *w)
{
    QTreeWidgetItem *node = securityNode(w);
    if (!node)
        return;
    const QString user = node->text(kSecurityName);
    const QString word = QStringLiteral("ユーザー");
    OraQuery *query = w->DictQuery;
    if (objcmd::readDictionary(query, dict::dropUserExists(user)).isEmpty()) {
        MessageBoxes::warning(w, objmsg::principalMissing(word, user));
        return;
    }
    if (!objcmd::hasSystemPrivilege(query, QStringLiteral("DROP USER"))) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    objcmd::beepTimes(2);
    if (!objcmd::askNoFocused(w, objcmd::dropUserQuestion(user), MessageBoxes::Icon::Question))
        return;
    const bool ownsObjects = !objcmd::readDictionary(query, dict::userOwnedObjects(user)).isEmpty();
    objcmd::beepTimes(2);
    if (!objcmd::askNoFocused(w, objcmd::dropUserWarning(user, ownsObjects), MessageBoxes::Icon::Warning))
        return;

    objcmd::SqlWaitCursor cursor;
    try {
        objcmd::executeStatement(query, objcmd::dropUserStatement(user));
        if (QTreeWidgetItem *schema = objcmd::schemaRoot(w->dxObjTree, user)) {
            const QSignalBlocker block(w->dxObjTree);
            delete schema;
        }
        w->GetSelectedObject();
        removeSecurityNode(w->dxSecurity, node);
        w->RefreshRoleBranch();
        w->SetObjMenuEnabled();
        objcmd::beepAfterSuccess();
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w,
                              QStringLiteral("ユーザーの削除に失敗しました。\n") + objcmd::errorText(error));
    }
}

void dropRole(TfmSQLChild *w)
{
    QTreeWidgetItem *node = securityNode(w);
    if (!node)
        return;
    const QString role = node->text(kSecurityName);
    OraQuery *query = w->DictQuery;
    if (objcmd::readDictionary(query, dict::dropRoleExists(role)).isEmpty()) {
        MessageBoxes::warning(w, objmsg::principalMissing(QStringLiteral("ロール"), role));
        return;
    }
    if (!objcmd::hasSystemPrivilege(query, QStringLiteral("DROP ANY ROLE"))) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    objcmd::beepTimes(2);
    if (!objcmd::askNoFocused(w, objcmd::dropRoleQuestion(role), MessageBoxes::Icon::Question))
        return;
    objcmd::SqlWaitCursor cursor;
    try {
        objcmd::executeStatement(query, objcmd::dropRoleStatement(role));
        removeSecurityNode(w->dxSecurity, node);
        w->RefreshRoleBranch();
        w->SetObjMenuEnabled();
        objcmd::beepAfterSuccess();
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, QStringLiteral("ロールの削除に失敗しました。\n") + objcmd::errorText(error));
    }
}

void dropProfile(TfmSQLChild *w)
{
    QTreeWidgetItem *node = securityNode(w);
    if (!node)
        return;
    const QString profile = node->text(kSecurityName);
    OraQuery *query = w->DictQuery;
    if (objcmd::readDictionary(query, dict::dropProfileExists(profile)).isEmpty()) {
        MessageBoxes::warning(w, objmsg::principalMissing(QStringLiteral("プロファイル"), profile));
        return;
    }
    if (!objcmd::hasSystemPrivilege(query, QStringLiteral("DROP PROFILE"))) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    const int assigned = int(objcmd::readDictionary(query, dict::profileUsers(profile)).size());
    objcmd::beepTimes(2);
    if (!objcmd::askNoFocused(w, objcmd::dropProfileQuestion(profile, assigned),
                              MessageBoxes::Icon::Question))
        return;
    objcmd::SqlWaitCursor cursor;
    try {
        objcmd::executeStatement(query, objcmd::dropProfileStatement(profile, assigned > 0));
        removeSecurityNode(w->dxSecurity, node);
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, QStringLiteral("プロファイルの削除に失敗しました。\n") +
                                     objcmd::errorText(error));
        return;
    }
    w->SetObjMenuEnabled();
    objcmd::beepAfterSuccess();
}

} // namespace

void TfmSQLChild::DropTable()
{
    guarded(this, [this] { dropObject(this, DropKind::Table); });
}
void TfmSQLChild::DropIndex()
{
    guarded(this, [this] { dropObject(this, DropKind::Index); });
}
void TfmSQLChild::DropSequence()
{
    guarded(this, [this] { dropObject(this, DropKind::Sequence); });
}
void TfmSQLChild::DropView()
{
    guarded(this, [this] { dropObject(this, DropKind::View); });
}
void TfmSQLChild::DropSynonym()
{
    guarded(this, [this] { dropObject(this, DropKind::Synonym); });
}
void TfmSQLChild::DropFunction()
{
    guarded(this, [this] { dropObject(this, DropKind::Function); });
}
void TfmSQLChild::DropProcedure()
{
    guarded(this, [this] { dropObject(this, DropKind::Procedure); });
}
void TfmSQLChild::DropTrigger()
{
    guarded(this, [this] { dropObject(this, DropKind::Trigger); });
}
void TfmSQLChild::DropPackage()
{
    guarded(this, [this] { dropObject(this, DropKind::Package); });
}
void TfmSQLChild::DropPackageBody()
{
    guarded(this, [this] { dropObject(this, DropKind::PackageBody); });
}
void TfmSQLChild::DropType()
{
    guarded(this, [this] { dropObject(this, DropKind::Type); });
}
void TfmSQLChild::DropCluster()
{
    guarded(this, [this] { dropObject(this, DropKind::Cluster); });
}
void TfmSQLChild::DropDbLink()
{
    guarded(this, [this] { dropObject(this, DropKind::DbLink); });
}
void TfmSQLChild::DropUser()
{
    guarded(this, [this] { dropUser(this); });
}
void TfmSQLChild::DropRole()
{
    guarded(this, [this] { dropRole(this); });
}
void TfmSQLChild::DropProfile()
{
    guarded(this, [this] { dropProfile(this); });
}

namespace objcmd {

void registerDropCommands()
{
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    const auto set = [](const char *name, std::function<void()> handler) {
        fmSQLMain->setCommandHandler(QString::fromLatin1(name), std::move(handler));
    };
    set("dxDelTable", on([](TfmSQLChild *c) { c->DropTable(); }));
    set("dxDelIndex", on([](TfmSQLChild *c) { c->DropIndex(); }));
    set("dxDelSequence", on([](TfmSQLChild *c) { c->DropSequence(); }));
    set("dxDelView", on([](TfmSQLChild *c) { c->DropView(); }));
    set("dxDelSynonym", on([](TfmSQLChild *c) { c->DropSynonym(); }));
    set("dxDelFunc", on([](TfmSQLChild *c) { c->DropFunction(); }));
    set("dxDelProc", on([](TfmSQLChild *c) { c->DropProcedure(); }));
    set("dxDelTrigger", on([](TfmSQLChild *c) { c->DropTrigger(); }));
    set("dxDelPkg", on([](TfmSQLChild *c) { c->DropPackage(); }));
    set("dxDelPkgBody", on([](TfmSQLChild *c) { c->DropPackageBody(); }));
    set("dxDelVArray", on([](TfmSQLChild *c) {
            c->TypeKind = 0;
            c->DropType();
        }));
    set("dxDelNestTbl", on([](TfmSQLChild *c) {
            c->TypeKind = 1;
            c->DropType();
        }));
    set("dxDelUType", on([](TfmSQLChild *c) {
            c->TypeKind = 2;
            c->DropType();
        }));
    set("dxDelCluster", on([](TfmSQLChild *c) { c->DropCluster(); }));
    set("dxDelDbLink", on([](TfmSQLChild *c) { c->DropDbLink(); }));
    set("dxDelUser", on([](TfmSQLChild *c) { c->DropUser(); }));
    set("dxDelRole", on([](TfmSQLChild *c) { c->DropRole(); }));
    set("dxDelProfile", on([](TfmSQLChild *c) { c->DropProfile(); }));
    set("dxChgTableName", on([](TfmSQLChild *c) { c->RenameTable(); }));
    set("dxChgIndexName", on([](TfmSQLChild *c) { c->RenameIndex(); }));
    set("dxChgViewName", on([](TfmSQLChild *c) { c->RenameView(); }));
    // The handlers are there now: the focused node decides again what is offered.
    if (TfmSQLChild *active = activeSQLChild())
        active->SetObjMenuEnabled();
}

} // namespace objcmd
