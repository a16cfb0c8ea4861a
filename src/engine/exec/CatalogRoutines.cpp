// Name resolution of stored functions called from SQL: [schema.][package.]function, through
// private and public synonyms, with the EXECUTE privilege the server asks for.

#include "engine/exec/Session.h"
#include "engine/plsql/CodeArguments.h"
#include "engine/plsql/PlsqlCompiler.h"
#include "engine/plsql/PlsqlErrors.h"
#include "engine/plsql/PlsqlParser.h"
#include "engine/translate/NameWalk.h"
#include "engine/translate/TranslatorImpl.h"

namespace engine {

namespace {

// The SQL type of a function's result, as ALL_ARGUMENTS spells it at POSITION 0.
ColumnInfo resultInfo(const QString &dataType)
{
    static const QSet<QString> numbers{QStringLiteral("NUMBER"),       QStringLiteral("BINARY_INTEGER"),
                                       QStringLiteral("PLS_INTEGER"),  QStringLiteral("FLOAT"),
                                       QStringLiteral("BINARY_FLOAT"), QStringLiteral("BINARY_DOUBLE"),
                                       QStringLiteral("INTEGER"),      QStringLiteral("NATURAL"),
                                       QStringLiteral("POSITIVE"),     QStringLiteral("SIMPLE_INTEGER")};
    if (numbers.contains(dataType))
        return tr::numberInfo();
    if (dataType == QLatin1String("DATE"))
        return tr::dateInfo();
    if (dataType.startsWith(QLatin1String("TIMESTAMP")))
        return tr::timestampInfo();
    return tr::textInfo(4000);
}

} // namespace

std::optional<RoutineRef> SessionResolver::resolveRoutine(const std::vector<ast::Name> &parts)
{
    if (parts.empty() || parts.size() > 3)
        return std::nullopt;
    sqlite3 *db = m_session.db();
    const QString user = m_session.user();
    // The object a name stands for, through synonyms (a public one only for a name without schema).
    auto find = [&](QString owner, QString name, bool publicToo,
                    QList<qint64> *synonyms) -> std::optional<catalog::ObjectRow> {
        NameWalk chain(kSynonymChainBound);
        for (int depth = 0;; ++depth) {
            auto row = catalog::findObject(db, owner, name);
            if (!row && depth == 0 && publicToo)
                row = catalog::findObject(db, QStringLiteral("PUBLIC"), name);
            if (!row)
                return std::nullopt;
            if (row->type != QLatin1String("SYNONYM"))
                return row;
            if (chain.step(row->id) != NameWalk::Step::Taken)
                return std::nullopt;
            synonyms->append(row->id);
            SqlQuery q(
                db, QStringLiteral("SELECT table_owner, table_name FROM \"q$synonyms\" WHERE obj_id = ?1"));
            q.bind(1, row->id);
            if (!q.next())
                return std::nullopt;
            owner = q.text(0);
            name = q.text(1);
        }
        return std::nullopt;
    };
    // EXECUTE ANY PROCEDURE does not reach SYS's code (O7_DICTIONARY_ACCESSIBILITY is FALSE)
    auto mayExecute = [&](const catalog::ObjectRow &row) {
        return m_session.isSys() || row.owner == user ||
               catalog::hasObjectPrivilege(db, row.id, QStringLiteral("EXECUTE"), user,
                                           m_session.privileges().roles) ||
               (row.owner != QLatin1String("SYS") &&
                m_session.hasPrivilege(QStringLiteral("EXECUTE ANY PROCEDURE")));
    };
    // The result of the function (member of a package when member is set); empty when there is
    // no such function. Whether every function of the name has an OUT or IN OUT parameter,
    // which SQL cannot call.
    bool boolean = false, outArguments = false, deterministic = false;
    auto result = [&](const catalog::ObjectRow &row, const QString &member) -> std::optional<ColumnInfo> {
        SqlQuery q(db, member.isEmpty()
                           ? QStringLiteral("SELECT data_type FROM \"q$arguments\" WHERE obj_id = ?1 AND "
                                            "position = 0 AND data_level = 0 ORDER BY subprogram_id LIMIT 1")
                           : QStringLiteral("SELECT data_type FROM \"q$arguments\" WHERE obj_id = ?1 AND "
                                            "object_name = ?2 AND position = 0 AND data_level = 0 ORDER BY "
                                            "subprogram_id LIMIT 1"));
        q.bind(1, row.id);
        if (!member.isEmpty())
            q.bind(2, member);
        if (!q.next())
            return std::nullopt;
        boolean = q.text(0) == QLatin1String("PL/SQL BOOLEAN");
        outArguments = catalog::functionHasOutArguments(db, row.id, member);
        SqlQuery d(db, member.isEmpty()
                           ? QStringLiteral("SELECT MIN(deterministic = 'YES') FROM \"q$procedures\" "
                                            "WHERE obj_id = ?1 AND procedure_name IS NULL")
                           : QStringLiteral("SELECT MIN(deterministic = 'YES') FROM \"q$procedures\" "
                                            "WHERE obj_id = ?1 AND procedure_name = ?2"));
        d.bind(1, row.id);
        if (!member.isEmpty())
            d.bind(2, member);
        deterministic = d.next() && !d.isNull(0) && d.integer(0) == 1;
        return resultInfo(q.text(0));
    };
    auto routine = [&](const catalog::ObjectRow &row, const QList<qint64> &synonyms,
                       const QString &member) -> std::optional<RoutineRef> {
        const QString wanted = member.isEmpty() ? QStringLiteral("FUNCTION") : QStringLiteral("PACKAGE");
        if (row.type != wanted || !mayExecute(row))
            return std::nullopt;
        const auto info = result(row, member);
        if (!info)
            return std::nullopt;
        RoutineRef r;
        r.object.owner = row.owner;
        r.object.name = row.name;
        r.object.kind = row.type;
        r.object.objectId = row.id;
        r.object.throughSynonyms = synonyms;
        r.member = member;
        r.result = *info;
        r.booleanResult = boolean;
        r.outArguments = outArguments;
        r.deterministic = deterministic;
        return r;
    };
    // A package's variable or constant named as a function: the server's PLS-00221 under
    // ORA-06553, where a name the package lacks is the statement's ORA-00904.
    auto packageRoutine = [&](const catalog::ObjectRow &row, const QList<qint64> &synonyms,
                              const ast::Name &member) -> std::optional<RoutineRef> {
        if (auto r = routine(row, synonyms, member.text))
            return r;
        if (row.type != QLatin1String("PACKAGE") || !mayExecute(row))
            return std::nullopt;
        QString source;
        SqlQuery q(db, QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
        q.bind(1, row.id);
        while (q.next())
            source += q.text(0);
        const plsql::ParseResult spec =
            plsql::parseUnit(plsql::compiledSource(db, row.id, source), QStringLiteral("PACKAGE"));
        if (!spec.unit)
            return std::nullopt;
        for (const plsql::DeclPtr &d : spec.unit->decls)
            if (d && d->name == member.text &&
                (d->kind == plsql::DeclKind::Variable || d->kind == plsql::DeclKind::Constant)) {
                const Language lang = language();
                const QString text = plsql::plsMessage(221, lang, {member.text});
                throw OraException(OraError{
                    6553, oraMessage(6553, lang, {QStringLiteral("221"), text.mid(text.indexOf(u' ') + 1)}),
                    member.offset});
            }
        return std::nullopt;
    };
    const QString current = m_session.currentSchema();
    QList<qint64> synonyms;
    if (parts.size() == 1) {
        if (const auto row = find(current, parts[0].text, true, &synonyms))
            return routine(*row, synonyms, QString());
        return std::nullopt;
    }
    if (parts.size() == 2) {
        // package.function first, then schema.function
        if (const auto row = find(current, parts[0].text, true, &synonyms))
            if (row->type == QLatin1String("PACKAGE"))
                return packageRoutine(*row, synonyms, parts[1]);
        synonyms.clear();
        if (const auto row = find(parts[0].text, parts[1].text, false, &synonyms))
            return routine(*row, synonyms, QString());
        return std::nullopt;
    }
    if (const auto row = find(parts[0].text, parts[1].text, false, &synonyms))
        return packageRoutine(*row, synonyms, parts[2]);
    return std::nullopt;
}

} // namespace engine
