#include "editor/CodeCompletion.h"

#include "core/IdentifierQuoting.h"
#include "core/Settings.h"
#include "sqltext/SqlQuote.h"

namespace CodeCompletion {

namespace {

const QString kHead =
    QStringLiteral("{\\rtf{\\colortbl\\red0\\green0\\blue0;\\red0\\green128\\blue128;} \\cf1 ");

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

QString literal(const QString &text)
{
    return sqltext::quoteLiteral(text);
}

// "X = 'N' AND OWNER = 'O'" joined by " OR ", the owner left out when unknown.
QString nameConditions(const QString &column, const QList<TableName> &tables)
{
    QString text;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(" OR ");
        text += column + QStringLiteral(" = ") + literal(tables[i].name);
        if (!tables[i].owner.isEmpty())
            text += QStringLiteral(" AND OWNER = ") + literal(tables[i].owner);
    }
    return text;
}

} // namespace

Options Options::fromSettings()
{
    Options o;
    o.objects = Settings.SuppleObj;
    o.columns = Settings.SuppleCol;
    const bool kinds[13] = {Settings.Supple1, Settings.Supple2,  Settings.Supple3,  Settings.Supple4,
                            Settings.Supple5, Settings.Supple6,  Settings.Supple7,  Settings.Supple8,
                            Settings.Supple9, Settings.Supple10, Settings.Supple11, Settings.Supple12,
                            Settings.Supple13};
    for (int i = 0; i < 13; ++i)
        o.kinds[i] = kinds[i];
    o.objectsByKind = Settings.SuppleSort1;
    o.columnsByName = Settings.SuppleSort2;
    return o;
}

QString qualifierBefore(const QString &head)
{
    qsizetype i = head.size() - 1;
    while (i >= 0) {
        const QChar c = head.at(i);
        if (isBlank(c) || c == u'.' || c == u'(')
            break;
        --i;
    }
    return head.mid(i + 1);
}

QString normalizeName(const QString &name)
{
    if (name.size() >= 2 &&
        ((name.startsWith(u'\'') && name.endsWith(u'\'')) || (name.startsWith(u'"') && name.endsWith(u'"'))))
        return name.mid(1, name.size() - 2);
    return name.toUpper();
}

QString ownerBefore(const QString &head)
{
    const QString name = qualifierBefore(head);
    if (name.isEmpty())
        return QString();
    const qsizetype dot = head.size() - name.size() - 1;
    if (dot < 0 || head.at(dot) != u'.')
        return QString();
    return normalizeName(qualifierBefore(head.left(dot)));
}

QString kindCondition(const Options &options)
{
    static const char *const types[10] = {"TABLE",     "INDEX",    "SEQUENCE", "VIEW",    "SYNONYM",
                                          "PROCEDURE", "FUNCTION", "TRIGGER",  "PACKAGE", "PACKAGE BODY"};
    QString text;
    for (int i = 0; i < 10; ++i) {
        if (!options.kinds[i])
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("OR ");
        text += QStringLiteral("OBJECT_TYPE = '") + QLatin1String(types[i]) + QStringLiteral("' ");
    }
    return text;
}

bool queriesObjects(const Options &options, bool objectsForTypesAlone)
{
    if (!objectsForTypesAlone)
        return !kindCondition(options).isEmpty();
    for (bool on : options.kinds)
        if (on)
            return true;
    return false;
}

QString objectListSql(const QString &schema, const Options &options, bool dba)
{
    const QString q = literal(schema);
    const QString kinds = kindCondition(options);
    QString sql;
    if (!kinds.isEmpty()) {
        sql += dba ? QStringLiteral("SELECT OBJECT_NAME, OBJECT_TYPE FROM DBA_OBJECTS ")
                   : QStringLiteral("SELECT OBJECT_NAME, OBJECT_TYPE FROM ALL_OBJECTS ");
        sql += QStringLiteral("WHERE OWNER = ") + q + QStringLiteral(" ") + QStringLiteral("AND (") + kinds +
               QStringLiteral(") ");
        // The recycle bin shows only on the DBA views; the ALL views keep its objects.
        if (dba)
            sql += QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ");
    }
    struct TypePiece
    {
        int kind;
        const char *label;
        const char *dbaFrom;
        const char *allFrom;
        const char *test;
        const char *value;
    };
    static const TypePiece pieces[3] = {
        {10, "varray", "FROM DBA_COLL_TYPES ", "FROM ALL_COLL_TYPES ", "AND COLL_TYPE = ", "VARYING ARRAY"},
        {11, "nested table", "FROM DBA_COLL_TYPES ", "FROM ALL_COLL_TYPES ", "AND COLL_TYPE = ", "TABLE"},
        {12, "object type", "FROM DBA_TYPES ", "FROM ALL_TYPES ", "AND TYPECODE = ", "OBJECT"},
    };
    for (const TypePiece &p : pieces) {
        if (!options.kinds[p.kind])
            continue;
        if (!sql.isEmpty())
            sql += QStringLiteral("UNION ");
        sql += QStringLiteral("SELECT ") + QStringLiteral("TYPE_NAME AS OBJECT_NAME, ") + u'\'' +
               QLatin1String(p.label) + QStringLiteral("' AS OBJECT_TYPE ") +
               QLatin1String(dba ? p.dbaFrom : p.allFrom) + QStringLiteral("WHERE OWNER = ") + q +
               QStringLiteral(" ") + QLatin1String(p.test) + literal(QLatin1String(p.value)) +
               QStringLiteral(" ");
    }
    sql += options.objectsByKind ? QStringLiteral("ORDER BY OBJECT_TYPE, OBJECT_NAME ")
                                 : QStringLiteral("ORDER BY OBJECT_NAME, OBJECT_TYPE ");
    return sql;
}

QString tableTestSql(const TableName &table, bool dba)
{
    QString sql = dba ? QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS ")
                      : QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS ");
    sql += QStringLiteral("WHERE (OBJECT_TYPE = 'TABLE' OR OBJECT_TYPE = 'VIEW') ") +
           QStringLiteral("AND OBJECT_NAME = ") + literal(table.name) + QStringLiteral(" ");
    if (!table.owner.isEmpty())
        sql += QStringLiteral("AND OWNER = ") + literal(table.owner) + QStringLiteral(" ");
    return sql;
}

QString publicSynonymSql(const QString &name, bool dba)
{
    return (dba ? QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME FROM DBA_SYNONYMS ")
                : QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME FROM ALL_SYNONYMS ")) +
           QStringLiteral("WHERE OWNER = 'PUBLIC' ") + QStringLiteral("AND SYNONYM_NAME = ") + literal(name) +
           QStringLiteral(" ");
}

QString kindTestSql(const QList<TableName> &tables, bool dba)
{
    return (dba ? QStringLiteral("SELECT DISTINCT OBJECT_TYPE FROM DBA_OBJECTS ")
                : QStringLiteral("SELECT DISTINCT OBJECT_TYPE FROM ALL_OBJECTS ")) +
           QStringLiteral("WHERE (OBJECT_TYPE = 'TABLE' OR OBJECT_TYPE = 'VIEW') ") +
           QStringLiteral("AND (") + nameConditions(QStringLiteral("OBJECT_NAME"), tables) +
           QStringLiteral(") ");
}

QString columnListSql(const QList<TableName> &tables, const Options &options, bool dba)
{
    return (dba ? QStringLiteral("SELECT DISTINCT COLUMN_NAME, COLUMN_ID, DATA_TYPE FROM DBA_TAB_COLUMNS ")
                : QStringLiteral("SELECT DISTINCT COLUMN_NAME, COLUMN_ID, DATA_TYPE FROM ALL_TAB_COLUMNS ")) +
           QStringLiteral("WHERE (") + nameConditions(QStringLiteral("TABLE_NAME"), tables) +
           QStringLiteral(") ") +
           (options.columnsByName ? QStringLiteral("ORDER BY COLUMN_NAME, COLUMN_ID ")
                                  : QStringLiteral("ORDER BY COLUMN_ID, COLUMN_NAME "));
}

QList<TableName> aliasTables(const QString &text, const QString &alias)
{
    QList<TableName> found;
    if (alias.isEmpty())
        return found;
    // A blank after every line so that an alias at the end of a line is followed by one.
    QString work = text;
    work.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    work.replace(QStringLiteral("\n"), QStringLiteral(" \r\n"));
    work = u' ' + work + u' ';

    const QString afters[3] = {QStringLiteral(" "), QStringLiteral(","), QStringLiteral(";")};
    for (;;) {
        qsizetype at = -1;
        for (const QString &after : afters) {
            at = work.indexOf(u' ' + alias + after);
            if (at >= 0)
                break;
        }
        if (at < 0)
            break;
        // Back from the character before the blank to a blank or a ".".
        qsizetype start = at;
        while (start > 0 && !isBlank(work.at(start - 1)) && work.at(start - 1) != u'.')
            --start;
        TableName table;
        table.name = work.mid(start, at - start);
        if (start > 0 && work.at(start - 1) == u'.') {
            const qsizetype dot = start - 1;
            qsizetype ownerStart = dot;
            while (ownerStart > 0) {
                const QChar c = work.at(ownerStart - 1);
                if (isBlank(c) || c == u'.' || c == u'(' || c == u',')
                    break;
                --ownerStart;
            }
            if (ownerStart < dot)
                table.owner = normalizeName(work.mid(ownerStart, dot - ownerStart));
        }
        found.append(table);
        work = work.mid(at + 1);
    }
    return found;
}

QString objectEntry(const QString &objectType, const QString &objectName)
{
    return kHead + u'<' + objectType.toLower() + QStringLiteral("> \\cf0 | ") + objectName +
           QStringLiteral(" }");
}

QString columnEntry(const QString &columnName, const QString &dataType)
{
    return kHead + QStringLiteral("field \\cf0 | ") + columnName + QStringLiteral(" | ") + kHead.mid(1) +
           dataType.toLower() + QStringLiteral(" \\cf0}");
}

bool isColumnEntry(const QString &entry)
{
    return entry.mid(64, 5) == QLatin1String("field");
}

QString entryName(const QString &entry)
{
    QString s = entry;
    if (isColumnEntry(s)) {
        const qsizetype bar = s.indexOf(u'|');
        s = bar >= 0 ? s.mid(bar + 2) : s;
        const qsizetype second = s.indexOf(u'|');
        if (second >= 0)
            s = s.left(second);
    } else {
        const qsizetype bar = s.indexOf(u'|');
        s = bar >= 0 ? s.mid(bar + 1) : s;
        const qsizetype brace = s.indexOf(u'}');
        if (brace >= 0)
            s = s.left(brace);
    }
    return s.trimmed();
}

QString insertText(const QString &entry)
{
    const QString name = entryName(entry);
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
}

EntryParts entryParts(const QString &entry)
{
    EntryParts parts;
    parts.name = entryName(entry);
    if (isColumnEntry(entry)) {
        parts.kind = QStringLiteral("field");
        const QString tail = QStringLiteral("\\cf1 ");
        const qsizetype last = entry.lastIndexOf(tail);
        QString type = last >= 0 ? entry.mid(last + tail.size()) : QString();
        if (type.endsWith(QLatin1String("\\cf0}")))
            type.chop(5);
        parts.dataType = type.trimmed();
    } else {
        const qsizetype open = entry.indexOf(u'<');
        const qsizetype close = entry.indexOf(u'>', open);
        if (open >= 0 && close > open)
            parts.kind = entry.mid(open, close - open + 1);
    }
    return parts;
}

int findEntry(const QStringList &entries, const QString &typed)
{
    const QString wanted = typed.toUpper();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype bar = entries[i].indexOf(u'|');
        if (bar < 0)
            continue;
        if (entries[i].mid(bar + 1).trimmed().toUpper().startsWith(wanted))
            return int(i);
    }
    return -1;
}

} // namespace CodeCompletion
