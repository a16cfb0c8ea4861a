#include "editor/SqlLexer.h"

#include <QColor>
#include <QFont>

SqlLexer::SqlLexer(QObject *parent) : QsciLexerCustom(parent) {}

const char *SqlLexer::language() const
{
    return "SQL";
}

QString SqlLexer::description(int style) const
{
    return style >= 0 && style <= tresword ? QStringLiteral("style") : QString();
}

void SqlLexer::styleText(int start, int end)
{
    Q_UNUSED(start);
    Q_UNUSED(end);
}

QColor SqlLexer::defaultColor(int style) const
{
    return QsciLexerCustom::defaultColor(style);
}

QFont SqlLexer::defaultFont(int style) const
{
    return QsciLexerCustom::defaultFont(style);
}

const QString &SqlLexer::rulesText()
{
    static const QString text;
    return text;
}

const QStringList &SqlLexer::reservedWords()
{
    static const QStringList words;
    return words;
}

void SqlLexer::applyColorsFromSettings() {}

void SqlLexer::applyFontStyle(const QString &style)
{
    Q_UNUSED(style);
}

SqlLexer *SQLParser()
{
    static SqlLexer *lexer = new SqlLexer;
    return lexer;
}

SqlLexer *SQLParserDef()
{
    static SqlLexer *lexer = new SqlLexer;
    return lexer;
}
