#include "browser/ObjectTreeRules.h"

#include "platform/Cp932.h"

#include <QHash>

namespace objtree {

bool hasStatus(const QString &kind)
{
    return kind == QLatin1String("VIEW") || kind == QLatin1String("FUNCTION") ||
           kind == QLatin1String("PROCEDURE") || kind == QLatin1String("TRIGGER") ||
           kind == QLatin1String("PACKAGE") || kind == QLatin1String("PACKAGE BODY");
}

int stateIndex(int level, const QString &kind, const QString &name, const QString &remarks1,
               const QString &loginUser, bool openWithChildren)
{
    if (level == SchemaLevel)
        return name == loginUser ? 12 : 0;
    const bool branch = kind == QLatin1String("INDEX") || kind == QLatin1String("COLUMN");
    if (level == FolderLevel || (level == BranchLevel && branch))
        return openWithChildren ? 2 : 1;
    if (kind == QLatin1String("INDEX"))
        return remarks1.isEmpty() ? 5 : 9;
    if (kind == QLatin1String("COLUMN"))
        return 8;
    const int i = folderKindOrder(kind);
    return i < 0 ? -1 : folderKinds()[i].image;
}

DblClick dblClickAction(int level, const QString &kind, bool readOnlyConnection)
{
    DblClick d;
    const bool branch = kind == QLatin1String("INDEX") || kind == QLatin1String("COLUMN");
    if (level == SchemaLevel || level == FolderLevel || (level == BranchLevel && branch)) {
        d.action = DblClickAction::Toggle;
        return d;
    }
    if (level == MemberLevel) {
        if (kind == QLatin1String("INDEX")) {
            d.action = DblClickAction::OpenDesigner;
            d.designer = objcmd::DesignerKind::Index;
            d.mode = 4;
        } else if (kind == QLatin1String("COLUMN")) {
            d.action = DblClickAction::InsertColumn;
        }
        return d;
    }
    if (level != ObjectLevel)
        return d;
    if (kind == QLatin1String("TABLE") || kind == QLatin1String("VIEW")) {
        d.action = DblClickAction::DisplayConditions;
        d.conditionKind = kind;
        return d;
    }
    // Designers that edit open for reference on a read-only connection; those without
    // an edit mode always open for reference. Tables and views open their display
    // conditions above: every other schema kind of the list opens its designer.
    struct Target
    {
        objcmd::DesignerKind designer;
        int typeKind;
    };
    static const QHash<QString, Target> targets = [] {
        QHash<QString, Target> t;
        for (int k = 0; k < objkind::kSchemaObjectKindCount; ++k) {
            const objcmd::DesignerKind kind = objkind::kindAt(k);
            if (kind == objcmd::DesignerKind::Table || kind == objcmd::DesignerKind::View)
                continue;
            const QStringList treeKinds = objkind::treeKinds(kind);
            for (int typeKind = 0; typeKind < treeKinds.size(); ++typeKind)
                t.insert(treeKinds[typeKind], {kind, kind == objcmd::DesignerKind::Type ? typeKind : -1});
        }
        return t;
    }();
    const auto it = targets.constFind(kind);
    if (it == targets.cend())
        return d;
    d.action = DblClickAction::OpenDesigner;
    d.designer = it->designer;
    d.mode = objkind::hasEditMode(it->designer) && !readOnlyConnection ? 2 : 3;
    d.typeKind = it->typeKind;
    return d;
}

QString popupFor(int level, const QString &kind)
{
    if (level == SchemaLevel)
        return QStringLiteral("dxSchemaPopup");
    if (level == MemberLevel)
        return kind == QLatin1String("INDEX") ? QStringLiteral("dxTableIdxPopup") : QString();
    if (level != FolderLevel && level != ObjectLevel)
        return {};
    static const QHash<QString, QString> stems = {
        {QStringLiteral("TABLE"), QStringLiteral("dxTable")},
        {QStringLiteral("INDEX"), QStringLiteral("dxIndex")},
        {QStringLiteral("SEQUENCE"), QStringLiteral("dxSequence")},
        {QStringLiteral("VIEW"), QStringLiteral("dxView")},
        {QStringLiteral("SYNONYM"), QStringLiteral("dxSynonym")},
        {QStringLiteral("FUNCTION"), QStringLiteral("dxFunc")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("dxProc")},
        {QStringLiteral("TRIGGER"), QStringLiteral("dxTrigger")},
        {QStringLiteral("PACKAGE"), QStringLiteral("dxPkg")},
        {QStringLiteral("PACKAGE BODY"), QStringLiteral("dxPkgBody")},
        {QStringLiteral("VARRAY"), QStringLiteral("dxVArray")},
        {QStringLiteral("NESTED TABLE"), QStringLiteral("dxNestTbl")},
        {QStringLiteral("OBJECT TYPE"), QStringLiteral("dxUType")},
        {QStringLiteral("CLUSTER"), QStringLiteral("dxCluster")},
        {QStringLiteral("DB LINK"), QStringLiteral("dxDbLink")},
    };
    const auto it = stems.constFind(kind);
    if (it == stems.cend())
        return {};
    return *it + (level == FolderLevel ? QStringLiteral("FPopup") : QStringLiteral("Popup"));
}

int CompareNameRows(const QStringList &a, const QStringList &b)
{
    for (int i = 0; i < 2; ++i) {
        const int c = Cp932::compare(a.value(i), b.value(i));
        if (c != 0)
            return c;
    }
    return 0;
}

} // namespace objtree
