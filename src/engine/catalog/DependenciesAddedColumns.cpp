// ALTER TABLE ... ADD and the stored code that reads the table: 11g keeps such code VALID unless
// the new columns could change what it means. Compiled code keeps no record of the columns it
// uses, so its source is read again here, token by token, with Oracle's documented conditions.

#include "engine/catalog/Catalog.h"
#include "engine/sql/Lexer.h"

#include <QSet>

#include <vector>

namespace engine::catalog {

namespace {

using sql::Keyword;
using sql::Token;
using sql::TokenOp;
using sql::TokenType;

// Words that read like names in SQL but are neither columns nor PL/SQL names.
bool isSqlWord(const QString &name)
{
    static const QSet<QString> words = {
        QStringLiteral("SYSTIMESTAMP"),   QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIMESTAMP"),
        QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("DBTIMEZONE"),   QStringLiteral("SESSIONTIMEZONE"),
        QStringLiteral("DUAL"),           QStringLiteral("TRUE"),         QStringLiteral("FALSE"),
        QStringLiteral("COLLECT"),        QStringLiteral("BULK"),         QStringLiteral("LIMIT"),
        QStringLiteral("NOWAIT"),         QStringLiteral("SKIP"),         QStringLiteral("LOCKED"),
        QStringLiteral("LOCALTIME"),      QStringLiteral("CURRENT_TIME"), QStringLiteral("OFFSET"),
        QStringLiteral("YEAR"),           QStringLiteral("MONTH"),        QStringLiteral("DAY"),
        QStringLiteral("HOUR"),           QStringLiteral("MINUTE"),       QStringLiteral("SECOND"),
        QStringLiteral("UNBOUNDED"),      QStringLiteral("PRECEDING"),    QStringLiteral("FOLLOWING"),
        QStringLiteral("DENSE_RANK"),
    };
    return words.contains(name);
}

class AddedColumnsReader
{
public:
    AddedColumnsReader(const QString &source, const QSet<QString> &tableNames, const QString &owner,
                       const QSet<QString> &columns)
        : m_source(source), m_tableNames(tableNames), m_owner(owner), m_columns(columns)
    {
        sql::Lexer lexer(m_source);
        lexer.setLenient(true);
        lexer.setCollectBinds(false);
        for (Token t = lexer.next(); t.type != TokenType::End; t = lexer.next()) {
            m_tokens.push_back(t);
            m_names.append(t.type == TokenType::Identifier || t.type == TokenType::QuotedIdentifier
                               ? lexer.identifier(t)
                               : QString());
        }
    }

    // Whether the unit uses the table in one of the ways an added column changes.
    bool affected() const
    {
        const int n = int(m_tokens.size());
        for (int i = 0; i + 2 < n; ++i)
            if (isTableName(i) && opText(i + 1) == u'%' && m_names.at(i + 2) == QLatin1String("ROWTYPE"))
                return true;
        int depth = 0;
        for (int i = 0; i < n;) {
            const Keyword k = m_tokens.at(i).keyword();
            if (k == sql::K_SELECT || k == sql::K_INSERT || k == sql::K_UPDATE || k == sql::K_DELETE ||
                k == sql::K_MERGE || k == sql::K_WITH) {
                const int end = statementEnd(i, depth);
                if (statementAffected(i, end))
                    return true;
                i = end;
                continue;
            }
            depth += opAt(i) == TokenOp::LParen ? 1 : opAt(i) == TokenOp::RParen ? -1 : 0;
            ++i;
        }
        return false;
    }

private:
    TokenOp opAt(int i) const
    {
        return i >= 0 && i < int(m_tokens.size()) ? m_tokens.at(i).op() : TokenOp::None;
    }
    Keyword keywordAt(int i) const
    {
        return i >= 0 && i < int(m_tokens.size()) ? m_tokens.at(i).keyword() : sql::K_NOT_KEYWORD;
    }
    QChar opText(int i) const
    {
        const Token &t = m_tokens.at(i);
        return t.type == TokenType::Operator && t.length == 1 ? m_source.at(t.offset) : QChar();
    }
    bool isName(int i) const { return i >= 0 && i < int(m_tokens.size()) && !m_names.at(i).isEmpty(); }
    bool isTableName(int i) const { return isName(i) && m_tableNames.contains(m_names.at(i)); }

    // A statement runs to its ';' or to the parenthesis that closes around it.
    int statementEnd(int start, int outerDepth) const
    {
        int depth = outerDepth;
        const int n = int(m_tokens.size());
        for (int i = start; i < n; ++i) {
            if (opAt(i) == TokenOp::Semicolon)
                return i;
            if (opAt(i) == TokenOp::LParen)
                ++depth;
            else if (opAt(i) == TokenOp::RParen && --depth < outerDepth)
                return i;
        }
        return n;
    }

    bool statementAffected(int start, int end) const
    {
        bool names = false;
        for (int i = start; i < end && !names; ++i)
            names = isTableName(i);
        if (!names)
            return false;
        if (keywordAt(start) == sql::K_MERGE)
            return true; // its USING source is a join
        if (keywordAt(start) == sql::K_INSERT) {
            for (int i = start; i < end; ++i) {
                if (keywordAt(i) != sql::K_INTO)
                    continue;
                int j = i + 1; // the last part of the name written after INTO
                while (opAt(j + 1) == TokenOp::Dot && isName(j + 2))
                    j += 2;
                const bool target = isTableName(j);
                ++j;
                if (isName(j) && keywordAt(j) == sql::K_NOT_KEYWORD)
                    ++j; // an alias
                const bool list = opAt(j) == TokenOp::LParen && keywordAt(j + 1) != sql::K_SELECT &&
                                  keywordAt(j + 1) != sql::K_WITH;
                if (target && !list)
                    return true;
            }
            // The values cannot read the table's columns; a query in the INSERT can.
            for (int i = start; i < end; ++i)
                if (keywordAt(i) == sql::K_SELECT)
                    return queryAffected(i, end);
            return false;
        }
        return queryAffected(start, end);
    }

    bool queryAffected(int start, int end) const
    {
        QSet<QString> aliases;
        for (int i = start; i + 1 < end; ++i)
            if ((isTableName(i) || opAt(i) == TokenOp::RParen) && isName(i + 1) &&
                keywordAt(i + 1) == sql::K_NOT_KEYWORD)
                aliases.insert(m_names.at(i + 1));
        std::vector<bool> fromList; // per depth: inside a FROM clause's list
        int depth = 0;
        bool skipping = false; // INTO targets, up to the FROM (or the end after RETURNING)
        bool returning = false;
        for (int i = start; i < end; ++i) {
            const Token &t = m_tokens.at(i);
            const Keyword k = t.keyword();
            if (size_t(depth) >= fromList.size())
                fromList.resize(size_t(depth) + 1, false);
            if (t.op() == TokenOp::LParen) {
                ++depth;
                continue;
            }
            if (t.op() == TokenOp::RParen) {
                fromList[size_t(depth)] = false;
                depth = qMax(0, depth - 1);
                continue;
            }
            if (k == sql::K_RETURNING)
                returning = true;
            if (k == sql::K_INTO) {
                skipping = true;
                continue;
            }
            if (skipping && k == sql::K_FROM && !returning)
                skipping = false;
            if (skipping)
                continue;
            if (t.op() == TokenOp::Star &&
                (keywordAt(i - 1) == sql::K_SELECT || keywordAt(i - 1) == sql::K_DISTINCT ||
                 keywordAt(i - 1) == sql::K_UNIQUE || keywordAt(i - 1) == sql::K_ALL ||
                 opAt(i - 1) == TokenOp::Dot))
                return true;
            if (k == sql::K_JOIN || k == sql::K_NATURAL || k == sql::K_USING)
                return true;
            if (k == sql::K_FROM)
                fromList[size_t(depth)] = true;
            else if (k == sql::K_WHERE || k == sql::K_GROUP || k == sql::K_ORDER || k == sql::K_CONNECT ||
                     k == sql::K_START || k == sql::K_HAVING || k == sql::K_UNION || k == sql::K_INTERSECT ||
                     k == sql::K_MINUS || k == sql::K_FOR || k == sql::K_MODEL)
                fromList[size_t(depth)] = false;
            else if (t.op() == TokenOp::Comma && fromList.at(size_t(depth)))
                return true;
            if (k == sql::K_SET && keywordAt(i + 1) == sql::K_ROW)
                return true;
            if (t.type == TokenType::Bind)
                return true; // a trigger's :NEW and :OLD
            if (pliesName(i, aliases))
                return true;
        }
        return false;
    }

    // A name in the query that is none of the table's: a PL/SQL name, which a new column of
    // that name would take the place of.
    bool pliesName(int i, const QSet<QString> &aliases) const
    {
        if (!isName(i) || m_tokens.at(i).keyword() != sql::K_NOT_KEYWORD)
            return false;
        const QString &name = m_names.at(i);
        if (m_tableNames.contains(name) || name == m_owner || m_columns.contains(name) ||
            aliases.contains(name) || isSqlWord(name))
            return false;
        if (opAt(i + 1) == TokenOp::LParen)
            return false; // a function
        if (opAt(i - 1) == TokenOp::Dot) {
            // A member of what the name before names: a column when that is the table or an alias.
            return !(isTableName(i - 2) || (isName(i - 2) && aliases.contains(m_names.at(i - 2))));
        }
        if (opAt(i + 1) == TokenOp::Dot)
            return false; // a qualifier, judged with its member
        // An alias of a column or of the table.
        if (keywordAt(i - 1) == sql::K_AS || isName(i - 1) || opAt(i - 1) == TokenOp::RParen)
            return false;
        return true;
    }

    const QString &m_source;
    const QSet<QString> &m_tableNames;
    const QString &m_owner;
    const QSet<QString> &m_columns;
    std::vector<Token> m_tokens;
    QStringList m_names; // per token: the name it is, or empty
};

} // namespace

void touchTableAfterAddedColumns(sqlite3 *db, qint64 tableId, const QStringList &added)
{
    QString owner, name;
    {
        SqlQuery q(db, QStringLiteral("SELECT owner, name FROM \"q$objects\" WHERE obj_id = ?1"));
        q.bind(1, tableId);
        if (q.next()) {
            owner = q.text(0);
            name = q.text(1);
        }
    }
    QSet<QString> tableNames{name};
    {
        SqlQuery q(db,
                   QStringLiteral("SELECT o.name FROM \"q$synonyms\" s JOIN \"q$objects\" o ON o.obj_id = "
                                  "s.obj_id WHERE s.table_owner = ?1 AND s.table_name = ?2 AND s.db_link IS "
                                  "NULL"));
        q.bind(1, owner).bind(2, name);
        while (q.next())
            tableNames.insert(q.text(0));
    }
    QSet<QString> columns;
    for (const ColumnInfo &c : catalog::columns(db, tableId))
        if (!added.contains(c.name))
            columns.insert(c.name);
    // Synonyms only name the table; code on it other than its own triggers is read again.
    QList<qint64> kept;
    {
        SqlQuery q(db,
                   QStringLiteral("SELECT o.obj_id, o.type, (SELECT group_concat(text, '') FROM (SELECT "
                                  "text FROM \"q$source\" s WHERE s.obj_id = o.obj_id ORDER BY line)) FROM "
                                  "\"q$objects\" o WHERE o.status = 'VALID' AND o.obj_id <> ?1 AND o.obj_id "
                                  "IN (SELECT obj_id FROM \"q$dependencies\" WHERE ref_obj_id = ?1) AND "
                                  "o.type IN ('SYNONYM', 'PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', "
                                  "'TYPE BODY', 'TRIGGER') AND NOT EXISTS (SELECT 1 FROM \"q$triggers\" t "
                                  "WHERE t.obj_id = o.obj_id AND t.base_obj_id = ?1)"));
        q.bind(1, tableId);
        while (q.next()) {
            if (q.text(1) == QLatin1String("SYNONYM") ||
                !AddedColumnsReader(q.text(2), tableNames, owner, columns).affected())
                kept.append(q.integer(0));
        }
    }
    touchObject(db, tableId);
    SqlQuery restore(db, QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
    for (const qint64 id : std::as_const(kept)) {
        restore.reset();
        restore.bind(1, id).run();
    }
}

} // namespace engine::catalog
