#include "dictionary/IndexKeyStatements.h"

#include "core/IdentifierQuoting.h"
#include "sqltext/SqlQuote.h"
#include "sqltext/SqlTokens.h"

#include <QRegularExpression>

namespace dict {

DictStatement indexKeyExpressions(const QString &owner, const QString &index)
{
    const auto text = [&](const QString &p) -> QString {
        return QStringLiteral("SELECT A.COLUMN_POSITION, A.DESCEND, B.COLUMN_EXPRESSION FROM ") + p +
               QStringLiteral("IND_COLUMNS A, ") + p +
               QStringLiteral("IND_EXPRESSIONS B WHERE A.INDEX_OWNER = ") + sqltext::quoteLiteral(owner) +
               QStringLiteral(" AND A.INDEX_NAME = ") + sqltext::quoteLiteral(index) +
               QStringLiteral(" AND A.INDEX_OWNER = B.INDEX_OWNER (+) AND A.INDEX_NAME = B.INDEX_NAME (+) "
                              "AND A.COLUMN_POSITION = B.COLUMN_POSITION (+) ORDER BY A.COLUMN_POSITION ");
    };
    return {text(QStringLiteral("DBA_")), text(QStringLiteral("ALL_"))};
}

bool isHiddenKeyColumn(const QString &columnName)
{
    static const QRegularExpression hidden(QStringLiteral("^SYS_NC\\d{5}\\$$"));
    return hidden.match(columnName).hasMatch();
}

QString indexKeyText(const QString &expression, const QString &descend)
{
    QString out;
    const QList<sqltext::Token> tokens = sqltext::tokenize(expression);
    for (const sqltext::Token &t : tokens) {
        const QStringView piece = QStringView(expression).mid(t.start, t.length());
        if (t.kind == sqltext::TokenKind::QuotedName && t.terminated && t.length() > 2) {
            const QString name = piece.mid(1, piece.size() - 2)
                                     .toString()
                                     .replace(QStringLiteral("\"\""), QStringLiteral("\""));
            if (!NeedsDoubleQuote(name, 0)) {
                out += name;
                continue;
            }
        }
        out += piece;
    }
    if (descend == QLatin1String("DESC"))
        out += QStringLiteral(" DESC");
    return out;
}

} // namespace dict
