#pragma once

// The stored unit designers' rules, free of windows and of the database: what the four
// members (procedure, function, package, package body) differ in, the unit as the form
// holds it, its CREATE statement and the statements of a save, and the readings of the
// dictionary's source and compile errors into the form's texts.

#include "objcmd/DesignerSteps.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace StoredUnitRules {

enum class UnitKind
{
    Procedure,
    Function,
    Package,
    PackageBody
};

// What sets one member of the family apart.
struct UnitMember
{
    UnitKind kind = UnitKind::Procedure;
    QString unit;         // "Proc": the window-size key and the globals' suffix
    QString keyword;      // "PROCEDURE": OBJECT_TYPE, TYPE and the tree's kind string
    QString kindName;     // "プロシージャ": captions and messages
    QString nameEdit;     // "edtProcName"
    QString schemaCombo;  // "cmbProcSchema"
    QString sourceEditor; // "edtProcedure"
    QString sourceObject; // "srcProcedure"
    QString panel;        // "pnlProc"
    QString errorPanel;   // "Panel4"
    QString menu;         // "dxProcMenu"
    QString popup;        // "dxProcPopup"
    int searchTarget = 4;
    int dependentsCode = 5;
    // The hint of the print-preview button (none for the procedure designer).
    QString previewHint;
};

const UnitMember &member(UnitKind kind);

// The window size every member opens at by default.
constexpr int kDefaultHeight = 679;
constexpr int kDefaultWidth = 560;

// The unit as the form holds it.
struct StoredUnitDefinition
{
    UnitKind kind = UnitKind::Procedure;
    int mode = 0;   // the designer's EditorMode
    QString owner;  // the owner combo's text
    QString name;   // the name edit's text: may stand between double quotes
    QString source; // the source editor's text, lines ended by CR LF or LF
    bool operator==(const StoredUnitDefinition &other) const = default;
};

// The unit name: the name edit's text with one pair of enclosing double quotes
// removed; neither trimmed nor case-converted.
QString unitName(const QString &typed);
// The source editor's lines: its text split at line breaks; a break at the very end
// ends the last line and starts none, and an empty text has no line.
QStringList sourceLines(const QString &source);
// Whether the source holds nothing but blanks and line breaks.
bool sourceIsBlank(const QString &source);

// The statement of the unit: "CREATE " (modes 0 and 1) or "CREATE OR REPLACE " and the
// kind word, the owner and the name (each quoted where needed), then every source line
// followed by CR LF and one CR LF more.
QString createStatement(const StoredUnitDefinition &unit);

// The statements a save sends: the unit's own (it creates the object in modes 0 and
// 1), left out when specRan is that very text (it ran in a save that failed later),
// and then the package body's statement when one is given and has not run.
DesignerSteps saveSteps(const StoredUnitDefinition &unit, const QString &specRan,
                        const QString &bodyStatement, bool bodyRan);

// The source editor's text from the unit's stored TEXT rows (in line order): the rows'
// lines joined by CR LF, everything up to the kind word and the "[owner .] name" that
// follows it removed, the rest trimmed.
QString editorText(UnitKind kind, const QString &name, const QStringList &storedTexts);

// Where the source editor's text begins in the unit's stored source: the stored lines
// before the editor's first line, and the characters before the editor's text on that
// line (the head the editor does not show).
struct SourceStart
{
    int lines = 0;
    int columns = 0;
    bool operator==(const SourceStart &other) const = default;
};
// For the editor text editorText makes of these rows.
SourceStart editorStart(UnitKind kind, const QString &name, const QStringList &storedTexts);
// For a unit that the unit's own statement stored: the server keeps the statement from
// the kind word on, so the kind word, owner and name stand before the editor's text on
// its first line.
SourceStart statementStart(const StoredUnitDefinition &unit);

// One compile error of DBA_ERRORS.
struct CompileError
{
    QString line;
    QString position;
    QString text;
};
// The compile-error list: for each error "Error!! " + line + "行、" + column + "列", its
// text and an empty line, each line ended by CR LF. The server counts LINE and POSITION
// in the stored source; the list counts them in the editor's text, which begins at
// start: LINE less start's lines, and on the editor's first line POSITION less start's
// columns. An error in the head the editor does not show is put at its first line and
// column.
QString errorListText(const QList<CompileError> &errors, SourceStart start = {});

} // namespace StoredUnitRules
