#include "core/ObjectKinds.h"

namespace objkind {

const QList<Kind> &folderKinds()
{
    static const QList<Kind> kinds = {
        {QStringLiteral("TABLE"), QStringLiteral("テーブル"), 3, 0},
        {QStringLiteral("INDEX"), QStringLiteral("インデックス"), 5, 1},
        {QStringLiteral("SEQUENCE"), QStringLiteral("順序"), 6, 2},
        {QStringLiteral("VIEW"), QStringLiteral("ビュー"), 4, 3},
        {QStringLiteral("SYNONYM"), QStringLiteral("シノニム"), 16, 9},
        {QStringLiteral("FUNCTION"), QStringLiteral("ファンクション"), 11, 4},
        {QStringLiteral("PROCEDURE"), QStringLiteral("プロシージャ"), 10, 5},
        {QStringLiteral("TRIGGER"), QStringLiteral("トリガー"), 7, 6},
        {QStringLiteral("PACKAGE"), QStringLiteral("パッケージ"), 13, 7},
        {QStringLiteral("PACKAGE BODY"), QStringLiteral("パッケージ本体"), 14, 8},
        {QStringLiteral("VARRAY"), QStringLiteral("VARRAY型"), 19, 10},
        {QStringLiteral("NESTED TABLE"), QStringLiteral("ネストしたテーブル型"), 17, 10},
        {QStringLiteral("OBJECT TYPE"), QStringLiteral("オブジェクト型"), 18, 10},
        {QStringLiteral("CLUSTER"), QStringLiteral("クラスタ"), 20, -1},
        {QStringLiteral("DB LINK"), QStringLiteral("データベースリンク"), 15, -1},
    };
    return kinds;
}

int folderKindOrder(const QString &kind)
{
    const QList<Kind> &kinds = folderKinds();
    for (int i = 0; i < kinds.size(); ++i)
        if (kinds[i].kind == kind)
            return i;
    return -1;
}

QString folderCaption(const QString &kind)
{
    const int i = folderKindOrder(kind);
    return i < 0 ? QString() : folderKinds()[i].caption;
}

int dependentsCode(const QString &kind)
{
    const int i = folderKindOrder(kind);
    return i < 0 ? -1 : folderKinds()[i].dependentsCode;
}

QString kindWord(const QString &kind)
{
    if (kind == QLatin1String("USER"))
        return QStringLiteral("ユーザー");
    if (kind == QLatin1String("ROLE"))
        return QStringLiteral("ロール");
    if (kind == QLatin1String("PROFILE"))
        return QStringLiteral("プロファイル");
    return folderCaption(kind);
}

QString typeKindString(int typeKind)
{
    switch (typeKind) {
    case 0:
        return QStringLiteral("VARRAY");
    case 1:
        return QStringLiteral("NESTED TABLE");
    case 2:
        return QStringLiteral("OBJECT TYPE");
    default:
        return QString();
    }
}

} // namespace objkind
