#include "engine/catalog/ExpressionText.h"

#include "engine/sql/Lexer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace engine::catalog {

QString oracleExpressionText(const QString &text, const QSet<QString> &columns)
{
    using sql::Token;
    using sql::TokenType;
    sql::Lexer lexer(text);
    lexer.setLenient(true);
    lexer.setCollectBinds(false);
    std::vector<Token> tokens;
    for (Token t = lexer.next(); t.type != TokenType::End; t = lexer.next())
        tokens.push_back(t);
    QString out;
    bool word = false; // a word, literal or name that follows is set apart by a blank
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        const bool called = i + 1 < tokens.size() && tokens.at(i + 1).op() == sql::TokenOp::LParen;
        const bool member = i > 0 && tokens.at(i - 1).op() == sql::TokenOp::Dot;
        QString piece;
        switch (t.type) {
        case TokenType::Identifier: {
            const QString name = lexer.identifier(t);
            piece = t.keyword() == sql::K_NOT_KEYWORD && !called && !member && columns.contains(name)
                        ? u'"' + name + u'"'
                        : lexer.view(t).toString().toUpper();
            break;
        }
        case TokenType::QuotedIdentifier:
        case TokenType::Number:
        case TokenType::String:
        case TokenType::Bind:
            piece = lexer.view(t).toString();
            break;
        default:
            piece = lexer.view(t).toString();
            if (t.type == TokenType::Operator) {
                out += piece;
                word = t.op() == sql::TokenOp::RParen; // ") END", but "),"
                continue;
            }
        }
        if (word)
            out += u' ';
        out += piece;
        word = true;
    }
    return out;
}

namespace {

void fnExpressionText(sqlite3_context *c, int, sqlite3_value **v)
{
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
    if (!text) {
        sqlite3_result_null(c);
        return;
    }
    QSet<QString> columns;
    if (const char *list = reinterpret_cast<const char *>(sqlite3_value_text(v[1])))
        for (const QJsonValue &name : QJsonDocument::fromJson(QByteArray(list)).array())
            columns.insert(name.toString());
    const QByteArray out = oracleExpressionText(QString::fromUtf8(text), columns).toUtf8();
    sqlite3_result_text64(c, out.constData(), sqlite3_uint64(out.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

void registerExpressionText(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "ora_expression_text", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               fnExpressionText, nullptr, nullptr, nullptr);
}

} // namespace engine::catalog
