#include "engine/functions/Nls.h"
#include "engine/functions/FunctionsSupport.h"

#include <QRegularExpression>

namespace engine {

namespace {

// The territories shipped, with the defaults the server's locale data gives them.
const NlsTerritory kTerritories[] = {
    {"AMERICA", ".,", u"$", "USD", u"$", "DD-MON-RR", "DD-MON-RR HH.MI.SSXFF AM",
     "DD-MON-RR HH.MI.SSXFF AM TZR", "HH.MI.SSXFF AM", "HH.MI.SSXFF AM TZR", 1},
    {"JAPAN", ".,", u"￥", "JPY", u"￥", "RR-MM-DD", "RR-MM-DD HH24:MI:SSXFF", "RR-MM-DD HH24:MI:SSXFF TZR",
     "HH24:MI:SSXFF", "HH24:MI:SSXFF TZR", 1},
    {"GERMANY", ",.", u"€", "EUR", u"€", "DD.MM.RR", "DD.MM.RR HH24:MI:SSXFF", "DD.MM.RR HH24:MI:SSXFF TZR",
     "HH24:MI:SSXFF", "HH24:MI:SSXFF TZR", 2},
    {"FRANCE", ", ", u"€", "EUR", u"€", "DD/MM/RR", "DD/MM/RR HH24:MI:SSXFF", "DD/MM/RR HH24:MI:SSXFF TZR",
     "HH24:MI:SSXFF", "HH24:MI:SSXFF TZR", 2},
    {"UNITED KINGDOM", ".,", u"£", "GBP", u"€", "DD-MON-RR", "DD-MON-RR HH24.MI.SSXFF",
     "DD-MON-RR HH24.MI.SSXFF TZR", "HH24.MI.SSXFF", "HH24.MI.SSXFF TZR", 2},
};

QString unquoted(QStringView value)
{
    QString v = value.trimmed().toString();
    if (v.size() >= 2 &&
        ((v.startsWith(u'\'') && v.endsWith(u'\'')) || (v.startsWith(u'"') && v.endsWith(u'"'))))
        v = v.mid(1, v.size() - 2);
    return v;
}

using fn::contextOf;
using fn::guarded;
using fn::isNull;
using fn::NullResult;
using fn::rawText;

void fnNlsParameter(sqlite3_context *c, int, sqlite3_value **v)
{
    const FunctionContext *f = contextOf(c);
    if (!f || isNull(v[0]))
        throw NullResult{};
    const std::string_view name = rawText(v[0]);
    const QString value = nlsSessionParameter(*f, QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (value.isNull())
        throw NullResult{};
    const QByteArray utf8 = value.toUtf8();
    sqlite3_result_text(c, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

const NlsTerritory *findNlsTerritory(QStringView name)
{
    const QString n = unquoted(name).toUpper();
    for (const NlsTerritory &t : kTerritories) {
        if (n == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

const NlsTerritory &nlsTerritoryOf(const FunctionContext *f)
{
    if (f) {
        if (const NlsTerritory *t = findNlsTerritory(f->nlsTerritory))
            return *t;
    }
    return kTerritories[0];
}

bool isShippedNlsLanguage(QStringView name)
{
    const QString n = unquoted(name).toUpper();
    return n == QLatin1String("AMERICAN") || n == QLatin1String("ENGLISH") ||
           n == QLatin1String("JAPANESE") || n == QLatin1String("GERMAN") || n == QLatin1String("FRENCH");
}

bool isValidNumericCharacters(QStringView value)
{
    if (value.size() != 2 || value.at(0) == value.at(1))
        return false;
    for (const QChar ch : value) {
        if (ch.isDigit() || ch == u'+' || ch == u'-' || ch == u'<' || ch == u'>')
            return false;
    }
    return true;
}

void applyNlsTerritory(FunctionContext &f, const NlsTerritory &t)
{
    f.nlsTerritory = QLatin1String(t.name);
    f.nlsNumericCharacters = QLatin1String(t.numericCharacters);
    f.nlsCurrency = QString::fromUtf16(t.currency);
    f.nlsIsoCurrency = QLatin1String(t.name);
    f.nlsDualCurrency = QString::fromUtf16(t.dualCurrency);
    f.nlsDateFormat = QLatin1String(t.dateFormat);
    f.nlsTimestampFormat = QLatin1String(t.timestampFormat);
    f.nlsTimestampTzFormat = QLatin1String(t.timestampTzFormat);
}

NumberNls numberNlsOf(const FunctionContext *f)
{
    NumberNls n;
    if (!f)
        return n;
    if (f->nlsNumericCharacters.size() == 2) {
        n.decimal = f->nlsNumericCharacters.at(0);
        n.group = f->nlsNumericCharacters.at(1);
    }
    n.currency = f->nlsCurrency;
    n.dualCurrency = f->nlsDualCurrency;
    if (const NlsTerritory *iso = findNlsTerritory(f->nlsIsoCurrency))
        n.isoCurrency = QLatin1String(iso->isoCode);
    return n;
}

NlsArgument parseNlsArgument(QStringView text, const FunctionContext *f, Language language)
{
    NlsArgument result;
    result.number = numberNlsOf(f);
    // name = 'quoted value' | "quoted value" | word, any number of times.
    static const QRegularExpression item(
        QStringLiteral("\\G\\s*([A-Za-z_]+)\\s*=\\s*('[^']*'|\"[^\"]*\"|[^\\s'\"]+)\\s*"));
    const QString s = text.toString();
    qsizetype pos = 0;
    while (pos < s.size()) {
        const auto m = item.match(s, pos);
        if (!m.hasMatch() || m.capturedLength() == 0) {
            if (s.mid(pos).trimmed().isEmpty())
                break;
            throwOra(12702, language);
        }
        pos = m.capturedEnd();
        const QString name = m.captured(1).toUpper();
        const QString value = unquoted(m.captured(2));
        if (name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
            if (!isValidNumericCharacters(value))
                throwOra(12702, language);
            result.number.decimal = value.at(0);
            result.number.group = value.at(1);
        } else if (name == QLatin1String("NLS_CURRENCY")) {
            if (value.isEmpty() || value.size() > 10)
                throwOra(12702, language);
            result.number.currency = value;
        } else if (name == QLatin1String("NLS_DUAL_CURRENCY")) {
            if (value.isEmpty() || value.size() > 10)
                throwOra(12702, language);
            result.number.dualCurrency = value;
        } else if (name == QLatin1String("NLS_ISO_CURRENCY")) {
            const NlsTerritory *t = findNlsTerritory(value);
            if (!t)
                throwOra(12702, language);
            result.number.isoCurrency = QLatin1String(t->isoCode);
        } else if (name == QLatin1String("NLS_DATE_LANGUAGE")) {
            if (!isShippedNlsLanguage(value))
                throwOra(12702, language);
            result.dateLanguage = dateLanguageFromNls(value);
        } else if (name == QLatin1String("NLS_CALENDAR")) {
            if (value.compare(QLatin1String("GREGORIAN"), Qt::CaseInsensitive) != 0)
                throwOra(12702, language);
        } else {
            throwOra(12702, language);
        }
    }
    return result;
}

QString nlsSessionParameter(const FunctionContext &f, QStringView name)
{
    const QString n = name.toString().toUpper();
    const NlsTerritory &t = nlsTerritoryOf(&f);
    if (n == QLatin1String("NLS_LANGUAGE"))
        return f.nlsLanguage;
    if (n == QLatin1String("NLS_TERRITORY"))
        return f.nlsTerritory;
    if (n == QLatin1String("NLS_CURRENCY"))
        return f.nlsCurrency;
    if (n == QLatin1String("NLS_ISO_CURRENCY"))
        return f.nlsIsoCurrency;
    if (n == QLatin1String("NLS_NUMERIC_CHARACTERS"))
        return f.nlsNumericCharacters;
    if (n == QLatin1String("NLS_CALENDAR"))
        return QStringLiteral("GREGORIAN");
    if (n == QLatin1String("NLS_DATE_FORMAT"))
        return f.nlsDateFormat;
    if (n == QLatin1String("NLS_DATE_LANGUAGE"))
        return f.nlsDateLanguage;
    if (n == QLatin1String("NLS_SORT") || n == QLatin1String("NLS_COMP"))
        return QStringLiteral("BINARY");
    if (n == QLatin1String("NLS_TIME_FORMAT"))
        return QLatin1String(t.timeFormat);
    if (n == QLatin1String("NLS_TIMESTAMP_FORMAT"))
        return f.nlsTimestampFormat;
    if (n == QLatin1String("NLS_TIME_TZ_FORMAT"))
        return QLatin1String(t.timeTzFormat);
    if (n == QLatin1String("NLS_TIMESTAMP_TZ_FORMAT"))
        return f.nlsTimestampTzFormat;
    if (n == QLatin1String("NLS_DUAL_CURRENCY"))
        return f.nlsDualCurrency;
    if (n == QLatin1String("NLS_LENGTH_SEMANTICS"))
        return f.nlsLengthChar ? QStringLiteral("CHAR") : QStringLiteral("BYTE");
    if (n == QLatin1String("NLS_NCHAR_CONV_EXCP"))
        return QStringLiteral("FALSE");
    return {};
}

void registerNlsFunctions(sqlite3 *db, FunctionContext *context)
{
    sqlite3_create_function_v2(db, "ora_nls_parameter", 1, SQLITE_UTF8, context, &guarded<fnNlsParameter>,
                               nullptr, nullptr, nullptr);
    registerSessionParameterFunctions(db, context);
}

} // namespace engine
