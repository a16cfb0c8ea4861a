#include "objcmd/MaintenanceRules.h"

#include "core/IdentifierQuoting.h"
#include "sqltext/SqlQuote.h"

namespace objcmd {

namespace {

struct CompileRow
{
    const char *nodeKind;
    const char16_t *word;
    const char *privilege;
    const char *head;
    int dependentsCode;
};

const CompileRow kCompileRows[] = {
    {"VIEW", u"ビュー", "ALTER ANY TABLE", "ALTER VIEW ", 3},
    {"FUNCTION", u"ファンクション", "ALTER ANY PROCEDURE", "ALTER FUNCTION ", 4},
    {"PROCEDURE", u"プロシージャ", "ALTER ANY PROCEDURE", "ALTER PROCEDURE ", 5},
    {"TRIGGER", u"トリガー", "ALTER ANY TRIGGER", "ALTER TRIGGER ", 6},
    {"PACKAGE", u"パッケージ", "ALTER ANY PROCEDURE", "ALTER PACKAGE ", 7},
    {"PACKAGE BODY", u"パッケージ本体", "ALTER ANY PROCEDURE", "ALTER PACKAGE ", 8},
};

const CompileRow &row(CompileKind kind)
{
    return kCompileRows[static_cast<int>(kind)];
}

// Always between double quotes, as the dictionary stores it.
QString quoted(const QString &name)
{
    return sqltext::quoteIdentifier(name);
}

// Between double quotes only where NeedsDoubleQuote says so.
QString asNeeded(const QString &name)
{
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
}

} // namespace

QString compileNodeKind(CompileKind kind)
{
    return QLatin1String(row(kind).nodeKind);
}

QString compileKindWord(CompileKind kind)
{
    return QString::fromUtf16(row(kind).word);
}

QString compilePrivilege(CompileKind kind)
{
    return QLatin1String(row(kind).privilege);
}

int compileDependentsCode(CompileKind kind)
{
    return row(kind).dependentsCode;
}

bool compileExistenceSkipsRecycled(CompileKind kind)
{
    return kind == CompileKind::Function;
}

bool compileIsStoredCode(CompileKind kind)
{
    return kind != CompileKind::View && kind != CompileKind::Trigger;
}

QString compileStatement(CompileKind kind, const QString &owner, const QString &name, bool debug)
{
    const bool withDebug = debug && kind != CompileKind::View;
    return QLatin1String(row(kind).head) + quoted(owner) + u'.' + quoted(name) +
           (withDebug ? QStringLiteral(" COMPILE DEBUG ") : QStringLiteral(" COMPILE "));
}

QString compileQuestion(CompileKind kind, const QString &schema, const QString &name)
{
    const QString word = compileKindWord(kind);
    if (name.isEmpty())
        return u'"' + schema + QStringLiteral("\"スキーマの") + word +
               QStringLiteral("を一括でコンパイルしますか？");
    return word + u'"' + schema + u'.' + name + QStringLiteral("\"をコンパイルしますか？");
}

QString compileFailureText(CompileKind kind, const QString &serverMessage)
{
    if (kind == CompileKind::View)
        return QStringLiteral("ビューのコンパイルに失敗しました。\n") + serverMessage;
    return serverMessage;
}

QString rebuildIndexStatement(const QString &owner, const QString &index)
{
    return QStringLiteral("ALTER INDEX ") + asNeeded(owner) + u'.' + asNeeded(index) +
           QStringLiteral("  REBUILD ");
}

QString rebuildPartitionStatement(const QString &owner, const QString &index, const QString &partition,
                                  const QString &tablespace)
{
    return QStringLiteral("ALTER INDEX ") + asNeeded(owner) + u'.' + asNeeded(index) +
           QStringLiteral(" REBUILD PARTITION ") + asNeeded(partition) + QStringLiteral(" TABLESPACE ") +
           asNeeded(tablespace) + u' ';
}

QString rebuildFailureText(const QString &serverMessage, const QString &owner, const QString &index)
{
    return QStringLiteral("インデックスの再構築に失敗しました。\n") + serverMessage + u'\n' + u'"' + owner +
           QStringLiteral("\".\"") + index + u'"';
}

QString constraintSwitchQuestion(bool disable)
{
    return disable ? QStringLiteral("すべての制約を無効にしますか？")
                   : QStringLiteral("すべての制約を有効にしますか？");
}

QString constraintSwitchStatement(const QString &owner, const QString &table, const QString &constraint,
                                  bool disable)
{
    return QStringLiteral("ALTER TABLE ") + asNeeded(owner) + u'.' + asNeeded(table) + u' ' +
           (disable ? QStringLiteral("DISABLE ") : QStringLiteral("ENABLE ")) +
           QStringLiteral("CONSTRAINT ") + asNeeded(constraint) + u' ';
}

QString constraintSwitchDone(bool disable)
{
    return disable ? QStringLiteral("すべての制約が無効になりました。")
                   : QStringLiteral("すべての制約が有効になりました。");
}

QString constraintSwitchFailure(bool disable, const QString &serverMessage)
{
    return (disable ? QStringLiteral("制約の無効化に失敗しました。\n")
                    : QStringLiteral("制約の有効化に失敗しました。\n")) +
           serverMessage;
}

QString truncateQuestion(const QString &owner, const QString &table)
{
    return u'"' + owner + QStringLiteral("\".\"") + table +
           QStringLiteral("\"テーブルの全レコードを削除しますか？\n\n注） レコードの復元はできません。");
}

QString truncateStatement(const QString &owner, const QString &table)
{
    return QStringLiteral("TRUNCATE TABLE ") + quoted(owner) + u'.' + quoted(table) + u' ';
}

QString truncateFailure(const QString &serverMessage)
{
    return QStringLiteral("レコードの削除に失敗しました。\n") + serverMessage;
}

QString fieldNamesText(const QStringList &names)
{
    return names.join(QStringLiteral(", \r\n"));
}

} // namespace objcmd
