#include "designers/code/TypeRules.h"

#include "core/IdentifierQuoting.h"
#include "sqltext/SqlQuote.h"
#include "sqltext/SqlTokens.h"

namespace TypeRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNumber = QStringLiteral("NUMBER");
const QString kFloat = QStringLiteral("FLOAT");
const QString kRef = QStringLiteral("REF");

bool isWord(QStringView text, const sqltext::Token &token, QLatin1String word)
{
    return token.kind == sqltext::TokenKind::Word &&
           text.mid(token.start, token.length()).compare(word, Qt::CaseInsensitive) == 0;
}

QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

QString headOf(const TypeDefinition &type, const QString &what)
{
    const QString create = type.mode == 2 ? QStringLiteral("CREATE OR REPLACE ") : QStringLiteral("CREATE ");
    return create + what + written(type.owner) + QLatin1Char('.');
}

QString userType(const QString &schema, const QString &name, bool ref)
{
    return (ref ? QStringLiteral("REF ") : QString()) + written(schema) + QLatin1Char('.') + written(name);
}

QString parameterText(const Parameter &p)
{
    QString text = p.name + QLatin1Char(' ') + p.direction + QLatin1Char(' ');
    if (p.ref == kRef)
        text += QStringLiteral("REF ");
    if (!p.schema.isEmpty())
        text += p.schema + QLatin1Char('.');
    return text + p.type;
}

QString methodText(const Method &m)
{
    QString text;
    if (m.kind == QLatin1String("FUNCTION") || m.kind == QLatin1String("PROCEDURE"))
        text = QStringLiteral("MEMBER ") + m.kind + QLatin1Char(' ');
    else
        text = m.kind + QStringLiteral(" MEMBER FUNCTION ");
    text += written(m.name);
    QStringList parameters;
    for (const Parameter &p : m.parameters)
        parameters << parameterText(p);
    text += parameters.isEmpty()
                ? QStringLiteral(" ")
                : QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QStringLiteral(") ");
    if (!m.result.isEmpty())
        text += QStringLiteral("RETURN ") + (m.resultRef.isEmpty() ? QString() : QStringLiteral("REF ")) +
                m.result;
    if (!m.pragma.isEmpty())
        text += QStringLiteral(", ") + kCrLf + QStringLiteral("PRAGMA RESTRICT_REFERENCES (") + m.name +
                QLatin1Char(',') + m.pragma + QLatin1Char(')');
    return text;
}

QString attributeText(const Attribute &a)
{
    const QString type = a.schema.isEmpty() ? builtinTypeText(a.type, a.size, a.scale)
                                            : userType(a.schema, a.type, a.mod == kRef);
    return written(bareName(a.name)) + QLatin1Char(' ') + type;
}

} // namespace

const QStringList &builtinTypes()
{
    static const QStringList types = {QStringLiteral("CHAR"),   QStringLiteral("VARCHAR2"),
                                      QStringLiteral("NUMBER"), QStringLiteral("DATE"),
                                      QStringLiteral("RAW"),    QStringLiteral("BLOB"),
                                      QStringLiteral("CLOB"),   QStringLiteral("NCLOB"),
                                      QStringLiteral("BFILE"),  QStringLiteral("FLOAT")};
    return types;
}

const QStringList &parameterTypes()
{
    static const QStringList types = [] {
        QStringList t = builtinTypes();
        t.removeAll(QStringLiteral("NCLOB"));
        return t;
    }();
    return types;
}

const QStringList &directions()
{
    static const QStringList list = {QStringLiteral("IN"), QStringLiteral("IN OUT"), QStringLiteral("OUT")};
    return list;
}

const QStringList &methodKinds()
{
    static const QStringList list = {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"),
                                     QStringLiteral("MAP"), QStringLiteral("ORDER")};
    return list;
}

QString sizeKey(int kind)
{
    switch (kind) {
    case VArray:
        return QStringLiteral("VArrayType");
    case NestedTable:
        return QStringLiteral("NestTblType");
    default:
        return QStringLiteral("ObjectType");
    }
}

int defaultHeight(int kind)
{
    switch (kind) {
    case VArray:
        return 292;
    case NestedTable:
        return 268;
    default:
        return 416;
    }
}

int typePanelHeight(int kind)
{
    switch (kind) {
    case VArray:
        return 226;
    case NestedTable:
        return 202;
    default:
        return 350;
    }
}

BoxState sizeState(const QString &type)
{
    static const QStringList none = {QStringLiteral("DATE"), QStringLiteral("BLOB"), QStringLiteral("CLOB"),
                                     QStringLiteral("NCLOB"), QStringLiteral("BFILE")};
    return none.contains(type) ? BoxState::ClearedLocked : BoxState::Editable;
}

BoxState scaleState(const QString &type)
{
    return type == kNumber ? BoxState::Editable : BoxState::ClearedLocked;
}

bool lengthRequired(const QString &type)
{
    return type == QLatin1String("VARCHAR2") || type == QLatin1String("RAW");
}

QString bareName(const QString &typed)
{
    if (typed.size() >= 2 && typed.startsWith(QLatin1Char('"')) && typed.endsWith(QLatin1Char('"')))
        return typed.mid(1, typed.size() - 2);
    return typed;
}

QString written(const QString &name)
{
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
}

QString builtinTypeText(const QString &type, const QString &size, const QString &scale)
{
    if (size.isEmpty())
        return type;
    if (type == kNumber && !scale.isEmpty())
        return type + QLatin1Char('(') + size + QStringLiteral(", ") + scale + QLatin1Char(')');
    return type + QLatin1Char('(') + size + QLatin1Char(')');
}

QString attributeDisplay(const Attribute &attribute)
{
    if (!attribute.schema.isEmpty())
        return attribute.schema + QLatin1Char('.') + attribute.type;
    return builtinTypeText(attribute.type, attribute.size, attribute.scale);
}

QString typeStatement(const TypeDefinition &type)
{
    const QString head = headOf(type, QStringLiteral("TYPE ")) + written(bareName(type.name));
    if (type.kind != ObjectType) {
        QString text = head + QStringLiteral(" AS ") + kCrLf;
        text += type.kind == VArray ? QStringLiteral("VARRAY(") + type.bound + QStringLiteral(") OF ")
                                    : QStringLiteral("TABLE OF ");
        if (type.elemSchema != kNoSchema && !type.elemSchema.isEmpty())
            text += userType(type.elemSchema, type.elemType, type.elemRef);
        else
            text +=
                builtinTypeText(type.elemType, type.size, type.elemType == kNumber ? type.scale : QString());
        return text;
    }
    QString text = head + QStringLiteral(" AS OBJECT(") + kCrLf;
    QStringList attributes;
    for (const Attribute &a : type.attributes)
        attributes << attributeText(a);
    text += attributes.join(QStringLiteral(", ") + kCrLf);
    for (qsizetype i = 0; i < type.methods.size(); ++i) {
        if (i > 0 || !type.attributes.isEmpty())
            text += QStringLiteral(", ") + kCrLf;
        text += methodText(type.methods[i]);
    }
    return text + kCrLf + QStringLiteral(");");
}

bool bodyIsBlank(const QString &body)
{
    return body.trimmed().isEmpty();
}

QString bodyStatement(const TypeDefinition &type)
{
    if (type.kind != ObjectType || bodyIsBlank(type.body))
        return QString();
    const QString bare = bareName(type.name);
    const QString name = NeedsDoubleQuote(bare, 0) ? sqltext::quoteIdentifier(bare) : type.name;
    return kCrLf + headOf(type, QStringLiteral("TYPE BODY ")) + name + QStringLiteral(" IS ") + kCrLf +
           trimmedRight(type.body) + kCrLf + QStringLiteral("END; ") + kCrLf;
}

QString preview(const TypeDefinition &type)
{
    return typeStatement(type) + kCrLf + bodyStatement(type);
}

DesignerSteps saveSteps(const TypeDefinition &type, const QString &typeRan)
{
    DesignerSteps steps;
    const QString statement = typeStatement(type);
    if (statement != typeRan)
        steps << DesignerStep{statement, type.mode == 0 || type.mode == 1};
    const QString body = bodyStatement(type);
    if (!body.trimmed().isEmpty())
        steps << DesignerStep{body, false};
    return steps;
}

Attribute attributeFromDictionary(const QString &name, const QString &mod, const QString &owner,
                                  const QString &type, const QString &length, const QString &precision,
                                  const QString &scale)
{
    Attribute a;
    a.name = name;
    a.mod = mod == kRef ? kRef : QString();
    a.schema = owner;
    a.type = type;
    if (owner.isEmpty()) {
        a.size = elementSize(type, length, precision);
        if (type == kNumber)
            a.scale = scale;
    }
    return a;
}

QString elementSize(const QString &type, const QString &length, const QString &precision)
{
    // The dictionary gives DATE and the LOB types a storage length they cannot be
    // declared with.
    if (sizeState(type) == BoxState::ClearedLocked)
        return QString();
    return type == kNumber || type == kFloat ? precision : length;
}

QString methodKind(const QString &methodType, const QString &results)
{
    if (methodType == QLatin1String("MAP") || methodType == QLatin1String("ORDER"))
        return methodType;
    return results.trimmed().toInt() != 0 ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
}

QString resultText(const QString &owner, const QString &name)
{
    return owner.isEmpty() ? name : owner + QLatin1Char('.') + name;
}

QStringList sourceLines(const QStringList &texts)
{
    QStringList lines;
    for (const QString &text : texts) {
        const QStringList pieces = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QString piece = pieces[i];
            if (piece.endsWith(QLatin1Char('\r')))
                piece.chop(1);
            if (i == pieces.size() - 1 && pieces[i].isEmpty())
                break;
            lines << piece;
        }
    }
    return lines;
}

QString pragmaFlags(const QStringList &sourceLines, const QString &methodName)
{
    QString memo = sourceLines.join(QString());
    memo.remove(QLatin1Char(' '));
    memo.remove(QLatin1Char('\t'));
    const QString upper = memo.toUpper();
    for (const char *flag : {",WNDS", ",WNPS", ",RNDS", ",RNPS"}) {
        const qsizetype at = upper.indexOf(QLatin1Char('(') + methodName.toUpper() + QLatin1String(flag));
        if (at < 0)
            continue;
        const QString rest = memo.mid(at + 1 + methodName.size() + 1);
        const qsizetype close = rest.indexOf(QLatin1Char(')'));
        return close < 0 ? rest : rest.left(close);
    }
    return QString();
}

QString bodyInnerText(const QStringList &bodyLines)
{
    const QString text = bodyLines.join(kCrLf);
    const QList<sqltext::Token> tokens = sqltext::tokenize(text);
    QList<qsizetype> code;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (sqltext::isCode(tokens[i].kind))
            code << i;
    // The header: TYPE BODY, the name (a word, a quoted name, an owner before a dot),
    // then AS or IS. A quoted name that reads AS or IS is no keyword.
    qsizetype from = 0;
    for (qsizetype c = 0; c + 1 < code.size(); ++c) {
        if (isWord(text, tokens[code[c]], QLatin1String("TYPE")) &&
            isWord(text, tokens[code[c + 1]], QLatin1String("BODY"))) {
            from = c + 2;
            break;
        }
    }
    qsizetype start = -1;
    for (qsizetype c = from; c < code.size(); ++c) {
        const sqltext::Token &t = tokens[code[c]];
        if (isWord(text, t, QLatin1String("AS")) || isWord(text, t, QLatin1String("IS"))) {
            start = t.end;
            break;
        }
    }
    if (start < 0)
        return QString();
    qsizetype end = -1;
    for (qsizetype c = code.size() - 1; c >= 0; --c) {
        const sqltext::Token &t = tokens[code[c]];
        if (t.start < start)
            break;
        if (isWord(text, t, QLatin1String("END"))) {
            end = t.start;
            break;
        }
    }
    if (end < 0)
        return QString();
    return text.mid(start, end - start).trimmed();
}

QString pragmaText(bool wnds, bool wnps, bool rnds, bool rnps)
{
    QStringList flags;
    if (wnds)
        flags << QStringLiteral("WNDS");
    if (wnps)
        flags << QStringLiteral("WNPS");
    if (rnds)
        flags << QStringLiteral("RNDS");
    if (rnps)
        flags << QStringLiteral("RNPS");
    return flags.join(QLatin1Char(','));
}

} // namespace TypeRules
