#pragma once

#include "saved/SQLList.h"

#include <QMainWindow>

class EditorHost;
class QsciScintilla;
class QTreeWidget;
class QMenu;

// The execution history window: one row per execution, newest first. It is created
// at start-up, hidden, and lives for the whole run.
class TfmSQLHistory : public QMainWindow
{
    Q_OBJECT
public:
    enum Column
    {
        dxHNo,
        dxHName,
        dxHTime,
        dxHTitle,
        dxHType,
        dxHBody
    };

    explicit TfmSQLHistory(QWidget *parent = nullptr);

    // Rewrites History.xml from the list; keepBackup 0 deletes HistoryBK.xml after a
    // successful write, 1 keeps it.
    void SaveHistory(int keepBackup);
    // Tab stops, gutter and line numbers of the editor from Settings.
    void applyEditorSettings();
    // Frees the oldest rows while the list holds more than limit.
    void trimTo(int limit);

    QList<SQLList::HistoryRow> rows() const;
    void setRows(const QList<SQLList::HistoryRow> &rows);

    QTreeWidget *dxHistory = nullptr;
    QsciScintilla *edtSQL = nullptr;
    QMenu *dxPopUpEdt = nullptr;
    QAction *dxSetSQL = nullptr;

    // The window as an editor window (its Edit menu, popup, find and completion).
    EditorHost *editorHost() const;

private:
    EditorHost *m_editorHost = nullptr;
};

extern TfmSQLHistory *fmSQLHistory;
