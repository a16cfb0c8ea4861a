// Which handler runs a statement that is not a query or DML, and the statement's function
// code. DDL and DCL run through the context's DDL runner (commit before, commit after);
// session statements and anonymous blocks run in the open transaction.

#include "engine/exec/ExecDispatch.h"

#include "engine/exec/ExecAccounts.h"
#include "engine/exec/ExecBlock.h"
#include "engine/exec/ExecObjects.h"
#include "engine/exec/ExecSession.h"
#include "engine/exec/ExecStoredCode.h"
#include "engine/exec/ExecTableStorage.h"
#include "engine/exec/ExecTables.h"
#include "engine/exec/ExecTriggers.h"

namespace engine {

using ast::StatementKind;

namespace {

template <typename S>
const S &as(const ast::Statement &statement)
{
    return static_cast<const S &>(statement);
}

} // namespace

qint64 exec::execute(ExecContext &ctx, const ast::Statement &statement)
{
    using namespace exec;
    // DDL and DCL return no row count.
    auto ddl = [&](const std::function<void()> &work) {
        // DDL triggers before the change and after it; what they write is committed with it
        const triggers::SystemEventInfo event = triggers::ddlEvent(statement, ctx.schema());
        triggers::fireSystem(ctx, true, event);
        ctx.runDdl(work);
        triggers::fireSystem(ctx, false, event);
        if (ctx.inTransaction())
            ctx.commitWork();
        return qint64(0);
    };
    switch (statement.kind) {
    case StatementKind::AlterSession:
        session::executeAlterSession(ctx, as<ast::AlterSessionStatement>(statement));
        return 0;
    case StatementKind::AlterSystem:
        session::executeAlterSystem(ctx, as<ast::AlterSystemStatement>(statement));
        return 0;
    case StatementKind::ExplainPlan:
        return session::executeExplain(ctx, as<ast::ExplainPlanStatement>(statement));
    case StatementKind::LockTable:
        session::executeLockTable(ctx, as<ast::LockTableStatement>(statement));
        return 0;
    case StatementKind::SetRole:
        accounts::executeSetRole(ctx, as<ast::SetRoleStatement>(statement));
        return 0;

    // tables and indexes
    case StatementKind::CreateTable:
        return ddl([&] {
            const auto &create = as<ast::CreateTableStatement>(statement);
            if (!create.ofType.parts.empty())
                objects::createObjectTable(ctx, create);
            else
                objects::createTableWithObjectColumns(ctx, create);
            storage::createNestedTables(ctx, create);
            if (!create.cluster.parts.empty())
                objects::placeTableInCluster(ctx, create);
            tables::keepNumberKeys(ctx, create.name);
        });
    case StatementKind::AlterTable:
        return ddl([&] {
            const auto &alter = as<ast::AlterTableStatement>(statement);
            tables::executeAlterTable(ctx, alter);
            tables::keepNumberKeys(ctx, alter.name);
        });
    case StatementKind::DropObject:
        return ddl([&] { tables::executeDrop(ctx, as<ast::DropStatement>(statement)); });
    case StatementKind::TruncateTable:
        return ddl([&] { tables::executeTruncate(ctx, as<ast::TruncateStatement>(statement)); });
    case StatementKind::CreateIndex:
        return ddl([&] {
            const auto &create = as<ast::CreateIndexStatement>(statement);
            tables::executeCreateIndex(ctx, create);
            if (!create.onCluster)
                tables::keepNumberKeys(ctx, create.table);
        });
    case StatementKind::AlterIndex:
        return ddl([&] { tables::executeAlterIndex(ctx, statement); });
    case StatementKind::Analyze:
        return ddl([&] { tables::executeAnalyze(ctx, statement); });
    case StatementKind::Comment:
        return ddl([&] { tables::executeComment(ctx, as<ast::CommentStatement>(statement)); });
    case StatementKind::RenameObject:
        return ddl([&] { tables::executeRename(ctx, as<ast::RenameStatement>(statement)); });

    // other schema objects
    case StatementKind::CreateSequence:
        return ddl([&] { objects::executeCreateSequence(ctx, as<ast::SequenceStatement>(statement)); });
    case StatementKind::AlterSequence:
        return ddl([&] { objects::executeAlterSequence(ctx, as<ast::SequenceStatement>(statement)); });
    case StatementKind::CreateView:
        return ddl([&] { objects::executeCreateView(ctx, as<ast::CreateViewStatement>(statement)); });
    case StatementKind::CreateSynonym:
        return ddl([&] { objects::executeCreateSynonym(ctx, as<ast::CreateSynonymStatement>(statement)); });
    case StatementKind::ObjectDdl:
        return ddl([&] { objects::executeObjectDdl(ctx, as<ast::ObjectDdlStatement>(statement)); });

    // accounts and privileges
    case StatementKind::CreateUser:
        return ddl([&] { accounts::executeCreateUser(ctx, as<ast::UserStatement>(statement)); });
    case StatementKind::AlterUser:
        return ddl([&] { accounts::executeAlterUser(ctx, as<ast::UserStatement>(statement)); });
    case StatementKind::CreateRole:
        return ddl([&] { accounts::executeCreateRole(ctx, as<ast::UserStatement>(statement)); });
    case StatementKind::AlterRole:
        return ddl([&] { accounts::executeAlterRole(ctx, as<ast::UserStatement>(statement)); });
    case StatementKind::Grant:
        return ddl([&] { accounts::executeGrant(ctx, as<ast::GrantStatement>(statement)); });
    case StatementKind::Revoke:
        return ddl([&] { accounts::executeRevoke(ctx, as<ast::GrantStatement>(statement)); });
    case StatementKind::CreateProfile:
    case StatementKind::AlterProfile:
        return ddl([&] { accounts::executeProfile(ctx, as<ast::ProfileStatement>(statement)); });
    case StatementKind::CreateTablespace:
        return ddl([&] { accounts::executeCreateTablespace(ctx, as<ast::SpaceStatement>(statement)); });
    case StatementKind::CreateDirectory:
        return ddl([&] { accounts::executeCreateDirectory(ctx, as<ast::SpaceStatement>(statement)); });

    // stored code, object types and anonymous blocks
    case StatementKind::PlSql: {
        const auto &unit = as<ast::PlSqlStatement>(statement);
        if (const auto *type = dynamic_cast<const ast::TypeSpecStatement *>(&unit))
            return ddl([&] {
                objects::executeCreateType(ctx, *type);
                code::storeTypeSource(ctx, *type);
            });
        if (unit.unitType == QLatin1String("CALL"))
            return block::executeCall(ctx, unit);
        if (unit.unitType != QLatin1String("BLOCK") && unit.unitType != QLatin1String("TYPE"))
            return ddl([&] { code::executeCreateCode(ctx, unit); });
        if (unit.unitType != QLatin1String("BLOCK"))
            ctx.fail(3001, {QStringLiteral("PL/SQL")}, statement.offset);
        const std::shared_ptr<const plsql::CompileOutput> compiled = ctx.compiledBlock(unit);
        return block::executeBlock(ctx, unit, *compiled);
    }
    case StatementKind::AlterCode:
        return ddl([&] { code::executeAlterCode(ctx, as<ast::AlterCodeStatement>(statement)); });

    case StatementKind::Unsupported:
        ctx.fail(3001, {statement.feature},
                 statement.featureOffset >= 0 ? statement.featureOffset : statement.offset);
    // DML on a view with INSTEAD OF triggers comes here untranslated
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
        return triggers::runInsteadOf(ctx, statement);
    // queries, DML and transaction control are the session's own
    case StatementKind::Select:
    case StatementKind::Merge:
    case StatementKind::Commit:
    case StatementKind::Rollback:
    case StatementKind::Savepoint:
    case StatementKind::SetTransaction:
        break;
    }
    ctx.fail(900, {}, statement.offset);
}

int exec::functionCode(const ast::Statement &statement)
{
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
        if (t == QLatin1String("CONTEXT"))
            return 178;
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
    case StatementKind::LockTable:
        return 35;
    case StatementKind::SetRole:
        return 2;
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
        if (unit == QLatin1String("CALL"))
            return 170;
        return 34;
    }
    case StatementKind::Unsupported:
        return 0;
    case StatementKind::AlterCode: {
        const auto &a = static_cast<const ast::AlterCodeStatement &>(statement);
        if (a.objectType == QLatin1String("PROCEDURE"))
            return 25;
        if (a.objectType == QLatin1String("FUNCTION"))
            return 92;
        if (a.objectType == QLatin1String("PACKAGE"))
            return a.part == QLatin1String("BODY") ? 98 : 95;
        if (a.objectType == QLatin1String("TYPE"))
            return a.part == QLatin1String("BODY") ? 82 : 80;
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
    case StatementKind::ObjectDdl: {
        const QString action = static_cast<const ast::ObjectDdlStatement &>(statement).action;
        if (action == QLatin1String("CREATE CLUSTER"))
            return 4;
        if (action == QLatin1String("ALTER CLUSTER"))
            return 5;
        if (action == QLatin1String("CREATE DATABASE LINK"))
            return 32;
        if (action == QLatin1String("CREATE CONTEXT"))
            return 177;
        if (action == QLatin1String("ALTER TYPE"))
            return 80;
        return 88;
    }
    }
    return 0;
}

} // namespace engine
