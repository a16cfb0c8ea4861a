#pragma once

// The local filter of a result grid as text and as a test of one record. The text is
// what the grid shows and the result export prints, a readable SQL-like form:
//   "DEPTNO" = 10 AND "ENAME" IS NOT NULL AND ("SAL" > 1000 OR "SAL" < 100)
// Conditions: name = <> < <= > >= value, name [NOT] LIKE 'pattern', name IS [NOT] NULL,
// joined by AND and OR with parentheses. A name is a word (matched without regard to
// case) or a double-quoted name; a value is a quoted text or a number. Numbers compare
// as exact decimals, never through a double: 12345678901234567 and
// 12345678901234568 differ.

#include "oradb/OraNumber.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class OraQuery;

namespace ResultFilter {

enum class Op
{
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    IsNull,
    IsNotNull
};

// The operators of the custom-filter dialog in its order, with their texts.
QList<Op> dialogOperators();
QString operatorText(Op op);

// One column's condition: "name op value".
struct Condition
{
    QString field;
    Op op = Op::Equal;
    QString value;
    // The value is written as a number (unquoted) and compared as one.
    bool number = false;
};

// "NAME" with any inner double quote doubled.
QString quotedName(const QString &name);
// One condition as filter text; a number that does not parse is written as a text.
QString conditionText(const Condition &condition);
// Two conditions of one column joined by AND or OR, in parentheses when there are two.
QString pairText(const Condition &first, const std::optional<Condition> &second, bool orJoined);

// A parsed filter text, bound to the grid's columns for testing records.
class Expression
{
public:
    // Nothing when the text does not follow the grammar above.
    static std::optional<Expression> parse(const QString &text);

    // The field names of the conditions, in their order.
    QStringList fields() const;
    // Binds each condition's field to a column; false when a field has no column.
    bool bind(const std::function<int(const QString &field, bool quoted)> &columnOf);
    // The record matches; cell gives a column's displayed text, nothing for NULL.
    bool matches(const std::function<std::optional<QString>(int column)> &cell) const;

private:
    struct Node
    {
        enum Kind
        {
            Leaf,
            And,
            Or
        } kind = Leaf;
        Condition condition;
        bool quoted = false;
        std::optional<OraNumber> number;
        int column = -1;
        QList<int> children;
    };
    bool test(const Node &leaf, const std::optional<QString> &value) const;

    QList<Node> m_nodes;
    int m_root = -1;
    friend class Parser;
};

// LIKE with % and _ (no escape character), case-sensitive as in the database.
bool likeMatches(const QString &text, const QString &pattern);

// The values a column's title filter list offers: the displayed texts of every
// record's non-null value, without repeats, numbers in numeric order (numeric) and
// anything else by its text. No cap: the list holds every value there is.
QStringList listValues(const OraQuery &dataset, int column, bool numeric);

} // namespace ResultFilter
