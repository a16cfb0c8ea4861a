/*
 * Builds the SQL text that asks whether the server offers the debugger package, whether a stored
 * unit carries debug information, and which subprograms and arguments there are to call. Nothing
 * is executed here: the functions join strings and return them. A query with both a DBA_ and an
 * ALL_ form comes back as a DictStatement, the DBA_ text first; the others come back as one
 * string.
 */
#include "dictionary/DebugLaunchStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// Ends in a blank, so the piece that follows can start straight with AND or ORDER BY.
QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

} // namespace

DictStatement debugPackagePresent()
{
    const QString rest = QStringLiteral("WHERE OWNER = 'SYS' ") +
                         QStringLiteral("AND OBJECT_NAME = 'DBMS_DEBUG' ") +
                         QStringLiteral("AND OBJECT_TYPE = 'PACKAGE' ");
    // Both texts share rest, so a changed condition reaches the two views alike.
    return {QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS ") + rest,
            QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS ") + rest};
}

QString unitDebugInfo(const QString &owner, const QString &name, const QString &kind)
{
    return QStringLiteral("SELECT DEBUGINFO FROM SYS.ALL_PROBE_OBJECTS ") + QStringLiteral("WHERE OWNER = ") +
           literal(owner) + QStringLiteral("AND OBJECT_NAME = ") + literal(name) +
           QStringLiteral("AND OBJECT_TYPE = ") + literal(kind);
}

QString unitArguments(const QString &owner, const QString &name)
{
    // ALL_ARGUMENTS names the package of a packaged subprogram in PACKAGE_NAME; the IS NULL test
    // is what keeps those rows out.
    return QStringLiteral("SELECT * FROM ALL_ARGUMENTS ") + QStringLiteral("WHERE OWNER = ") +
           literal(owner) + QStringLiteral("AND OBJECT_NAME = ") + literal(name) +
           QStringLiteral("AND PACKAGE_NAME IS NULL ") + QStringLiteral("ORDER BY SEQUENCE ");
}

DictStatement packageSubprograms(const QString &owner, const QString &package)
{
    // Overloads in their number's order: OVERLOAD is text, and "10" would sort before "2".
    const QString rest = QStringLiteral("WHERE OWNER = ") + literal(owner) +
                         QStringLiteral("AND OBJECT_NAME = ") + literal(package) +
                         QStringLiteral("AND PROCEDURE_NAME IS NOT NULL ") +
                         QStringLiteral("ORDER BY PROCEDURE_NAME, TO_NUMBER(OVERLOAD) ");
    return {QStringLiteral("SELECT PROCEDURE_NAME, OVERLOAD FROM SYS.DBA_PROCEDURES ") + rest,
            QStringLiteral("SELECT PROCEDURE_NAME, OVERLOAD FROM SYS.ALL_PROCEDURES ") + rest};
}

QString subprogramArguments(const QString &owner, const QString &package, const QString &subprogram,
                            const QString &overload)
{
    // An SQL equality test does not match NULL, so a subprogram without an overload number needs
    // IS NULL, while overload "2" gives AND OVERLOAD = '2'. The parentheses limit the choice to
    // this one condition; ORDER BY follows in both cases.
    return QStringLiteral("SELECT * FROM ALL_ARGUMENTS ") + QStringLiteral("WHERE OWNER = ") +
           literal(owner) + QStringLiteral("AND PACKAGE_NAME = ") + literal(package) +
           QStringLiteral("AND OBJECT_NAME = ") + literal(subprogram) +
           (overload.isEmpty() ? QStringLiteral("AND OVERLOAD IS NULL ")
                               : QStringLiteral("AND OVERLOAD = ") + literal(overload)) +
           QStringLiteral("ORDER BY SEQUENCE ");
}

} // namespace dict
