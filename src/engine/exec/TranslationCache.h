#pragma once

// The cache of translations by statement shape. A load script sends thousands of INSERTs that
// differ only in their literals; parsing and translating each again costs far more than running
// it. Texts of one shape (the same tokens, literals of the same kind) share one translation in
// which the literals that vary are bind parameters, and the prepared SQLite statements of it.
//
// What a literal does to a translation is not guessed: a shape's template is learnt from two
// full translations of texts that differ in some literals. Only where the two SQLite texts differ
// exactly by those literals, each written as the translator writes a plain literal, does the
// literal become a parameter; the literals that were the same in both stay part of the template
// (a date format, say), and a text must repeat them to use it. Only single-row INSERT ... VALUES
// statements whose values are built of literals, binds, operators and function calls are
// served this way, and UPDATEs of one table setting columns to such values for the rows whose
// columns equal literals (a number for a NUMBER column, a text for a VARCHAR2 one), joined by
// AND: no other conditions (a LIKE pattern, a CHAR comparison), no subqueries.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

struct sqlite3_stmt;

namespace engine {

struct PreparedText;

// A statement text cut into its shape and its literals. The literals' values are read in place,
// in the text or, for a string with doubled quotes, in `unescaped`: a load script's INSERTs
// take no string of their own per literal.
struct StatementShape
{
    struct Literal
    {
        qsizetype offset = 0; // where the literal starts in the text
        qsizetype from = 0;   // where its value starts in the text, or in unescaped
        qsizetype length = 0; // its value's length
        bool inText = true;   // the value stands in the text as it is
        char kind = 'S';      // 'S' string, 'I' integer, 'D' other number
    };
    QString key;       // the tokens, each literal replaced by its kind
    QString text;      // the statement (shared with the caller's string)
    QString unescaped; // the values of strings with doubled quotes, one after another
    QList<Literal> literals;

    QStringView value(qsizetype i) const
    {
        const Literal &l = literals.at(i);
        return QStringView(l.inText ? text : unescaped).sliced(l.from, l.length);
    }
};

// The shape of an INSERT or UPDATE text; nothing for other statements or texts the cache leaves
// alone.
std::optional<StatementShape> statementShape(const QString &sql);

class ShapeCache
{
public:
    ShapeCache() = default;
    ShapeCache(const ShapeCache &) = delete;
    ShapeCache &operator=(const ShapeCache &) = delete;
    ~ShapeCache();

    // A text of a learnt shape: the shape's translation with this text's literals bound, sharing
    // the shape's prepared statements; nullptr when no template of the shape fits.
    std::shared_ptr<PreparedText> find(const QString &sql, const StatementShape &shape, quint64 generation);
    // After a full translation of a text of that shape: keeps it as the shape's sample, or
    // learns a template from the sample and it.
    void learn(const StatementShape &shape, const std::shared_ptr<PreparedText> &text);
    // Forgets everything (schema change, ALTER SESSION); idle prepared statements are finalized.
    void clear();

private:
    struct Template
    {
        QList<int> holes;                   // literal index of each parameter, in parameter order
        QList<bool> holeAsText;             // the parameter stands for the literal's text form ('1' for 1)
        QList<bool> isHole;                 // per literal
        QStringList fixedValues;            // per literal: the value a text must repeat (unused for holes)
        std::shared_ptr<PreparedText> text; // the translation with parameters; owns the idle statements
    };
    struct Entry
    {
        StatementShape sample;
        std::shared_ptr<PreparedText> sampleText;
        QList<Template> templates;
        QList<bool> holeable; // per literal: a literal value of the VALUES list (not a type's length)
        int failures = 0;     // pairs of texts no template could be learnt from
    };
    QHash<QString, Entry> m_entries;
};

} // namespace engine
