#include "sqltext/CompileWarning.h"

#include "sqltext/SqlTokens.h"

namespace sqltext {

namespace {

struct Word
{
    QString text; // upper case for a plain word, as written for a quoted name
    bool quoted = false;
    bool dot = false;
};

QList<Word> codeWords(const QString &statement)
{
    QList<Word> words;
    for (const Token &t : tokenize(statement)) {
        const QStringView text = QStringView(statement).mid(t.start, t.length());
        if (t.kind == TokenKind::Word) {
            words.append(Word{text.toString().toUpper(), false, false});
        } else if (t.kind == TokenKind::QuotedName) {
            QString name = text.mid(1, t.terminated ? text.size() - 2 : text.size() - 1).toString();
            name.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            words.append(Word{name, true, false});
        } else if (t.kind == TokenKind::Operator && text == u".") {
            words.append(Word{QStringLiteral("."), false, true});
        } else if (isCode(t.kind)) {
            words.append(Word{text.toString(), false, false});
        }
        if (words.size() > 16)
            break; // the head is all that is read
    }
    return words;
}

QString label(const QString &type)
{
    QString out;
    for (const QString &w : type.split(u' '))
        out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + w.left(1) + w.mid(1).toLower();
    return out;
}

} // namespace

CompileTarget compileTargetOf(const QString &statement, const QString &currentSchema)
{
    CompileTarget target;
    target.warning = QStringLiteral("Warning: compilation errors.");
    const QList<Word> w = codeWords(statement);
    qsizetype i = 0;
    auto is = [&](const char *word) {
        return i < w.size() && !w[i].quoted && w[i].text == QLatin1StringView(word);
    };
    const bool create = is("CREATE");
    if (!create && !is("ALTER"))
        return target;
    ++i;
    if (create) {
        if (is("OR")) {
            ++i;
            if (is("REPLACE"))
                ++i;
        }
        for (;;) {
            if (is("EDITIONABLE") || is("NONEDITIONABLE") || is("FORCE") || is("NOFORCE")) {
                ++i;
            } else if (is("NO") && i + 1 < w.size() && w[i + 1].text == u"FORCE") {
                i += 2;
            } else {
                break;
            }
        }
    }
    QString type;
    for (const char *kind : {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE", "VIEW"})
        if (is(kind))
            type = QString::fromLatin1(kind);
    if (type.isEmpty())
        return target;
    ++i;
    if ((type == u"PACKAGE" || type == u"TYPE") && create && is("BODY")) {
        type += QStringLiteral(" BODY");
        ++i;
    }
    if (i >= w.size() || w[i].dot)
        return target;
    QString owner = currentSchema;
    QString name = w[i++].text;
    if (i + 1 < w.size() && w[i].dot && !w[i + 1].dot) {
        owner = name;
        name = w[i + 1].text;
        i += 2;
    }
    QStringList types{type};
    if (!create && (type == u"PACKAGE" || type == u"TYPE")) {
        // ALTER PACKAGE p COMPILE [DEBUG] [PACKAGE | SPECIFICATION | BODY]
        while (i < w.size() && !is("COMPILE"))
            ++i;
        ++i;
        if (is("DEBUG"))
            ++i;
        if (is("BODY"))
            types = QStringList{type + QStringLiteral(" BODY")};
        else if (!is("SPECIFICATION"))
            types.append(type + QStringLiteral(" BODY"));
    }
    target.warning = QStringLiteral("Warning: %1 %2 with compilation errors.")
                         .arg(label(types.size() == 1 ? types.first() : type),
                              create ? QStringLiteral("created") : QStringLiteral("altered"));
    for (const QString &t : std::as_const(types))
        target.units.append(CompiledUnit{t, owner, name});
    return target;
}

QString compileErrorListing(const CompiledUnit &unit, const QList<CompileErrorRow> &rows,
                            const QString &currentSchema)
{
    if (rows.isEmpty())
        return QString();
    const QString shown = unit.owner == currentSchema ? unit.name : unit.owner + u'.' + unit.name;
    QString out = QStringLiteral("\nErrors for %1 %2:\n\nLINE/COL ERROR\n-------- ").arg(unit.type, shown) +
                  QString(65, u'-') + u'\n';
    for (const CompileErrorRow &row : rows) {
        const QString where = row.line + u'/' + row.column;
        QString text = row.text;
        while (text.endsWith(u'\n'))
            text.chop(1);
        // Lines after the first stand under the first's text, as the server's client shows them.
        const QStringList lines = text.split(u'\n');
        out += where.leftJustified(8) + u' ' + lines.first() + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            out += (lines[i].isEmpty() ? QString() : QString(9, u' ') + lines[i]) + u'\n';
    }
    return out;
}

} // namespace sqltext
