#pragma once

#include <functional>

// What the tester's relations share: how rows are shown and compared, and the texts of the
// queries every relation builds on.

#include "Generator.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tester {

struct Verdict;

// A NULL in a row as the tester shows it, and the separator of a row's values.
extern const QString kNull;
inline constexpr QChar kSep = u'\x1f';
inline constexpr int kRowCap = 50000;
// A wrong answer's Verdict::code from here up names its kind, which a reduction keeps.
inline constexpr int kFindingKinds = 900000;

// " WHERE " with the source's join condition and extra, or nothing.
QString where(const Source &src, const QString &extra);
// The three parts of a ternary partition by p.
QStringList parts(const QString &p);
QString selectList(const std::vector<NodePtr> &select);
// What is in one list of rows and not in the other, for a finding's detail.
QString describeDifference(const QStringList &a, const QStringList &b, const QString &aName,
                           const QString &bName);
// Rows as a finding shows an answer: their count and the first of them.
QString shownRows(const QStringList &rows);
// A rule's text with its marks filled: %0 to %9 become that input in parentheses, so that -%0 of
// a negative number stays a negation; %X becomes what `value` gives for X, or stays as written
// when it gives a null string.
QString fillRule(const QString &text, const std::function<QString(QChar)> &value);
// The lines of a finding's script that name the engine's answer, the expected one and why; of a
// relation of SQL against PL/SQL, each side's answer.
QStringList expectationNote(const Verdict &v, bool sqlAgainstPlsql = false);
QStringList sorted(QStringList l);
QStringList distinct(QStringList l);

} // namespace tester
