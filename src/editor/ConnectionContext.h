#pragma once

#include <QString>
#include <QStringList>

class EditorHost;
class OraQuery;
class QsciScintilla;

// What the editors need of the connection they complete against: the window of a
// connection (the worksheet) implements it. The editors find the active one through
// the main window's active MDI child, so they never include the worksheet.
class ConnectionContext
{
public:
    virtual ~ConnectionContext() = default;

    // The dictionary query and the database's user names that completion reads.
    virtual OraQuery *dictQuery() const = 0;
    virtual QStringList schemaNames() const = 0;
    virtual QString loginUser() const = 0;
    // 3: reference mode, in which the designers' commands do nothing.
    virtual int editorMode() const = 0;
    // The host of the connection window's own SQL editors (code WorksheetEditor),
    // and whether editor is one of them.
    virtual EditorHost *editorHost() = 0;
    virtual bool ownsSqlEditor(const QsciScintilla *editor) const = 0;
};

// The active connection window's context; nullptr while none is open.
ConnectionContext *activeConnectionContext();
