/*
 * Builds SQL text for Oracle's data dictionary and runs none of it; the caller gets a
 * DictStatement holding a DBA_ and an ALL_ text, or a plain QString where there is one form. A
 * function whose two forms differ only in the prefix writes its text once as a lambda, and onEach
 * calls that with each prefix. Kind codes such as "TABLE" or "DB LINK" choose the view and its
 * name column, with isCodeKind and isTypeKind grouping the kinds that are read alike. Clauses are
 * glued by the rule that a piece brings its own trailing blank. No changing state is shared, so
 * the functions can be called in any order.
 */
#include "dictionary/PropertyStatements.h"

#include "core/IdentifierQuoting.h"
#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// A value as a quoted literal with the blank that follows it.
QString lit(const QString &value)
{
    // The trailing blank lets the next clause start directly with its keyword: lit("APP") followed
    // by "ORDER BY X " reads 'APP' ORDER BY X. Where a closing parenthesis or comma must follow
    // the value, quoteLiteral is used instead.
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// Opens the WHERE clause, so it may be joined once per SELECT and every further condition has to
// start with AND.
QString ownerIs(const QString &owner)
{
    // Fits only views whose owner column is called OWNER. Sequences, and indexes looked up by
    // their table, write their own WHERE.
    return QStringLiteral("WHERE OWNER = ") + lit(owner);
}

// The same text on the DBA_ and on the ALL_ views: text is given the prefix and joins
// it in front of every view it names.
template <typename Text>
DictStatement onEach(Text text)
{
    // The order matters: the DBA_ text is the first member and the ALL_ text the second. Both
    // calls finish before onEach returns, which is why the lambdas may capture the caller's
    // parameters and locals by reference.
    return {text(QStringLiteral("DBA_")), text(QStringLiteral("ALL_"))};
}

// Dropped objects keep a row under a generated name starting with BIN$ while they are in the
// recycle bin. The text starts with AND, so it must follow a WHERE condition, and it needs a view
// that has OBJECT_NAME.
const QString kNotInRecycleBin = QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ");

// The kinds whose code is, letter for letter, the OBJECT_TYPE value in the objects view, so the
// code can go into the condition without translation.
bool isCodeKind(const QString &kind)
{
    return kind == QLatin1String("FUNCTION") || kind == QLatin1String("PROCEDURE") ||
           kind == QLatin1String("PACKAGE") || kind == QLatin1String("PACKAGE BODY");
}

// The kinds that are the panel's own words. The objects view knows all three as TYPE, so these
// codes must be translated before they reach a condition.
bool isTypeKind(const QString &kind)
{
    return kind == QLatin1String("VARRAY") || kind == QLatin1String("NESTED TABLE") ||
           kind == QLatin1String("OBJECT TYPE");
}

} // namespace

// The lambda tests the kind anew for each prefix, and the first match returns the whole text. The
// comparison is case-sensitive: "table" matches nothing and gives two empty texts.
DictStatement propertyKindList(const QString &kind, const QString &owner)
{
    return onEach([&](const QString &v) -> QString {
        // A null IOT_TYPE keeps ordinary tables and drops index-organised ones with their overflow
        // segments; NESTED = 'NO' drops the storage tables of nested table columns.
        // propertyObjectList repeats both conditions for its table part, so change them together.
        if (kind == QLatin1String("TABLE"))
            return QStringLiteral("SELECT TABLE_NAME, TABLESPACE_NAME FROM ") + v +
                   QStringLiteral("TABLES ") + ownerIs(owner) + QStringLiteral("AND IOT_TYPE IS NULL ") +
                   QStringLiteral("AND NESTED = 'NO' ") + QStringLiteral("ORDER BY TABLE_NAME ");
        if (kind == QLatin1String("INDEX"))
            return QStringLiteral("SELECT INDEX_NAME, TABLE_OWNER, TABLE_NAME FROM ") + v +
                   QStringLiteral("INDEXES ") + ownerIs(owner) + QStringLiteral("ORDER BY INDEX_NAME ");
        // The sequences view names its owner column SEQUENCE_OWNER, so ownerIs cannot be used
        // here.
        if (kind == QLatin1String("SEQUENCE"))
            return QStringLiteral("SELECT SEQUENCE_NAME, LAST_NUMBER FROM ") + v +
                   QStringLiteral("SEQUENCES ") + QStringLiteral("WHERE SEQUENCE_OWNER = ") + lit(owner) +
                   QStringLiteral("ORDER BY SEQUENCE_NAME ");
        if (kind == QLatin1String("VIEW"))
            return QStringLiteral("SELECT VIEW_NAME FROM ") + v + QStringLiteral("VIEWS ") + ownerIs(owner) +
                   QStringLiteral("ORDER BY VIEW_NAME ");
        if (kind == QLatin1String("SYNONYM"))
            return QStringLiteral("SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM ") + v +
                   QStringLiteral("SYNONYMS ") + ownerIs(owner) + QStringLiteral("ORDER BY SYNONYM_NAME ");
        // The kind is joined between plain quotes without quoteLiteral; this holds because
        // isCodeKind has just limited it to four fixed words without a quote character.
        if (isCodeKind(kind))
            return QStringLiteral("SELECT OBJECT_NAME FROM ") + v + QStringLiteral("OBJECTS ") +
                   ownerIs(owner) + QStringLiteral("AND OBJECT_TYPE = '") + kind + QStringLiteral("' ") +
                   kNotInRecycleBin + QStringLiteral("ORDER BY OBJECT_NAME ");
        if (kind == QLatin1String("TRIGGER"))
            return QStringLiteral("SELECT TRIGGER_NAME, TABLE_OWNER, TABLE_NAME FROM ") + v +
                   QStringLiteral("TRIGGERS ") + ownerIs(owner) + QStringLiteral("ORDER BY TRIGGER_NAME ");
        // Both kinds come from the collection types view and differ only in COLL_TYPE: "VARRAY"
        // asks for 'VARYING ARRAY' and "NESTED TABLE" for 'TABLE'.
        if (kind == QLatin1String("VARRAY") || kind == QLatin1String("NESTED TABLE"))
            return QStringLiteral("SELECT TYPE_NAME FROM ") + v + QStringLiteral("COLL_TYPES ") +
                   ownerIs(owner) + QStringLiteral("AND COLL_TYPE = ") +
                   lit(kind == QLatin1String("VARRAY") ? QStringLiteral("VARYING ARRAY")
                                                       : QStringLiteral("TABLE")) +
                   QStringLiteral("ORDER BY TYPE_NAME ");
        // The types view also lists collections, so TYPECODE keeps to object types and leaves the
        // collections to the branch above.
        if (kind == QLatin1String("OBJECT TYPE"))
            return QStringLiteral("SELECT ") + QStringLiteral("TYPE_NAME FROM ") + v +
                   QStringLiteral("TYPES ") + ownerIs(owner) + QStringLiteral("AND TYPECODE = ") +
                   lit(QStringLiteral("OBJECT")) + QStringLiteral("ORDER BY TYPE_NAME ");
        if (kind == QLatin1String("CLUSTER"))
            return QStringLiteral("SELECT ") + QStringLiteral("CLUSTER_NAME FROM ") + v +
                   QStringLiteral("CLUSTERS ") + ownerIs(owner) + QStringLiteral("ORDER BY CLUSTER_NAME ");
        if (kind == QLatin1String("DB LINK"))
            return QStringLiteral("SELECT DB_LINK, USERNAME, HOST FROM ") + v + QStringLiteral("DB_LINKS ") +
                   ownerIs(owner) + QStringLiteral("ORDER BY DB_LINK ");
        return QString();
    });
}

// A single UNION gathers all kinds. The first SELECT reads those whose OBJECT_TYPE already equals
// the kind code; tables, the three type kinds and clusters follow from their own views, each with
// its code as a constant. This way a type arrives as VARRAY, NESTED TABLE or OBJECT TYPE and not
// as the shared word TYPE.
DictStatement propertyObjectList(const QString &owner)
{
    return onEach([&](const QString &v) -> QString {
        // The parenthesis opened here must enclose all the OR terms. AND binds tighter than OR, so
        // without it the owner condition would hold for INDEX alone and the other kinds would come
        // from every schema.
        QString text = QStringLiteral("SELECT OBJECT_NAME, OBJECT_TYPE FROM ") + v +
                       QStringLiteral("OBJECTS ") + ownerIs(owner) + QStringLiteral("AND (OBJECT_TYPE = ") +
                       lit(QStringLiteral("INDEX"));
        // INDEX already stands as the first term, so each further kind can bring its own leading
        // OR.
        for (const char *kind :
             {"SEQUENCE", "VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "TRIGGER", "PACKAGE"})
            text += QStringLiteral("OR OBJECT_TYPE = ") + lit(QLatin1String(kind));
        // The last term takes quoteLiteral rather than lit so that the parenthesis closes right
        // after the quote.
        text += QStringLiteral("OR OBJECT_TYPE = ") + sqltext::quoteLiteral(u"PACKAGE BODY") +
                QStringLiteral(") ");
        // Has to come before the first UNION part: joined later it would land in the WHERE of a
        // view that has no OBJECT_NAME column.
        text += kNotInRecycleBin;
        // With the DBA_ prefix, part("TABLE_NAME", "TABLE", "TABLES") gives UNION SELECT
        // TABLE_NAME AS OBJECT_NAME, 'TABLE' AS OBJECT_TYPE FROM DBA_TABLES WHERE OWNER = 'APP'.
        // It ends inside the WHERE clause, so a caller can add AND conditions. Each part must keep
        // two columns in this order, as UNION requires the same number and types as the first
        // SELECT.
        auto part = [&](const char *nameField, const char *kind, const char *view) -> QString {
            return QStringLiteral("UNION ") + QStringLiteral("SELECT ") + QLatin1String(nameField) +
                   QStringLiteral(" AS OBJECT_NAME, ") + QStringLiteral("'") + QLatin1String(kind) +
                   QStringLiteral("' AS OBJECT_TYPE ") + QStringLiteral("FROM ") + v + QLatin1String(view) +
                   QStringLiteral(" ") + ownerIs(owner);
        };
        text += part("TABLE_NAME", "TABLE", "TABLES") + QStringLiteral("AND IOT_TYPE IS NULL ") +
                QStringLiteral("AND NESTED = 'NO' ");
        text += part("TYPE_NAME", "VARRAY", "COLL_TYPES") + QStringLiteral("AND COLL_TYPE = ") +
                lit(QStringLiteral("VARYING ARRAY"));
        text += part("TYPE_NAME", "NESTED TABLE", "COLL_TYPES") + QStringLiteral("AND COLL_TYPE = ") +
                lit(QStringLiteral("TABLE"));
        text += part("TYPE_NAME", "OBJECT TYPE", "TYPES") + QStringLiteral("AND TYPECODE = ") +
                lit(QStringLiteral("OBJECT"));
        text += part("CLUSTER_NAME", "CLUSTER", "CLUSTERS");
        return text;
    });
}

// Has no ORDER BY, so the rows come in no promised order.
DictStatement propertyLinkList(const QString &owner)
{
    return onEach([&](const QString &v) -> QString {
        return QStringLiteral("SELECT DB_LINK FROM ") + v + QStringLiteral("DB_LINKS ") + ownerIs(owner);
    });
}

// COLUMN_ID is the column's position in the table, so the list follows the table's definition and
// not the alphabet.
DictStatement propertyTableColumnList(const QString &owner, const QString &table)
{
    return onEach([&](const QString &v) -> QString {
        return QStringLiteral("SELECT COLUMN_NAME FROM ") + v + QStringLiteral("TAB_COLUMNS ") +
               ownerIs(owner) + QStringLiteral("AND TABLE_NAME = ") + lit(table) +
               QStringLiteral("ORDER BY COLUMN_ID ");
    });
}

// The owner is the table's and is matched against TABLE_OWNER. Only INDEX_NAME is selected, so two
// indexes of the same name in different schemas give two equal rows.
DictStatement propertyTableIndexList(const QString &owner, const QString &table)
{
    return onEach([&](const QString &v) -> QString {
        return QStringLiteral("SELECT ") + QStringLiteral("INDEX_NAME ") + QStringLiteral("FROM ") + v +
               QStringLiteral("INDEXES ") + QStringLiteral("WHERE TABLE_OWNER = ") + lit(owner) +
               QStringLiteral("AND TABLE_NAME = ") + lit(table) + QStringLiteral("ORDER BY INDEX_NAME ");
    });
}

// The branches only collect the view, its owner and name columns and an optional extra condition;
// one template at the end makes the text. For "SEQUENCE", "APP" and "S1" it gives SELECT * FROM
// DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'APP' AND SEQUENCE_NAME = 'S1'. A new kind needs a branch
// here as well as in propertyKindList.
DictStatement propertyObjectSheet(const QString &kind, const QString &owner, const QString &name)
{
    QString view;
    // Holds for all kinds but the sequence, the one branch that overrides it.
    QString ownerField = QStringLiteral("OWNER");
    QString nameField;
    QString tail;
    if (kind == QLatin1String("TABLE")) {
        view = QStringLiteral("TABLES");
        nameField = QStringLiteral("TABLE_NAME");
    } else if (kind == QLatin1String("INDEX")) {
        view = QStringLiteral("INDEXES");
        nameField = QStringLiteral("INDEX_NAME");
    } else if (kind == QLatin1String("SEQUENCE")) {
        view = QStringLiteral("SEQUENCES");
        ownerField = QStringLiteral("SEQUENCE_OWNER");
        nameField = QStringLiteral("SEQUENCE_NAME");
    } else if (kind == QLatin1String("VIEW")) {
        view = QStringLiteral("VIEWS");
        nameField = QStringLiteral("VIEW_NAME");
    } else if (kind == QLatin1String("SYNONYM")) {
        view = QStringLiteral("SYNONYMS");
        nameField = QStringLiteral("SYNONYM_NAME");
    } else if (kind == QLatin1String("TRIGGER")) {
        view = QStringLiteral("TRIGGERS");
        nameField = QStringLiteral("TRIGGER_NAME");
    } else if (kind == QLatin1String("CLUSTER")) {
        view = QStringLiteral("CLUSTERS");
        nameField = QStringLiteral("CLUSTER_NAME");
    } else if (kind == QLatin1String("DB LINK")) {
        view = QStringLiteral("DB_LINKS");
        nameField = QStringLiteral("DB_LINK");
    } else if (isCodeKind(kind) || isTypeKind(kind)) {
        // Types are kept in the objects view under one type for all three kinds.
        view = QStringLiteral("OBJECTS");
        nameField = QStringLiteral("OBJECT_NAME");
        // Names in the objects view are not unique without the type: a package and its body share
        // one name, as do a type and its body. The condition picks the single row wanted. For the
        // other kinds tail stays empty.
        tail = QStringLiteral("AND OBJECT_TYPE = ") + lit(isTypeKind(kind) ? QStringLiteral("TYPE") : kind);
    } else {
        return {};
    }
    return onEach([&](const QString &v) -> QString {
        return QStringLiteral("SELECT * FROM ") + v + view + QStringLiteral(" ") + QStringLiteral("WHERE ") +
               ownerField + QStringLiteral(" = ") + lit(owner) + QStringLiteral("AND ") + nameField +
               QStringLiteral(" = ") + lit(name) + tail;
    });
}

// NVL turns a missing precision or scale into 0, so a character column reads 0 and 0, and a NUMBER
// declared without precision reads 0 for its precision too.
DictStatement propertyColumnSheet(const QString &owner, const QString &table, const QString &column)
{
    return onEach([&](const QString &v) -> QString {
        return QStringLiteral("SELECT ") + QStringLiteral("DATA_TYPE, ") + QStringLiteral("DATA_LENGTH, ") +
               QStringLiteral("NVL(DATA_PRECISION, 0) AS DATA_PRECISION, ") +
               QStringLiteral("NVL(DATA_SCALE, 0) AS DATA_SCALE, ") + QStringLiteral("NULLABLE, ") +
               QStringLiteral("DATA_DEFAULT ") + QStringLiteral("FROM ") + v +
               QStringLiteral("TAB_COLUMNS ") + ownerIs(owner) + QStringLiteral("AND TABLE_NAME = ") +
               lit(table) + QStringLiteral("AND COLUMN_NAME = ") + lit(column);
    });
}

// The one statement here that reads the table itself and not the dictionary, so the names go in as
// identifiers, not as literals. APP and EMP give SELECT COUNT(ROWID) FROM APP.EMP, while a name
// like My Table is put in double quotes. The dot is joined in either case, so an owner must be
// given.
QString propertyRecordCount(const QString &owner, const QString &table)
{
    const QString ownerPart = NeedsDoubleQuote(owner, 0)
                                  ? sqltext::quoteIdentifier(owner) + QStringLiteral(".")
                                  : owner + QStringLiteral(".");
    const QString tablePart = NeedsDoubleQuote(table, 0)
                                  ? sqltext::quoteIdentifier(table) + QStringLiteral(" ")
                                  : table + QStringLiteral(" ");
    return QStringLiteral("SELECT COUNT(ROWID) FROM ") + ownerPart + tablePart;
}

// Written out without onEach because the two forms differ in more than the prefix. Both return
// NAME and FLG, so one reader can take either result.
DictStatement propertySecurityOverview()
{
    // The aliases of the first SELECT name the columns of the whole UNION, and the closing ORDER
    // BY sorts the joined result by them: users, then roles, then profiles, each group by name.
    return {QStringLiteral("SELECT ") + QStringLiteral("USERNAME AS NAME, ") + QStringLiteral("1 AS FLG ") +
                QStringLiteral("FROM DBA_USERS ") + QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
                QStringLiteral("ROLE AS NAME, ") + QStringLiteral("2 AS FLG ") +
                QStringLiteral("FROM DBA_ROLES ") + QStringLiteral("UNION ") +
                QStringLiteral("SELECT DISTINCT ") + QStringLiteral("PROFILE AS NAME, ") +
                QStringLiteral("3 AS FLG ") + QStringLiteral("FROM DBA_PROFILES ") +
                QStringLiteral("ORDER BY FLG, NAME "),
            // Without the DBA_ views only the users can be listed.
            QStringLiteral("SELECT ") + QStringLiteral("USERNAME AS NAME, ") + QStringLiteral("1 AS FLG ") +
                QStringLiteral("FROM ALL_USERS ") + QStringLiteral("ORDER BY FLG, NAME ")};
}

DictStatement propertyUserList()
{
    return onEach([](const QString &v) -> QString {
        return QStringLiteral("SELECT USERNAME FROM ") + v + QStringLiteral("USERS ") +
               QStringLiteral("ORDER BY USERNAME ");
    });
}

// Oracle has no ALL_ROLES view, hence a single text that needs access to the DBA_ views.
QString propertyRoleList()
{
    return QStringLiteral("SELECT ROLE FROM DBA_ROLES ") + QStringLiteral("ORDER BY ROLE ");
}

// DBA_PROFILES holds a row for each limit of a profile; without DISTINCT a profile would be listed
// once per limit.
QString propertyProfileList()
{
    return QStringLiteral("SELECT DISTINCT PROFILE FROM DBA_PROFILES ") + QStringLiteral("ORDER BY PROFILE ");
}

// ALL_USERS has fewer columns than DBA_USERS, so the fields that SELECT * brings depend on which
// form was run.
DictStatement propertyUserSheet(const QString &user)
{
    return onEach([&](const QString &v) -> QString {
        return QStringLiteral("SELECT * FROM ") + v + QStringLiteral("USERS ") +
               QStringLiteral("WHERE USERNAME = ") + lit(user);
    });
}

// Gives one row for an existing role and none for an unknown one.
QString propertyRolePassword(const QString &role)
{
    return QStringLiteral("SELECT PASSWORD_REQUIRED FROM DBA_ROLES ") + QStringLiteral("WHERE ROLE = ") +
           lit(role);
}

// Returns many rows, one per limit of the profile, unlike propertyUserSheet with its one row per
// user.
QString propertyProfileSheet(const QString &profile)
{
    return QStringLiteral("SELECT * FROM DBA_PROFILES ") + QStringLiteral("WHERE PROFILE = ") + lit(profile);
}

} // namespace dict
