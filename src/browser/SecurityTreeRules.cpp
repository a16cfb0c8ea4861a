#include "browser/SecurityTreeRules.h"

namespace sectree {

QString folderCaption(const QString &type)
{
    if (type == QLatin1String("SCHEMA"))
        return QStringLiteral("ユーザー");
    if (type == QLatin1String("ROLE"))
        return QStringLiteral("ロール");
    if (type == QLatin1String("PROFILE"))
        return QStringLiteral("プロファイル");
    return {};
}

QString typeOfFlag(int flag)
{
    switch (flag) {
    case 1:
        return QStringLiteral("SCHEMA");
    case 2:
        return QStringLiteral("ROLE");
    case 3:
        return QStringLiteral("PROFILE");
    default:
        return {};
    }
}

QString granteeFolderCaption(const QString &type)
{
    if (type == QLatin1String("SCHEMA"))
        return QStringLiteral("ロールが付与されているユーザー");
    if (type == QLatin1String("ROLE"))
        return QStringLiteral("ロールが付与されているロール");
    return {};
}

int stateIndex(int level, const QString &type, const QString &remarks, const QString &parentType,
               bool openWithChildren)
{
    switch (level) {
    case RootLevel:
        return 0;
    case FolderLevel:
    case GranteeFolder:
        return openWithChildren ? 1 : 2;
    case ObjectLevel:
        if (type == QLatin1String("SCHEMA"))
            // Also "EXPIRED & LOCKED" and "LOCKED(TIMED)".
            return remarks.contains(QLatin1String("LOCKED")) ? 3 : 4;
        if (type == QLatin1String("PROFILE"))
            return 5;
        if (type == QLatin1String("ROLE"))
            return 6;
        return -1;
    case GranteeLevel:
        if (parentType == QLatin1String("SCHEMA"))
            return 4;
        if (parentType == QLatin1String("ROLE"))
            return 6;
        return -1;
    default:
        return -1;
    }
}

DblClick dblClickAction(int level, const QString &type, bool readOnlyConnection)
{
    DblClick d;
    if (level == RootLevel || level == FolderLevel || level == GranteeFolder) {
        d.action = DblClickAction::Toggle;
        return d;
    }
    if (level != ObjectLevel)
        return d;
    if (type == QLatin1String("SCHEMA"))
        d.designer = objcmd::DesignerKind::User;
    else if (type == QLatin1String("ROLE"))
        d.designer = objcmd::DesignerKind::Role;
    else if (type == QLatin1String("PROFILE"))
        d.designer = objcmd::DesignerKind::Profile;
    else
        return d;
    d.action = DblClickAction::OpenDesigner;
    d.mode = readOnlyConnection ? 3 : 2;
    return d;
}

QString popupFor(int level, const QString &type)
{
    if (level == RootLevel)
        return QStringLiteral("dxSecurityPopup");
    const QString stem = type == QLatin1String("SCHEMA")    ? QStringLiteral("User")
                         : type == QLatin1String("ROLE")    ? QStringLiteral("Role")
                         : type == QLatin1String("PROFILE") ? QStringLiteral("Profile")
                                                            : QString();
    if (stem.isEmpty())
        return {};
    if (level == FolderLevel)
        return QStringLiteral("dx") + stem + QStringLiteral("FPopup");
    if (level == ObjectLevel)
        return QStringLiteral("dx") + stem + QStringLiteral("Popup");
    return {};
}

} // namespace sectree
