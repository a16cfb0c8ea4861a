#pragma once

// Tables and indexes: CREATE/ALTER TABLE, constraints and the triggers that enforce them,
// columns, global temporary tables, indexes, comments, TRUNCATE, RENAME and DROP of any kind
// (ExecTables.cpp); storage options, identity columns, constraint states, partitions,
// ALTER INDEX and ANALYZE (ExecTableOptions.cpp).

#include "engine/exec/ExecContext.h"

namespace engine::exec::tables {

// ---- statements ----
void executeCreateTable(ExecContext &ctx, const ast::CreateTableStatement &s);
void executeAlterTable(ExecContext &ctx, const ast::AlterTableStatement &s);
void executeDrop(ExecContext &ctx, const ast::DropStatement &s);
void executeTruncate(ExecContext &ctx, const ast::TruncateStatement &s);
void executeCreateIndex(ExecContext &ctx, const ast::CreateIndexStatement &s);
void executeComment(ExecContext &ctx, const ast::CommentStatement &s);
void executeRename(ExecContext &ctx, const ast::RenameStatement &r);
void executeAlterIndex(ExecContext &ctx, const ast::Statement &s);
void executeAnalyze(ExecContext &ctx, const ast::Statement &s);

// Optimizer statistics from the real rows, written by ANALYZE and by DBMS_STATS alike. The
// gathering package leaves the figures only ANALYZE measures (free space, chained rows) as
// they were, 0 where there were none.
enum class StatisticsWriter
{
    Analyze,
    Gather
};
void writeTableStatistics(ExecContext &ctx, const catalog::ObjectRow &table, StatisticsWriter by);
void deleteTableStatistics(ExecContext &ctx, qint64 tableId);
void writeIndexStatistics(ExecContext &ctx, qint64 indexId, const catalog::ObjectRow &table);
void deleteIndexStatistics(ExecContext &ctx, qint64 indexId);

// ---- names and tables ----
void checkNameFree(ExecContext &ctx, const QString &owner, const QString &name, int offset);
QString systemConstraintName(ExecContext &ctx);
catalog::ObjectRow tableForDdl(ExecContext &ctx, const ast::QualifiedName &name, bool mustOwnOrAny,
                               const QString &anyPrivilege);
// Refuses a statement on another user's object it may not run: ORA-01031 where the user can see
// the object (holds some privilege on it, or an ANY privilege of its kind), else as if it did not
// exist (`hidden`: ORA-00942, ORA-02289 for a sequence).
[[noreturn]] void refuseOn(ExecContext &ctx, const catalog::ObjectRow &object, int offset, int hidden = 942);
void dropTableObject(ExecContext &ctx, const catalog::ObjectRow &table, bool cascadeConstraints);
// A global temporary table's rows live in a temporary SQLite table of each connection,
// made on first use.
void ensureTemporaryTable(ExecContext &ctx, const catalog::ObjectRow &table);

// ---- constraints ----
void addConstraint(ExecContext &ctx, const catalog::ObjectRow &table, const ast::ConstraintDef &def,
                   const QString &inlineColumn, const QString &statementText);
// The index terms of a key over the columns: a TIMESTAMP WITH TIME ZONE column is kept as its
// UTC instant and then its zone, and one moment given in two zones is one key value, so its
// term is the instant alone.
QString keyTerms(const QList<ColumnInfo> &tableColumns, const QStringList &columns);
// The parenthesised terms of a unique index, and its WHERE clause where it needs one. Oracle's
// key of several columns leaves out only the rows whose key is wholly NULL, and the others clash
// when they are equal with NULL equal to NULL; SQLite's unique index takes NULL as unequal to
// everything. So a nullable term of a key of several is indexed as ifnull(term, ''), a value no
// column holds ('' is NULL in storage), and a key whose terms are all nullable skips the rows
// that are NULL in all of them.
struct KeyTerm
{
    QString sql;
    bool nullable = true;
    bool descending = false;
};
QString uniqueIndexBody(const QList<KeyTerm> &terms);
// The same over table columns; a primary key's columns are never NULL.
QString keyIndexBody(const QList<ColumnInfo> &tableColumns, const QStringList &columns, bool primary);
// A column made nullable: the unique indexes of several columns over it, made while it was NOT
// NULL, are made again with its term as a nullable one.
void remakeKeysOver(ExecContext &ctx, const catalog::ObjectRow &table, const QString &column);
// Once per file: the unique indexes of several columns a release before the NULL form above made
// are made again in it. One whose rows already clash with NULL equal to NULL is left as it was
// (nothing is lost and the file opens); it keeps the old behaviour until it is made again.
void upgradeKeyNulls(sqlite3 *db);
// A column of NUMBERs which may be stored as text is ordered and compared by ora_num_key, so its
// indexes hold that key: a unique index of that one column (a key's, or CREATE UNIQUE INDEX's)
// is made over ora_num_key(column) in its place, and it keeps the key unique, as that key is the
// same for equal numbers; beside the first other index the column leads stands an index of its
// key, named after it with "$nk" (a non-unique index stays over the column, which GROUP BY,
// DISTINCT and reads of the column alone read in order). What ORDER BY, MAX, MIN, ranges and
// equalities over such a column use. Made to match the table's indexes after each DDL on the
// table; the catalog, and so the dictionary, keeps the index over the column. A file made before
// answers the same until its first logon after this release makes them (upgradeNumberKeys, once
// per file, in one transaction).
void keepNumberKeys(sqlite3 *db, const catalog::ObjectRow &table);
void keepNumberKeys(ExecContext &ctx, const ast::QualifiedName &table);
bool isNumberKeyIndex(const QString &storageIndex);
// The columns of the table stored as storageName whose key leads one of its indexes and that
// lead none themselves: an equality finds their rows only through the key.
QSet<QString> numberKeyIndexedColumns(sqlite3 *db, const QString &storageName);
QString indexBesideNumberKey(const QString &numberKeyIndex);
QString numberKeyIndexBody(const QString &column, bool descending);
void upgradeNumberKeys(sqlite3 *db);
qint64 createKeyIndex(ExecContext &ctx, const catalog::ObjectRow &table, const QString &name,
                      const QStringList &columns, bool generated, int duplicateError, int offset);
void dropKeyIndex(ExecContext &ctx, const catalog::ConstraintRow &c);
// Before a key or its index is renamed: the index the key made for itself (named after it, the
// only sign the catalog keeps) still goes with the key once the two names differ.
void noteOwnKeyIndex(ExecContext &ctx, qint64 indexId);
void validateConstraint(ExecContext &ctx, const catalog::ConstraintRow &c);
void createConstraintTriggers(ExecContext &ctx, const catalog::ConstraintRow &c, bool temporary = false);
void dropConstraintTriggers(ExecContext &ctx, const catalog::ConstraintRow &c);
void createConstraintTriggers(sqlite3 *db, const catalog::ConstraintRow &c, bool temporary = false);
void dropConstraintTriggers(sqlite3 *db, const catalog::ConstraintRow &c);
void dropConstraint(ExecContext &ctx, const catalog::ConstraintRow &c, bool cascade);
void dropConstraintTriggersOfTable(ExecContext &ctx, const catalog::ObjectRow &table);
void recreateConstraintTriggersOfTable(ExecContext &ctx, const catalog::ObjectRow &table);
// ENABLE or DISABLE; validate: 1 VALIDATE, 0 NOVALIDATE, -1 as the word leaves it (ExecConstraintStates.cpp).
void setConstraintState(ExecContext &ctx, const catalog::ObjectRow &table, catalog::ConstraintRow c,
                        bool enable, int validate, bool cascade, int offset);
// DISABLE VALIDATE: the triggers that refuse DML on the table (ORA-25128).
void createDisabledValidatedGuard(ExecContext &ctx, const catalog::ConstraintRow &c);
// The index that serves a key: one that leads with the key's columns, or the one USING INDEX names.
qint64 keyIndexFor(ExecContext &ctx, qint64 tableId, const QStringList &columns);
qint64 keyIndexNamed(ExecContext &ctx, const catalog::ObjectRow &table, const ast::QualifiedName &name,
                     const QStringList &columns);
// Keeps a key unique when the index that serves it does not (non-unique, or more columns).
void enforceKey(ExecContext &ctx, const catalog::ObjectRow &table, const catalog::ConstraintRow &c,
                int offset);
QString keyEnforcementIndex(qint64 constraintId);

// ---- columns ----
void modifyColumn(ExecContext &ctx, const catalog::ObjectRow &table, const ast::ColumnDef &column);
// DROP COLUMN, DROP (...) and SET UNUSED: the columns go with their constraints and indexes.
void dropColumns(ExecContext &ctx, const catalog::ObjectRow &table, const std::vector<ast::Name> &names,
                 bool cascade, bool unused);
void dropIndexStorage(ExecContext &ctx, qint64 indexId, const QString &storageName);
void renameColumn(ExecContext &ctx, const catalog::ObjectRow &table, const ast::Name &from,
                  const ast::Name &to);
void relaxNotNull(ExecContext &ctx, const QString &storageName, const QString &column, int offset);

// ---- options, identity columns, constraint states (ExecTableOptions.cpp) ----
void recordTableOptions(ExecContext &ctx, qint64 tableId, const ast::CreateTableStatement &s);
void recordConstraintState(ExecContext &ctx, qint64 constraintId, const ast::ConstraintDef &def);
void recordIndexOptions(ExecContext &ctx, qint64 indexId, const catalog::ObjectRow &table,
                        const ast::CreateIndexStatement &s);
void modifyConstraintState(ExecContext &ctx, const catalog::ObjectRow &table, const ast::AlterTableAction &a);
void renameConstraint(ExecContext &ctx, const catalog::ObjectRow &table, const ast::AlterTableAction &a);
void alterTableOption(ExecContext &ctx, const catalog::ObjectRow &table, const ast::AlterTableAction &a);
void identitySequence(ExecContext &ctx, const catalog::ObjectRow &table, const ast::ColumnDef &d,
                      bool create);
void modifyIdentity(ExecContext &ctx, const catalog::ObjectRow &table, const ast::ColumnDef &d);

} // namespace engine::exec::tables

namespace engine {

// The Oracle type of a column definition.
ColumnInfo columnInfoFor(const ast::DataType &type, Language language);
// Whether a CHAR or VARCHAR2 column definition counts characters: as written, else the session's
// NLS_LENGTH_SEMANTICS (which SYS does not follow, as on the server).
bool charSemanticsOf(const exec::ExecContext &ctx, const ast::DataType &type);
// The Oracle type of a column the session defines.
ColumnInfo columnInfoFor(const exec::ExecContext &ctx, const ast::DataType &type);

} // namespace engine
