/*
 * Answers questions about nodes of a schema and workspace tree from plain values: a level, a kind
 * and a path of names. The functions keep no state between calls apart from one constant folder
 * table, so they can be called in any order. Only presentKinds reads that table; privileges goes
 * through objectPrivileges for objects and for synonyms of tables, sequences and views. Unknown
 * input falls through to a neutral answer, such as an empty list, -1 or an empty target, except
 * that an unlisted object kind gets EXECUTE.
 */
#include "designers/security/ObjectPrivilegeRules.h"

namespace objpriv {

const QList<KindFolder> &kindFolders()
{
    // Built on the first call and shared by reference afterwards. The kind strings must match the
    // dictionary's OBJECT_TYPE spelling where read 1 reports them, because presentKinds compares
    // them exactly.
    static const QList<KindFolder> folders = {
        {QStringLiteral("TABLE"), QStringLiteral("テーブル")},
        {QStringLiteral("SEQUENCE"), QStringLiteral("順序")},
        {QStringLiteral("VIEW"), QStringLiteral("ビュー")},
        {QStringLiteral("SYNONYM"), QStringLiteral("シノニム")},
        {QStringLiteral("FUNCTION"), QStringLiteral("ファンクション")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("プロシージャ")},
        {QStringLiteral("PACKAGE"), QStringLiteral("パッケージ")},
        {QStringLiteral("VARRAY"), QStringLiteral("VARRAY型")},
        {QStringLiteral("NESTED TABLE"), QStringLiteral("ネストしたテーブル型")},
        {QStringLiteral("OBJECT TYPE"), QStringLiteral("オブジェクト型")},
        {QStringLiteral("SNAPSHOT"), QStringLiteral("スナップショット")},
        {QStringLiteral("QUEUE"), QStringLiteral("キュー")},
        {QStringLiteral("JAVA CLASS"), QStringLiteral("JAVAクラス")},
        {QStringLiteral("JAVA SOURCE"), QStringLiteral("JAVAソース")},
    };
    return folders;
}

// Read 1 filters its rows against the folder table and keeps the first of each kind: TABLE, VIEW,
// VIEW, INDEX gives just VIEW. The other reads look only at whether there was a row.
QStringList presentKinds(int read, const QStringList &firstColumn)
{
    if (firstColumn.isEmpty())
        return {};
    // Indexed by the read number. Slot 1 is null because that read takes its kinds from the rows;
    // the test for read 1 below must stay ahead of the lookup.
    static const char *const single[] = {"TABLE",        nullptr,       "QUEUE",   "VARRAY",
                                         "NESTED TABLE", "OBJECT TYPE", "SNAPSHOT"};
    if (read < 0 || read > 6)
        return {};
    if (read != 1)
        return {QString::fromLatin1(single[read])};
    QStringList kinds;
    // TABLE is skipped here since read 0 reports it.
    for (const QString &type : firstColumn)
        if (type != QLatin1String("PACKAGE BODY") && type != QLatin1String("TABLE"))
            for (const KindFolder &f : kindFolders())
                if (f.kind == type && !kinds.contains(type))
                    kinds << type;
    return kinds;
}

namespace {

QStringList objectPrivileges(const QString &kind)
{
    if (kind == QLatin1String("TABLE"))
        return {QStringLiteral("ALTER"),  QStringLiteral("DELETE"),     QStringLiteral("INDEX"),
                QStringLiteral("INSERT"), QStringLiteral("REFERENCES"), QStringLiteral("SELECT"),
                QStringLiteral("UPDATE")};
    if (kind == QLatin1String("SEQUENCE"))
        return {QStringLiteral("ALTER"), QStringLiteral("SELECT")};
    if (kind == QLatin1String("VIEW"))
        return {QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("SELECT"),
                QStringLiteral("UPDATE")};
    if (kind == QLatin1String("SNAPSHOT"))
        return {QStringLiteral("SELECT")};
    if (kind == QLatin1String("QUEUE"))
        return {QStringLiteral("ENQUEUE"), QStringLiteral("DEQUEUE")};
    // The fallback serves the executable kinds, such as functions, packages, object types and Java
    // classes, and also a kind not named above.
    return {QStringLiteral("EXECUTE")};
}

} // namespace

QStringList privileges(int level, const QString &kind, const QString &tableKind, const QString &synonymTarget)
{
    if (level == SchemaLevel && kind == QLatin1String("WORKSPACE"))
        return {QStringLiteral("ACCESS_WORKSPACE"), QStringLiteral("CREATE_WORKSPACE"),
                QStringLiteral("ROLLBACK_WORKSPACE"), QStringLiteral("REMOVE_WORKSPACE"),
                QStringLiteral("MERGE_WORKSPACE")};
    if (level == ObjectLevel) {
        // A synonym has no privileges of its own, so it offers those of its target. A target of
        // another type, or none, gives an empty list.
        if (kind != QLatin1String("SYNONYM"))
            return objectPrivileges(kind);
        if (synonymTarget == QLatin1String("TABLE") || synonymTarget == QLatin1String("SEQUENCE") ||
            synonymTarget == QLatin1String("VIEW"))
            return objectPrivileges(synonymTarget);
        if (synonymTarget == QLatin1String("FUNCTION") || synonymTarget == QLatin1String("PROCEDURE") ||
            synonymTarget == QLatin1String("PACKAGE"))
            return {QStringLiteral("EXECUTE")};
        return {};
    }
    if (level == ColumnLevel) {
        QStringList list{QStringLiteral("INSERT")};
        // A view's column offers INSERT and UPDATE; REFERENCES goes between them for a table's
        // column only.
        if (tableKind == QLatin1String("TABLE"))
            list << QStringLiteral("REFERENCES");
        list << QStringLiteral("UPDATE");
        return list;
    }
    return {};
}

int stateIndex(int level, const QString &kind, bool expanded)
{
    // Levels that hold children switch between a closed image, 1, and an open one, 2.
    if (level == RootLevel || level == FolderLevel || level == ColumnFolderLevel)
        return expanded ? 2 : 1;
    if (level == SchemaLevel)
        return kind == QLatin1String("SCHEMA") ? 0 : -1;
    if (level == ObjectLevel) {
        static const char *const kinds[] = {"TABLE",     "SEQUENCE", "VIEW",   "SYNONYM",      "FUNCTION",
                                            "PROCEDURE", "PACKAGE",  "VARRAY", "NESTED TABLE", "OBJECT TYPE"};
        // The array's order is the image order: TABLE gives 3, VIEW 5 and OBJECT TYPE 12.
        // Snapshots, queues and the Java kinds are not in it and give -1.
        for (int i = 0; i < 10; ++i)
            if (kind == QLatin1String(kinds[i]))
                return 3 + i;
        return -1;
    }
    return level >= ColumnLevel ? 13 : -1;
}

// The path runs schema, kind folder, object, column folder, column, so index 0 is the owner and
// index 2 the object. A column therefore gives its table or view, not its own name.
// QStringList::value returns an empty string where the path is too short.
PrivilegeTarget privilegeTarget(int level, const QString &kind, const QStringList &path)
{
    switch (level) {
    case SchemaLevel:
        // A workspace has no owner, so its name goes in the object field.
        if (kind == QLatin1String("WORKSPACE"))
            return {QString(), path.value(0)};
        return {path.value(0), QString()};
    case FolderLevel:
        return {path.value(0), QString()};
    case ObjectLevel:
        return {path.value(0), path.value(2)};
    case ColumnFolderLevel:
        return {path.value(0), path.value(2)};
    case ColumnLevel:
        return {path.value(0), path.value(2)};
    default:
        return {};
    }
}

int compareNameType(const QStringList &a, const QStringList &b)
{
    // A missing entry compares as an empty string and sorts first.
    if (const int c = QString::compare(a.value(0), b.value(0)); c != 0)
        return c;
    return QString::compare(a.value(1), b.value(1));
}

} // namespace objpriv
