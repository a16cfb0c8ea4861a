#include "objcmd/DesignerKinds.h"

#include "core/ObjectKinds.h"
#include "dictionary/DesignerStatements.h"

namespace objcmd {

namespace {

struct KindRow
{
    DesignerKind kind;
    const char *globalName; // the designer's global
};

using enum DesignerKind;
constexpr KindRow kRows[] = {
    {Table, "fmTable"},     {Index, "fmIndex"},         {Sequence, "fmSequence"}, {View, "fmView"},
    {Synonym, "fmSynonym"}, {Function, "fmFunc"},       {Procedure, "fmProc"},    {Trigger, "fmTrigger"},
    {Package, "fmPackage"}, {PackageBody, "fmPkgBody"}, {Type, "fmUType"},        {Cluster, "fmCluster"},
    {DbLink, "fmDbLink"},   {User, "fmUser"},           {Role, "fmRole"},         {Profile, "fmProfile"},
};
static_assert(objkind::oneRowPerKind(kRows), "a designer global for each kind of the list, in its order");

const KindRow &row(DesignerKind kind)
{
    return kRows[static_cast<int>(kind)];
}

} // namespace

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
    return dict::designerObjectExists(QLatin1String(objkind::kindText(kind)), owner, name);
}

QString principalExistsQuery(DesignerKind kind, const QString &name)
{
    if (!isSecurityKind(kind))
        return QString();
    return dict::principalExists(QLatin1String(objkind::kindText(kind)), name);
}

} // namespace objcmd
