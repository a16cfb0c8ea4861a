#include "browser/ObjMenuRule.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace ObjMenuRule {

namespace {

// One kind's commands by role; nullptr where the kind has no such command.
struct Group
{
    const char *kind; // the tree's kind code
    const char *submenu;
    const char *newItem;
    const char *like;
    const char *edit;
    const char *ref;
    const char *del;
    const char *copyName;
    const char *compile;
    const char *debug;
    const char *dependency;
    const char *saveNames;
    const char *source;
    const char *create;
    // Commands outside the roles.
    std::vector<const char *> extras;
    // The extras that only read, enabled for an object on a read-only connection.
    std::vector<const char *> readOnlyExtras;
};

const std::vector<Group> &objectGroups()
{
    static const std::vector<Group> groups = {
        {"TABLE",
         "dxObjTable",
         "dxNewTable",
         "dxLikeTable",
         "dxEditTable",
         "dxRefTable",
         "dxDelTable",
         "dxCopyNTable",
         nullptr,
         nullptr,
         "dxDependencyTable",
         "dxSaveTblName",
         "dxDdlTable",
         "dxCreateTable",
         {"dxAddCondition", "dxOpenAll", "dxTruncateTbl", "dxChgTableName", "dxConstEffective",
          "dxConstInvalidity", "dxTblExpand", "dxCopyFieldName", "dxAnalyzeTable", "dxTblIdxMonitoring",
          "dxDataManage", "dxTableExport", "dxTableImport", "dxExportDmp", "dxTableTeigi", "dxTeigiBlank"},
         {"dxAddCondition", "dxOpenAll", "dxTblExpand", "dxCopyFieldName", "dxDataManage", "dxTableExport",
          "dxExportDmp", "dxTableTeigi", "dxTeigiBlank"}},
        {"INDEX",
         "dxObjIndex",
         "dxNewIndex",
         "dxLikeIndex",
         nullptr,
         "dxRefIndex",
         "dxDelIndex",
         "dxCopyNIndex",
         nullptr,
         nullptr,
         "dxDependencyIndex",
         "dxSaveIdxName",
         "dxDdlIndex",
         "dxCreateIndex",
         {"dxChgIndexName", "dxAnalyzeIndex", "dxRebuildIndex", "dxIndexMonitoring"},
         {}},
        {"SEQUENCE",
         "dxObjSequence",
         "dxNewSequence",
         "dxLikeSequence",
         "dxEditSequence",
         "dxRefSequence",
         "dxDelSequence",
         "dxCopyNSequence",
         nullptr,
         nullptr,
         "dxDependencySequence",
         "dxSaveSeqName",
         "dxDdlSequence",
         "dxCreateSequence",
         {},
         {}},
        {"VIEW",
         "dxObjView",
         "dxNewView",
         "dxLikeView",
         "dxEditView",
         "dxRefView",
         "dxDelView",
         "dxCopyNView",
         "dxCompileView",
         nullptr,
         "dxDependencyView",
         "dxSaveViewName",
         "dxDdlView",
         "dxCreateView",
         {"dxViewExecute", "dxViewCondition", "dxChgViewName", "dxCopyVFieldName"},
         {"dxViewExecute", "dxViewCondition", "dxCopyVFieldName"}},
        {"SYNONYM",
         "dxObjSynonym",
         "dxNewSynonym",
         "dxLikeSynonym",
         nullptr,
         "dxRefSynonym",
         "dxDelSynonym",
         "dxCopyNSynonym",
         nullptr,
         nullptr,
         "dxDependencySynonym",
         "dxSaveSynonymName",
         "dxDdlSynonym",
         "dxCreateSynonym",
         {},
         {}},
        {"FUNCTION",
         "dxObjFunc",
         "dxNewFunc",
         "dxLikeFunc",
         "dxEditFunc",
         "dxRefFunc",
         "dxDelFunc",
         "dxCopyNFunc",
         "dxCompileFunc",
         "dxDebugFunc",
         "dxDependencyFunc",
         "dxSaveFuncName",
         "dxDdlFunc",
         "dxCreateFunc",
         {},
         {}},
        {"PROCEDURE",
         "dxObjProc",
         "dxNewProc",
         "dxLikeProc",
         "dxEditProc",
         "dxRefProc",
         "dxDelProc",
         "dxCopyNProc",
         "dxCompileProc",
         "dxDebugProc",
         "dxDependencyProc",
         "dxSaveProcName",
         "dxDdlProc",
         "dxCreateProc",
         {},
         {}},
        {"TRIGGER",
         "dxObjTrigger",
         "dxNewTrigger",
         "dxLikeTrigger",
         "dxEditTrigger",
         "dxRefTrigger",
         "dxDelTrigger",
         "dxCopyNTrigger",
         "dxCompileTrigger",
         nullptr,
         "dxDependencyTrigger",
         "dxSaveTriggerName",
         "dxDdlTrigger",
         "dxCreateTrigger",
         {},
         {}},
        {"PACKAGE",
         "dxObjPkg",
         "dxNewPkg",
         "dxLikePkg",
         "dxEditPkg",
         "dxRefPkg",
         "dxDelPkg",
         "dxCopyNPkg",
         "dxCompilePkg",
         "dxDebugPkg",
         "dxDependencyPkg",
         "dxSavePkgName",
         "dxDdlPkg",
         "dxCreatePkg",
         {},
         {}},
        {"PACKAGE BODY",
         "dxObjPkgBody",
         "dxNewPkgBody",
         "dxLikePkgBody",
         "dxEditPkgBody",
         "dxRefPkgBody",
         "dxDelPkgBody",
         "dxCopyNPkgBody",
         "dxCompilePkgBody",
         "dxDebugPkgBody",
         "dxDependencyPkgBody",
         "dxSavePkgBodyName",
         "dxDdlPkgBody",
         "dxCreatePkgBody",
         {},
         {}},
        {"VARRAY",
         "dxObjVArray",
         "dxNewVArray",
         "dxLikeVArray",
         "dxEditVArray",
         "dxRefVArray",
         "dxDelVArray",
         "dxCopyNVArray",
         nullptr,
         nullptr,
         "dxDependencyVArray",
         "dxSaveVArrayName",
         "dxDdlVArray",
         "dxCreateVArray",
         {},
         {}},
        {"NESTED TABLE",
         "dxObjNestTbl",
         "dxNewNestTbl",
         "dxLikeNestTbl",
         "dxEditNestTbl",
         "dxRefNestTbl",
         "dxDelNestTbl",
         "dxCopyNNestTbl",
         nullptr,
         nullptr,
         "dxDependencyNestTbl",
         "dxSaveNestTblName",
         "dxDdlNestTbl",
         "dxCreateNestTbl",
         {},
         {}},
        {"OBJECT TYPE",
         "dxObjUType",
         "dxNewUType",
         "dxLikeUType",
         "dxEditUType",
         "dxRefUType",
         "dxDelUType",
         "dxCopyNUType",
         nullptr,
         nullptr,
         "dxDependencyUType",
         "dxSaveUTypeName",
         "dxDdlUType",
         "dxCreateUType",
         {},
         {}},
        {"CLUSTER",
         "dxObjCluster",
         "dxNewCluster",
         "dxLikeCluster",
         "dxEditCluster",
         "dxRefCluster",
         "dxDelCluster",
         "dxCopyNCluster",
         nullptr,
         nullptr,
         "dxDependencyCluster",
         "dxSaveClusterName",
         "dxDdlCluster",
         "dxCreateCluster",
         {},
         {}},
        {"DB LINK",
         "dxObjDbLink",
         "dxNewDbLink",
         "dxLikeDbLink",
         nullptr,
         "dxRefDbLink",
         "dxDelDbLink",
         "dxCopyNDbLink",
         nullptr,
         nullptr,
         "dxDependencyDbLink",
         "dxSaveDbLinkName",
         "dxDdlDbLink",
         "dxCreateDbLink",
         {},
         {}},
    };
    return groups;
}

const std::vector<Group> &securityGroups()
{
    static const std::vector<Group> groups = {
        {"SCHEMA",
         "dxUser",
         "dxNewUser",
         "dxLikeUser",
         "dxEditUser",
         "dxRefUser",
         "dxDelUser",
         nullptr,
         nullptr,
         nullptr,
         "dxDependencyUser",
         "dxSaveUserName",
         "dxDdlUser",
         "dxCreateUser",
         {"dxLockOff", "dxLockOn", "dxPassInvalidity", "dxUserTeigi"},
         {"dxUserTeigi"}},
        {"ROLE",
         "dxRole",
         "dxNewRole",
         "dxLikeRole",
         "dxEditRole",
         "dxRefRole",
         "dxDelRole",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         "dxSaveRoleName",
         "dxDdlRole",
         "dxCreateRole",
         {},
         {}},
        {"PROFILE",
         "dxProfile",
         "dxNewProfile",
         "dxLikeProfile",
         "dxEditProfile",
         "dxRefProfile",
         "dxDelProfile",
         nullptr,
         nullptr,
         nullptr,
         "dxDependencyProfile",
         "dxSaveProfileName",
         "dxDdlProfile",
         "dxCreateProfile",
         {},
         {}},
    };
    return groups;
}

std::array<const char *, 13> roles(const Group &g)
{
    return {g.submenu, g.newItem, g.like,       g.edit,      g.ref,    g.del,   g.copyName,
            g.compile, g.debug,   g.dependency, g.saveNames, g.source, g.create};
}

const Group *findGroup(const std::vector<Group> &groups, const QString &kind)
{
    for (const Group &g : groups)
        if (kind == QLatin1String(g.kind))
            return &g;
    return nullptr;
}

class Enabled
{
public:
    void add(const char *name)
    {
        if (name)
            m_names.insert(QLatin1String(name));
    }
    void add(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            add(name);
    }
    void add(const std::vector<const char *> &names)
    {
        for (const char *name : names)
            add(name);
    }
    void remove(const char *name) { m_names.remove(QLatin1String(name)); }
    QSet<QString> take() { return std::move(m_names); }

private:
    QSet<QString> m_names;
};

// A folder: the kind's sub-menu, Save names and Source; a writable connection
// also creates there and compiles the kind's units.
void folderCommands(Enabled &on, const Group &g, bool readOnly)
{
    on.add({g.submenu, g.saveNames, g.source});
    if (!readOnly)
        on.add({g.newItem, g.compile});
}

// An object, user, role or profile: on a read-only connection what only reads,
// otherwise the whole group but its Create command.
void objectCommands(Enabled &on, const Group &g, bool readOnly)
{
    if (readOnly) {
        on.add({g.submenu, g.ref, g.copyName, g.dependency, g.saveNames, g.source});
        on.add(g.readOnlyExtras);
        return;
    }
    for (const char *name : roles(g))
        if (name != g.create)
            on.add(name);
    on.add(g.extras);
}

void objectPage(Enabled &on, const Inputs &in)
{
    const bool ro = in.readOnly;
    switch (in.level) {
    case 0:
        for (const Group &g : objectGroups()) {
            on.add(g.submenu);
            if (!ro)
                on.add({g.newItem, g.create});
        }
        on.add("dxTeigiBlank");
        break;
    case 1:
        if (const Group *g = findGroup(objectGroups(), in.kind)) {
            folderCommands(on, *g, ro);
            if (in.kind == QLatin1String("TABLE")) {
                if (!ro)
                    on.add("dxAnalyzeTable");
                on.add({"dxTableTeigi", "dxTeigiBlank"});
            } else if (in.kind == QLatin1String("INDEX") && !ro) {
                on.add({"dxAnalyzeIndex", "dxRebuildIndex", "dxIndexMonitoring"});
            }
        }
        break;
    case 2:
        if (const Group *g = findGroup(objectGroups(), in.kind))
            objectCommands(on, *g, ro);
        break;
    default:
        // A table's index and column folders and their entries have no commands,
        // though an index there carries the kind code "INDEX".
        break;
    }
    // Index usage monitoring came with release 9.
    if (in.serverMajorVersion < 9) {
        on.remove("dxIndexMonitoring");
        on.remove("dxTblIdxMonitoring");
    }
}

void securityPage(Enabled &on, const Inputs &in)
{
    if (in.securityNodeCount <= 0)
        return;
    const bool ro = in.readOnly;
    if (in.securityLevel == 0) {
        for (const Group &g : securityGroups()) {
            on.add(g.submenu);
            if (!ro)
                on.add({g.newItem, g.create});
        }
        return;
    }
    if (in.securityLevel != 1 && in.securityLevel != 2)
        return;
    const Group *g = findGroup(securityGroups(), in.securityType);
    if (!g)
        return;
    if (in.securityLevel == 1) {
        folderCommands(on, *g, ro);
        return;
    }
    objectCommands(on, *g, ro);
    if (!ro && in.securityType == QLatin1String("SCHEMA")) {
        on.remove(in.securityRemarks.contains(QLatin1String("LOCKED")) ? "dxLockOn" : "dxLockOff");
        if (in.securityRemarks.contains(QLatin1String("EXPIRED")))
            on.remove("dxPassInvalidity");
    }
}

} // namespace

const QStringList &commandNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const auto *groups : {&objectGroups(), &securityGroups()})
            for (const Group &g : *groups) {
                for (const char *name : roles(g))
                    if (name)
                        out << QLatin1String(name);
                for (const char *name : g.extras)
                    out << QLatin1String(name);
            }
        return out;
    }();
    return names;
}

QSet<QString> enabledCommands(const Inputs &in)
{
    Enabled on;
    if (in.page == 0)
        objectPage(on, in);
    else if (in.page == 1)
        securityPage(on, in);
    return on.take();
}

} // namespace ObjMenuRule
