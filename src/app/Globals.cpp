#include "app/Globals.h"

#include "app/Settings.h"
#include "platform/CharWidth.h"
#include "platform/Cp932.h"

#include <QSet>

#include <iterator>

namespace {

// The delimiter characters come first: a name made of one of them needs quotes too.
// clang-format off
constexpr const char *Delimiters[] = {
    "&", "|", ":", ",", "-", "=", ">", "[", "<", "(", ".", "+", "]", ")", "!", "/", "*", "^", "@",
};

// Upper case, in this order.
constexpr const char *Words[] = {
    "ABORT", "ACCESS", "ACCESSED", "ACCOUNT", "ACTIVATE", "ADD", "ADMIN", "ADMINISTER", "ADMINISTRATOR",
    "ADVISE", "AFTER", "ALGORITHM", "ALL", "ALL_ROWS", "ALLOCATE", "ALLOW", "ALTER", "ALWAYS", "ANALYZE",
    "ANCILLARY", "AND", "ANY", "APPLY", "ARCHIVE", "ARCHIVELOG", "ARRAY", "AS", "ASC", "ASSOCIATE", "AT",
    "ATTRIBUTE", "ATTRIBUTES", "AUDIT", "AUTHENTICATED", "AUTHID", "AUTHORIZATION", "AUTO", "AUTOALLOCATE",
    "AUTOEXTEND", "AUTOMATIC", "BACKUP", "BECOME", "BEFORE", "BEGIN", "BEHALF", "BETWEEN", "BFILE",
    "BINDING", "BITMAP", "BITS", "BLOB", "BLOCK", "BLOCKSIZE", "BLOCK_RANGE", "BODY", "BOUND", "BOTH",
    "BROADCAST", "BUFFER_POOL", "BUILD", "BULK", "BY", "BYTE", "CACHE", "CACHE_INSTANCES", "CALL", "CANCEL",
    "CASCADE", "CASE", "CAST", "CATEGORY", "CERTIFICATE", "CFILE", "CHAINED", "CHANGE", "CHAR", "CHAR_CS",
    "CHARACTER", "CHECK", "CHECKPOINT", "CHILD", "CHOOSE", "CHUNK", "CLASS", "CLEAR", "CLOB", "CLONE",
    "CLOSE", "CLOSE_CACHED_OPEN_CURSORS", "CLUSTER", "COALESCE", "COLLECT", "COLUMN", "COLUMNS",
    "COLUMN_VALUE", "COMMENT", "COMMIT", "COMMITTED", "COMPATIBILITY", "COMPILE", "COMPLETE",
    "COMPOSITE_LIMIT", "COMPRESS", "COMPUTE", "CONFORMING", "CONNECT", "CONNECT_TIME", "CONSIDER",
    "CONSISTENT", "CONSTRAINT", "CONSTRAINTS", "CONTAINER", "CONTENTS", "CONTEXT", "CONTINUE",
    "CONTROLFILE", "CONVERT", "CORRUPTION", "COST", "CPU_PER_CALL", "CPU_PER_SESSION", "CREATE",
    "CREATE_STORED_OUTLINES", "CROSS", "CUBE", "CURRENT", "CURRENT_DATE", "CURRENT_SCHEMA", "CURRENT_TIME",
    "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "CURSOR_SPECIFIC_SEGMENT", "CYCLE", "DANGLING", "DATA",
    "DATABASE", "DATAFILE", "DATAFILES", "DATAOBJNO", "DATE", "DATE_MODE", "DAY", "DBA", "DBTIMEZONE",
    "DDL", "DEALLOCATE", "DEBUG", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DEFERRABLE", "DEFERRED",
    "DEFINED", "DEFINER", "DEGREE", "DELAY", "DELETE", "DEMAND", "DENSE_RANK", "ROWDEPENDENCIES", "DEREF",
    "DESC", "DETACHED", "DETERMINES", "DICTIONARY", "DIMENSION", "DIRECTORY", "DISABLE", "DISASSOCIATE",
    "DISCONNECT", "DISMOUNT", "DISPATCHERS", "DISTINCT", "DISTINGUISHED", "DISTRIBUTED", "DML", "DOUBLE",
    "DROP", "DUMP", "DYNAMIC", "EACH", "ELEMENT", "ELSE", "ENABLE", "ENCRYPTED", "ENCRYPTION", "END",
    "ENFORCE", "ENTRY", "ERROR_ON_OVERLAP_TIME", "ESCAPE", "ESTIMATE", "EVENTS", "EXCEPT", "EXCEPTIONS",
    "EXCHANGE", "EXCLUDING", "EXCLUSIVE", "EXECUTE", "EXEMPT", "EXISTS", "EXPIRE", "EXPLAIN", "EXPLOSION",
    "EXTEND", "EXTENDS", "EXTENT", "EXTENTS", "EXTERNAL", "EXTERNALLY", "EXTRACT", "FAILED_LOGIN_ATTEMPTS",
    "FALSE", "FAST", "FILE", "FILTER", "FINAL", "FINISH", "FIRST", "FIRST_ROWS", "FLAGGER", "FLOAT", "FLOB",
    "FLUSH", "FOLLOWING", "FOR", "FORCE", "FOREIGN", "FREELIST", "FREELISTS", "FRESH", "FROM", "FULL",
    "FUNCTION", "FUNCTIONS", "GENERATED", "GLOBAL", "GLOBALLY", "GLOBAL_NAME", "GLOBAL_TOPIC_ENABLED",
    "GRANT", "GROUP", "GROUPING", "GROUPS", "GUARD", "HASH", "HASHKEYS", "HAVING", "HEADER", "HEAP",
    "HIERARCHY", "HOUR", "ID", "IDENTIFIED", "IDENTIFIER", "IDGENERATORS", "IDLE_TIME", "IF", "IMMEDIATE",
    "IN", "INCLUDING", "INCREMENT", "INCREMENTAL", "INDEX", "INDEXED", "INDEXES", "INDEXTYPE", "INDEXTYPES",
    "INDICATOR", "INITIAL", "INITIALIZED", "INITIALLY", "INITRANS", "INNER", "INSERT", "INSTANCE",
    "INSTANCES", "INSTANTIABLE", "INSTEAD", "INT", "INTEGER", "INTEGRITY", "INTERMEDIATE", "INTERNAL_USE",
    "INTERNAL_CONVERT", "INTERSECT", "INTERVAL", "INTO", "INVALIDATE", "IN_MEMORY_METADATA", "IS",
    "ISOLATION", "ISOLATION_LEVEL", "JAVA", "JOIN", "KEEP", "KERBEROS", "KEY", "KEYFILE", "KEYS", "KEYSIZE",
    "KILL", "LABEL", "LAST", "LATERAL", "LAYER", "LDAP_REGISTRATION", "LDAP_REGISTRATION_ENABLED",
    "LDAP_REG_SYNC_INTERVAL", "LEADING", "LEFT", "LESS", "LEVEL", "LEVELS", "LIBRARY", "LIKE", "LIKE2",
    "LIKE4", "LIKEC", "LIMIT", "LINK", "LIST", "LOB", "LOCAL", "LOCALTIME", "LOCALTIMESTAMP", "LOCATION",
    "LOCATOR", "LOCK", "LOCKED", "LOG", "LOGFILE", "LOGGING", "LOGICAL", "LOGICAL_READS_PER_CALL",
    "LOGICAL_READS_PER_SESSION", "LOGOFF", "LOGON", "LONG", "MANAGE", "MANAGED", "MANAGEMENT", "MANUAL",
    "MAPPING", "MASTER", "MATERIALIZED", "MATCHED", "MAX", "MAXARCHLOGS", "MAXDATAFILES", "MAXEXTENTS",
    "MAXINSTANCES", "MAXLOGFILES", "MAXLOGHISTORY", "MAXLOGMEMBERS", "MAXSIZE", "MAXTRANS", "MAXVALUE",
    "METHOD", "MIN", "MEMBER", "MEMORY", "MERGE", "MINIMIZE", "MINIMUM", "MINEXTENTS", "MINUS", "MINUTE",
    "MINVALUE", "MLSLABEL", "MODE", "MODIFY", "MONITORING", "MONTH", "MOUNT", "MOVE", "MOVEMENT",
    "MTS_DISPATCHERS", "MULTISET", "NAME", "NAMED", "NATIONAL", "NATURAL", "NCHAR", "NCHAR_CS", "NCLOB",
    "NEEDED", "NESTED", "NESTED_TABLE_ID", "NETWORK", "NEVER", "NEW", "NEXT", "NLS_CALENDAR",
    "NLS_CHARACTERSET", "NLS_COMP", "NLS_NCHAR_CONV_EXCP", "NLS_CURRENCY", "NLS_DATE_FORMAT",
    "NLS_DATE_LANGUAGE", "NLS_ISO_CURRENCY", "NLS_LANG", "NLS_LANGUAGE", "NLS_LENGTH_SEMANTICS",
    "NLS_NUMERIC_CHARACTERS", "NLS_SORT", "NLS_SPECIAL_CHARS", "NLS_TERRITORY", "NO", "NOARCHIVELOG",
    "NOAUDIT", "NOCACHE", "NOCOMPRESS", "NOCYCLE", "NOROWDEPENDENCIES", "NODELAY", "NOFORCE", "NOLOGGING",
    "NOMAPPING", "NOMAXVALUE", "NOMINIMIZE", "NOMINVALUE", "NOMONITORING", "NONE", "NOORDER", "NOOVERRIDE",
    "NOPARALLEL", "NORELY", "NORESETLOGS", "NOREVERSE", "NORMAL", "NOSEGMENT", "NOSORT", "NOSWITCH", "NOT",
    "NOTHING", "NOVALIDATE", "NOWAIT", "NULL", "NULLS", "NUMBER", "NUMERIC", "NVARCHAR2", "OBJECT", "OBJNO",
    "OBJNO_REUSE", "OF", "OFF", "OFFLINE", "OID", "OIDINDEX", "OLD", "ON", "ONLINE", "ONLY", "OPAQUE",
    "OPCODE", "OPEN", "OPERATOR", "OPTIMAL", "OPTIMIZER_GOAL", "OPTION", "OR", "ORDER", "ORGANIZATION",
    "OUTER", "OUTLINE", "OVER", "OVERFLOW", "OVERLAPS", "OWN", "PACKAGE", "PACKAGES", "PARALLEL",
    "PARAMETERS", "PARENT", "PARTITION", "PARTITIONS", "PARTITION_HASH", "PARTITION_LIST",
    "PARTITION_RANGE", "PASSWORD", "PASSWORD_GRACE_TIME", "PASSWORD_LIFE_TIME", "PASSWORD_LOCK_TIME",
    "PASSWORD_REUSE_MAX", "PASSWORD_REUSE_TIME", "PASSWORD_VERIFY_FUNCTION", "PCTFREE", "PCTINCREASE",
    "PCTTHRESHOLD", "PCTUSED", "PCTVERSION", "PERCENT", "PERMANENT", "PFILE", "PHYSICAL", "PLAN",
    "PLSQL_DEBUG", "POLICY", "POST_TRANSACTION", "PREBUILT", "PRECEDING", "PRECISION", "PREPARE",
    "PRESERVE", "PRIMARY", "PRIOR", "PRIVATE", "PRIVATE_SGA", "PRIVILEGE", "PRIVILEGES", "PROCEDURE",
    "PROFILE", "PROTECTED", "PUBLIC", "PURGE", "PX_GRANULE", "QUERY", "QUEUE", "QUIESCE", "QUOTA", "RANDOM",
    "RANGE", "RAW", "RBA", "READ", "READS", "REAL", "REBUILD", "RECORDS_PER_BLOCK", "RECOVER",
    "RECOVERABLE", "RECOVERY", "RECYCLE", "REDUCED", "REF", "REFERENCES", "REFERENCING", "REFRESH",
    "REGISTER", "REJECT", "REKEY", "RELATIONAL", "RELY", "RENAME", "REPLACE", "RESET", "RESETLOGS",
    "RESIZE", "RESOLVE", "RESOLVER", "RESOURCE", "RESTRICT", "RESTRICTED", "RESUMABLE", "RESUME", "RETURN",
    "RETURNING", "REUSE", "REVERSE", "REVOKE", "REWRITE", "RIGHT", "ROLE", "ROLES", "ROLLBACK", "ROLLUP",
    "ROW", "ROWID", "ROWNUM", "ROWS", "RULE", "SAMPLE", "SAVEPOINT", "SB4", "SCAN", "SCAN_INSTANCES",
    "SCHEMA", "SCN", "SCOPE", "SD_ALL", "SD_INHIBIT", "SD_SHOW", "SECOND", "SECURITY", "SEGMENT",
    "SEG_BLOCK", "SEG_FILE", "SELECT", "SELECTIVITY", "SEQUENCE", "SEQUENCED", "SERIALIZABLE",
    "SERVERERROR", "SESSION", "SESSION_CACHED_CURSORS", "SESSIONS_PER_USER", "SESSIONTIMEZONE",
    "SESSIONTZNAME", "SET", "SETS", "SETTINGS", "SHARE", "SHARED", "SHARED_POOL", "SHRINK", "SHUTDOWN",
    "SIBLINGS", "SID", "SINGLE", "SINGLETASK", "SIZE", "SKIP", "SKIP_UNUSABLE_INDEXES", "SMALLINT",
    "SNAPSHOT", "SOME", "SORT", "SOURCE", "SPACE", "SPECIFICATION", "SPFILE", "SPLIT", "SQL_TRACE",
    "STANDBY", "START", "STARTUP", "STATEMENT_ID", "STATISTICS", "STATIC", "STOP", "STORAGE", "STORE",
    "STRUCTURE", "SUBPARTITION", "SUBPARTITIONS", "SUBPARTITION_REL", "SUBSTITUTABLE", "SUCCESSFUL",
    "SUMMARY", "SUSPEND", "SUPPLEMENTAL", "SWITCH", "SWITCHOVER", "SYS_OP_BITVEC", "SYS_OP_COL_PRESENT",
    "SYS_OP_ENFORCE_NOT_NULL$", "SYS_OP_MINE_VALUE", "SYS_OP_NOEXPAND", "SYS_OP_NTCIMG$", "SYNONYM",
    "SYSDATE", "SYSDBA", "SYSOPER", "SYSTEM", "SYSTIMESTAMP", "TABLE", "TABLES", "TABLESPACE",
    "TABLESPACE_NO", "TABNO", "TEMPFILE", "TEMPORARY", "TEST", "THAN", "THE", "THEN", "THREAD", "THROUGH",
    "TIMESTAMP", "TIME", "TIMEOUT", "TIMEZONE_ABBR", "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TIMEZONE_REGION",
    "TIME_ZONE", "TO", "TOPLEVEL", "TRACE", "TRACING", "TRAILING", "TRANSACTION", "TRANSITIONAL", "TREAT",
    "TRIGGER", "TRIGGERS", "TRUE", "TRUNCATE", "TX", "TYPE", "TYPES", "TZ_OFFSET", "UB2", "UBA", "UID",
    "UNARCHIVED", "UNBOUND", "UNBOUNDED", "UNDER", "UNDO", "UNIFORM", "UNION", "UNIQUE", "UNLIMITED",
    "UNLOCK", "UNPROTECTED", "UNQUIESCE", "UNRECOVERABLE", "UNTIL", "UNUSABLE", "UNUSED", "UPD_INDEXES",
    "UPD_JOININDEX", "UPDATABLE", "UPDATE", "UPGRADE", "UROWID", "USAGE", "USE", "USE_PRIVATE_OUTLINES",
    "USE_STORED_OUTLINES", "USER", "USER_DEFINED", "USING", "VALIDATE", "VALIDATION", "VALUE", "VALUES",
    "VARCHAR", "VARCHAR2", "VARRAY", "VARYING", "VERSION", "VIEW", "WAIT", "WHEN", "WHENEVER", "WHERE",
    "WITH", "WITHIN", "WITHOUT", "WORK", "WRITE", "XMLTYPE", "XMLSCHEMA", "XID", "YEAR", "ZONE",
};
// clang-format on

static_assert(std::size(Delimiters) == 19);
static_assert(std::size(Words) == 752);

const QSet<QString> &reservedWordSet()
{
    static const QSet<QString> set = [] {
        const QStringList &words = ReservedWords();
        return QSet<QString>(words.cbegin(), words.cend());
    }();
    return set;
}

// ASCII upper-casing, as the system's ANSI upper-casing does it on code page 932:
// other characters decide the result on their own, in the byte scan.
QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    }
    return upper;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isIdentifierChar(char c, int mode)
{
    if (isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#')
        return true;
    return mode == 1 && (c == '@' || c == '.');
}

} // namespace

const QStringList &ReservedWords()
{
    static const QStringList list = [] {
        QStringList l;
        l.reserve(qsizetype(std::size(Delimiters) + std::size(Words)));
        for (const char *d : Delimiters)
            l.append(QString::fromLatin1(d));
        for (const char *w : Words)
            l.append(QString::fromLatin1(w));
        return l;
    }();
    return list;
}

bool isReservedWord(const QString &word)
{
    return reservedWordSet().contains(asciiUpper(word));
}

bool NeedsDoubleQuote(const QString &name, int mode)
{
    if (isReservedWord(name))
        return true;
    // The rules are stated on Shift-JIS bytes: a character that has no such bytes
    // cannot be written without quotes either.
    const Cp932::Encoded encoded = Cp932::encode(name);
    if (!encoded.ok())
        return true;
    const QByteArray &bytes = encoded.bytes;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (Cp932::isLeadByte(c))
            return true;
        if (i == 0 && !isAsciiLetter(c))
            return true;
        if (!isIdentifierChar(c, mode))
            return true;
        if (c >= 'a' && c <= 'z')
            return true;
    }
    return false;
}

QByteArray ScrambleText(const QByteArray &text, quint8 key)
{
    const qsizetype nul = text.indexOf('\0');
    QByteArray out = nul < 0 ? text : text.left(nul);
    for (char &c : out)
        c = char(uchar(c) ^ key);
    return out;
}

QByteArray ScrambleText(const QByteArray &text)
{
    // The default key 0x1F flips only the low five bits, so a byte of 0x20 or above
    // stays at 0x20 or above. Every byte a typed password holds is there (printable
    // ASCII, CP932 lead and trail bytes, half-width katakana), while NUL, TAB, CR and
    // LF, which would cut the text or break the connection list's lines, are below it.
    return ScrambleText(text, Settings.ScrambleKey);
}

QString ConvertCharWidth(const QString &text, int toHalfWidth)
{
    if (text.isEmpty())
        return text;
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QStringView part = nul < 0 ? QStringView(text) : QStringView(text).left(nul);
    return toHalfWidth == 0 ? CharWidth::toFullWidth(part) : CharWidth::toHalfWidth(part);
}

bool IsEditingKey(quint16 key, bool ctrlDown)
{
    // Ctrl+C copies; Ctrl+V and Ctrl+X change the text and pass as letters.
    if (key == 67 && ctrlDown)
        return false;
    return (key >= 48 && key <= 57)                                    // digits
           || (key >= 65 && key <= 90)                                 // letters
           || (key >= 96 && key <= 111)                                // numeric keypad
           || key == 32                                                // Space
           || key == 8                                                 // Backspace
           || key == 9                                                 // Tab
           || key == 46                                                // Delete
           || key == 13                                                // Enter
           || (key >= 186 && key <= 192) || (key >= 219 && key <= 222) // punctuation
           || key == 226; // the extra backslash key of Japanese keyboards
}
