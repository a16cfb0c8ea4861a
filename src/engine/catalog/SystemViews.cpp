// The data dictionary and dynamic performance views of the engine: temporary SQLite
// views (and temporary tables filled from the session), each made on a connection when a
// statement first names it.

#include "engine/catalog/SystemViews.h"

#include "engine/catalog/Catalog.h"
#include "engine/catalog/ExpressionText.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>

#include <sqlite3.h>

namespace engine {

namespace {

// The engine's version banner, in the server's own style.
const char *const kBanner =
    "Quarnel Embedded Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production";

// The roles and system privileges in force where the view is read: the session's, or inside
// definer's-rights code its owner's own without roles (ora_rights_* in Session.cpp).
const QString kSessionRoles = QStringLiteral("(SELECT value FROM json_each(ora_rights_roles()))");
const QString kSessionPrivileges =
    QStringLiteral("(SELECT value AS privilege FROM json_each(ora_rights_privs()))");

const ViewDefinition kViews[] = {
    {"DUAL", false, "DUMMY V1", "SELECT 'X' AS \"DUMMY\""},
    {"V$VERSION", false, "BANNER V80",
     "SELECT column1 AS \"BANNER\" FROM (VALUES ('@BANNER@'), ('PL/SQL Release 11.2.0.4.0 - Production'), "
     "('CORE\t11.2.0.4.0\tProduction'), ('TNS for Linux: Version 11.2.0.4.0 - Production'), "
     "('NLSRTL Version 11.2.0.4.0 - Production'))"},
    {"GLOBAL_NAME", false, "GLOBAL_NAME V4000",
     "SELECT ora_sys_context('USERENV', 'DB_NAME') AS \"GLOBAL_NAME\""},
    {"V$SESSION", true,
     "SADDR R8|SID N|SERIAL# N|AUDSID N|PADDR R8|USER# N|USERNAME V30|COMMAND N|OWNERID N|TADDR V16|"
     "LOCKWAIT V16|STATUS V8|SERVER V9|SCHEMA# N|SCHEMANAME V30|OSUSER V30|PROCESS V24|MACHINE V64|PORT N|"
     "TERMINAL V30|PROGRAM V48|TYPE V10|SQL_ADDRESS R8|SQL_HASH_VALUE N|SQL_ID V13|PREV_SQL_ADDR R8|"
     "PREV_HASH_VALUE N|MODULE V64|MODULE_HASH N|ACTION V64|ACTION_HASH N|CLIENT_INFO V64|"
     "FIXED_TABLE_SEQUENCE N|ROW_WAIT_OBJ# N|ROW_WAIT_FILE# N|ROW_WAIT_BLOCK# N|ROW_WAIT_ROW# N|LOGON_TIME D|"
     "LAST_CALL_ET N|PDML_ENABLED V3|FAILOVER_TYPE V13|FAILOVER_METHOD V10|FAILED_OVER V3|"
     "RESOURCE_CONSUMER_GROUP V32|PDML_STATUS V8|PDDL_STATUS V8|PQ_STATUS V8|SERVICE_NAME V64",
     nullptr},
    {"V$PARAMETER", true,
     "NUM N|NAME V80|TYPE N|VALUE V4000|DISPLAY_VALUE V4000|ISDEFAULT V9|ISSES_MODIFIABLE "
     "V5|ISSYS_MODIFIABLE V9|"
     "ISINSTANCE_MODIFIABLE V5|ISMODIFIED V10|ISADJUSTED V5|ISDEPRECATED V5|ISBASIC V5|DESCRIPTION V255",
     "SELECT column1 AS \"NUM\", column2 AS \"NAME\", column3 AS \"TYPE\", column4 AS \"VALUE\", column4 AS "
     "\"DISPLAY_VALUE\", 'TRUE' AS \"ISDEFAULT\", column5 AS \"ISSES_MODIFIABLE\", 'IMMEDIATE' AS "
     "\"ISSYS_MODIFIABLE\", 'TRUE' AS \"ISINSTANCE_MODIFIABLE\", 'FALSE' AS \"ISMODIFIED\", 'FALSE' AS "
     "\"ISADJUSTED\", 'FALSE' AS \"ISDEPRECATED\", column6 AS \"ISBASIC\", column7 AS \"DESCRIPTION\" FROM "
     "(VALUES "
     "(1, 'processes', 3, '150', 'FALSE', 'TRUE', 'user processes'), "
     "(2, 'sessions', 3, '248', 'FALSE', 'TRUE', 'user and system sessions'), "
     "(3, 'nls_language', 2, ora_nls_parameter('NLS_LANGUAGE'), 'TRUE', "
     "'TRUE', "
     "'NLS language name'), "
     "(4, 'nls_territory', 2, ora_nls_parameter('NLS_TERRITORY'), 'TRUE', "
     "'TRUE', "
     "'NLS territory name'), "
     "(5, 'nls_sort', 2, 'BINARY', 'TRUE', 'FALSE', 'NLS linguistic definition name'), "
     "(6, 'nls_date_format', 2, ora_sys_context('USERENV', 'NLS_DATE_FORMAT'), 'TRUE', 'FALSE', "
     "'NLS Oracle date format'), "
     "(7, 'nls_date_language', 2, ora_sys_context('USERENV', 'NLS_DATE_LANGUAGE'), 'TRUE', 'FALSE', "
     "'NLS date language name'), "
     "(8, 'nls_numeric_characters', 2, ora_nls_parameter('NLS_NUMERIC_CHARACTERS'), 'TRUE', 'FALSE', "
     "'NLS numeric characters'), "
     "(9, 'nls_comp', 2, 'BINARY', 'TRUE', 'FALSE', 'NLS comparison'), "
     "(10, 'nls_length_semantics', 2, ora_nls_parameter('NLS_LENGTH_SEMANTICS'), 'TRUE', 'FALSE', 'create "
     "columns using byte or char semantics "
     "by "
     "default'), "
     "(11, 'nls_timestamp_format', 2, ora_nls_parameter('NLS_TIMESTAMP_FORMAT'), 'TRUE', 'FALSE', "
     "'time stamp format'), "
     "(12, 'db_name', 2, ora_sys_context('USERENV', 'DB_NAME'), 'FALSE', 'TRUE', 'database name specified in "
     "CREATE DATABASE'), "
     "(13, 'instance_name', 2, ora_sys_context('USERENV', 'DB_NAME'), 'FALSE', 'FALSE', 'instance name "
     "supported "
     "by the instance'), "
     "(14, 'service_names', 2, ora_sys_context('USERENV', 'DB_NAME'), 'FALSE', 'FALSE', 'service names "
     "supported "
     "by the instance'), "
     "(15, 'db_block_size', 3, '8192', 'FALSE', 'TRUE', 'Size of database block in bytes'), "
     "(16, 'compatible', 2, '11.2.0.4.0', 'FALSE', 'TRUE', 'Database will be completely compatible with this "
     "software version'), "
     // the limit sessions keep (SessionImpl::kOpenCursors)
     "(17, 'open_cursors', 3, '300', 'FALSE', 'TRUE', 'max # cursors per session'), "
     "(18, 'optimizer_mode', 2, 'ALL_ROWS', 'TRUE', 'FALSE', 'optimizer mode'), "
     "(19, 'cursor_sharing', 2, 'EXACT', 'TRUE', 'FALSE', 'cursor sharing mode'), "
     "(20, 'undo_management', 2, 'AUTO', 'FALSE', 'FALSE', 'instance runs in SMU mode if TRUE, else in RBU "
     "mode'), "
     "(21, 'O7_DICTIONARY_ACCESSIBILITY', 1, 'FALSE', 'FALSE', 'FALSE', 'Version 7 Dictionary Accessibility "
     "Support'), "
     "(22, 'remote_login_passwordfile', 2, 'EXCLUSIVE', 'FALSE', 'TRUE', 'password file usage parameter'), "
     "(23, 'audit_trail', 2, 'NONE', 'FALSE', 'FALSE', 'enable system auditing'), "
     "(24, 'db_domain', 2, NULL, 'FALSE', 'TRUE', 'directory part of global database name stored with CREATE "
     "DATABASE'), "
     "(25, 'recyclebin', 2, 'off', 'TRUE', 'FALSE', 'recyclebin processing'), "
     "(26, 'plscope_settings', 2, ora_session_parameter('PLSCOPE_SETTINGS'), 'TRUE', 'FALSE', "
     "'plscope_settings controls the compile time collection, cross reference, and storage of PL/SQL source "
     "code identifier data'), "
     "(27, 'plsql_warnings', 2, ora_session_parameter('PLSQL_WARNINGS'), 'TRUE', 'FALSE', "
     "'PL/SQL compiler warnings settings'), "
     // each session's own bound on its PL/SQL collections (FunctionContext::pgaAggregateLimit)
     "(28, 'pga_aggregate_limit', 6, ora_session_parameter('PGA_AGGREGATE_LIMIT'), 'TRUE', 'FALSE', "
     "'limit of the memory the PL/SQL collections of a session hold'))"},
    {"PLAN_TABLE", false,
     "STATEMENT_ID V30|PLAN_ID N|TIMESTAMP D|REMARKS V4000|OPERATION V30|OPTIONS V255|OBJECT_NODE V128|"
     "OBJECT_OWNER V30|OBJECT_NAME V30|OBJECT_ALIAS V65|OBJECT_INSTANCE N|OBJECT_TYPE V30|OPTIMIZER V255|"
     "SEARCH_COLUMNS N|ID N|PARENT_ID N|DEPTH N|POSITION N|COST N|CARDINALITY N|BYTES N|OTHER_TAG V255|"
     "PARTITION_START V255|PARTITION_STOP V255|PARTITION_ID N|OTHER L|OTHER_XML C|DISTRIBUTION V30|CPU_COST "
     "N|"
     "IO_COST N|TEMP_SPACE N|ACCESS_PREDICATES V4000|FILTER_PREDICATES V4000|PROJECTION V4000|TIME N|"
     "QBLOCK_NAME V30",
     nullptr},
};

QString storageOf(const char *name)
{
    QString s = QStringLiteral("q$") + QString::fromLatin1(name).toLower();
    s.replace(QLatin1Char('$'), QLatin1Char('_'));
    if (s == QLatin1String("q_plan_table"))
        return QStringLiteral("q$plan_table");
    return QStringLiteral("q$") + s.mid(2);
}

QList<ColumnInfo> parseColumns(const char *text)
{
    QList<ColumnInfo> result;
    for (const QString &part : QString::fromLatin1(text).split(u'|')) {
        const QString name = part.section(u' ', 0, 0);
        const QString type = part.section(u' ', 1, 1);
        ColumnInfo c;
        c.name = name;
        if (type.startsWith(u'V')) {
            c.type = OraType::Varchar2;
            c.typeName = QStringLiteral("VARCHAR2");
            c.dataLength = c.charLength = type.mid(1).toInt();
        } else if (type == QLatin1String("N")) {
            c.type = OraType::Number;
            c.typeName = QStringLiteral("NUMBER");
            c.dataLength = 22;
        } else if (type == QLatin1String("D")) {
            c.type = OraType::Date;
            c.typeName = QStringLiteral("DATE");
            c.dataLength = 7;
        } else if (type.startsWith(u'R')) {
            c.type = OraType::Raw;
            c.typeName = QStringLiteral("RAW");
            c.dataLength = type.mid(1).toInt();
        } else if (type == QLatin1String("Z")) {
            c.type = OraType::TimestampTz;
            c.typeName = QStringLiteral("TIMESTAMP(6) WITH TIME ZONE");
            c.dataLength = 13;
            c.scale = 6;
        } else if (type == QLatin1String("I")) {
            c.type = OraType::IntervalDS;
            c.typeName = QStringLiteral("INTERVAL DAY(3) TO SECOND(0)");
            c.dataLength = 11;
            c.precision = 3;
            c.scale = 0;
        } else if (type == QLatin1String("L")) {
            c.type = OraType::Long;
            c.typeName = QStringLiteral("LONG");
        } else {
            c.type = OraType::Clob;
            c.typeName = QStringLiteral("CLOB");
            c.dataLength = 4000;
        }
        result.append(c);
    }
    return result;
}

struct RegisteredView
{
    DictionaryView view; // its columns are read from the definition at the view's first use
    // The definition; a table view's is made with the others of its group at first use
    // (tableIndex into tableViewDefinitions()), never at registration.
    const ViewDefinition *definition = nullptr;
    qsizetype tableIndex = -1;
    bool columnsRead = false;
};

const ViewDefinition &definitionOf(const RegisteredView &r)
{
    if (r.definition)
        return *r.definition;
    const ViewDefinition &definition = tableViewDefinitions()[size_t(r.tableIndex)];
    Q_ASSERT(r.view.name == QLatin1StringView(definition.name));
    return definition;
}

// Several hundred views are registered and a connection uses a handful, so the registry keeps
// only their names and ids; a view's column list is parsed when it is first asked for.
QList<RegisteredView> &registeredViews()
{
    static QList<RegisteredView> views = [] {
        QList<RegisteredView> list;
        // Object grants on these views keep their ids in the database: an id once given stays
        // its view's, so a view added later is registered after every other
        // (tests/engine/dictionary_view_ids.txt lists them).
        qint64 id = 100;
        auto add = [&](const char *name, bool restricted, const ViewDefinition *definition,
                       qsizetype tableIndex) {
            DictionaryView v;
            v.name = QString::fromLatin1(name);
            v.restricted = restricted;
            v.storageName = storageOf(name);
            v.objectId = id++;
            list.append({v, definition, tableIndex});
        };
        for (const ViewDefinition &definition : coreViewDefinitions())
            add(definition.name, definition.restricted, &definition, -1);
        const std::span<const TableViewName> tables = tableViewNames();
        for (size_t i = 0; i < tables.size(); ++i)
            add(tables[i].name.constData(), tables[i].restricted, nullptr, qsizetype(i));
        for (auto group : {securityViewDefinitions(), objectViewDefinitions(), codeViewDefinitions(),
                           nlsViewDefinitions(), warehouseViewDefinitions(), databaseViewDefinitions()}) {
            for (const ViewDefinition &definition : group)
                add(definition.name, definition.restricted, &definition, -1);
        }
        return list;
    }();
    return views;
}

// The dictionary views themselves, as rows (name, obj_id, restricted) for the views that list
// objects: SYS owns each and a public synonym of the same name points to it.
QString dictionaryList()
{
    QStringList rows;
    for (const RegisteredView &r : registeredViews())
        rows.append(QStringLiteral("(%1, %2, %3)")
                        .arg(sqlLiteral(r.view.name))
                        .arg(r.view.objectId)
                        .arg(r.view.restricted ? 1 : 0));
    return QStringLiteral("(SELECT column1 AS name, column2 AS obj_id, column3 AS restricted FROM (VALUES ") +
           rows.join(QStringLiteral(", ")) + QStringLiteral("))");
}

} // namespace

std::span<const ViewDefinition> coreViewDefinitions()
{
    return kViews;
}

namespace {

const DictionaryView &withColumns(RegisteredView &r)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!r.columnsRead) {
        r.view.columns = parseColumns(definitionOf(r).columns);
        r.columnsRead = true;
    }
    return r.view;
}

RegisteredView *registeredByName(const QString &name)
{
    static const QHash<QString, RegisteredView *> index = [] {
        QHash<QString, RegisteredView *> h;
        for (RegisteredView &r : registeredViews())
            h.insert(r.view.name, &r);
        return h;
    }();
    return index.value(name, nullptr);
}

} // namespace

const DictionaryView *findDictionaryView(const QString &name)
{
    RegisteredView *r = registeredByName(name);
    return r ? &withColumns(*r) : nullptr;
}

namespace {

// What makes one dictionary view on a connection, and the other dictionary views it reads.
struct ViewRecipe
{
    QString create;
    QStringList reads;
};

const QHash<QString, RegisteredView *> &viewsByStorage()
{
    static const QHash<QString, RegisteredView *> index = [] {
        QHash<QString, RegisteredView *> h;
        for (RegisteredView &r : registeredViews())
            h.insert(r.view.storageName, &r);
        return h;
    }();
    return index;
}

// The q$ names a text mentions that are dictionary views (written bare or in double quotes).
QStringList dictionaryNamesIn(const QString &sql)
{
    QStringList names;
    const auto &byStorage = viewsByStorage();
    for (qsizetype at = sql.indexOf(QLatin1String("q$")); at >= 0;
         at = sql.indexOf(QLatin1String("q$"), at + 2)) {
        if (at > 0 && (sql.at(at - 1).isLetterOrNumber() || sql.at(at - 1) == u'_' || sql.at(at - 1) == u'$'))
            continue;
        qsizetype end = at + 2;
        while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_' ||
                                    sql.at(end) == u'$' || sql.at(end) == u'#'))
            ++end;
        const QString name = sql.mid(at, end - at);
        if (byStorage.contains(name) && !names.contains(name))
            names.append(name);
    }
    return names;
}

const ViewRecipe &recipeOf(RegisteredView &r)
{
    static QMutex mutex;
    static QHash<const RegisteredView *, ViewRecipe> recipes;
    QMutexLocker lock(&mutex);
    if (const auto it = recipes.constFind(&r); it != recipes.constEnd())
        return *it;
    const ViewDefinition &definition = definitionOf(r);
    const DictionaryView &v = withColumns(r);
    ViewRecipe recipe;
    if (!definition.sql) {
        QStringList cols;
        for (const ColumnInfo &c : v.columns)
            cols.append(sqlIdent(c.name));
        recipe.create = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + sqlIdent(v.storageName) +
                        QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
    } else {
        QString select = QString::fromUtf8(definition.sql);
        select.replace(QLatin1String("@BANNER@"), QString::fromUtf8(kBanner));
        select.replace(QLatin1String("@ROLES@"), kSessionRoles);
        select.replace(QLatin1String("@PRIVS@"), kSessionPrivileges);
        if (select.contains(QLatin1String("@DICTIONARY@")))
            select.replace(QLatin1String("@DICTIONARY@"), dictionaryList());
        recipe.create = QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS ") + sqlIdent(v.storageName) +
                        QStringLiteral(" AS ") + select;
        recipe.reads = dictionaryNamesIn(select);
        recipe.reads.removeAll(v.storageName);
    }
    return *recipes.insert(&r, recipe);
}

bool madeOn(sqlite3 *db, const QString &storageName)
{
    return !sqlScalar(db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?1"), {storageName})
                .isNull();
}

} // namespace

namespace {

// What the dictionary views show of a view of their own (DBA_VIEWS.TEXT): the query it is
// made of, or for a table the engine fills, a query of that table.
QString definitionText(RegisteredView &r)
{
    if (!definitionOf(r).sql) {
        QStringList cols;
        for (const ColumnInfo &c : withColumns(r).columns)
            cols.append(sqlIdent(c.name));
        return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM temp.") +
               sqlIdent(r.view.storageName);
    }
    const QString &create = recipeOf(r).create;
    const qsizetype as = create.indexOf(QLatin1String(" AS "));
    return as < 0 ? create : create.mid(as + 4);
}

// A dictionary view's columns for DBA_TAB_COLUMNS, as a JSON array of
// [name, data type, data length, char length, char used].
QByteArray columnsJson(RegisteredView &r)
{
    QJsonArray list;
    for (const ColumnInfo &c : withColumns(r).columns) {
        const bool text = c.type == OraType::Varchar2;
        list.append(QJsonArray{c.name, c.typeName, c.dataLength, text ? c.charLength : 0,
                               text ? QJsonValue(QStringLiteral("B")) : QJsonValue()});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

template <typename Make>
void dictionaryResult(sqlite3_context *c, sqlite3_value *name, Make make)
{
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(name));
    RegisteredView *r = text ? registeredByName(QString::fromUtf8(text)) : nullptr;
    if (!r) {
        sqlite3_result_null(c);
        return;
    }
    const QByteArray out = make(*r);
    sqlite3_result_text64(c, out.constData(), sqlite3_uint64(out.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Every dictionary view as [name, obj_id, restricted], for the views that list them with their
// text or their columns (a literal list of them made every statement on those views slower).
void fnDictionaryViews(sqlite3_context *c, int, sqlite3_value **)
{
    static const QByteArray json = [] {
        QJsonArray list;
        for (const RegisteredView &r : registeredViews())
            list.append(QJsonArray{r.view.name, r.view.objectId, r.view.restricted ? 1 : 0});
        return QJsonDocument(list).toJson(QJsonDocument::Compact);
    }();
    sqlite3_result_text64(c, json.constData(), sqlite3_uint64(json.size()), SQLITE_STATIC, SQLITE_UTF8);
}

void fnDictionaryText(sqlite3_context *c, int, sqlite3_value **v)
{
    dictionaryResult(c, v[0], [](RegisteredView &r) { return definitionText(r).toUtf8(); });
}

void fnDictionaryColumns(sqlite3_context *c, int, sqlite3_value **v)
{
    static QMutex mutex;
    static QHash<const RegisteredView *, QByteArray> made;
    dictionaryResult(c, v[0], [](RegisteredView &r) {
        QMutexLocker lock(&mutex);
        auto it = made.constFind(&r);
        if (it == made.constEnd())
            it = made.insert(&r, columnsJson(r));
        return *it;
    });
}

} // namespace

void createSystemViews(sqlite3 *db)
{
    // The dictionary's own views as the views of views and columns list them.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "ora_dictionary_views", 0, flags, nullptr, fnDictionaryViews, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_dictionary_text", 1, flags, nullptr, fnDictionaryText, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_dictionary_columns", 1, flags, nullptr, fnDictionaryColumns, nullptr,
                               nullptr, nullptr);
    catalog::registerExpressionText(db);
    // MERGE's rows to delete, between its update and its insert (TranslateMergeDelete.cpp).
    sqlExec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"q$merge_rows\"(rid INTEGER PRIMARY KEY)"));
}

void ensureSystemView(sqlite3 *db, const QString &storageName)
{
    // Made at first use rather than at connect: most connections read a handful of the
    // several hundred views, and making them all was most of what connecting cost. The views a
    // view reads are made with it (a temporary view binds its names when it is used, so their
    // order does not matter); one that is there had its reads made with it, so a rollback that
    // kept it kept them too.
    QStringList pending{storageName};
    QStringList order;
    while (!pending.isEmpty()) {
        const QString name = pending.takeLast();
        if (order.contains(name))
            continue;
        RegisteredView *r = viewsByStorage().value(name);
        if (!r || r->view.storageName == QLatin1String("q$plan_table") || madeOn(db, name))
            continue; // a catalog table of the file, or there already
        order.append(name);
        pending.append(recipeOf(*r).reads);
    }
    for (const QString &name : std::as_const(order))
        sqlExec(db, recipeOf(*viewsByStorage().value(name)).create);
}

bool systemViewMissing(sqlite3 *db, const QString &storageName)
{
    const RegisteredView *r = viewsByStorage().value(storageName);
    return r && r->view.storageName != QLatin1String("q$plan_table") && !madeOn(db, storageName);
}

void ensureSystemViewsNamedIn(sqlite3 *db, const QString &sql)
{
    if (!sql.contains(QLatin1String("q$")))
        return;
    for (const QString &name : dictionaryNamesIn(sql))
        ensureSystemView(db, name);
}

void refreshSessionTable(sqlite3 *db, const QList<SessionInfo> &sessions)
{
    sqlExec(db, QStringLiteral("DELETE FROM temp.\"q$v_session\""));
    const DictionaryView *view = findDictionaryView(QStringLiteral("V$SESSION"));
    QStringList names, places;
    for (const ColumnInfo &c : view->columns) {
        names.append(sqlIdent(c.name));
        places.append(u'?' + QString::number(places.size() + 1));
    }
    // Columns not filled below stay NULL, as on an idle dedicated session.
    SqlQuery q(db, QStringLiteral("INSERT INTO temp.\"q$v_session\" (") + names.join(QStringLiteral(", ")) +
                       QStringLiteral(") VALUES (") + places.join(QStringLiteral(", ")) + u')');
    auto index = [&](const char *name) {
        for (int i = 0; i < view->columns.size(); ++i)
            if (view->columns.at(i).name == QLatin1String(name))
                return i + 1;
        throwInternal(QStringLiteral("V$SESSION has no column ") + QLatin1String(name));
    };
    // An address as the server shows it: eight bytes, most significant first.
    auto address = [](quint64 value) {
        QByteArray bytes(8, '\0');
        for (int i = 7; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return bytes;
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (const SessionInfo &s : sessions) {
        q.reset();
        for (int i = 1; i <= view->columns.size(); ++i)
            q.bind(i, QVariant());
        auto set = [&](const char *name, const QVariant &value) { q.bind(index(name), value); };
        set("SADDR", address(0x7FF00000ULL + quint64(s.sid) * 0x100));
        set("SID", s.sid);
        set("SERIAL#", s.serial);
        set("AUDSID", s.audsid);
        set("PADDR", address(0x7FE00000ULL + quint64(s.sid) * 0x80));
        set("USER#", s.userId);
        set("USERNAME", s.user);
        set("COMMAND", 0);
        set("OWNERID", 2147483644);
        if (s.inTransaction)
            set("TADDR",
                QStringLiteral("%1").arg(0x7FD00000 + s.transactionId, 16, 16, QLatin1Char('0')).toUpper());
        set("STATUS", s.status);
        set("SERVER", QStringLiteral("DEDICATED"));
        set("SCHEMA#", s.userId);
        set("SCHEMANAME", s.schema);
        set("OSUSER", s.osUser);
        set("PROCESS", QString::number(QCoreApplication::applicationPid()));
        set("MACHINE", s.machine);
        set("PORT", 0);
        set("TERMINAL", s.terminal);
        set("PROGRAM", s.program);
        set("TYPE", QStringLiteral("USER"));
        set("SQL_ADDRESS", address(0));
        set("SQL_HASH_VALUE", 0);
        set("PREV_SQL_ADDR", address(0));
        set("PREV_HASH_VALUE", 0);
        set("MODULE", s.program);
        set("MODULE_HASH", 0);
        set("ACTION_HASH", 0);
        set("FIXED_TABLE_SEQUENCE", 0);
        set("ROW_WAIT_OBJ#", -1);
        set("ROW_WAIT_FILE#", 0);
        set("ROW_WAIT_BLOCK#", 0);
        set("ROW_WAIT_ROW#", 0);
        set("LOGON_TIME", s.logonTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        set("LAST_CALL_ET", s.logonTime.secsTo(now));
        set("PDML_ENABLED", QStringLiteral("NO"));
        set("FAILOVER_TYPE", QStringLiteral("NONE"));
        set("FAILOVER_METHOD", QStringLiteral("NONE"));
        set("FAILED_OVER", QStringLiteral("NO"));
        set("RESOURCE_CONSUMER_GROUP", QStringLiteral("OTHER_GROUPS"));
        set("PDML_STATUS", QStringLiteral("DISABLED"));
        set("PDDL_STATUS", QStringLiteral("ENABLED"));
        set("PQ_STATUS", QStringLiteral("ENABLED"));
        set("SERVICE_NAME", QStringLiteral("SYS$USERS"));
        q.run();
    }
}

} // namespace engine
