#include "saved/SavedText.h"

#include "platform/Cp932.h"
#include "sqltext/SqlTokens.h"

#include <QStringList>

#include <algorithm>

namespace SavedText {

namespace {

const QString Mask = QStringLiteral("********");

// Bytes of one character the way the title counts them.
qsizetype charBytes(char32_t ch)
{
    const QString one = QString::fromUcs4(&ch, 1);
    const Cp932::Encoded e = Cp932::encode(one);
    return e.ok() ? e.bytes.size() : 2;
}

// The number of characters of text (in UTF-16 units) that fit in max bytes.
qsizetype fittingLength(const QString &text, qsizetype max)
{
    // No character takes more than two bytes, nor less than one.
    if (text.size() <= max / 2)
        return text.size();
    const Cp932::Encoded encoded = Cp932::encode(QStringView(text).left(max));
    if (encoded.ok()) {
        const QByteArray &bytes = encoded.bytes;
        if (bytes.size() <= max)
            return std::min(text.size(), max);
        qsizetype cut = max;
        // A double-byte character that starts at the last byte allowed goes whole.
        if (Cp932::isDoubleByteAt(bytes, max - 1) &&
            !Cp932::isDoubleByteAt(QByteArrayView(bytes).first(max), max - 1))
            cut = max - 1;
        return Cp932::decode(QByteArrayView(bytes).first(cut)).size();
    }
    // The history keeps such a text in memory only; count it character by character.
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t ch = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const qsizetype size = charBytes(ch);
        if (bytes + size > max)
            break;
        bytes += size;
        i += pair ? 2 : 1;
    }
    return i;
}

bool isWord(const QString &text, const sqltext::Token &t, QLatin1StringView word)
{
    return t.kind == sqltext::TokenKind::Word &&
           QStringView(text).mid(t.start, t.length()).compare(word, Qt::CaseInsensitive) == 0;
}

bool isOperator(const QString &text, const sqltext::Token &t, QChar op)
{
    return t.kind == sqltext::TokenKind::Operator && t.length() == 1 && text.at(t.start) == op;
}

bool isValue(sqltext::TokenKind kind)
{
    using sqltext::TokenKind;
    return kind == TokenKind::Word || kind == TokenKind::QuotedName || kind == TokenKind::String ||
           kind == TokenKind::Number || kind == TokenKind::Bind;
}

struct Range
{
    qsizetype start;
    qsizetype end;
};

} // namespace

QString historyTitle(const QString &text)
{
    QString joined = text;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    joined.replace(u'\n', u' ');
    joined.replace(u'\r', u' ');
    return joined.left(fittingLength(joined, TitleBytes));
}

QString maskPasswords(const QString &text)
{
    using sqltext::TokenKind;
    // Most texts hold neither word: they are not read token by token.
    if (!text.contains(QLatin1StringView("IDENTIFIED"), Qt::CaseInsensitive) &&
        !text.contains(QLatin1StringView("CONN"), Qt::CaseInsensitive))
        return text;
    const QList<sqltext::Token> tokens = sqltext::tokenize(text);
    // The tokens of code, by their index in tokens.
    QList<qsizetype> code;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (sqltext::isCode(tokens.at(i).kind))
            code.append(i);
    auto codeAt = [&](qsizetype c) -> const sqltext::Token * {
        return c < code.size() ? &tokens.at(code.at(c)) : nullptr;
    };

    QList<Range> masked;
    for (qsizetype c = 0; c + 1 < code.size(); ++c) {
        const sqltext::Token *t = codeAt(c);
        const sqltext::Token *next = codeAt(c + 1);
        if (!t || !next || !isWord(text, *t, QLatin1StringView("IDENTIFIED")) ||
            !isWord(text, *next, QLatin1StringView("BY")))
            continue;
        qsizetype v = c + 2;
        const sqltext::Token *value = codeAt(v);
        if (value && isWord(text, *value, QLatin1StringView("VALUES")) && codeAt(v + 1) &&
            isValue(codeAt(v + 1)->kind))
            value = codeAt(++v);
        if (!value || !isValue(value->kind))
            continue;
        masked.append({value->start, value->end});
        const sqltext::Token *replace = codeAt(v + 1);
        const sqltext::Token *old = codeAt(v + 2);
        if (replace && old && isWord(text, *replace, QLatin1StringView("REPLACE")) && isValue(old->kind))
            masked.append({old->start, old->end});
        c = v;
    }

    // CONNECT user/password[@...] at the start of a line: the password runs from the
    // slash to the "@", a blank or the line's end.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        qsizetype j = i;
        while (j < tokens.size() && tokens.at(j).kind == TokenKind::Space)
            ++j;
        const bool lineStart = i == 0 || tokens.at(i - 1).kind == TokenKind::LineEnd;
        if (!lineStart || j >= tokens.size()) {
            continue;
        }
        const sqltext::Token &command = tokens.at(j);
        if (!isWord(text, command, QLatin1StringView("CONNECT")) &&
            !isWord(text, command, QLatin1StringView("CONN")))
            continue;
        qsizetype k = j + 1;
        if (k >= tokens.size() || tokens.at(k).kind != TokenKind::Space)
            continue;
        while (k < tokens.size() && tokens.at(k).kind == TokenKind::Space)
            ++k;
        if (k + 1 >= tokens.size() ||
            (tokens.at(k).kind != TokenKind::Word && tokens.at(k).kind != TokenKind::QuotedName) ||
            !isOperator(text, tokens.at(k + 1), u'/'))
            continue;
        qsizetype p = k + 2;
        const qsizetype start = p < tokens.size() ? tokens.at(p).start : text.size();
        qsizetype end = start;
        while (p < tokens.size() && tokens.at(p).kind != TokenKind::Space &&
               tokens.at(p).kind != TokenKind::LineEnd && !sqltext::isComment(tokens.at(p).kind) &&
               !isOperator(text, tokens.at(p), u'@')) {
            end = tokens.at(p).end;
            ++p;
        }
        if (end > start)
            masked.append({start, end});
        i = p;
    }

    if (masked.isEmpty())
        return text;
    std::sort(masked.begin(), masked.end(), [](const Range &a, const Range &b) { return a.start < b.start; });
    QString out;
    qsizetype at = 0;
    for (const Range &r : std::as_const(masked)) {
        if (r.start < at)
            continue;
        out += QStringView(text).mid(at, r.start - at);
        out += Mask;
        at = r.end;
    }
    out += QStringView(text).mid(at);
    return out;
}

QString textToInsert(const QString &selection, const QString &whole)
{
    if (!selection.isEmpty()) {
        QString text = selection;
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        return text;
    }
    if (whole.isEmpty())
        return {};
    QString text = whole;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A text that ends with a line break has no further, empty line.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString insertOnOwnLines(const QString &target, qsizetype at, const QString &inserted)
{
    const QString before = target.left(at);
    const QString after = target.mid(at);
    if (before.isEmpty())
        return inserted + QStringLiteral("\r\n") + after;
    return before + QStringLiteral("\r\n") + inserted + QStringLiteral("\r\n") + after;
}

} // namespace SavedText
