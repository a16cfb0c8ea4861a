#include "core/ObjectKinds.h"

namespace objkind {

namespace {

struct FolderRow
{
    ObjectKind kind;
    const char *treeKind;
    const char16_t *caption;
    int image;
    int dependentsCode;
};

using enum ObjectKind;
constexpr FolderRow kFolderRows[] = {
    {Table, "TABLE", u"テーブル", 3, 0},
    {Index, "INDEX", u"インデックス", 5, 1},
    {Sequence, "SEQUENCE", u"順序", 6, 2},
    {View, "VIEW", u"ビュー", 4, 3},
    {Synonym, "SYNONYM", u"シノニム", 16, 9},
    {Function, "FUNCTION", u"ファンクション", 11, 4},
    {Procedure, "PROCEDURE", u"プロシージャ", 10, 5},
    {Trigger, "TRIGGER", u"トリガー", 7, 6},
    {Package, "PACKAGE", u"パッケージ", 13, 7},
    {PackageBody, "PACKAGE BODY", u"パッケージ本体", 14, 8},
    {Type, "VARRAY", u"VARRAY型", 19, 10},
    {Type, "NESTED TABLE", u"ネストしたテーブル型", 17, 10},
    {Type, "OBJECT TYPE", u"オブジェクト型", 18, 10},
    {Cluster, "CLUSTER", u"クラスタ", 20, -1},
    {DbLink, "DB LINK", u"データベースリンク", 15, -1},
};
static_assert(oneRowPerTreeKind(kFolderRows, kSchemaObjectKindCount),
              "a folder row for each tree kind of the schema kinds, in the list's order");

// The type's rows, in TypeKind order, start here.
constexpr int kFirstTypeRow = [] {
    int row = 0;
    while (kFolderRows[row].kind != Type)
        ++row;
    return row;
}();

} // namespace

QStringList treeKinds(ObjectKind kind)
{
    if (kind != Type)
        return {QLatin1String(kindText(kind))};
    QStringList kinds;
    for (int t = 0; t < kTypeKindCount; ++t)
        kinds << typeKindString(t);
    return kinds;
}

QString treeKind(ObjectKind kind, int typeKind)
{
    return kind == Type ? typeKindString(typeKind) : QString::fromLatin1(kindText(kind));
}

const QList<Kind> &folderKinds()
{
    static const QList<Kind> kinds = [] {
        QList<Kind> out;
        for (const FolderRow &row : kFolderRows)
            out.append({QLatin1String(row.treeKind), QString::fromUtf16(row.caption), row.image,
                        row.dependentsCode});
        return out;
    }();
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
    if (typeKind < 0 || typeKind >= kTypeKindCount)
        return QString();
    return QLatin1String(kFolderRows[kFirstTypeRow + typeKind].treeKind);
}

} // namespace objkind
