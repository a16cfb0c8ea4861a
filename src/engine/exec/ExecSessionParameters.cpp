// The PL/SQL session parameters: the compiler's PLSCOPE_SETTINGS and PLSQL_WARNINGS, and
// PGA_AGGREGATE_LIMIT, the bound on the memory of the session's collections, as ALTER SESSION
// sets them, and ora_session_parameter(name), through which V$PARAMETER shows them.

#include "engine/exec/ExecSession.h"
#include "engine/functions/FunctionsSupport.h"

#include <QRegularExpression>

#include <limits>

#include <sqlite3.h>

namespace engine {

namespace {

using fn::contextOf;
using fn::guarded;
using fn::isNull;
using fn::NullResult;
using fn::rawText;

void fnSessionParameter(sqlite3_context *c, int, sqlite3_value **v)
{
    const FunctionContext *f = contextOf(c);
    if (!f || isNull(v[0]))
        throw NullResult{};
    const std::string_view raw = rawText(v[0]);
    const QString name = QString::fromUtf8(raw.data(), qsizetype(raw.size())).toUpper();
    QString value;
    if (name == QLatin1String("PLSCOPE_SETTINGS"))
        value = f->plscopeSettings;
    else if (name == QLatin1String("PLSQL_WARNINGS"))
        value = f->plsqlWarnings;
    else if (name == QLatin1String("PGA_AGGREGATE_LIMIT"))
        value = QString::number(f->pgaAggregateLimit);
    else
        throw NullResult{};
    const QByteArray utf8 = value.toUtf8();
    sqlite3_result_text(c, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerSessionParameterFunctions(sqlite3 *db, FunctionContext *context)
{
    sqlite3_create_function_v2(db, "ora_session_parameter", 1, SQLITE_UTF8, context,
                               &guarded<fnSessionParameter>, nullptr, nullptr, nullptr);
}

bool exec::session::applyCompilerSetting(ExecContext &ctx, const ast::AlterSessionStatement::Setting &setting)
{
    const QString &p = setting.parameter;
    QString value = setting.value.trimmed().toUpper();
    if (p == QLatin1String("PLSCOPE_SETTINGS")) {
        // 11g knows IDENTIFIERS:{NONE | ALL} only
        static const QRegularExpression form(QStringLiteral("^IDENTIFIERS\\s*:\\s*(NONE|ALL)$"));
        const auto m = form.match(value);
        if (!m.hasMatch())
            ctx.fail(96,
                     {setting.value, QStringLiteral("plscope_settings"),
                      QStringLiteral("IDENTIFIERS:NONE, IDENTIFIERS:ALL")},
                     setting.offset);
        ctx.functions().plscopeSettings = QStringLiteral("IDENTIFIERS:") + m.captured(1);
        return true;
    }
    if (p == QLatin1String("PLSQL_WARNINGS")) {
        // {ENABLE | DISABLE | ERROR}:{ALL | SEVERE | INFORMATIONAL | PERFORMANCE | n | (n, ...)}
        static const QRegularExpression form(
            QStringLiteral("^(ENABLE|DISABLE|ERROR)\\s*:\\s*(ALL|SEVERE|INFORMATIONAL|PERFORMANCE|\\d+|"
                           "\\(\\s*\\d+(\\s*,\\s*\\d+)*\\s*\\))$"));
        if (!form.match(value).hasMatch())
            ctx.fail(
                96,
                {setting.value, QStringLiteral("plsql_warnings"), QStringLiteral("ENABLE, DISABLE, ERROR")},
                setting.offset);
        value.remove(QRegularExpression(QStringLiteral("\\s+")));
        ctx.functions().plsqlWarnings = value;
        return true;
    }
    if (p == QLatin1String("PGA_AGGREGATE_LIMIT")) {
        // bytes, or K, M or G of them; 0 takes the bound away
        static const QRegularExpression form(QStringLiteral("^(\\d{1,15})([KMG]?)$"));
        const auto m = form.match(value);
        if (!m.hasMatch())
            ctx.fail(2017, {}, setting.offset);
        const int shift = m.captured(2).isEmpty() ? 0
                          : m.captured(2) == u'K' ? 10
                          : m.captured(2) == u'M' ? 20
                                                  : 30;
        const qint64 amount = m.captured(1).toLongLong();
        if (amount > (std::numeric_limits<qint64>::max() >> shift))
            ctx.fail(2017, {}, setting.offset);
        ctx.functions().pgaAggregateLimit = amount << shift;
        return true;
    }
    return false;
}

} // namespace engine
