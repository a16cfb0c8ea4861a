#pragma once

// Schema objects that are neither tables nor stored code: sequences, views, synonyms,
// clusters, database links and object types.

#include "engine/exec/ExecContext.h"

#include <QSet>

namespace engine::exec::objects {

// ---- statements ----
void executeCreateSequence(ExecContext &ctx, const ast::SequenceStatement &s);
void executeAlterSequence(ExecContext &ctx, const ast::SequenceStatement &s);
// An object view's columns: its type's attributes, supertypes' first (ExecObjectViews.cpp).
QStringList objectViewColumns(ExecContext &ctx, const ast::CreateViewStatement &s);
void executeCreateView(ExecContext &ctx, const ast::CreateViewStatement &s);
void executeCreateSynonym(ExecContext &ctx, const ast::CreateSynonymStatement &s);
void executeCreateType(ExecContext &ctx, const ast::TypeSpecStatement &s);
// CREATE/ALTER CLUSTER, CREATE DATABASE LINK.
void executeObjectDdl(ExecContext &ctx, const ast::ObjectDdlStatement &s);
bool dropOtherObject(ExecContext &ctx, const ast::DropStatement &s); // clusters, types, database links

// ---- parts of CREATE TABLE and CREATE INDEX ----
void createClusterIndex(ExecContext &ctx, const ast::CreateIndexStatement &s);
void placeTableInCluster(ExecContext &ctx, const ast::CreateTableStatement &s);
void createObjectTable(ExecContext &ctx, const ast::CreateTableStatement &s);
void createTableWithObjectColumns(ExecContext &ctx, const ast::CreateTableStatement &s);

// NOMAXVALUE of an ascending sequence, as the 11g server writes it: 10^27 - 1.
inline const QString kAscendingMaxValue = QStringLiteral("999999999999999999999999999");

// ---- used when names resolve: an INVALID view or synonym recompiles at its next use ----
void revalidateView(ExecContext &ctx, const catalog::ObjectRow &view, int offset);
void revalidateSynonym(ExecContext &ctx, const catalog::ObjectRow &synonym);

void recordDependencies(ExecContext &ctx, qint64 objectId, const QList<TableRef> &references);
void recordSequenceStart(ExecContext &ctx, qint64 sequenceId);

// ---- within the subject ----
void compileView(ExecContext &ctx, qint64 id, const QString &text, const QStringList &columnNames,
                 const QSet<QString> &starColumns = {});
void createCluster(ExecContext &ctx, const ast::ObjectDdlStatement &s);
void alterCluster(ExecContext &ctx, const ast::ObjectDdlStatement &s);
void createDatabaseLink(ExecContext &ctx, const ast::ObjectDdlStatement &s);
void purgeRecycleBin(ExecContext &ctx, const ast::ObjectDdlStatement &s);

} // namespace engine::exec::objects

namespace engine {

// DDL number literals in scientific notation (1.0E28) as plain integer text.
QString integerLiteralText(const QString &text);
ast::SequenceOptions normalisedSequenceOptions(const ast::SequenceOptions &options);

} // namespace engine
