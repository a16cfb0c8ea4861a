#include "objcmd/DesignerKinds.h"

#include "core/ObjectKinds.h"
#include "dictionary/DesignerStatements.h"

namespace objcmd {

namespace {

struct KindRow
{
    DesignerKind kind;
    const char *treeKind;   // the object tree's kind string (or USER, ROLE, PROFILE)
    const char *queryKind;  // the kind of the existence query
    const char *globalName; // the designer's global
};

const KindRow kRows[kDesignerKindCount] = {
    {DesignerKind::Table, "TABLE", "TABLE", "fmTable"},
    {DesignerKind::Index, "INDEX", "INDEX", "fmIndex"},
    {DesignerKind::Sequence, "SEQUENCE", "SEQUENCE", "fmSequence"},
    {DesignerKind::View, "VIEW", "VIEW", "fmView"},
    {DesignerKind::Synonym, "SYNONYM", "SYNONYM", "fmSynonym"},
    {DesignerKind::Function, "FUNCTION", "FUNCTION", "fmFunc"},
    {DesignerKind::Procedure, "PROCEDURE", "PROCEDURE", "fmProc"},
    {DesignerKind::Trigger, "TRIGGER", "TRIGGER", "fmTrigger"},
    {DesignerKind::Package, "PACKAGE", "PACKAGE", "fmPackage"},
    {DesignerKind::PackageBody, "PACKAGE BODY", "PACKAGE BODY", "fmPkgBody"},
    {DesignerKind::Type, "", "TYPE", "fmUType"},
    {DesignerKind::Cluster, "CLUSTER", "CLUSTER", "fmCluster"},
    {DesignerKind::DbLink, "DB LINK", "DB LINK", "fmDbLink"},
    {DesignerKind::User, "USER", "USER", "fmUser"},
    {DesignerKind::Role, "ROLE", "ROLE", "fmRole"},
    {DesignerKind::Profile, "PROFILE", "PROFILE", "fmProfile"},
};

const KindRow &row(DesignerKind kind)
{
    return kRows[static_cast<int>(kind)];
}

} // namespace

bool isSecurityKind(DesignerKind kind)
{
    return kind == DesignerKind::User || kind == DesignerKind::Role || kind == DesignerKind::Profile;
}

QString treeKind(DesignerKind kind, int typeKind)
{
    if (kind == DesignerKind::Type)
        return objkind::typeKindString(typeKind);
    return QLatin1String(row(kind).treeKind);
}

QString kindWord(DesignerKind kind, int typeKind)
{
    return objkind::kindWord(treeKind(kind, typeKind));
}

QString globalName(DesignerKind kind)
{
    return QLatin1String(row(kind).globalName);
}

QString designerCaption(const QString &kindWord, int mode)
{
    switch (mode) {
    case CreateMode:
        return kindWord + QStringLiteral(" - 作成");
    case CreateLikeMode:
        return kindWord + QStringLiteral(" - 類似作成");
    case EditMode:
        return kindWord + QStringLiteral(" - 編集");
    default:
        return kindWord + QStringLiteral(" - 参照");
    }
}

bool needsObjectNode(DesignerKind kind, int mode)
{
    if (kind == DesignerKind::Index)
        return mode == CreateLikeMode;
    return mode != CreateMode;
}

bool needsDictionaryPrivilege(DesignerKind kind)
{
    return kind == DesignerKind::User || kind == DesignerKind::Role;
}

std::optional<dict::DictStatement> objectExistsQuery(DesignerKind kind, const QString &owner,
                                                     const QString &name)
{
    if (isSecurityKind(kind))
        return std::nullopt;
    return dict::designerObjectExists(QLatin1String(row(kind).queryKind), owner, name);
}

QString principalExistsQuery(DesignerKind kind, const QString &name)
{
    if (!isSecurityKind(kind))
        return QString();
    return dict::principalExists(QLatin1String(row(kind).queryKind), name);
}

} // namespace objcmd
