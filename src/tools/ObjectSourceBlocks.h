#pragma once

// The text of one object in the object source window: indexes, sequences, synonyms,
// database links, views and stored code, built from the dictionary rows of the object.
// The window's run asks for one block per name and joins them into its script; the
// per-object reads go to the worksheet's DictQuery (the DBA_ form first, the ALL_ form
// when that raises) and leave it closed.

#include <QString>
#include <QStringList>

#include <functional>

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

// Appends a block to the script as the window joins them: two empty lines between
// blocks, each block ending in a line "/", lines ended by CR LF, no trailing empty
// line.
void appendSourceBlock(QString &script, const SourceBlock &block);

} // namespace objsrc
