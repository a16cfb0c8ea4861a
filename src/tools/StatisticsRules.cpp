#include "tools/StatisticsRules.h"

#include "core/IdentifierQuoting.h"
#include "sqltext/SqlQuote.h"

namespace statistics {

namespace {

constexpr int kFolderLevel = 1;
constexpr int kObjectLevel = 2;
constexpr int kMemberLevel = 4;

QString written(const QString &name)
{
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
}

// "owner.name " as the ALTER INDEX and ANALYZE statements name their object.
QString objectPart(const QString &owner, const QString &name)
{
    return written(owner) + u'.' + written(name) + u' ';
}

} // namespace

UsageContext usageContext(const QString &kind, int level, const QString &parentName,
                          const QString &selectedSchema, const QString &selectedObject)
{
    UsageContext c;
    if (kind == QLatin1String("TABLE")) {
        c.tableMode = 1;
        c.ownerName = selectedSchema;
        c.initialTable = selectedObject;
        return c;
    }
    if (level == kFolderLevel) {
        c.ownerName = parentName;
        return c;
    }
    c.ownerName = selectedSchema;
    c.initialIndex = selectedObject;
    c.preselectIndex = level == kObjectLevel;
    return c;
}

QString monitoringStatement(const QString &owner, const QString &index, bool start)
{
    return QStringLiteral("ALTER INDEX ") + objectPart(owner, index) +
           (start ? QStringLiteral("MONITORING USAGE ") : QStringLiteral("NOMONITORING USAGE "));
}

QString monitoringText(const QString &monitoring)
{
    return monitoring == QLatin1String("YES") ? QStringLiteral("監視中") : QString();
}

QString usageText(const QString &used)
{
    return used == QLatin1String("YES") ? QStringLiteral("使用") : QString();
}

AnalyzeContext analyzeContext(const QString &kind, int level, const QString &nodeName,
                              const QString &rootName)
{
    AnalyzeContext c;
    c.objectKind = kind;
    if (level <= 0) {
        c.schema = nodeName;
        return c;
    }
    c.schema = rootName;
    if (level == kObjectLevel || level == kMemberLevel)
        c.object = nodeName;
    return c;
}

bool isTableLayout(const QString &objectKind)
{
    return objectKind == QLatin1String("TABLE");
}

QStringList statisticsCaptions(bool tableLayout)
{
    if (tableLayout)
        return {QStringLiteral("テーブル名"),
                QStringLiteral("スキーマ"),
                QStringLiteral("最後の分析"),
                QStringLiteral("空きブロック"),
                QStringLiteral("平均使用可能空き領域"),
                QStringLiteral("行数"),
                QStringLiteral("サンプル・サイズ"),
                QStringLiteral("行の平均の長さ"),
                QStringLiteral("連鎖行件数"),
                QStringLiteral("平均空きリスト・ブロック領域"),
                QStringLiteral("空きリストのブロック数")};
    return {QStringLiteral("インデックス名"),
            QStringLiteral("スキーマ"),
            QStringLiteral("最後の分析"),
            QStringLiteral("ツリーの深さ"),
            QStringLiteral("特殊キー"),
            QStringLiteral("クラスタリング係数"),
            QStringLiteral("リーフ・ブロック"),
            QStringLiteral("キー当たりの平均リーフブロック"),
            QStringLiteral("キー当たりの平均データブロック"),
            QStringLiteral("行数"),
            QStringLiteral("サンプル・サイズ")};
}

QString analyzeStatement(bool tableLayout, bool gather, const QString &owner, const QString &name)
{
    return (tableLayout ? QStringLiteral("ANALYZE TABLE ") : QStringLiteral("ANALYZE INDEX ")) +
           objectPart(owner, name) +
           (gather ? QStringLiteral("COMPUTE STATISTICS ") : QStringLiteral("DELETE STATISTICS "));
}

QString statsArgument(const QString &name)
{
    return NeedsDoubleQuote(name, 0) ? sqltext::quoteIdentifier(name) : name;
}

StatsBlock statsBlock(bool tableLayout, bool gather, const QString &owner, const QString &name)
{
    StatsBlock b;
    b.ownerBind = QStringLiteral("OWNNAME");
    b.nameBind = tableLayout ? QStringLiteral("TABNAME") : QStringLiteral("INDNAME");
    b.ownerValue = statsArgument(owner);
    b.nameValue = statsArgument(name);
    const QString procedure = QStringLiteral("%1_%2_STATS")
                                  .arg(gather ? QLatin1String("GATHER") : QLatin1String("DELETE"),
                                       tableLayout ? QLatin1String("TABLE") : QLatin1String("INDEX"));
    b.sql = QStringLiteral("BEGIN   DBMS_STATS.") + procedure + QStringLiteral("(OWNNAME=>:OWNNAME,   ") +
            b.nameBind + QStringLiteral("=>:") + b.nameBind;
    // Deleting a table's statistics names no partition; the other three do.
    if (tableLayout && !gather)
        b.sql += QStringLiteral("); ");
    else
        b.sql += QStringLiteral(",   PARTNAME=>NULL); ");
    b.sql += QStringLiteral("END; ");
    return b;
}

} // namespace statistics
