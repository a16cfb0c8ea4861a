// Oracle's rules that SQLite does not keep by itself: a scalar subquery returns at most one
// row (ORA-01427), LOBs are neither compared nor sorted (ORA-00932), MERGE updates a target row from one
// source row only (ORA-30926), and a sequence's NEXTVAL gives one value per row however often the row names
// it.

#include "engine/translate/TranslatorImpl.h"

namespace engine {

namespace tr {

QString Translator::singleRow(const QueryResult &r) const
{
    // aggregates without GROUP BY give exactly one row
    if (r.aggregate && !r.compound)
        return r.sql;
    QStringList items;
    for (int i = 0; i < r.columns.size(); ++i) {
        const QString c = QStringLiteral("c") + QString::number(i + 1);
        items << QStringLiteral("ora_single(") + c + QStringLiteral(") AS ") + c;
    }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + r.sql +
           QLatin1Char(')');
}

void Translator::refuseLob(const ColumnInfo &info, int offset) const
{
    // not LONG, which has rules of its own (the dictionary's LONG columns are compared in places)
    if (info.type == OraType::Clob || info.type == OraType::NClob || info.type == OraType::Blob)
        fail(932,
             {QStringLiteral("-"), info.type == OraType::Clob    ? QStringLiteral("CLOB")
                                   : info.type == OraType::NClob ? QStringLiteral("NCLOB")
                                                                 : QStringLiteral("BLOB")},
             offset);
}

QString Translator::stableSetCheck(const Source &target, const Source &source, const QString &matched) const
{
    // Evaluated once, before any row changes: the same aliases inside shadow the UPDATE's own.
    return QStringLiteral(" AND (SELECT ora_raise(30926) FROM ") + target.fromSql + QStringLiteral(", ") +
           source.fromSql + QStringLiteral(" WHERE ") + matched + QStringLiteral(" GROUP BY ") +
           qualifiedRowid(target) + QStringLiteral(" HAVING count(*) > 1 LIMIT 1) IS NULL");
}

namespace {

struct SequenceCall
{
    qsizetype from = 0, to = 0; // the call's text
    bool next = false;
    QString owner, name; // as SQL literals
};

// A '...' literal at i (doubled quotes inside); its end, or -1.
qsizetype literalEnd(const QString &s, qsizetype i)
{
    if (i >= s.size() || s.at(i) != QLatin1Char('\''))
        return -1;
    for (++i; i < s.size(); ++i) {
        if (s.at(i) != QLatin1Char('\''))
            continue;
        if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// The sequence calls the translator wrote: ora_nextval('OWNER', 'NAME') and ora_currval(...),
// found outside literals and quoted names.
std::vector<SequenceCall> sequenceCalls(const QString &sql)
{
    std::vector<SequenceCall> calls;
    static const QString next = QStringLiteral("ora_nextval("), current = QStringLiteral("ora_currval(");
    // Every translation passes here; most name no sequence.
    if (!sql.contains(next) && !sql.contains(current))
        return calls;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < sql.size()) {
                if (sql.at(j) == c) {
                    if (j + 1 < sql.size() && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        const bool isNext = QStringView(sql).mid(i).startsWith(next);
        if ((isNext || QStringView(sql).mid(i).startsWith(current)) &&
            (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_')))) {
            const qsizetype ownerAt = i + next.size();
            const qsizetype ownerEnd = literalEnd(sql, ownerAt);
            if (ownerEnd > 0 && QStringView(sql).mid(ownerEnd).startsWith(QLatin1String(", "))) {
                const qsizetype nameEnd = literalEnd(sql, ownerEnd + 2);
                if (nameEnd > 0 && nameEnd < sql.size() && sql.at(nameEnd) == QLatin1Char(')')) {
                    SequenceCall call;
                    call.from = i;
                    call.to = nameEnd + 1;
                    call.next = isNext;
                    call.owner = sql.mid(ownerAt, ownerEnd - ownerAt);
                    call.name = sql.mid(ownerEnd + 2, nameEnd - ownerEnd - 2);
                    calls.push_back(call);
                    i = call.to;
                    continue;
                }
            }
        }
        ++i;
    }
    return calls;
}

// Every NEXTVAL of a statement, and every CURRVAL of a sequence whose NEXTVAL the statement
// also names, becomes ora_nextval(owner, name, group, reference): the session gives all
// references of one row the same new value, and takes a reference seen again for the next row.
// A group is one SQLite statement of the translation.
bool numberCalls(QString &sql, int group)
{
    const std::vector<SequenceCall> calls = sequenceCalls(sql);
    if (calls.empty())
        return false;
    QSet<QString> advanced;
    for (const SequenceCall &c : calls)
        if (c.next)
            advanced.insert(c.owner + QLatin1Char('.') + c.name);
    QString out;
    out.reserve(sql.size() + int(calls.size()) * 8);
    qsizetype at = 0;
    int reference = 0;
    for (const SequenceCall &c : calls) {
        if (!c.next && !advanced.contains(c.owner + QLatin1Char('.') + c.name))
            continue;
        out += QStringView(sql).mid(at, c.from - at);
        out += QStringLiteral("ora_nextval(") + c.owner + QStringLiteral(", ") + c.name +
               QStringLiteral(", ") + QString::number(group) + QStringLiteral(", ") +
               QString::number(reference++) + QLatin1Char(')');
        at = c.to;
    }
    out += QStringView(sql).mid(at);
    sql = out;
    return true;
}

} // namespace

void numberSequenceCalls(Translation &out)
{
    bool any = numberCalls(out.sql, 0);
    for (int i = 0; i < out.extraSql.size(); ++i)
        any = numberCalls(out.extraSql[i], i + 1) || any;
    out.usesSequences = any;
}

} // namespace tr

} // namespace engine
