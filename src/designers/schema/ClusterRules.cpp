/*
 * Turns a cluster definition into DDL text, adjusts the size and scale of key columns to their
 * data type, and checks the input of a save. createStatement writes the whole cluster with keyText
 * for each named key, while alterStatement carries just a new SIZE. The functions work on the
 * values passed in and share no changing state. The builders write what they are given without
 * checking it; checkInput is a separate step.
 */
#include "designers/schema/ClusterRules.h"

#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"

namespace ClusterRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The types written with one length in parentheses. keyText, sizeEditable, applyTypeDefaults and
// sizeFromDictionary all rest on this list, so a type added here changes the four together.
bool isLengthType(const QString &t)
{
    return t == QLatin1String("CHAR") || t == QLatin1String("VARCHAR2") || t == QLatin1String("NCHAR") ||
           t == QLatin1String("NVARCHAR2") || t == QLatin1String("RAW");
}

// Bytes, like an unknown unit, gives no letter: size 512 in Bytes becomes "SIZE 512", size 8 in
// KiloBytes "SIZE 8K".
QString unitLetter(int unit)
{
    switch (unit) {
    case KiloBytes:
        return QStringLiteral("K");
    case MegaBytes:
        return QStringLiteral("M");
    default:
        return QString();
    }
}

QString qualified(const ClusterDefinition &d)
{
    return objcmd::identifierForm(d.schema) + QLatin1Char('.') + objcmd::identifierForm(d.name);
}

} // namespace

const QList<QString> &keyTypes()
{
    static const QList<QString> types{
        QStringLiteral("CHAR"),      QStringLiteral("VARCHAR2"), QStringLiteral("NCHAR"),
        QStringLiteral("NVARCHAR2"), QStringLiteral("NUMBER"),   QStringLiteral("RAW"),
        QStringLiteral("DATE"),      QStringLiteral("ROWID"),    QStringLiteral("MLSLABEL")};
    return types;
}

// NUMBER with size 10 and scale 2 ends in "(10, 2)". A size of "0" stands for no precision, so
// NUMBER is then written bare.
QString keyText(const ClusterKey &k)
{
    QString text = objcmd::identifierForm(k.name) + QLatin1Char(' ') + k.dataType;
    if (isLengthType(k.dataType))
        text += QLatin1Char('(') + k.size + QLatin1Char(')');
    else if (k.dataType == QLatin1String("NUMBER") && k.size != QLatin1String("0"))
        text += QLatin1Char('(') + k.size + QStringLiteral(", ") + k.scale + QLatin1Char(')');
    else if (k.dataType == QLatin1String("FLOAT") && k.size != QLatin1String("0"))
        text += QLatin1Char('(') + k.size + QStringLiteral(") ");
    return text;
}

QString createStatement(const ClusterDefinition &d)
{
    QString text = QStringLiteral("CREATE CLUSTER ") + qualified(d);
    QStringList entries;
    // Rows without a name are skipped, so the preview stays well formed while the grid still has a
    // blank or half-filled row.
    for (const ClusterKey &k : d.keys)
        if (!objcmd::bareName(k.name).isEmpty())
            entries << keyText(k);
    if (!entries.isEmpty())
        text += QLatin1Char('(') + kCrLf + entries.join(QStringLiteral(", ") + kCrLf) + QLatin1Char(')');
    if (!d.size.isEmpty())
        text += QStringLiteral(" SIZE ") + d.size + unitLetter(d.sizeUnit);
    if (!d.tablespace.isEmpty())
        text +=
            kCrLf + QStringLiteral("TABLESPACE ") + objcmd::identifierForm(d.tablespace) + QLatin1Char(' ');
    if (!d.hash) {
        text += kCrLf + QStringLiteral("INDEX");
    } else {
        if (d.hashExpression)
            text += kCrLf + QStringLiteral("HASH IS ") + d.expression;
        text += kCrLf + QStringLiteral("HASHKEYS ") + d.hashKeys;
    }
    return text;
}

QString alterStatement(const ClusterDefinition &d)
{
    return QStringLiteral("ALTER CLUSTER ") + qualified(d) + QStringLiteral(" SIZE ") + d.size +
           unitLetter(d.sizeUnit);
}

bool sizeEditable(const QString &t)
{
    return isLengthType(t) || t == QLatin1String("NUMBER");
}

bool scaleEditable(const QString &t)
{
    return t == QLatin1String("NUMBER");
}

// An unchanged type keeps what the user typed. A change from VARCHAR2 to NUMBER sets 0 and 0,
// which keyText writes as plain NUMBER; a change to CHAR starts at length 10.
void applyTypeDefaults(ClusterKey &k, const QString &oldType)
{
    if (k.dataType == oldType)
        return;
    if (isLengthType(k.dataType)) {
        k.size = QStringLiteral("10");
        k.scale.clear();
    } else if (k.dataType == QLatin1String("NUMBER")) {
        k.size = QStringLiteral("0");
        k.scale = QStringLiteral("0");
    } else if (k.dataType == QLatin1String("DATE") || k.dataType == QLatin1String("ROWID")) {
        k.size.clear();
        k.scale.clear();
    }
}

void sizeFromDictionary(ClusterKey &k, const QString &dataLength, const QString &precision,
                        const QString &scale, const QString &charLength, const QString &charUsed)
{
    if (isLengthType(k.dataType)) {
        const bool inCharacters = k.dataType == QLatin1String("NCHAR") ||
                                  k.dataType == QLatin1String("NVARCHAR2") || charUsed == QLatin1String("C");
        // An NVARCHAR2 key with a data length of 20 and a character length of 10 gets size 10.
        // Without a character length the data length is used.
        k.size = inCharacters && !charLength.isEmpty() ? charLength : dataLength;
        k.scale.clear();
    } else if (k.dataType == QLatin1String("NUMBER") || k.dataType == QLatin1String("FLOAT")) {
        k.size = precision;
        k.scale = scale;
    } else {
        k.size.clear();
        k.scale.clear();
    }
}

// Stops at the first problem and returns its message with the control to focus; an empty result
// means passed.
CheckResult checkInput(const ClusterDefinition &d)
{
    const QString name = objcmd::bareName(d.name);
    if (name.isEmpty())
        return {objmsg::kNameEmpty, Field::Name};
    if (const QString problem = objcmd::byteLimitProblem(name, objcmd::kNameBytes, objmsg::kNameTooLong);
        !problem.isEmpty())
        return {problem, Field::Name};
    if (d.keys.isEmpty())
        return {QStringLiteral("クラスタ・キー列が指定されていません。"), Field::Grid};
    // The keys must come without the grid's blank last row, since a nameless key is refused here,
    // whereas createStatement just skips it.
    for (const ClusterKey &k : d.keys) {
        const QString keyName = objcmd::bareName(k.name);
        if (keyName.isEmpty())
            return {QStringLiteral("クラスタ・キー列の名前が入力されていません。"), Field::Grid};
        if (const QString problem = objcmd::byteLimitProblem(
                keyName, objcmd::kNameBytes,
                QStringLiteral("クラスタ・キー列の名前は30バイト以内で指定してください。"));
            !problem.isEmpty())
            return {problem, Field::None};
    }
    // The hash fields are checked for a hash cluster alone, and the expression just when it
    // replaces the default function.
    if (d.hash) {
        if (d.hashKeys.isEmpty())
            return {QStringLiteral("ハッシュ・キー数が入力されていません。"), Field::HashKeys};
        if (d.hashExpression && d.expression.isEmpty())
            return {QStringLiteral("ハッシュ関数の式が入力されていません。"), Field::Expression};
    }
    return {};
}

} // namespace ClusterRules
