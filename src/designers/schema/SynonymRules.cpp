/*
 * Turns a synonym definition into its CREATE statement and tests it for missing or overlong input,
 * without touching a window or the database. The type table fixes the order of the object-type
 * list, and typeIndex maps a dictionary type back into that order. createStatement tests nothing
 * itself, so checkInput has to pass first. Both go by the remote flag to choose which target
 * fields count.
 */
#include "designers/schema/SynonymRules.h"

#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"

namespace SynonymRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

const QList<ObjectType> &objectTypes()
{
    // The position of a row matters: kSynonymTypeIndex is 3, so the SYNONYM row has to stay
    // fourth.
    static const QList<ObjectType> types{
        {QStringLiteral("ﾃｰﾌﾞﾙ"), QStringLiteral("TABLE"), 2},
        {QStringLiteral("順序"), QStringLiteral("SEQUENCE"), 6},
        {QStringLiteral("ﾋﾞｭｰ"), QStringLiteral("VIEW"), 4},
        {QStringLiteral("ｼﾉﾆﾑ"), QStringLiteral("SYNONYM"), 5},
        {QStringLiteral("ﾌｧﾝｸｼｮﾝ"), QStringLiteral("FUNCTION"), 8},
        {QStringLiteral("ﾌﾟﾛｼｰｼﾞｬ"), QStringLiteral("PROCEDURE"), 7},
        {QStringLiteral("ﾊﾟｯｹｰｼﾞ"), QStringLiteral("PACKAGE"), 9},
    };
    return types;
}

int typeIndex(const QString &objectType)
{
    const QList<ObjectType> &types = objectTypes();
    for (int i = 0; i < types.size(); ++i)
        if (types[i].objectType == objectType)
            return i;
    return 0;
}

QString createStatement(const SynonymDefinition &d)
{
    const QString name = objcmd::identifierForm(d.name);
    QString text;
    // Only the exact upper-case PUBLIC picks the public form, which takes no owner before the
    // name.
    if (d.schema == QLatin1String("PUBLIC"))
        text = QStringLiteral("CREATE PUBLIC SYNONYM ") + name;
    else
        text = QStringLiteral("CREATE SYNONYM ") + objcmd::identifierForm(d.schema) + QLatin1Char('.') + name;
    // For S1 of SCOTT on the local HR.EMP, names that identifierForm leaves unchanged, the lines
    // are "CREATE SYNONYM SCOTT.S1 " and "FOR HR.EMP".
    text += QLatin1Char(' ') + kCrLf + QStringLiteral("FOR ");
    if (d.remote)
        text += objcmd::identifierForm(d.remoteSchema) + QLatin1Char('.') +
                objcmd::identifierForm(d.remoteObject) + QLatin1Char('@') +
                objcmd::identifierForm(d.dbLink, 1);
    else
        text +=
            objcmd::identifierForm(d.localSchema) + QLatin1Char('.') + objcmd::identifierForm(d.localObject);
    return text + kCrLf;
}

CheckResult checkInput(const SynonymDefinition &d)
{
    // Both name tests look at what bareName returns, not at the text as typed.
    const QString name = objcmd::bareName(d.name);
    if (name.isEmpty())
        return {objmsg::kNameEmpty, true};
    if (const QString problem = objcmd::byteLimitProblem(name, objcmd::kNameBytes, objmsg::kNameTooLong);
        !problem.isEmpty())
        return {problem, true};
    if (!d.remote) {
        if (d.localSchema.isEmpty())
            return {QStringLiteral("スキーマが指定されていません。")};
        if (d.localObject.isEmpty())
            return {QStringLiteral("オブジェクトが指定されていません。")};
    } else {
        if (d.dbLink.isEmpty())
            return {QStringLiteral("データベースリンクが指定されていません。")};
        if (d.remoteSchema.isEmpty())
            return {QStringLiteral("スキーマが入力されていません。")};
        if (d.remoteObject.isEmpty())
            return {QStringLiteral("オブジェクトが入力されていません。")};
    }
    return {};
}

} // namespace SynonymRules
