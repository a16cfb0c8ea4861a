#pragma once

// What the six compile commands differ in, and the statements and texts of the
// compiles, the index rebuild and the table maintenance commands. No widget, no
// database: the commands are CompileCommands.cpp and MaintenanceCommands.cpp.
//
// The compiles and the truncate write owner and name between double quotes exactly as
// the dictionary stores them; the rebuild and the constraint switch write each name
// in double quotes only where NeedsDoubleQuote says so. Statements end with one blank.

#include <QString>
#include <QStringList>

namespace objcmd {

enum class CompileKind
{
    View,
    Function,
    Procedure,
    Trigger,
    Package,
    PackageBody
};

// The object tree's kind string of the compiled kind ("VIEW" ... "PACKAGE BODY").
QString compileNodeKind(CompileKind kind);
// The kind word of the texts ("ビュー", "ファンクション" ...).
QString compileKindWord(CompileKind kind);
// The system privilege the compile needs.
QString compilePrivilege(CompileKind kind);
// The kind code of CollectDependents.
int compileDependentsCode(CompileKind kind);
// Whether the existence test already leaves out the recycle bin (functions only); the
// folder's list always does for the stored-code kinds.
bool compileExistenceSkipsRecycled(CompileKind kind);
// Whether the kind is kept in DBA_OBJECTS (the four stored-code kinds).
bool compileIsStoredCode(CompileKind kind);
// ALTER ... "owner"."name" COMPILE [DEBUG]; views never take DEBUG, a package body
// compiles its whole package.
QString compileStatement(CompileKind kind, const QString &owner, const QString &name, bool debug);
// The question before the compile: of the one object, or of the whole kind in the
// schema when name is empty.
QString compileQuestion(CompileKind kind, const QString &schema, const QString &name);
// The warning of a refused compile under CmplErrStp: the views say what failed, the
// others show the server's message alone.
QString compileFailureText(CompileKind kind, const QString &serverMessage);
// The wait box's first line during a compile.
inline const QString kCompileRunning = QStringLiteral("コンパイル実行中です。");

// ---- the index rebuild ----
inline const QString kRebuildQuestion = QStringLiteral("インデックスを再構築しますか？");
// ALTER INDEX owner.index followed by two blanks, REBUILD and one blank.
QString rebuildIndexStatement(const QString &owner, const QString &index);
QString rebuildPartitionStatement(const QString &owner, const QString &index, const QString &partition,
                                  const QString &tablespace);
// The failure text; owner and index are always shown between double quotes.
QString rebuildFailureText(const QString &serverMessage, const QString &owner, const QString &index);

// ---- the table maintenance commands ----
// disable: the constraint switch's argument 1; enable: 0.
QString constraintSwitchQuestion(bool disable);
QString constraintSwitchStatement(const QString &owner, const QString &table, const QString &constraint,
                                  bool disable);
QString constraintSwitchDone(bool disable);
QString constraintSwitchFailure(bool disable, const QString &serverMessage);
QString truncateQuestion(const QString &owner, const QString &table);
QString truncateStatement(const QString &owner, const QString &table);
QString truncateFailure(const QString &serverMessage);
// The column names as copied: each line but the last ends with ", ", lines are joined
// by CR LF and the last has no break. The names come as they are to be written.
QString fieldNamesText(const QStringList &names);

} // namespace objcmd
