// Every dictionary statement the application sends must prepare, execute and fetch on
// the engine: the DBA_ form as SYSTEM, the ALL_ / USER_ form as a plain user. The
// statements come from the program's own builders (the dictionary module, the code
// completion and the statement texts), applied to the objects of
// dictionary_fixture.sql. dictionary_statements.sql holds, as this test's own
// fixture, the statements of windows that no builder produces yet; both files
// describe their own format.

#include "TestHome.h"
#include "dictionary/DebugLaunchStatements.h"
#include "dictionary/DependencyStatements.h"
#include "dictionary/DependentStatements.h"
#include "dictionary/DictStatements.h"
#include "dictionary/IndexKeyStatements.h"
#include "dictionary/NameListStatements.h"
#include "dictionary/ObjectSourceNameStatements.h"
#include "dictionary/ObjectSourceStatements.h"
#include "dictionary/PropertyStatements.h"
#include "dictionary/QueryBuilderStatements.h"
#include "dictionary/RoleProfileStatements.h"
#include "dictionary/SearchStatements.h"
#include "dictionary/SecurityStatements.h"
#include "dictionary/StatisticsStatements.h"
#include "dictionary/StoredUnitStatements.h"
#include "dictionary/TransferStatements.h"
#include "dictionary/TriggerDesignerStatements.h"
#include "dictionary/TypeDesignerStatements.h"
#include "dictionary/UserDesignerStatements.h"
#include "dictionary/ViewDesignerStatements.h"
#include "editor/CodeCompletion.h"
#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"
#include "worksheet/StatementText.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

using namespace engine;

namespace {

const QString kSid = QStringLiteral("DSDB");

QString dataPath(const QString &name)
{
    const QByteArray root = qgetenv("QUARNEL_SOURCE_DIR");
    if (!root.isEmpty())
        return QString::fromLocal8Bit(root) + QStringLiteral("/tests/engine/") + name;
    return QFINDTESTDATA(name);
}

QStringList readLines(const QString &name)
{
    QFile file(dataPath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

struct FixtureStatement
{
    QString user;
    QString group; // empty: required
    QString sql;
};

QList<FixtureStatement> fixtureStatements()
{
    QList<FixtureStatement> out;
    QString user = QStringLiteral("SYSTEM");
    QString group;
    QStringList text;
    for (const QString &line : readLines(QStringLiteral("dictionary_fixture.sql"))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("-- @as "))) {
            user = t.mid(7).trimmed();
        } else if (t.startsWith(QLatin1String("-- @section "))) {
            const QStringList words = t.mid(12).split(u' ', Qt::SkipEmptyParts);
            group = words.value(0) == QLatin1String("optional") ? words.value(1) : QString();
        } else if (t == QLatin1String("/")) {
            out.append({user, group, text.join(u'\n')});
            text.clear();
        } else if (!t.startsWith(QLatin1String("--")) && !(t.isEmpty() && text.isEmpty())) {
            text.append(line);
        }
    }
    return out;
}

struct DictionaryStatement
{
    QString key;
    QString form;    // dba, all or any
    QString pending; // why it may fail for now; empty when it must run
    QString sql;
};

QList<DictionaryStatement> dictionaryStatements(QString *problem)
{
    QList<DictionaryStatement> out;
    QString key;
    QString pending;
    DictionaryStatement *open = nullptr;
    static const QRegularExpression form(QStringLiteral("^(dba|all|any): (.*)$"));
    int number = 0;
    for (const QString &line : readLines(QStringLiteral("dictionary_statements.sql"))) {
        ++number;
        if (line.startsWith(QLatin1String("--")))
            continue;
        if (line.trimmed().isEmpty()) {
            open = nullptr;
            continue;
        }
        if (line.startsWith(u'[') && line.trimmed().endsWith(u']')) {
            key = line.trimmed().mid(1).chopped(1);
            pending.clear();
            open = nullptr;
            continue;
        }
        if (line.startsWith(QLatin1String("pending: "))) {
            pending = line.mid(9).trimmed();
            continue;
        }
        const QRegularExpressionMatch m = form.match(line);
        if (m.hasMatch()) {
            if (key.isEmpty()) {
                *problem = QStringLiteral("line %1: statement outside an entry").arg(number);
                return {};
            }
            out.append({key, m.captured(1), pending, m.captured(2).trimmed()});
            open = &out.last();
            pending.clear();
        } else if (open) {
            open->sql += u' ' + line.trimmed();
        } else {
            *problem = QStringLiteral("line %1: not understood: %2").arg(number).arg(line);
            return {};
        }
    }
    return out;
}

// The program's builders applied to the fixture's names. A pair gives a "dba" entry
// and an "all" entry; a statement with one form is sent as the users it is meant for.
QList<DictionaryStatement> builtStatements()
{
    const QString owner = QStringLiteral("DSOWN");
    const QString table = QStringLiteral("DS_EMP");
    QList<DictionaryStatement> out;
    auto pair = [&out](const QString &key, const dict::DictStatement &built) {
        out.append({key, QStringLiteral("dba"), QString(), built.dba});
        out.append({key, QStringLiteral("all"), QString(), built.all});
    };
    auto single = [&out](const QString &key, const QString &form, const QString &sql) {
        out.append({key, form, QString(), sql});
    };
    auto completion = [&pair](const QString &key, const std::function<QString(bool)> &build) {
        pair(key, dict::DictStatement{build(true), build(false)});
    };

    single(QStringLiteral("session/privilege-test"), QStringLiteral("any"),
           StatementText::privilegeTestSql(QStringLiteral("SELECT ANY DICTIONARY")));
    single(QStringLiteral("session/server-banner"), QStringLiteral("any"), dict::serverBanner());
    single(QStringLiteral("session/own-sid"), QStringLiteral("dba"), dict::ownSession());
    single(QStringLiteral("session/transaction-address"), QStringLiteral("dba"),
           dict::sessionTransaction(QStringLiteral("1")));
    pair(QStringLiteral("object-tree/schema-roots"), dict::userNames());
    pair(QStringLiteral("open-table/table-exists"), dict::tableExists(owner, table));
    pair(QStringLiteral("open-table/view-exists"), dict::viewExists(owner, QStringLiteral("DS_EMP_V")));
    pair(QStringLiteral("result-object/name-in-use"),
         dict::objectNameInUse(owner, QStringLiteral("DS_EMP_V"), QStringLiteral("VIEW")));
    pair(QStringLiteral("editable-select/table-exists"),
         dict::objectExists(QStringLiteral("TABLE"), owner, table));
    pair(QStringLiteral("editable-select/star-columns"), dict::tableColumns(owner, table));
    pair(QStringLiteral("explain-plan/plan-table-exists"), dict::planTableExists(owner));
    pair(QStringLiteral("display-conditions/columns"), dict::columnsWithIds(owner, table));
    pair(QStringLiteral("display-conditions/column-type"),
         dict::columnDataType(owner, table, QStringLiteral("ENAME")));
    pair(QStringLiteral("query-builder/tables-and-views"), dict::queryTablesAndViews(owner));
    pair(QStringLiteral("query-builder/columns-by-name"), dict::tableColumnsByName(owner, table));
    pair(QStringLiteral("dependency/dependents"), dict::dependents(owner, table, QStringLiteral("TABLE")));
    pair(QStringLiteral("dependency/dependents-of-any-type"), dict::dependents(owner, table, std::nullopt));
    pair(QStringLiteral("dependency/dependent-status"),
         dict::objectStatus(owner, QStringLiteral("DS_EMP_V"), QStringLiteral("VIEW")));

    // The object tree: every folder kind's existence test and list, a table's index and
    // column branches and an index's columns.
    pair(QStringLiteral("object-tree/kinds-present"), dict::objectKindsPresent(owner));
    for (const char *kind :
         {"TABLE", "INDEX", "SEQUENCE", "VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "TRIGGER", "PACKAGE",
          "PACKAGE BODY", "VARRAY", "NESTED TABLE", "OBJECT TYPE", "CLUSTER", "DB LINK"}) {
        const QString k = QString::fromLatin1(kind);
        pair(QStringLiteral("object-tree/exists %1").arg(k), dict::kindExists(k, owner));
        pair(QStringLiteral("object-tree/folder %1").arg(k), dict::folderObjects(k, owner));
    }
    pair(QStringLiteral("object-tree/table-indexes"), dict::tableIndexes(owner, table));
    pair(QStringLiteral("object-tree/index-columns"),
         dict::indexColumns(owner, QStringLiteral("DS_EMP_NAME_IX")));

    // The property panel: every kind's list and sheet, the schema's object list, a
    // table's branches and column, and the security lists and sheets.
    const QHash<QString, QString> names = {{QStringLiteral("TABLE"), table},
                                           {QStringLiteral("INDEX"), QStringLiteral("DS_EMP_NAME_IX")},
                                           {QStringLiteral("SEQUENCE"), QStringLiteral("DS_SEQ")},
                                           {QStringLiteral("VIEW"), QStringLiteral("DS_EMP_V")},
                                           {QStringLiteral("SYNONYM"), QStringLiteral("DS_SYN")},
                                           {QStringLiteral("FUNCTION"), QStringLiteral("DS_FUNC")},
                                           {QStringLiteral("PROCEDURE"), QStringLiteral("DS_PROC")},
                                           {QStringLiteral("TRIGGER"), QStringLiteral("DS_EMP_TRG")},
                                           {QStringLiteral("PACKAGE"), QStringLiteral("DS_PKG")},
                                           {QStringLiteral("PACKAGE BODY"), QStringLiteral("DS_PKG")},
                                           {QStringLiteral("VARRAY"), QStringLiteral("DS_VARR_T")},
                                           {QStringLiteral("NESTED TABLE"), QStringLiteral("DS_TAB_T")},
                                           {QStringLiteral("OBJECT TYPE"), QStringLiteral("DS_OBJ_T")},
                                           {QStringLiteral("CLUSTER"), QStringLiteral("DS_CLU")},
                                           {QStringLiteral("DB LINK"), QStringLiteral("DS_LINK")}};
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        pair(QStringLiteral("property-panel/list %1").arg(it.key()), dict::propertyKindList(it.key(), owner));
        pair(QStringLiteral("property-panel/sheet %1").arg(it.key()),
             dict::propertyObjectSheet(it.key(), owner, it.value()));
    }
    pair(QStringLiteral("property-panel/object-list"), dict::propertyObjectList(owner));
    pair(QStringLiteral("property-panel/object-list-links"), dict::propertyLinkList(owner));
    pair(QStringLiteral("property-panel/table-columns"), dict::propertyTableColumnList(owner, table));
    pair(QStringLiteral("property-panel/table-indexes"), dict::propertyTableIndexList(owner, table));
    pair(QStringLiteral("property-panel/column-sheet"),
         dict::propertyColumnSheet(owner, table, QStringLiteral("ENAME")));
    single(QStringLiteral("property-panel/record-count"), QStringLiteral("dba"),
           dict::propertyRecordCount(owner, table));
    pair(QStringLiteral("property-panel/security-overview"), dict::propertySecurityOverview());
    pair(QStringLiteral("property-panel/users"), dict::propertyUserList());
    pair(QStringLiteral("property-panel/user-sheet"), dict::propertyUserSheet(QStringLiteral("DSUSER")));
    single(QStringLiteral("property-panel/roles"), QStringLiteral("dba"), dict::propertyRoleList());
    single(QStringLiteral("property-panel/profiles"), QStringLiteral("dba"), dict::propertyProfileList());
    single(QStringLiteral("property-panel/role-password"), QStringLiteral("dba"),
           dict::propertyRolePassword(QStringLiteral("DS_ROLE")));
    single(QStringLiteral("property-panel/profile-sheet"), QStringLiteral("dba"),
           dict::propertyProfileSheet(QStringLiteral("DS_PROF")));
    // The security tree: users with their fallback, roles, profiles and grants on the
    // DBA_ views alone.
    pair(QStringLiteral("security-tree/counts"), dict::securityCounts());
    pair(QStringLiteral("security-tree/root"), dict::securityObjects());
    pair(QStringLiteral("security-tree/users"), dict::securityUsers());
    pair(QStringLiteral("security-tree/users-present"), dict::usersPresent());
    single(QStringLiteral("security-tree/roles"), QStringLiteral("dba"), dict::securityRoles());
    single(QStringLiteral("security-tree/profiles"), QStringLiteral("dba"), dict::securityProfiles());
    single(QStringLiteral("security-tree/roles-present"), QStringLiteral("dba"), dict::rolesPresent());
    single(QStringLiteral("security-tree/profiles-present"), QStringLiteral("dba"), dict::profilesPresent());
    single(QStringLiteral("security-tree/role-users"), QStringLiteral("dba"),
           dict::roleGranteeUsers(QStringLiteral("DS_ROLE")));
    single(QStringLiteral("security-tree/role-roles"), QStringLiteral("dba"),
           dict::roleGranteeRoles(QStringLiteral("DS_ROLE")));

    // The object search: every kind's name list and the column list's statements.
    for (int kind = 1; kind <= 15; ++kind)
        pair(QStringLiteral("object-search/names %1").arg(kind), dict::searchObjectNames(kind, owner));
    dict::ColumnSearch columns;
    columns.pattern = QStringLiteral("E*");
    columns.owner = owner;
    pair(QStringLiteral("object-search/columns-first"), dict::columnSearch(columns, true));
    columns.table = table;
    columns.caseSensitive = true;
    pair(QStringLiteral("object-search/columns"), dict::columnSearch(columns));
    pair(QStringLiteral("object-search/owners"), dict::columnSearchOwners());
    pair(QStringLiteral("object-search/tables"), dict::columnSearchTables(owner));
    pair(QStringLiteral("object-search/all-tables"), dict::columnSearchTables(QString()));

    // The object-name lists of every kind (the three type kinds too) and the account
    // status read after a lock.
    for (int kind = 0; kind <= 15; ++kind) {
        for (int typeKind = 0; typeKind <= (kind == 10 ? 2 : 0); ++typeKind) {
            const dict::DictStatement list = dict::objectNameList(kind, typeKind, owner);
            const QString key = QStringLiteral("name-list/%1-%2").arg(kind).arg(typeKind);
            if (list.all.isEmpty())
                single(key, QStringLiteral("dba"), list.dba);
            else
                pair(key, list);
        }
    }
    single(QStringLiteral("account/status"), QStringLiteral("dba"), dict::userAccountStatus(owner));

    // The object source window's name lists: every kind, a folder and one object, and
    // the roles, profiles and users.
    for (const char *kind :
         {"TABLE", "INDEX", "SEQUENCE", "VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "TRIGGER", "PACKAGE",
          "PACKAGE BODY", "VARRAY", "NESTED TABLE", "OBJECT TYPE", "CLUSTER", "DB LINK"}) {
        const QString k = QString::fromLatin1(kind);
        pair(QStringLiteral("object-source/names %1").arg(k), dict::objectSourceNames(k, owner, QString()));
        pair(QStringLiteral("object-source/name %1").arg(k), dict::objectSourceNames(k, owner, table));
    }
    for (int kind = 1; kind <= 3; ++kind) {
        single(QStringLiteral("object-source/security names %1").arg(kind), QStringLiteral("dba"),
               dict::securitySourceNames(kind, QString()));
        single(QStringLiteral("object-source/security name %1").arg(kind), QStringLiteral("dba"),
               dict::securitySourceNames(kind, owner));
    }

    // The table export's column list and the table import's grid columns.
    pair(QStringLiteral("table-transfer/export-columns"), dict::exportColumns(owner, table));
    pair(QStringLiteral("table-transfer/import-columns"), dict::importColumns(owner, table));

    // The object source window's per-object reads.
    pair(QStringLiteral("object-source/index-columns"),
         dict::sourceIndexColumns(owner, QStringLiteral("DS_EMP_NAME_IX")));
    pair(QStringLiteral("object-source/index"), dict::sourceIndex(owner, QStringLiteral("DS_EMP_NAME_IX")));
    pair(QStringLiteral("index-keys/expressions"),
         dict::indexKeyExpressions(owner, QStringLiteral("DS_EMP_NAME_IX")));
    pair(QStringLiteral("object-source/sequence"), dict::sourceSequence(owner, QStringLiteral("DS_SEQ")));
    pair(QStringLiteral("object-source/synonym"), dict::sourceSynonym(owner, QStringLiteral("DS_SYN")));
    pair(QStringLiteral("object-source/db-link"), dict::sourceDbLink(owner, QStringLiteral("DS_LINK")));
    pair(QStringLiteral("object-source/view-columns"),
         dict::sourceViewColumns(owner, QStringLiteral("DS_EMP_V")));
    pair(QStringLiteral("object-source/view-text"), dict::sourceViewText(owner, QStringLiteral("DS_EMP_V")));
    pair(QStringLiteral("object-source/view-constraints"),
         dict::sourceViewConstraints(owner, QStringLiteral("DS_EMP_V")));
    pair(QStringLiteral("object-source/stored-code"),
         dict::sourceStoredCode(owner, QStringLiteral("DS_PROC"), QStringLiteral("PROCEDURE")));

    // The stored unit designers' reads.
    const QString proc = QStringLiteral("DS_PROC");
    const QString kind = QStringLiteral("PROCEDURE");
    pair(QStringLiteral("stored-unit/status"), dict::storedUnitStatus(owner, proc, kind));
    pair(QStringLiteral("stored-unit/source"), dict::storedUnitSource(owner, proc, kind));
    pair(QStringLiteral("stored-unit/errors"), dict::storedUnitErrors(owner, proc, kind));
    pair(QStringLiteral("stored-unit/exists"), dict::storedUnitExists(owner, proc, kind));
    pair(QStringLiteral("stored-unit/node"), dict::storedUnitNode(owner, proc, kind));

    // The view designer's reads, on a view and on one with a check option.
    for (const char *view : {"DS_EMP_V", "DS_EMP_CK_V"}) {
        const QString v = QString::fromLatin1(view);
        pair(QStringLiteral("view-designer/text %1").arg(v), dict::viewText(owner, v));
        pair(QStringLiteral("view-designer/columns %1").arg(v), dict::viewColumns(owner, v));
        pair(QStringLiteral("view-designer/comment %1").arg(v), dict::viewComment(owner, v));
        pair(QStringLiteral("view-designer/load-status %1").arg(v), dict::viewLoadStatus(owner, v));
        pair(QStringLiteral("view-designer/constraints %1").arg(v), dict::viewConstraints(owner, v));
        pair(QStringLiteral("view-designer/name-in-use %1").arg(v), dict::viewNameInUse(owner, v));
        pair(QStringLiteral("view-designer/status %1").arg(v), dict::savedViewStatus(owner, v));
        pair(QStringLiteral("view-designer/node %1").arg(v), dict::viewNode(owner, v));
    }
    pair(QStringLiteral("view-designer/check-option-constraint"),
         dict::checkOptionConstraint(owner, QStringLiteral("DS_EMP_V_CK")));
    // The type designer's reads.
    const QString objType = QStringLiteral("DS_OBJ_T");
    const QString varray = QStringLiteral("DS_VARR_T");
    pair(QStringLiteral("type-designer/collection"), dict::collectionType(owner, varray));
    pair(QStringLiteral("type-designer/attributes"), dict::typeAttributes(owner, objType));
    pair(QStringLiteral("type-designer/methods"), dict::typeMethods(owner, objType));
    pair(QStringLiteral("type-designer/method-parameters"),
         dict::methodParameters(owner, objType, QStringLiteral("1"), QStringLiteral("AREA"), true));
    pair(QStringLiteral("type-designer/method-parameters-with-self"),
         dict::methodParameters(owner, objType, QStringLiteral("1"), QStringLiteral("AREA"), false));
    pair(QStringLiteral("type-designer/method-result"),
         dict::methodResult(owner, objType, QStringLiteral("AREA"), QStringLiteral("1")));
    pair(QStringLiteral("type-designer/type-source"), dict::typeSource(owner, objType));
    pair(QStringLiteral("type-designer/body-source"), dict::typeBodySource(owner, objType));

    // The user designer's reads and its object-privilege browser's (DBA_ views only);
    // the grant lists are the window-less loading's (dictionary_statements.sql).
    const auto userDesigner = [&single](const QString &key, const QString &sql) {
        single(QStringLiteral("user-designer/") + key, QStringLiteral("dba"), sql);
    };
    userDesigner(QStringLiteral("profiles"), dict::userProfiles());
    userDesigner(QStringLiteral("tablespaces"), dict::userTablespaces());
    userDesigner(QStringLiteral("roles"), dict::userRoles());
    userDesigner(QStringLiteral("system-privileges"), dict::systemPrivilegeNames());
    userDesigner(QStringLiteral("consumer-groups"), dict::grantedConsumerGroups());
    userDesigner(QStringLiteral("account"), dict::userAccount(QStringLiteral("DSUSER")));
    userDesigner(QStringLiteral("user-named"), dict::userNamed(QStringLiteral("DSUSER")));
    userDesigner(QStringLiteral("role-named"), dict::roleNamed(QStringLiteral("DSUSER")));
    userDesigner(QStringLiteral("account-status"), dict::savedUserStatus(QStringLiteral("DSUSER")));
    userDesigner(QStringLiteral("directory-test"), dict::grantObjectType(owner, table));
    // The role and profile designers' reads (DBA_ views only).
    userDesigner(QStringLiteral("role-list"), dict::roleListWithout(QString()));
    userDesigner(QStringLiteral("role-list-without"), dict::roleListWithout(QStringLiteral("DSUSER")));
    userDesigner(QStringLiteral("role-password-required"),
                 dict::rolePasswordRequired(QStringLiteral("DSUSER")));
    userDesigner(QStringLiteral("profile-limits"), dict::profileLimits(QStringLiteral("DEFAULT")));
    userDesigner(QStringLiteral("profile-named"), dict::profileNamed(QStringLiteral("DEFAULT")));
    const auto privilegeTree = [&single](const QString &key, const QString &sql) {
        single(QStringLiteral("privilege-tree/") + key, QStringLiteral("dba"), sql);
    };
    privilegeTree(QStringLiteral("workspaces"), dict::privilegeWorkspaces());
    const QStringList presence = dict::schemaKindPresence(owner);
    for (int i = 0; i < presence.size(); ++i)
        privilegeTree(QStringLiteral("presence %1").arg(i), presence[i]);
    for (const char *kind :
         {"TABLE", "SEQUENCE", "VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "PACKAGE", "VARRAY",
          "NESTED TABLE", "OBJECT TYPE", "SNAPSHOT", "QUEUE", "JAVA CLASS", "JAVA SOURCE"})
        privilegeTree(QStringLiteral("folder %1").arg(QLatin1String(kind)),
                      dict::privilegeFolderObjects(QString::fromLatin1(kind), owner));
    privilegeTree(QStringLiteral("columns"), dict::privilegeColumns(owner, table));
    privilegeTree(QStringLiteral("synonym-target"), dict::synonymTargetType(owner, QStringLiteral("DS_SYN")));

    // The trigger designer's reads (its status, errors, name test and node are the stored
    // units' reads of the kind TRIGGER).
    const QString trg = QStringLiteral("DS_EMP_TRG");
    const QString trgKind = QStringLiteral("TRIGGER");
    pair(QStringLiteral("trigger-designer/table-owners"), dict::triggerTableOwners());
    pair(QStringLiteral("trigger-designer/tables"), dict::triggerTables(owner));
    pair(QStringLiteral("trigger-designer/view-owners"), dict::triggerViewOwners());
    pair(QStringLiteral("trigger-designer/views"), dict::triggerViews(owner));
    pair(QStringLiteral("trigger-designer/views-unordered"), dict::triggerViewsUnordered(owner));
    pair(QStringLiteral("trigger-designer/view-objects"), dict::triggerViewObjects(owner));
    pair(QStringLiteral("trigger-designer/columns"),
         dict::triggerTableColumns(owner, QStringLiteral("DS_EMP")));
    pair(QStringLiteral("trigger-designer/trigger"), dict::triggerDefinition(owner, trg));
    pair(QStringLiteral("trigger-designer/events"), dict::triggerEvents(owner, trg));
    pair(QStringLiteral("trigger-designer/trigger-columns"), dict::triggerUpdateColumns(owner, trg));
    pair(QStringLiteral("trigger-designer/status"), dict::storedUnitStatus(owner, trg, trgKind));
    pair(QStringLiteral("trigger-designer/errors"), dict::storedUnitErrors(owner, trg, trgKind));
    pair(QStringLiteral("trigger-designer/name-in-use"), dict::storedUnitExists(owner, trg, trgKind));
    pair(QStringLiteral("trigger-designer/node-status"), dict::storedUnitNode(owner, trg, trgKind));

    // The dependency viewer's reads: what a subject refers to, what refers to it, and
    // the look-ups made per row.
    const QString user = QStringLiteral("DSUSER");
    single(QStringLiteral("dependency-tree/user-references"), QStringLiteral("dba"),
           dict::userReferences(user));
    for (const auto &[kind, name] :
         {std::pair{"TABLE", "DS_EMP"}, {"CLUSTER", "DS_CLU"}, {"VIEW", "DS_EMP_V"}}) {
        pair(QStringLiteral("dependency-tree/references %1").arg(QLatin1String(kind)),
             dict::objectReferences(QLatin1String(kind), owner, QLatin1String(name)));
    }
    pair(QStringLiteral("dependency-tree/index-references"),
         dict::indexReferences(owner, QStringLiteral("DS_EMP_NAME_IX")));
    pair(QStringLiteral("dependency-tree/synonym-references"),
         dict::synonymReferences(owner, QStringLiteral("DS_SYN")));
    single(QStringLiteral("dependency-tree/data-files"), QStringLiteral("dba"),
           dict::tablespaceDataFiles(QStringLiteral("USERS")));
    single(QStringLiteral("dependent-tree/profile-users"), QStringLiteral("dba"),
           dict::profileUserDependents(QStringLiteral("DS_PROF")));
    single(QStringLiteral("dependent-tree/user-objects"), QStringLiteral("dba"),
           dict::userDependents(owner, true));
    single(QStringLiteral("dependent-tree/user-node-objects"), QStringLiteral("dba"),
           dict::userDependents(owner, false));
    const int everyPart = dict::DependentSynonyms | dict::DependentIndexes | dict::DependentChildTables |
                          dict::DependentClusterMembers;
    for (const auto &[kind, name] :
         {std::pair{"TABLE", "DS_DEPT"}, {"CLUSTER", "DS_CLU"}, {"OBJECT TYPE", "DS_OBJ_T"}}) {
        pair(QStringLiteral("dependent-tree/dependents %1").arg(QLatin1String(kind)),
             dict::objectDependents(QLatin1String(kind), owner, QLatin1String(name), everyPart));
    }
    pair(QStringLiteral("dependent-tree/link-synonyms"), dict::linkSynonyms(QStringLiteral("DS_LINK")));
    pair(QStringLiteral("dependency-row/constraint"),
         dict::constraintNamed(owner, QStringLiteral("DS_EMP_NAME_IX")));
    pair(QStringLiteral("dependency-row/type-code"), dict::typeCode(owner, QStringLiteral("DS_OBJ_T")));
    pair(QStringLiteral("dependency-row/collection-kind"),
         dict::collectionKind(owner, QStringLiteral("DS_TAB_T")));

    // The index usage window's and the statistics window's reads, with and without
    // their filters.
    const QString index = QStringLiteral("DS_EMP_NAME_IX");
    const std::optional<QString> allOf; // "すべて"
    pair(QStringLiteral("index-usage/tables"), dict::usageTableNames(owner));
    pair(QStringLiteral("index-usage/indexes of a table"), dict::usageIndexNames(owner, table));
    pair(QStringLiteral("index-usage/indexes"), dict::usageIndexNames(owner, allOf));
    pair(QStringLiteral("index-usage/index-table"), dict::usageIndexTable(owner, index));
    pair(QStringLiteral("index-usage/list"), dict::indexUsageList(owner, allOf, allOf));
    pair(QStringLiteral("index-usage/list of a table and index"), dict::indexUsageList(owner, table, index));
    pair(QStringLiteral("index-usage/columns"), dict::usageIndexColumns(owner, index));
    pair(QStringLiteral("statistics/tables"), dict::statisticsTableNames(allOf));
    pair(QStringLiteral("statistics/tables of a schema"), dict::statisticsTableNames(owner));
    pair(QStringLiteral("statistics/indexes"), dict::statisticsIndexNames(allOf));
    pair(QStringLiteral("statistics/indexes of a schema"), dict::statisticsIndexNames(owner));
    pair(QStringLiteral("statistics/table-figures"), dict::tableStatistics(allOf, allOf));
    pair(QStringLiteral("statistics/table-figures of one table"), dict::tableStatistics(owner, table));
    pair(QStringLiteral("statistics/index-figures"), dict::indexStatistics(allOf, allOf));
    pair(QStringLiteral("statistics/index-figures of one index in allOf schema"),
         dict::indexStatistics(allOf, index));
    pair(QStringLiteral("statistics/index-figures of one index"), dict::indexStatistics(owner, index));
    pair(QStringLiteral("statistics/package"), dict::statsPackageExists());

    // The debug launch's reads.
    pair(QStringLiteral("debugger/dbms-debug"), dict::debugPackagePresent());
    single(QStringLiteral("debugger/debug-info"), QStringLiteral("any"),
           dict::unitDebugInfo(owner, proc, kind));
    single(QStringLiteral("debugger/arguments"), QStringLiteral("any"), dict::unitArguments(owner, proc));
    pair(QStringLiteral("debugger/subprograms"), dict::packageSubprograms(owner, QStringLiteral("DS_PKG")));
    single(QStringLiteral("debugger/package-arguments"), QStringLiteral("any"),
           dict::subprogramArguments(owner, QStringLiteral("DS_PKG"), QStringLiteral("RUN"), QString()));
    single(QStringLiteral("debugger/overload-arguments"), QStringLiteral("any"),
           dict::subprogramArguments(owner, QStringLiteral("DS_PKG"), QStringLiteral("RUN"),
                                     QStringLiteral("2")));

    // Code completion, with every kind chosen and in both orders.
    CodeCompletion::Options every;
    for (bool &kind : every.kinds)
        kind = true;
    CodeCompletion::Options byKind = every;
    byKind.objectsByKind = true;
    byKind.columnsByName = true;
    const QList<CodeCompletion::TableName> candidates = {{owner, table},
                                                         {QString(), QStringLiteral("DS_EMP_V")}};
    completion(QStringLiteral("completion/object-names"),
               [&](bool dba) { return CodeCompletion::objectListSql(owner, every, dba); });
    completion(QStringLiteral("completion/object-names-by-kind"),
               [&](bool dba) { return CodeCompletion::objectListSql(owner, byKind, dba); });
    completion(QStringLiteral("completion/table-or-view-exists"), [&](bool dba) {
        return CodeCompletion::tableTestSql({QString(), table}, dba);
    });
    completion(QStringLiteral("completion/owned-table-or-view-exists"), [&](bool dba) {
        return CodeCompletion::tableTestSql({owner, table}, dba);
    });
    completion(QStringLiteral("completion/public-synonym"),
               [&](bool dba) { return CodeCompletion::publicSynonymSql(QStringLiteral("DS_SYN"), dba); });
    completion(QStringLiteral("completion/candidate-kinds"),
               [&](bool dba) { return CodeCompletion::kindTestSql(candidates, dba); });
    completion(QStringLiteral("completion/candidate-columns"),
               [&](bool dba) { return CodeCompletion::columnListSql(candidates, every, dba); });
    completion(QStringLiteral("completion/candidate-columns-by-name"),
               [&](bool dba) { return CodeCompletion::columnListSql(candidates, byKind, dba); });
    return out;
}

// The statements of both sources; a key in both is reported as a problem, so that a
// statement a builder has taken over leaves the fixture file.
QList<DictionaryStatement> allStatements(QString *problem)
{
    QList<DictionaryStatement> out = builtStatements();
    QSet<QString> built;
    for (const DictionaryStatement &d : std::as_const(out))
        built.insert(d.key);
    for (const DictionaryStatement &d : dictionaryStatements(problem)) {
        if (built.contains(d.key)) {
            *problem = QStringLiteral("%1: built by the program; remove it from dictionary_statements.sql")
                           .arg(d.key);
            return {};
        }
        out.append(d);
    }
    return out;
}

QString literal(const QString &value)
{
    QString v = value;
    return u'\'' + v.replace(u'\'', QLatin1String("''")) + u'\'';
}

} // namespace

class TestEngineDictionaryStatements : public QObject
{
    Q_OBJECT

private:
    QHash<QString, std::shared_ptr<Session>> m_sessions;

    Session &session(const QString &user)
    {
        auto &s = m_sessions[user];
        if (!s) {
            ConnectParams p;
            p.sid = kSid;
            p.dataFolder = testDataFolder();
            p.user = user;
            p.password = user == QLatin1String("SYSTEM") ? QStringLiteral("manager") : user.toLower();
            p.program = QStringLiteral("tst_engine_dictionary_statements");
            s = engine::connect(p);
        }
        return *s;
    }

    // Prepares, executes and reads every row and column; the error text, or empty.
    QString run(const QString &user, const QString &sql, int *code = nullptr)
    {
        if (code)
            *code = 0;
        try {
            Session &s = session(user);
            auto st = s.prepare(sql);
            st->execute();
            while (st->isQuery() && st->next()) {
                for (int i = 0; i < st->columns().size(); ++i)
                    st->displayText(i);
            }
            st->close();
        } catch (const OraException &e) {
            if (code)
                *code = e.code();
            return e.error().message;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        PasswordHash::setIterations(1000);
        QVERIFY(!fixtureStatements().isEmpty());
        QString problem;
        QVERIFY2(!dictionaryStatements(&problem).isEmpty(), qPrintable(problem));
        QVERIFY2(!allStatements(&problem).isEmpty(), qPrintable(problem));
    }

    // Runs before the statements: the fixture's DDL, one row per statement.
    void fixture_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("sql");
        int n = 0;
        for (const FixtureStatement &f : fixtureStatements()) {
            const QString head = f.sql.simplified().left(50);
            QTest::addRow("%03d %s", ++n, qPrintable(head)) << f.user << f.group << f.sql;
        }
    }

    void fixture()
    {
        QFETCH(QString, user);
        QFETCH(QString, group);
        QFETCH(QString, sql);
        const QString error = run(user, sql);
        if (!error.isEmpty() && !group.isEmpty())
            QSKIP(qPrintable(QStringLiteral("not yet accepted (%1): %2").arg(group, error)));
        QVERIFY2(error.isEmpty(), qPrintable(error + QStringLiteral("\n") + sql));
    }

    void statements_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("sql");
        QString problem;
        QSet<QString> seen;
        for (const DictionaryStatement &d : allStatements(&problem)) {
            QStringList users;
            if (d.form != QLatin1String("all"))
                users << QStringLiteral("SYSTEM");
            if (d.form != QLatin1String("dba"))
                users << QStringLiteral("DSUSER");
            for (const QString &user : users) {
                const QString name = QStringLiteral("%1 [%2 %3]").arg(d.key, d.form, user);
                QVERIFY2(!seen.contains(name), qPrintable(QStringLiteral("duplicate entry ") + name));
                seen.insert(name);
                QString sql = d.sql;
                sql.replace(QLatin1String("${LOGIN}"), literal(user));
                QTest::newRow(qPrintable(name)) << user << d.pending << sql;
            }
        }
    }

    void statements()
    {
        QFETCH(QString, user);
        QFETCH(QString, pending);
        QFETCH(QString, sql);
        int code = 0;
        const QString error = run(user, sql, &code);
        if (pending.isEmpty()) {
            QVERIFY2(error.isEmpty(), qPrintable(error + QStringLiteral("\n") + sql));
            return;
        }
        // Pending excuses only what is not built yet: a missing view or an unimplemented
        // feature. Any other error (a missing column, say) shows through.
        if (code == 942 || code == 3001)
            QSKIP(qPrintable(QStringLiteral("pending (%1): %2").arg(pending, error)));
        QVERIFY2(error.isEmpty(), qPrintable(error + QStringLiteral("\n") + sql));
        // A pending statement that works now: its flag is due to be cleared.
        if (qEnvironmentVariableIsSet("QUARNEL_STRICT_PENDING"))
            QFAIL(qPrintable(QStringLiteral("runs now; clear its pending flag (%1)").arg(pending)));
        qInfo("runs now; its pending flag (%s) can be cleared", qPrintable(pending));
    }

    // The program learns that it must fall back to the ALL_ form from the DBA_ form's
    // error: without dictionary rights every DBA_ statement has to raise ORA-00942.
    void dbaFormsRefusePlainUser_data()
    {
        QTest::addColumn<QString>("sql");
        QString problem;
        for (const DictionaryStatement &d : allStatements(&problem)) {
            if (d.form == QLatin1String("dba") && d.sql.contains(QLatin1String("DBA_"))) {
                QString sql = d.sql;
                sql.replace(QLatin1String("${LOGIN}"), literal(QStringLiteral("DSUSER")));
                QTest::newRow(qPrintable(d.key)) << sql;
            }
        }
    }

    void dbaFormsRefusePlainUser()
    {
        QFETCH(QString, sql);
        int code = 0;
        const QString error = run(QStringLiteral("DSUSER"), sql, &code);
        QVERIFY2(code == 942, qPrintable(QStringLiteral("expected ORA-00942, got: ") +
                                         (error.isEmpty() ? QStringLiteral("no error") : error)));
    }
};

QTEST_GUILESS_MAIN(TestEngineDictionaryStatements)
#include "tst_engine_dictionary_statements.moc"
