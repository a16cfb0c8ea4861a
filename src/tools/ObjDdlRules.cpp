#include "tools/ObjDdlRules.h"

#include "dictionary/ObjectSourceNameStatements.h"

#include <QList>

namespace objddl {

namespace {

constexpr int kFolderLevel = 1;

const QList<SchemaKind> &schemaKinds()
{
    static const QList<SchemaKind> kinds = {
        {QStringLiteral("TABLE"), QStringLiteral(" テーブル"), QStringLiteral("テーブルが存在しません。"),
         QStringLiteral("テーブル.sql")},
        {QStringLiteral("INDEX"), QStringLiteral(" インデックス"),
         QStringLiteral("インデックスが存在しません。"), QStringLiteral("インデックス.sql")},
        {QStringLiteral("SEQUENCE"), QStringLiteral(" 順序"), QStringLiteral("順序が存在しません。"),
         QStringLiteral("順序.sql")},
        {QStringLiteral("VIEW"), QStringLiteral(" ビュー"), QStringLiteral("ビューが存在しません。"),
         QStringLiteral("ビュー.sql")},
        {QStringLiteral("SYNONYM"),
         QStringLiteral(" シノニム"),
         QStringLiteral("シノニムが存在しません。"),
         {}},
        {QStringLiteral("FUNCTION"), QStringLiteral(" ファンクション"),
         QStringLiteral("ファンクションが存在しません。"), QStringLiteral("ファンクション.sql")},
        {QStringLiteral("PROCEDURE"), QStringLiteral(" プロシージャ"),
         QStringLiteral("プロシージャが存在しません。"), QStringLiteral("プロシージャ.sql")},
        {QStringLiteral("TRIGGER"), QStringLiteral(" トリガー"), QStringLiteral("トリガーが存在しません。"),
         QStringLiteral("トリガー.sql")},
        {QStringLiteral("PACKAGE"), QStringLiteral(" パッケージ"),
         QStringLiteral("パッケージが存在しません。"), QStringLiteral("パッケージ.sql")},
        {QStringLiteral("PACKAGE BODY"), QStringLiteral(" パッケージ本体"),
         QStringLiteral("パッケージ本体が存在しません。"), QStringLiteral("パッケージ本体.sql")},
        {QStringLiteral("VARRAY"),
         QStringLiteral(" VARRAY型"),
         QStringLiteral("VARRAY型が存在しません。"),
         {}},
        {QStringLiteral("NESTED TABLE"),
         QStringLiteral(" ネストしたテーブル型"),
         QStringLiteral("ネストしたテーブル型が存在しません。"),
         {}},
        {QStringLiteral("OBJECT TYPE"),
         QStringLiteral(" オブジェクト型"),
         QStringLiteral("オブジェクト型が存在しません。"),
         {}},
        {QStringLiteral("CLUSTER"),
         QStringLiteral(" クラスタ"),
         QStringLiteral("クラスタが存在しません。"),
         {}},
        {QStringLiteral("DB LINK"),
         QStringLiteral(" データベースリンク"),
         QStringLiteral("データベースリンクが存在しません。"),
         {}},
    };
    return kinds;
}

struct SecurityKind
{
    QString kind;
    QString folderCaption;
    QString missing;
};

const SecurityKind *securityKind(int sourceKind)
{
    static const QList<SecurityKind> kinds = {
        {QStringLiteral("ROLE"), QStringLiteral("オブジェクトソース - ロール"),
         QStringLiteral("ロールが存在しません。")},
        {QStringLiteral("PROFILE"), QStringLiteral("オブジェクトソース - プロファイル"),
         QStringLiteral("プロファイルが存在しません。")},
        {QStringLiteral("USER"), QStringLiteral("オブジェクトソース - ユーザー"),
         QStringLiteral("ユーザーが存在しません。")},
    };
    return sourceKind >= 1 && sourceKind <= 3 ? &kinds[sourceKind - 1] : nullptr;
}

const QString kCaptionHead = QStringLiteral("オブジェクトソース - ");

} // namespace

const SchemaKind *schemaKind(const QString &type)
{
    for (const SchemaKind &kind : schemaKinds())
        if (kind.type == type)
            return &kind;
    return nullptr;
}

RunPlan planRun(const RunInput &input)
{
    RunPlan plan;
    if (input.sourceKind != 0) {
        const SecurityKind *kind = securityKind(input.sourceKind);
        if (!kind)
            return plan;
        plan.kind = kind->kind;
        plan.security = true;
        plan.missing = kind->missing;
        const bool all = input.securityLevel == kFolderLevel;
        plan.caption = all ? kind->folderCaption : kCaptionHead + input.securityName;
        plan.names.dba = dict::securitySourceNames(input.sourceKind, all ? QString() : input.securityName);
        return plan;
    }
    const SchemaKind *kind = schemaKind(input.treeType);
    if (!kind)
        return plan;
    plan.kind = kind->type;
    plan.schema = input.schema;
    plan.missing = kind->missing;
    const bool folder = input.treeLevel == kFolderLevel;
    plan.caption = folder ? QString(kCaptionHead + input.schema + kind->captionWord)
                          : QString(kCaptionHead + input.schema + u'.' + input.object);
    plan.names = dict::objectSourceNames(kind->type, input.schema, folder ? QString() : input.object);
    return plan;
}

QString proposedFileName(int treeLevel, const QString &treeType, const QString &schema, const QString &object,
                         const QString &previous)
{
    if (treeLevel != kFolderLevel)
        return object + QStringLiteral(".sql");
    const SchemaKind *kind = schemaKind(treeType);
    if (!kind || kind->fileWord.isEmpty())
        return previous;
    return schema + kind->fileWord;
}

QString fileText(const QString &editorText)
{
    QString text = editorText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return {};
    // A text that ends in a line break has no empty line after it.
    if (text.endsWith(u'\n'))
        text.chop(1);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text + QStringLiteral("\r\n");
}

} // namespace objddl
