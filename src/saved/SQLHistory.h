#pragma once

#include "saved/SQLList.h"

#include <QByteArray>
#include <QHash>
#include <QMainWindow>

class EditorHost;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;

// The execution history window: one row per execution, newest first. It is created
// at start-up, hidden, and lives for the whole run; closing it hides it.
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

    // Rewrites History.xml from the list; keepBackup 0 (at shut-down) deletes
    // HistoryBK.xml after a successful write, 1 keeps it. An entry that CP932
    // cannot hold stays in the list but not in the file. A failed write keeps the
    // last good file, tells the user (once a run, but always at shut-down) and
    // returns false; the list stays for the next write.
    bool SaveHistory(int keepBackup);
    // Tab stops, gutter and line numbers of the editor from Settings.
    void applyEditorSettings();
    // Frees the oldest rows while the list holds more than limit.
    void trimTo(int limit);
    // Numbers the rows 1, 2, 3 ... from the top.
    void renumber();

    QList<SQLList::HistoryRow> rows() const;
    // Replaces the list; the first row is focused, selected and shown.
    void setRows(const QList<SQLList::HistoryRow> &rows);

    // Focuses and selects only item, with no other row selected.
    void selectOnly(QTreeWidgetItem *item);

    // ---- handlers ----
    // A key or mouse release in the list: one selected row shows its text, several
    // clear the editor; the right button opens the list's menu.
    void showRow(Qt::MouseButton button = Qt::NoButton);
    void dxSetSQLClick();
    void btnSearchClick();
    void dxDelHistoryClick();
    void dxDelHistoryAllClick();
    void dxToFavoriteClick();
    void dxEndClick();
    void dxOptionClick();

    QWidget *pnlSQLList = nullptr;
    QWidget *pnlHistorySearch = nullptr;
    QLineEdit *edtSearchStr = nullptr;
    QPushButton *btnSearch = nullptr;
    QSplitter *cxSplitter1 = nullptr;
    QTreeWidget *dxHistory = nullptr;
    QsciScintilla *edtSQL = nullptr;
    QMenu *dxPopUpEdt = nullptr;
    QMenu *dxHistoryPopup = nullptr;
    QAction *dxSetSQL = nullptr;
    QAction *dxToFavorite = nullptr;
    QAction *dxDelHistory = nullptr;
    QAction *dxDelHistoryAll = nullptr;
    QAction *dxEnd = nullptr;
    QAction *dxOption = nullptr;

    // The row the next title search starts at; also the row last shown.
    int SearchPosition = 0;
    // A search found a row since it last wrapped.
    bool SearchFound = false;

    // The window as an editor window (its Edit menu, popup, find and completion).
    EditorHost *editorHost() const;

    // The list pane's height to keep for the next run. A window never shown has not laid out
    // its panes, so it gives back the height it was created with.
    int listPaneHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showBody(QTreeWidgetItem *item, bool emptyLineAfter);

    // Each row's record as last written, in CP932, with the texts it was made from:
    // an execution changes one row, and encoding the other 299 again would cost most
    // of the write.
    struct EncodedRecord
    {
        SQLList::HistoryRow row;
        QByteArray bytes; // from FILE_NAME to the record's end tag
        QString error;    // a character CP932 cannot hold
    };
    QHash<const QTreeWidgetItem *, EncodedRecord> m_records;

    EditorHost *m_editorHost = nullptr;
    bool m_writeFailureTold = false;
    int m_createdPaneHeight = 0;
    bool m_laidOut = false;
    bool m_unencodableTold = false;
};

extern TfmSQLHistory *fmSQLHistory;
