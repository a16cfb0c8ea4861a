#pragma once

// The statements behind the commands that turn a result into a table or a view, and
// the one that takes a result of the display conditions back to them: built here,
// apart from the windows, so that each text can be checked on its own.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ResultObjects {

// A name for a new object made from the time: the prefix ("TABLE" or "VIEW"),
// "YYYYMMDD", the hour and the minute with two digits each, then the seconds and the
// milliseconds without leading zeros (TABLE2024010509307512 at 09:30:07.512).
QString automaticName(const QString &prefix, const QDateTime &now);

// The name without the double quotes around it when it begins and ends with one.
QString withoutSurroundingQuotes(const QString &name);

// What the name edit of the schema dialog shows for a typed text: upper case unless
// the text begins with a double quote.
QString typedName(const QString &text);

// Why the schema dialog refuses a typed name (empty, a character CP932 cannot hold,
// longer than 30 bytes); empty when the name may be looked up.
QString nameRefusal(const QString &name);

// CREATE TABLE or CREATE VIEW ... AS of the source statement in schema.name. Schema
// and name are written in double quotes where identifiers need them (quotes inside
// doubled), name without its surrounding quotes; the source is trimmed and loses
// a closing semicolon. "CREATE TABLE SCOTT.T1  AS SELECT ... ": two blanks before AS;
// a view ends "WITH READ ONLY ".
QString creationStatement(bool view, const QString &schema, const QString &name, const QString &source);

// The display conditions' statement ("SELECT * FROM ...") rewritten for editing:
// ROWID and the object's columns in place of its first "*".
struct ConditionStatement
{
    QString sql;
    // False when the statement stays as it is: no columns were read or it has no "*".
    bool editable = false;
};
ConditionStatement conditionStatementWithRowId(const QString &statement, const QStringList &columns);

} // namespace ResultObjects
