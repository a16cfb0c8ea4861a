// The NLS views: the session's settings, the database's and the instance's.

#include "engine/catalog/SystemViews.h"

namespace engine {

namespace {

// An entry gives a view's name, a flag, its columns as name and type code parted by bars, and the
// query, whose select list has to keep the order of those columns. The session view lists 17 names
// and asks ora_nls_parameter for each value when it is read. The other two are constant rows, so
// nothing a session sets shows in them. The database's list has 20 names: the same 17 plus the two
// character sets and the version. column1 and column2 are the names SQLite gives the columns of a
// VALUES list.
const ViewDefinition kViews[] = {
    {"NLS_SESSION_PARAMETERS", false, "PARAMETER V30|VALUE V40",
     "SELECT column1 AS \"PARAMETER\", ora_nls_parameter(column1) AS \"VALUE\" FROM (VALUES "
     "('NLS_LANGUAGE'), "
     "('NLS_TERRITORY'), "
     "('NLS_CURRENCY'), "
     "('NLS_ISO_CURRENCY'), "
     "('NLS_NUMERIC_CHARACTERS'), "
     "('NLS_CALENDAR'), "
     "('NLS_DATE_FORMAT'), "
     "('NLS_DATE_LANGUAGE'), "
     "('NLS_SORT'), "
     "('NLS_TIME_FORMAT'), "
     "('NLS_TIMESTAMP_FORMAT'), "
     "('NLS_TIME_TZ_FORMAT'), "
     "('NLS_TIMESTAMP_TZ_FORMAT'), "
     "('NLS_DUAL_CURRENCY'), "
     "('NLS_COMP'), "
     "('NLS_LENGTH_SEMANTICS'), "
     "('NLS_NCHAR_CONV_EXCP'))"},
    {"NLS_DATABASE_PARAMETERS", false, "PARAMETER V30|VALUE V40",
     "SELECT column1 AS \"PARAMETER\", column2 AS \"VALUE\" FROM (VALUES ('NLS_LANGUAGE', "
     "'AMERICAN'), "
     "('NLS_TERRITORY', 'AMERICA'), ('NLS_CURRENCY', '$'), ('NLS_ISO_CURRENCY', 'AMERICA'), "
     "('NLS_NUMERIC_CHARACTERS', '.,'), ('NLS_CHARACTERSET', 'AL32UTF8'), ('NLS_CALENDAR', "
     "'GREGORIAN'), "
     "('NLS_DATE_FORMAT', 'DD-MON-RR'), ('NLS_DATE_LANGUAGE', 'AMERICAN'), ('NLS_SORT', "
     "'BINARY'), "
     "('NLS_TIME_FORMAT', 'HH.MI.SSXFF AM'), ('NLS_TIMESTAMP_FORMAT', 'DD-MON-RR HH.MI.SSXFF "
     "AM'), "
     "('NLS_TIME_TZ_FORMAT', 'HH.MI.SSXFF AM TZR'), ('NLS_TIMESTAMP_TZ_FORMAT', 'DD-MON-RR "
     "HH.MI.SSXFF AM TZR'), "
     "('NLS_DUAL_CURRENCY', '$'), ('NLS_COMP', 'BINARY'), ('NLS_LENGTH_SEMANTICS', 'BYTE'), "
     "('NLS_NCHAR_CONV_EXCP', 'FALSE'), ('NLS_NCHAR_CHARACTERSET', 'AL16UTF16'), "
     "('NLS_RDBMS_VERSION', '11.2.0.4.0'))"},
    // Only what the instance's parameters set has a value; the rest comes from the database.
    {"NLS_INSTANCE_PARAMETERS", false, "PARAMETER V30|VALUE V40",
     "SELECT column1 AS \"PARAMETER\", column2 AS \"VALUE\" FROM (VALUES ('NLS_LANGUAGE', "
     "'AMERICAN'), "
     "('NLS_TERRITORY', 'AMERICA'), ('NLS_SORT', NULL), ('NLS_DATE_LANGUAGE', NULL), "
     "('NLS_DATE_FORMAT', NULL), "
     "('NLS_CURRENCY', NULL), ('NLS_NUMERIC_CHARACTERS', NULL), ('NLS_ISO_CURRENCY', NULL), "
     "('NLS_CALENDAR', NULL), ('NLS_TIME_FORMAT', NULL), ('NLS_TIMESTAMP_FORMAT', NULL), "
     "('NLS_TIME_TZ_FORMAT', NULL), ('NLS_TIMESTAMP_TZ_FORMAT', NULL), ('NLS_DUAL_CURRENCY', "
     "NULL), "
     "('NLS_COMP', 'BINARY'), ('NLS_LENGTH_SEMANTICS', 'BYTE'), ('NLS_NCHAR_CONV_EXCP', "
     "'FALSE'))"},
};

} // namespace

// The span refers to an array with static storage, so a caller may keep it for the whole run and
// has nothing to free.
std::span<const ViewDefinition> nlsViewDefinitions()
{
    // The span takes its length from the array's type, so a new entry needs no count changed here.
    return kViews;
}

} // namespace engine
