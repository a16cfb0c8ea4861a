#include "engine/exec/PlanSources.h"

#include "engine/catalog/Catalog.h"
#include "engine/exec/ExecTables.h"
#include "engine/exec/SqliteTokens.h"
#include "engine/translate/NameWalk.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace engine::exec {

namespace {

// Views written out for one plan, and the size of what SQLite is given.
constexpr int kMaxWrittenViews = 256;
constexpr qsizetype kMaxPlanSqlSize = 4 * 1024 * 1024;

struct Token
{
    enum Kind
    {
        Identifier, // "..." (text unquoted)
        Literal,    // '...'
        Word,
        Other
    } kind = Other;
    qsizetype start = 0, end = 0;
    QString text;
};

// SQLite's text as the translator writes it: quoted identifiers (unquoted), text literals, words
// and marks.
std::vector<Token> tokens(const QString &sql)
{
    std::vector<Token> out;
    for (const SqlToken &piece : sqliteTokens(sql)) {
        Token t;
        t.start = piece.offset;
        t.end = piece.offset + piece.length;
        const QChar c = sql.at(piece.offset);
        if (c == u'"' || c == u'\'') {
            t.kind = c == u'"' ? Token::Identifier : Token::Literal;
            t.text = sql.mid(piece.offset + 1, std::max<qsizetype>(piece.length - 2, 0))
                         .replace(QString(2, c), QString(c));
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'?') {
            t.kind = Token::Word;
            t.text = sql.mid(piece.offset, piece.length);
        } else {
            t.text = c;
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool isSourceName(const Token &t)
{
    static const QRegularExpression name(QStringLiteral("^s\\d+$"));
    return t.kind == Token::Identifier && name.match(t.text).hasMatch();
}

// A FROM item as the translator writes it, "STORAGE" AS "ALIAS", at token k.
bool isFromItem(const std::vector<Token> &t, size_t k)
{
    return k + 2 < t.size() && t[k].kind == Token::Identifier &&
           (k == 0 || t[k - 1].text != QLatin1String(".")) && t[k + 1].kind == Token::Word &&
           t[k + 1].text.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0 &&
           t[k + 2].kind == Token::Identifier;
}

class Writer
{
public:
    Writer(sqlite3 *db, Translation &out) : m_db(db), m_out(out) {}

    bool failed() const { return m_failed; }
    int written() const { return m_written; }

    // sql with its views written out; the names of sources get prefix (the statement's own keep
    // theirs, empty prefix).
    QString write(const QString &sql, const QString &prefix, NameWalk &walk)
    {
        const std::vector<Token> t = tokens(sql);
        QString result;
        qsizetype copied = 0;
        auto copyTo = [&](qsizetype at) {
            result += QStringView(sql).mid(copied, at - copied);
            copied = at;
        };
        for (size_t k = 0; k < t.size() && !m_failed; ++k) {
            if (isFromItem(t, k)) {
                const QString alias = prefix + t[k + 2].text;
                const std::optional<catalog::ObjectRow> object = objectOf(t[k].text);
                if (object && object->type == QLatin1String("VIEW")) {
                    const QString query = viewQuery(*object, alias, walk);
                    if (m_failed)
                        break;
                    if (!query.isEmpty()) {
                        copyTo(t[k].start);
                        result += query;
                        copied = t[k + 2].end;
                        k += 2;
                        continue;
                    }
                }
                if (object && !prefix.isEmpty())
                    addSource(alias, *object);
            }
            if (!prefix.isEmpty() && isSourceName(t[k])) {
                copyTo(t[k].start);
                result += sqlIdent(prefix + t[k].text);
                copied = t[k].end;
            }
        }
        copyTo(sql.size());
        if (result.size() > kMaxPlanSqlSize)
            m_failed = true;
        return result;
    }

private:
    std::optional<catalog::ObjectRow> objectOf(const QString &storage)
    {
        auto it = m_objects.constFind(storage);
        if (it == m_objects.constEnd())
            it = m_objects.insert(storage, catalog::objectByStorage(m_db, storage));
        return it.value();
    }

    void addSource(const QString &alias, const catalog::ObjectRow &object)
    {
        TableRef ref;
        ref.owner = object.owner;
        ref.name = object.name;
        ref.kind = object.type;
        ref.objectId = object.id;
        ref.storageName = object.storageName;
        m_out.sourceTables.insert(alias, int(m_out.tables.size()));
        m_out.tables.append(ref);
    }

    // A view read under alias, written out as "(WITH q(columns) AS (query) SELECT * FROM q) AS
    // alias"; empty when its stored form is not the one expected.
    QString viewQuery(const catalog::ObjectRow &view, const QString &alias, NameWalk &walk)
    {
        const QString &storage = view.storageName;
        const NameWalk::Visit visit(walk, view.id);
        if (visit.step() != NameWalk::Step::Taken || m_written >= kMaxWrittenViews) {
            m_failed = true;
            return {};
        }
        QString stored;
        for (const char *schema : {"main", "temp"}) {
            stored =
                sqlScalar(m_db,
                          QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'view' AND name = ?1")
                              .arg(QLatin1String(schema)),
                          {storage})
                    .toString();
            if (!stored.isEmpty())
                break;
        }
        // CREATE VIEW "NAME" ("C1", ...) AS query
        const std::vector<Token> t = tokens(stored);
        size_t k = 0;
        while (k < t.size() && !(t[k].kind == Token::Identifier && t[k].text == storage))
            ++k;
        if (++k >= t.size() || t[k].text != QLatin1String("("))
            return {};
        const qsizetype open = t[k].start;
        int depth = 0;
        for (; k < t.size(); ++k) {
            if (t[k].text == QLatin1String("(") && t[k].kind == Token::Other)
                ++depth;
            else if (t[k].text == QLatin1String(")") && t[k].kind == Token::Other && --depth == 0)
                break;
        }
        if (k + 2 >= t.size() || t[k + 1].kind != Token::Word ||
            t[k + 1].text.compare(QLatin1String("AS"), Qt::CaseInsensitive) != 0)
            return {};
        const QString columns = stored.mid(open, t[k].end - open);
        const QString query = stored.mid(t[k + 2].start);

        const QString name = QStringLiteral("q$") + QString::number(++m_written);
        addSource(name, view);
        if (!m_out.sourceTables.contains(alias))
            addSource(alias, view);
        const QString written = write(query, name + u'_', walk);
        return QStringLiteral("(WITH ") + sqlIdent(name) + columns + QStringLiteral(" AS (") + written +
               QStringLiteral(") SELECT * FROM ") + sqlIdent(name) + QStringLiteral(") AS ") +
               sqlIdent(alias);
    }

    sqlite3 *m_db;
    Translation &m_out;
    QHash<QString, std::optional<catalog::ObjectRow>> m_objects;
    int m_written = 0;
    bool m_failed = false;
};

} // namespace

PlanStatement planStatement(sqlite3 *db, const Translation &translation)
{
    PlanStatement plan{QString(), translation};
    bool readsView = false;
    for (const TableRef &t : translation.tables)
        readsView = readsView || t.kind == QLatin1String("VIEW");
    if (!readsView)
        return plan;
    Writer writer(db, plan.translation);
    NameWalk walk(kRecursiveLevelBound);
    const QString sql = writer.write(translation.sql, QString(), walk);
    if (writer.failed() || writer.written() == 0)
        return PlanStatement{QString(), translation};
    plan.sql = sql;
    return plan;
}

PlanIndex planIndex(sqlite3 *db, const QString &planIndexName)
{
    PlanIndex index;
    // the key index beside an index stands for it
    const QString sqliteIndexName =
        tables::isNumberKeyIndex(planIndexName) ? tables::indexBesideNumberKey(planIndexName) : planIndexName;
    const std::optional<catalog::ObjectRow> object = catalog::objectByStorage(db, sqliteIndexName);
    if (!object || object->type != QLatin1String("INDEX"))
        return index;
    index.owner = object->owner;
    index.name = object->name;
    index.unique =
        sqlScalar(db, QStringLiteral("SELECT uniqueness FROM \"q$indexes\" WHERE obj_id = ?1"), {object->id})
            .toString() == QLatin1String("UNIQUE");
    index.columns =
        sqlScalar(db, QStringLiteral("SELECT count(*) FROM pragma_index_info(?1)"), {sqliteIndexName})
            .toInt();
    return index;
}

} // namespace engine::exec
