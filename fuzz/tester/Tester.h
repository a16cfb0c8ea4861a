#pragma once

// The metamorphic tester: random schemas and queries checked against relations that hold on
// any correct engine, so no second database is needed to know an answer is wrong.

#include "Generator.h"

#include "engine/Engine.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace tester {

enum class Oracle
{
    TlpWhere,     // Q = Q WHERE p ⊎ Q WHERE NOT p ⊎ Q WHERE p IS UNKNOWN
    TlpDistinct,  // the same for SELECT DISTINCT, as sets
    TlpAggregate, // MAX/MIN/COUNT/SUM of Q from those of the three parts; no value beyond MAX/MIN
    TlpGroup,     // GROUP BY counts and maxima from those of the parts
    TlpHaving,    // the groups split by a HAVING condition
    NoRec,        // COUNT(*) WHERE p = rows for which CASE WHEN p THEN 1 END is 1
    Index,        // the same rows before and after CREATE INDEX
    View,         // the same rows through a view and an inline view
    Plsql,        // an expression's value in SQL and in PL/SQL
    PlsqlRows,    // an expression over each row of a table, in SQL and in a PL/SQL cursor loop
    Order,        // ORDER BY agrees with the engine's own comparison and NULLS FIRST/LAST
    Dml,          // UPDATE and DELETE WHERE p touch as many rows as SELECT COUNT(*) WHERE p counts
    Equivalent,   // one question asked in forms the engine translates apart
    Identity,     // values of functions and arithmetic against their documented rules
    Atomicity,    // what a rolled-back or failed statement leaves in a table
    Reference,    // the same query on a reference database, over what both define alike
    Flow,         // PL/SQL control flow against the same flow followed by the tester
    Constraint,   // what constraints refuse and keep against the tester's model of the rows
    Grants,       // what a grantee reaches through another user's views against a model of the grants
    Builtins,     // built-in functions, datatypes and conversions against identities, equivalents and models
    Procedural,   // PL/SQL forms against plain SQL, another way of writing them, or a model
    Forms,        // statement forms (hierarchies, PIVOT, MERGE, view DML, windows, ...) against a model
    Debugger,     // the PL/SQL debugger (DBMS_DEBUG between two sessions) against a model of the program
    Units,  // PL/SQL units as compiled: planted errors, conditional compilation, collections, by a model
    Shapes, // everyday functions, triggers and sequences in every shape a user writes them, by a model
};
constexpr int kOracles = 25;
QString oracleName(Oracle o);

// One check, kept whole so that a reduction can change it and run it again.
struct Check
{
    Oracle oracle = Oracle::TlpWhere;
    Source src;
    std::vector<NodePtr> select;
    NodePtr pred;
    QString agg;   // MAX, MIN, COUNT, SUM; for the order check ASC or DESC and its NULLS
    QString table; // the table a DML check changes
    NodePtr aggArg;
    NodePtr key; // GROUP BY key
    ColRef keyColumn;
    QString index;    // CREATE INDEX for the index check
    QString viewName; // the view over src.singleTable
    Ty ty = Ty::Num;  // PL/SQL check: the type of pred's value expression
    NodePtr value;    // PL/SQL check
    // The reference check's FROM and join condition as PostgreSQL reads them ((+) as LEFT JOIN,
    // MINUS as EXCEPT); its kind of query is in agg, its HAVING in value.
    QString refFrom;
    QString refWhere;
    // which question or scenario of the relations that ask several (equivalent forms, atomicity)
    int form = 0;
    // equivalent forms: the texts its forms share that a reduction keeps
    QStringList fixed;
    // Atomicity check: the kinds of its statements, and values drawn once
    int dml = 0;
    int fault = 0;
    bool immediate = false;
    bool bareMergeInsert = false; // MERGE's INSERT without its column list (every column, in order)
    QStringList drawn;
    QString nls;    // the NLS_DATE_FORMAT a check runs under, or empty: the session's own
    QString layout; // the constraint check's tables
    // What the check writes of forms.tsv's entries, as census tags (censusTag()); only when the
    // run takes a census.
    QStringList census;
};

struct Verdict
{
    enum Status
    {
        Agrees,
        Differs,  // a wrong answer: the statements' answers break the relation
        Refused,  // a clean Oracle error: not a finding
        Internal, // ORA-00600, an SQLite error shown through, a hang
    };
    Status status = Agrees;
    QString detail;
    QStringList statements; // what was run, in order, for the reproduction
    int code = 0;
    // A wrong answer's two sides, which the finding's script names so that a reader can tell the
    // engine's answer from the right one without reading the tester: what the engine answered,
    // the answer the relation expects, and why that one is right (the equivalent form, the
    // identity, PostgreSQL's answer, the tester's model). Every relation sets them through wrong().
    QString answered;
    QString expected;
    QString why;
    // Marks the verdict a wrong answer; detail is the one-line summary, made from the sides
    // when empty.
    void wrong(const QString &engineAnswer, const QString &expectedAnswer, const QString &reason,
               const QString &summary = {});
};

struct Options
{
    quint64 seed = 1;
    qint64 queries = 10000; // statements to run, setup included
    qint64 seconds = 0;     // 0: no time bound
    int checksPerDatabase = 150;
    int hangSeconds = 20; // a statement running longer is a finding
    int reduceLimit = 10; // findings reduced and written out; the rest are only counted
    QString outDir;       // where reproductions go; empty: not written
    QString workDir;      // the databases; a temporary folder when empty
    bool verbose = false;
    int only = -1; // the one relation to check, or -1 for all
    // The self-check: the PL/SQL forms' expected answers are spoiled, so that each of their
    // checks is a finding, reduced and written out as any other.
    bool plant = false;
    // The census of shapes: what the checks that agreed wrote of each entry of forms.tsv, written
    // to this file as TSV (kind, name, shape, checks) at the end; empty: none taken.
    QString censusFile;
    // With a census file: the generators alone, this many checks drawn for each entry they
    // write, without running a statement.
    int censusDraws = 0;
};

struct Totals
{
    qint64 queries = 0;
    qint64 checks = 0;
    qint64 databases = 0;
    std::map<int, qint64> checksBy, refusedBy, findingsBy;
    std::map<int, std::pair<qint64, QString>> refusals; // code → count, first message
    qint64 findings = 0;
    QStringList written;
    std::map<QString, qint64> census; // census tag → checks
};

class Tester
{
public:
    explicit Tester(Options options);
    ~Tester();
    // Runs until the count or the time is spent; the totals say what was found.
    Totals run();

    // The census of the generators alone (Options::censusDraws), without the engine.
    Totals census();

    // Runs a check on a session (public for the self-check and the reducer).
    Verdict evaluate(engine::Session &s, const Check &c);

private:
    std::shared_ptr<engine::Session> freshDatabase(const QStringList &setup, bool countQueries);
    Check makeCheck(Generator &g, const Schema &schema);
    // The relations of their own files: each draws its check and judges it.
    void makeEquivalent(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateEquivalent(engine::Session &s, const Check &c);
    void makeIdentity(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateIdentity(engine::Session &s, const Check &c);
    void makeAtomicity(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateAtomicity(engine::Session &s, const Check &c);
    void makeReference(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateReference(engine::Session &s, const Check &c);
    void makeFlow(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateFlow(engine::Session &s, const Check &c);
    void makeConstraint(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateConstraint(engine::Session &s, const Check &c);
    void makeGrants(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateGrants(engine::Session &s, const Check &c);
    void makeBuiltins(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateBuiltins(engine::Session &s, const Check &c);
    void makeProcedural(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateProcedural(engine::Session &s, const Check &c);
    void makeForms(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateForms(engine::Session &s, const Check &c);
    void reduceForms(engine::Session &s, Check &c, const Verdict &v);
    void makeDebugger(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateDebugger(engine::Session &s, const Check &c);
    void makeUnits(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateUnits(engine::Session &s, const Check &c);
    void makeShapes(Generator &g, const Schema &schema, Check &c);
    Verdict evaluateShapes(engine::Session &s, const Check &c);
    // Starts the reference cluster at the first call; false (said once) when there is none.
    bool referenceReady();
    // A finding's PostgreSQL side for its script, as comment lines.
    QString referenceNote(const Check &c);
    void report(const Schema &schema, Check check, const Verdict &v, engine::Session &s);
    void writeScript(const Check &c, const QStringList &setup, const Verdict &v);
    QStringList reduceSetup(const QStringList &setup, const Check &c, const Verdict &v);
    void reduceCheck(engine::Session &s, Check &c, const Verdict &v);
    bool sameFailure(const Verdict &a, const Verdict &b) const;
    bool spent() const;
    // Adds one check's tags to the census, each once.
    void countCensus(const QStringList &tags);

    struct Answer
    {
        bool ok = false;
        int code = 0;
        QString error;
        QStringList rows;
        qint64 affected = 0;
    };
    // Runs body on s under the watchdog, counted as one statement: its error or hang in the answer.
    Answer guarded(engine::Session &s, const QString &sql, const std::function<void(Answer &)> &body);
    // What a failed answer makes of the verdict: Internal for ORA-00600, SQLite showing through
    // or a hang; otherwise `clean`, unless the check has failed already.
    static void judge(const Answer &a, const QString &sql, Verdict &v, Verdict::Status clean);
    // For a statement whose error is itself the answer under test: only an internal error
    // spoils the verdict (the first one kept). True when it was one.
    static bool judgeInternal(const Answer &a, const QString &sql, Verdict &v);
    // Runs a block that answers through its OUT bind :R; the value, kNull for NULL, is the row.
    Answer runBound(engine::Session &s, const QString &block);
    Answer ask(engine::Session &s, const QString &sql, Verdict &v);
    // Runs a statement of the tester's own (SAVEPOINT, ROLLBACK TO, DROP): any error is a finding.
    Answer control(engine::Session &s, const QString &sql, Verdict &v);
    QString pluck(engine::Session &s, const QString &sql, Verdict &v, bool *ok);
    QString runBlock(engine::Session &s, const QString &block, Verdict &v, bool sqlAnswered);
    static QString plsqlShown(const QString &e, Ty ty);

    Options m_options;
    Rng m_rng;
    Totals m_totals;
    QString m_workDir;
    std::unique_ptr<class Watchdog> m_watchdog;
    QString m_password;
    int m_databaseSerial = 0;
    qint64 m_startMs = 0;
    bool m_reducing = false;
    std::shared_ptr<struct ReferenceState> m_reference;
    // The file of each database session, for the relations that log on to it as other accounts.
    std::map<const engine::Session *, QString> m_paths;
    // The tags of the check being judged that the relation adds as it runs it (those whose
    // statements are made while judging); null when the run takes no census.
    QStringList *m_censusRunning = nullptr;
    QStringList m_censusPending;
    QString m_accountPassword; // of the accounts those relations make, drawn at the first
    // The debugger relation's two sessions on the current database, kept from check to check.
    std::shared_ptr<struct DebugSessions> m_debugSessions;
    // The dictionary views the engine offers (SYS's, as DBA_TAB_COLUMNS lists them to SYSTEM)
    // with their character columns, read once: the grants relation draws its views from them.
    std::map<QString, QStringList> m_dictionaryViews;
    // The every-shape relation's next function entry, grouping form and first use of a sequence,
    // taken in turn; -1 before the first, whose place is drawn.
    int m_functionTurn = -1;
    int m_groupTurn = -1;
    int m_sequenceTurn = -1;
};

// A census tag: one shape of one entry of forms.tsv that a check wrote.
inline QString censusTag(const QString &kind, const QString &name, const QString &shape)
{
    return kind + u'\t' + name + u'\t' + shape;
}
// Each relation's census of its generator alone: `draws` checks drawn for each entry it writes.
void shapesCensus(Rng &r, int draws, QStringList &tags);
void proceduralCensus(Rng &r, int draws, QStringList &tags);
// The package calls of PL/SQL text: each by its arguments' notation.
void packageCallTags(const QString &plsql, QStringList &tags);
// The census as TSV, one line a tag: kind, name, shape and the checks that wrote it; the shape
// "written" counts the checks that wrote the entry at all.
bool writeCensus(const QString &path, const std::map<QString, qint64> &census);

// The head of every reproduction script and of every database the tester makes: formats
// that show every digit of a date or a timestamp.
QStringList sessionSetup();

} // namespace tester
