#pragma once

// Expressions of index keys and virtual columns as Oracle's dictionary shows them: the text is
// kept as written, and the views give Oracle's form of it, the table's columns quoted and upper
// case, the rest upper case and without blanks around operators (UPPER("B"), "A"*2).

#include <QSet>
#include <QString>

struct sqlite3;

namespace engine::catalog {

QString oracleExpressionText(const QString &text, const QSet<QString> &columns);

// ora_expression_text(text, columns): columns is a JSON array of the table's column names.
void registerExpressionText(sqlite3 *db);

} // namespace engine::catalog
