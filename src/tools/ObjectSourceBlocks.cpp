#include "tools/ObjectSourceBlocks.h"

#include "core/IdentifierQuoting.h"
#include "core/StoredSource.h"
#include "sqltext/SqlQuote.h"
#include "sqltext/SqlTokens.h"

namespace objsrc {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPublic = QStringLiteral("PUBLIC");

// Blanks and control characters off both ends, as the script's blocks are trimmed.
QString trimmedBlock(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// "owner." when there is an owner: a remote object may be named without one.
QString ownerPrefix(const QString &owner)
{
    return owner.isEmpty() ? QString() : sourceName(owner) + QStringLiteral(".");
}

} // namespace

bool hasSourceBlock(const QString &kind)
{
    static const QStringList kinds = {
        QStringLiteral("INDEX"),     QStringLiteral("SEQUENCE"), QStringLiteral("SYNONYM"),
        QStringLiteral("DB LINK"),   QStringLiteral("VIEW"),     QStringLiteral("FUNCTION"),
        QStringLiteral("PROCEDURE"), QStringLiteral("PACKAGE"),  QStringLiteral("PACKAGE BODY")};
    return kinds.contains(kind);
}

QString sourceName(const QString &name)
{
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
}

QString sourceLinkName(const QString &name)
{
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 1));
}

QString indexSourceText(const QString &schema, const QString &name, const QStringList &columns,
                        const std::optional<IndexSourceRow> &row, const QStringList &keyTexts)
{
    const QString qualified = sourceName(schema) + QStringLiteral(".") + sourceName(name);
    if (!row)
        return QStringLiteral("CREATE INDEX ") + qualified + QStringLiteral(" ");
    // A global temporary table's index has no tablespace: a clause naming none is refused.
    const QString tablespace =
        row->tablespaceName.isEmpty()
            ? QString()
            : kCrLf + QStringLiteral(" TABLESPACE ") + sourceName(row->tablespaceName) + QStringLiteral(" ");
    const QString table = sourceName(row->tableOwner) + QStringLiteral(".") + sourceName(row->tableName);
    if (row->indexType == QLatin1String("CLUSTER"))
        return QStringLiteral("CREATE ") + QStringLiteral("INDEX ") + qualified + QStringLiteral(" ") +
               kCrLf + QStringLiteral("ON CLUSTER ") + table + tablespace;
    QStringList quoted;
    quoted.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        quoted << (keyTexts.value(i).isEmpty() ? sourceName(columns.at(i)) : keyTexts.at(i));
    QString text = QStringLiteral("CREATE ");
    if (row->uniqueness == QLatin1String("UNIQUE"))
        text += QStringLiteral("UNIQUE ");
    if (row->indexType.contains(QLatin1String("BITMAP")))
        text += QStringLiteral("BITMAP ") + kCrLf;
    text += QStringLiteral("INDEX ") + qualified + QStringLiteral(" ") + kCrLf;
    text += QStringLiteral("ON ") + table;
    text += QStringLiteral("(") + quoted.join(QStringLiteral(", ")) + QStringLiteral(") ");
    if (row->partitioned != QLatin1String("YES"))
        text += tablespace;
    if (row->indexType.contains(QLatin1String("REV")))
        text += QStringLiteral("REVERSE ");
    return text;
}

QString sequenceSourceText(const QString &schema, const QString &name,
                           const std::optional<SequenceSourceRow> &row)
{
    QString text = QStringLiteral("CREATE SEQUENCE ") + sourceName(schema) + QStringLiteral(".") +
                   sourceName(name) + QStringLiteral(" ") + kCrLf;
    if (!row)
        return text;
    // The numbers are the server's decimal texts: a 28-digit bound has no exact double.
    const QString increment = row->incrementBy.trimmed();
    const bool descending = increment.startsWith(u'-');
    text += QStringLiteral("INCREMENT BY ") + increment + QStringLiteral(" ");
    text += QStringLiteral("MINVALUE ") + row->minValue + QStringLiteral(" ");
    text += QStringLiteral("MAXVALUE ") + row->maxValue + QStringLiteral(" ");
    text += kCrLf;
    text +=
        QStringLiteral("START WITH ") + (descending ? row->maxValue : row->minValue) + QStringLiteral(" ");
    text += row->cycleFlag == QLatin1String("Y") ? QStringLiteral("CYCLE ") : QStringLiteral("NOCYCLE ");
    const QString cache = row->cacheSize.trimmed();
    if (cache == QLatin1String("0"))
        text += QStringLiteral("NOCACHE ");
    else
        text += QStringLiteral("CACHE ") + cache + QStringLiteral(" ");
    text += row->orderFlag == QLatin1String("Y") ? QStringLiteral("ORDER ") : QStringLiteral("NOORDER ");
    return text;
}

QString synonymSourceText(const QString &schema, const QString &name,
                          const std::optional<SynonymSourceRow> &row)
{
    QString text = schema == kPublic
                       ? QStringLiteral("CREATE PUBLIC SYNONYM ")
                       : QStringLiteral("CREATE SYNONYM ") + sourceName(schema) + QStringLiteral(".");
    text += sourceName(name);
    text += QStringLiteral(" ") + kCrLf;
    if (!row)
        return text;
    text += QStringLiteral("FOR ") + ownerPrefix(row->tableOwner) + sourceName(row->tableName);
    if (!row->dbLink.isEmpty())
        text += QStringLiteral("@") + sourceLinkName(row->dbLink);
    return text + kCrLf;
}

QString dbLinkSourceText(const QString &schema, const QString &name,
                         const std::optional<DbLinkSourceRow> &row)
{
    QString text = schema == kPublic ? QStringLiteral("CREATE PUBLIC DATABASE LINK ")
                                     : QStringLiteral("CREATE DATABASE LINK ");
    text += sourceLinkName(name) + QStringLiteral(" ") + kCrLf;
    if (!row)
        return text;
    if (row->username == QLatin1String("CURRENT_USER")) {
        text += QStringLiteral("CONNECT TO CURRENT_USER ") + kCrLf;
    } else if (!row->username.isEmpty()) {
        text += QStringLiteral("CONNECT TO ") + sourceName(row->username) + QStringLiteral(" ") + kCrLf;
        // The password cannot be read back; the user types it over the placeholder.
        text += QStringLiteral("IDENTIFIED BY \"********\" ") + kCrLf;
    }
    if (!row->host.isEmpty())
        text += QStringLiteral("USING ") + sqltext::quoteLiteral(row->host) + QStringLiteral(" ") + kCrLf;
    return text;
}

QString viewSourceText(const QString &schema, const QString &name, const QStringList &columns,
                       const QStringList &texts)
{
    QStringList quoted;
    quoted.reserve(columns.size());
    for (const QString &column : columns)
        quoted << sourceName(column);
    QString text = QStringLiteral("CREATE OR REPLACE VIEW ") + sourceName(schema) + QStringLiteral(".") +
                   sourceName(name) + QStringLiteral(" ");
    if (!quoted.isEmpty())
        text += QStringLiteral("(") + quoted.join(QStringLiteral(", ")) + QStringLiteral(")");
    text += QStringLiteral(" ") + kCrLf + QStringLiteral("AS ") + kCrLf;
    for (const QString &part : texts)
        text += part;
    return text;
}

bool viewSourceNeedsConstraints(const QString &text)
{
    return text.contains(QLatin1String("WITH CHECK OPTION"));
}

QString viewSourceWithConstraints(const QString &text, const QStringList &constraintNames)
{
    QString out = text;
    for (const QString &constraint : constraintNames)
        out += QStringLiteral(" CONSTRAINT ") + sourceName(constraint);
    return out;
}

void appendStoredSourceLines(QStringList &lines, const QString &text)
{
    storedsource::appendStoredLines(lines, text);
}

QStringList storedCodeSourceLines(const QString &kind, const QString &schema, const QString &name,
                                  const QStringList &storedLines)
{
    QString text;
    for (const QString &line : storedLines)
        text += line + kCrLf;
    text = storedsource::textAfterUnitName(kind, name, text);
    const QString head = QStringLiteral("CREATE OR REPLACE ") + kind + QStringLiteral(" ") +
                         sourceName(schema) + QStringLiteral(".") + sourceName(name) + QStringLiteral(" ");
    QStringList lines = QString(head + text).split(kCrLf);
    // A text left whole ends in a line break, which ends its last line and starts none.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

const DesignerSource *designerSource(const QString &kind)
{
    using objcmd::DesignerKind;
    static const DesignerSource sources[] = {
        {QStringLiteral("TABLE"), DesignerKind::Table, BlockForm::Statement, QStringLiteral("CREATE TABLE ")},
        {QStringLiteral("VARRAY"), DesignerKind::Type, BlockForm::Code, QStringLiteral("CREATE TYPE ")},
        {QStringLiteral("NESTED TABLE"), DesignerKind::Type, BlockForm::Code, QStringLiteral("CREATE TYPE ")},
        {QStringLiteral("OBJECT TYPE"), DesignerKind::Type, BlockForm::Code, QStringLiteral("CREATE TYPE ")},
        {QStringLiteral("CLUSTER"), DesignerKind::Cluster, BlockForm::Statement,
         QStringLiteral("CREATE CLUSTER ")},
        {QStringLiteral("ROLE"), DesignerKind::Role, BlockForm::Statement, QStringLiteral("CREATE ROLE ")},
        {QStringLiteral("PROFILE"), DesignerKind::Profile, BlockForm::Statement,
         QStringLiteral("CREATE PROFILE ")},
        {QStringLiteral("USER"), DesignerKind::User, BlockForm::Statement, QStringLiteral("CREATE USER ")},
        {QStringLiteral("TRIGGER"), DesignerKind::Trigger, BlockForm::Code,
         QStringLiteral("CREATE OR REPLACE TRIGGER ")},
    };
    for (const DesignerSource &source : sources)
        if (source.kind == kind)
            return &source;
    return nullptr;
}

QString designerHeadText(const DesignerSource &source, const QString &schema, const QString &name)
{
    if (objcmd::isSecurityKind(source.designer))
        return source.head + sourceName(name);
    return source.head + sourceName(schema) + QStringLiteral(".") + sourceName(name);
}

namespace {

// The tokens of a text that are code: no comments, no white space.
QList<sqltext::Token> codeTokens(const QString &text)
{
    QList<sqltext::Token> code;
    for (const sqltext::Token &token : sqltext::tokenize(text))
        if (sqltext::isCode(token.kind))
            code << token;
    return code;
}

bool isWord(const QString &text, const QList<sqltext::Token> &code, qsizetype at, QLatin1String expected)
{
    return at < code.size() && code[at].kind == sqltext::TokenKind::Word &&
           QStringView(text).mid(code[at].start, code[at].length()).compare(expected, Qt::CaseInsensitive) ==
               0;
}

// Where the table designer's head ends: one past its "(", or -1 when the text does not
// begin with that head.
qsizetype tableHeadEnd(const QString &text)
{
    const QList<sqltext::Token> code = codeTokens(text);
    const auto word = [&](qsizetype at, QLatin1String expected) { return isWord(text, code, at, expected); };
    const auto name = [&](qsizetype at) {
        return at < code.size() && (code[at].kind == sqltext::TokenKind::Word ||
                                    (code[at].kind == sqltext::TokenKind::QuotedName && code[at].terminated));
    };
    const auto symbol = [&](qsizetype at, QChar expected) {
        return at < code.size() && code[at].kind == sqltext::TokenKind::Operator && code[at].length() == 1 &&
               text.at(code[at].start) == expected;
    };
    qsizetype at = 0;
    if (!word(at++, QLatin1String("CREATE")))
        return -1;
    if (word(at, QLatin1String("GLOBAL"))) {
        if (!word(++at, QLatin1String("TEMPORARY")))
            return -1;
        ++at;
    }
    if (!word(at++, QLatin1String("TABLE")) || !name(at++) || !symbol(at++, u'.') || !name(at++) ||
        !symbol(at, u'('))
        return -1;
    return code[at].end;
}

} // namespace

QString reheadedTableText(const QString &text, const QString &schema, const QString &name,
                          bool globalTemporary)
{
    const qsizetype end = tableHeadEnd(text);
    if (end < 0)
        return text;
    const QString head =
        globalTemporary ? QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ") : QStringLiteral("CREATE TABLE ");
    return head + sourceName(schema) + QStringLiteral(".") + sourceName(name) + QStringLiteral("(") +
           text.mid(end);
}

QStringList typeSourceTexts(const QString &text)
{
    const QList<sqltext::Token> code = codeTokens(text);
    const auto word = [&](qsizetype at, QLatin1String expected) { return isWord(text, code, at, expected); };
    // The body's statement is the first "CREATE [OR REPLACE] TYPE BODY" after the type's.
    for (qsizetype at = 1; at < code.size(); ++at) {
        if (!word(at, QLatin1String("CREATE")))
            continue;
        qsizetype next = at + 1;
        if (word(next, QLatin1String("OR")) && word(next + 1, QLatin1String("REPLACE")))
            next += 2;
        if (word(next, QLatin1String("TYPE")) && word(next + 1, QLatin1String("BODY")))
            return {text.left(code[at].start), text.mid(code[at].start)};
    }
    return {text};
}

int designerTypeKind(const QString &typeCode, const QString &collType)
{
    if (typeCode == QLatin1String("OBJECT"))
        return 2;
    return collType == QLatin1String("VARYING ARRAY") ? 0 : 1;
}

void appendSourceBlock(QString &script, const SourceBlock &block)
{
    // The script holds no line break after its last "/": the one ending that line
    // and two empty lines come before the next block.
    if (!script.isEmpty())
        script += kCrLf + kCrLf + kCrLf;
    switch (block.form) {
    case BlockForm::Statement:
        script += trimmedBlock(block.text) + QStringLiteral(";") + kCrLf + QStringLiteral("/");
        break;
    case BlockForm::Code:
        script += trimmedBlock(block.text) + kCrLf + QStringLiteral("/");
        break;
    case BlockForm::SourceLines:
        for (const QString &line : block.lines)
            script += line + kCrLf;
        script += QStringLiteral("/");
        break;
    }
}

} // namespace objsrc
