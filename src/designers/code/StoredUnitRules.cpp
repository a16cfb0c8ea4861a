#include "designers/code/StoredUnitRules.h"

#include "core/StoredSource.h"
#include "objcmd/ObjectNames.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace StoredUnitRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The stored rows as one text, each line ended by CR LF.
QString joinedSource(const QStringList &storedTexts)
{
    QStringList lines;
    for (const QString &text : storedTexts)
        storedsource::appendStoredLines(lines, text);
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + kCrLf;
    return text;
}

} // namespace

const UnitMember &member(UnitKind kind)
{
    static const std::array<UnitMember, 4> members = [] {
        std::array<UnitMember, 4> m;
        m[0] = {UnitKind::Procedure,
                QStringLiteral("Proc"),
                QStringLiteral("PROCEDURE"),
                QStringLiteral("プロシージャ"),
                QStringLiteral("edtProcName"),
                QStringLiteral("cmbProcSchema"),
                QStringLiteral("edtProcedure"),
                QStringLiteral("srcProcedure"),
                QStringLiteral("pnlProc"),
                QStringLiteral("Panel4"),
                QStringLiteral("dxProcMenu"),
                QStringLiteral("dxProcPopup"),
                4,
                5,
                QString()};
        m[1] = {UnitKind::Function,
                QStringLiteral("Func"),
                QStringLiteral("FUNCTION"),
                QStringLiteral("ファンクション"),
                QStringLiteral("edtFuncName"),
                QStringLiteral("cmbFuncSchema"),
                QStringLiteral("edtFunction"),
                QStringLiteral("srcFunction"),
                QStringLiteral("pnlFunc"),
                QStringLiteral("Panel3"),
                QStringLiteral("dxFuncMenu"),
                QStringLiteral("dxFuncPopup"),
                3,
                4,
                QStringLiteral("印刷プレビュー")};
        m[2] = {UnitKind::Package,
                QStringLiteral("Package"),
                QStringLiteral("PACKAGE"),
                QStringLiteral("パッケージ"),
                QStringLiteral("edtPkgName"),
                QStringLiteral("cmbPkgSchema"),
                QStringLiteral("edtPackage"),
                QStringLiteral("srcPackage"),
                QStringLiteral("pnlPackage"),
                QStringLiteral("Panel4"),
                QStringLiteral("dxPackageMenu"),
                QStringLiteral("dxPackagePopup"),
                6,
                7,
                QStringLiteral("印刷プレビュー")};
        m[3] = {UnitKind::PackageBody,
                QStringLiteral("PkgBody"),
                QStringLiteral("PACKAGE BODY"),
                QStringLiteral("パッケージ本体"),
                QStringLiteral("edtPkgBodyName"),
                QStringLiteral("cmbPkgBodySchema"),
                QStringLiteral("edtPkgBody"),
                QStringLiteral("srcPackageBody"),
                QStringLiteral("pnlPkgBody"),
                QStringLiteral("Panel3"),
                QStringLiteral("dxPkgBodyMenu"),
                QStringLiteral("dxPkgBodyPopup"),
                7,
                8,
                QStringLiteral("印刷プレビュー")};
        return m;
    }();
    return members.at(size_t(kind));
}

QString unitName(const QString &typed)
{
    return objcmd::bareName(typed);
}

QStringList sourceLines(const QString &source)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    if (source.isEmpty())
        return {};
    QStringList lines = source.split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool sourceIsBlank(const QString &source)
{
    return storedsource::trimmedText(source).isEmpty();
}

QString createStatement(const StoredUnitDefinition &unit)
{
    const bool creates = unit.mode == 0 || unit.mode == 1;
    QString sql = (creates ? QStringLiteral("CREATE ") : QStringLiteral("CREATE OR REPLACE ")) +
                  member(unit.kind).keyword + QStringLiteral(" ");
    sql += objcmd::identifierForm(unit.owner) + QStringLiteral(".");
    sql += objcmd::identifierForm(unitName(unit.name)) + QStringLiteral(" ");
    for (const QString &line : sourceLines(unit.source))
        sql += line + kCrLf;
    sql += kCrLf;
    return sql;
}

DesignerSteps saveSteps(const StoredUnitDefinition &unit, const QString &specRan,
                        const QString &bodyStatement, bool bodyRan)
{
    DesignerSteps steps;
    const QString spec = createStatement(unit);
    if (spec != specRan)
        steps << DesignerStep{spec, unit.mode == 0 || unit.mode == 1};
    if (!bodyStatement.isEmpty() && !bodyRan)
        steps << DesignerStep{bodyStatement, false};
    return steps;
}

QString editorText(UnitKind kind, const QString &name, const QStringList &storedTexts)
{
    return storedsource::textAfterUnitName(member(kind).keyword, name, joinedSource(storedTexts));
}

SourceStart editorStart(UnitKind kind, const QString &name, const QStringList &storedTexts)
{
    const QString text = joinedSource(storedTexts);
    const qsizetype start = storedsource::unitTextStart(member(kind).keyword, name, text);
    if (start <= 0)
        return {};
    const QStringView head = QStringView(text).left(start);
    const qsizetype lastFeed = head.lastIndexOf(u'\n');
    return {int(head.count(u'\n')), int(start - (lastFeed + 1))};
}

SourceStart statementStart(const StoredUnitDefinition &unit)
{
    const QString head = member(unit.kind).keyword + QStringLiteral(" ") +
                         objcmd::identifierForm(unit.owner) + QStringLiteral(".") +
                         objcmd::identifierForm(unitName(unit.name)) + QStringLiteral(" ");
    return {0, int(head.size())};
}

QString errorListText(const QList<CompileError> &errors, SourceStart start)
{
    QString text;
    for (const CompileError &e : errors) {
        QString line = e.line;
        QString column = e.position;
        bool lineOk = false;
        bool columnOk = false;
        const int storedLine = e.line.trimmed().toInt(&lineOk);
        const int storedColumn = e.position.trimmed().toInt(&columnOk);
        if (lineOk && columnOk && (start.lines > 0 || start.columns > 0)) {
            int editorLine = storedLine - start.lines;
            int editorColumn = editorLine == 1 ? storedColumn - start.columns : storedColumn;
            if (editorLine < 1 || editorColumn < 1) {
                // In the head: the editor's text begins right after it.
                editorLine = std::max(editorLine, 1);
                editorColumn = 1;
            }
            line = QString::number(editorLine);
            column = QString::number(editorColumn);
        }
        text += QStringLiteral("Error!! ") + line + QStringLiteral("行、") + column + QStringLiteral("列") +
                kCrLf + e.text + kCrLf + kCrLf;
    }
    return text;
}

} // namespace StoredUnitRules
