#pragma once

// The dependency viewer's rules that need no window: the kinds its trees know (folder
// caption, folder order, state image), which read a subject or an expanded node takes,
// and the report it copies.

#include <QList>
#include <QString>

namespace dependency {

// The folder caption of a kind; a kind the viewer does not know is captioned with its
// code.
QString folderCaption(const QString &kind);
// The place of a kind's folder among its siblings (TABLE 1 ... TABLESPACE 17); 0 for
// the kinds that follow the numbered ones in order of first appearance (DATA FILE,
// SCHEMA and unknown kinds).
int folderOrder(const QString &kind);
// The state image of an object node of a kind (constraintIndex: an INDEX that backs a
// constraint); -1 for a kind without one. Folders are 0 (collapsed) and 1 (expanded).
int nodeImage(const QString &kind, bool constraintIndex = false);
inline constexpr int kClosedFolderImage = 0;
inline constexpr int kOpenFolderImage = 1;

// The reads of the referenced tree.
enum class ReferencedRead
{
    None,      // no read (a leaf, or a kind without one)
    User,      // dict::userReferences
    Object,    // dict::objectReferences
    Index,     // dict::indexReferences
    Synonym,   // dict::synonymReferences
    DataFiles, // dict::tablespaceDataFiles
};
ReferencedRead referencedRead(const QString &kind, bool firstLevel);
// A kind whose node the referenced tree never loads: its first expansion only takes
// its expand button away (SEQUENCE, DB LINK, DATA FILE).
bool referencedLeaf(const QString &kind);
// Whether the referenced tree adds the user folder (the owner) after the rows of a
// subject (firstLevel) or of an expanded node of that kind.
bool referencedUserFolder(const QString &kind, bool firstLevel);

// The reads of the dependent tree.
enum class DependentRead
{
    None,            // the subject alone / a leaf
    ProfileUsers,    // dict::profileUserDependents
    UserObjects,     // dict::userDependents(user, true)
    UserNodeObjects, // dict::userDependents(user, false)
    Object,          // dict::objectDependents with dependentParts
    LinkSynonyms,    // dict::linkSynonyms
};
// kind: the subject's kind column on the first level ("PROFILE" for a profile,
// "SCHEMA" for a user), the expanded node's otherwise.
DependentRead dependentRead(const QString &kind, bool firstLevel);
// A kind the dependent tree shows alone as a subject and never loads as a node (INDEX,
// TRIGGER).
bool dependentLeaf(const QString &kind);
// The dict::DependentPart flags of an object's dependents.
int dependentParts(const QString &kind, bool firstLevel);

// One entry of the report: a node directly under a first-level folder.
struct ReportEntry
{
    QString text; // its display text
    QString kind; // its kind code
};
// The text Ctrl+C copies: the title, " - 依存、依存状態", two LF, then the part
// "依存状態" (referenced) and the part "依存" (dependents), each only when it has
// entries, with its header line and one line per entry, lines ended CR LF.
QString dependencyReport(const QString &subjectText, const QList<ReportEntry> &referenced,
                         const QList<ReportEntry> &dependents);

} // namespace dependency
