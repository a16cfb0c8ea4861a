#pragma once

// The view designer's rules, free of windows and of the database: the view as the form
// holds it, the preview and the two statements a save runs, and the reading of a
// stored view text back into the query and its restriction.

#include "objcmd/DesignerSteps.h"

#include <QString>
#include <QStringList>

namespace ViewRules {

// The window size the designer opens at by default.
constexpr int kDefaultHeight = 679;
constexpr int kDefaultWidth = 560;

enum class Restriction
{
    None,
    ReadOnly,
    CheckOption
};

// The view as the form's controls hold it.
struct ViewDefinition
{
    bool replace = false; // 置換: OR REPLACE
    bool force = false;   // 強制: FORCE
    QString owner;        // the owner combo's text
    QString name;         // the name edit's text: may stand between double quotes
    QString aliases;      // the alias list, written in brackets when not empty
    QString query;        // the query editor's text
    Restriction restriction = Restriction::None;
    QString constraint; // the check option's constraint name, written as typed
    QString comment;    // the view's comment
    bool operator==(const ViewDefinition &other) const = default;
};

// "WITH READ ONLY ", "WITH CHECK OPTION " with "CONSTRAINT " + name + " " when a name
// is given, or nothing.
QString restrictionClause(const ViewDefinition &view);

// The preview: the CREATE VIEW statement with AS on a line of its own, ";", an empty
// line, then the COMMENT ON TABLE statement ending in "; ". withCreate false leaves the
// CREATE out (it ran in a save that then failed at the comment).
QString previewText(const ViewDefinition &view, bool withCreate = true);

// The CREATE statement a save runs: one line, " AS " inline, no terminator.
QString createStatement(const ViewDefinition &view);
// The COMMENT ON TABLE statement a save runs: the comment as a literal, then a blank.
QString commentStatement(const ViewDefinition &view);

// The statements a save sends: the CREATE (createsObject in the create modes), left
// out when createRan is that very text, then the COMMENT.
DesignerSteps saveSteps(const ViewDefinition &view, bool createsObject, const QString &createRan);

// A stored view text (DBA_VIEWS.TEXT) taken apart: the query and the restriction clause
// that ends it. Only a clause that ends the text outside literals, quoted names and
// comments is recognised: "WITH READ ONLY" or "WITH CHECK OPTION" with an optional
// "CONSTRAINT name", upper case, after white space (blanks, tabs, line breaks) and with
// white space between its words, followed by nothing but white space. The query is the
// text before the white space that precedes the clause; anything else stays part of it.
struct StoredView
{
    QString query;
    Restriction restriction = Restriction::None;
    QString constraint; // the name after CONSTRAINT, as written
    bool operator==(const StoredView &other) const = default;
};
StoredView splitStoredText(const QString &text);
// The same reading of a clause the user typed at the end of the query, its words in any
// case ("with read only", "With Check Option constraint c1"); the constraint's name stays as
// written.
StoredView splitTypedText(const QString &text);

// The query editor's lines: the query split at each line feed, a carriage return before
// it dropped.
QStringList queryLines(const QString &query);

// The alias list: each column name between double quotes, joined by ", ".
QString aliasList(const QStringList &columns);

} // namespace ViewRules
