#pragma once

// The sequence designer's rules, free of windows and of the database: the definition read
// from the form, the three statement texts built from it, the input checks, and the
// arithmetic of the current-value dialog. Every value is exact decimal text: sequences
// run to 28 digits, far past what a 32-bit integer or a double's 15 digits hold.

#include "oradb/OraNumber.h"

#include <QString>

#include <optional>

namespace SequenceRules {

// The cache choice of the form.
enum CacheMode
{
    CacheDefault = 0,
    CacheNone = 1,
    CacheSize = 2
};

// The sequence as the form shows it: the texts of its controls.
struct SequenceDefinition
{
    QString schema; // as listed, the dictionary's form
    QString name;   // as typed: may be enclosed in double quotes
    bool descending = false;
    QString minValue;
    QString maxValue;
    QString increment; // without sign
    QString iniValue;  // START WITH in modes 0 and 1, the last number otherwise
    bool cycle = false;
    bool order = false;
    int cacheMode = CacheDefault;
    QString cacheSize;
    bool operator==(const SequenceDefinition &other) const = default;
};

// ---- values ----

// The text a value edit shows for a number: plain digits up to 18 integer digits, beyond
// that the exponent form ("1E28", "1.5E20") where it is the shorter one; a number whose
// digits are all significant (27 nines) keeps them in full, exactly as it is stored.
// A text that is not a number comes back as it is.
QString valueText(const QString &text);
// The number a value edit's text denotes.
std::optional<OraNumber> valueOf(const QString &text);

// The schema and name of every statement: "SCHEMA.NAME " with each part in double quotes
// where the identifier needs them.
QString qualifiedName(const QString &schema, const QString &name);

// ---- statements ----

// The preview of modes 0, 1 and 3: three lines joined by CR LF.
QString previewText(const SequenceDefinition &definition);
// The statement modes 0 and 1 run, on one line in its own clause order.
QString createStatement(const SequenceDefinition &definition);
// The edit mode's statement: only what differs from the loaded copy, three lines joined
// by CR LF after "ALTER SEQUENCE ".
QString alterStatement(const SequenceDefinition &definition, const SequenceDefinition &loaded);
// The value clause of the cache choice in a CREATE ("CACHE 20 ", "NOCACHE ", "CACHE 50 ").
QString cacheClause(const SequenceDefinition &definition);

// ---- checks ----

// The control a refused check puts the focus on.
enum class Field
{
    None,
    Name,
    MinValue,
    MaxValue,
    Increment,
    IniValue,
    CacheSize
};

struct CheckResult
{
    QString message; // empty: passed
    Field field = Field::None;
    bool ok() const { return message.isEmpty(); }
};

// Step 1 of the checks: an empty value edit reads "0".
void fillEmptyValues(SequenceDefinition &definition);
// Checks 2 to 10 of modes 0 and 1, in their order (the existence check 11 needs the database).
CheckResult checkCreate(const SequenceDefinition &definition);
// Check 8 alone, the only one edit mode runs.
CheckResult checkCacheSize(const SequenceDefinition &definition);

// ---- the current-value dialog ----

// The value range of the dialog's spin edit and its step (INCREMENT_BY, with its sign).
struct ValueRange
{
    OraNumber minimum;
    OraNumber maximum;
    OraNumber step;
};

// The range from the next value and the sequence's bounds.
ValueRange rangeFrom(const OraNumber &next, const OraNumber &increment, const OraNumber &minValue,
                     const OraNumber &maxValue);
// The chosen value put on the grid of the range: clamped to a bound it stays there, else
// moved towards the far bound onto the next multiple of the step from the near one.
OraNumber snap(const OraNumber &value, const ValueRange &range);

// The loop of "指定した値で更新": it draws while the compared value (the last number of an
// uncached sequence, the current value of a cached one) lies before the target in the step's
// direction. It ends when that value reached or passed the target (another session may
// have drawn too), when it went backwards (the sequence wrapped), and at the latest after
// as many draws as the distance from the start holds whole steps, rounded up.
class Advance
{
public:
    Advance(const OraNumber &start, const OraNumber &target, const OraNumber &increment);
    bool finished() const { return m_finished; }
    // The compared value after one more draw.
    void drawn(const OraNumber &current);
    // The same for the text of a drawn value, whose compared value lies offset beyond it
    // (an uncached sequence's last number is the drawn value plus the increment). While
    // every value fits 64 bits the loop needs no decimal arithmetic: it runs once per draw.
    void drawnText(const QString &drawnValue, const OraNumber &offset);

private:
    bool reached(const OraNumber &value) const;
    // Leaves the 64-bit form for good.
    void widen();

    OraNumber m_target;
    OraNumber m_increment;
    OraNumber m_previous;
    OraNumber m_expected; // start + draws * increment
    bool m_finished = false;

    // The same state in 64 bits while everything fits.
    struct Small
    {
        qint64 target = 0;
        qint64 increment = 0;
        qint64 previous = 0;
        qint64 expected = 0;
        qint64 offset = 0;
        bool offsetKnown = false;
    };
    std::optional<Small> m_small;
};

} // namespace SequenceRules
