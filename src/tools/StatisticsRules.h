#pragma once

// The rules of the index usage window and the statistics window without their widgets:
// what each takes from the focused object-tree node, the statements they send for the
// indexes and tables the user picked, and their texts.

#include <QString>
#include <QStringList>

namespace statistics {

// ---- index usage ----

// What the index usage window takes from the worksheet when it opens.
struct UsageContext
{
    // 1 when the focused node's kind is "TABLE", else 0.
    int tableMode = 0;
    QString ownerName;
    QString initialTable;
    QString initialIndex;
    // The index is preselected only from an object node (level 2).
    bool preselectIndex = false;
};
// kind and level are the focused node's; parentName is its parent's plain name (a kind
// folder's schema); selectedSchema and selectedObject are the worksheet's.
UsageContext usageContext(const QString &kind, int level, const QString &parentName,
                          const QString &selectedSchema, const QString &selectedObject);

// "ALTER INDEX owner.name MONITORING USAGE " (start) or "... NOMONITORING USAGE " (end),
// owner and name quoted where they need it.
QString monitoringStatement(const QString &owner, const QString &index, bool start);

// The list's texts of one index: "監視中" for monitoring "YES", "使用" for used "YES".
QString monitoringText(const QString &monitoring);
QString usageText(const QString &used);

// ---- optimizer statistics ----

// What the statistics window takes from the worksheet when it opens: the layout's kind,
// the schema and the object to preselect (empty: none).
struct AnalyzeContext
{
    QString objectKind;
    QString schema;
    QString object;
};
// level is the focused node's (0 a schema); nodeName and rootName are the plain names
// (dxObjName) of the node and of its schema.
AnalyzeContext analyzeContext(const QString &kind, int level, const QString &nodeName,
                              const QString &rootName);

// The table layout is for the kind "TABLE"; every other kind shows indexes.
bool isTableLayout(const QString &objectKind);

// The eleven column captions of a layout (name, schema, last analysis, eight figures).
QStringList statisticsCaptions(bool tableLayout);

// "ANALYZE TABLE|INDEX owner.name COMPUTE|DELETE STATISTICS ", quoted where needed.
QString analyzeStatement(bool tableLayout, bool gather, const QString &owner, const QString &name);

// A DBMS_STATS block with the owner and the name as binds: the names never become
// part of the block's text. A name that needs quoting is passed in double quotes so
// that the package keeps its letter case.
struct StatsBlock
{
    QString sql;
    QString ownerBind;
    QString ownerValue;
    QString nameBind;
    QString nameValue;
};
StatsBlock statsBlock(bool tableLayout, bool gather, const QString &owner, const QString &name);
// The value a DBMS_STATS argument takes for a name: as it is, or in double quotes
// (inner ones doubled) when it needs quoting.
QString statsArgument(const QString &name);

// ---- texts ----
inline const QString kAll = QStringLiteral("すべて");
inline const QString kPrivilegeMissing = QStringLiteral("権限が不足しています。");
inline const QString kStartConfirm = QStringLiteral("インデックスの監視を開始しますか？");
inline const QString kEndConfirm = QStringLiteral("インデックスの監視を終了しますか？");
inline const QString kStartFailed = QStringLiteral("インデックス監視の開始に失敗しました。\n");
inline const QString kEndFailed = QStringLiteral("インデックス監視の終了に失敗しました。\n");
inline const QString kNoStatsPackage = QStringLiteral("DBMS_STATSパッケージが存在しません。");
inline const QString kNoTableChecked = QStringLiteral("テーブルがチェックされていません。");
inline const QString kNoIndexChecked = QStringLiteral("インデックスがチェックされていません。");
inline const QString kGatherConfirm = QStringLiteral("統計情報を取得しますか？");
inline const QString kDeleteConfirm = QStringLiteral("統計情報を削除しますか？");
inline const QString kGatherFailed = QStringLiteral("統計情報の取得に失敗しました。\n");
inline const QString kDeleteFailed = QStringLiteral("統計情報の削除に失敗しました。\n");

} // namespace statistics
