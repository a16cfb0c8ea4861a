/*
 * Runs find, replace and replace all on a QScintilla editor and drives the dialog that starts
 * them. A button click or F3 ends in btnSearchClick, which stores the dialog's fields, copies them
 * into the shared settings, resolves SearchTarget to an editor and calls findNext or replace.
 * Those take a snapshot of the editor's text, work out the range and starting point, and match
 * with QRegularExpression in character offsets, which are turned into byte positions only when
 * talking to the editor. A remembered last match lets the next click go on from it as long as the
 * editor's selection is still that match. SearchTarget and SearchReplaceMode must be set before a
 * dialog is constructed and used.
 */
#include "editor/Search.h"

#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "editor/EditorHost.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "sqltext/SqlTokens.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>

#include <optional>

int SearchTarget = 0;
// Read only while a dialog is being built, so changing it later does not alter the layout of an
// open dialog.
bool SearchReplaceMode = false;

EditorSearchSettings &editorSearchSettings()
{
    // One object for the whole run, created at the first call. The search functions receive it by
    // reference, and a Pattern keeps that reference, so it must not change while a search is under
    // way.
    static EditorSearchSettings settings;
    return settings;
}

// ---- the search on one editor ----

namespace EditorSearch {

namespace {

// Where the last match of a search sequence was, so that the next click goes on
// after it within the same range. Offsets are in characters of the editor's text.
struct SearchMemory
{
    // Becomes null when the editor is destroyed, so a new editor at the same address is not taken
    // for the old one.
    QPointer<QsciScintilla> editor;
    // The range the sequence started in. It has to be kept because selecting a match overwrites
    // the user's original selection, which is the range of a selection-only search.
    int scopeStart = 0;
    int scopeEnd = 0;
    // -1 means that there is no match to go on from; rangeFor tests for this before it compares
    // offsets.
    int matchStart = -1;
    int matchEnd = -1;
};

SearchMemory &memory()
{
    static SearchMemory m;
    return m;
}

// The editor's text with conversions between character offsets and the editor's
// byte positions.
class EditorText
{
public:
    // A snapshot: later edits of the editor do not reach text or m_bytes, so a new object is
    // needed after each replacement. It has nothing to do with the namespace of the same name in
    // editor/EditorText.h.
    explicit EditorText(QsciScintilla *editor)
        : m_editor(editor), m_bytes(editor->bytes(0, editor->length())), m_utf8(editor->isUtf8())
    {
        // bytes() ends in the terminating zero.
        if (m_bytes.endsWith('\0'))
            m_bytes.chop(1);
        // Assigned here and not in the initializer list, because text is declared before m_bytes
        // and needs the bytes without their terminating zero.
        text = m_utf8 ? QString::fromUtf8(m_bytes) : QString::fromLatin1(m_bytes);
    }

    // Decodes the bytes before the position and counts the resulting UTF-16 units. In a UTF-8
    // editor holding "検索", three bytes a character, byte 3 gives 1 and byte 6 gives 2. Positions
    // outside the text are clamped to its ends.
    int toChar(long bytePos) const
    {
        const qsizetype n = qBound(qsizetype(0), qsizetype(bytePos), m_bytes.size());
        return int(m_utf8 ? QString::fromUtf8(m_bytes.constData(), n).size() : n);
    }

    // The inverse of toChar: encodes the characters before the position and counts bytes, so
    // character 1 of "検索" is byte 3 in UTF-8. In a Latin-1 editor both offsets are the same
    // number.
    long toByte(int charPos) const
    {
        const qsizetype n = qBound(qsizetype(0), qsizetype(charPos), text.size());
        return long(m_utf8 ? QStringView(text).left(n).toUtf8().size() : n);
    }

    int selectionStart() const { return toChar(send(QsciScintillaBase::SCI_GETSELECTIONSTART)); }
    int selectionEnd() const { return toChar(send(QsciScintillaBase::SCI_GETSELECTIONEND)); }
    int caret() const { return toChar(send(QsciScintillaBase::SCI_GETCURRENTPOS)); }

    void select(int start, int end) const
    {
        // The first position becomes the anchor and the second the caret, so after a match is
        // selected the caret stands at its end.
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, toByte(start), toByte(end));
    }

    // Replaces the characters [start, end) and returns the new text's length.
    void replaceRange(int start, int end, const QString &with) const
    {
        const QByteArray data = m_utf8 ? with.toUtf8() : with.toLatin1();
        // Both ends are converted with the snapshot, which still describes the editor here because
        // nothing has been changed yet.
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, toByte(start));
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, toByte(end));
        // The length is passed explicitly, so the replacement is not cut at an embedded zero
        // character. The target range leaves the user's selection out of the operation.
        m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(data.size()), data.constData());
    }

    QString text;

private:
    long send(unsigned int message) const { return m_editor->SendScintilla(message); }

    QsciScintilla *m_editor;
    QByteArray m_bytes;
    bool m_utf8;
};

struct Match
{
    int start = 0;
    int end = 0;
    // Kept for replacement, which reads the captured groups. The match was made on a view, so the
    // text it was searched in must still exist when the groups are read.
    QRegularExpressionMatch captures;
};

// Compiles the settings into one regular expression and applies the rules that the expression
// itself does not carry: non-empty matches and whole words. It holds a reference to the settings,
// which must outlive it.
class Pattern
{
public:
    explicit Pattern(const EditorSearchSettings &s) : m_settings(s)
    {
        // Makes classes such as \w and \d follow Unicode properties instead of ASCII alone, which
        // matters for Japanese text.
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (!s.CaseSensitive)
            options |= QRegularExpression::CaseInsensitiveOption;
        // Lets ^ and $ match at each line of the text; plain text is escaped below and has no use
        // for it.
        if (s.RegularExpr)
            options |= QRegularExpression::MultilineOption;
        m_re = QRegularExpression(s.RegularExpr ? s.TextToFind : QRegularExpression::escape(s.TextToFind),
                                  options);
    }

    bool isValid() const { return m_re.isValid(); }
    QString error() const { return m_re.errorString(); }

    // The first match that starts at pos or later and ends by `to`; empty matches
    // and, for whole words, matches inside a word do not count.
    std::optional<Match> first(const QString &text, int pos, int to) const
    {
        // A view, not a copy: a backward search calls this once per match.
        const QStringView head = QStringView(text).left(to);
        // Matching at an offset of the same view, instead of on a shortened copy, lets lookbehind
        // and ^ see the characters before pos. The bound is inclusive because pos may stand at the
        // very end; an empty match there moves pos past it and ends the loop.
        while (pos <= head.size()) {
            const QRegularExpressionMatch m = m_re.match(head, pos);
            if (!m.hasMatch())
                return std::nullopt;
            const int s = int(m.capturedStart());
            const int e = int(m.capturedEnd());
            if (e > s && acceptable(text, s, e))
                return Match{s, e, m};
            // Retries one character after the rejected start, not after its end, so an acceptable
            // match that overlaps it is still found. Whole word "foo" in "xfoo foo": the match at
            // 1 is rejected, the search resumes at 2 and returns the one at 5.
            pos = s + 1;
        }
        return std::nullopt;
    }

    // The match that starts last in [from, to).
    std::optional<Match> last(const QString &text, int from, int to) const
    {
        // Walks forward through the matches and keeps the latest, since the expression engine
        // cannot search backwards. Stepping by one character from each start lets overlapping
        // matches count: "aa" in "aaa" is found at 0 and then at 1, and 1 is returned.
        std::optional<Match> found;
        int pos = from;
        while (std::optional<Match> m = first(text, pos, to)) {
            found = m;
            pos = m->start + 1;
        }
        return found;
    }

    // The match that covers exactly [start, end).
    std::optional<Match> exactly(const QString &text, int start, int end) const
    {
        if (end <= start)
            return std::nullopt;
        // The view is cut at end so that a greedy expression cannot run past the selection, and
        // the anchor option forbids a later start. A match that stops short, such as a+? on a
        // selected "aa", is refused by the capturedEnd test.
        const QRegularExpressionMatch m =
            m_re.match(QStringView(text).left(end), start, QRegularExpression::NormalMatch,
                       QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedEnd() != end || !acceptable(text, start, end))
            return std::nullopt;
        return Match{start, end, m};
    }

    // The replacement for one match: with regular expressions \0 to \9 stand for
    // the captured groups and \\ for a backslash.
    QString replacement(const Match &match) const
    {
        // Plain-text searches return the replacement as typed, backslashes included; only regular
        // expressions give the backslash a meaning.
        const QString &with = m_settings.ReplaceWith;
        if (!m_settings.RegularExpr)
            return with;
        QString out;
        for (qsizetype i = 0; i < with.size(); ++i) {
            const QChar c = with.at(i);
            if (c == QLatin1Char('\\') && i + 1 < with.size()) {
                const QChar next = with.at(i + 1);
                // One ASCII digit is taken, so \10 means group 1 followed by "0". The limit of 128
                // keeps full-width digits, which isDigit also accepts, as ordinary text. A group
                // that does not exist or took no part adds nothing.
                if (next.isDigit() && next.unicode() < 128) {
                    out += match.captures.captured(next.digitValue());
                    ++i;
                    continue;
                }
                if (next == QLatin1Char('\\')) {
                    out += next;
                    ++i;
                    continue;
                }
            }
            // Reached for ordinary characters and also for a backslash before anything else or at
            // the very end, which is copied unchanged.
            out += c;
        }
        return out;
    }

private:
    // An edge is refused only when the characters on both sides of it are word characters, so a
    // match that begins or ends with punctuation passes at that edge. The full text is used, not
    // the searched range: "foo" selected inside "foobar" is still refused. Callers pass a
    // non-empty match, which keeps the indexes s and e - 1 valid.
    bool acceptable(const QString &text, int s, int e) const
    {
        if (!m_settings.WholeWordsOnly)
            return true;
        if (s > 0 && sqltext::isWordChar(text.at(s - 1)) && sqltext::isWordChar(text.at(s)))
            return false;
        if (e < text.size() && sqltext::isWordChar(text.at(e)) && sqltext::isWordChar(text.at(e - 1)))
            return false;
        return true;
    }

    const EditorSearchSettings &m_settings;
    QRegularExpression m_re;
};

// The range a search acts on and whether the click goes on from the last match.
struct Range
{
    int scopeStart = 0;
    int scopeEnd = 0;
    bool continuing = false;
};

// By default the range is the whole text. A selection-only search takes the current selection, or
// when continuing the remembered range, because by then the selection is only the last match; with
// neither, the whole text stays.
Range rangeFor(QsciScintilla *editor, const EditorText &t, const EditorSearchSettings &s)
{
    const SearchMemory &mem = memory();
    const int length = int(t.text.size());
    const int selStart = t.selectionStart();
    const int selEnd = t.selectionEnd();
    Range r;
    r.scopeEnd = length;
    // The click continues only if the same editor still has exactly the remembered match selected.
    // Moving the caret or selecting something else therefore starts a fresh search.
    r.continuing = mem.editor == editor && mem.matchStart >= 0 && selStart == mem.matchStart &&
                   selEnd == mem.matchEnd && mem.matchEnd <= length;
    if (s.SelectedOnly) {
        if (r.continuing) {
            // Clamped because the text may have become shorter since the range was remembered.
            r.scopeStart = qMin(mem.scopeStart, length);
            r.scopeEnd = qMin(mem.scopeEnd, length);
        } else if (selStart < selEnd) {
            r.scopeStart = selStart;
            r.scopeEnd = selEnd;
        }
    }
    return r;
}

// Where a fresh search starts.
int originOf(const EditorText &t, const EditorSearchSettings &s, const Range &r)
{
    // The selection is the range itself: from the caret would search nothing.
    if (s.EntireScope || (s.SelectedOnly && r.scopeStart < r.scopeEnd && !r.continuing))
        return s.Backward ? r.scopeEnd : r.scopeStart;
    const int selStart = t.selectionStart();
    const int selEnd = t.selectionEnd();
    int from = t.caret();
    // Starts beyond the selection in the direction of the search, so that selected text is not
    // found again.
    if (selStart < selEnd)
        from = s.Backward ? selStart : selEnd;
    return qBound(r.scopeStart, from, r.scopeEnd);
}

// The meaning of from depends on the direction: forward a match must start there or later,
// backward it must end there or earlier. It is clamped to the range, and the search does not wrap
// around at the edge.
std::optional<Match> nextMatch(const Pattern &p, const EditorText &t, const EditorSearchSettings &s,
                               const Range &r, int from)
{
    if (s.Backward)
        return p.last(t.text, r.scopeStart, qBound(r.scopeStart, from, r.scopeEnd));
    return p.first(t.text, qBound(r.scopeStart, from, r.scopeEnd), r.scopeEnd);
}

void remember(QsciScintilla *editor, const Range &r, int matchStart, int matchEnd)
{
    SearchMemory &mem = memory();
    mem.editor = editor;
    mem.scopeStart = r.scopeStart;
    mem.scopeEnd = r.scopeEnd;
    mem.matchStart = matchStart;
    mem.matchEnd = matchEnd;
}

void forget()
{
    // Resetting the match is enough to stop rangeFor from continuing; the editor and range left
    // behind are then ignored.
    memory().matchStart = -1;
    memory().matchEnd = -1;
}

// An empty optional means that the search may go on. The null editor is caught here, before any
// function builds a snapshot from it.
std::optional<Result> checkInput(QsciScintilla *editor, const EditorSearchSettings &s, const Pattern &p)
{
    if (!editor || s.TextToFind.isEmpty())
        return Result{Outcome::NoText, 0, QString()};
    if (!p.isValid())
        return Result{Outcome::BadPattern, 0, p.error()};
    return std::nullopt;
}

// Replaces one match and then selects the next, so repeated clicks walk through the text. If the
// selection is not itself a match, the next match is looked up and replaced in the same click.
Result replaceOne(QsciScintilla *editor, const EditorSearchSettings &s, const Pattern &p)
{
    EditorText t(editor);
    Range r = rangeFor(editor, t, s);
    // A selection that is a match is the one to replace (the match a find selected).
    std::optional<Match> target = p.exactly(t.text, t.selectionStart(), t.selectionEnd());
    if (target && (target->start < r.scopeStart || target->end > r.scopeEnd))
        target.reset();
    if (!target)
        target = nextMatch(p, t, s, r,
                           r.continuing ? (s.Backward ? memory().matchStart : memory().matchEnd)
                                        : originOf(t, s, r));
    if (!target)
        return Result{Outcome::NotFound, 0, QString()};
    if (editor->isReadOnly())
        return Result{Outcome::ReadOnly, 0, QString()};

    // Built before the edit, from the groups of the match in the old snapshot.
    const QString with = p.replacement(*target);
    t.replaceRange(target->start, target->end, with);
    const int delta = int(with.size()) - (target->end - target->start);
    // Moves the end of the range with the text. With range 0 to 20 and a match at 5 to 8 replaced
    // by five characters, delta is 2, the range ends at 22 and the forward search goes on at 10.
    // Without this, a selection-only search would lose or gain characters at its end.
    r.scopeEnd += delta;
    const int after = target->start + int(with.size());

    // Select the next match, so that the next click replaces it.
    EditorText now(editor);
    // Backward the next match must end before the replacement, forward it must start after it, so
    // the text just inserted is not searched again.
    if (std::optional<Match> next = nextMatch(p, now, s, r, s.Backward ? target->start : after)) {
        now.select(next->start, next->end);
        remember(editor, r, next->start, next->end);
    } else {
        const int caret = s.Backward ? target->start : after;
        now.select(caret, caret);
        forget();
    }
    return Result{Outcome::Found, 1, QString()};
}

// Builds the new text of the range in memory and writes it once. The scan runs forward for both
// directions; Backward only decides which side of the caret is covered.
Result replaceAll(QsciScintilla *editor, const EditorSearchSettings &s, const Pattern &p)
{
    EditorText t(editor);
    const Range r = rangeFor(editor, t, s);
    int from = r.scopeStart;
    int to = r.scopeEnd;
    if (!s.EntireScope && !(s.SelectedOnly && r.scopeStart < r.scopeEnd)) {
        // From the caret; a selected match counts as the first one.
        const int selStart = t.selectionStart();
        const int selEnd = t.selectionEnd();
        const int caret = t.caret();
        if (s.Backward)
            to = qBound(r.scopeStart, selStart < selEnd ? selEnd : caret, r.scopeEnd);
        else
            from = qBound(r.scopeStart, selStart < selEnd ? selStart : caret, r.scopeEnd);
    }

    QString result;
    int count = 0;
    int pos = from;
    int copied = from;
    int lastEnd = 0; // in the new text, from `from`
    // Searches the old snapshot throughout, so inserted text is never matched again and replacing
    // "a" by "aa" ends. Continuing at the match's end keeps the replaced matches from overlapping.
    while (std::optional<Match> m = p.first(t.text, pos, to)) {
        result += QStringView(t.text).mid(copied, m->start - copied);
        result += p.replacement(*m);
        lastEnd = int(result.size());
        copied = m->end;
        pos = m->end;
        ++count;
    }
    if (count == 0)
        return Result{Outcome::NotFound, 0, QString()};
    // Tested after the count, so a read-only editor without a match reports NotFound instead.
    if (editor->isReadOnly())
        return Result{Outcome::ReadOnly, 0, QString()};
    // The rest is copied up to the end of the range only, because just [from, to) is replaced
    // below.
    result += QStringView(t.text).mid(copied, to - copied);

    editor->beginUndoAction();
    t.replaceRange(from, to, result);
    editor->endUndoAction();
    EditorText now(editor);
    // Puts the caret behind the last replacement. Replacing "a" by "xx" in "a b a" gives "xx b xx"
    // with lastEnd 7, so with from at 0 the caret goes to 7.
    now.select(from + lastEnd, from + lastEnd);
    forget();
    return Result{Outcome::Found, count, QString()};
}

} // namespace

Result findNext(QsciScintilla *editor, const EditorSearchSettings &settings)
{
    const Pattern p(settings);
    if (std::optional<Result> bad = checkInput(editor, settings, p))
        return *bad;
    EditorText t(editor);
    const Range r = rangeFor(editor, t, settings);
    // Going on from the match's end (its start, backward) keeps the same match from being returned
    // again.
    const int from = r.continuing ? (settings.Backward ? memory().matchStart : memory().matchEnd)
                                  : originOf(t, settings, r);
    const std::optional<Match> m = nextMatch(p, t, settings, r, from);
    if (!m)
        return Result{Outcome::NotFound, 0, QString()};
    t.select(m->start, m->end);
    // Must record the same offsets that were just selected, since the next click compares the two
    // to decide whether it continues.
    remember(editor, r, m->start, m->end);
    return Result{Outcome::Found, 0, QString()};
}

Result replace(QsciScintilla *editor, const EditorSearchSettings &settings)
{
    const Pattern p(settings);
    if (std::optional<Result> bad = checkInput(editor, settings, p))
        return *bad;
    return settings.ReplaceAll ? replaceAll(editor, settings, p) : replaceOne(editor, settings, p);
}

} // namespace EditorSearch

// ---- the dialog ----

namespace {
// Name of the dynamic property that carries a button's command number from FormCreate to
// btnSearchClick.
const char *const kTag = "Tag";

QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QPointer<TfmSearch> &startupInstance()
{
    // Becomes null if the dialog is destroyed along with its parent, so that fmSearch makes a new
    // one instead of using a dead pointer.
    static QPointer<TfmSearch> instance;
    return instance;
}
} // namespace

TfmSearch::TfmSearch(QWidget *parent, bool startupInstance) : QDialog(parent), m_startup(startupInstance)
{
    // Relies on m_startup being set already, since the layout depends on it.
    FormCreate();
}

TfmSearch::~TfmSearch() = default;

void TfmSearch::FormCreate()
{
    setObjectName(QStringLiteral("fmSearch"));
    setWindowTitle(s(u"検索"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // Laid out from the font: the Japanese captions take the width they need.
    Label1 = new QLabel(s(u"検索する文字列"), this);
    named(Label1, "Label1");
    edtSearch = new QLineEdit(this);
    named(edtSearch, "edtSearch");
    Label2 = new QLabel(s(u"置換後の文字列"), this);
    named(Label2, "Label2");
    edtReplace = new QLineEdit(this);
    named(edtReplace, "edtReplace");
    edtSearch->setMinimumWidth(edtSearch->fontMetrics().averageCharWidth() * 36);

    cbSearchOp1 = new QCheckBox(s(u"大文字と小文字を区別する"), this);
    named(cbSearchOp1, "cbSearchOp1");
    cbSearchOp2 = new QCheckBox(s(u"ワード検索"), this);
    named(cbSearchOp2, "cbSearchOp2");
    cbSearchOp3 = new QCheckBox(s(u"正規表現検索"), this);
    named(cbSearchOp3, "cbSearchOp3");

    // Radio buttons exclude each other among the children of one parent, so each group box gives
    // an independent choice. The first button is the default: forward, whole editor, from the
    // caret.
    auto group = [this, &named](const char *name, const QString &title, const char *first,
                                const QString &firstText, const char *second, const QString &secondText,
                                QRadioButton *&a, QRadioButton *&b) {
        auto *box = new QGroupBox(title, this);
        named(box, name);
        a = new QRadioButton(firstText, box);
        named(a, first);
        b = new QRadioButton(secondText, box);
        named(b, second);
        auto *column = new QVBoxLayout(box);
        column->addWidget(a);
        column->addWidget(b);
        a->setChecked(true);
        return box;
    };
    GroupBox1 = group("GroupBox1", s(u" 検索方向 "), "rbForward", s(u"前方検索"), "rbBackward",
                      s(u"後方検索"), rbForward, rbBackward);
    GroupBox2 = group("GroupBox2", s(u" 検索範囲 "), "rbGlobal", s(u"エディタ全体"), "rbSelectedText",
                      s(u"選択範囲"), rbGlobal, rbSelectedText);
    GroupBox3 = group("GroupBox3", s(u" 検索開始位置 "), "rbFromCursor", s(u"カーソル位置から"),
                      "rbEntireScope", s(u"検索範囲の先頭から"), rbFromCursor, rbEntireScope);

    auto button = [this, &named](const char *name, const QString &caption, int tag) {
        auto *b = new QPushButton(caption, this);
        named(b, name);
        b->setProperty(kTag, tag);
        // Without this, a focused button would become the default one; with it, Enter in the
        // dialog keeps meaning btnSearch.
        b->setAutoDefault(false);
        return b;
    };
    btnSearch = button("btnSearch", s(u"検索"), 0);
    btnSearch->setDefault(true);
    btnCancel = button("btnCancel", s(u"キャンセル"), 0);
    btnReplace = button("btnReplace", s(u"置換"), 1);
    btnReplaceAll = button("btnReplaceAll", s(u"すべて置換"), 2);
    // The button itself is passed on, because the handler reads its Tag to tell the three commands
    // apart. btnCancel also has Tag 0 but is connected to its own slot.
    for (QPushButton *b : {btnSearch, btnReplace, btnReplaceAll})
        connect(b, &QPushButton::clicked, this, [this, b] { btnSearchClick(b); });
    connect(btnCancel, &QPushButton::clicked, this, &TfmSearch::btnCancelClick);

    auto *fieldsColumn = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, edtSearch, Label2, edtReplace, cbSearchOp1,
                                                       cbSearchOp2, cbSearchOp3})
        fieldsColumn->addWidget(w);
    auto *buttonsColumn = new QVBoxLayout;
    for (QWidget *w : {btnSearch, btnCancel, btnReplace, btnReplaceAll})
        buttonsColumn->addWidget(w);
    buttonsColumn->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(fieldsColumn, 1);
    top->addLayout(buttonsColumn);
    auto *groups = new QHBoxLayout;
    for (QGroupBox *box : {GroupBox1, GroupBox2, GroupBox3})
        groups->addWidget(box);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(groups);
    // Not resizable: the size follows the captions and the font.
    all->setSizeConstraint(QLayout::SetFixedSize);

    QWidget *order[] = {edtSearch,     edtReplace, cbSearchOp1, cbSearchOp2,    cbSearchOp3,
                        rbForward,     rbBackward, rbGlobal,    rbSelectedText, rbFromCursor,
                        rbEntireScope, btnSearch,  btnCancel,   btnReplace,     btnReplaceAll};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // The fields the user searched with last.
    SearchFields stored;
    if (SearchSettings::read(stored))
        setFields(stored);

    // The start-up instance keeps the find layout even if the last command opened a replace
    // dialog.
    if (SearchReplaceMode && !m_startup) {
        setWindowTitle(s(u"置換"));
        GroupBox2->setTitle(s(u" 置換範囲 "));
    } else {
        for (QWidget *w : {static_cast<QWidget *>(Label2), static_cast<QWidget *>(edtReplace),
                           static_cast<QWidget *>(btnReplace), static_cast<QWidget *>(btnReplaceAll)}) {
            w->hide();
            w->setFocusPolicy(Qt::NoFocus);
        }
    }
    edtSearch->setFocus();
}

// Also reads edtReplace when it is hidden. It holds the stored text, so a plain find writes the
// last replacement back instead of clearing it.
SearchFields TfmSearch::fields() const
{
    SearchFields f;
    f.SearchString = edtSearch->text();
    f.ReplaceString = edtReplace->text();
    f.CaseSensitive = cbSearchOp1->isChecked();
    f.WholeWordsOnly = cbSearchOp2->isChecked();
    f.RegularExpr = cbSearchOp3->isChecked();
    f.Backward = !rbForward->isChecked();
    f.SelectedText = !rbGlobal->isChecked();
    f.EntireScope = !rbFromCursor->isChecked();
    return f;
}

// Only the chosen radio button of each pair is checked; its partner is cleared by the exclusivity
// of the group.
void TfmSearch::setFields(const SearchFields &f)
{
    edtSearch->setText(f.SearchString);
    edtReplace->setText(f.ReplaceString);
    cbSearchOp1->setChecked(f.CaseSensitive);
    cbSearchOp2->setChecked(f.WholeWordsOnly);
    cbSearchOp3->setChecked(f.RegularExpr);
    (f.Backward ? rbBackward : rbForward)->setChecked(true);
    (f.SelectedText ? rbSelectedText : rbGlobal)->setChecked(true);
    (f.EntireScope ? rbEntireScope : rbFromCursor)->setChecked(true);
}

// Shared by the dialog's buttons and by F3. The fields are stored before the search, so they are
// remembered even if nothing is found. Find and single replace leave the dialog open for the next
// click; replace all closes it.
void TfmSearch::btnSearchClick(QObject *sender)
{
    const int tag = sender ? sender->property(kTag).toInt() : 0;

    // The hidden instance repeats what the user searched for last, in whichever
    // dialog: it starts from the designed fields and takes the stored ones.
    if (m_startup) {
        SearchFields stored;
        if (SearchSettings::read(stored))
            setFields(stored);
    }

    EditorHost *host = nullptr;
    QsciScintilla *editor = nullptr;
    EditorSearch::Result result;
    {
        // Confined to this block so that the wait cursor object is gone before a message box
        // opens.
        Desktop::WaitCursor wait;
        const SearchFields f = fields();
        SearchSettings::write(f);

        EditorSearchSettings &shared = editorSearchSettings();
        shared.PromptOnReplace = false;
        shared.InReplace = tag != 0;
        // A find leaves ReplaceAll at its former value, which findNext does not read.
        if (tag == 1 || tag == 2)
            shared.ReplaceAll = tag == 2;
        shared.TextToFind = f.SearchString;
        shared.ReplaceWith = f.ReplaceString;
        shared.CaseSensitive = f.CaseSensitive;
        shared.WholeWordsOnly = f.WholeWordsOnly;
        shared.RegularExpr = f.RegularExpr;
        shared.Backward = f.Backward;
        shared.SelectedOnly = f.SelectedText;
        shared.EntireScope = f.EntireScope;

        // For a code outside these bounds host stays null and the result is NoText, which shows no
        // message.
        if (SearchTarget >= WorksheetEditor && SearchTarget <= HistoryEditor)
            host = editorHostFor(SearchTarget);
        editor = host ? host->mainEditor() : nullptr;
        if (editor)
            result =
                tag == 0 ? EditorSearch::findNext(editor, shared) : EditorSearch::replace(editor, shared);
        else
            result.outcome = EditorSearch::Outcome::NoText;
    }
    const int count = tag == 0 ? 0 : result.replaced;

    // A replacement changes the designer's source like any edit: its DDL preview
    // follows, so that what it shows is what the designer would create.
    if (count > 0 && SearchTarget >= ViewDesignerEditor && SearchTarget <= PackageBodyDesignerEditor &&
        host) {
        host->markModified();
        host->MakeSQL();
    }

    // The start-up instance is never visible, so its messages belong to the window of the searched
    // editor.
    QWidget *boxParent = isVisible() ? static_cast<QWidget *>(this) : (editor ? editor->window() : nullptr);
    if (result.outcome == EditorSearch::Outcome::BadPattern) {
        MessageBoxes::error(boxParent, s(u"正規表現が正しくありません。\n") + result.patternError);
    } else if (result.outcome == EditorSearch::Outcome::NotFound && tag != 2) {
        MessageBoxes::information(boxParent,
                                  s(u"「") + editorSearchSettings().TextToFind + s(u"」が見つかりません。"));
    }

    if (tag == 2) {
        // Hidden before the count is reported, which is why that message takes the dialog's parent
        // as its owner.
        hide();
        if (Settings.Beep1)
            Desktop::beep();
        if (count > 0)
            MessageBoxes::information(parentWidget(),
                                      QString::number(count) + s(u"個の文字列を置換しました。"));
        reject();
    }
}

void TfmSearch::btnCancelClick()
{
    reject();
}

void TfmSearch::FormKeyDown(int key)
{
    if (key == Qt::Key_F3)
        btnSearchClick(btnSearch);
}

void TfmSearch::keyPressEvent(QKeyEvent *event)
{
    // Only F3 without modifiers searches; other keys go to QDialog, which handles Enter and Esc.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        FormKeyDown(event->key());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not on the window that opened it.
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // frameGeometry includes the title bar and borders. With an available area of 1920 by 1040
        // at the origin and a frame of 500 by 300, the centre is (959, 519) and the dialog moves
        // to (709, 369).
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

TfmSearch *fmSearch()
{
    QPointer<TfmSearch> &instance = startupInstance();
    if (!instance) {
        // Lives as long as the main window (the whole run); never shown.
        ShellWindow *shell = ShellWindow::current();
        instance = new TfmSearch(shell ? shell->shellWidget() : nullptr, true);
    }
    return instance;
}

void openSearchDialog(EditorHost *host, bool replace)
{
    if (!host)
        return;
    // Both globals are set before the dialog is constructed, because FormCreate reads the mode;
    // the target is read at each click.
    SearchTarget = host->editorTraits().code;
    SearchReplaceMode = replace;
    QWidget *owner = QApplication::activeWindow();
    if (!owner && host->hostWindow())
        owner = host->hostWindow()->window();
    // The owner may be destroyed while exec runs its event loop and would take the dialog with it.
    // The pointer is then null, and deleting null does nothing.
    QPointer<TfmSearch> dialog = new TfmSearch(owner);
    dialog->exec();
    delete dialog.data();
}

void searchAgainIn(EditorHost *host)
{
    if (!host)
        return;
    const int code = host->editorTraits().code;
    SearchTarget = code;
    if (code == WorksheetEditor || code == FavoritesEditor || code == HistoryEditor) {
        if (QsciScintilla *editor = host->mainEditor())
            editor->setFocus();
    }
    TfmSearch *instance = fmSearch();
    // Passing btnSearch, whose Tag is 0, makes F3 always a find, even after a replace.
    instance->btnSearchClick(instance->btnSearch);
}
