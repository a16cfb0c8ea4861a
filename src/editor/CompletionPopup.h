#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class EditorHost;
class OraQuery;
class QFrame;
class QKeyEvent;
class QsciScintilla;
class QTreeWidget;

// Code completion after "." for one editor of a window: the dictionary lists of a
// schema's objects or of a table's columns in a popup beside the caret.
void attachCompletion(EditorHost *host, QsciScintilla *editor);

// The completion of one editor: waits for the pause after a typed ".", asks the
// dictionary and keeps the popup. The editor keeps the keyboard focus while the
// popup is open; the popup takes its keys from the editor.
class EditorCompletion : public QObject
{
    Q_OBJECT

public:
    EditorCompletion(EditorHost *host, QsciScintilla *editor);
    ~EditorCompletion() override;

    // The completion attached to the editor; nullptr when none.
    static EditorCompletion *of(const QsciScintilla *editor);

    void setHost(EditorHost *host) { m_host = host; }

    // The pause between the "." and the request, in milliseconds.
    static constexpr int Pause = 100;

    // ---- the popup as the user sees it ----
    bool popupOpen() const;
    // The entry texts (rich-text fragments with kind and name).
    QStringList entries() const { return m_entries; }
    // The current entry; -1 when none is current.
    int currentIndex() const;
    // Rows the popup shows at most: 20 for more than 8 entries, else 8.
    int dropDownCount() const { return m_dropDownCount; }
    QTreeWidget *list() const { return m_popup ? m_list : nullptr; }
    QFrame *popup() const { return m_popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void charAdded(int ch);
    void pauseEnded();
    void request(long dotPos);
    QStringList objectEntries(OraQuery *dict, const QString &schema);
    QStringList columnEntries(OraQuery *dict, const QString &head, const QString &qualifier);

    void showPopup(const QStringList &entries);
    void closePopup();
    void accept(int index, bool bareName = false);
    void setCurrent(int index);
    void caretMoved();
    QString typedText() const;
    bool handleKey(QKeyEvent *event);
    bool popupKey(const QKeyEvent *event) const;

    EditorHost *m_host;
    QsciScintilla *m_editor;
    QTimer m_pause;
    long m_dotPos = -1;   // position of the typed "." while the pause runs
    long m_startPos = -1; // position after the "." while the popup is open
    int m_startLine = -1;
    QStringList m_entries;
    QString m_typed; // the text typed since the popup opened, as last searched
    int m_dropDownCount = 8;
    QPointer<QFrame> m_popup;
    // The popup closed at the shortcut test of an Esc whose press is still to come.
    bool m_escapeClosedPopup = false;
    QTreeWidget *m_list = nullptr;
};
