#pragma once

// The national language settings a session can change and the engine honours: territories
// with their derived defaults, the date languages whose names are shipped, the numeric
// characters and currency symbols of number format models, and the NLS parameter argument
// of TO_CHAR, TO_DATE and TO_NUMBER.

#include "engine/values/DateTime.h"
#include "engine/values/Number.h"

#include <QString>
#include <QStringView>

#include <optional>

struct sqlite3;

namespace engine {

struct FunctionContext;

// A territory's defaults, which ALTER SESSION SET NLS_TERRITORY puts in place.
struct NlsTerritory
{
    const char *name;              // "AMERICA"
    const char *numericCharacters; // decimal character, then group separator
    const char16_t *currency;      // NLS_CURRENCY (L)
    const char *isoCode;           // the ISO currency of NLS_ISO_CURRENCY naming this territory (C)
    const char16_t *dualCurrency;  // NLS_DUAL_CURRENCY (U)
    const char *dateFormat;
    const char *timestampFormat;
    const char *timestampTzFormat;
    const char *timeFormat;
    const char *timeTzFormat;
    int weekStart; // 1 = Sunday .. 7 = Saturday
};

// nullptr when the territory is not shipped.
const NlsTerritory *findNlsTerritory(QStringView name);
// The session's territory (AMERICA when the context is missing).
const NlsTerritory &nlsTerritoryOf(const FunctionContext *f);

// AMERICAN, ENGLISH, JAPANESE, GERMAN, FRENCH: the languages whose names are shipped.
bool isShippedNlsLanguage(QStringView name);
// Two different characters, neither a digit nor one of + - < >.
bool isValidNumericCharacters(QStringView value);

// ALTER SESSION SET NLS_TERRITORY: the territory and the parameters derived from it.
void applyNlsTerritory(FunctionContext &f, const NlsTerritory &territory);

// The numeric characters and currencies of the session, for number format models.
NumberNls numberNlsOf(const FunctionContext *f);

// The NLS parameter argument of TO_CHAR/TO_NUMBER/TO_DATE: "NLS_NUMERIC_CHARACTERS = ',.'
// NLS_CURRENCY = 'EUR' NLS_ISO_CURRENCY = GERMANY NLS_DATE_LANGUAGE = FRENCH". What it does not
// name keeps the session's value. ORA-12702 for an unknown name or value.
struct NlsArgument
{
    NumberNls number;
    std::optional<DateLanguage> dateLanguage;
};
NlsArgument parseNlsArgument(QStringView text, const FunctionContext *f, Language language);

// The value of an NLS parameter as NLS_SESSION_PARAMETERS shows it (null when not one).
QString nlsSessionParameter(const FunctionContext &f, QStringView name);

// ora_nls_parameter(name): the session's value of an NLS parameter, for the NLS views.
void registerNlsFunctions(sqlite3 *db, FunctionContext *context);

} // namespace engine
