#pragma once

// What the user and role designers write alike: the GRANT and REVOKE statements of
// roles, system and object privileges (with the workspace, queue and consumer-group
// package calls that take a grant back), the preview of a statement list, the
// duplicate boxes of the grant lists and the password checks. Names go into
// statements as identifiers quoted when they need it, and into package calls as
// string literals with their inner quotes doubled.

#include "objcmd/DesignerSteps.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace GrantRules {

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kYes = QStringLiteral("YES");
inline const QString kNo = QStringLiteral("NO");
// What the preview and every text a user can copy show for a password.
inline const QString kPasswordMask = QStringLiteral("********");
// The loaded flag of a row the dictionary held when the form was loaded.
inline const QString kLoaded = QStringLiteral("*");

// A string literal, inner quotes doubled.
QString literal(const QString &value);
// The designer's name edit without one pair of enclosing double quotes.
QString bareName(const QString &typed);

QString sysGrant(const QString &grantee, const QString &privilege, const QString &adminOption);
QString sysRevoke(const QString &grantee, const QString &privilege);
QString roleGrant(const QString &grantee, const QString &role, const QString &adminOption);
QString roleRevoke(const QString &grantee, const QString &role);

// An object grant as the grids and the removal records hold it.
struct GrantedObject
{
    QString privilege, owner, object, type;
    bool directory = false; // the window's directory test
};
// The queue as the package calls name it: under its owner, so that the grant reaches
// that schema's queue whoever applies it.
QString queueName(const QString &owner, const QString &queue);
// GRANT … ON [DIRECTORY] owner.object TO grantee, with the GRANT option when asked.
QString objectPrivilegeGrant(const QString &grantee, const GrantedObject &g, bool grantOption);
// The revoke of an object grant by its type: the workspace and queue package calls or
// REVOKE … ON [DIRECTORY] owner.object.
QString objectRevoke(const QString &grantee, const GrantedObject &g);
QString switchRevoke(const QString &grantee, const QString &group);

// The preview of statements: each non-blank one, joined by ";" and a line break (a
// line break alone after a statement that ends with ";").
QString previewText(const QStringList &statements);

// ---- over either designer's statement list (sql, preview, kind, row) ----

// The statements as they run.
template <class Statement>
QStringList sqlOf(const QList<Statement> &statements)
{
    QStringList list;
    for (const Statement &s : statements)
        list << s.sql;
    return list;
}
template <class Statement>
QString previewOf(const QList<Statement> &statements)
{
    QStringList previews;
    for (const Statement &s : statements)
        previews << s.preview;
    return previewText(previews);
}
// The statements a save runs: the non-empty ones.
template <class Statement>
QList<Statement> runnable(const QList<Statement> &statements)
{
    QList<Statement> list;
    for (const Statement &s : statements)
        if (!s.sql.trimmed().isEmpty())
            list << s;
    return list;
}
// The steps of the non-empty statements; the CREATE statement of the head kind creates
// the object.
template <class Statement>
DesignerSteps saveStepsOf(const QList<Statement> &statements, decltype(Statement::kind) head)
{
    DesignerSteps steps;
    for (const Statement &s : runnable(statements))
        steps.append(DesignerStep{s.sql, s.kind == head && s.sql.startsWith(QLatin1String("CREATE "))});
    return steps;
}

// ---- folding a statement that ran into the grid rows and removal records ----

template <class List>
bool inRange(const List &list, int row)
{
    return row >= 0 && row < list.size();
}
// Every row still to be granted (the object was just created).
template <class Row>
void clearLoaded(QList<Row> &rows)
{
    for (Row &r : rows)
        r.loaded.clear();
}
// A revoke of a loaded row ran: the grant is gone.
template <class Row>
void foldRevoke(QList<Row> &rows, int row)
{
    if (inRange(rows, row))
        rows[row].loaded.clear();
}
// A grant ran: the row is loaded, its ADMIN option the one at load.
template <class Row>
Row *foldAdminGrant(QList<Row> &rows, int row)
{
    if (!inRange(rows, row))
        return nullptr;
    rows[row].loaded = kLoaded;
    rows[row].defAdminOption = rows[row].adminOption;
    return &rows[row];
}
// A grant without options ran.
template <class Row>
Row *foldGrant(QList<Row> &rows, int row)
{
    if (!inRange(rows, row))
        return nullptr;
    rows[row].loaded = kLoaded;
    return &rows[row];
}
// A removal record's revoke ran: the record is taken back.
template <class Record>
void foldRemoved(QList<Record> &records, int row)
{
    if (inRange(records, row))
        records[row] = Record{};
}

// The duplicate box of a move: heading, the names between double quotes with their
// separators, "は追加済です。".
QString duplicateMessage(const QString &heading, const QString &separator, const QStringList &names);
// The duplicate box of an object privilege.
QString objectDuplicateMessage(const QString &privilege, const QString &owner, const QString &object);
// The first refusal of the password edits (typed texts compared as typed); empty when
// they pass.
QString passwordProblem(const QString &password, const QString &confirm);

} // namespace GrantRules
