// The built-in SQL functions, one row each. A new function joins here; docs/ARCHITECTURE.md
// ("A new engine function") names the other places it touches.

#include "engine/functions/BuiltinFunctions.h"

#include <QHash>
#include <QSet>

namespace engine::fn {

namespace {

using R = FunctionResult;

constexpr BuiltinFunction call(const char *name, const char *sql, int minArgs, int maxArgs, const char *kinds,
                               R result, int length = -1, bool lobForm = false)
{
    return {name, FunctionForm::Call, sql, minArgs, maxArgs, kinds, result, length, lobForm, true};
}

constexpr BuiltinFunction alias(const char *name, const char *target)
{
    return {name, FunctionForm::Alias, target};
}

constexpr BuiltinFunction special(const char *name, R result = R::Other)
{
    return {name, FunctionForm::Special, nullptr, 0, 0, "", result};
}

constexpr BuiltinFunction unsupported(const char *name)
{
    return {name, FunctionForm::Unsupported};
}

// Known to SQL only: PL/SQL answers PLS-00204 where its own expressions call it.
constexpr BuiltinFunction sqlOnly(BuiltinFunction f)
{
    f.plsqlCallable = false;
    return f;
}

const BuiltinFunction kFunctions[] = {
    // character functions
    call("UPPER", "ora_upper", 1, 1, "s", R::Text),
    call("LOWER", "ora_lower", 1, 1, "s", R::Text),
    call("INITCAP", "ora_initcap", 1, 1, "s", R::Text),
    call("NLS_UPPER", "ora_upper", 1, 2, "s", R::Text), // the binary sort makes the sort argument moot
    call("NLS_LOWER", "ora_lower", 1, 2, "s", R::Text),
    call("NLS_INITCAP", "ora_initcap", 1, 2, "s", R::Text),
    call("SUBSTR", "ora_substr", 2, 3, "snn", R::Text),
    call("SUBSTRB", "ora_substrb", 2, 3, "snn", R::Text),
    call("SUBSTRC", "ora_substr", 2, 3, "snn", R::Text), // the character forms
    call("SUBSTR2", "ora_substr2", 2, 3, "snn", R::Text),
    call("SUBSTR4", "ora_substr", 2, 3, "snn", R::Text),
    call("INSTR", "ora_instr", 2, 4, "ssnn", R::Number),
    call("INSTRB", "ora_instrb", 2, 4, "ssnn", R::Number),
    call("INSTRC", "ora_instr", 2, 4, "ssnn", R::Number),
    call("INSTR2", "ora_instr2", 2, 4, "ssnn", R::Number),
    call("INSTR4", "ora_instr", 2, 4, "ssnn", R::Number),
    call("LENGTH", "ora_length", 1, 1, "s", R::Number),
    call("LENGTHB", "ora_lengthb", 1, 1, "s", R::Number),
    call("LENGTHC", "ora_length", 1, 1, "s", R::Number),
    call("LENGTH2", "ora_length2", 1, 1, "s", R::Number),
    call("LENGTH4", "ora_length", 1, 1, "s", R::Number),
    call("LTRIM", "ora_ltrim", 1, 2, "ss", R::Text),
    call("RTRIM", "ora_rtrim", 1, 2, "ss", R::Text),
    call("LPAD", "ora_lpad", 2, 3, "sns", R::Text, 4000, true),
    call("RPAD", "ora_rpad", 2, 3, "sns", R::Text, 4000, true),
    call("REPLACE", "ora_replace", 2, 3, "sss", R::Text, 4000, true),
    call("TRANSLATE", "ora_translate", 3, 3, "sss", R::Text, -1, true),
    call("CHR", "ora_chr", 1, 1, "n", R::Text, 1),
    call("NCHR", "ora_nchr", 1, 1, "n", R::Text, 1),
    call("ASCII", "ora_ascii", 1, 1, "s", R::Number),
    call("UNISTR", "ora_unistr", 1, 1, "s", R::Text),
    call("ASCIISTR", "ora_asciistr", 1, 1, "s", R::Text, 4000),
    call("COMPOSE", "ora_compose", 1, 1, "s", R::Text),
    call("DECOMPOSE", "ora_decompose", 1, 2, "s", R::Text, 4000),
    call("TO_MULTI_BYTE", "ora_to_multi_byte", 1, 1, "s", R::Text),
    call("TO_SINGLE_BYTE", "ora_to_single_byte", 1, 1, "s", R::Text),
    call("SOUNDEX", "ora_soundex", 1, 1, "s", R::Text, 4),
    call("REGEXP_SUBSTR", "ora_regexp_substr", 2, 6, "ssnnsn", R::Text),
    call("REGEXP_INSTR", "ora_regexp_instr", 2, 7, "ssnnnsn", R::Number),
    call("REGEXP_REPLACE", "ora_regexp_replace", 2, 6, "sssnns", R::Text, 4000, true),
    call("REGEXP_COUNT", "ora_regexp_count", 2, 4, "ssns", R::Number),
    call("REGEXP_LIKE", "ora_regexp_like", 2, 3, "sss", R::Number),
    special("TRIM", R::Text),
    special("CONCAT", R::Text),
    special("NULLIF"),

    // numeric functions
    call("MOD", "ora_mod", 2, 2, "nn", R::Number),
    call("ABS", "ora_abs", 1, 1, "n", R::Number),
    call("SIGN", "ora_sign", 1, 1, "n", R::Number),
    call("CEIL", "ora_ceil", 1, 1, "n", R::Number),
    call("FLOOR", "ora_floor", 1, 1, "n", R::Number),
    call("POWER", "ora_power", 2, 2, "nn", R::Number),
    call("SQRT", "ora_sqrt", 1, 1, "n", R::Number),
    call("LN", "ora_ln", 1, 1, "n", R::Number),
    call("LOG", "ora_log", 2, 2, "nn", R::Number),
    call("EXP", "ora_exp", 1, 1, "n", R::Number),
    call("SIN", "ora_sin", 1, 1, "n", R::Number),
    call("COS", "ora_cos", 1, 1, "n", R::Number),
    call("TAN", "ora_tan", 1, 1, "n", R::Number),
    call("ASIN", "ora_asin", 1, 1, "n", R::Number),
    call("ACOS", "ora_acos", 1, 1, "n", R::Number),
    call("ATAN", "ora_atan", 1, 1, "n", R::Number),
    call("ATAN2", "ora_atan2", 2, 2, "nn", R::Number),
    call("SINH", "ora_sinh", 1, 1, "n", R::Number),
    call("COSH", "ora_cosh", 1, 1, "n", R::Number),
    call("TANH", "ora_tanh", 1, 1, "n", R::Number),
    call("REMAINDER", "ora_remainder", 2, 2, "nn", R::Number),
    call("BITAND", "ora_bitand", 2, 2, "nn", R::Number),
    call("NANVL", "ora_nanvl", 2, 2, "nn", R::Number),
    sqlOnly(call("WIDTH_BUCKET", "ora_width_bucket", 4, 4, "nnnn", R::Number)),
    special("ROUND"),
    special("TRUNC"),

    // dates and times
    call("ADD_MONTHS", "ora_add_months", 2, 2, "dn", R::Date),
    call("MONTHS_BETWEEN", "ora_months_between", 2, 2, "dd", R::Number),
    call("LAST_DAY", "ora_last_day", 1, 1, "d", R::Date),
    call("NEXT_DAY", "ora_next_day", 2, 2, "ds", R::Date),
    call("NEW_TIME", "ora_new_time", 3, 3, "dss", R::Date),
    special("SYSTIMESTAMP"),
    special("CURRENT_TIMESTAMP"),
    special("LOCALTIMESTAMP"),
    special("SESSIONTIMEZONE", R::Text),
    special("DBTIMEZONE", R::Text),
    special("FROM_TZ"),
    special("SYS_EXTRACT_UTC"),
    special("TZ_OFFSET", R::Text),
    special("EXTRACT"), // EXTRACT(field FROM x); the XML form is not offered
    special("NUMTODSINTERVAL"),
    special("NUMTOYMINTERVAL"),

    // conversions
    call("RAWTOHEX", "ora_rawtohex", 1, 1, "r", R::Text, 4000),
    call("HEXTORAW", "ora_hextoraw", 1, 1, "s", R::Raw),
    call("TO_DATE", "ora_to_date", 1, 3, "sss", R::Date),
    call("TO_TIMESTAMP", "ora_to_timestamp", 1, 3, "sss", R::Timestamp),
    special("TO_CHAR", R::Text),
    special("TO_NUMBER", R::Number),
    special("TO_BINARY_DOUBLE"),
    special("TO_BINARY_FLOAT"),
    special("TO_TIMESTAMP_TZ"),
    special("TO_DSINTERVAL"),
    special("TO_YMINTERVAL"),
    alias("TO_NCHAR", "TO_CHAR"),
    alias("TO_CLOB", "TO_CHAR"),
    alias("TO_NCLOB", "TO_CHAR"),
    alias("ROWIDTOCHAR", "TO_CHAR"),
    alias("ROWIDTONCHAR", "TO_NCHAR"),
    call("CHARTOROWID", "ora_chartorowid", 1, 1, "s", R::Text, 18),
    alias("RAWTONHEX", "RAWTOHEX"),
    sqlOnly(special("BIN_TO_NUM", R::Number)),

    // null handling, comparison, encoding
    special("NVL"),
    sqlOnly(special("NVL2")),
    special("COALESCE"),
    special("GREATEST"),
    special("LEAST"),
    sqlOnly(special("LNNVL")),
    sqlOnly(special("DECODE")),
    sqlOnly(special("DUMP", R::Text)),
    special("VSIZE", R::Number),

    // environment and LOBs
    call("SYS_CONTEXT", "ora_sys_context", 2, 3, "ss", R::Text, 256),
    call("USERENV", "ora_userenv", 1, 1, "s", R::Text, 4000),
    special("SYS_GUID", R::Raw),
    special("EMPTY_CLOB"),
    special("EMPTY_BLOB"),

    // aggregates
    sqlOnly(special("COUNT")),
    sqlOnly(special("SUM")),
    sqlOnly(special("AVG")),
    sqlOnly(special("MIN")),
    sqlOnly(special("MAX")),
    sqlOnly(special("LISTAGG")),
    sqlOnly(special("VARIANCE")),
    sqlOnly(special("VAR_SAMP")),
    sqlOnly(special("VAR_POP")),
    sqlOnly(special("STDDEV")),
    sqlOnly(special("STDDEV_SAMP")),
    sqlOnly(special("STDDEV_POP")),
    sqlOnly(special("MEDIAN")),
    sqlOnly(special("PERCENTILE_CONT")),
    sqlOnly(special("PERCENTILE_DISC")),
    sqlOnly(special("GROUPING")),
    sqlOnly(special("GROUPING_ID")),

    // analytic functions
    sqlOnly(special("RANK")),
    sqlOnly(special("DENSE_RANK")),
    sqlOnly(special("ROW_NUMBER")),
    sqlOnly(special("LAG")),
    sqlOnly(special("LEAD")),
    sqlOnly(special("FIRST_VALUE")),
    sqlOnly(special("LAST_VALUE")),
    sqlOnly(special("NTH_VALUE")),
    sqlOnly(special("NTILE")),
    sqlOnly(special("CUME_DIST")), // the analytic form only
    sqlOnly(special("PERCENT_RANK")),
    sqlOnly(special("RATIO_TO_REPORT")),

    // hierarchical queries
    sqlOnly(special("SYS_CONNECT_BY_PATH")),

    // Oracle's functions the engine does not offer yet: named in ORA-03001 rather than reported
    // as unknown identifiers.
    unsupported("CONVERT"),
    unsupported("NLSSORT"),
    unsupported("ORA_HASH"),
    unsupported("TO_BLOB"),
    unsupported("TREAT"),
    unsupported("CARDINALITY"), // PL/SQL's own for its nested tables
    unsupported("XMLTYPE"),     // in PL/SQL the type's constructor
    unsupported("SCN_TO_TIMESTAMP"),
    unsupported("TIMESTAMP_TO_SCN"),
    unsupported("NLS_CHARSET_ID"),
    unsupported("NLS_CHARSET_NAME"),
    unsupported("NLS_CHARSET_DECL_LEN"),
    sqlOnly(unsupported("TO_LOB")),
    sqlOnly(unsupported("WM_CONCAT")),
    sqlOnly(unsupported("COLLECT")),
    sqlOnly(unsupported("STATS_MODE")),
    sqlOnly(unsupported("CORR")),
    sqlOnly(unsupported("CORR_S")),
    sqlOnly(unsupported("CORR_K")),
    sqlOnly(unsupported("COVAR_POP")),
    sqlOnly(unsupported("COVAR_SAMP")),
    sqlOnly(unsupported("REGR_SLOPE")),
    sqlOnly(unsupported("REGR_INTERCEPT")),
    sqlOnly(unsupported("REGR_COUNT")),
    sqlOnly(unsupported("REGR_R2")),
    sqlOnly(unsupported("REGR_AVGX")),
    sqlOnly(unsupported("REGR_AVGY")),
    sqlOnly(unsupported("REGR_SXX")),
    sqlOnly(unsupported("REGR_SYY")),
    sqlOnly(unsupported("REGR_SXY")),
    sqlOnly(unsupported("GROUP_ID")),
    sqlOnly(unsupported("POWERMULTISET")),
    sqlOnly(unsupported("SYS_TYPEID")),
    sqlOnly(unsupported("DEREF")),
    sqlOnly(unsupported("REF")),
    sqlOnly(unsupported("VALUE")),
    sqlOnly(unsupported("XMLAGG")),
    sqlOnly(unsupported("XMLELEMENT")),
    sqlOnly(unsupported("EXTRACTVALUE")),
    sqlOnly(unsupported("EXISTSNODE")),
    sqlOnly(unsupported("UPDATEXML")),
    sqlOnly(unsupported("XMLQUERY")),
    sqlOnly(unsupported("XMLCAST")),
    sqlOnly(unsupported("XMLFOREST")),
    sqlOnly(unsupported("XMLCONCAT")),
    sqlOnly(unsupported("XMLSERIALIZE")),
    sqlOnly(unsupported("SYS_XMLGEN")),
    sqlOnly(unsupported("PREDICTION")),
    sqlOnly(unsupported("CLUSTER_ID")),
    sqlOnly(unsupported("FEATURE_ID")),
};

} // namespace

const BuiltinFunction *findBuiltinFunction(const QString &name)
{
    static const QHash<QString, const BuiltinFunction *> byName = [] {
        QHash<QString, const BuiltinFunction *> h;
        h.reserve(std::size(kFunctions));
        for (const BuiltinFunction &f : kFunctions)
            h.insert(QString::fromLatin1(f.name), &f);
        return h;
    }();
    return byName.value(name, nullptr);
}

bool keepsCharacterSet(const QString &name)
{
    static const QSet<QString> names{
        QStringLiteral("UPPER"),         QStringLiteral("LOWER"),          QStringLiteral("INITCAP"),
        QStringLiteral("NLS_UPPER"),     QStringLiteral("NLS_LOWER"),      QStringLiteral("NLS_INITCAP"),
        QStringLiteral("SUBSTR"),        QStringLiteral("SUBSTRB"),        QStringLiteral("SUBSTRC"),
        QStringLiteral("SUBSTR2"),       QStringLiteral("SUBSTR4"),        QStringLiteral("TRIM"),
        QStringLiteral("LTRIM"),         QStringLiteral("RTRIM"),          QStringLiteral("LPAD"),
        QStringLiteral("RPAD"),          QStringLiteral("REPLACE"),        QStringLiteral("TRANSLATE"),
        QStringLiteral("REGEXP_SUBSTR"), QStringLiteral("REGEXP_REPLACE"), QStringLiteral("COMPOSE"),
        QStringLiteral("DECOMPOSE"),     QStringLiteral("TO_MULTI_BYTE"),  QStringLiteral("TO_SINGLE_BYTE")};
    return names.contains(name);
}

bool givesNationalText(const QString &name)
{
    return name == QLatin1String("NCHR") || name == QLatin1String("UNISTR");
}

std::span<const BuiltinFunction> builtinFunctions()
{
    return kFunctions;
}

} // namespace engine::fn
