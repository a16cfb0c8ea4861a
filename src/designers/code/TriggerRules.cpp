#include "designers/code/TriggerRules.h"

#include "core/StoredSource.h"
#include "designers/code/StoredUnitRules.h"
#include "objcmd/ObjectNames.h"
#include "sqltext/SqlQuote.h"

#include <QRegularExpression>

namespace TriggerRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

const char *const kDdlEvents[] = {"ALTER",
                                  "ANALYZE",
                                  "ASSOCIATE STATISTICS",
                                  "AUDIT",
                                  "COMMENT",
                                  "CREATE",
                                  "DISASSOCIATE STATISTICS",
                                  "DROP",
                                  "GRANT",
                                  "NOAUDIT",
                                  "RENAME",
                                  "REVOKE",
                                  "TRUNCATE",
                                  "DDL"};

// Owner and object names of the statement: bare, or between double quotes when needed.
QString written(const QString &name)
{
    return objcmd::identifierForm(name);
}

QString eventsPart(const TriggerDefinition &t)
{
    QString sql;
    if (t.target == Target::Table || t.target == Target::View) {
        if (t.insert)
            sql += kCrLf + QStringLiteral("INSERT ");
        if (t.remove)
            sql += (t.insert ? QStringLiteral("OR ") : QString()) + kCrLf + QStringLiteral("DELETE ");
        if (t.update) {
            sql += (t.insert || t.remove ? QStringLiteral("OR ") : QString()) + kCrLf +
                   QStringLiteral("UPDATE ");
            if (t.target == Target::Table && !t.updateColumns.isEmpty()) {
                QString list;
                for (const QString &column : t.updateColumns)
                    list += (list.isEmpty() ? QStringLiteral("OF ") : QStringLiteral(", ")) + written(column);
                sql += list + QStringLiteral(" ");
            }
        }
        return sql;
    }
    // Schema and database events: the "OR " begins the next line.
    if (!t.events.isEmpty())
        sql += kCrLf + t.events.join(kCrLf + QStringLiteral("OR ")) + QStringLiteral(" ");
    return sql;
}

QString targetPart(const TriggerDefinition &t)
{
    switch (t.target) {
    case Target::Table:
    case Target::View:
        return kCrLf + QStringLiteral("ON ") + written(t.targetOwner) + QStringLiteral(".") +
               written(t.targetName) + QStringLiteral(" ");
    case Target::Schema:
        return kCrLf + QStringLiteral("ON ") + written(t.schema) + QStringLiteral(".SCHEMA ");
    case Target::Database:
        break;
    }
    return kCrLf + QStringLiteral("ON DATABASE ");
}

// A compound trigger's body (made by a script: the designer has no form for one) stands under
// "FOR events ON target", its timing points being its own sections.
bool compoundBody(const TriggerDefinition &t)
{
    static const QRegularExpression compound(QStringLiteral("^\\s*COMPOUND\\s+TRIGGER\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    return (t.target == Target::Table || t.target == Target::View) && compound.match(t.body).hasMatch();
}

QString rowPart(const TriggerDefinition &t)
{
    if ((t.target != Target::Table && t.target != Target::View) || !t.rowTrigger || compoundBody(t))
        return QString();
    QString sql;
    // The correlation names go as typed, never quoted.
    if (!t.refOld.isEmpty() && !t.refNew.isEmpty())
        sql += kCrLf + QStringLiteral("REFERENCING OLD AS ") + t.refOld + QStringLiteral(" NEW AS ") +
               t.refNew + QStringLiteral(" ");
    else if (!t.refOld.isEmpty())
        sql += kCrLf + QStringLiteral("REFERENCING OLD AS ") + t.refOld + QStringLiteral(" NEW AS NEW ");
    else if (!t.refNew.isEmpty())
        sql += kCrLf + QStringLiteral("REFERENCING OLD AS OLD NEW AS ") + t.refNew + QStringLiteral(" ");
    if (t.target == Target::Table) {
        // A condition of blanks alone would give the invalid "WHEN ()": no WHEN then.
        const QString when = storedsource::trimmedText(t.when);
        if (when.isEmpty())
            sql += kCrLf + QStringLiteral("FOR EACH ROW ");
        else
            sql += kCrLf + QStringLiteral("FOR EACH ROW WHEN (") + when + QStringLiteral(")");
    }
    return sql;
}

} // namespace

QString triggerName(const QString &typed)
{
    if (!typed.isEmpty() && typed.front() == u'"' && typed.back() == u'"')
        return typed.size() < 2 ? QString() : typed.mid(1, typed.size() - 2);
    return typed;
}

QString createStatement(const TriggerDefinition &t)
{
    QString sql =
        t.replace ? QStringLiteral("CREATE OR REPLACE TRIGGER ") : QStringLiteral("CREATE TRIGGER ");
    sql += written(t.owner) + QStringLiteral(".");
    sql += written(triggerName(t.name)) + QStringLiteral(" ");
    if (compoundBody(t))
        sql += QStringLiteral("FOR ");
    else if (t.target == Target::View)
        sql += QStringLiteral("INSTEAD OF ");
    else if (t.timing == Timing::Before)
        sql += QStringLiteral("BEFORE ");
    else if (t.timing == Timing::After)
        sql += QStringLiteral("AFTER ");
    sql += eventsPart(t);
    sql += targetPart(t);
    sql += rowPart(t);
    sql += kCrLf;
    for (const QString &line : StoredUnitRules::sourceLines(t.body))
        sql += line + kCrLf;
    return sql;
}

QString alterStatement(const TriggerDefinition &t)
{
    const bool enable = t.mode == 0 || t.enabled;
    return QStringLiteral("ALTER TRIGGER ") + sqltext::quoteIdentifier(t.owner) + QStringLiteral(".") +
           sqltext::quoteIdentifier(triggerName(t.name)) +
           (enable ? QStringLiteral(" ENABLE ") : QStringLiteral(" DISABLE "));
}

DesignerSteps saveSteps(const TriggerDefinition &t, const QString &createRan)
{
    DesignerSteps steps;
    const QString create = createStatement(t);
    if (create != createRan)
        steps << DesignerStep{create, true};
    steps << DesignerStep{alterStatement(t), false};
    return steps;
}

QList<EventRow> eventRows(Target target, Timing timing)
{
    QStringList database;
    const bool after = timing == Timing::After;
    if (target == Target::Schema)
        database = after ? QStringList{QStringLiteral("LOGON"), QStringLiteral("SERVERERROR"),
                                       QStringLiteral("SUSPEND")}
                         : QStringList{QStringLiteral("LOGOFF")};
    else if (target == Target::Database)
        database = after ? QStringList{QStringLiteral("LOGON"), QStringLiteral("SERVERERROR"),
                                       QStringLiteral("STARTUP"), QStringLiteral("SUSPEND")}
                         : QStringList{QStringLiteral("LOGOFF"), QStringLiteral("SHUTDOWN")};
    else
        return {};
    QList<EventRow> rows;
    for (const QString &name : std::as_const(database))
        rows << EventRow{name, QStringLiteral("Database")};
    for (const char *name : kDdlEvents)
        rows << EventRow{QString::fromLatin1(name), QStringLiteral("DDL")};
    return rows;
}

std::optional<Target> targetOfBaseObjectType(const QString &baseObjectType)
{
    if (baseObjectType == QLatin1String("TABLE"))
        return Target::Table;
    if (baseObjectType == QLatin1String("VIEW"))
        return Target::View;
    if (baseObjectType == QLatin1String("SCHEMA"))
        return Target::Schema;
    if (baseObjectType.trimmed() == QLatin1String("DATABASE"))
        return Target::Database;
    return std::nullopt;
}

bool isAfterTrigger(const QString &triggerType)
{
    return triggerType.toUpper().contains(QLatin1String("AFTER"));
}

bool isRowTrigger(const QString &triggerType)
{
    return triggerType.toUpper().contains(QLatin1String("EACH ROW"));
}

ReferencingNames referencingNames(const QString &text)
{
    ReferencingNames names;
    const QString newAs = QStringLiteral(" NEW AS ");
    qsizetype at = text.indexOf(newAs);
    if (at >= 0) {
        const qsizetype start = at + newAs.size();
        const qsizetype blank = text.indexOf(u' ', start);
        if (blank >= 0)
            names.newName = text.mid(start, blank - start);
    }
    const QString oldAs = QStringLiteral(" OLD AS ");
    at = text.indexOf(oldAs);
    if (at >= 0) {
        const qsizetype start = at + oldAs.size();
        const qsizetype blank = text.indexOf(u' ', start);
        names.oldName = blank >= 0 ? text.mid(start, blank - start) : text.mid(start);
    }
    return names;
}

DmlEvents dmlEvents(const QString &triggeringEvent)
{
    const QString upper = triggeringEvent.toUpper();
    return DmlEvents{upper.contains(QLatin1String("INSERT")), upper.contains(QLatin1String("DELETE")),
                     upper.contains(QLatin1String("UPDATE"))};
}

QStringList splitEvents(const QString &triggeringEvent)
{
    QStringList names;
    for (QString name : triggeringEvent.split(QStringLiteral(" OR "))) {
        name.remove(u'"');
        name = name.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace TriggerRules
