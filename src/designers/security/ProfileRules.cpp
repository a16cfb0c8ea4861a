/*
 * Holds the fixed table of limit boxes and converts between three forms of a limit: the
 * dictionary's value, the text shown in a box, and the value written in a statement. loadedText
 * goes from dictionary to box and limitValue from box to statement, and buildStatement joins the
 * results into one CREATE or ALTER PROFILE. A box's position in the table is its identity
 * throughout, so the order array, the two box constants and the form's groups must change with it.
 * Nothing here touches widgets or the database.
 */
#include "designers/security/ProfileRules.h"

#include "designers/security/GrantRules.h"
#include "objcmd/ObjectNames.h"

namespace ProfileRules {

namespace {

const QString kDefault = QStringLiteral("Default");
const QString kUnlimited = QStringLiteral("Unlimited");

// Puts Default and Unlimited ahead of the suggested numbers, so item 0 is Default in each list
// made here. The form depends on that for its starting values and for filling blank boxes.
QStringList items(std::initializer_list<const char *> values)
{
    QStringList list{kDefault, kUnlimited};
    for (const char *v : values)
        list << QString::fromLatin1(v);
    return list;
}

// The statement's order of the boxes, and the clauses that end their line.
const int kDdlOrder[kLimitCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 10, 9, 11, 12, 13};

// With the order above, a full statement breaks after boxes 2, 5, 8, 15, 9 and 12, which leaves
// the verify function alone on the last line.
bool endsLine(const QString &resource)
{
    static const QStringList lineEnds{
        QStringLiteral("CONNECT_TIME"),       QStringLiteral("LOGICAL_READS_PER_SESSION"),
        QStringLiteral("COMPOSITE_LIMIT"),    QStringLiteral("PASSWORD_LOCK_TIME"),
        QStringLiteral("PASSWORD_LIFE_TIME"), QStringLiteral("PASSWORD_REUSE_TIME")};
    return lineEnds.contains(resource);
}

} // namespace

const QList<LimitBox> &limitBoxes()
{
    // The entries must stay in index order: PRIVATE_SGA at 7 and the verify function at 13 match
    // the header's constants. The verify function's list is written out because it starts with
    // NULL and has no Unlimited.
    static const QList<LimitBox> boxes{
        {QStringLiteral("cmbDetail1"), QStringLiteral("CPU/セッション ： "), QStringLiteral("秒/100"),
         QStringLiteral("CPU_PER_SESSION"), items({"1000", "6000", "36000"})},
        {QStringLiteral("cmbDetail2"), QStringLiteral("CPU/コール ： "), QStringLiteral("秒/100"),
         QStringLiteral("CPU_PER_CALL"), items({"1000", "6000", "36000"})},
        {QStringLiteral("cmbDetail3"), QStringLiteral("接続時間 ： "), QStringLiteral("分"),
         QStringLiteral("CONNECT_TIME"), items({"3", "6", "120"})},
        {QStringLiteral("cmbDetail4"), QStringLiteral("アイドル時間 ： "), QStringLiteral("分"),
         QStringLiteral("IDLE_TIME"), items({"1", "15", "60"})},
        {QStringLiteral("cmbService1"), QStringLiteral("同時セッション ： "),
         QStringLiteral("ユーザー当たり"), QStringLiteral("SESSIONS_PER_USER"), items({"1", "2", "10"})},
        {QStringLiteral("cmbService2"), QStringLiteral("読込み/セッション ： "), QStringLiteral("ブロック"),
         QStringLiteral("LOGICAL_READS_PER_SESSION"), items({"1000", "5000", "10000"})},
        {QStringLiteral("cmbService3"), QStringLiteral("読込み/コール ： "), QStringLiteral("ブロック"),
         QStringLiteral("LOGICAL_READS_PER_CALL"), items({"1000", "5000", "10000"})},
        {QStringLiteral("cmbService4"), QStringLiteral("プライベートSGA ： "), QStringLiteral("KB"),
         QStringLiteral("PRIVATE_SGA"), items({"4", "16", "256"})},
        {QStringLiteral("cmbService5"), QStringLiteral("複合制限 ： "), QStringLiteral("サービス・ユニット"),
         QStringLiteral("COMPOSITE_LIMIT"), items({"1000000", "5000000", "10000000"})},
        {QStringLiteral("cmbInvalidity1"), QStringLiteral("期限 ： "), QStringLiteral("日"),
         QStringLiteral("PASSWORD_LIFE_TIME"), items({"30", "60", "120"})},
        {QStringLiteral("cmbInvalidity2"), QStringLiteral("ロック ： "), QStringLiteral("日後よりロックする"),
         QStringLiteral("PASSWORD_GRACE_TIME"), items({"30", "60", "120"})},
        {QStringLiteral("cmbHistory1"), QStringLiteral("保存 ： "), QStringLiteral("パスワード"),
         QStringLiteral("PASSWORD_REUSE_MAX"), items({"1", "2", "10"})},
        {QStringLiteral("cmbHistory2"), QStringLiteral("保存期間 ： "), QStringLiteral("日"),
         QStringLiteral("PASSWORD_REUSE_TIME"), items({"30", "60", "120"})},
        {QStringLiteral("cmbDifficulty"),
         QStringLiteral("難易度の機能 ： "),
         QString(),
         QStringLiteral("PASSWORD_VERIFY_FUNCTION"),
         {QStringLiteral("NULL"), kDefault}},
        {QStringLiteral("cmbAccount1"), QStringLiteral("ログイン失敗 ： "),
         QStringLiteral("回後にロックする"), QStringLiteral("FAILED_LOGIN_ATTEMPTS"),
         items({"3", "6", "10"})},
        {QStringLiteral("cmbAccount2"), QStringLiteral("ロック期間 ： "), QStringLiteral("日"),
         QStringLiteral("PASSWORD_LOCK_TIME"), items({"5", "10", "20"})},
    };
    return boxes;
}

// The match is exact and case-sensitive, against resource names in capitals.
int boxOfResource(const QString &resource)
{
    const QList<LimitBox> &boxes = limitBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i].resource == resource)
            return i;
    return -1;
}

// The order of the tests matters. DEFAULT applies to each box, then the verify function's value is
// passed through untouched before UNLIMITED and the size conversion are considered.
QString loadedText(int box, const QString &limit, bool isNull)
{
    if (isNull || limit == QLatin1String("DEFAULT"))
        return kDefault;
    if (box == kDifficultyBox)
        return limit; // "NULL" or the function's name
    if (limit == QLatin1String("UNLIMITED"))
        return kUnlimited;
    if (box == kPrivateSgaBox) {
        // The dictionary's figure is in bytes and the box shows KB, by whole-number division:
        // 262144 becomes 256. A value that is not a number is shown as it came.
        bool ok = false;
        const qlonglong bytes = limit.trimmed().toLongLong(&ok);
        if (ok)
            return QString::number(bytes / 1024);
    }
    return limit;
}

// The duplicate check, the tree update and the statement all reduce the typed name through this
// function.
QString profileName(const QString &typed)
{
    return GrantRules::bareName(typed);
}

// The two keywords are recognised in any case and written in capitals. Other text keeps its case,
// which matters for a verify function's name.
QString limitValue(int box, const QString &text)
{
    const QString upper = text.toUpper();
    // UNLIMITED is no value for a function, so here it becomes DEFAULT. NULL passes through as
    // typed.
    if (box == kDifficultyBox)
        return upper == QLatin1String("DEFAULT") || upper == QLatin1String("UNLIMITED")
                   ? QStringLiteral("DEFAULT")
                   : text;
    if (upper == QLatin1String("DEFAULT") || upper == QLatin1String("UNLIMITED"))
        return upper;
    // The K suffix marks the box's figure as KB: 16 becomes 16K, the reverse of the division in
    // loadedText.
    return box == kPrivateSgaBox ? text + u'K' : text;
}

// In the edit form, changing only FAILED_LOGIN_ATTEMPTS from Default to 3 gives ALTER PROFILE with
// the name, LIMIT, and the single clause FAILED_LOGIN_ATTEMPTS 3.
QString buildStatement(const ProfileDefinition &d)
{
    const QList<LimitBox> &boxes = limitBoxes();
    QString clauses;
    for (const int box : kDdlOrder) {
        const QString text = d.texts.value(box);
        // The raw box texts are compared, not the converted values, so default typed over Default
        // counts as a change. An untouched box is left out, and with it any line break its clause
        // would have added.
        if (d.editForm && text == d.loaded.value(box))
            continue;
        clauses += boxes[box].resource + u' ' + limitValue(box, text) + u' ';
        if (endsLine(boxes[box].resource))
            clauses += GrantRules::kCrLf;
    }
    // An empty result tells saveSteps that there is nothing to run. A CREATE lists all sixteen
    // clauses and does not get here empty.
    if (d.editForm && clauses.isEmpty())
        return {};
    return (d.editForm ? QStringLiteral("ALTER PROFILE ") : QStringLiteral("CREATE PROFILE ")) +
           objcmd::identifierForm(profileName(d.name)) + GrantRules::kCrLf + QStringLiteral("LIMIT") +
           GrantRules::kCrLf + clauses;
}

} // namespace ProfileRules
