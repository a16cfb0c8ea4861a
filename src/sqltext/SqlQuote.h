#pragma once

// Writing values and names into generated SQL.

#include <QString>
#include <QStringView>

namespace sqltext {

// 'text' with every ' doubled.
QString quoteLiteral(QStringView text);

// "name" with every " doubled; the name keeps its letter case.
QString quoteIdentifier(QStringView name);

// The name as generated SQL writes it: quoted when needsQuotes (the caller's rule on
// reserved words, letter case and characters), else as it is.
QString identifierAsWritten(const QString &name, bool needsQuotes);

} // namespace sqltext
