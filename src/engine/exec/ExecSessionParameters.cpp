// The PL/SQL session parameters: the compiler's settings (PLSCOPE_SETTINGS, PLSQL_WARNINGS,
// PLSQL_CCFLAGS, PLSQL_OPTIMIZE_LEVEL, PLSQL_CODE_TYPE; what ALTER ... COMPILE gives too), and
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
    else if (name == QLatin1String("PLSQL_CCFLAGS"))
        value = f->plsqlCcflags;
    else if (name == QLatin1String("PLSQL_OPTIMIZE_LEVEL"))
        value = QString::number(f->plsqlOptimizeLevel);
    else if (name == QLatin1String("PLSQL_CODE_TYPE"))
        value = f->plsqlCodeType;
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

plsql::CompilerSettings exec::session::sessionCompilerSettings(ExecContext &ctx)
{
    const FunctionContext &f = ctx.functions();
    plsql::CompilerSettings s;
    s.optimizeLevel = f.plsqlOptimizeLevel;
    s.codeType = f.plsqlCodeType;
    s.debug = f.plsqlDebug;
    s.warnings = f.plsqlWarnings;
    s.nlsLengthSemantics = f.nlsLengthChar ? QStringLiteral("CHAR") : QStringLiteral("BYTE");
    s.ccflags = f.plsqlCcflags;
    s.plscopeSettings = f.plscopeSettings;
    return s;
}

bool exec::session::readCompilerParameter(ExecContext &ctx, const QString &p, const QString &raw, int offset,
                                          plsql::CompilerSettings &settings)
{
    QString value = raw.trimmed().toUpper();
    auto oneOf = [&](const char *parameter, const char *allowed) {
        ctx.fail(96, {raw, QString::fromLatin1(parameter), QString::fromLatin1(allowed)}, offset);
    };
    if (p == QLatin1String("PLSCOPE_SETTINGS")) {
        // 11g knows IDENTIFIERS:{NONE | ALL} only
        static const QRegularExpression form(QStringLiteral("^IDENTIFIERS\\s*:\\s*(NONE|ALL)$"));
        const auto m = form.match(value);
        if (!m.hasMatch())
            oneOf("plscope_settings", "IDENTIFIERS:NONE, IDENTIFIERS:ALL");
        settings.plscopeSettings = QStringLiteral("IDENTIFIERS:") + m.captured(1);
    } else if (p == QLatin1String("PLSQL_WARNINGS")) {
        // {ENABLE | DISABLE | ERROR}:{ALL | SEVERE | INFORMATIONAL | PERFORMANCE | n | (n, ...)}
        static const QRegularExpression form(
            QStringLiteral("^(ENABLE|DISABLE|ERROR)\\s*:\\s*(ALL|SEVERE|INFORMATIONAL|PERFORMANCE|\\d+|"
                           "\\(\\s*\\d+(\\s*,\\s*\\d+)*\\s*\\))$"));
        if (!form.match(value).hasMatch())
            oneOf("plsql_warnings", "ENABLE, DISABLE, ERROR");
        value.remove(QRegularExpression(QStringLiteral("\\s+")));
        settings.warnings = value;
    } else if (p == QLatin1String("PLSQL_CCFLAGS")) {
        // kept as written: $$PLSQL_CCFLAGS and the dictionary show it so
        if (!plsql::parseCcflags(raw) || raw.size() > 4000)
            ctx.fail(2097, {}, offset);
        settings.ccflags = raw.trimmed();
    } else if (p == QLatin1String("PLSQL_OPTIMIZE_LEVEL")) {
        if (value.size() != 1 || value.at(0) < u'0' || value.at(0) > u'3')
            oneOf("plsql_optimize_level", "0, 1, 2, 3");
        settings.optimizeLevel = value.toInt();
    } else if (p == QLatin1String("PLSQL_CODE_TYPE")) {
        if (value != QLatin1String("INTERPRETED") && value != QLatin1String("NATIVE"))
            oneOf("plsql_code_type", "INTERPRETED, NATIVE");
        settings.codeType = value;
    } else if (p == QLatin1String("PLSQL_DEBUG")) {
        if (value != QLatin1String("TRUE") && value != QLatin1String("FALSE"))
            oneOf("plsql_debug", "TRUE, FALSE");
        settings.debug = value == QLatin1String("TRUE");
    } else if (p == QLatin1String("NLS_LENGTH_SEMANTICS")) {
        if (value != QLatin1String("BYTE") && value != QLatin1String("CHAR"))
            oneOf("nls_length_semantics", "BYTE, CHAR");
        settings.nlsLengthSemantics = value;
    } else {
        return false;
    }
    return true;
}

bool exec::session::applyCompilerSetting(ExecContext &ctx, const ast::AlterSessionStatement::Setting &setting)
{
    const QString &p = setting.parameter;
    if (p == QLatin1String("PLSCOPE_SETTINGS") || p == QLatin1String("PLSQL_WARNINGS") ||
        p == QLatin1String("PLSQL_CCFLAGS") || p == QLatin1String("PLSQL_OPTIMIZE_LEVEL") ||
        p == QLatin1String("PLSQL_CODE_TYPE")) {
        plsql::CompilerSettings s = sessionCompilerSettings(ctx);
        readCompilerParameter(ctx, p, setting.value, setting.offset, s);
        FunctionContext &f = ctx.functions();
        f.plscopeSettings = s.plscopeSettings;
        f.plsqlWarnings = s.warnings;
        f.plsqlCcflags = s.ccflags;
        f.plsqlOptimizeLevel = s.optimizeLevel;
        f.plsqlCodeType = s.codeType;
        return true;
    }
    const QString value = setting.value.trimmed().toUpper();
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
