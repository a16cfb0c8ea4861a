/*
 * Runs a PL/SQL block on the caller's query with named binds. The parameter list carries values
 * both ways: it is rebuilt from the binds, filled by the execute, copied into a map and then
 * emptied.
 */
#include "debugger/DebugCall.h"

namespace debugger {

void declareBinds(OraQuery &q, std::initializer_list<DebugBind> binds)
{
    q.setParamCheck(false);
    q.params().clear();
    for (const DebugBind &b : binds) {
        OraParam p;
        p.name = QString::fromLatin1(b.name);
        p.dataType = b.type;
        p.direction = b.direction;
        p.value = b.value;
        q.params().append(p);
    }
}

QMap<QString, QVariant> callBlock(OraQuery &q, const QString &block, std::initializer_list<DebugBind> binds)
{
    declareBinds(q, binds);
    q.setSql(block);
    QMap<QString, QVariant> out;
    try {
        q.execute();
    } catch (...) {
        q.params().clear();
        throw;
    }
    for (const OraParam &p : q.params())
        out.insert(p.name, p.value);
    q.params().clear();
    return out;
}

int intOut(const QMap<QString, QVariant> &out, const char *name, int none)
{
    const QVariant v = out.value(QString::fromLatin1(name));
    // A name missing from the map reads as NULL too and gives none, while a value that converts to
    // no number gives 0.
    return v.isNull() ? none : v.toInt();
}

QString textOut(const QMap<QString, QVariant> &out, const char *name)
{
    const QVariant v = out.value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

} // namespace debugger
