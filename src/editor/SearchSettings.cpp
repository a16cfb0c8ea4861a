/*
 * Keeps the find dialog's fields in the registry, one string value per field. read opens the key
 * and passes each stored string to applyValue, while write asks valueText for the text of each
 * value name, so those two functions hold the two directions of one mapping. Both look names up by
 * their position in valueNames, so that list, applyValue and valueText have to change together.
 */
#include "editor/SearchSettings.h"

#include "platform/Registry.h"

#include <QStringList>

namespace SearchSettings {

namespace {
const QString kTrue = QStringLiteral("True");
const QString kOne = QStringLiteral("1");

// An unset flag is stored as an empty text, which applyValue ignores just as it ignores a missing
// value.
QString flagText(bool on)
{
    return on ? kTrue : QString();
}

QString choiceText(bool second)
{
    return second ? kOne : QStringLiteral("0");
}
} // namespace

QString keyPath()
{
    return Registry::ProductKey + QStringLiteral("\\Search");
}

const QStringList &valueNames()
{
    // The positions matter: n[2] is CaseSensitive in both applyValue and valueText, so a new name
    // belongs at the end.
    static const QStringList names = {
        QStringLiteral("SearchString"), QStringLiteral("ReplaceString"), QStringLiteral("SearchOp1"),
        QStringLiteral("SearchOp2"),    QStringLiteral("SearchOp3"),     QStringLiteral("Direction"),
        QStringLiteral("Scope"),        QStringLiteral("Origin"),
    };
    return names;
}

void applyValue(SearchFields &fields, const QString &name, const QString &text)
{
    const QStringList &n = valueNames();
    if (name == n[0]) {
        if (!text.isEmpty())
            fields.SearchString = text;
    } else if (name == n[1]) {
        if (!text.isEmpty())
            fields.ReplaceString = text;
    } else if (name == n[2]) {
        // The match is exact, so "true" changes nothing. Flags are only ever switched on here; a
        // caller that passes a field already true keeps it true whatever is stored.
        if (text == kTrue)
            fields.CaseSensitive = true;
    } else if (name == n[3]) {
        if (text == kTrue)
            fields.WholeWordsOnly = true;
    } else if (name == n[4]) {
        if (text == kTrue)
            fields.RegularExpr = true;
    } else if (name == n[5]) {
        if (text == kOne)
            fields.Backward = true;
    } else if (name == n[6]) {
        if (text == kOne)
            fields.SelectedText = true;
    } else if (name == n[7]) {
        if (text == kOne)
            fields.EntireScope = true;
    }
}

QString valueText(const SearchFields &fields, const QString &name)
{
    const QStringList &n = valueNames();
    if (name == n[0])
        return fields.SearchString;
    if (name == n[1])
        return fields.ReplaceString;
    if (name == n[2])
        return flagText(fields.CaseSensitive);
    if (name == n[3])
        return flagText(fields.WholeWordsOnly);
    if (name == n[4])
        return flagText(fields.RegularExpr);
    if (name == n[5])
        return choiceText(fields.Backward);
    if (name == n[6])
        return choiceText(fields.SelectedText);
    if (name == n[7])
        return choiceText(fields.EntireScope);
    return QString();
}

bool read(SearchFields &fields)
{
    Registry reg;
    if (!reg.openKey(keyPath(), true))
        return false;
    for (const QString &name : valueNames()) {
        // A value stored as an integer is no text of ours: it leaves the field.
        if (reg.valueKind(name) == Registry::ValueKind::String)
            applyValue(fields, name, reg.readString(name));
    }
    reg.closeKey();
    return true;
}

bool write(const SearchFields &fields)
{
    Registry reg;
    if (!reg.openKey(keyPath(), true))
        return false;
    for (const QString &name : valueNames())
        reg.writeString(name, valueText(fields, name));
    reg.closeKey();
    return true;
}

} // namespace SearchSettings
