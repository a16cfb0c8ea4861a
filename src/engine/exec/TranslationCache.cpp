#include "engine/exec/TranslationCache.h"

#include "engine/exec/Session.h"
#include "engine/exec/SqliteTokens.h"
#include "engine/sql/Lexer.h"
#include "engine/translate/TranslatorImpl.h"

#include <QSet>

#include <charconv>
#include <cstring>
#include <string>

#include <sqlite3.h>

namespace engine {

namespace {

constexpr int kTemplatesPerShape = 8;
constexpr int kFailuresPerShape = 3;
constexpr qsizetype kShapes = 200;
constexpr qsizetype kLongLiteral = 1000; // longer strings may break the 4000-byte limit: never cached

QStringView withoutLeadingZeros(QStringView digits)
{
    qsizetype i = 0;
    while (i < digits.size() - 1 && digits.at(i) == u'0')
        ++i;
    return digits.sliced(i);
}

// The column a condition compares with a literal may have a literal of this kind stand for any
// other: a number against a NUMBER column, a text against a VARCHAR2 one. (A CHAR column compares
// blank-padded: how a literal meets it depends on the literal's length.)
bool literalMeetsColumnAlike(const ast::Name &name, ast::ExprKind literal, const Translation &translation)
{
    if (translation.tables.size() != 1 || translation.tables.front().kind != QLatin1String("TABLE"))
        return false;
    const QString wanted = name.quoted ? name.text : name.text.toUpper();
    for (const ColumnInfo &c : translation.tables.front().columns) {
        if (c.name != wanted)
            continue;
        if (c.isVirtual)
            return false;
        if (literal == ast::ExprKind::Number)
            return c.type == OraType::Number;
        return c.type == OraType::Varchar2 || c.type == OraType::NVarchar2;
    }
    return false;
}

// The literal values of a single-row INSERT ... VALUES whose values are made of literals,
// binds, pseudo-columns, arithmetic, concatenation and function calls; of an UPDATE of one
// table setting columns to such values where rows are picked by columns equal to literals,
// those values and those literals; nothing otherwise.
std::optional<QSet<int>> literalOffsets(const ast::Statement &statement, const Translation &translation)
{
    QSet<int> offsets;
    std::vector<const ast::Expr *> stack;
    if (statement.kind == ast::StatementKind::Update) {
        const auto &update = static_cast<const ast::UpdateStatement &>(statement);
        if (!update.table || update.table->kind != ast::TableSource::Kind::Table ||
            !update.table->table.dblink.isEmpty() || !update.where || update.sets.empty())
            return std::nullopt;
        for (const ast::SetClause &set : update.sets) {
            if (set.query || set.columns.size() != 1 || !set.value)
                return std::nullopt;
            stack.push_back(set.value.get());
        }
        std::vector<const ast::Expr *> conditions{update.where.get()};
        while (!conditions.empty()) {
            const ast::Expr *e = conditions.back();
            conditions.pop_back();
            if (!e || e->kind != ast::ExprKind::Binary || e->args.size() != 2 || !e->args[0] || !e->args[1] ||
                e->query)
                return std::nullopt;
            if (e->text == QLatin1String("AND")) {
                conditions.push_back(e->args[0].get());
                conditions.push_back(e->args[1].get());
                continue;
            }
            const ast::Expr &column = *e->args[0];
            const ast::Expr &literal = *e->args[1];
            if (e->text != QLatin1String("=") || column.kind != ast::ExprKind::Column ||
                column.parts.size() != 1 ||
                (literal.kind != ast::ExprKind::Number && literal.kind != ast::ExprKind::String) ||
                !literal.name.isEmpty() ||
                !literalMeetsColumnAlike(column.parts.front(), literal.kind, translation))
                return std::nullopt;
            offsets.insert(literal.offset);
        }
    } else if (statement.kind == ast::StatementKind::Insert) {
        const auto &insert = static_cast<const ast::InsertStatement &>(statement);
        if (insert.query || !insert.multitable.isEmpty() || !insert.branches.empty() ||
            insert.rows.size() != 1 || !insert.table || insert.table->kind != ast::TableSource::Kind::Table ||
            !insert.table->table.dblink.isEmpty())
            return std::nullopt;
        for (const ast::ExprPtr &value : insert.rows.front())
            stack.push_back(value.get());
    } else {
        return std::nullopt;
    }
    while (!stack.empty()) {
        const ast::Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (e->query || e->over || e->withinGroup || e->keep || e->overflowIndicator)
            return std::nullopt;
        switch (e->kind) {
        case ast::ExprKind::String:
        case ast::ExprKind::Number:
            offsets.insert(e->offset);
            break;
        case ast::ExprKind::Null:
        case ast::ExprKind::DateLit:
        case ast::ExprKind::TimestampLit:
        case ast::ExprKind::Column:
        case ast::ExprKind::Bind:
        case ast::ExprKind::Default:
        case ast::ExprKind::Function:
        case ast::ExprKind::Cast:
            break;
        case ast::ExprKind::Unary:
            if (e->text != QLatin1String("-") && e->text != QLatin1String("+"))
                return std::nullopt;
            break;
        case ast::ExprKind::Binary:
            if (e->text != QLatin1String("+") && e->text != QLatin1String("-") &&
                e->text != QLatin1String("*") && e->text != QLatin1String("/") &&
                e->text != QLatin1String("||"))
                return std::nullopt;
            break;
        default:
            return std::nullopt; // conditions, CASE, subqueries: their literals may steer the translation
        }
        ast::pushChildren(*e, stack);
    }
    return offsets;
}

} // namespace

std::vector<SqlToken> sqliteTokens(const QString &sql)
{
    std::vector<SqlToken> tokens;
    const qsizetype n = sql.size();
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        if (c == u'\'' || c == u'"') {
            while (end < n) {
                if (sql.at(end) == c) {
                    if (end + 1 < n && sql.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        } else if (c == u'?' || isWord(c)) {
            while (end < n && isWord(sql.at(end)))
                ++end;
        }
        tokens.push_back({i, end - i});
        i = end;
    }
    return tokens;
}

namespace {

// How the translator writes a literal: as a number (integers only) or as text.
QString rendered(char kind, QStringView value, bool asText)
{
    switch (kind) {
    case 'S':
        return asText ? tr::quoteLiteral(value.toString()) : QString();
    case 'I':
        return asText ? tr::quoteLiteral(withoutLeadingZeros(value).toString())
                      : withoutLeadingZeros(value).toString();
    default:
        return asText ? tr::quoteLiteral(value.toString()) : QString();
    }
}

// The literal i of a text of that shape as the template's parameter: an integer's digits read
// as a number, or its text where it stands (leading zeros left out of an integer's).
PreparedText::LiteralBind boundValue(const StatementShape &shape, qsizetype i, bool asText)
{
    const StatementShape::Literal &l = shape.literals.at(i);
    PreparedText::LiteralBind bind;
    bind.inKey = l.inText;
    bind.from = l.from;
    bind.length = l.length;
    if (l.kind == 'I') {
        const QStringView digits = withoutLeadingZeros(shape.value(i));
        bind.from += l.length - digits.size();
        bind.length = digits.size();
        if (!asText) {
            // at most 18 digits (longer ones give the text no shape): they fit
            bind.isInteger = true;
            for (const QChar c : digits)
                bind.integer = bind.integer * 10 + (c.unicode() - u'0');
        }
    }
    return bind;
}

void finalizeIdle(PreparedText &text)
{
    for (sqlite3_stmt *st : std::as_const(text.idle))
        sqlite3_finalize(st);
    text.idle.clear();
}

} // namespace

std::optional<StatementShape> statementShape(const QString &sql)
{
    // Cheap refusal first: only INSERTs and UPDATEs are served.
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    if (sql.size() - start < 6)
        return std::nullopt;
    char first[6];
    for (int i = 0; i < 6; ++i) {
        const char16_t c = sql.at(start + i).unicode();
        first[i] = c >= u'a' && c <= u'z' ? char(c - (u'a' - u'A')) : c < 0x80 ? char(c) : '\0';
    }
    if (std::memcmp(first, "INSERT", 6) != 0 && std::memcmp(first, "UPDATE", 6) != 0)
        return std::nullopt;
    StatementShape shape;
    shape.text = sql;
    // Gathered in a standard string, whose appends are inline, kept from statement to statement
    // of the thread: the key is built for every INSERT of a load script, a few dozen pieces each.
    thread_local std::u16string key;
    key.clear();
    key.reserve(size_t(sql.size()) + 64);
    // A long text's buffer is let go again rather than held for the thread's life.
    struct LetGoLong
    {
        std::u16string &buffer;
        ~LetGoLong()
        {
            constexpr size_t kept = size_t(1) << 14;
            if (buffer.capacity() > kept)
                std::u16string().swap(buffer);
        }
    } letGo{key};
    // A row's worth of literals without growing the list on the way.
    constexpr qsizetype kLiteralsReserved = 16;
    shape.literals.reserve(kLiteralsReserved);
    auto add = [](QStringView text) { key.append(text.utf16(), size_t(text.size())); };
    // Literals stand in the key as a mark and their kind; every other token as written.
    auto mark = [](const char *kind, qsizetype digits = -1) {
        key += u'\x2';
        while (*kind)
            key += char16_t(*kind++);
        if (digits >= 0) {
            char number[24];
            const auto end = std::to_chars(number, number + sizeof number, digits).ptr;
            for (const char *p = number; p != end; ++p)
                key += char16_t(*p);
        }
        key += u'\x1';
    };
    try {
        sql::Lexer lexer(sql);
        lexer.setReturnComments(true);
        // The key holds words as written: neither their keyword nor the binds are wanted.
        lexer.setKeywordLookup(false);
        lexer.setCollectBinds(false);
        for (sql::Token t = lexer.next(); t.type != sql::TokenType::End; t = lexer.next()) {
            switch (t.type) {
            case sql::TokenType::Comment:
                if (t.flags & sql::Token::Hint) {
                    add(lexer.view(t));
                    key += u'\x1';
                }
                continue;
            case sql::TokenType::String: {
                bool escaped = false;
                const QStringView body = lexer.stringBody(t, &escaped);
                StatementShape::Literal literal;
                literal.offset = t.offset;
                literal.kind = 'S';
                if (escaped) {
                    const QString value = lexer.stringValue(t);
                    literal.inText = false;
                    literal.from = shape.unescaped.size();
                    literal.length = value.size();
                    shape.unescaped += value;
                } else {
                    literal.from = body.data() - sql.constData();
                    literal.length = body.size();
                }
                if (literal.length == 0) {
                    mark("E"); // '' is NULL
                    continue;
                }
                if (literal.length > kLongLiteral)
                    return std::nullopt;
                mark((t.flags & sql::Token::National) ? "NS" : "S");
                shape.literals.append(literal);
                continue;
            }
            case sql::TokenType::Number: {
                if (t.flags & (sql::Token::BinaryFloat | sql::Token::BinaryDouble))
                    return std::nullopt;
                const QStringView text = lexer.view(t).trimmed();
                bool digits = !text.isEmpty();
                int digitCount = 0;
                for (const QChar c : text) {
                    if (c.isDigit())
                        ++digitCount;
                    else if (c != u'.')
                        return std::nullopt; // exponents: rare, and their form steers the translation
                    else
                        digits = false;
                }
                // The number of digits is part of the shape: the translator keeps short integers as
                // SQLite integers and sums them natively only while they cannot overflow.
                StatementShape::Literal literal;
                literal.offset = t.offset;
                literal.from = text.data() - sql.constData();
                literal.length = text.size();
                if (digits) {
                    qsizetype lead = 0;
                    while (lead < text.size() - 1 && text.at(lead) == u'0')
                        ++lead;
                    if (text.size() - lead > 18)
                        return std::nullopt;
                    mark("I", text.size() - lead);
                    literal.kind = 'I';
                } else {
                    mark("D", digitCount);
                    literal.kind = 'D';
                }
                shape.literals.append(literal);
                continue;
            }
            default:
                add(lexer.view(t));
                key += u'\x1';
            }
        }
    } catch (const OraException &) {
        return std::nullopt; // the full path reports it
    }
    if (shape.literals.isEmpty())
        return std::nullopt; // the text cache serves it as well
    // Copied into a string kept from statement to statement as well: the key of a text served
    // by its shape is dropped again before the next statement, leaving the buffer unshared.
    thread_local QString keyText;
    keyText.resize(qsizetype(key.size()));
    std::memcpy(static_cast<void *>(keyText.data()), key.data(), key.size() * sizeof(char16_t));
    shape.key = keyText;
    if (keyText.size() > (qsizetype(1) << 14))
        keyText = QString();
    return shape;
}

ShapeCache::~ShapeCache()
{
    clear();
}

void ShapeCache::clear()
{
    for (Entry &entry : m_entries) {
        for (Template &t : entry.templates) {
            finalizeIdle(*t.text);
            t.text->version = 0; // statements of texts still open are finalized when they come back
        }
    }
    m_entries.clear();
}

std::shared_ptr<PreparedText> ShapeCache::find(const QString &sql, const StatementShape &shape,
                                               quint64 generation)
{
    const auto it = m_entries.constFind(shape.key);
    if (it == m_entries.constEnd())
        return nullptr;
    for (const Template &t : it->templates) {
        bool fits = true;
        for (qsizetype i = 0; i < shape.literals.size() && fits; ++i)
            fits = t.isHole.at(i) || t.fixedValues.at(i) == shape.value(i);
        if (!fits)
            continue;
        auto text = std::make_shared<PreparedText>();
        text->key = sql;
        text->statement = t.text->statement;
        text->translation = t.text->translation;
        text->version = generation;
        text->pool = t.text;
        text->literalTexts = shape.unescaped;
        text->literalBinds.reserve(t.holes.size());
        for (qsizetype k = 0; k < t.holes.size(); ++k)
            text->literalBinds.append(boundValue(shape, t.holes.at(k), t.holeAsText.at(k)));
        return text;
    }
    return nullptr;
}

void ShapeCache::learn(const StatementShape &shape, const std::shared_ptr<PreparedText> &text)
{
    if (!text->translation || !text->translation->extraSql.isEmpty())
        return;
    auto it = m_entries.find(shape.key);
    if (it == m_entries.end()) {
        if (m_entries.size() >= kShapes)
            clear();
        const std::optional<QSet<int>> offsets = literalOffsets(*text->statement, *text->translation);
        Entry entry;
        entry.sample = shape;
        entry.failures = offsets ? 0 : kFailuresPerShape; // remembered as a shape never served
        if (offsets) {
            entry.sampleText = text;
            for (const StatementShape::Literal &literal : shape.literals)
                entry.holeable.append(offsets->contains(int(literal.offset)));
        }
        m_entries.insert(shape.key, entry);
        return;
    }
    Entry &entry = *it;
    if (entry.failures >= kFailuresPerShape || entry.templates.size() >= kTemplatesPerShape ||
        !entry.sampleText)
        return;
    auto fail = [&entry] { ++entry.failures; };

    // The literals that differ between the sample and this text; each must turn up in the two
    // translations exactly where they differ, written as the translator writes a literal.
    QList<int> differing;
    for (qsizetype i = 0; i < shape.literals.size(); ++i) {
        if (shape.value(i) == entry.sample.value(i))
            continue;
        if (!entry.holeable.at(i))
            return fail();
        differing.append(int(i));
    }
    if (differing.isEmpty())
        return;
    const Translation &before = *entry.sampleText->translation;
    const Translation &after = *text->translation;
    if (before.parameterNames != after.parameterNames || !before.extraSql.isEmpty())
        return fail();
    const std::vector<SqlToken> a = sqliteTokens(before.sql);
    const std::vector<SqlToken> b = sqliteTokens(after.sql);
    if (a.size() != b.size())
        return fail();
    struct Hole
    {
        size_t token;
        int literal;
        bool asText;
    };
    QList<Hole> holes;
    QSet<int> covered;
    for (size_t j = 0; j < a.size(); ++j) {
        const QStringView x = QStringView(before.sql).mid(a[j].offset, a[j].length);
        const QStringView y = QStringView(after.sql).mid(b[j].offset, b[j].length);
        if (x == y)
            continue;
        int found = 0;
        Hole hole{j, -1, false};
        for (const int i : std::as_const(differing)) {
            const char kind = shape.literals.at(i).kind;
            for (const bool asText : {false, true}) {
                const QString was = rendered(kind, entry.sample.value(i), asText);
                if (was.isEmpty() || was != x || rendered(kind, shape.value(i), asText) != y)
                    continue;
                ++found;
                hole.literal = i;
                hole.asText = asText;
            }
        }
        if (found != 1)
            return fail();
        holes.append(hole);
        covered.insert(hole.literal);
    }
    if (covered.size() != differing.size())
        return fail(); // a literal that changed the translation in some other way

    Template t;
    QString sql = after.sql;
    const int firstParameter = int(after.parameterNames.size()) + 1;
    for (qsizetype k = holes.size() - 1; k >= 0; --k) {
        const SqlToken &token = b[holes.at(k).token];
        sql.replace(token.offset, token.length, u'?' + QString::number(firstParameter + k));
    }
    for (const Hole &h : std::as_const(holes)) {
        t.holes.append(h.literal);
        t.holeAsText.append(h.asText);
    }
    for (qsizetype i = 0; i < shape.literals.size(); ++i)
        t.isHole.append(covered.contains(int(i)));
    for (qsizetype i = 0; i < shape.literals.size(); ++i)
        t.fixedValues.append(shape.value(i).toString());
    auto translation = std::make_shared<Translation>(after);
    translation->sql = sql;
    t.text = std::make_shared<PreparedText>();
    t.text->statement = text->statement;
    t.text->translation = translation;
    t.text->version = text->version;
    entry.templates.append(t);
}

// Read after the resolver made dictionary views: a rollback that takes them away again
// makes the translations naming them stale.
TemporarySchemaState temporarySchemaState(sqlite3 *db)
{
    TemporarySchemaState state;
    state.cookie = sqlScalar(db, QStringLiteral("PRAGMA temp.schema_version")).toLongLong();
    state.engineObjects =
        sqlScalar(db, QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE name LIKE 'q$%'"))
            .toLongLong();
    return state;
}

} // namespace engine
