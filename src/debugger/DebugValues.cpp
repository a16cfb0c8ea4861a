#include "debugger/DebugValues.h"

#include "debugger/DebugAutoVars.h"
#include "debugger/DebugCall.h"
#include "debugger/DebugValueBlocks.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"

#include <QMap>

#include <initializer_list>

namespace debugger {

namespace {

constexpr auto Int = BindInt;
constexpr auto Str = BindStr;
constexpr auto In = BindIn;
constexpr auto Out = BindOut;

QMap<QString, QVariant> callBlock(OraQuery &q, const char *block, std::initializer_list<DebugBind> binds)
{
    return debugger::callBlock(q, QString::fromUtf8(block), binds);
}

} // namespace

ValueRead DebugValues::read(int frame, const QString &name)
{
    ValueRead r;
    if (!m_query || debugblocks::isHostVariable(name))
        return r;
    try {
        const auto out = callBlock(*m_query, debugblocks::kGetValue,
                                   {{"RET", Int, Out, {}},
                                    {"FRAME", Int, In, frame},
                                    {"VARNAME", Str, In, name},
                                    {"VAL", Str, Out, {}}});
        r.ret = intOut(out, "RET");
        r.value = textOut(out, "VAL");
    } catch (const OraDbException &) {
        r.ret = -1;
    }
    return r;
}

QString DebugValues::valueText(int frame, const QString &name, const QString &previous)
{
    if (debugblocks::isHostVariable(name))
        return debugblocks::hostVariableReadText();
    const ValueRead r = read(frame, name);
    return debugblocks::valueColumnText(r.ret, r.value, previous);
}

std::optional<QString> DebugValues::hintText(const QString &name)
{
    if (!m_query || name.isEmpty() || debugblocks::isHostVariable(name))
        return std::nullopt;
    QMap<QString, QVariant> out;
    try {
        out = callBlock(*m_query, debugblocks::kHintValue,
                        {{"RET", Int, Out, {}},
                         {"VARNAME", Str, In, name},
                         {"FRAME", Int, Out, {}},
                         {"VAL", Str, Out, {}}});
    } catch (const OraDbException &) {
        return std::nullopt;
    }
    const int ret = intOut(out, "RET");
    if (ret == debugblocks::ValueSuccess)
        return name + QStringLiteral(" = ") + textOut(out, "VAL");
    if (ret == debugblocks::ValueNull)
        return name + QStringLiteral(" = ") + QStringLiteral("Null");
    return std::nullopt;
}

ValueWrite DebugValues::write(int frame, const QString &variable, const QString &value)
{
    ValueWrite w;
    if (variable.isEmpty() || !m_query)
        return w;
    if (debugblocks::isHostVariable(variable)) {
        w.warning = debugblocks::hostVariableWriteText();
        return w;
    }
    const auto out = callBlock(*m_query, debugblocks::kSetValue,
                               {{"RET", Int, Out, {}},
                                {"FRM", Int, In, frame},
                                {"VALUE", Str, In, debugblocks::assignmentText(variable, value)}});
    w.sent = true;
    w.ret = intOut(out, "RET");
    w.warning = debugblocks::setValueWarning(w.ret);
    return w;
}

std::optional<QList<CallStackRow>> DebugValues::backtrace()
{
    if (!m_query)
        return std::nullopt;
    QMap<QString, QVariant> out;
    try {
        out =
            callBlock(*m_query, debugblocks::kBacktrace, {{"PRET", Str, Out, {}}, {"PFRMNO", Str, Out, {}}});
    } catch (const OraDbException &) {
        return std::nullopt;
    }
    const QStringList lines = textOut(out, "PRET").split(QStringLiteral("\r\n"));
    const QStringList frames = textOut(out, "PFRMNO").split(QStringLiteral("\r\n"));
    QList<CallStackRow> rows;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        rows.append({lines.at(i), i < frames.size() ? frames.at(i) : QString()});
    }
    return rows;
}

QString DebugValues::frameSource(int frame, int lastLine, int firstLine)
{
    if (!m_query)
        return {};
    const auto out = firstLine < 0 ? callBlock(*m_query, debugblocks::kFrameSource,
                                               {{"PLAST_LINE", Int, In, lastLine},
                                                {"PFRM_NO", Int, In, frame},
                                                {"DBGSOURCE", Str, Out, {}}})
                                   : callBlock(*m_query, debugblocks::kFrameSourceFrom,
                                               {{"PFIRST_LINE", Int, In, firstLine},
                                                {"PLAST_LINE", Int, In, lastLine},
                                                {"PFRM_NO", Int, In, frame},
                                                {"DBGSOURCE", Str, Out, {}}});
    return textOut(out, "DBGSOURCE");
}

std::optional<QStringList> DebugValues::collectFrameVariables(int frame, int currentLine)
{
    QString source;
    try {
        const int heading = headingLine(frameSourceLines(frameSource(frame, currentLine)), frame);
        source = frameSource(frame, currentLine, heading);
    } catch (const OraDbException &) {
        return std::nullopt;
    }
    const QStringList names = candidateNames(pickDeclarations(cutStatements(normalizeSource(source))));
    QStringList readable;
    for (const QString &name : names) {
        const int ret = read(frame, name).ret;
        if (ret == debugblocks::ValueSuccess || ret == debugblocks::ValueNull)
            readable << name;
    }
    return readable;
}

} // namespace debugger
