/*
 * Draws random SQL checks whose answers have to agree with one another, runs them on the engine
 * and turns each disagreement into a reduced script. run() builds a random database, then repeats
 * makeCheck() and evaluate() on it, and hands any verdict that is neither Agrees nor Refused to
 * report(). Statements asked here pass through guarded(), which keeps the query count, the
 * watchdog and the text the crash handler prints, and judge() then writes a failure into the
 * Verdict. report() reduces the check on the live session first and the setup on fresh databases
 * second, both by calling evaluate() again with m_reducing set.
 */
#include "Tester.h"
#include "Common.h"

#include "sqltext/SqlTokens.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace tester {

namespace {

// The statement running now, for the crash handler: a crash of the engine is a finding too,
// and the statement that caused it is what the report needs.
QByteArray g_current;

// Writes with write() and not with stdio, whose buffers and locks may be in any state when a
// signal arrives. The text comes ready as UTF-8 from guarded(), so nothing has to be converted
// here.
extern "C" void onCrash(int sig)
{
    static const char head[] = "\nengine_tester: crashed while running:\n";
    [[maybe_unused]] ssize_t w = ::write(2, head, sizeof head - 1);
    w = ::write(2, g_current.constData(), std::size_t(g_current.size()));
    w = ::write(2, "\n", 1);
    // With the default action restored, the signal raised again ends the process as the crash
    // itself would have, so whoever started the tester still sees the signal in its exit status.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Tells an error that breaks the engine's promise from an ordinary Oracle error. judge() makes the
// first a finding whatever the relation under test, while the second merely refuses the check.
bool internalError(int code, const QString &message)
{
    // ORA-00600 and ORA-07445 are Oracle's own internal errors. The text is searched as well,
    // because an error of the storage layer can come through under some other code.
    return code == 600 || code == 7445 || message.contains(QLatin1String("qrnl"), Qt::CaseInsensitive) ||
           message.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

// Gathers the addresses of the slots and not the nodes, so that reduceCheck() can put another node
// in a slot and put the old one back. The addresses point into the parents' kids lists, so they
// hold only until a subtree is replaced for good.
void collectSlots(NodePtr &slot, std::vector<NodePtr *> &out)
{
    if (!slot)
        return;
    // A parent goes before its kids, so the reduction tries to replace the largest expressions
    // first.
    out.push_back(&slot);
    for (NodePtr &k : slot->kids)
        collectSlots(k, out);
}

// Names the columns an expression reads from one alias, without the alias: for the qualifier "a",
// a column node with the text "a.C1" gives "C1". An empty node gives an empty list.
QStringList columnsIn(const NodePtr &n, const QString &qualifier)
{
    QStringList out;
    if (!n)
        return out;
    if (n->isColumn && n->text.startsWith(qualifier + u'.'))
        out << n->text.mid(qualifier.size() + 1);
    for (const NodePtr &k : n->kids)
        out << columnsIn(k, qualifier);
    // The first mention of a name stays in its place, so the list keeps the order in which the
    // expression reads its columns. makeCheck() takes index keys from the front of it.
    out.removeDuplicates();
    return out;
}

// quarnel-sql prints no bind variable: a block that gives the tester its answer through :R
// prints that answer in a finding's script instead, so a reader sees what the engine answered.
QString printingAnswers(const QString &block)
{
    // Works on tokens, so that a ":R" or a semicolon inside a string literal or a comment is not
    // taken for code. For example "BEGIN :R := f(1); END;" becomes "BEGIN
    // DBMS_OUTPUT.PUT_LINE(f(1)); END;".
    const QList<sqltext::Token> tokens = sqltext::tokenize(block);
    auto text = [&](qsizetype i) { return QStringView(block).mid(tokens[i].start, tokens[i].length()); };
    auto nextCode = [&](qsizetype i) {
        while (++i < tokens.size() && !sqltext::isCode(tokens[i].kind)) {
        }
        return i;
    };
    // a block that turns the output off before it answers would print nothing
    const QString print = block.contains(QLatin1String("DBMS_OUTPUT.DISABLE"), Qt::CaseInsensitive)
                              ? QStringLiteral("DBMS_OUTPUT.ENABLE(NULL); DBMS_OUTPUT.PUT_LINE(")
                              : QStringLiteral("DBMS_OUTPUT.PUT_LINE(");
    QString out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != sqltext::TokenKind::Bind || text(i).compare(u":R", Qt::CaseInsensitive) != 0)
            continue;
        // Only an assignment to :R gives an answer. A :R followed by anything but := stays as it
        // was.
        const qsizetype assign = nextCode(i);
        if (assign >= tokens.size() || text(assign) != u":=")
            continue;
        qsizetype end = assign;
        int depth = 0;
        // Looks for the semicolon that ends the assignment, counting parentheses so that one
        // nested inside them does not end it early.
        while ((end = nextCode(end)) < tokens.size()) {
            const QStringView t = text(end);
            if (t == u"(")
                ++depth;
            else if (t == u")")
                --depth;
            else if (t == u";" && depth == 0)
                break;
        }
        if (end >= tokens.size())
            continue;
        // Copies the text since the last replacement as it stands, then wraps the assigned
        // expression in the print call. The semicolon is not copied here: it opens the next
        // stretch, because copied is set to where it starts.
        out += block.mid(copied, tokens[i].start - copied) + print +
               block.mid(tokens[assign].end, tokens[end].start - tokens[assign].end).trimmed() + u')';
        copied = tokens[end].start;
        i = end;
    }
    // copied moves past zero with the first replacement, so zero means that there was none and the
    // block goes back unchanged.
    return copied == 0 ? block : out + block.mid(copied);
}

// Decides how writeScript() ends a statement: a block has semicolons of its own and needs a slash
// on a line by itself. The match is on exact capitals at the very start, so a generated block must
// begin with one of these words, with no space or comment before it.
bool isBlock(const QString &sql)
{
    return sql.startsWith(QLatin1String("BEGIN")) || sql.startsWith(QLatin1String("DECLARE")) ||
           sql.startsWith(QLatin1String("CREATE OR REPLACE TRIGGER")) ||
           sql.startsWith(QLatin1String("CREATE OR REPLACE FUNCTION")) ||
           sql.startsWith(QLatin1String("CREATE OR REPLACE PROCEDURE")) ||
           sql.startsWith(QLatin1String("CREATE OR REPLACE PACKAGE"));
}

} // namespace

// Stands for NULL in a row's text. An empty text could not do that, since rows are compared as
// text and a NULL has to differ from a value that shows as nothing.
const QString kNull = QStringLiteral("\u2400");

// Joins the source's own condition, such as that of a join, with one more. Both may be empty, and
// then there is no WHERE at all.
QString where(const Source &src, const QString &extra)
{
    if (src.baseWhere.isEmpty())
        return extra.isEmpty() ? QString() : QStringLiteral(" WHERE ") + extra;
    // The extra condition is added as it is, without parentheses, so a caller whose condition may
    // hold an OR has to bring its own, as parts() does. With "a.X = b.X" and "(p)" the result is "
    // WHERE a.X = b.X AND (p)".
    return QStringLiteral(" WHERE ") + src.baseWhere +
           (extra.isEmpty() ? QString() : QStringLiteral(" AND ") + extra);
}

// The three parts of a ternary partition by p.
QStringList parts(const QString &p)
{
    // SQL's logic has three values, so p and NOT p alone lose the rows where p is unknown. With p
    // as "X > 1", a row whose X is 2 meets the first part, 1 the second and NULL the third. The
    // CASE has no ELSE, so it is NULL exactly when neither p nor NOT p is true.
    return {QStringLiteral("(%1)").arg(p), QStringLiteral("NOT (%1)").arg(p),
            QStringLiteral("(CASE WHEN %1 THEN 1 WHEN NOT (%1) THEN 0 END) IS NULL").arg(p)};
}

QString selectList(const std::vector<NodePtr> &select)
{
    QStringList out;
    for (const NodePtr &n : select)
        out << n->render();
    return out.join(QStringLiteral(", "));
}

// Compares the lists as multisets, so a row that comes twice on one side and once on the other is
// reported once as extra. Row order does not count.
QString describeDifference(const QStringList &a, const QStringList &b, const QString &aName,
                           const QString &bName)
{
    QStringList onlyA, onlyB;
    QStringList x = a, y = b;
    x.sort();
    y.sort();
    qsizetype i = 0, j = 0;
    // A merge of two sorted lists: the smaller head belongs to one side only, and equal heads
    // cancel one for one. With 1, 1, 2 against 1, 3 the first pair of 1s cancels, which leaves 1
    // and 2 only in the first and 3 only in the second.
    while (i < x.size() || j < y.size()) {
        if (j >= y.size() || (i < x.size() && x[i] < y[j]))
            onlyA << x[i++];
        else if (i >= x.size() || y[j] < x[i])
            onlyB << y[j++];
        else {
            ++i;
            ++j;
        }
    }
    // At most three rows of each side are shown, to keep the message to one readable line. The
    // separator between columns is shown as a bar.
    auto show = [](const QStringList &rows) -> QString {
        QStringList shown;
        for (qsizetype k = 0; k < rows.size() && k < 3; ++k) {
            QString r = rows[k];
            shown << r.replace(kSep, u'|');
        }
        return shown.join(QStringLiteral(" / ")) + (rows.size() > 3 ? QStringLiteral(" / ...") : QString());
    };
    return QStringLiteral("%1: %2 rows, %3: %4 rows; only in %1: [%5]; only in %3: [%6]")
        .arg(aName)
        .arg(a.size())
        .arg(bName)
        .arg(b.size())
        .arg(show(onlyA), show(onlyB));
}

// Fills the marks of a rule's text in one pass. A percent sign with a digit is a place for a later
// arg() and only gains parentheses, so that the operand put there keeps together; any other letter
// is replaced by what value() gives. If value() gives 5 for n, "%1 + %n" becomes "(%1) + 5".
QString fillRule(const QString &text, const std::function<QString(QChar)> &value)
{
    QString filled;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A percent sign that ends the text has no letter after it, so it is copied as it is.
        if (ch != u'%' || i + 1 >= text.size()) {
            filled += ch;
            continue;
        }
        if (text.at(i + 1).isDigit()) {
            filled += u'(' + text.mid(i, 2) + u')';
            ++i;
            continue;
        }
        const QChar what = text.at(++i);
        const QString v = value(what);
        // Null and empty differ here: a null string means that the letter is not known and the
        // mark stays as written, while an empty one replaces the mark with nothing.
        if (v.isNull()) {
            filled += u'%';
            filled += what;
        } else {
            filled += v;
        }
    }
    return filled;
}

// The count covers all rows even where the list stops after 20, so two long answers of different
// length still read differently in a report.
QString shownRows(const QStringList &rows)
{
    QStringList shown;
    for (qsizetype k = 0; k < rows.size() && k < 20; ++k)
        shown << QString(rows[k]).replace(kSep, u'|');
    return QStringLiteral("%1 row%2")
               .arg(rows.size())
               .arg(rows.size() == 1 ? QString() : QStringLiteral("s")) +
           (rows.isEmpty() ? QString()
                           : QStringLiteral(": [") + shown.join(QStringLiteral(" / ")) +
                                 (rows.size() > 20 ? QStringLiteral(" / ...]") : QStringLiteral("]")));
}

// The one place that fills in a verdict of Differs with both answers and the reason. Without a
// summary the detail is made from the two answers.
void Verdict::wrong(const QString &engineAnswer, const QString &expectedAnswer, const QString &reason,
                    const QString &summary)
{
    status = Differs;
    answered = engineAnswer;
    expected = expectedAnswer;
    why = reason;
    detail =
        summary.isEmpty()
            ? QStringLiteral("the engine answered %1 where %2 is expected").arg(engineAnswer, expectedAnswer)
            : summary;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Sorting comes first because the result is compared with other sorted lists, not because removing
// duplicates needs it.
QStringList distinct(QStringList l)
{
    l.sort();
    l.removeDuplicates();
    return l;
}

QString oracleName(Oracle o)
{
    // Indexed by the enumerator's value, so the names must stand in the order of the Oracle
    // enumeration, and a new enumerator needs its name at the same position. Nothing checks the
    // bounds.
    static const char *names[] = {"partition WHERE",
                                  "partition DISTINCT",
                                  "partition aggregate",
                                  "partition GROUP BY",
                                  "partition HAVING",
                                  "no rewriting",
                                  "with and without an index",
                                  "through a view",
                                  "SQL against PL/SQL",
                                  "rows in SQL and PL/SQL",
                                  "ORDER BY against comparison",
                                  "DML row counts",
                                  "equivalent forms",
                                  "value identities",
                                  "atomicity",
                                  "a reference database",
                                  "PL/SQL control flow",
                                  "constraints",
                                  "grants and names",
                                  "built-in functions",
                                  "PL/SQL forms",
                                  "statement forms",
                                  "PL/SQL debugger",
                                  "PL/SQL units",
                                  "every shape"};
    return QString::fromLatin1(names[int(o)]);
}

QStringList sessionSetup()
{
    // Answers are compared as text, so the date formats are fixed for each session. They are the
    // same masks that plsqlShown() writes out, down to nine digits of a second, so that values
    // that differ do not look equal.
    return {
        QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"),
        QStringLiteral("ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF9'"),
        QStringLiteral("ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM'")};
}

// Cancels a statement that runs past its bound, from a thread of its own.
class Watchdog
{
public:
    Watchdog() : m_thread([this] { loop(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Takes the session for one statement and sets its bound. The thread may be asleep without a
    // limit or still waiting for an earlier statement's deadline, so it is woken to read the new
    // one.
    void arm(engine::Session *s, int seconds)
    {
        std::lock_guard lock(m_mutex);
        m_session = s;
        m_fired = false;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        m_wake.notify_all();
    }
    // Whether it had to cancel.
    bool disarm()
    {
        // Clearing the session under the mutex means that no cancel for this statement can start
        // once disarm() has returned. The thread is not woken: it finds no session when its old
        // deadline passes, and goes back to sleep.
        std::lock_guard lock(m_mutex);
        m_session = nullptr;
        return m_fired;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            // Idle between statements. The loop looks at m_stop and m_session again after each
            // wake, so a wake without cause does no harm.
            if (!m_session) {
                m_wake.wait(lock);
                continue;
            }
            // A wake before the deadline means a new arm(), a stop or nothing at all, and the loop
            // starts over with the current deadline. Only a timeout with a session still set leads
            // to a cancel.
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_session) {
                m_fired = true;
                // Called with the mutex held, so disarm() waits until the cancel is done. Clearing
                // the session afterwards keeps one statement from being cancelled twice.
                m_session->cancel();
                m_session = nullptr;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    engine::Session *m_session = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_fired = false;
    bool m_stop = false;
    // Must stay the last member: members are initialized in the order they are declared, and the
    // thread starts to use the mutex, the condition and the flags as soon as it is constructed.
    std::thread m_thread;
};

Tester::Tester(Options options)
    : m_options(std::move(options)), m_rng(m_options.seed), m_watchdog(std::make_unique<Watchdog>())
{
    // A throwaway database of our own: any password does, none is kept.
    m_password = QStringLiteral("Fz%1").arg(QRandomGenerator::system()->generate64(), 0, 36);
    // Handlers belong to the whole process, so these replace any that were set before for the four
    // signals.
    std::signal(SIGSEGV, onCrash);
    std::signal(SIGABRT, onCrash);
    std::signal(SIGBUS, onCrash);
    std::signal(SIGFPE, onCrash);
}

// Defaulted here and not in the header, because the unique_ptr needs the complete Watchdog to
// delete it, and that class is defined only in this file.
Tester::~Tester() = default;

// Looked at between checks, not inside one, so a check that has begun runs to its end and the
// totals can go a little past the limits. Zero seconds means no limit of time.
bool Tester::spent() const
{
    if (m_totals.queries >= m_options.queries)
        return true;
    return m_options.seconds > 0 &&
           QDateTime::currentMSecsSinceEpoch() - m_startMs >= m_options.seconds * 1000;
}

// Runs one piece of work on the engine and turns what happens into an Answer, so that an
// OraException does not reach the checks. Besides Oracle's codes there are two of the tester's
// own: -1 for too many rows, which ask() sets, and -2 for a statement that ran past its bound.
Tester::Answer Tester::guarded(engine::Session &s, const QString &sql,
                               const std::function<void(Answer &)> &body)
{
    // Statements run for a reduction do not use up the budget of queries, so a finding does not
    // shorten the search.
    if (!m_reducing)
        ++m_totals.queries;
    g_current = sql.toUtf8();
    Answer a;
    m_watchdog->arm(&s, m_options.hangSeconds);
    try {
        body(a);
        // Success is read from the code and not from the lack of an exception, because the body
        // can set a code of its own without throwing.
        a.ok = a.code == 0;
    } catch (const engine::OraException &e) {
        a.code = e.code();
        a.error = e.error().message;
    }
    // Comes after the catch and overrides it: the cancel usually shows up as an error of the
    // statement, and the report should say that it hung, not that it was cancelled.
    if (m_watchdog->disarm()) {
        a.ok = false;
        a.code = -2;
        a.error = QStringLiteral("still running after %1 s").arg(m_options.hangSeconds);
    }
    return a;
}

// Folds one answer into the verdict of the whole check. An internal error or a hang replaces
// whatever stood there, while an ordinary error counts only if the check still agreed, so the
// first one is kept. The caller chooses what such an error means through clean.
void Tester::judge(const Answer &a, const QString &sql, Verdict &v, Verdict::Status clean)
{
    if (a.ok)
        return;
    if (a.code == -2 || internalError(a.code, a.error)) {
        v.status = Verdict::Internal;
        v.code = a.code;
        v.detail = a.error + QStringLiteral(" in: ") + sql;
    } else if (v.status == Verdict::Agrees) {
        v.status = clean;
        v.code = a.code;
        v.detail = a.error + QStringLiteral(" in: ") + sql;
    }
}

Tester::Answer Tester::ask(engine::Session &s, const QString &sql, Verdict &v)
{
    // Noted before it runs, so a statement that fails is in the finding's script too.
    v.statements << sql;
    const Answer a = guarded(s, sql, [&](Answer &a) {
        std::unique_ptr<engine::Statement> st = s.prepare(sql);
        st->execute();
        if (st->isQuery()) {
            const int n = int(st->columns().size());
            while (st->next()) {
                QString row;
                for (int i = 0; i < n; ++i) {
                    // Columns are joined with kSep, so a row is a single string that can be sorted
                    // and compared whole.
                    if (i)
                        row += kSep;
                    row += st->value(i).isNull() ? kNull : st->displayText(i);
                }
                a.rows << row;
                // Reached with row kRowCap + 1. The answer then counts as failed, and judge()
                // files the check as refused, since comparing a cut list would show differences
                // that are not there.
                if (a.rows.size() > kRowCap) {
                    a.code = -1;
                    a.error = QStringLiteral("more than %1 rows").arg(kRowCap);
                    break;
                }
            }
        }
        a.affected = st->rowsAffected();
        st->close();
    });
    judge(a, sql, v, Verdict::Refused);
    return a;
}

// Asks for a single value. ok must not be null; it is false if the statement failed and also if it
// gave any number of rows but one, and in that second case the verdict is left as it was.
QString Tester::pluck(engine::Session &s, const QString &sql, Verdict &v, bool *ok)
{
    const Answer a = ask(s, sql, v);
    *ok = a.ok && a.rows.size() == 1;
    return *ok ? a.rows.front() : QString();
}

std::shared_ptr<engine::Session> Tester::freshDatabase(const QStringList &setup, bool countQueries)
{
    // The serial number goes up with each call, so the databases of a reduction and the one under
    // test have different files while both are open. A file left by an earlier run in the same
    // folder is removed first, or its tables would still be there.
    const QString path = QStringLiteral("%1/fz%2.qdb").arg(m_workDir).arg(++m_databaseSerial);
    QFile::remove(path);
    engine::ConnectParams p;
    p.databasePath = path;
    p.dataFolder = m_workDir;
    p.user = QStringLiteral("SYSTEM");
    p.password = m_password;
    p.program = QStringLiteral("engine_tester");
    std::shared_ptr<engine::Session> s = engine::connect(p);
    m_paths[s.get()] = path;
    const bool saved = m_reducing;
    // m_reducing doubles as the switch for counting queries, so it is set for the setup alone and
    // then put back. A reduction already under way therefore stays one.
    m_reducing = !countQueries;
    // Errors of the setup are dropped on purpose of the reduction: a shortened list may lack a
    // table that a later statement names, and evaluate() then shows whether the failure is still
    // there.
    Verdict ignored;
    for (const QString &sql : sessionSetup() + setup)
        ask(*s, sql, ignored);
    m_reducing = saved;
    return s;
}

// An expression's value as text both evaluators show alike.
QString Tester::plsqlShown(const QString &e, Ty ty)
{
    // SQL and PL/SQL must give the same text for the same value, so dates get an explicit mask and
    // do not depend on the session. Texts and the remaining types go through as they are.
    switch (ty) {
    case Ty::Num:
        return QStringLiteral("TO_CHAR(%1)").arg(e);
    case Ty::Date:
        return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(e);
    case Ty::Ts:
        return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS.FF9')").arg(e);
    case Ty::TsTz:
        return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')").arg(e);
    case Ty::Bool:
        // Three outcomes are kept apart, so an unknown in one evaluator and a false in the other
        // show up as 'U' against 'F'.
        return QStringLiteral("CASE WHEN %1 THEN 'T' WHEN NOT (%1) THEN 'F' ELSE 'U' END").arg(e);
    default:
        return e;
    }
}

// Runs a block whose :R is an OUT bind; its value, kNull for NULL, or empty with the verdict
// set when it failed.
Tester::Answer Tester::runBound(engine::Session &s, const QString &block)
{
    return guarded(s, block, [&](Answer &a) {
        std::unique_ptr<engine::Statement> st = s.prepare(block);
        // Bound by position, so :R has to be the block's first bind. The value is read back from
        // the same position after the run.
        st->bind(0, QVariant());
        st->execute();
        const QVariant r = st->boundValue(0);
        a.rows << (r.isNull() ? kNull : r.toString());
    });
}

// For checks in which an ordinary error is an expected answer: only an internal error or a hang
// reaches the verdict, and the return value says whether there was one. The test runs on a verdict
// of its own, so the caller's is not touched by a plain refusal.
bool Tester::judgeInternal(const Answer &a, const QString &sql, Verdict &v)
{
    Verdict broke;
    judge(a, sql, broke, Verdict::Refused);
    if (broke.status != Verdict::Internal)
        return false;
    // The first internal error stays as the verdict's detail, and later ones change nothing.
    if (v.status != Verdict::Internal) {
        v.status = Verdict::Internal;
        v.code = broke.code;
        v.detail = broke.detail;
    }
    return true;
}

QString Tester::runBlock(engine::Session &s, const QString &block, Verdict &v, bool sqlAnswered)
{
    // Unlike ask(), this does not add the block to the verdict's statements. The callers here add
    // a form of it that prints, since a script has no bind to read.
    const Answer a = runBound(s, block);
    // SQL answered the same expression: an error only PL/SQL raises is the two drifting apart,
    // unless the block could not be compiled (a function SQL alone offers), its variable could
    // not hold the value, or the error is one of a value out of range that SQL may have skipped
    // by not evaluating an operand that did not decide (a BETWEEN already false): the order of
    // evaluation is not defined
    static const QList<int> outOfRange = {1426, 1428, 1476, 1839, 1841, 1847, 1848, 1850, 1851, 1852, 1873};
    // Error 6550 is a compilation failure and 6502 covers a variable that is too small, both of
    // which say nothing about the value. So a division by zero (1476) is only a refusal, while an
    // invalid number (1722) raised by PL/SQL alone is a finding.
    const bool drift = sqlAnswered && a.code != 6550 && !outOfRange.contains(a.code) &&
                       !(a.code == 6502 && a.error.contains(QLatin1String("buffer too small")));
    judge(a, block, v, drift ? Verdict::Differs : Verdict::Refused);
    // judge() has filled in the code and the detail by now but knows no expected answer, so both
    // sides and the reason are added here. A reason already given is left alone.
    if (drift && v.status == Verdict::Differs && v.why.isEmpty()) {
        v.answered = a.error;
        v.expected = QStringLiteral("the value SQL gives the same expression");
        v.why = QStringLiteral("SQL evaluates the expression without this error; PL/SQL must as well");
    }
    return a.ok ? a.rows.front() : QString();
}

Verdict Tester::evaluate(engine::Session &s, const Check &c)
{
    // The relations with a method of their own leave here. The others are judged by the second
    // switch below, which needs the helpers defined between the two.
    switch (c.oracle) {
    case Oracle::Equivalent:
        return evaluateEquivalent(s, c);
    case Oracle::Identity:
        return evaluateIdentity(s, c);
    case Oracle::Atomicity:
        return evaluateAtomicity(s, c);
    case Oracle::Reference:
        return evaluateReference(s, c);
    case Oracle::Flow:
        return evaluateFlow(s, c);
    case Oracle::Constraint:
        return evaluateConstraint(s, c);
    case Oracle::Grants:
        return evaluateGrants(s, c);
    case Oracle::Builtins:
        return evaluateBuiltins(s, c);
    case Oracle::Procedural:
        return evaluateProcedural(s, c);
    case Oracle::Forms:
        return evaluateForms(s, c);
    case Oracle::Debugger:
        return evaluateDebugger(s, c);
    case Oracle::Units:
        return evaluateUnits(s, c);
    case Oracle::Shapes:
        return evaluateShapes(s, c);
    default:
        break;
    }
    Verdict v;
    const Source &src = c.src;
    // a: the answer under test; b: the one the relation expects of it, for the reason given
    auto fail = [&](const QStringList &a, const QStringList &b, const QString &an, const QString &bn,
                    const QString &why) {
        // The rows are sorted only for showing. Whether they differ has been decided by the
        // caller.
        v.wrong(shownRows(sorted(a)), shownRows(sorted(b)), why, describeDifference(a, b, an, bn));
    };
    // Each part of a partition, run in turn; false when one was refused or broke.
    auto runParts = [&](const QString &head, const QString &tail, QStringList &rows) {
        // Rows are added part by part, so after a false return the list holds the earlier parts
        // only and must not be compared. The verdict already says why.
        for (const QString &part : parts(c.pred ? c.pred->render() : QString())) {
            const Answer a = ask(s, head + where(src, part) + tail, v);
            if (!a.ok)
                return false;
            rows << a.rows;
        }
        return true;
    };

    switch (c.oracle) {
    case Oracle::TlpWhere:
    case Oracle::TlpDistinct: {
        const QString head = QStringLiteral("SELECT ") +
                             (c.oracle == Oracle::TlpDistinct ? QStringLiteral("DISTINCT ") : QString()) +
                             selectList(c.select) + QStringLiteral(" FROM ") + src.from;
        const Answer whole = ask(s, head + where(src, {}), v);
        if (!whole.ok)
            return v;
        QStringList rows;
        if (!runParts(head, {}, rows))
            return v;
        // Under DISTINCT the same row can come from two parts, say one with p and one with NOT p,
        // so the parts are made distinct together. The whole is only sorted: a duplicate the
        // engine left in it then shows as a difference.
        if (c.oracle == Oracle::TlpWhere ? sorted(whole.rows) != sorted(rows)
                                         : sorted(whole.rows) != distinct(rows))
            fail(
                whole.rows, c.oracle == Oracle::TlpWhere ? rows : distinct(rows), QStringLiteral("the whole"),
                QStringLiteral("the parts"),
                QStringLiteral("the query's rows are those of its copies WHERE p, WHERE NOT p and WHERE p IS "
                               "UNKNOWN together: each row meets exactly one"));
        return v;
    }
    case Oracle::TlpAggregate: {
        // No argument stands for COUNT(*).
        const QString arg = c.aggArg ? c.aggArg->render() : QStringLiteral("*");
        const QString one = QStringLiteral("SELECT %1(%2) FROM %3").arg(c.agg, arg, src.from);
        bool ok = false;
        const QString whole = pluck(s, one + where(src, {}), v, &ok);
        if (!ok)
            return v;
        QStringList pieces;
        for (const QString &part : parts(c.pred->render()))
            pieces << QStringLiteral("SELECT %1(%2) AGG FROM %3").arg(c.agg, arg, src.from) +
                          where(src, part);
        // The counts of the parts have to be added up, while SUM, MAX and MIN combine by
        // themselves. With counts of 3, 4 and 1 in the parts the combined answer is 8, which the
        // whole must give as well.
        const QString outer = c.agg == QLatin1String("COUNT") ? QStringLiteral("SUM") : c.agg;
        const QString combined = pluck(
            s,
            QStringLiteral("SELECT %1(AGG) FROM (%2)").arg(outer, pieces.join(QStringLiteral(" UNION ALL "))),
            v, &ok);
        if (!ok)
            return v;
        // SUM of three empty parts is NULL where COUNT of nothing is 0
        if (whole != combined &&
            !(c.agg == QLatin1String("COUNT") && whole == QLatin1String("0") && combined == kNull)) {
            fail({whole}, {combined}, QStringLiteral("the whole"), QStringLiteral("the parts combined"),
                 QStringLiteral(
                     "the aggregate of all rows is that of its values over the parts WHERE p, WHERE NOT p "
                     "and WHERE p IS UNKNOWN (SUM of the COUNTs)"));
            return v;
        }
        if (c.agg == QLatin1String("MAX") || c.agg == QLatin1String("MIN")) {
            // and no row's value lies beyond it by the engine's own comparison
            const QString beyond =
                QStringLiteral("(%1) %2 (SELECT %3(%1) FROM %4%5)")
                    .arg(arg, c.agg == QLatin1String("MAX") ? QStringLiteral(">") : QStringLiteral("<"),
                         c.agg, src.from, where(src, {}));
            const QString count =
                pluck(s, QStringLiteral("SELECT COUNT(*) FROM ") + src.from + where(src, beyond), v, &ok);
            if (ok && count != QLatin1String("0"))
                fail({count}, {QStringLiteral("0")}, QStringLiteral("rows found beyond ") + c.agg,
                     QStringLiteral("rows expected"),
                     QStringLiteral("no row's value compares beyond the MAX or MIN of them all"));
        }
        return v;
    }
    case Oracle::TlpGroup: {
        const QString key = c.key->render();
        // Without an argument of its own the MAX is taken of the key itself.
        const QString arg = c.aggArg ? c.aggArg->render() : key;
        const QString base =
            QStringLiteral("SELECT %1 G, COUNT(*) CNT, MAX(%2) MX FROM %3").arg(key, arg, src.from);
        const Answer whole = ask(s, base + where(src, {}) + QStringLiteral(" GROUP BY ") + key, v);
        if (!whole.ok)
            return v;
        QStringList pieces;
        for (const QString &part : parts(c.pred->render()))
            pieces << base + where(src, part) + QStringLiteral(" GROUP BY ") + key;
        // A group whose rows fall in several parts comes once from each, so the outer GROUP BY
        // joins the pieces. A key with 2 rows under p and 1 under NOT p arrives as two rows and
        // leaves with a count of 3.
        const Answer combined = ask(s,
                                    QStringLiteral("SELECT G, SUM(CNT), MAX(MX) FROM (%1) GROUP BY G")
                                        .arg(pieces.join(QStringLiteral(" UNION ALL "))),
                                    v);
        if (!combined.ok)
            return v;
        if (sorted(whole.rows) != sorted(combined.rows))
            fail(whole.rows, combined.rows, QStringLiteral("the whole"), QStringLiteral("the parts combined"),
                 QStringLiteral(
                     "each group's COUNT and MAX are the SUM and MAX of the group's figures over the "
                     "parts WHERE p, WHERE NOT p and WHERE p IS UNKNOWN"));
        return v;
    }
    case Oracle::TlpHaving: {
        const QString key = c.keyColumn.sql();
        QString head = QStringLiteral("SELECT COUNT(*) FROM ") + src.from + where(src, {});
        // agg serves as a flag here: empty means one row per key, and anything else means that the
        // whole source is a single group. That group exists even if no row does, so exactly one of
        // the three HAVING queries has to return it.
        if (c.agg.isEmpty())
            head = QStringLiteral("SELECT %1, COUNT(*) FROM %2").arg(key, src.from) + where(src, {}) +
                   QStringLiteral(" GROUP BY ") + key;
        const Answer whole = ask(s, head, v);
        if (!whole.ok)
            return v;
        QStringList rows;
        for (const QString &part : parts(c.pred->render())) {
            const Answer a = ask(s, head + QStringLiteral(" HAVING ") + part, v);
            if (!a.ok)
                return v;
            rows << a.rows;
        }
        if (sorted(whole.rows) != sorted(rows))
            fail(whole.rows, rows, QStringLiteral("all groups"), QStringLiteral("the groups split by HAVING"),
                 QStringLiteral(
                     "every group meets exactly one of HAVING p, HAVING NOT p and HAVING p IS UNKNOWN"));
        return v;
    }
    case Oracle::NoRec: {
        const QString p = c.pred->render();
        bool ok = false;
        const QString counted = pluck(
            s, QStringLiteral("SELECT COUNT(*) FROM ") + src.from + where(src, QStringLiteral("(%1)").arg(p)),
            v, &ok);
        if (!ok)
            return v;
        // The predicate stands in the select list here, so the engine has to work it out for each
        // row and cannot use it to choose an access path. The tester then counts the 1s itself.
        const Answer each = ask(
            s,
            QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM %2").arg(p, src.from) + where(src, {}),
            v);
        if (!each.ok)
            return v;
        const QString ones = QString::number(each.rows.count(QStringLiteral("1")));
        if (counted != ones)
            fail({counted}, {ones}, QStringLiteral("COUNT(*) WHERE p"),
                 QStringLiteral("the rows where p is true"),
                 QStringLiteral(
                     "COUNT(*) WHERE p counts the rows for which CASE WHEN p THEN 1 ELSE 0 END is 1"));
        return v;
    }
    case Oracle::Index:
    case Oracle::View: {
        // The predicate and the select list name the alias a. The view and the inline view below
        // are given that alias too, so the same text works on all of them.
        const QString tail = where(src, c.pred->render());
        const QString sel = selectList(c.select);
        const Answer plain = ask(s, QStringLiteral("SELECT %1 FROM %2").arg(sel, src.from) + tail, v);
        if (!plain.ok)
            return v;
        if (c.oracle == Oracle::Index) {
            // Made after the plain query has answered, so the two runs differ in the index alone.
            // A refusal, such as a UNIQUE index over duplicate values, ends the check.
            const Answer made = ask(s, c.index, v);
            if (!made.ok)
                return v;
            const Answer indexed = ask(s, QStringLiteral("SELECT %1 FROM %2").arg(sel, src.from) + tail, v);
            // Dropped before the answers are compared, so the name is free for the next check
            // whether this one agrees, differs or was refused.
            control(s, QStringLiteral("DROP INDEX FZ_X"), v);
            if (indexed.ok && sorted(plain.rows) != sorted(indexed.rows))
                fail(indexed.rows, plain.rows, QStringLiteral("with the index"), QStringLiteral("without it"),
                     QStringLiteral("an index changes how rows are found, never which"));
            return v;
        }
        const Answer viewed = ask(s, QStringLiteral("SELECT %1 FROM %2 a").arg(sel, c.viewName) + tail, v);
        if (!viewed.ok)
            return v;
        if (sorted(plain.rows) != sorted(viewed.rows)) {
            fail(viewed.rows, plain.rows, QStringLiteral("its view"), QStringLiteral("the table"),
                 QStringLiteral("a view of the whole table shows the table's rows"));
            return v;
        }
        const Answer inlined =
            ask(s, QStringLiteral("SELECT %1 FROM (SELECT * FROM %2) a").arg(sel, src.singleTable) + tail, v);
        if (inlined.ok && sorted(plain.rows) != sorted(inlined.rows))
            fail(inlined.rows, plain.rows, QStringLiteral("an inline view of it"),
                 QStringLiteral("the table"),
                 QStringLiteral("an inline view of the whole table shows the table's rows"));
        return v;
    }
    case Oracle::PlsqlRows: {
        const QString shown = plsqlShown(c.value->render(), c.ty);
        const Answer inSql =
            ask(s, QStringLiteral("SELECT %1 FROM %2 ORDER BY a.ROWID").arg(shown, src.from), v);
        if (!inSql.ok)
            return v;
        // Builds the text the PL/SQL loop builds, with ~N~ for NULL and a bar after each row: 1,
        // NULL and 3 give "1|~N~|3|". Both sides read in ROWID order, because here the order
        // counts.
        QString joined;
        for (const QString &row : inSql.rows)
            joined += (row == kNull ? QStringLiteral("~N~") : row) + u'|';
        // the cursor's record is named as the query's alias, so the expression reads the same
        const QString block =
            QStringLiteral("DECLARE r VARCHAR2(32767); BEGIN FOR a IN (SELECT * FROM %1 ORDER BY ROWID) LOOP "
                           "r := r || NVL(%2, '~N~') || '|'; END LOOP; :R := r; END;")
                .arg(src.singleTable, shown);
        const QString inPlsql = runBlock(s, block, v, true);
        // The block that ran used a bind, so its twin that prints the result is recorded for the
        // script. It is not run here.
        v.statements
            << QStringLiteral("SET SERVEROUTPUT ON")
            << QStringLiteral(
                   "DECLARE r VARCHAR2(32767); BEGIN FOR a IN (SELECT * FROM %1 ORDER BY ROWID) LOOP "
                   "r := r || NVL(%2, '~N~') || '|'; END LOOP; DBMS_OUTPUT.PUT_LINE(r); END;")
                   .arg(src.singleTable, shown);
        // With no rows r stays NULL, which comes back as kNull, while the text joined from SQL is
        // empty. The two mean the same. The status is looked at first because a block that failed
        // has no answer to compare.
        if (v.status == Verdict::Agrees && joined != (inPlsql == kNull ? QString() : inPlsql))
            fail({inPlsql}, {joined}, QStringLiteral("PL/SQL"), QStringLiteral("SQL"),
                 QStringLiteral("SQL and PL/SQL evaluate the expression alike over each row"));
        return v;
    }
    case Oracle::Order: {
        const QString key = c.key->render();
        const bool desc = c.agg.startsWith(QLatin1String("DESC"));
        // Oracle's default puts NULLs last going up and first going down
        const bool nullsFirst = c.agg.endsWith(QLatin1String("NULLS FIRST")) ||
                                (desc && !c.agg.endsWith(QLatin1String("NULLS LAST")));
        // a bare number would name a select-list position: ORDER BY its alias then
        bool plainNumber = false;
        // Only the success flag matters here. A key such as "1" would make ORDER BY sort by the
        // first column of the list, and a key such as "7" would name no column at all.
        key.toDouble(&plainNumber);
        // ROWNUM is given out outside the sorted query, so RN is the position after sorting. The
        // outer query reads this twice, as x and as y.
        const QString ordered =
            QStringLiteral("(SELECT K, ROWNUM RN FROM (SELECT %1 K FROM %2%3 ORDER BY %4 %5))")
                .arg(key, src.from, where(src, {}), plainNumber ? QStringLiteral("K") : key, c.agg);
        // Describes a pair in which x comes before y and should not. With DESC and the keys 3, 1,
        // 2 the pair 1, 2 is the only one with x.K < y.K, so the count is 1. The second half
        // catches a NULL on the wrong side, which no comparison would find.
        const QString wrong =
            QStringLiteral("x.RN < y.RN AND (x.K %1 y.K OR (x.K IS %2NULL AND y.K IS %3NULL))")
                .arg(desc ? QStringLiteral("<") : QStringLiteral(">"),
                     nullsFirst ? QStringLiteral("NOT ") : QString(),
                     nullsFirst ? QString() : QStringLiteral("NOT "));
        bool ok = false;
        const QString count =
            pluck(s, QStringLiteral("SELECT COUNT(*) FROM %1 x, %1 y WHERE %2").arg(ordered, wrong), v, &ok);
        if (ok && count != QLatin1String("0"))
            fail({count}, {QStringLiteral("0")}, QStringLiteral("pairs found out of order"),
                 QStringLiteral("pairs expected"),
                 QStringLiteral(
                     "ORDER BY puts the rows in the order of the engine's own comparison of the key, "
                     "NULLs as NULLS FIRST/LAST (or the default) says"));
        return v;
    }
    case Oracle::Dml: {
        const QString p = c.pred->render();
        bool ok = false;
        const QString counted =
            pluck(s, QStringLiteral("SELECT COUNT(*) FROM %1 a WHERE %2").arg(c.table, p), v, &ok);
        if (!ok)
            return v;
        const QString column = c.keyColumn.column.name;
        // undone to a savepoint, so that rows a reduced script never committed stay for the next
        if (!control(s, QStringLiteral("SAVEPOINT FZ_DML"), v).ok)
            return v;
        // Setting a column to itself changes no value but still counts each row it touches. Both
        // statements start from the same rows, because each is rolled back before the next.
        for (const QString &dml : {QStringLiteral("UPDATE %1 a SET %3 = %3 WHERE %2").arg(c.table, p, column),
                                   QStringLiteral("DELETE FROM %1 a WHERE %2").arg(c.table, p)}) {
            const Answer changed = ask(s, dml, v);
            // The rollback comes first in the condition, so it also runs after a statement that
            // failed. Were the two tests swapped, a failed UPDATE would skip it.
            if (!control(s, QStringLiteral("ROLLBACK TO SAVEPOINT FZ_DML"), v).ok || !changed.ok)
                return v;
            if (QString::number(changed.affected) != counted) {
                fail({QString::number(changed.affected)}, {counted}, QStringLiteral("rows changed"),
                     QStringLiteral("rows counted"),
                     QStringLiteral(
                         "UPDATE and DELETE WHERE p touch the rows SELECT COUNT(*) WHERE p counts"));
                return v;
            }
        }
        // the rows undone are back: the same count again
        const QString again =
            pluck(s, QStringLiteral("SELECT COUNT(*) FROM %1 a WHERE %2").arg(c.table, p), v, &ok);
        if (ok && again != counted)
            fail({again}, {counted}, QStringLiteral("rows counted after ROLLBACK TO SAVEPOINT"),
                 QStringLiteral("rows counted before"),
                 QStringLiteral("ROLLBACK TO SAVEPOINT puts back the rows as they were at the savepoint"));
        return v;
    }
    case Oracle::Plsql: {
        const QString shown = plsqlShown(c.value->render(), c.ty);
        bool ok = false;
        // shown is plain text for each type, so both sides give strings, and NULL comes as kNull
        // from both pluck() and runBlock().
        const QString inSql = pluck(s, QStringLiteral("SELECT %1 FROM DUAL").arg(shown), v, &ok);
        if (!ok)
            return v;
        // A value longer than the variable raises 6502, "buffer too small", which runBlock() takes
        // for a refusal and not for a difference.
        const QString inPlsql = runBlock(
            s, QStringLiteral("DECLARE r VARCHAR2(4000); BEGIN r := %1; :R := r; END;").arg(shown), v, true);
        v.statements
            << QStringLiteral("SET SERVEROUTPUT ON")
            << QStringLiteral(
                   "DECLARE r VARCHAR2(4000); BEGIN r := %1; DBMS_OUTPUT.PUT_LINE(NVL(r, '<null>')); END;")
                   .arg(shown);
        if (v.status == Verdict::Agrees && inSql != inPlsql)
            fail({inPlsql}, {inSql}, QStringLiteral("PL/SQL"), QStringLiteral("SQL"),
                 QStringLiteral("SQL and PL/SQL evaluate the expression alike"));
        return v;
    }
    case Oracle::Equivalent:
    case Oracle::Identity:
    case Oracle::Atomicity:
    case Oracle::Reference:
    case Oracle::Flow:
    case Oracle::Constraint:
    case Oracle::Grants:
    case Oracle::Builtins:
    case Oracle::Procedural:
    case Oracle::Forms:
    case Oracle::Debugger:
    case Oracle::Units:
    case Oracle::Shapes:
        break; // judged in their own files, above
    }
    return v;
}

namespace {

bool showsAsCompared(Ty ty)
{
    // True where two values are equal to the engine exactly when they show the same text. A
    // timestamp with a time zone is not of this kind: 12:00 +00:00 and 13:00 +01:00 are the same
    // instant but two texts, so DISTINCT, MAX or a group key may rightly show either.
    return ty == Ty::Num || ty == Ty::Str || ty == Ty::Date || ty == Ty::Ts;
}

} // namespace

Check Tester::makeCheck(Generator &g, const Schema &schema)
{
    // the grants relation's checks are long (a world of accounts each), so it is drawn seldom
    // and so are the debugger's (a debugging session each); every shape writes some hundred and
    // seventy entries of the list of forms, each of them a few times in a run of two minutes
    static const int weights[kOracles] = {16, 8, 12, 8, 7, 12, 5,  6,  8,  7, 7, 6, 16,
                                          8,  8, 9,  8, 6, 2,  12, 10, 16, 2, 8, 32};
    int total = 0;
    for (int w : weights)
        total += w;
    // Walks down the weights until the draw falls within one. They add up to 239; a draw of 30
    // takes off 16 and then 8, and the 6 left is below 12, so position 2 is chosen. The order has
    // to be that of the Oracle enumeration.
    int r = m_rng.below(total), o = 0;
    while (r >= weights[o])
        r -= weights[o++];
    if (m_options.only >= 0 && m_options.only < kOracles)
        o = m_options.only;
    // Without a reference to ask, the check becomes a partition of WHERE. The oracle in the check
    // changes with it, so the totals count it under what it really was.
    if (Oracle(o) == Oracle::Reference && !referenceReady())
        o = int(Oracle::TlpWhere);
    Check c;
    c.oracle = Oracle(o);
    const int depth = m_rng.between(1, 3);

    auto rowsSelect = [&](const std::vector<ColRef> &cols, bool comparedOnly) {
        std::vector<NodePtr> out;
        // Half of the checks select all the plain columns that fit, the others one to three random
        // expressions. If no column is fit to be compared, the list is still empty and expressions
        // fill it, so it is never left without an item.
        if (m_rng.chance(50)) {
            for (const ColRef &col : cols)
                if (!comparedOnly || showsAsCompared(col.column.ty)) {
                    NodePtr n = leaf(col.column.ty, col.sql());
                    n->isColumn = true;
                    out.push_back(n);
                }
        }
        if (out.empty()) {
            static const std::vector<Ty> all = {Ty::Num,  Ty::Num, Ty::Str, Ty::Str,
                                                Ty::Date, Ty::Ts,  Ty::TsTz};
            // A type that stands twice in such a list is drawn twice as often.
            static const std::vector<Ty> compared = {Ty::Num, Ty::Num, Ty::Str, Ty::Str, Ty::Date, Ty::Ts};
            const int n = m_rng.between(1, 3);
            for (int i = 0; i < n; ++i)
                out.push_back(g.expr(m_rng.pick(comparedOnly ? compared : all), cols, m_rng.between(0, 2)));
        }
        return out;
    };

    switch (c.oracle) {
    case Oracle::TlpWhere:
    case Oracle::TlpDistinct:
        c.src = g.source(schema);
        c.pred = g.predicate(c.src.cols, depth);
        c.select = rowsSelect(c.src.cols, c.oracle == Oracle::TlpDistinct);
        break;
    case Oracle::TlpAggregate: {
        c.src = g.source(schema);
        c.pred = g.predicate(c.src.cols, depth);
        static const std::vector<QString> aggs = {QStringLiteral("MAX"), QStringLiteral("MIN"),
                                                  QStringLiteral("COUNT"), QStringLiteral("SUM")};
        c.agg = m_rng.pick(aggs);
        if (c.agg == QLatin1String("SUM")) {
            // only sums that no order of adding can round
            std::vector<const ColRef *> exact;
            // Pointers into the source's columns. They are good as long as c.src is not assigned
            // again, which holds for the rest of this case.
            for (const ColRef &col : c.src.cols)
                if (col.column.exactSum)
                    exact.push_back(&col);
            // A source without such a column gets COUNT(*) instead, since c.aggArg stays empty.
            if (exact.empty()) {
                c.agg = QStringLiteral("COUNT");
            } else {
                const ColRef *col = exact[std::size_t(m_rng.below(int(exact.size())))];
                c.aggArg = leaf(Ty::Num, col->sql());
                c.aggArg->isColumn = true;
            }
        } else if (c.agg == QLatin1String("COUNT")) {
            static const std::vector<Ty> any = {Ty::Num, Ty::Str, Ty::Date, Ty::Ts, Ty::TsTz};
            // In the remaining cases the argument stays empty, which evaluate() writes as
            // COUNT(*).
            if (m_rng.chance(70))
                c.aggArg = g.expr(m_rng.pick(any), c.src.cols, m_rng.between(0, 2));
        } else {
            static const std::vector<Ty> ordered = {Ty::Num, Ty::Num, Ty::Str, Ty::Str, Ty::Date, Ty::Ts};
            c.aggArg = g.expr(m_rng.pick(ordered), c.src.cols, m_rng.between(0, 2));
        }
        break;
    }
    case Oracle::TlpGroup: {
        c.src = g.source(schema);
        c.pred = g.predicate(c.src.cols, depth);
        static const std::vector<Ty> compared = {Ty::Num, Ty::Num, Ty::Str, Ty::Str, Ty::Date, Ty::Ts};
        c.key = g.expr(m_rng.pick(compared), c.src.cols, m_rng.chance(70) ? 0 : 1);
        c.aggArg = g.expr(m_rng.pick(compared), c.src.cols, m_rng.between(0, 1));
        break;
    }
    case Oracle::TlpHaving: {
        c.src = g.source(schema);
        std::vector<const ColRef *> keys;
        for (const ColRef &col : c.src.cols)
            if (showsAsCompared(col.column.ty))
                keys.push_back(&col);
        // Without a column fit for grouping the check turns into a partition of WHERE, with the
        // fields that one needs filled in here. The break leaves the whole switch.
        if (keys.empty()) {
            c.oracle = Oracle::TlpWhere;
            c.pred = g.predicate(c.src.cols, depth);
            c.select = rowsSelect(c.src.cols, false);
            break;
        }
        c.keyColumn = *keys[std::size_t(m_rng.below(int(keys.size())))];
        // HAVING without GROUP BY: the whole source one group
        if (m_rng.chance(20))
            c.agg = QStringLiteral("ONE GROUP");
        c.pred = g.groupPredicate(c.keyColumn, c.src.cols, depth, c.agg.isEmpty());
        break;
    }
    case Oracle::NoRec:
        c.src = g.source(schema);
        c.pred = g.predicate(c.src.cols, depth);
        break;
    case Oracle::Index:
    case Oracle::View: {
        const int t = m_rng.below(int(schema.tables.size()));
        const Table &table = schema.tables[std::size_t(t)];
        c.src = g.tableSource(table);
        c.pred = g.predicate(c.src.cols, depth);
        c.select = rowsSelect(c.src.cols, false);
        // The views are looked up with the table's own number, so the two lists of the schema have
        // to run in parallel.
        c.viewName = schema.views[std::size_t(t)].first;
        // Keys come from the columns the predicate reads, so that the engine has a reason to use
        // the index. At most two are taken, and CLOB columns are left out because Oracle does not
        // index them this way.
        QStringList cols = columnsIn(c.pred, QStringLiteral("a"));
        QStringList keys;
        for (const QString &name : cols) {
            for (const Column &col : table.columns)
                if (col.name == name && col.ty != Ty::Clob && keys.size() < 2) {
                    QString k = name;
                    if (col.ty == Ty::Str && m_rng.chance(25))
                        k = QStringLiteral("UPPER(%1)").arg(name);
                    else if (m_rng.chance(30))
                        k += QStringLiteral(" DESC");
                    keys << k;
                }
        }
        // The predicate may read no usable column. The table's first column that is not a CLOB
        // serves then.
        if (keys.isEmpty())
            for (const Column &col : table.columns)
                if (col.ty != Ty::Clob && keys.isEmpty())
                    keys << col.name;
        if (keys.isEmpty()) {
            // nothing to index: through a view instead
            c.oracle = Oracle::View;
            break;
        }
        // The name FZ_X is also written in evaluate(), which drops the index, so both must change
        // together. A result looks like "CREATE INDEX FZ_X ON T (UPPER(C1), C2 DESC)".
        c.index = QStringLiteral("CREATE %1INDEX FZ_X ON %2 (%3)")
                      .arg(m_rng.chance(10) ? QStringLiteral("UNIQUE ") : QString(), table.name,
                           keys.join(QStringLiteral(", ")));
        break;
    }
    case Oracle::Plsql: {
        static const std::vector<Ty> types = {Ty::Num, Ty::Num,  Ty::Num, Ty::Str,
                                              Ty::Str, Ty::Date, Ty::Ts,  Ty::Bool};
        c.ty = m_rng.pick(types);
        c.value = g.constantExpr(c.ty, m_rng.between(1, 4));
        break;
    }
    case Oracle::PlsqlRows: {
        const Table &table = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
        c.src = g.tableSource(table);
        static const std::vector<Ty> types = {Ty::Num,  Ty::Num, Ty::Str,  Ty::Str,
                                              Ty::Date, Ty::Ts,  Ty::TsTz, Ty::Bool};
        // Time zones are allowed here though not as a group key, since both sides print the same
        // value with an explicit mask and nothing chooses between equal ones.
        c.ty = m_rng.pick(types);
        c.value = g.plsqlExpr(c.ty, c.src.cols, m_rng.between(0, 3));
        break;
    }
    case Oracle::Order: {
        c.src = g.source(schema);
        static const std::vector<Ty> keys = {Ty::Num, Ty::Num,  Ty::Num, Ty::Str,
                                             Ty::Str, Ty::Date, Ty::Ts,  Ty::TsTz};
        c.key = g.expr(m_rng.pick(keys), c.src.cols, m_rng.between(0, 2));
        static const std::vector<QString> ways = {QStringLiteral("ASC"),
                                                  QStringLiteral("DESC"),
                                                  QStringLiteral("ASC NULLS FIRST"),
                                                  QStringLiteral("DESC NULLS LAST"),
                                                  QStringLiteral("ASC NULLS LAST"),
                                                  QStringLiteral("DESC NULLS FIRST")};
        // agg carries the direction and the place of the NULLs. evaluate() puts it in the query as
        // it is and reads its beginning and end, so a new entry must keep this wording.
        c.agg = m_rng.pick(ways);
        break;
    }
    case Oracle::Dml: {
        const Table &table = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
        c.src = g.tableSource(table);
        c.table = table.name;
        c.pred = g.predicate(c.src.cols, depth);
        // Any column will do, because the UPDATE sets it to itself.
        c.keyColumn = c.src.cols[std::size_t(m_rng.below(int(c.src.cols.size())))];
        break;
    }
    case Oracle::Equivalent:
        makeEquivalent(g, schema, c);
        break;
    case Oracle::Identity:
        makeIdentity(g, schema, c);
        break;
    case Oracle::Atomicity:
        makeAtomicity(g, schema, c);
        break;
    case Oracle::Reference:
        makeReference(g, schema, c);
        break;
    case Oracle::Flow:
        makeFlow(g, schema, c);
        break;
    case Oracle::Constraint:
        makeConstraint(g, schema, c);
        break;
    case Oracle::Grants:
        makeGrants(g, schema, c);
        break;
    case Oracle::Builtins:
        makeBuiltins(g, schema, c);
        break;
    case Oracle::Procedural:
        makeProcedural(g, schema, c);
        break;
    case Oracle::Forms:
        makeForms(g, schema, c);
        break;
    case Oracle::Debugger:
        makeDebugger(g, schema, c);
        break;
    case Oracle::Units:
        makeUnits(g, schema, c);
        break;
    case Oracle::Shapes:
        makeShapes(g, schema, c);
        break;
    }
    return c;
}

bool Tester::sameFailure(const Verdict &a, const Verdict &b) const
{
    // a relation that tells its wrong answers apart by kind keeps the kind it started from
    if (a.status == Verdict::Differs && (a.code >= kFindingKinds || b.code >= kFindingKinds))
        return a.status == b.status && a.code == b.code;
    // Internal errors have to match in code, or a reduction could drift from a hang to some other
    // breakage. For the other statuses the status alone decides, since the text of the answers
    // changes as the check gets smaller.
    return a.status == b.status && (a.status != Verdict::Internal || a.code == b.code);
}

// Changes c in place, keeping a change only if the check still fails in the same way as v. It runs
// on the session where the failure was found, with its data as it stands.
void Tester::reduceCheck(engine::Session &s, Check &c, const Verdict &v)
{
    // This relation has a reduction of its own, which replaces the steps below.
    if (c.oracle == Oracle::Forms) {
        reduceForms(s, c, v);
        return;
    }
    int attempts = 0;
    auto holds = [&]() {
        ++attempts;
        return sameFailure(evaluate(s, c), v);
    };
    // Fewer select items first, then smaller expressions, until nothing more can go.
    for (std::size_t i = 0; i < c.select.size() && c.select.size() > 1 && attempts < 400;) {
        // The item is kept aside to be put back at its old position. After a removal that holds, i
        // stays, because the next item has moved into its place. The last item is never removed,
        // as a query needs one.
        NodePtr gone = c.select[i];
        c.select.erase(c.select.begin() + qsizetype(i));
        if (holds())
            continue;
        c.select.insert(c.select.begin() + qsizetype(i), gone);
        ++i;
    }
    bool changed = true;
    while (changed && attempts < 400) {
        changed = false;
        // Collected anew in each round, since a replaced subtree takes the slots inside it along.
        // Parts the check does not have are empty and add nothing.
        std::vector<NodePtr *> places;
        for (NodePtr &n : c.select)
            collectSlots(n, places);
        collectSlots(c.pred, places);
        collectSlots(c.aggArg, places);
        collectSlots(c.key, places);
        collectSlots(c.value, places);
        for (NodePtr *place : places) {
            const NodePtr was = *place;
            std::vector<NodePtr> candidates;
            // An operand can take the place of its operation only if the type is the same: "A AND
            // B" can become A, but a comparison of numbers cannot become one of its numbers.
            for (const NodePtr &k : was->kids)
                if (k->ty == was->ty)
                    candidates.push_back(k);
            // A bare column is not replaced by a constant. Other expressions of these three types
            // may be.
            if (!was->kids.empty() || !was->isColumn) {
                if (was->ty == Ty::Bool) {
                    candidates.push_back(leaf(Ty::Bool, QStringLiteral("1 = 1")));
                    candidates.push_back(leaf(Ty::Bool, QStringLiteral("1 = 0")));
                } else if (was->ty == Ty::Num) {
                    candidates.push_back(leaf(Ty::Num, QStringLiteral("1")));
                    candidates.push_back(leaf(Ty::Num, QStringLiteral("NULL")));
                } else if (was->ty == Ty::Str) {
                    candidates.push_back(leaf(Ty::Str, QStringLiteral("'a'")));
                    candidates.push_back(leaf(Ty::Str, QStringLiteral("NULL")));
                }
            }
            for (const NodePtr &cand : candidates) {
                // Replacing a node by its own text would hold, count as progress and start the
                // search over for nothing.
                if (cand->render() == was->render())
                    continue;
                *place = cand;
                if (holds()) {
                    changed = true;
                    break;
                }
                *place = was;
            }
            // After a success the places still listed may lie inside the subtree that was dropped,
            // so the round ends here and the next one collects them again.
            if (changed || attempts >= 400)
                break;
        }
    }
}

// Shortens the setup while the check, already reduced, stays the same. Each attempt builds a
// database from nothing, so no state of an earlier attempt can hide or cause the failure.
QStringList Tester::reduceSetup(const QStringList &setup, const Check &c, const Verdict &v)
{
    QStringList kept = setup;
    int attempts = 0;
    auto holds = [&](const QStringList &candidate) {
        ++attempts;
        std::shared_ptr<engine::Session> s = freshDatabase(candidate, false);
        const bool same = sameFailure(evaluate(*s, c), v);
        s->close();
        return same;
    };
    // Halves, then quarters, ... then single statements, as long as the failure stays.
    for (qsizetype chunk = std::max<qsizetype>(1, kept.size() / 2); chunk >= 1 && attempts < 150;
         chunk /= 2) {
        // With 10 statements the chunks are 5, 2 and then 1. After a removal at stays, since the
        // following statements have moved up; otherwise it steps over the chunk that is needed.
        for (qsizetype at = 0; at < kept.size() && attempts < 150;) {
            QStringList candidate = kept;
            candidate.remove(at, std::min(chunk, kept.size() - at));
            if (holds(candidate))
                kept = candidate;
            else
                at += chunk;
        }
        if (chunk == 1)
            break;
    }
    return kept;
}

QStringList expectationNote(const Verdict &v, bool sqlAgainstPlsql)
{
    // Each line goes behind a comment sign in the script, so a line break inside an answer would
    // leave the rest of it as a statement.
    auto line = [](const QString &s) { return QString(s).replace(u'\n', u' '); };
    if (v.status == Verdict::Internal)
        return {
            QStringLiteral("Expected: an answer or a clean Oracle error; ORA-00600, an SQLite error shown "
                           "through, a crash or a statement still running is never Oracle's answer.")};
    // A verdict that agrees or was refused has nothing to expect, so the list is empty.
    if (v.status != Verdict::Differs)
        return {};
    if (v.why.isEmpty())
        return {QStringLiteral("Expected: the relation's other side above (it names no expected answer).")};
    // two answers of the engine, either of which may be the wrong one: each named by its side
    if (sqlAgainstPlsql)
        return {QStringLiteral("PL/SQL's answer: ") + line(v.answered),
                QStringLiteral("SQL's answer: ") + line(v.expected),
                QStringLiteral("  because: ") + line(v.why)};
    return {QStringLiteral("The engine's answer: ") + line(v.answered),
            QStringLiteral("The expected answer: ") + line(v.expected),
            QStringLiteral("  because: ") + line(v.why)};
}

void Tester::writeScript(const Check &c, const QStringList &setup, const Verdict &v)
{
    QDir().mkpath(m_options.outDir);
    // Numbered by the scripts written so far and not by the findings, so the names run on without
    // gaps.
    const int n = int(m_totals.written.size()) + 1;
    const QString path =
        QStringLiteral("%1/finding-seed%2-%3.sql").arg(m_options.outDir).arg(m_options.seed).arg(n);
    // A check that logs on as other accounts ("CONNECT user" among its statements) is written as
    // one script per run of one account's statements, as quarnel-sql runs a script as one account.
    QList<QPair<QString, QStringList>> parts{{QString(), sessionSetup() + setup}};
    bool marked = false;
    for (const QString &sql : v.statements) {
        if (sql.startsWith(QLatin1String("CONNECT "))) {
            // Cuts off the word CONNECT and its space, eight characters, and opens a new part
            // named by the account. The statements after it go there until the next CONNECT.
            parts.append({sql.mid(8), {}});
            continue;
        }
        if (!marked) {
            parts.last().second << QStringLiteral("-- the statements whose answers must agree:");
            marked = true;
        }
        parts.last().second << sql;
    }
    // The first part has the plain name and the others add their number, counted from 2:
    // finding-seed7-1.sql is followed by finding-seed7-1.2.sql.
    auto partPath = [&](qsizetype i) {
        return i == 0 ? path
                      : QStringLiteral("%1/finding-seed%2-%3.%4.sql")
                            .arg(m_options.outDir)
                            .arg(m_options.seed)
                            .arg(n)
                            .arg(i + 1);
    };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // QSaveFile writes to a temporary file and takes the real name at commit(), so leaving
        // early does not leave half a script behind.
        QSaveFile f(partPath(i));
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "engine_tester: cannot write %s\n", qPrintable(partPath(i)));
            return;
        }
        QTextStream out(&f);
        if (i == 0) {
            out << "-- A wrong answer the engine tester found (seed " << m_options.seed << "), reduced.\n"
                << "-- Check: " << oracleName(c.oracle) << ".\n"
                << (c.oracle == Oracle::Reference ? referenceNote(c) : QString()) << "-- "
                << QString(v.detail).replace(u'\n', u' ') << "\n";
            for (const QString &line :
                 expectationNote(v, c.oracle == Oracle::Plsql || c.oracle == Oracle::PlsqlRows))
                out << "-- " << line << "\n";
            if (parts.size() == 1) {
                out << "-- Run it on an empty schema: quarnel-sql USER@SID " << QFileInfo(path).fileName()
                    << "\n";
            } else {
                out << "-- Run it on an empty database, as SYSTEM and then as each account in turn:\n"
                    << "--   quarnel-sql SYSTEM@SID " << QFileInfo(path).fileName() << "\n";
                // One command line for each further part, in the order they have to run. The other
                // accounts share one password, while SYSTEM is named without any.
                for (qsizetype j = 1; j < parts.size(); ++j) {
                    const QString who = parts[j].first;
                    out << "--   quarnel-sql " << who
                        << (who == QLatin1String("SYSTEM") ? QString() : u'/' + m_accountPassword) << "@SID "
                        << QFileInfo(partPath(j)).fileName() << "\n";
                }
            }
        } else {
            out << "-- Part " << i + 1 << " of " << QFileInfo(path).fileName() << ", as " << parts[i].first
                << ".\n";
        }
        // each part is a run of its own, which prints what blocks put out only when asked
        bool printing = false;
        for (const QString &sql : parts[i].second) {
            // Remarks and SET commands are lines of their own and take no terminator. Blocks end
            // with a slash and the remaining statements with a semicolon.
            if (sql.startsWith(QLatin1String("-- "))) {
                out << sql << "\n";
            } else if (sql.startsWith(QLatin1String("SET "))) {
                printing = printing || sql == QLatin1String("SET SERVEROUTPUT ON");
                out << sql << "\n";
            } else if (isBlock(sql)) {
                const QString shown = printingAnswers(sql);
                // Turned on just before the first block that prints and only once in each part. A
                // SET SERVEROUTPUT ON among the statements counts as well.
                if (!printing && shown.contains(QLatin1String("DBMS_OUTPUT.PUT_LINE"), Qt::CaseInsensitive)) {
                    out << "SET SERVEROUTPUT ON\n";
                    printing = true;
                }
                out << shown << "\n/\n";
            } else {
                out << sql << ";\n";
            }
        }
        // The stream has a buffer of its own, so it must be emptied into the file before commit().
        out.flush();
        if (!f.commit())
            return;
    }
    // Noted only when all the parts are in place, and under the name of the first.
    m_totals.written << path;
}

// Takes the check by value, because the reduction rewrites it. The finding is printed before any
// reduction starts, so it is on record even if the reduction crashes the engine.
void Tester::report(const Schema &schema, Check check, const Verdict &v, engine::Session &s)
{
    ++m_totals.findings;
    ++m_totals.findingsBy[int(check.oracle)];
    std::printf("finding %lld (%s, seed %llu, check %lld, after %.1f s): %s\n", m_totals.findings,
                qPrintable(oracleName(check.oracle)), static_cast<unsigned long long>(m_options.seed),
                m_totals.checks, double(QDateTime::currentMSecsSinceEpoch() - m_startMs) / 1000.0,
                qPrintable(v.detail));
    if (m_options.verbose)
        for (const QString &sql : v.statements)
            std::printf("    %s\n", qPrintable(sql));
    std::fflush(stdout);
    // Without a folder for scripts, or with enough of them written, a finding is only counted and
    // printed.
    if (m_options.outDir.isEmpty() || m_totals.written.size() >= m_options.reduceLimit)
        return;
    m_reducing = true;
    reduceCheck(s, check, v);
    // The check comes first and the setup second, so each of the many fresh databases has only the
    // small check to run.
    const QStringList setup = reduceSetup(schema.setup, check, v);
    std::shared_ptr<engine::Session> fresh = freshDatabase(setup, false);
    // The reduction worked on a session with a history, so the result is proved once more from
    // nothing. The verdict of this run is the one written, as its statements and answers belong to
    // the reduced check.
    const Verdict last = evaluate(*fresh, check);
    fresh->close();
    m_reducing = false;
    if (sameFailure(last, v)) {
        writeScript(check, setup, last);
        std::printf("    reduced: %s\n", qPrintable(m_totals.written.last()));
    } else {
        // The failure may depend on what earlier checks did to the database. The full setup goes
        // out then, together with the statements of the verdict first seen.
        writeScript(check, schema.setup, v);
        std::printf("    not reproduced on a fresh database; written whole: %s\n",
                    qPrintable(m_totals.written.last()));
    }
    std::fflush(stdout);
}

void Tester::countCensus(const QStringList &tags)
{
    QSet<QString> entries;
    // A tag counts once for each check, however often the check used it. The empty ones only
    // separate checks.
    for (const QString &tag : distinct(tags)) {
        if (tag.isEmpty())
            continue;
        ++m_totals.census[tag];
        // The first two fields, kind and name, make the entry. A check with two shapes of one
        // entry adds one to each shape but only one to the entry's "written" line.
        entries.insert(tag.section(u'\t', 0, 1));
    }
    for (const QString &entry : std::as_const(entries))
        ++m_totals.census[entry + QStringLiteral("\twritten")];
}

Totals Tester::census()
{
    // each relation's draws apart, so that one relation's census does not move another's
    const struct
    {
        void (*of)(Rng &, int, QStringList &);
        quint64 salt;
    } relations[] = {{shapesCensus, 1}, {proceduralCensus, 2}};
    for (const auto &relation : relations) {
        // The seeds of neighbouring runs lie far apart: seed 5 gives 5000016 and 5000017, and seed
        // 6 begins at 6000019. The same seed gives the same census.
        Rng r(m_options.seed * 1000003 + relation.salt);
        QStringList tags;
        relation.of(r, m_options.censusDraws, tags);
        // the tags of one check run up to an empty one
        QStringList check;
        for (const QString &tag : std::as_const(tags)) {
            if (tag.isEmpty()) {
                countCensus(check);
                ++m_totals.checks;
                check.clear();
            } else {
                check << tag;
            }
        }
        // Takes the tags left after the last empty one. If the list ended with an empty tag, there
        // are none and nothing is added.
        countCensus(check);
    }
    return m_totals;
}

bool writeCensus(const QString &path, const std::map<QString, qint64> &census)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "# kind\tname\tshape\tchecks\n";
    // The map is sorted by tag, so two files can be compared line by line. A tag brings its own
    // tabs and fills the first three columns.
    for (const auto &[tag, checks] : census)
        out << tag << u'\t' << checks << u'\n';
    out.flush();
    return f.commit();
}

Totals Tester::run()
{
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    // The pointer is set only if a census was asked for, and tells the rest of run() whether to
    // gather one.
    if (!m_options.censusFile.isEmpty())
        m_censusRunning = &m_censusPending;
    // Lives until run() returns, so the folder is there for all the databases of the run and goes
    // with them at the end.
    QTemporaryDir tmp;
    m_workDir = m_options.workDir.isEmpty() ? tmp.path() : m_options.workDir;
    QDir().mkpath(m_workDir);
    while (!spent()) {
        // Each generator draws from the same m_rng, so the databases differ while the seed still
        // fixes the whole sequence.
        Generator g(m_rng);
        const Schema schema = g.schema();
        g.setSchema(&schema);
        ++m_totals.databases;
        // The setup counts towards the limit of queries here, unlike in a reduction.
        std::shared_ptr<engine::Session> s = freshDatabase(schema.setup, true);
        for (int i = 0; i < m_options.checksPerDatabase && !spent(); ++i) {
            const Check c = makeCheck(g, schema);
            // Tags gathered while running belong to one check, so those of the last one are
            // cleared first.
            if (m_censusRunning)
                m_censusPending.clear();
            const Verdict v = evaluate(*s, c);
            // Only a check that agreed counts as covering its shapes; one that was refused has not
            // tested them.
            if (m_censusRunning && v.status == Verdict::Agrees)
                countCensus(c.census + m_censusPending);
            ++m_totals.checks;
            ++m_totals.checksBy[int(c.oracle)];
            if (v.status == Verdict::Refused) {
                ++m_totals.refusedBy[int(c.oracle)];
                // Refusals are grouped by error code, and the first of each code keeps its text as
                // the example to show.
                auto &seen = m_totals.refusals[v.code];
                if (seen.first++ == 0)
                    seen.second = v.detail;
            } else if (v.status != Verdict::Agrees) {
                report(schema, c, v, *s);
            }
            // Changes a check left uncommitted are undone, so the next one starts from committed
            // data.
            if (s->inTransaction())
                s->rollback();
        }
        s->close();
        s.reset();
        // the reductions' databases too
        QDir dir(m_workDir);
        // The pattern takes in files whose names go on after .qdb as well. The session is closed
        // and released before this, so its own files are no longer in use.
        for (const QString &f : dir.entryList({QStringLiteral("fz*.qdb*")}, QDir::Files))
            dir.remove(f);
    }
    return m_totals;
}

} // namespace tester
