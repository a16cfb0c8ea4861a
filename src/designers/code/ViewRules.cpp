#include "designers/code/ViewRules.h"

#include "core/StoredSource.h"
#include "objcmd/ObjectNames.h"
#include "sqltext/SqlQuote.h"
#include "sqltext/SqlTokens.h"

#include <initializer_list>

namespace ViewRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString ownerPart(const ViewDefinition &view)
{
    return objcmd::identifierForm(view.owner) + QStringLiteral(".");
}

QString viewName(const ViewDefinition &view)
{
    return objcmd::identifierForm(view.name);
}

QString createHead(const ViewDefinition &view)
{
    QString text = QStringLiteral("CREATE ");
    if (view.replace)
        text += QStringLiteral("OR REPLACE ");
    if (view.force)
        text += QStringLiteral("FORCE ");
    text += QStringLiteral("VIEW ") + ownerPart(view) + viewName(view) + QStringLiteral(" ");
    // An alias list of blanks alone would be written as "()", which no server takes.
    const QString aliases = storedsource::trimmedText(view.aliases);
    if (!aliases.isEmpty())
        text += QStringLiteral("(") + aliases + QStringLiteral(")");
    return text;
}

QString queryPart(const ViewDefinition &view)
{
    return storedsource::trimmedText(view.query) + QStringLiteral(" ") + restrictionClause(view);
}

QString commentHead(const ViewDefinition &view)
{
    return QStringLiteral("COMMENT ON TABLE ") + ownerPart(view) + viewName(view) + QStringLiteral(" IS ") +
           sqltext::quoteLiteral(view.comment);
}

// Reads the tokens of a text backwards from its last code token.
class BackwardTokens
{
public:
    BackwardTokens(const QString &text, Qt::CaseSensitivity cs)
        : m_text(text), m_tokens(sqltext::tokenize(text)), m_cs(cs)
    {
        m_at = m_tokens.size() - 1;
        while (m_at >= 0 && (m_tokens[m_at].kind == sqltext::TokenKind::Space ||
                             m_tokens[m_at].kind == sqltext::TokenKind::LineEnd))
            --m_at;
    }

    // Takes a word of this spelling (in any case when the reading is case-insensitive).
    bool word(const char *spelling)
    {
        if (m_at < 0 || m_tokens[m_at].kind != sqltext::TokenKind::Word ||
            textOf(m_at).compare(QLatin1String(spelling), m_cs) != 0)
            return false;
        --m_at;
        return true;
    }
    // Takes white space: blanks, tabs and line breaks, at least one of them.
    bool blank()
    {
        const qsizetype from = m_at;
        while (m_at >= 0 && (m_tokens[m_at].kind == sqltext::TokenKind::Space ||
                             m_tokens[m_at].kind == sqltext::TokenKind::LineEnd))
            --m_at;
        return m_at != from;
    }
    // Takes a name (a word or a closed quoted name) and gives its text.
    bool name(QString *out)
    {
        if (m_at < 0)
            return false;
        const sqltext::Token &t = m_tokens[m_at];
        if (t.kind != sqltext::TokenKind::Word && !(t.kind == sqltext::TokenKind::QuotedName && t.terminated))
            return false;
        *out = textOf(m_at);
        --m_at;
        return true;
    }
    // Takes the words in order, each preceded by white space (read backwards: the last
    // word first).
    bool blankWords(std::initializer_list<const char *> words)
    {
        for (auto it = std::rbegin(words); it != std::rend(words); ++it)
            if (!word(*it) || !blank())
                return false;
        return true;
    }

    // The position reached and the text before the token at that position's end.
    qsizetype at() const { return m_at; }
    void reset(qsizetype at) { m_at = at; }
    QString textBefore() const { return m_text.left(m_at < 0 ? 0 : m_tokens[m_at].end); }

private:
    QString textOf(qsizetype i) const { return m_text.mid(m_tokens[i].start, m_tokens[i].length()); }

    const QString &m_text;
    QList<sqltext::Token> m_tokens;
    const Qt::CaseSensitivity m_cs;
    qsizetype m_at = -1;
};

StoredView splitText(const QString &text, Qt::CaseSensitivity cs)
{
    StoredView stored;
    stored.query = text;
    BackwardTokens tokens(text, cs);
    const qsizetype end = tokens.at();

    if (tokens.blankWords({"WITH", "READ", "ONLY"})) {
        stored.query = tokens.textBefore();
        stored.restriction = Restriction::ReadOnly;
        return stored;
    }
    tokens.reset(end);
    QString constraint;
    if (!(tokens.name(&constraint) && tokens.blank() && tokens.blankWords({"CONSTRAINT"}))) {
        constraint.clear();
        tokens.reset(end);
    }
    if (tokens.blankWords({"WITH", "CHECK", "OPTION"})) {
        stored.query = tokens.textBefore();
        stored.restriction = Restriction::CheckOption;
        stored.constraint = constraint;
    }
    return stored;
}

} // namespace

QString restrictionClause(const ViewDefinition &view)
{
    switch (view.restriction) {
    case Restriction::None:
        return QString();
    case Restriction::ReadOnly:
        return QStringLiteral("WITH READ ONLY ");
    case Restriction::CheckOption:
        break;
    }
    QString clause = QStringLiteral("WITH CHECK OPTION ");
    if (!view.constraint.isEmpty())
        clause += QStringLiteral("CONSTRAINT ") + view.constraint + QStringLiteral(" ");
    return clause;
}

QString previewText(const ViewDefinition &view, bool withCreate)
{
    QString text;
    if (withCreate)
        text = createHead(view) + QStringLiteral(" ") + kCrLf + QStringLiteral("AS ") + kCrLf +
               queryPart(view) + QStringLiteral(";") + kCrLf + kCrLf;
    return text + commentHead(view) + QStringLiteral("; ");
}

QString createStatement(const ViewDefinition &view)
{
    return createHead(view) + QStringLiteral(" AS ") + queryPart(view);
}

QString commentStatement(const ViewDefinition &view)
{
    return commentHead(view) + QStringLiteral(" ");
}

DesignerSteps saveSteps(const ViewDefinition &view, bool createsObject, const QString &createRan)
{
    DesignerSteps steps;
    const QString create = createStatement(view);
    if (create != createRan)
        steps << DesignerStep{create, createsObject};
    steps << DesignerStep{commentStatement(view), false};
    return steps;
}

StoredView splitStoredText(const QString &text)
{
    return splitText(text, Qt::CaseSensitive);
}

StoredView splitTypedText(const QString &text)
{
    return splitText(text, Qt::CaseInsensitive);
}

QStringList queryLines(const QString &query)
{
    QStringList lines = query.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QString aliasList(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << QStringLiteral("\"") + column + QStringLiteral("\"");
    return quoted.join(QStringLiteral(", "));
}

} // namespace ViewRules
