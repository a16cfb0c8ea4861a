#pragma once

// The fields of the find dialog as the registry key Search keeps them. Every click
// of a dialog button writes all eight values; every dialog reads them when it is
// created, so a new dialog starts with what the user searched for last.

#include <QString>
#include <QStringList>

struct SearchFields
{
    QString SearchString;        // edtSearch
    QString ReplaceString;       // edtReplace
    bool CaseSensitive = false;  // cbSearchOp1
    bool WholeWordsOnly = false; // cbSearchOp2
    bool RegularExpr = false;    // cbSearchOp3
    bool Backward = false;       // rbBackward (else rbForward)
    bool SelectedText = false;   // rbSelectedText (else rbGlobal)
    bool EntireScope = false;    // rbEntireScope (else rbFromCursor)

    bool operator==(const SearchFields &) const = default;
};

namespace SearchSettings {

// "SOFTWARE\Velmoor\Quarnel\Search"
QString keyPath();

// Puts the stored values into the fields: a text only when it is not empty, a box
// or a button only for its own marker ("True", "1"); anything else leaves that
// field as it was. False when the key could not be opened (nothing changed).
bool read(SearchFields &fields);
// Writes all eight values from the fields. False when the key could not be opened.
bool write(const SearchFields &fields);

// One stored value applied to the fields by the rules of read (tests, and read).
void applyValue(SearchFields &fields, const QString &name, const QString &text);
// The text write stores for one value name; empty for an unknown name.
QString valueText(const SearchFields &fields, const QString &name);
// The eight value names in the order they are written.
const QStringList &valueNames();

} // namespace SearchSettings
