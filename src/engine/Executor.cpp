// The executor: statements other than queries and DML — session and system
// statements, transaction control, EXPLAIN PLAN; anonymous blocks go to ExecutorBlock.cpp.
// DDL and DCL live in ExecutorDdl.cpp and ExecutorDcl.cpp.

#include "engine/Session.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

namespace engine {

namespace {

using ast::StatementKind;

// Parameters that ALTER SESSION takes without effect. executeAlterSession looks here only after
// the parameters it acts on have failed to match, so a name in this set is accepted with its value
// unread, and a name absent from it ends in error 2248. The lookup is case-sensitive, so the
// parameter must arrive in upper case.
const QSet<QString> &acceptedSessionParameters()
{
    static const QSet<QString> names{QStringLiteral("NLS_TERRITORY"),
                                     QStringLiteral("NLS_NUMERIC_CHARACTERS"),
                                     QStringLiteral("NLS_CURRENCY"),
                                     QStringLiteral("NLS_ISO_CURRENCY"),
                                     QStringLiteral("NLS_SORT"),
                                     QStringLiteral("NLS_COMP"),
                                     QStringLiteral("NLS_CALENDAR"),
                                     QStringLiteral("NLS_TIMESTAMP_TZ_FORMAT"),
                                     QStringLiteral("NLS_TIME_FORMAT"),
                                     QStringLiteral("NLS_TIME_TZ_FORMAT"),
                                     QStringLiteral("NLS_DUAL_CURRENCY"),
                                     QStringLiteral("NLS_LENGTH_SEMANTICS"),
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

// Answers two questions about a language name: the return value says whether it is Japanese, and
// *known says whether the name is recognised at all. *known is written on every call, so the
// pointer must not be null. Callers have to test it before using the result, because an
// unrecognised name also returns false.
bool languageIsJapanese(const QString &value, bool *known)
{
    // Languages that are recognised but not Japanese. JAPANESE is deliberately not in the set,
    // since it is compared separately below. Adding a name here makes both NLS_LANGUAGE and
    // NLS_DATE_LANGUAGE accept it.
    static const QSet<QString> others{QStringLiteral("AMERICAN"),
                                      QStringLiteral("ENGLISH"),
                                      QStringLiteral("GERMAN"),
                                      QStringLiteral("FRENCH"),
                                      QStringLiteral("SPANISH"),
                                      QStringLiteral("ITALIAN"),
                                      QStringLiteral("DUTCH"),
                                      QStringLiteral("KOREAN"),
                                      QStringLiteral("SIMPLIFIED CHINESE"),
                                      QStringLiteral("TRADITIONAL CHINESE"),
                                      QStringLiteral("PORTUGUESE"),
                                      QStringLiteral("BRAZILIAN PORTUGUESE"),
                                      QStringLiteral("SWEDISH"),
                                      QStringLiteral("DANISH"),
                                      QStringLiteral("NORWEGIAN"),
                                      QStringLiteral("FINNISH"),
                                      QStringLiteral("POLISH"),
                                      QStringLiteral("RUSSIAN")};
    // Blanks around the name and its letter case do not matter: " german " becomes "GERMAN", which
    // sets *known to true and returns false, while "KLINGON" leaves *known false.
    const QString v = value.trimmed().toUpper();
    *known = v == QLatin1String("JAPANESE") || others.contains(v);
    return v == QLatin1String("JAPANESE");
}

} // namespace

// Maps a parsed statement to its numeric code. The statement kind decides first; kinds that cover
// several object types then look at a string in the concrete AST class. Those static_casts are
// unchecked, so they hold only while each kind is used with the one class it is cast to here. A
// result of 0 means that no code applies.
int SessionImpl::functionCodeOf(const ast::Statement &statement) const
{
    // The Oracle Call Interface's SQL function codes.
    switch (statement.kind) {
    case StatementKind::Select:
        return 4;
    case StatementKind::Insert:
        return 3;
    case StatementKind::Update:
        return 5;
    case StatementKind::Delete:
        return 9;
    case StatementKind::Merge:
        return 189;
    case StatementKind::CreateTable:
        return 1;
    case StatementKind::AlterTable:
        return 26;
    // One statement kind covers every DROP, so the object type text picks the code. The comparison
    // is exact and in upper case, and PACKAGE and PACKAGE BODY are distinct strings: the first
    // gives 96, the second 99. A type not listed gives 0.
    case StatementKind::DropObject: {
        const QString t = static_cast<const ast::DropStatement &>(statement).objectType;
        if (t == QLatin1String("TABLE"))
            return 8;
        if (t == QLatin1String("VIEW"))
            return 7;
        if (t == QLatin1String("INDEX"))
            return 21;
        if (t == QLatin1String("SEQUENCE"))
            return 16;
        if (t == QLatin1String("SYNONYM"))
            return 31;
        if (t == QLatin1String("USER"))
            return 11;
        if (t == QLatin1String("ROLE"))
            return 6;
        if (t == QLatin1String("CLUSTER"))
            return 22;
        if (t == QLatin1String("PROCEDURE"))
            return 68;
        if (t == QLatin1String("TRIGGER"))
            return 61;
        if (t == QLatin1String("FUNCTION"))
            return 93;
        if (t == QLatin1String("PACKAGE"))
            return 96;
        if (t == QLatin1String("PACKAGE BODY"))
            return 99;
        if (t == QLatin1String("TYPE"))
            return 78;
        if (t == QLatin1String("TYPE BODY"))
            return 83;
        if (t == QLatin1String("PROFILE"))
            return 66;
        if (t == QLatin1String("TABLESPACE"))
            return 51;
        return 0;
    }
    case StatementKind::TruncateTable:
        return 85;
    case StatementKind::RenameObject:
        return 37;
    case StatementKind::CreateIndex:
        return 20;
    case StatementKind::CreateSequence:
        return 13;
    case StatementKind::AlterSequence:
        return 14;
    case StatementKind::CreateView:
        return 10;
    case StatementKind::CreateSynonym:
        return 30;
    case StatementKind::Comment:
        return 38;
    case StatementKind::CreateUser:
        return 19;
    case StatementKind::AlterUser:
        return 53;
    case StatementKind::CreateRole:
        return 12;
    case StatementKind::Grant:
        return 28;
    case StatementKind::Revoke:
        return 29;
    case StatementKind::AlterSession:
        return 52;
    case StatementKind::AlterSystem:
        return 32;
    case StatementKind::Commit:
        return 54;
    case StatementKind::Rollback:
        return 55;
    case StatementKind::Savepoint:
        return 56;
    case StatementKind::SetTransaction:
        return 33;
    case StatementKind::ExplainPlan:
        return 27;
    // The unit type tells a CREATE of stored code from an anonymous block. Whatever matches none
    // of the names, such as BLOCK, falls through to 34.
    case StatementKind::PlSql: {
        const QString unit = static_cast<const ast::PlSqlStatement &>(statement).unitType;
        if (unit == QLatin1String("PROCEDURE"))
            return 24;
        if (unit == QLatin1String("FUNCTION"))
            return 91;
        if (unit == QLatin1String("PACKAGE"))
            return 94;
        if (unit == QLatin1String("PACKAGE BODY"))
            return 97;
        if (unit == QLatin1String("TRIGGER"))
            return 59;
        if (unit == QLatin1String("TYPE"))
            return 77;
        if (unit == QLatin1String("TYPE BODY"))
            return 81;
        return 34;
    }
    case StatementKind::Unsupported:
        return 0;
    // For a package the part decides as well: part BODY gives 98, and any other part, an empty one
    // included, gives 95.
    case StatementKind::AlterCode: {
        const auto &a = static_cast<const ast::AlterCodeStatement &>(statement);
        if (a.objectType == QLatin1String("PROCEDURE"))
            return 25;
        if (a.objectType == QLatin1String("FUNCTION"))
            return 92;
        if (a.objectType == QLatin1String("PACKAGE"))
            return a.part == QLatin1String("BODY") ? 98 : 95;
        return 60;
    }
    // tables and indexes
    case StatementKind::AlterIndex:
        return 11;
    case StatementKind::Analyze:
        return 62;
    // accounts: roles, profiles, tablespaces, directories
    case StatementKind::AlterRole:
        return 79;
    case StatementKind::CreateProfile:
        return 65;
    case StatementKind::AlterProfile:
        return 67;
    case StatementKind::CreateTablespace:
        return 39;
    case StatementKind::CreateDirectory:
        return 157;
    // DDL on less common objects shares one kind and is told apart by its action text, verb
    // included. An action not listed gets the common code 88.
    case StatementKind::ObjectDdl: {
        const QString action = static_cast<const ast::ObjectDdlStatement &>(statement).action;
        if (action == QLatin1String("CREATE CLUSTER"))
            return 4;
        if (action == QLatin1String("ALTER CLUSTER"))
            return 5;
        if (action == QLatin1String("CREATE DATABASE LINK"))
            return 32;
        return 88;
    }
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // kind that was not added. Such a kind gets 0 here.
    return 0;
}

// Dispatches each statement that is neither a query nor DML to its handler. Session, system and
// transaction statements run directly, while schema changes go through runDdl, which wraps them in
// their own transaction. The result is 0 except where executeBlock or executeExplain supplies it.
// A handler for a new DDL kind belongs inside runDdl, or it would miss the implicit commit and the
// cache invalidation.
qint64 SessionImpl::executeOther(const ast::Statement &statement)
{
    switch (statement.kind) {
    case StatementKind::AlterSession:
        executeAlterSession(static_cast<const ast::AlterSessionStatement &>(statement));
        return 0;
    case StatementKind::AlterSystem:
        executeAlterSystem(static_cast<const ast::AlterSystemStatement &>(statement));
        return 0;
    case StatementKind::Commit:
    case StatementKind::Rollback:
    case StatementKind::Savepoint:
    case StatementKind::SetTransaction:
        executeTransaction(static_cast<const ast::TransactionStatement &>(statement));
        return 0;
    case StatementKind::ExplainPlan:
        return executeExplain(static_cast<const ast::ExplainPlanStatement &>(statement));
    case StatementKind::CreateTable:
        // The lambdas capture by reference, which is sound because runDdl calls them before it
        // returns. Placing the table in its cluster happens in the same transaction as creating
        // it, so a failure there also undoes the new table.
        runDdl([&] {
            const auto &create = static_cast<const ast::CreateTableStatement &>(statement);
            if (!create.ofType.parts.empty())
                createObjectTable(create);
            else
                createTableWithObjectColumns(create);
            if (!create.cluster.parts.empty())
                placeTableInCluster(create);
        });
        return 0;
    case StatementKind::AlterTable:
        runDdl([&] { executeAlterTable(static_cast<const ast::AlterTableStatement &>(statement)); });
        return 0;
    case StatementKind::DropObject:
        runDdl([&] { executeDrop(static_cast<const ast::DropStatement &>(statement)); });
        return 0;
    case StatementKind::TruncateTable:
        runDdl([&] { executeTruncate(static_cast<const ast::TruncateStatement &>(statement)); });
        return 0;
    case StatementKind::CreateIndex:
        runDdl([&] { executeCreateIndex(static_cast<const ast::CreateIndexStatement &>(statement)); });
        return 0;
    case StatementKind::CreateSequence:
        runDdl([&] { executeCreateSequence(static_cast<const ast::SequenceStatement &>(statement)); });
        return 0;
    case StatementKind::CreateView:
        runDdl([&] { executeCreateView(static_cast<const ast::CreateViewStatement &>(statement)); });
        return 0;
    case StatementKind::CreateSynonym:
        runDdl([&] { executeCreateSynonym(static_cast<const ast::CreateSynonymStatement &>(statement)); });
        return 0;
    case StatementKind::Comment:
        runDdl([&] { executeComment(static_cast<const ast::CommentStatement &>(statement)); });
        return 0;
    case StatementKind::CreateUser:
        runDdl([&] { executeCreateUser(static_cast<const ast::UserStatement &>(statement)); });
        return 0;
    case StatementKind::AlterUser:
        runDdl([&] { executeAlterUser(static_cast<const ast::UserStatement &>(statement)); });
        return 0;
    case StatementKind::CreateRole:
        runDdl([&] { executeCreateRole(static_cast<const ast::UserStatement &>(statement)); });
        return 0;
    case StatementKind::Grant:
        runDdl([&] { executeGrant(static_cast<const ast::GrantStatement &>(statement)); });
        return 0;
    case StatementKind::Revoke:
        runDdl([&] { executeRevoke(static_cast<const ast::GrantStatement &>(statement)); });
        return 0;
    // accounts: roles, profiles, tablespaces, directories
    case StatementKind::AlterRole:
        runDdl([&] { executeAlterRole(static_cast<const ast::UserStatement &>(statement)); });
        return 0;
    case StatementKind::CreateProfile:
    case StatementKind::AlterProfile:
        runDdl([&] { executeProfile(static_cast<const ast::ProfileStatement &>(statement)); });
        return 0;
    case StatementKind::CreateTablespace:
        runDdl([&] { executeCreateTablespace(static_cast<const ast::SpaceStatement &>(statement)); });
        return 0;
    case StatementKind::CreateDirectory:
        runDdl([&] { executeCreateDirectory(static_cast<const ast::SpaceStatement &>(statement)); });
        return 0;
    case StatementKind::ObjectDdl:
        runDdl([&] { executeObjectDdl(static_cast<const ast::ObjectDdlStatement &>(statement)); });
        return 0;
    case StatementKind::PlSql: {
        const auto &block = static_cast<const ast::PlSqlStatement &>(statement);
        // This test must come before the checks on unitType: a type specification has its own
        // statement class, and only that class carries what executeCreateType needs. The type and
        // its source text are stored in one transaction, so neither can exist without the other.
        if (const auto *type = dynamic_cast<const ast::TypeSpecStatement *>(&block)) {
            runDdl([&] {
                executeCreateType(*type);
                storeTypeSource(*type);
            });
            return 0;
        }
        // Stored units such as PROCEDURE or PACKAGE BODY are created as DDL. Only BLOCK and TYPE
        // get past this point.
        if (block.unitType != QLatin1String("BLOCK") && block.unitType != QLatin1String("TYPE")) {
            runDdl([&] { executeCreateCode(block); });
            return 0;
        }
        // What is left besides a block is a TYPE that did not parse into a TypeSpecStatement; it
        // is refused as unsupported.
        if (block.unitType != QLatin1String("BLOCK"))
            fail(3001, {QStringLiteral("PL/SQL")}, statement.offset);
        // An anonymous block is not DDL, so it runs outside runDdl and does not commit the open
        // transaction first.
        return executeBlock(block);
    }
    case StatementKind::AlterCode:
        runDdl([&] { executeAlterCode(static_cast<const ast::AlterCodeStatement &>(statement)); });
        return 0;
    case StatementKind::Unsupported:
        // The error points at the unsupported feature when its position is known; a negative
        // featureOffset means it is not, and the start of the statement is used. The case has no
        // break because fail() leaves by an exception, so control does not run on into AlterIndex.
        fail(3001, {statement.feature},
             statement.featureOffset >= 0 ? statement.featureOffset : statement.offset);
    // tables and indexes
    case StatementKind::AlterIndex:
        runDdl([&] { executeAlterIndex(statement); });
        return 0;
    case StatementKind::Analyze:
        runDdl([&] { executeAnalyze(statement); });
        return 0;
    case StatementKind::RenameObject:
        runDdl([&] {
            // RENAME works on the user's own tables, views, sequences and synonyms.
            const auto &r = static_cast<const ast::RenameStatement &>(statement);
            // The lookup uses the current schema, which ALTER SESSION may have set to another
            // user's. That is why the owner is compared with m_user afterwards.
            const auto object = catalog::findObject(m_db, m_schema, r.from.text);
            // An index is reported as if it did not exist, with the same error 942 as a name that
            // is not found.
            if (!object || object->type == QLatin1String("INDEX"))
                fail(942, {}, r.from.offset);
            // Only the owner may rename, with SYS exempt. The check follows the lookup, so a
            // missing object gives 942 and someone else's gives 1765.
            if (object->owner != m_user && !isSys())
                fail(1765, {}, r.from.offset);
            // The new name has to be free before the update, and the check runs inside the DDL
            // transaction, so its answer still holds when the row is written.
            checkNameFree(m_schema, r.to.text, r.to.offset);
            // Renaming changes only the catalog row. The object keeps its obj_id, and this
            // statement leaves the SQLite table behind it alone, so rows that refer to the object
            // by id stay valid.
            SqlQuery q(m_db,
                       QStringLiteral("UPDATE \"q$objects\" SET name = ?2, last_ddl = ?3 WHERE obj_id = ?1"));
            q.bind(1, object->id).bind(2, r.to.text).bind(3, catalog::nowText()).run();
        });
        return 0;
    case StatementKind::AlterSequence:
        runDdl([&] { executeAlterSequence(static_cast<const ast::SequenceStatement &>(statement)); });
        return 0;
    // Queries and DML are listed explicitly, though they are not handled here. They leave the
    // switch and end in error 900, so a caller must route them elsewhere.
    case StatementKind::Select:
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
    case StatementKind::Merge:
        break;
    }
    fail(900, {}, statement.offset);
}

// Runs one DDL action atomically. Work done before the DDL is already committed when work()
// starts, so a failing DDL undoes its own changes but not the earlier ones. On both paths the
// schema version is raised and the cache dropped; on failure the original exception goes on to the
// caller.
void SessionImpl::runDdl(const std::function<void()> &work)
{
    // DDL commits the open transaction first, then runs as its own transaction.
    commitWork();
    // IMMEDIATE takes SQLite's write lock now instead of at the first write, so a conflict with
    // another writer shows before work() has done anything. The statement stands outside the try
    // because no transaction exists to roll back if it fails.
    sqlExec(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        sqlExec(m_db, QStringLiteral("COMMIT"));
    } catch (...) {
        // SQLite ends the transaction by itself on some errors, such as a full disk. Autocommit is
        // then on again, and a ROLLBACK would only fail, so it is sent only while a transaction is
        // still open.
        if (!sqlite3_get_autocommit(m_db)) {
            char *error = nullptr;
            // Calls SQLite directly and ignores the result, so that a failing rollback cannot
            // replace the exception being handled. The message buffer belongs to the caller and
            // must be freed; sqlite3_free accepts null.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, &error);
            sqlite3_free(error);
        }
        // Needed after a failure too: while work() ran, catalog state may have been read that the
        // rollback has just undone.
        m_database->bumpSchemaVersion();
        invalidateCache();
        throw;
    }
    // Reached only after COMMIT has succeeded, as every failure above leaves through the throw.
    clearTemporaryRows(true);
    m_database->bumpSchemaVersion();
    invalidateCache();
    m_privilegeVersion = 0; // re-read at the next call
    checkUsable();
}

// Handles both forms of the statement: CLOSE DATABASE LINK, which is recognised in the raw text
// and returns early, and a list of parameter settings. Settings are applied one by one in the
// order written, so where two of them touch the same field the later one wins.
void SessionImpl::executeAlterSession(const ast::AlterSessionStatement &s)
{
    // ALTER SESSION CLOSE DATABASE LINK name
    static const QRegularExpression closeLink(
        QStringLiteral("^CLOSE\\s+DATABASE\\s+LINK\\s+(\"[^\"]+\"|\\S+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // A quoted link name loses its quotes and keeps its case, an unquoted one is folded to upper
    // case: "Sales" in quotes gives Sales, while sales without them gives SALES.
    if (const auto m = closeLink.match(s.otherText.trimmed()); m.hasMatch()) {
        const QString name = m.captured(1);
        closeDatabaseLink(name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name.toUpper(), s.offset);
        return;
    }
    for (const auto &setting : s.settings) {
        const QString &p = setting.parameter;
        // Sets two things: the language of the session and the language of dates. Any known
        // language other than Japanese selects English, yet the date language keeps the name
        // given, so GERMAN yields Language::English and a date language of GERMAN. To combine it
        // with a different NLS_DATE_LANGUAGE, that setting has to come second.
        if (p == QLatin1String("NLS_LANGUAGE")) {
            bool known = false;
            const bool japanese = languageIsJapanese(setting.value, &known);
            if (!known)
                fail(12705, {}, setting.offset);
            m_functions.language = japanese ? Language::Japanese : Language::English;
            m_functions.nlsDateLanguage = setting.value.toUpper();
        } else if (p == QLatin1String("NLS_DATE_LANGUAGE")) {
            bool known = false;
            // Called only for its check of the name; the returned flag is not needed, since the
            // date language is stored as text.
            languageIsJapanese(setting.value, &known);
            if (!known)
                fail(12705, {}, setting.offset);
            m_functions.nlsDateLanguage = setting.value.toUpper();
        } else if (p == QLatin1String("NLS_DATE_FORMAT")) {
            m_functions.nlsDateFormat = setting.value;
        } else if (p == QLatin1String("NLS_TIMESTAMP_FORMAT")) {
            m_functions.nlsTimestampFormat = setting.value;
        } else if (p == QLatin1String("CURRENT_SCHEMA")) {
            // Changes where names are looked up, not who the user is: m_user stays as it was.
            // Roles share the account lookup with users but own no schema, so they are refused
            // like a missing user.
            const QString schema = setting.value;
            const auto account = catalog::findUser(m_db, schema);
            if (!account || account->isRole)
                fail(1435, {}, setting.offset);
            m_schema = account->name;
            const QString value = m_schema;
            // The session list kept by the database holds its own copy of the schema name and must
            // be updated along with m_schema. The lambda captures the name by value, so it does
            // not depend on this session's member.
            m_database->updateSession(m_info.sid, [value](SessionInfo &i) { i.schema = value; });
        } else if (!acceptedSessionParameters().contains(p)) {
            fail(2248, {}, setting.offset);
        }
    }
    // Runs once after all settings, because what was cached under the old schema or formats may no
    // longer fit.
    invalidateCache();
}

// Supports killing a session and, in name only, a few maintenance commands. Both need the ALTER
// SYSTEM privilege; any other form is refused as unsupported.
void SessionImpl::executeAlterSystem(const ast::AlterSystemStatement &s)
{
    if (!s.killSession) {
        const QString other = s.otherText.trimmed().toUpper();
        // FLUSH, CHECKPOINT and SWITCH LOGFILE succeed without doing anything beyond the privilege
        // check.
        if (other.startsWith(QLatin1String("FLUSH")) || other.startsWith(QLatin1String("CHECKPOINT")) ||
            other.startsWith(QLatin1String("SWITCH LOGFILE"))) {
            requirePrivilege(QStringLiteral("ALTER SYSTEM"), s.offset);
            return;
        }
        // Only the first word after ALTER SYSTEM goes into the message: "set x = 1" is reported as
        // ALTER SYSTEM SET.
        fail(3001, {QStringLiteral("ALTER SYSTEM ") + other.section(u' ', 0, 0)}, s.offset);
    }
    requirePrivilege(QStringLiteral("ALTER SYSTEM"), s.offset);
    // Accepts the session id and serial number, with an optional instance: "12, 345" gives 12 and
    // 345, and "12,345,@1" gives the same pair because the instance part is matched but not used.
    static const QRegularExpression idForm(
        QStringLiteral("^\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(,\\s*@\\d+\\s*)?$"));
    const auto m = idForm.match(s.sessionText);
    if (!m.hasMatch())
        fail(26, {}, s.offset);
    const int sidValue = m.captured(1).toInt();
    const int serialValue = m.captured(2).toInt();
    // A session may not kill itself. Both numbers must match, as the pair is what identifies a
    // session.
    if (sidValue == m_info.sid && serialValue == m_info.serial)
        fail(27, {}, s.offset);
    // killSession reports failure through its return value: 0 is success, anything else is the
    // error number to raise.
    const int error = m_database->killSession(sidValue, serialValue);
    if (error)
        fail(error, {}, s.offset);
}

// Keeps SQLite's savepoint stack and m_savepoints in step. Each user savepoint is one SQLite
// savepoint, its name prefixed with q$sp_, plus one list entry, so the two must change together
// and the prefix must be the same for setting and for rolling back.
void SessionImpl::executeTransaction(const ast::TransactionStatement &s)
{
    switch (s.kind) {
    case StatementKind::Commit:
        commitWork();
        return;
    case StatementKind::Rollback:
        if (s.savepoint.isEmpty()) {
            rollbackWork();
            return;
        } else {
            const QString name = s.savepoint.text;
            // The search runs from the end because a name may occur more than once, and SQLite too
            // goes back to the most recent savepoint of that name.
            const qsizetype at = m_savepoints.lastIndexOf(name);
            if (!m_inTransaction || at < 0)
                fail(1086, {name}, s.savepoint.offset);
            sqlExec(m_db, QStringLiteral("ROLLBACK TO ") + sqlIdent(QStringLiteral("q$sp_") + name));
            // The savepoint itself survives the rollback and can be used again; only later ones
            // go. With A, B, A, C and ROLLBACK TO A, at is 2 and the list becomes A, B, A.
            m_savepoints.resize(at + 1);
        }
        return;
    case StatementKind::Savepoint: {
        const QString name = s.savepoint.text;
        // The transaction must be open first: outside one, SQLite's SAVEPOINT would start a
        // transaction of its own. The name is added to the list only after SQLite has accepted the
        // savepoint.
        beginWrite();
        sqlExec(m_db, QStringLiteral("SAVEPOINT ") + sqlIdent(QStringLiteral("q$sp_") + name));
        m_savepoints.append(name);
        return;
    }
    default:
        return; // SET TRANSACTION: nothing to set up
    }
}

// Translates the statement to SQLite SQL, asks SQLite for its query plan without running the
// statement, turns the steps into plan rows and inserts them into the user's plan table. The
// inserts are ordinary DML: they join the open transaction or start one, and this method does not
// commit them.
qint64 SessionImpl::executeExplain(const ast::ExplainPlanStatement &s)
{
    if (!s.statement)
        fail(900, {}, s.offset);
    switch (s.statement->kind) {
    case StatementKind::Select:
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
    case StatementKind::Merge:
        break;
    default:
        fail(3001, {QStringLiteral("EXPLAIN PLAN")}, s.statementOffset);
    }
    // Translating comes before looking for the plan table, so an error in the explained statement
    // is reported ahead of a missing plan table.
    const Translation translation = translate(*s.statement, m_resolver);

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
            // The table is resolved with the Insert privilege, since rows will be written to it.
            // Only "table not found" (942) is turned into the plan table's own error 2402; other
            // errors pass unchanged.
            plan = m_resolver.resolveTable(schema, name, Privilege::Insert, offset);
        } catch (const OraException &e) {
            if (e.code() == 942)
                fail(2402, {}, offset);
            throw;
        }
    }

    QList<QueryPlanStep> steps;
    {
        SqlQuery q(m_db, QStringLiteral("EXPLAIN QUERY PLAN ") + translation.sql);
        // SQLite returns id, parent, an unused column and the detail text, which is why index 2 is
        // skipped.
        while (q.next())
            steps.append({int(q.integer(0)), int(q.integer(1)), q.text(3)});
    }
    QList<PlanRow> rows = planRows(translation, steps);
    // SQLite's names of tables and indexes become the catalog's.
    for (PlanRow &r : rows) {
        if (r.objectName.isEmpty())
            continue;
        // A name unknown to the catalog keeps SQLite's spelling and gets no owner from here.
        if (const auto object = catalog::objectByStorage(m_db, r.objectName)) {
            r.objectOwner = object->owner;
            r.objectName = object->name;
            // A type already set to something more specific is kept. For an index the catalog is
            // asked for its uniqueness, so a unique one shows as INDEX (UNIQUE).
            if (r.objectType.isEmpty() || r.objectType == QLatin1String("INDEX"))
                r.objectType =
                    object->type == QLatin1String("INDEX")
                        ? (sqlScalar(m_db,
                                     QStringLiteral("SELECT uniqueness FROM \"q$indexes\" WHERE obj_id = ?1"),
                                     {object->id})
                                       .toString() == QLatin1String("UNIQUE")
                               ? QStringLiteral("INDEX (UNIQUE)")
                               : QStringLiteral("INDEX"))
                        : object->type;
        }
    }

    // Serves two purposes below: it tells which columns this plan table really has, and which of
    // them are numeric.
    QHash<QString, OraType> types;
    for (const ColumnInfo &c : plan.columns)
        types.insert(c.name, c.type);
    // Drawn once, so all rows of this plan share one id between 1 and 999999; the upper bound is
    // exclusive. The timestamp is shared in the same way.
    const qint64 planId = QRandomGenerator::global()->bounded(1, 1000000);
    const QString now = catalog::nowText();

    // Must be read before beginWrite(), which opens a transaction if there is none. It decides how
    // much is undone on failure.
    const bool opened = !m_inTransaction;
    beginWrite();
    statementSavepoint();
    try {
        for (const PlanRow &r : rows) {
            QList<QPair<QString, QVariant>> values;
            // Adds a column only if the plan table has it, so tables with fewer columns still
            // work. Empty strings are stored as NULL, following Oracle, where the two are the
            // same.
            auto put = [&](const char *column, const QVariant &v) {
                const QString c = QString::fromLatin1(column);
                if (!types.contains(c))
                    return;
                if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                    values.append({c, QVariant()});
                else
                    values.append({c, v});
            };
            // A negative number stands for "not known" and becomes NULL.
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
            // Derived from the cost: a cost of 3 gives a CPU_COST of 21000. Widening to 64 bits
            // before multiplying keeps large costs from overflowing int.
            put("CPU_COST", r.cost < 0 ? QVariant() : QVariant(qint64(r.cost) * 7000));
            put("TIME", r.cost < 0 ? QVariant() : QVariant(qint64(1)));
            put("QBLOCK_NAME", r.id == 0 ? QVariant() : QVariant(QStringLiteral("SEL$1")));
            // Happens when the plan table has none of the columns above; an INSERT with an empty
            // column list would not be valid SQL.
            if (values.isEmpty())
                continue;
            QStringList names, marks;
            for (int i = 0; i < values.size(); ++i) {
                names.append(sqlIdent(values.at(i).first));
                // SQLite numbers parameters from 1, so the value at index i belongs to ?(i + 1);
                // the bind loop below uses the same shift.
                marks.append(u'?' + QString::number(i + 1));
            }
            SqlQuery insert(m_db, QStringLiteral("INSERT INTO ") + sqlIdent(plan.storageName) +
                                      QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                      QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')');
            for (int i = 0; i < values.size(); ++i) {
                QVariant v = values.at(i).second;
                // A user's own plan table may declare as NUMBER a column that is filled with text
                // here; the text "42" is then bound as the integer 42.
                if (!v.isNull() && types.value(values.at(i).first) == OraType::Number &&
                    v.typeId() == QMetaType::QString)
                    v = v.toString().toLongLong();
                insert.bind(i + 1, v);
            }
            insert.run();
        }
    } catch (...) {
        // Undoes the rows already inserted, so a plan is never left half written. The whole
        // transaction is rolled back only if it was opened here; otherwise the user's earlier work
        // stays pending.
        undoStatement();
        if (opened)
            rollbackWork();
        throw;
    }
    releaseStatement();
    return 0;
}

} // namespace engine
