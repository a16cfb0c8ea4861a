#pragma once

// The text of one object in the object source window: indexes, sequences, synonyms,
// database links, views and stored code, built from the dictionary rows of the object.
// The window's run asks for one block per name and joins them into its script; the
// per-object reads go to the worksheet's DictQuery (the DBA_ form first, the ALL_ form
// when that raises) and leave it closed.
//
// Tables, clusters and types take their text from their designer instead
// (ObjectSourceDesigners.h); what that needs without a widget is here too.

#include "objcmd/DesignerKinds.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class OraQuery;

namespace objsrc {

// How a block joins the script.
enum class BlockForm
{
    Statement,   // trimmed, then ";", CR LF and "/"
    Code,        // trimmed, then CR LF and "/"
    SourceLines, // its lines as lines, then a line "/"
};

struct SourceBlock
{
    BlockForm form = BlockForm::Statement;
    QString text;      // Statement and Code
    QStringList lines; // SourceLines
};

// Whether this file builds the blocks of a kind (the dxObjType value: "INDEX",
// "SEQUENCE", "SYNONYM", "DB LINK", "VIEW", "FUNCTION", "PROCEDURE", "PACKAGE",
// "PACKAGE BODY").
bool hasSourceBlock(const QString &kind);

// Called after each stored source row is read: keeps the wait box alive and returns
// true when the user asked to cancel, which ends the reading of the unit (its block is
// built from the rows read so far).
using RowHook = std::function<bool()>;

// The block of schema.name of a kind hasSourceBlock accepts, read on dictQuery. A
// dictionary error that the ALL_ form does not absorb reaches the caller.
SourceBlock readSourceBlock(const QString &kind, OraQuery *dictQuery, const QString &schema,
                            const QString &name, const RowHook &afterRow = {});

// ---- the texts of the kinds, from the values the dictionary returned ----
// readSourceBlock reads the rows and hands them to these; they touch no database.

// A name as the blocks write it: in double quotes where NeedsDoubleQuote (strict)
// asks for them, else as it is.
QString sourceName(const QString &name);
// The same with the lenient rule of database link names, which lets "@" and "."
// stand unquoted.
QString sourceLinkName(const QString &name);

struct IndexSourceRow
{
    QString tablespaceName;
    QString tableOwner;
    QString tableName;
    QString indexType;
    QString uniqueness;
    QString partitioned;
};
// The statement of an index; columns are the names of its columns in position order
// (as the dictionary holds them). Without a row (the index is gone) only its head. A key
// with a text in keyTexts (a descending key, an expression) is written as that text.
QString indexSourceText(const QString &schema, const QString &name, const QStringList &columns,
                        const std::optional<IndexSourceRow> &row, const QStringList &keyTexts = {});

// The number columns as the data-access layer writes them (every digit kept).
struct SequenceSourceRow
{
    QString minValue;
    QString maxValue;
    QString incrementBy;
    QString cycleFlag;
    QString orderFlag;
    QString cacheSize;
};
// The statement of a sequence, which starts again at its bound: MIN_VALUE when it
// ascends, MAX_VALUE when it descends. Without a row only its first line.
QString sequenceSourceText(const QString &schema, const QString &name,
                           const std::optional<SequenceSourceRow> &row);

struct SynonymSourceRow
{
    QString tableOwner;
    QString tableName;
    QString dbLink;
};
// The statement of a synonym; schema "PUBLIC" makes it public. Without a row only its head.
QString synonymSourceText(const QString &schema, const QString &name,
                          const std::optional<SynonymSourceRow> &row);

struct DbLinkSourceRow
{
    QString username;
    QString host;
};
// The statement of a database link; schema "PUBLIC" makes it public. A fixed user's
// password is never read: the link gets a placeholder of eight stars to be replaced.
QString dbLinkSourceText(const QString &schema, const QString &name,
                         const std::optional<DbLinkSourceRow> &row);

// The statement of a view up to its stored query: columns are its column names in
// column order, texts the TEXT of each row (one, or none when the view is gone).
QString viewSourceText(const QString &schema, const QString &name, const QStringList &columns,
                       const QStringList &texts);
// Whether the view's statement asks for its constraints ("WITH CHECK OPTION" as the
// dictionary wrote it, upper case only).
bool viewSourceNeedsConstraints(const QString &text);
// The view's statement followed by " CONSTRAINT name" for each of its constraints.
QString viewSourceWithConstraints(const QString &text, const QStringList &constraintNames);

// Appends the lines of one stored TEXT value (one source row) to lines: every piece
// ended by a line feed, and a non-empty rest after the last one.
void appendStoredSourceLines(QStringList &lines, const QString &text);
// The lines of a unit of stored code (kind "FUNCTION", "PROCEDURE", "PACKAGE" or
// "PACKAGE BODY") from its stored lines: what stands before the unit's name (the kind
// word, an owner, quotes) is replaced by "CREATE OR REPLACE <kind> schema.name ".
QStringList storedCodeSourceLines(const QString &kind, const QString &schema, const QString &name,
                                  const QStringList &storedLines);

// ---- the kinds whose designer builds the text ----

// A kind whose block is its designer's text, read from the designer created hidden.
struct DesignerSource
{
    QString kind; // the run's kind: "TABLE", "CLUSTER", "VARRAY", "NESTED TABLE", "OBJECT TYPE",
                  // "TRIGGER", "ROLE", "PROFILE", "USER"
    objcmd::DesignerKind designer;
    BlockForm form;
    QString head; // what the head of an object gone begins with: "CREATE TABLE ", ...
};
// The designer behind a kind; nullptr for the kinds read here (hasSourceBlock) and
// for those whose designer gives no text yet.
const DesignerSource *designerSource(const QString &kind);
// The text of an object that is gone before its designer could read it: the kind's
// head and the object's name alone (the schema's too for a schema object), as the kinds
// read here give an object they find no row of.
QString designerHeadText(const DesignerSource &source, const QString &schema, const QString &name);

// The table designer's text under the head of the object source window: the head the
// designer wrote ("CREATE [GLOBAL TEMPORARY ]TABLE " owner "." name "(", read as tokens,
// so a quoted name holding "(" stays whole) is replaced by "CREATE TABLE " or "CREATE
// GLOBAL TEMPORARY TABLE ", schema "." name and "(", the names written as the blocks
// write them. A text without that head is left as it is.
QString reheadedTableText(const QString &text, const QString &schema, const QString &name,
                          bool globalTemporary);

// The type designer's text as the script's code blocks: an object type's statement and,
// when the designer wrote one, its body's statement apart (each is stored code that a
// line "/" must end before the next can run); any other text whole.
QStringList typeSourceTexts(const QString &text);

// The type designer's kind (0 VARRAY, 1 nested table, 2 object type) of a type whose
// TYPECODE is typeCode; collType, the COLL_TYPE of a collection, is asked only when
// typeCode is not "OBJECT".
int designerTypeKind(const QString &typeCode, const QString &collType);

// Appends a block to the script as the window joins them: two empty lines between
// blocks, each block ending in a line "/", lines ended by CR LF, no trailing empty
// line.
void appendSourceBlock(QString &script, const SourceBlock &block);

} // namespace objsrc
