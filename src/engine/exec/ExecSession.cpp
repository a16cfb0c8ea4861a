// Session and system statements: ALTER SESSION (NLS settings, the current schema, closing a
// database link), ALTER SYSTEM (kill a session, the accepted no-ops), EXPLAIN PLAN and LOCK TABLE.

#include "engine/exec/ExecSession.h"
#include "engine/exec/PlanSources.h"
#include "engine/functions/Nls.h"
#include "engine/values/DateTime.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

namespace engine {

namespace {

using ast::StatementKind;

const QSet<QString> &acceptedSessionParameters()
{
    static const QSet<QString> names{QStringLiteral("NLS_SORT"),
                                     QStringLiteral("NLS_COMP"),
                                     QStringLiteral("NLS_CALENDAR"),
                                     QStringLiteral("NLS_TIMESTAMP_TZ_FORMAT"),
                                     QStringLiteral("NLS_TIME_FORMAT"),
                                     QStringLiteral("NLS_TIME_TZ_FORMAT"),
                                     QStringLiteral("NLS_DUAL_CURRENCY"),
                                     QStringLiteral("NLS_NCHAR_CONV_EXCP"),
                                     QStringLiteral("TIME_ZONE"),
                                     QStringLiteral("OPTIMIZER_MODE"),
                                     QStringLiteral("SQL_TRACE"),
                                     QStringLiteral("STATISTICS_LEVEL"),
                                     QStringLiteral("TIMED_STATISTICS"),
                                     QStringLiteral("CURSOR_SHARING"),
                                     QStringLiteral("EVENTS"),
                                     QStringLiteral("PLSQL_DEBUG"),
                                     QStringLiteral("PLSQL_WARNINGS"),
                                     QStringLiteral("PLSQL_OPTIMIZE_LEVEL"),
                                     QStringLiteral("PLSQL_CODE_TYPE"),
                                     QStringLiteral("PLSQL_CCFLAGS"),
                                     QStringLiteral("SKIP_UNUSABLE_INDEXES"),
                                     QStringLiteral("EDITION"),
                                     QStringLiteral("DB_FILE_MULTIBLOCK_READ_COUNT"),
                                     QStringLiteral("SORT_AREA_SIZE"),
                                     QStringLiteral("HASH_AREA_SIZE"),
                                     QStringLiteral("WORKAREA_SIZE_POLICY"),
                                     QStringLiteral("GLOBAL_NAMES"),
                                     QStringLiteral("RECYCLEBIN"),
                                     QStringLiteral("DDL_LOCK_TIMEOUT"),
                                     QStringLiteral("TRACEFILE_IDENTIFIER"),
                                     QStringLiteral("OPTIMIZER_INDEX_COST_ADJ"),
                                     QStringLiteral("OPTIMIZER_INDEX_CACHING"),
                                     QStringLiteral("QUERY_REWRITE_ENABLED"),
                                     QStringLiteral("STAR_TRANSFORMATION_ENABLED"),
                                     QStringLiteral("SESSION_CACHED_CURSORS"),
                                     QStringLiteral("CONSTRAINTS"),
                                     QStringLiteral("ISOLATION_LEVEL"),
                                     QStringLiteral("COMMIT_WRITE"),
                                     QStringLiteral("SQL_TRACE"),
                                     QStringLiteral("PARALLEL_DEGREE_POLICY")};
    return names;
}

// The NLS parameters whose values the engine honours (Nls.h); false for any other.
bool applyNlsSetting(exec::ExecContext &ctx, const ast::AlterSessionStatement::Setting &setting)
{
    const QString &p = setting.parameter;
    FunctionContext &f = ctx.functions();
    const QString upper = setting.value.trimmed().toUpper();
    if (p == QLatin1String("NLS_LANGUAGE") || p == QLatin1String("NLS_DATE_LANGUAGE")) {
        if (!isShippedNlsLanguage(setting.value))
            ctx.fail(12705, {}, setting.offset);
        // The language of messages follows NLS_LANGUAGE; the date language follows both.
        if (p == QLatin1String("NLS_LANGUAGE")) {
            f.language = upper == QLatin1String("JAPANESE") ? Language::Japanese : Language::English;
            f.nlsLanguage = upper;
        }
        f.nlsDateLanguage = upper;
    } else if (p == QLatin1String("NLS_TERRITORY")) {
        const NlsTerritory *t = findNlsTerritory(setting.value);
        if (!t)
            ctx.fail(12705, {}, setting.offset);
        applyNlsTerritory(f, *t);
    } else if (p == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
        if (!isValidNumericCharacters(setting.value))
            ctx.fail(12705, {}, setting.offset);
        f.nlsNumericCharacters = setting.value;
    } else if (p == QLatin1String("NLS_ISO_CURRENCY")) {
        if (!findNlsTerritory(setting.value))
            ctx.fail(12705, {}, setting.offset);
        f.nlsIsoCurrency = upper;
    } else if (p == QLatin1String("NLS_CURRENCY") || p == QLatin1String("NLS_DUAL_CURRENCY")) {
        if (setting.value.isEmpty() || setting.value.size() > 10)
            ctx.fail(12705, {}, setting.offset);
        (p == QLatin1String("NLS_CURRENCY") ? f.nlsCurrency : f.nlsDualCurrency) = setting.value;
    } else if (p == QLatin1String("NLS_LENGTH_SEMANTICS")) {
        if (upper != QLatin1String("BYTE") && upper != QLatin1String("CHAR"))
            ctx.fail(12705, {}, setting.offset);
        f.nlsLengthChar = upper == QLatin1String("CHAR");
    } else {
        return false;
    }
    return true;
}

} // namespace

void exec::session::executeAlterSession(ExecContext &ctx, const ast::AlterSessionStatement &s)
{
    // ALTER SESSION CLOSE DATABASE LINK name
    static const QRegularExpression closeLink(
        QStringLiteral("^CLOSE\\s+DATABASE\\s+LINK\\s+(\"[^\"]+\"|\\S+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = closeLink.match(s.otherText.trimmed()); m.hasMatch()) {
        const QString name = m.captured(1);
        ctx.closeDatabaseLink(name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name.toUpper(),
                              s.offset);
        return;
    }
    for (const auto &setting : s.settings) {
        const QString &p = setting.parameter;
        if (applyNlsSetting(ctx, setting) || applyCompilerSetting(ctx, setting)) {
            continue;
        } else if (p == QLatin1String("NLS_DATE_FORMAT") || p == QLatin1String("NLS_TIMESTAMP_FORMAT")) {
            // refused here, where the server refuses it, not at every conversion after it
            const bool timestamp = p == QLatin1String("NLS_TIMESTAMP_FORMAT");
            try {
                checkSessionDateFormat(setting.value, timestamp, ctx.language());
            } catch (const OraException &) {
                ctx.fail(1821, {}, setting.offset);
            }
            (timestamp ? ctx.functions().nlsTimestampFormat : ctx.functions().nlsDateFormat) = setting.value;
        } else if (p == QLatin1String("NLS_TIMESTAMP_TZ_FORMAT")) {
            ctx.functions().nlsTimestampTzFormat = setting.value;
        } else if (p == QLatin1String("TIME_ZONE")) {
            ctx.functions().timeZone =
                timeZoneSetting(setting.value, setting.quoted, ctx.functions().language);
        } else if (p == QLatin1String("PLSQL_DEBUG")) {
            const QString value = setting.value.trimmed().toUpper();
            if (value != QLatin1String("TRUE") && value != QLatin1String("FALSE"))
                ctx.fail(96, {value, QStringLiteral("plsql_debug"), QStringLiteral("TRUE, FALSE")},
                         setting.offset);
            ctx.functions().plsqlDebug = value == QLatin1String("TRUE");
        } else if (p == QLatin1String("CURRENT_SCHEMA")) {
            const QString schema = setting.value;
            const auto account = catalog::findUser(ctx.db(), schema);
            if (!account || account->isRole)
                ctx.fail(1435, {}, setting.offset);
            ctx.setCurrentSchema(account->name);
        } else if (!acceptedSessionParameters().contains(p)) {
            ctx.fail(2248, {}, setting.offset);
        }
    }
    ctx.invalidateCache();
}

void exec::session::executeAlterSystem(ExecContext &ctx, const ast::AlterSystemStatement &s)
{
    // The privilege is asked before the form: a user without it learns nothing of what the
    // system would do.
    ctx.requirePrivilege(QStringLiteral("ALTER SYSTEM"), s.offset);
    if (!s.killSession) {
        const QString other = s.otherText.trimmed().toUpper();
        if (other.startsWith(QLatin1String("FLUSH")) || other.startsWith(QLatin1String("CHECKPOINT")) ||
            other.startsWith(QLatin1String("SWITCH LOGFILE")))
            return;
        ctx.fail(3001, {QStringLiteral("ALTER SYSTEM ") + other.section(u' ', 0, 0)}, s.offset);
    }
    static const QRegularExpression idForm(
        QStringLiteral("^\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(,\\s*@\\d+\\s*)?$"));
    const auto m = idForm.match(s.sessionText);
    if (!m.hasMatch())
        ctx.fail(26, {}, s.offset);
    const int sidValue = m.captured(1).toInt();
    const int serialValue = m.captured(2).toInt();
    if (sidValue == ctx.info().sid && serialValue == ctx.info().serial)
        ctx.fail(27, {}, s.offset);
    const int error = ctx.database().killSession(sidValue, serialValue);
    if (error)
        ctx.fail(error, {}, s.offset);
}

void exec::session::executeLockTable(ExecContext &ctx, const ast::LockTableStatement &s)
{
    for (const ast::QualifiedName &name : s.tables) {
        if (!name.dblink.text.isEmpty())
            ctx.fail(3001, {QStringLiteral("LOCK TABLE over a database link")}, name.dblink.offset);
        const QString schema = name.hasSchema() ? name.parts.front().text : QString();
        try {
            // any object privilege on it will do, as will LOCK ANY TABLE
            ctx.resolver().resolveTable(schema, name.last().text, Privilege::Select, name.offset);
        } catch (const OraException &e) {
            if (e.code() == 1031)
                continue;
            const auto row =
                catalog::findObject(ctx.db(), schema.isEmpty() ? ctx.schema() : schema, name.last().text);
            const bool lockAny =
                e.code() == 942 && row && row->owner != QLatin1String("SYS") &&
                (row->type == QLatin1String("TABLE") || row->type == QLatin1String("VIEW")) &&
                ctx.hasPrivilege(QStringLiteral("LOCK ANY TABLE"));
            if (!lockAny)
                throw;
        }
    }
    ctx.beginWrite(s.noWait ? 0 : s.waitSeconds >= 0 ? qMin(s.waitSeconds, 1000000) * 1000 : -1);
}

qint64 exec::session::executeExplain(ExecContext &ctx, const ast::ExplainPlanStatement &s)
{
    if (!s.statement)
        ctx.fail(900, {}, s.offset);
    switch (s.statement->kind) {
    case StatementKind::Select:
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
    case StatementKind::Merge:
        break;
    default:
        ctx.fail(3001, {QStringLiteral("EXPLAIN PLAN")}, s.statementOffset);
    }
    const Translation translation = translate(*s.statement, ctx.resolver());

    // The plan table: the one named, else PLAN_TABLE as the name resolves for the user.
    TableRef plan;
    {
        QString schema;
        QString name = QStringLiteral("PLAN_TABLE");
        int offset = s.offset;
        if (!s.intoTable.parts.empty()) {
            if (s.intoTable.hasSchema())
                schema = s.intoTable.parts.front().text;
            name = s.intoTable.last().text;
            offset = s.intoTable.offset;
        }
        try {
            plan = ctx.resolver().resolveTable(schema, name, Privilege::Insert, offset);
        } catch (const OraException &e) {
            if (e.code() == 942)
                ctx.fail(2402, {}, offset);
            throw;
        }
    }

    // SQLite's plan of the statement with its views written out, else of the statement as translated.
    const exec::PlanStatement planned = exec::planStatement(ctx.db(), translation);
    const auto planOf = [&ctx](const QString &sql) {
        QList<QueryPlanStep> steps;
        SqlQuery q(ctx.db(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (q.next())
            steps.append({int(q.integer(0)), int(q.integer(1)), q.text(3)});
        return steps;
    };
    const Translation *plannedTranslation = &translation;
    QList<QueryPlanStep> steps;
    if (!planned.sql.isEmpty()) {
        try {
            steps = planOf(planned.sql);
            plannedTranslation = &planned.translation;
        } catch (const OraException &) {
            // a view's query SQLite does not take written out: the plan without its tables
        }
    }
    if (plannedTranslation == &translation)
        steps = planOf(translation.sql);
    // Indexes by the catalog's names.
    const QList<PlanRow> rows = planRows(*plannedTranslation, steps, [&ctx](const QString &index) {
        return exec::planIndex(ctx.db(), index);
    });

    QHash<QString, OraType> types;
    for (const ColumnInfo &c : plan.columns)
        types.insert(c.name, c.type);
    const qint64 planId = QRandomGenerator::global()->bounded(1, 1000000);
    const QString now = catalog::nowText();

    const bool opened = !ctx.inTransaction();
    ctx.beginWrite();
    ctx.statementSavepoint();
    try {
        for (const PlanRow &r : rows) {
            QList<QPair<QString, QVariant>> values;
            auto put = [&](const char *column, const QVariant &v) {
                const QString c = QString::fromLatin1(column);
                if (!types.contains(c))
                    return;
                if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                    values.append({c, QVariant()});
                else
                    values.append({c, v});
            };
            auto num = [](int v) { return v < 0 ? QVariant() : QVariant(qint64(v)); };
            put("STATEMENT_ID", s.hasStatementId ? QVariant(s.statementId) : QVariant());
            put("PLAN_ID", planId);
            put("TIMESTAMP", now);
            put("OPERATION", r.operation);
            put("OPTIONS", r.options);
            put("OBJECT_OWNER", r.objectOwner);
            put("OBJECT_NAME", r.objectName);
            put("OBJECT_TYPE", r.objectType);
            put("OBJECT_INSTANCE", r.objectName.isEmpty() ? QVariant() : QVariant(qint64(r.id)));
            put("OPTIMIZER", r.id == 0 ? QVariant(QStringLiteral("ALL_ROWS")) : QVariant());
            put("ID", qint64(r.id));
            put("PARENT_ID", num(r.parentId));
            put("DEPTH", qint64(r.depth));
            put("POSITION", qint64(r.position));
            put("COST", num(r.cost));
            put("CARDINALITY", num(r.cardinality));
            put("BYTES", num(r.bytes));
            put("IO_COST", num(r.cost));
            put("CPU_COST", r.cost < 0 ? QVariant() : QVariant(qint64(r.cost) * 7000));
            put("TIME", r.cost < 0 ? QVariant() : QVariant(qint64(1)));
            put("QBLOCK_NAME", r.id == 0 ? QVariant() : QVariant(QStringLiteral("SEL$1")));
            if (values.isEmpty())
                continue;
            QStringList names, marks;
            for (int i = 0; i < values.size(); ++i) {
                names.append(sqlIdent(values.at(i).first));
                marks.append(u'?' + QString::number(i + 1));
            }
            SqlQuery insert(ctx.db(), QStringLiteral("INSERT INTO ") + sqlIdent(plan.storageName) +
                                          QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                          QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                                          u')');
            for (int i = 0; i < values.size(); ++i) {
                QVariant v = values.at(i).second;
                if (!v.isNull() && types.value(values.at(i).first) == OraType::Number &&
                    v.typeId() == QMetaType::QString)
                    v = v.toString().toLongLong();
                insert.bind(i + 1, v);
            }
            insert.run();
        }
    } catch (...) {
        ctx.undoStatement();
        if (opened)
            ctx.rollbackWork();
        throw;
    }
    ctx.releaseStatement();
    return 0;
}

} // namespace engine
