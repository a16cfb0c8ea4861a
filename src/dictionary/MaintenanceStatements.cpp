#include "dictionary/MaintenanceStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// A text on one dictionary view in its DBA_ and ALL_ forms: head and the view's
// name without its prefix, then the conditions. The prefix goes in front of the view
// alone, never into a value that happens to hold "DBA_".
DictStatement bothForms(const QString &head, const QString &view, const QString &conditions)
{
    return {head + QStringLiteral("DBA_") + view + conditions,
            head + QStringLiteral("ALL_") + view + conditions};
}

struct CompiledShape
{
    const char *kind;
    const char *select; // up to the view's prefix
    const char *view;
    const char *nameClause;
    const char *objectType; // nullptr: not read from DBA_OBJECTS
};

const CompiledShape kCompiledShapes[] = {
    {"VIEW", "SELECT VIEW_NAME FROM ", "VIEWS ", "AND VIEW_NAME = ", nullptr},
    {"TRIGGER", "SELECT TRIGGER_NAME FROM ", "TRIGGERS ", "AND TRIGGER_NAME = ", nullptr},
    {"FUNCTION", "SELECT OBJECT_NAME FROM ", "OBJECTS ", "AND OBJECT_NAME = ", "FUNCTION"},
    {"PROCEDURE", "SELECT OBJECT_NAME FROM ", "OBJECTS ", "AND OBJECT_NAME = ", "PROCEDURE"},
    {"PACKAGE", "SELECT OBJECT_NAME FROM ", "OBJECTS ", "AND OBJECT_NAME = ", "PACKAGE"},
    {"PACKAGE BODY", "SELECT OBJECT_NAME FROM ", "OBJECTS ", "AND OBJECT_NAME = ", "PACKAGE BODY"},
};

} // namespace

DictStatement compiledObjects(const QString &kind, const QString &owner, const QString &name,
                              bool withoutRecycled)
{
    for (const CompiledShape &shape : kCompiledShapes) {
        if (kind != QLatin1String(shape.kind))
            continue;
        QString text = QStringLiteral("WHERE OWNER = ") + literal(owner);
        if (!name.isEmpty())
            text += QLatin1String(shape.nameClause) + literal(name);
        if (shape.objectType) {
            text += QStringLiteral("AND OBJECT_TYPE = ") + literal(QLatin1String(shape.objectType));
            if (withoutRecycled)
                text += QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ");
        }
        return bothForms(QLatin1String(shape.select), QLatin1String(shape.view), text);
    }
    return {};
}

DictStatement packageBodyStatus(const QString &owner, const QString &name)
{
    return bothForms(QStringLiteral("SELECT OBJECT_NAME, STATUS FROM "), QStringLiteral("OBJECTS "),
                     QStringLiteral("WHERE OWNER = ") + literal(owner) +
                         QStringLiteral("AND OBJECT_NAME = ") + literal(name) +
                         QStringLiteral("AND OBJECT_TYPE = ") + literal(QStringLiteral("PACKAGE BODY")));
}

DictStatement rebuiltIndexes(const QString &owner, const QString &index)
{
    QString text = QStringLiteral("WHERE OWNER = ") + literal(owner);
    if (!index.isEmpty())
        text += QStringLiteral("AND INDEX_NAME = ") + literal(index);
    return bothForms(QStringLiteral("SELECT INDEX_NAME FROM "), QStringLiteral("INDEXES "), text);
}

DictStatement rebuiltIndexList(const QString &owner)
{
    return bothForms(QStringLiteral("SELECT INDEX_NAME, PARTITIONED FROM "), QStringLiteral("INDEXES "),
                     QStringLiteral("WHERE OWNER = ") + literal(owner));
}

DictStatement indexPartitioned(const QString &owner, const QString &index)
{
    return bothForms(QStringLiteral("SELECT PARTITIONED FROM "), QStringLiteral("INDEXES "),
                     QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND INDEX_NAME = ") +
                         literal(index));
}

DictStatement rebuiltIndexPartitions(const QString &owner, const QString &index)
{
    return bothForms(QStringLiteral("SELECT PARTITION_NAME, TABLESPACE_NAME FROM "),
                     QStringLiteral("IND_PARTITIONS "),
                     QStringLiteral("WHERE INDEX_OWNER = ") + literal(owner) +
                         QStringLiteral("AND INDEX_NAME = ") + literal(index));
}

DictStatement switchedConstraints(const QString &owner, const QString &table)
{
    return bothForms(QStringLiteral("SELECT CONSTRAINT_NAME FROM "), QStringLiteral("CONSTRAINTS "),
                     QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND TABLE_NAME = ") +
                         literal(table));
}

} // namespace dict
