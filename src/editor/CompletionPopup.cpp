/*
 * Runs code completion for one Scintilla editor, from the typed "." to the inserted name. A "."
 * starts a single-shot timer; when it fires with the caret still behind the dot, the text before
 * it is read, the dictionary is queried and the entries go to the popup. The editor keeps the
 * focus meanwhile, and an event filter passes its keys to the popup. m_startPos ties the later
 * steps together: it marks where the typed text begins and is -1 again after closing. All
 * statements share the host's one query object, so each result is read and closed before the next
 * statement opens.
 */
#include "editor/CompletionPopup.h"

#include "core/ApplicationErrors.h"
#include "editor/CodeCompletion.h"
#include "editor/EditorHost.h"
#include "oradb/OraQuery.h"

#include <Qsci/qsciscintilla.h>

#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

using namespace CodeCompletion;

namespace {

const QColor kKindColour(0, 128, 128);
constexpr int kPopupWidth = 320;

// Opens sql on the DBA views, or on the ALL views when those refuse; reads every row.
// An error of the ALL statement goes to the caller.
void openDictionary(OraQuery *dict, const QString &dbaSql, const QString &allSql)
{
    // The rows are fetched inside the try as well, so an error that shows only while rows arrive
    // also leads to the ALL views.
    try {
        dict->setSql(dbaSql);
        dict->open();
        dict->fetchRemaining();
    } catch (const std::exception &) {
        // The refused statement is closed before the query object takes the new text. An error
        // from here on reaches request(), which closes the query and reports it.
        dict->close();
        dict->setSql(allSql);
        dict->open();
        dict->fetchRemaining();
    }
}

} // namespace

// Keeps one completion per editor: a second call only swaps the host, so no signal is connected
// twice and no key is handled by two popups.
void attachCompletion(EditorHost *host, QsciScintilla *editor)
{
    if (!editor)
        return;
    if (EditorCompletion *existing = EditorCompletion::of(editor)) {
        existing->setHost(host);
        return;
    }
    // No pointer is kept here. The constructor makes the editor the parent, which deletes the
    // completion and lets of() find it again.
    new EditorCompletion(host, editor);
}

EditorCompletion::EditorCompletion(EditorHost *host, QsciScintilla *editor)
    : QObject(editor), m_host(host), m_editor(editor)
{
    setObjectName(QStringLiteral("EditorCompletion"));
    // Starting a running timer restarts it, so of two dots typed within the pause only the last
    // leads to a request.
    m_pause.setSingleShot(true);
    m_pause.setInterval(Pause);
    connect(&m_pause, &QTimer::timeout, this, &EditorCompletion::pauseEnded);
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, &EditorCompletion::charAdded);
    connect(editor, &QsciScintilla::cursorPositionChanged, this, &EditorCompletion::caretMoved);
    connect(editor, &QsciScintilla::textChanged, this, &EditorCompletion::caretMoved);
    // The filter sees the editor's keys before the editor does, which lets the popup use them
    // without having the focus.
    editor->installEventFilter(this);
}

// The QPointer is null when the window has already deleted its child frame, so either order of
// destruction works.
EditorCompletion::~EditorCompletion()
{
    // The popup lives on the editor's window, which may outlive the editor.
    delete m_popup.data();
}

EditorCompletion *EditorCompletion::of(const QsciScintilla *editor)
{
    return editor ? editor->findChild<EditorCompletion *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool EditorCompletion::popupOpen() const
{
    return m_popup && m_popup->isVisible();
}

// A current item counts only while it is also selected. handleKey relies on the -1 to let a plain
// Enter through to the editor when no entry matches.
int EditorCompletion::currentIndex() const
{
    if (!m_popup || !m_list->currentItem() || !m_list->currentItem()->isSelected())
        return -1;
    return m_list->indexOfTopLevelItem(m_list->currentItem());
}

// ---- the request ----

void EditorCompletion::charAdded(int ch)
{
    // Any other character typed during the pause cancels the request, so fast typing past the dot
    // runs no query.
    if (ch != '.') {
        m_pause.stop();
        return;
    }
    // The signal comes after the insertion, so the dot is one position before the caret: a caret
    // at 10 gives 9.
    m_dotPos = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - 1;
    m_pause.start();
}

void EditorCompletion::pauseEnded()
{
    // The position is taken and reset before the checks, so a dropped request leaves no stale dot
    // behind.
    const long dot = m_dotPos;
    m_dotPos = -1;
    // The request runs only while the caret still stands right behind the ".".
    if (dot < 0 || m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) != dot + 1 ||
        m_editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, dot) != '.')
        return;
    request(dot);
}

// The name before the dot decides the list: a known schema gives its objects, anything else is
// looked up as a table, view or alias. A schema therefore hides a table or alias of the same name.
void EditorCompletion::request(long dotPos)
{
    const Options options = Options::fromSettings();
    if (!options.objects && !options.columns)
        return;
    if (!m_host)
        return;
    OraQuery *dict = m_host->dictQuery();
    // Without a worksheet there is no dictionary; while the worksheet's own run
    // uses the query, completion keeps out of its way.
    if (!dict || dict->executing() || dict->fetching())
        return;

    // The head ends just before the dot. For "SELECT SCOTT.EMP." the qualifier is EMP, and
    // columnEntries later reads the owner SCOTT from the same head.
    const QString head = m_editor->text(0, int(dotPos));
    const QString written = qualifierBefore(head);
    if (written.isEmpty())
        return;
    const QString qualifier = normalizeName(written);
    // Taking off enclosing quotes can leave nothing, so the name is tested again after
    // normalising.
    if (qualifier.isEmpty())
        return;

    QStringList entries;
    try {
        if (m_host->schemaNames().contains(qualifier)) {
            if (!options.objects || !queriesObjects(options, m_host->editorTraits().objectsForTypesAlone))
                return;
            entries = objectEntries(dict, qualifier);
        } else {
            if (!options.columns)
                return;
            entries = columnEntries(dict, head, qualifier);
        }
    } catch (const std::exception &error) {
        dict->close();
        reportApplicationError(error);
        return;
    }
    // An empty list leaves the editor as it is: no popup, no caret move.
    if (!entries.isEmpty())
        showPopup(entries);
}

QStringList EditorCompletion::objectEntries(OraQuery *dict, const QString &schema)
{
    const Options options = Options::fromSettings();
    openDictionary(dict, objectListSql(schema, options, true), objectListSql(schema, options, false));
    QStringList entries;
    // Column 0 of the statement is the object's name and column 1 its type, the reverse of the
    // order that objectEntry takes.
    for (int row = 0; row < dict->recordCount(); ++row)
        entries << objectEntry(dict->displayText(row, 1), dict->displayText(row, 0));
    dict->close();
    return entries;
}

// Finds the tables that the qualifier can mean, checks that there is a table or view among them,
// then reads their columns. The alias search runs only when the qualifier is no table name itself,
// so a real table wins over an alias spelled the same.
QStringList EditorCompletion::columnEntries(OraQuery *dict, const QString &head, const QString &qualifier)
{
    const Options options = Options::fromSettings();
    // Closes the query before returning, because resolve opens its next statement on the same
    // object.
    auto exists = [dict](const TableName &table) {
        openDictionary(dict, tableTestSql(table, true), tableTestSql(table, false));
        const bool found = dict->recordCount() > 0;
        dict->close();
        return found;
    };
    // A table is that of the owner written before it, else the login user's, else
    // the one a public synonym of that name stands for.
    const QString login = m_host->loginUser().toUpper();
    auto resolve = [&](const TableName &table) -> std::optional<TableName> {
        if (table.name.isEmpty())
            return std::nullopt;
        // A written owner is final: when SCOTT.EMP does not exist, EMP is not looked for under the
        // login user or among the synonyms.
        if (!table.owner.isEmpty())
            return exists(table) ? std::optional<TableName>(table) : std::nullopt;
        if (!login.isEmpty()) {
            const TableName own{login, table.name};
            if (exists(own))
                return own;
        }
        openDictionary(dict, publicSynonymSql(table.name, true), publicSynonymSql(table.name, false));
        std::optional<TableName> target;
        if (dict->recordCount() > 0)
            target = TableName{dict->displayText(0, 0), dict->displayText(0, 1)};
        dict->close();
        // The target is tested too, since a synonym may stand for something that is neither table
        // nor view, or for an object that is gone.
        if (target && !target->owner.isEmpty() && exists(*target))
            return target;
        return std::nullopt;
    };

    QList<TableName> candidates;
    if (const auto direct = resolve(TableName{ownerBefore(head), qualifier})) {
        candidates << *direct;
    } else {
        // The whole text is searched, not just the head, because the FROM clause mostly follows
        // the dot, as in "SELECT E. FROM EMP E".
        const QList<TableName> named = aliasTables(m_editor->text(), qualifier);
        for (const TableName &table : named) {
            const auto found = resolve(table);
            // The resolved tables are compared, so EMP and SCOTT.EMP count once when SCOTT is the
            // login user, and their columns are not asked for twice.
            if (found && !candidates.contains(*found))
                candidates << *found;
        }
    }
    dict->close();
    if (candidates.isEmpty())
        return {};

    openDictionary(dict, kindTestSql(candidates, true), kindTestSql(candidates, false));
    const bool tableOrView = dict->recordCount() > 0;
    dict->close();
    if (!tableOrView)
        return {};

    openDictionary(dict, columnListSql(candidates, options, true), columnListSql(candidates, options, false));
    QStringList entries;
    for (int row = 0; row < dict->recordCount(); ++row)
        entries << columnEntry(dict->displayText(row, 0), dict->displayText(row, 2));
    dict->close();
    return entries;
}

// ---- the popup ----

void EditorCompletion::showPopup(const QStringList &entries)
{
    // The frame is a child of the top-level window, not of the editor, so it can reach past the
    // editor's edges. An editor that has moved to another window gets a new frame there.
    QWidget *window = m_editor->window();
    if (!m_popup || m_popup->parentWidget() != window) {
        // m_list is a child of the frame and dies with it, so both are made anew together. The
        // list pointer is valid only while m_popup is set.
        delete m_popup.data();
        m_popup = new QFrame(window);
        m_popup->setObjectName(QStringLiteral("CompletionPopup"));
        m_popup->setFrameShape(QFrame::Box);
        // Neither the frame nor the list takes the focus. Otherwise a click on the list would send
        // the editor a FocusOut, which closes the popup before the click is handled.
        m_popup->setFocusPolicy(Qt::NoFocus);
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        m_list = new QTreeWidget(m_popup);
        m_list->setObjectName(QStringLiteral("CompletionList"));
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->setColumnCount(3);
        m_list->setHeaderHidden(true);
        m_list->setRootIsDecorated(false);
        m_list->setUniformRowHeights(true);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        m_list->header()->setStretchLastSection(true);
        layout->addWidget(m_list);
        // The user may resize the popup; it keeps that size for the next list.
        auto *grip = new QSizeGrip(m_popup);
        layout->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
        m_popup->resize(kPopupWidth, 256);
        connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
            // The worksheet's popup closes on a single click; the others select.
            if (m_host && m_host->editorTraits().code == WorksheetEditor)
                accept(m_list->indexOfTopLevelItem(item));
        });
        // In the worksheet the first click has already closed the popup, and accept does nothing
        // once it is closed.
        connect(m_list, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem *item) { accept(m_list->indexOfTopLevelItem(item)); });
    }

    // The entries and the rows of the list keep the same order, so one index serves for both.
    m_entries = entries;
    // Eight entries give 8 and nine give 20. The count also sets how far PageUp and PageDown go.
    m_dropDownCount = entries.size() > 8 ? 20 : 8;
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    for (const QString &entry : entries) {
        const EntryParts parts = entryParts(entry);
        auto *item = new QTreeWidgetItem({parts.kind, parts.name, parts.dataType});
        item->setForeground(0, kKindColour);
        item->setForeground(2, kKindColour);
        items << item;
    }
    m_list->addTopLevelItems(items);

    m_startPos = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    m_startLine = int(m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, m_startPos));

    // Height for the rows shown, below the caret line at the column after the ".".
    const int rowHeight = qMax(m_list->sizeHintForRow(0), m_list->fontMetrics().height());
    // With rows of 20 pixels, five entries take 100 pixels; thirty entries are cut to 20 rows, 400
    // pixels, and the rest is reached by scrolling.
    const int rows = qMin(int(entries.size()), m_dropDownCount);
    const QMargins margins = m_popup->layout()->contentsMargins();
    const int height = rows * rowHeight + 2 * m_list->frameWidth() + 2 * m_popup->frameWidth() +
                       margins.top() + margins.bottom() +
                       m_popup->findChild<QSizeGrip *>()->sizeHint().height();
    const int x = int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, m_startPos));
    const int y = int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, m_startPos)) +
                  int(m_editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, m_startLine));
    QPoint at = m_editor->viewport()->mapTo(window, QPoint(x, y));
    // Only the height follows the new list; the width stays as the user last set it.
    m_popup->resize(m_popup->width(), height);
    // Keeps the right edge inside the window: at 700, with a width of 320 in a window of 900, the
    // popup moves to 580. One wider than the window starts at 0.
    at.setX(qBound(0, at.x(), qMax(0, window->width() - m_popup->width())));
    // The y value is already one line below the caret line's top, so going above means subtracting
    // that line too. With the line's top at 500, a line height of 16 and a popup of 200, 516
    // becomes 300 and the popup ends at 500.
    if (at.y() + height > window->height())
        at.setY(qMax(0, at.y() - height -
                            int(m_editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, m_startLine))));
    m_popup->move(at);
    // Matches the empty text behind the dot, so the next caretMoved leaves the first entry
    // current.
    m_typed.clear();
    m_popup->show();
    m_popup->raise();
    setCurrent(0);
}

// Hides the frame instead of deleting it, so its width lasts for the next list. It may be called
// with no popup open, as the focus and hide events do.
void EditorCompletion::closePopup()
{
    m_startPos = -1;
    m_startLine = -1;
    if (m_popup)
        m_popup->hide();
}

void EditorCompletion::setCurrent(int index)
{
    if (!m_popup)
        return;
    // An index out of range, such as the -1 of findEntry, leaves no entry current.
    if (index < 0 || index >= m_list->topLevelItemCount()) {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem *item = m_list->topLevelItem(index);
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

QString EditorCompletion::typedText() const
{
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    return caret > m_startPos ? m_editor->text(int(m_startPos), int(caret)) : QString();
}

void EditorCompletion::accept(int index, bool bareName)
{
    if (!popupOpen())
        return;
    // Space with no matching entry ends here: the popup closes and nothing is inserted.
    if (index < 0 || index >= m_entries.size()) {
        closePopup();
        return;
    }
    const QString text = bareName ? entryParts(m_entries[index]).name : insertText(m_entries[index]);
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // closePopup resets m_startPos, so it is copied first. The popup closes before the text
    // changes, because the change itself calls caretMoved.
    const long start = m_startPos;
    closePopup();
    // The text typed since the popup opened gives way to the entry's name.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, caret);
    // With "E.EN" typed and ENAME accepted, the selection covers EN and the text becomes
    // "E.ENAME".
    m_editor->replaceSelectedText(text);
    if (m_host && m_host->editorTraits().popupKeysModify && !m_host->isLoading())
        m_host->markModified();
}

void EditorCompletion::caretMoved()
{
    if (!popupOpen())
        return;
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int line = int(m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret));
    // Deleting the dot puts the caret one position before the start and so closes the popup.
    if (line != m_startLine || caret < m_startPos) {
        closePopup();
        return;
    }
    // Only a change of the typed text moves the current entry; arrow keys keep theirs.
    const QString typed = typedText();
    if (typed != m_typed) {
        m_typed = typed;
        // When no entry starts with the typed text, the popup stays open with nothing current;
        // deleting a character can bring a match back.
        setCurrent(findEntry(m_entries, typed));
    }
}

// Names the keys to claim from the window's shortcuts. Left and Right are absent, as they close
// the popup and still move the caret. The keypad flag is masked out so that the keypad's Enter
// counts as a plain one.
bool EditorCompletion::popupKey(const QKeyEvent *event) const
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    default:
        return false;
    }
}

// Returns true when the popup has used up the key. False lets the editor have it too, even where
// the popup has just closed.
bool EditorCompletion::handleKey(QKeyEvent *event)
{
    // Every key in a designer's popup counts as an edit of the definition.
    if (m_host && m_host->editorTraits().popupKeysModify && !m_host->isLoading())
        m_host->markModified();

    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Space:
        // Space accepts the current entry and adds no blank.
        accept(currentIndex(), m_host && m_host->editorTraits().spaceInsertsBareName);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            return false;
        if (currentIndex() < 0) {
            closePopup();
            return false;
        }
        accept(currentIndex());
        return true;
    case Qt::Key_Escape:
        closePopup();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int count = int(m_entries.size());
        // A page is one row less than the rows shown: 7 for eight entries, 2 for three, and at
        // least 1 for a single entry.
        const int page = qMax(1, qMin(count, m_dropDownCount) - 1);
        const int current = currentIndex();
        int next = current;
        if (event->key() == Qt::Key_Up)
            next = current < 0 ? 0 : current - 1;
        else if (event->key() == Qt::Key_Down)
            next = current + 1;
        else if (event->key() == Qt::Key_PageUp)
            next = current < 0 ? 0 : current - page;
        else
            next = current + page;
        // The move stops at either end instead of wrapping. The popup opens only with entries, so
        // the upper bound is never below 0.
        setCurrent(qBound(0, next, count - 1));
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        closePopup();
        return false;
    default:
        return false;
    }
}

// Qt sends a ShortcutOverride before the KeyPress of the same key. Accepting the first keeps a
// window shortcut from taking the key, so the press arrives here and handleKey acts on it.
bool EditorCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The popup's keys go to the popup before any command of the window.
            if (popupOpen() && popupKey(static_cast<QKeyEvent *>(event))) {
                // The windows' key preview takes Esc before the editor sees it; the
                // popup closes here, where the key arrives first.
                if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                    // handleKey does not see this Esc, so the designer is marked here instead.
                    if (m_host && m_host->editorTraits().popupKeysModify && !m_host->isLoading())
                        m_host->markModified();
                    closePopup();
                    m_escapeClosedPopup = true;
                }
                event->accept();
                return true;
            }
            break;
        // Whichever key is pressed next clears the flag, so it cannot swallow a later Esc.
        case QEvent::KeyPress:
            // The press of the Esc that closed the popup ends there: the window does not
            // take it for its own Esc.
            if (std::exchange(m_escapeClosedPopup, false) &&
                static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                return true;
            if (popupOpen()) {
                // The editor reports its caret only when it next updates its view; the
                // popup follows the text as it stands before each key.
                caretMoved();
                // caretMoved may just have closed the popup, so it is tested again before the key
                // is handed over.
                if (popupOpen() && handleKey(static_cast<QKeyEvent *>(event)))
                    return true;
                // The editor has not processed the key yet; the queued call looks at the text
                // after it has.
                if (popupOpen())
                    QMetaObject::invokeMethod(this, &EditorCompletion::caretMoved, Qt::QueuedConnection);
            }
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // The list stays when the whole window loses activation or a menu opens, and closes
            // when another widget takes the focus.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                closePopup();
            break;
        }
        case QEvent::Hide:
            // Without this, a pause still running could open a popup for a hidden editor.
            m_pause.stop();
            closePopup();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
