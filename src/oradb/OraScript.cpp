/*
 * Turns worksheet text into statements by handing it to the shared splitter and copying each item
 * out with its text, so that the statement list follows each change of the script.
 */
#include "oradb/OraScript.h"

#include "sqltext/ScriptSplitter.h"

OraScript::OraScript(const QString &sql)
{
    setSql(sql);
}

void OraScript::setSql(const QString &sql)
{
    m_sql = sql;
    m_statements = split(m_sql);
}

// split() casts these enums by number, so both sides must keep the same order; a value added to
// one side alone shifts the last one.
static_assert(int(OraStatement::Kind::Command) == int(sqltext::ScriptItem::Kind::Command));
static_assert(int(OraStatement::Terminator::EndOfScript) ==
              int(sqltext::ScriptItem::Terminator::EndOfScript));

QList<OraStatement> OraScript::split(const QString &script)
{
    const QList<sqltext::ScriptItem> items =
        sqltext::ScriptSplitter::split(script, sqltext::Dialect::Worksheet);
    QList<OraStatement> out;
    out.reserve(items.size());
    for (const sqltext::ScriptItem &item : items) {
        OraStatement st;
        st.kind = OraStatement::Kind(int(item.kind));
        st.terminator = OraStatement::Terminator(int(item.terminator));
        st.start = item.start;
        st.end = item.end;
        st.text = script.mid(item.start, item.end - item.start);
        out.append(std::move(st));
    }
    return out;
}
