// Exceptions: the handler that catches one, RAISE, SQLCODE and the error stack a call leaves.

#include "engine/plsql/InterpreterImpl.h"

namespace engine::plsql::interp {

namespace {

const QHash<QString, int> &predefinedExceptions()
{
    static const QHash<QString, int> map = {
        {QStringLiteral("NO_DATA_FOUND"), 1403},
        {QStringLiteral("TOO_MANY_ROWS"), 1422},
        {QStringLiteral("ZERO_DIVIDE"), 1476},
        {QStringLiteral("VALUE_ERROR"), 6502},
        {QStringLiteral("INVALID_NUMBER"), 1722},
        {QStringLiteral("DUP_VAL_ON_INDEX"), 1},
        {QStringLiteral("CURSOR_ALREADY_OPEN"), 6511},
        {QStringLiteral("INVALID_CURSOR"), 1001},
        {QStringLiteral("CASE_NOT_FOUND"), 6592},
        {QStringLiteral("COLLECTION_IS_NULL"), 6531},
        {QStringLiteral("SUBSCRIPT_BEYOND_COUNT"), 6533},
        {QStringLiteral("SUBSCRIPT_OUTSIDE_LIMIT"), 6532},
        {QStringLiteral("LOGIN_DENIED"), 1017},
        {QStringLiteral("NOT_LOGGED_ON"), 1012},
        {QStringLiteral("PROGRAM_ERROR"), 6501},
        {QStringLiteral("STORAGE_ERROR"), 6500},
        {QStringLiteral("TIMEOUT_ON_RESOURCE"), 51},
        {QStringLiteral("ROWTYPE_MISMATCH"), 6504},
        {QStringLiteral("ACCESS_INTO_NULL"), 6530},
        {QStringLiteral("SYS_INVALID_ROWID"), 1410},
    };
    return map;
}

} // namespace

QString Interpreter::stackLine(const Frame &f) const
{
    if (!f.unit || f.unit->objectId == 0)
        return oraBacktraceLine(lang(), QString(), QString(), f.line);
    return oraBacktraceLine(lang(), f.unit->owner, f.unit->name, f.line);
}

int Interpreter::sqlcodeOf(const PlsqlError &e)
{
    if (e.code == 1403)
        return 100;
    if (e.user && e.code == 1 && e.message == QLatin1String("User-Defined Exception"))
        return 1;
    return -e.code;
}

// A cancel, a killed session and a transaction SQLite ended end the whole call.
bool Interpreter::uncatchable(const PlsqlError &e)
{
    return e.code == 1013 || e.code == 28 || m_host.transactionLost();
}

const Handler *Interpreter::handlerFor(const Block &b, const PlsqlError &e, Scope &scope)
{
    for (const Handler &h : b.handlers)
        for (const ExprPtr &x : h.exceptions) {
            if (!x)
                continue;
            if (x->kind == ExprKind::Name && x->text == QLatin1String("OTHERS"))
                return &h;
            if (matches(*x, e, scope))
                return &h;
        }
    return nullptr;
}

bool Interpreter::matches(const Expr &x, const PlsqlError &e, Scope &scope)
{
    const auto path = namePath(x);
    if (!path)
        return false;
    Symbol *s = lookupPath(*path, scope);
    if (s && s->kind == Symbol::Exception) {
        if (e.user == s)
            return true;
        return s->exceptionCode != 0 && s->exceptionCode == e.code && !e.user;
    }
    QString name = path->back();
    if (path->size() == 2 && path->at(0) != QLatin1String("STANDARD"))
        return false;
    const auto it = predefinedExceptions().constFind(name);
    return it != predefinedExceptions().constEnd() && it.value() == e.code &&
           !(e.user && e.message == QLatin1String("User-Defined Exception"));
}

void Interpreter::doRaise(const Stmt &st, Scope &scope)
{
    if (!st.value) {
        if (m_handling.empty())
            raise(6510); // unreachable after the compiler's check
        PlsqlError e = *m_handling.back();
        e.stack.clear();
        throw e;
    }
    const auto path = namePath(*st.value);
    if (path) {
        if (Symbol *s = lookupPath(*path, scope); s && s->kind == Symbol::Exception) {
            PlsqlError e;
            e.user = s;
            if (s->exceptionCode) {
                e.code = s->exceptionCode;
                e.message = oraMessage(e.code, lang());
                e.user = nullptr;
            } else {
                e.code = 1;
                e.message = QStringLiteral("User-Defined Exception");
            }
            throw e;
        }
        const auto it = predefinedExceptions().constFind(path->back());
        if (it != predefinedExceptions().constEnd())
            raise(it.value());
    }
    raise(6510);
}

OraException Interpreter::finalError(const PlsqlError &e)
{
    QString text;
    if (e.user && e.code == 1 && e.message == QLatin1String("User-Defined Exception"))
        text = oraMessage(6510, lang());
    else
        text = e.message;
    OraError err;
    err.code = e.user && e.code == 1 ? 6510 : e.code;
    // the errors kept under it follow the line of the frame that raised it
    QStringList lines{text};
    lines += e.stack.mid(0, e.kept.isEmpty() ? e.stack.size() : 1);
    lines += e.kept;
    if (!e.kept.isEmpty())
        lines += e.stack.mid(1);
    err.message = lines.join(u'\n');
    m_state.lastErrorStack = err.message;
    return OraException(err);
}

} // namespace engine::plsql::interp
