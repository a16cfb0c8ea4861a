// The table designer's model without windows: the DDL builder's texts, the grid rules
// as operations on the model, and the checks of the save with the database's answers
// given by the test.

#include "designers/table/TableChecks.h"
#include "designers/table/TableDdl.h"
#include "designers/table/TableDefinition.h"
#include "dictionary/TableDesignerStatements.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"

#include <QtTest>

using namespace TableDesign;

namespace {

// Builder texts break their lines with CR LF. Tests split on it to compare line by line, so a bare
// LF from the builder would leave the text in one piece and fail the comparison.
const QString kCrLf = QStringLiteral("\r\n");

// Builds a column as a user would type it. The schema kNone means a built-in type, and nullable
// defaults to "Y", so no NOT NULL clause appears unless a test asks for one. None of the loaded
// copies is filled, so in edit mode the builder writes such a row with ADD and not with MODIFY.
ColumnRow column(const QString &name, const QString &type, const QString &size = QString(),
                 const QString &scale = QString(), const QString &nullable = QStringLiteral("Y"))
{
    ColumnRow r;
    r.colName = name;
    r.schema = kNone;
    r.dataType = type;
    r.dataSize = size;
    r.dataScale = scale;
    r.reference = kFalse;
    r.nullable = nullable;
    return r;
}

// A column as the load leaves it: every loaded copy equal to its cell.
ColumnRow loaded(ColumnRow r, int id)
{
    // A row with an id and loaded copies counts as existing in the database. In edit mode its
    // changes become MODIFY, deleting it sets a flag instead of removing the row, and its name
    // cell is locked.
    r.colId = QString::number(id);
    // The copies are taken from the cells as they stand now, so a test that wants a difference
    // changes a cell after this call. With "10" copied here and "20" typed later, the builder
    // writes MODIFY(C VARCHAR2(20)).
    r.schemaDef = r.schema;
    r.dataTypeDef = r.dataType;
    r.dataSizeDef = r.dataSize;
    r.dataScaleDef = r.dataScale;
    r.referenceDef = r.reference;
    r.nullDef = r.nullable;
    r.defaultDataDef = r.defaultData;
    r.usefulSchemaDef = r.usefulSchema;
    r.usefulTableDef = r.usefulTable;
    r.commentsDef = r.comments;
    return r;
}

// The type is a digit in text form. The expected statements show the mapping: "0" is UNIQUE, "1"
// PRIMARY KEY, "2" FOREIGN KEY and "3" CHECK. The columns and refColumns lists are paired by
// position.
ConstraintRow constraint(const QString &name, const QString &type, const QStringList &columns = {},
                         const QStringList &refColumns = {})
{
    ConstraintRow r;
    r.name = name;
    r.type = type;
    // The flags are texts, so they need an explicit kFalse and not just a default-built string.
    // Two of them read the other way round from their names: status at kTrue writes DISABLE, and
    // validated at kTrue writes NOVALIDATE.
    r.status = r.refDel = r.deferrable = r.deferred = r.validated = r.rely = kFalse;
    r.hasList = true;
    r.listName = objcmd::bareName(name);
    // value(i) gives an empty string past the end of the list, where at(i) would assert. A unique
    // key can therefore leave refColumns out, and {"C"} becomes the single pair "C" with an empty
    // partner.
    for (int i = 0; i < columns.size(); ++i)
        r.columns << ConstColumn{columns.at(i), refColumns.value(i)};
    return r;
}

// Turns a constraint into one that exists in the database. Deleting it in edit mode is remembered
// in droppedConstraints and written as DROP CONSTRAINT, while a constraint without this step just
// disappears from the list. The four copied flags are compared with their cells to find changes.
ConstraintRow loadedConstraint(ConstraintRow r)
{
    r.constDef = kFlag;
    r.deferredDef = r.deferred;
    r.validatedDef = r.validated;
    r.relyDef = r.rely;
    r.statusDef = r.status;
    return r;
}

// Builds the model in the shape the grids keep it, on the table S.T. Column numbers are not filled
// in, so a test that looks at colNo after a move sets them itself.
TableDefinition table(int mode, const QList<ColumnRow> &columns, const QList<ConstraintRow> &constraints = {})
{
    TableDefinition d;
    d.mode = mode;
    d.schema = QStringLiteral("S");
    d.tableName = QStringLiteral("T");
    d.columns = columns;
    // The grid ends with an empty row for typing, and the model holds that row too. Code that adds
    // a column later must insert it before this row: with two columns that is insert(2, ...), not
    // an append.
    d.columns << ColumnRow{};
    d.constraints = constraints;
    d.constraints << ConstraintRow{};
    // columnNames is derived from the rows, so it has to be rebuilt after they are in place. Tests
    // that insert into columns directly afterwards work with the old name list until a model
    // operation refreshes it.
    d.rebuildColumnNames();
    return d;
}

// The edit-mode table of the examples: C VARCHAR2(10), D NUMBER, unique X on C.
TableDefinition loadedTable()
{
    // Nothing differs from the loaded copies here, so the builder yields no statement until a test
    // changes something. D has "0" for both size and scale, which the builder writes as plain
    // NUMBER without brackets.
    return table(
        ModeEdit,
        {loaded(column(QStringLiteral("C"), QStringLiteral("VARCHAR2"), QStringLiteral("10")), 1),
         loaded(
             column(QStringLiteral("D"), QStringLiteral("NUMBER"), QStringLiteral("0"), QStringLiteral("0")),
             2)},
        {loadedConstraint(constraint(QStringLiteral("X"), QStringLiteral("0"), {QStringLiteral("C")}))});
}

// A reader that answers every statement with the rows of the first key its DBA_
// text contains.
DictRead reader(const QList<std::pair<QString, QStringList>> &answers)
{
    // The answers are captured by value because the returned function outlives the list passed in
    // by the caller, which is often a temporary. The result is optional, but this reader always
    // returns a value: a statement that matches no key gets an empty row set, not a failed read.
    return [answers](const dict::DictStatement &statement) -> std::optional<objcmd::DictRows> {
        objcmd::DictRows rows;
        rows.fields << QStringLiteral("NAME");
        for (const auto &[key, values] : answers) {
            if (statement.dba.contains(key)) {
                for (const QString &value : values)
                    rows.rows << QStringList{value};
                // The first matching key wins, so if one key is contained in another, the longer
                // one has to come first in the list.
                break;
            }
        }
        return rows;
    };
}

// The database's answers of the checks.
struct FakeDatabase
{
    // These defaults are enough to create, alter and comment in a foreign schema. A case about
    // missing privileges replaces the list, and the other cases need not mention it.
    QStringList privileges{QStringLiteral("CREATE ANY TABLE"), QStringLiteral("ALTER ANY TABLE"),
                           QStringLiteral("COMMENT ANY TABLE")};
    QStringList grants;       // "OWNER.NAME PRIVILEGE"
    // Matched by equality against the whole statement text, unlike reader(), which looks for a
    // part of it. The cases build the entry with the same dict function, so the names inside the
    // statement have to agree as well.
    QStringList existing;     // texts of DBA_ statements that return a row
    QStringList rowsReturned; // plain statements that return a row
    // Zero means the table is empty, which lets a new NOT NULL column pass unless a case sets
    // another count.
    qint64 rowCount = 0;
    // Mutable because queries() is const and its lambdas still record each question here. The
    // order of the entries is what checksAskInTheirOrder compares.
    mutable QStringList asked;

    // The lambdas hold a pointer to this object, so it has to outlive the returned queries. In
    // exchange, changes to the lists made after the call are still seen.
    CheckQueries queries() const
    {
        CheckQueries q;
        q.hasSystemPrivilege = [this](const QString &p) {
            asked << p;
            return privileges.contains(p);
        };
        // A grant is looked up as one text, for example "S.T ALTER". Unlike the other queries this
        // one leaves no entry in asked, so a test of the order cannot see it.
        q.hasObjectGrant = [this](const QString &o, const QString &n, const QString &p) {
            return grants.contains(o + QLatin1Char('.') + n + QLatin1Char(' ') + p);
        };
        q.exists = [this](const dict::DictStatement &s) {
            asked << s.dba;
            return existing.contains(s.dba);
        };
        q.returnsRow = [this](const QString &sql) {
            asked << sql;
            return rowsReturned.contains(sql);
        };
        q.count = [this](const QString &sql) {
            asked << sql;
            return rowCount;
        };
        return q;
    }
};

// One row of the refusals test. The two functions run when the row is executed, so each run starts
// from a fresh definition and a fresh fake database, and no case can influence another.
struct RefusalCase
{
    const char *name;
    std::function<TableDefinition()> definition;
    std::function<void(FakeDatabase &, CheckContext &)> database;
    // An empty result means the save is allowed. Otherwise it holds the message, a page number,
    // the target of the focus, a row and a row inside that row. The page is 0 for columns, 1 for
    // constraints and 2 for the cluster, with -1 where a number does not apply.
    CheckResult expected;
};

// Repeats the text n times, whatever the name suggests; the callers pass 15 and 16. The bytes are
// read as UTF-8, so this source has to be compiled with UTF-8 string literals.
QString twice(const char *ch, int n)
{
    return QString::fromUtf8(ch).repeated(n);
}

// This list is built anew by the data function and again by each run of the test, which picks its
// case by index. The order must therefore come out the same on each call.
QList<RefusalCase> refusalCases()
{
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    const auto none = [](FakeDatabase &, CheckContext &) {};
    // The base of most cases: A is NOT NULL and can be part of a primary key, B allows NULL and
    // cannot. The capture is by value because the lambdas leave this function inside the returned
    // list, after a and b are gone.
    const auto createAB = [=] {
        return table(ModeCreate, {column(a, QStringLiteral("NUMBER"), QStringLiteral("10"),
                                         QStringLiteral("0"), QStringLiteral("N")),
                                  column(b, QStringLiteral("VARCHAR2"), QStringLiteral("10"))});
    };
    QList<RefusalCase> cases;
    cases << RefusalCase{"passes", createAB, none, {}};
    // The later copy is the one reported. Rows 0 and 2 both hold A, and the expected row is 2,
    // counted from zero.
    cases << RefusalCase{"rows A, B, A select the third",
                         [=] {
                             return table(ModeCreate, {column(a, QStringLiteral("DATE")),
                                                       column(b, QStringLiteral("DATE")),
                                                       column(a, QStringLiteral("DATE"))});
                         },
                         none,
                         {QStringLiteral("フィールド名が重複しています。"), 0, CheckFocus::ColumnRow, 2, -1}};
    cases << RefusalCase{
        "two primary keys",
        [=] {
            TableDefinition d = createAB();
            // Both keys use A, which is NOT NULL, so the number of keys is the sole reason to
            // refuse. The second one, row 1, is reported. The list is assigned whole, so it has to
            // bring its own empty last row.
            d.constraints = {constraint(QStringLiteral("P1"), QStringLiteral("1"), {a}),
                             constraint(QStringLiteral("P2"), QStringLiteral("1"), {a}), ConstraintRow{}};
            return d;
        },
        none,
        {QStringLiteral("主キーは１つしか設定できません。"), 1, CheckFocus::ConstRow, 1, -1}};
    cases << RefusalCase{
        "primary key on a nullable column",
        [=] {
            TableDefinition d = createAB();
            // B comes from createAB with nullable "Y". The same key on A would get past this rule.
            d.constraints = {constraint(QStringLiteral("P1"), QStringLiteral("1"), {b}), ConstraintRow{}};
            return d;
        },
        none,
        {QStringLiteral("主キーにNull値を含むフィールドを指定することはできません。"), 1,
         CheckFocus::ConstRow, 0, -1}};
    cases << RefusalCase{"15 double-byte characters pass",
                         [=] {
                             TableDefinition d = createAB();
                             // The limit is 30 bytes in CP932, where this character takes two. 15
                             // of them make exactly 30 bytes and still fit.
                             d.tableName = twice("表", 15);
                             return d;
                         },
                         none,
                         {}};
    cases << RefusalCase{"16 double-byte characters",
                         [=] {
                             TableDefinition d = createAB();
                             // 16 characters make 32 bytes. A limit that counted characters would
                             // let this name through, so the pair of cases pins the counting in
                             // bytes.
                             d.tableName = twice("表", 16);
                             return d;
                         },
                         none,
                         {objmsg::kNameTooLong, -1, CheckFocus::TableName, -1, -1}};
    cases << RefusalCase{"30 bytes between double quotes pass",
                         [=] {
                             TableDefinition d = createAB();
                             // The text is 32 characters long with its quotes. It passes because
                             // the limit applies to the 30 bytes between them.
                             d.tableName = QLatin1Char('"') + QString(30, u'x') + QLatin1Char('"');
                             return d;
                         },
                         none,
                         {}};
    cases << RefusalCase{"a character CP932 cannot hold",
                         [=] {
                             TableDefinition d = createAB();
                             // The name is far below 30 bytes, so length cannot be the cause; the
                             // emoji has no CP932 code. The expected message comes from
                             // byteLimitProblem itself, so the case checks that checkSave hands on
                             // that function's text.
                             d.tableName = QStringLiteral("T\U0001F600");
                             return d;
                         },
                         none,
                         {objcmd::byteLimitProblem(QStringLiteral("T\U0001F600"), 30, objmsg::kNameTooLong),
                          -1, CheckFocus::TableName, -1, -1}};
    cases << RefusalCase{"empty name",
                         [=] {
                             TableDefinition d = createAB();
                             d.tableName.clear();
                             return d;
                         },
                         none,
                         {objmsg::kNameEmpty, -1, CheckFocus::TableName, -1, -1}};
    cases << RefusalCase{"another schema without CREATE ANY TABLE",
                         createAB,
                         [](FakeDatabase &db, CheckContext &c) {
                             // CREATE TABLE covers the user's own schema alone. Here U is logged
                             // in and S is the target, so CREATE ANY TABLE would be needed.
                             db.privileges = {QStringLiteral("CREATE TABLE")};
                             c.loginUser = QStringLiteral("U");
                             c.selectedSchema = QStringLiteral("S");
                         },
                         {objmsg::kPrivilegeMissing, -1, CheckFocus::None, -1, -1}};
    cases << RefusalCase{"own schema with CREATE TABLE",
                         createAB,
                         [](FakeDatabase &db, CheckContext &c) {
                             db.privileges = {QStringLiteral("CREATE TABLE")};
                             // The same single privilege as in the case before, but login and
                             // target schema are now equal, and the save passes.
                             c.loginUser = c.selectedSchema = QStringLiteral("S");
                         },
                         {}};
    cases << RefusalCase{
        "a table comment without COMMENT ANY TABLE",
        [=] {
            TableDefinition d = createAB();
            // The remark is what makes the comment privilege necessary. The database keeps CREATE
            // ANY TABLE, so the refusal cannot come from the creation itself.
            d.remarks = QStringLiteral("x");
            return d;
        },
        [](FakeDatabase &db, CheckContext &) { db.privileges = {QStringLiteral("CREATE ANY TABLE")}; },
        {objmsg::kPrivilegeMissing, -1, CheckFocus::None, -1, -1}};
    cases << RefusalCase{
        "existing table",
        createAB,
        [](FakeDatabase &db, CheckContext &) {
            db.existing << dict::designerTableExists(QStringLiteral("S"), QStringLiteral("T")).dba;
        },
        {QStringLiteral("テーブル\"T\"は存在しています。"), -1, CheckFocus::TableName, -1, -1}};
    cases << RefusalCase{"the table this form created passes",
                         createAB,
                         [](FakeDatabase &db, CheckContext &c) {
                             db.existing
                                 << dict::designerTableExists(QStringLiteral("S"), QStringLiteral("T")).dba;
                             // The table is found in the dictionary just as in the case before;
                             // only this flag differs. It lets a save be repeated after the CREATE
                             // went through and a later comment statement failed.
                             c.objectCreated = true;
                         },
                         {}};
    cases << RefusalCase{
        "a comment of 4001 bytes",
        [=] {
            TableDefinition d = createAB();
            // One byte over the limit: 4001 single-byte characters against 4000 bytes.
            d.remarks = QString(4001, u'x');
            return d;
        },
        none,
        {QStringLiteral("備考は4000バイト以内で指定してください。"), -1, CheckFocus::Remarks, -1, -1}};
    // table() still appends its empty row, so the column list is not empty here. The check has to
    // ignore that row to notice that there is no column.
    cases << RefusalCase{"only the empty row",
                         [] { return table(ModeCreate, {}); },
                         none,
                         {QStringLiteral("フィールドがありません。"), -1, CheckFocus::None, -1, -1}};
    cases << RefusalCase{
        "foreign key without referenced schema",
        [=] {
            TableDefinition d = createAB();
            // The column pair is complete and the referenced schema is the first thing missing, so
            // that is the message expected.
            d.constraints = {constraint(QStringLiteral("F1"), QStringLiteral("2"), {a}, {a}),
                             ConstraintRow{}};
            return d;
        },
        none,
        {QStringLiteral("参照スキーマが設定されていません。"), 1, CheckFocus::ConstRow, 0, -1}};
    cases << RefusalCase{
        "foreign key pair without referenced column",
        [=] {
            TableDefinition d = createAB();
            // Without refColumns the helper pairs A with an empty text. Schema and table are
            // filled in next, which leaves the incomplete pair as the one fault in this key.
            ConstraintRow f = constraint(QStringLiteral("F1"), QStringLiteral("2"), {a});
            f.refSchema = QStringLiteral("S");
            f.refTable = QStringLiteral("P");
            d.constraints = {f, ConstraintRow{}};
            return d;
        },
        none,
        {QStringLiteral("制約の定義が設定されていません。"), 1, CheckFocus::ConstRow, 0, -1}};
    cases << RefusalCase{
        "a constraint's own list names a column twice",
        [=] {
            TableDefinition d = createAB();
            // A in both U1 and U2 is allowed, since duplicates count within one list. U2 holds B
            // at rows 0 and 2, and the result names constraint 1 and row 0: the first of the two,
            // unlike duplicate columns, where the later row is named.
            d.constraints = {constraint(QStringLiteral("U1"), QStringLiteral("0"), {a}),
                             constraint(QStringLiteral("U2"), QStringLiteral("0"), {b, a, b}),
                             ConstraintRow{}};
            return d;
        },
        none,
        {QStringLiteral("制約フィールド名が重複しています。"), 1, CheckFocus::ConstColRow, 1, 0}};
    cases << RefusalCase{
        "existing constraint name",
        [=] {
            TableDefinition d = createAB();
            // The name is typed with quotes, but the dictionary stores it without them. The check
            // therefore has to ask for u 1, or the existing constraint would not be found.
            d.constraints = {constraint(QStringLiteral("\"u 1\""), QStringLiteral("0"), {a}),
                             ConstraintRow{}};
            return d;
        },
        [](FakeDatabase &db, CheckContext &) {
            db.existing << dict::designerConstraintExists(QStringLiteral("S"), QStringLiteral("u 1")).dba;
        },
        {QStringLiteral("制約\"u 1\"は存在しています。"), 1, CheckFocus::ConstRow, 0, -1}};
    cases << RefusalCase{
        "cluster not chosen",
        [=] {
            TableDefinition d = createAB();
            // The box is ticked and no cluster name is given, so the focus goes to the name field
            // on the cluster page.
            d.cluster = true;
            return d;
        },
        none,
        {QStringLiteral("クラスタが指定されていません。"), 2, CheckFocus::ClusterName, -1, -1}};
    cases << RefusalCase{
        "cluster column unmapped",
        [=] {
            TableDefinition d = createAB();
            d.cluster = true;
            d.clusterName = QStringLiteral("CL");
            // K1 is mapped and K2 is not, so row 1 is reported. The builder by itself would leave
            // an unmapped row out of the CLUSTER clause, which makes this check the place where
            // the gap is noticed.
            d.clusterRows = {ClusterRow{a, QStringLiteral("K1")},
                             ClusterRow{kUnmapped, QStringLiteral("K2")}};
            return d;
        },
        none,
        {QStringLiteral("クラスタ列のフィールド名が入力されていません。"), 2, CheckFocus::ClusterRow, 1, -1}};
    cases << RefusalCase{
        "cluster column mapped twice",
        [=] {
            TableDefinition d = createAB();
            d.cluster = true;
            d.clusterName = QStringLiteral("CL");
            // Both cluster columns point at A. As with duplicate columns, the later row, 1, is the
            // one reported.
            d.clusterRows = {ClusterRow{a, QStringLiteral("K1")}, ClusterRow{a, QStringLiteral("K2")}};
            return d;
        },
        none,
        {QStringLiteral("クラスタ列のフィールド名が重複しています。"), 2, CheckFocus::ClusterRow, 1, -1}};
    cases << RefusalCase{
        "edit: Not Null on a column holding NULLs",
        [] {
            TableDefinition d = loadedTable();
            // The loaded copy still says "Y", so this is a change to NOT NULL. That is when the
            // check has to ask whether the column holds NULLs.
            d.columns[0].nullable = QStringLiteral("N");
            return d;
        },
        [](FakeDatabase &db, CheckContext &) {
            // The check's query must equal this text exactly for the fake to return a row, so the
            // case also ties checkSave to nullTestSql.
            db.rowsReturned << nullTestSql(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("C"));
        },
        {QStringLiteral("フィールド \"C\"にNull値が存在します。"), -1, CheckFocus::ColumnRow, 0, -1}};
    cases << RefusalCase{
        "edit: a new NOT NULL column on a table with rows",
        [] {
            TableDefinition d = loadedTable();
            ColumnRow e = column(QStringLiteral("E"), QStringLiteral("DATE"), {}, {}, QStringLiteral("N"));
            // The default value does not help: a new NOT NULL column is refused as soon as the
            // table has rows, here three.
            e.defaultData = QStringLiteral("SYSDATE");
            // Index 2 lies after C and D and before the empty row, and it is the row expected in
            // the result.
            d.columns.insert(2, e);
            return d;
        },
        [](FakeDatabase &db, CheckContext &) { db.rowCount = 3; },
        {QStringLiteral("必須フィールド（Not Null）を追加する場合はテーブルが空である必要があります。"), -1,
         CheckFocus::ColumnRow, 2, -1}};
    cases << RefusalCase{"edit: every column flagged",
                         [] {
                             TableDefinition d = loadedTable();
                             // Flagged columns stay in the list until the drop has run, so the
                             // check must count the columns that are not flagged. With both
                             // flagged, none would remain.
                             d.columns[0].delFlg = d.columns[1].delFlg = kFlag;
                             return d;
                         },
                         none,
                         {QStringLiteral("フィールドがありません。"), -1, CheckFocus::None, -1, -1}};
    cases << RefusalCase{"edit: the ALTER grant stands in for ALTER ANY TABLE",
                         [] { return loadedTable(); },
                         [](FakeDatabase &db, CheckContext &) {
                             // With no system privilege left, the ALTER grant on S.T alone has to
                             // carry the save.
                             db.privileges.clear();
                             db.grants << QStringLiteral("S.T ALTER");
                         },
                         {}};
    cases << RefusalCase{"edit: neither ALTER ANY TABLE nor a grant",
                         [] { return loadedTable(); },
                         [](FakeDatabase &db, CheckContext &) { db.privileges.clear(); },
                         {objmsg::kPrivilegeMissing, -1, CheckFocus::None, -1, -1}};
    return cases;
}

} // namespace

// QTest::addColumn and QFETCH pass a ColumnRow through QVariant, which needs the type declared.
// The macro has to stand at global scope and before the first use in the tests below.
Q_DECLARE_METATYPE(TableDesign::ColumnRow)

class TestTableRules : public QObject
{
    Q_OBJECT

private slots:
    // ---- the builder ----

    void createPreview()
    {
        // ID and NAME, the names of the example, are reserved words and come out quoted.
        TableDefinition d =
            table(ModeCreate,
                  {column(QStringLiteral("EMPNO"), QStringLiteral("NUMBER"), QStringLiteral("10"),
                          QStringLiteral("0"), QStringLiteral("N")),
                   column(QStringLiteral("ENAME"), QStringLiteral("VARCHAR2"), QStringLiteral("40"))},
                  {constraint(QStringLiteral("PK_T"), QStringLiteral("1"), {QStringLiteral("EMPNO")})});
        const TableSql sql = makeSql(d);
        // The blanks at the line ends belong to the builder's text and are compared too: ", "
        // closes a line that has a successor, and ") " ends the statement.
        QCOMPARE(sql.sql.split(kCrLf), (QStringList{QStringLiteral("CREATE TABLE S.T("),
                                                    QStringLiteral("EMPNO NUMBER(10, 0) NOT NULL, "),
                                                    QStringLiteral("ENAME VARCHAR2(40), "),
                                                    QStringLiteral("CONSTRAINT PK_T PRIMARY KEY(EMPNO)) ")}));
        // With no comments to write, the whole text is the table part alone.
        QCOMPARE(sql.table, sql.sql);
        QVERIFY(sql.comment.isEmpty());
        // The flag in the step marks the statement that creates the table. It matters when a save
        // stops half way, because such a step changes what remains to be done.
        QCOMPARE(sql.steps, (DesignerSteps{DesignerStep{sql.sql, true}}));
    }

    // Qt runs columnClauses once for each row added here. A row gives a column and the exact text
    // the builder must write for it after the opening bracket.
    void columnClauses_data()
    {
        QTest::addColumn<ColumnRow>("row");
        QTest::addColumn<QString>("clause");
        ColumnRow r = column(QStringLiteral("C"), QStringLiteral("FLOAT"), QStringLiteral("126"));
        r.defaultData = QStringLiteral("1");
        // Two blanks stand before DEFAULT here, against a single one after VARCHAR2(10) in the
        // last row. The comparison is exact, so both spacings are fixed.
        QTest::newRow("FLOAT 126 with a default") << r << "C FLOAT(126)  DEFAULT 1";
        // A size of "0" means that no size was given, so the brackets are dropped. The NUMBER row
        // below shows the same with a scale of "0".
        QTest::newRow("FLOAT 0") << column(QStringLiteral("C"), QStringLiteral("FLOAT"), QStringLiteral("0"))
                                 << "C FLOAT";
        QTest::newRow("NUMBER 0") << column(QStringLiteral("C"), QStringLiteral("NUMBER"),
                                            QStringLiteral("0"), QStringLiteral("0"))
                                  << "C NUMBER";
        QTest::newRow("NUMBER without size")
            << column(QStringLiteral("C"), QStringLiteral("NUMBER"), QString(), QStringLiteral("2"))
            << "C NUMBER(, 2)";
        QTest::newRow("DATE") << column(QStringLiteral("C"), QStringLiteral("DATE")) << "C DATE";
        // A name that already carries its quotes is taken over as it is and not quoted a second
        // time.
        QTest::newRow("typed in double quotes")
            << column(QStringLiteral("\"mixed Name\""), QStringLiteral("VARCHAR2"), QStringLiteral("5"))
            << "\"mixed Name\" VARCHAR2(5)";
        // Oracle folds unquoted names to upper case, so a name in lower case must be quoted to
        // keep its spelling. In the grid, typing abc gives ABC instead; see typingANewColumn.
        QTest::newRow("lower case without quotes")
            << column(QStringLiteral("abc"), QStringLiteral("VARCHAR2"), QStringLiteral("5"))
            << "\"abc\" VARCHAR2(5)";
        ColumnRow chars = column(QStringLiteral("C"), QStringLiteral("VARCHAR2"), QStringLiteral("10"));
        // This flag adds the unit CHAR to the size, so the length is meant in characters and not
        // in bytes.
        chars.charSemantics = true;
        QTest::newRow("sized in characters") << chars << "C VARCHAR2(10 CHAR)";
        QTest::newRow("NVARCHAR2") << column(QStringLiteral("C"), QStringLiteral("NVARCHAR2"),
                                             QStringLiteral("10"))
                                   << "C NVARCHAR2(10)";
        ColumnRow object = column(QStringLiteral("C"), QStringLiteral("ADDR_T"));
        // Any schema other than kNone marks an object type, and the type name is then written with
        // its owner in front.
        object.schema = QStringLiteral("S");
        QTest::newRow("object type") << object << "C S.ADDR_T";
        ColumnRow ref = object;
        // With reference set the type becomes a REF, and usefulSchema and usefulTable name the
        // table that limits its scope.
        ref.reference = kTrue;
        ref.usefulSchema = QStringLiteral("S");
        ref.usefulTable = QStringLiteral("ADDRS");
        QTest::newRow("REF with scope") << ref << "C REF S.ADDR_T SCOPE IS S.ADDRS";
        ColumnRow lowerType = object;
        // A type name is folded to upper case and quoted, while a column name in lower case keeps
        // its spelling.
        lowerType.dataType = QStringLiteral("addr_t");
        QTest::newRow("type name typed in lower case") << lowerType << "C S.\"ADDR_T\"";
        ColumnRow semicolon = column(QStringLiteral("C"), QStringLiteral("VARCHAR2"), QStringLiteral("10"),
                                     QString(), QStringLiteral("N"));
        // The blanks around the default are trimmed, but the semicolon inside the literal stays,
        // since it does not end the statement. Edit mode differs and keeps the blanks; see
        // alterEdgeCases.
        semicolon.defaultData = QStringLiteral("  'a;b'  ");
        QTest::newRow("default with a semicolon, trimmed")
            << semicolon << "C VARCHAR2(10) DEFAULT 'a;b' NOT NULL";
    }

    void columnClauses()
    {
        QFETCH(ColumnRow, row);
        QFETCH(QString, clause);
        // table() adds the empty row behind this one column. The expected text has a single
        // clause, so the empty row must write nothing.
        const TableDefinition d = table(ModeCreate, {row});
        QCOMPARE(makeSql(d).table,
                 QStringLiteral("CREATE TABLE S.T(") + kCrLf + clause + QStringLiteral(") "));
    }

    void createClauses()
    {
        const ColumnRow c = column(QStringLiteral("C"), QStringLiteral("DATE"));
        // Without a column the statement stops after the table name. Even the constraint is left
        // out, as there are no brackets to hold it.
        TableDefinition d = table(ModeCreate, {}, {constraint(QStringLiteral("U"), QStringLiteral("0"), {})});
        QCOMPARE(makeSql(d).table, QStringLiteral("CREATE TABLE S.T"));

        d = table(ModeReference, {c});
        d.globalTemporary = true;
        // The duration is a dictionary value. SYS$SESSION gives PRESERVE ROWS and SYS$TRANSACTION
        // gives DELETE ROWS, while a text that is neither, such as OTHER below, writes no ON
        // COMMIT clause.
        d.tempDuration = QStringLiteral("SYS$SESSION");
        d.tablespaceItems << QString();
        // Index 1 selects the empty name just appended, and the expected text has no TABLESPACE
        // line.
        d.tablespaceIndex = 1;
        QCOMPARE(
            makeSql(d).table,
            QStringLiteral("CREATE GLOBAL TEMPORARY TABLE S.T(\r\nC DATE) \r\nON COMMIT PRESERVE ROWS "));
        d.tempDuration = QStringLiteral("SYS$TRANSACTION");
        QCOMPARE(makeSql(d).table,
                 QStringLiteral("CREATE GLOBAL TEMPORARY TABLE S.T(\r\nC DATE) \r\nON COMMIT DELETE ROWS "));
        d.tempDuration = QStringLiteral("OTHER");
        QCOMPARE(makeSql(d).table, QStringLiteral("CREATE GLOBAL TEMPORARY TABLE S.T(\r\nC DATE) \r\n"));

        d = table(ModeCreate, {c, column(QStringLiteral("B"), QStringLiteral("DATE"))});
        d.tablespaceItems << QStringLiteral("USERS");
        // The appended USERS is at index 1, so the list starts out with one entry of its own.
        // Index 0, set further down, stands for no choice and writes no clause.
        d.tablespaceIndex = 1;
        QCOMPARE(makeSql(d).table,
                 QStringLiteral("CREATE TABLE S.T(\r\nC DATE, \r\nB DATE)  \r\nTABLESPACE USERS"));
        d.tablespaceIndex = 0;
        d.cluster = true;
        d.clusterSchema = QStringLiteral("S");
        d.clusterName = QStringLiteral("CL");
        // K1 has no column and is skipped, so the clause lists B alone.
        d.clusterRows = {ClusterRow{kUnmapped, QStringLiteral("K1")},
                         ClusterRow{QStringLiteral("B"), QStringLiteral("K2")}};
        QCOMPARE(makeSql(d).table,
                 QStringLiteral("CREATE TABLE S.T(\r\nC DATE, \r\nB DATE) \r\nCLUSTER S.CL(B)"));
        // A cluster that is not chosen yet is written as an empty name instead of being refused,
        // which lets the preview show a definition in progress. Refusing it is the task of
        // checkSave.
        d.clusterName = kNone;
        QVERIFY(makeSql(d).table.endsWith(QStringLiteral("CLUSTER S.(B)")));
    }

    void constraintClauses()
    {
        // Columns and referenced columns are written in list order, as (A, "b") and (PID, PID2).
        // The table has no column b, and the builder does not look for one; it writes the
        // constraint as given.
        ConstraintRow f = constraint(QStringLiteral("FK_C"), QStringLiteral("2"),
                                     {QStringLiteral("A"), QStringLiteral("b")},
                                     {QStringLiteral("PID"), QStringLiteral("PID2")});
        f.refSchema = QStringLiteral("S");
        f.refTable = QStringLiteral("P");
        // These four flags produce ON DELETE CASCADE, DEFERRABLE, INITIALLY DEFERRED and DISABLE,
        // in that order.
        f.refDel = f.deferrable = f.deferred = f.status = kTrue;
        ConstraintRow check = constraint(QStringLiteral("CK"), QStringLiteral("3"));
        check.check = QStringLiteral("A > 0; --");
        // kTrue here writes NOVALIDATE. The foreign key leaves the flag at kFalse and gets
        // VALIDATE, because it is disabled; an enabled constraint with the flag at kFalse, like
        // PK_T in createPreview, writes neither word.
        check.validated = kTrue;
        TableDefinition d =
            table(ModeCreate, {column(QStringLiteral("A"), QStringLiteral("DATE"))}, {f, check});
        QCOMPARE(
            makeSql(d).table,
            QStringLiteral(
                "CREATE TABLE S.T(\r\nA DATE, \r\n"
                "CONSTRAINT FK_C FOREIGN KEY(A, \"b\")\r\nREFERENCES S.P(PID, PID2) ON DELETE CASCADE\r\n"
                " DEFERRABLE INITIALLY DEFERRED\r\nDISABLE VALIDATE , \r\n"
                "CONSTRAINT CK CHECK(A > 0; --)\r\n NOVALIDATE) "));

        // The ADD clause of edit mode writes the disabled state without the blank.
        TableDefinition e = loadedTable();
        // The new key goes between the loaded X and the empty row. X is unchanged, so the ADD
        // clause holds the new key alone.
        e.constraints.insert(1, f);
        QCOMPARE(
            makeSql(e).table,
            QStringLiteral(
                "ALTER TABLE S.T\r\nADD(CONSTRAINT FK_C FOREIGN KEY(A, \"b\")\r\nREFERENCES S.P(PID, PID2) "
                "ON DELETE CASCADE\r\n DEFERRABLE INITIALLY DEFERRED\r\nDISABLE VALIDATE)"));
    }

    void alterStatements()
    {
        TableDefinition d = loadedTable();
        d.columns[0].dataSize = QStringLiteral("20");
        // In edit mode this sets delFlg and keeps the row, because the column still exists in the
        // database until the DROP has run.
        QVERIFY(d.deleteRows({1}));
        QCOMPARE(d.columns[1].delFlg, kFlag);
        // The arguments are the grid, the constraint row and the row in its column list, with -1
        // when the whole constraint is meant.
        QVERIFY(d.deleteConstraint(GridFocus::Const, 0, -1));
        const TableSql sql = makeSql(d);
        // The changes and the dropped constraint share one ALTER TABLE, and the columns are
        // dropped in a statement of their own after it. The displayed text puts a semicolon
        // between the two and none at the end.
        QCOMPARE(sql.table.split(kCrLf),
                 (QStringList{QStringLiteral("ALTER TABLE S.T"), QStringLiteral("  MODIFY(C VARCHAR2(20))"),
                              QStringLiteral("  DROP CONSTRAINT X CASCADE;"),
                              QStringLiteral("ALTER TABLE S.T DROP(D) CASCADE CONSTRAINTS")}));
        QCOMPARE(sql.sql, sql.table);
        // The steps are the same statements as they are sent one by one, so the separating
        // semicolon is gone. Neither of them creates the table, hence false.
        QCOMPARE(
            sql.steps,
            (DesignerSteps{
                {QStringLiteral("ALTER TABLE S.T\r\n  MODIFY(C VARCHAR2(20))\r\n  DROP CONSTRAINT X CASCADE"),
                 false},
                {QStringLiteral("ALTER TABLE S.T DROP(D) CASCADE CONSTRAINTS"), false}}));
    }

    void alterEdgeCases()
    {
        TableDefinition d = loadedTable();
        TableSql sql = makeSql(d);
        // An unchanged table gives no text and no steps, so a save has nothing to send.
        QVERIFY(sql.table.isEmpty() && sql.comment.isEmpty() && sql.sql.isEmpty() && sql.steps.isEmpty());

        d.remarks = QStringLiteral("new");
        QCOMPARE(makeSql(d).sql, QStringLiteral("COMMENT ON TABLE S.T IS 'new'"));
        d.loadedComment = QStringLiteral("new");
        // The loaded comment was "new" and the field is now empty. That is a difference as well,
        // and it is written as an empty literal to clear the comment in the database.
        d.remarks.clear();
        QCOMPARE(makeSql(d).sql, QStringLiteral("COMMENT ON TABLE S.T IS ''"));

        d = loadedTable();
        d.columns[1].delFlg = kFlag;
        QCOMPARE(makeSql(d).table, QStringLiteral("ALTER TABLE S.T DROP(D) CASCADE CONSTRAINTS"));
        // A flagged column that was also changed gets both statements: the MODIFY first and then
        // the DROP.
        d.columns[1].dataSize = QStringLiteral("5");
        QCOMPARE(makeSql(d).table, QStringLiteral("ALTER TABLE S.T\r\n  MODIFY(D NUMBER(5, 0));\r\n"
                                                  "ALTER TABLE S.T DROP(D) CASCADE CONSTRAINTS"));

        d = loadedTable();
        // Here the loaded copies change and not the cells. A default that was 'x' and is now empty
        // must be written as DEFAULT NULL, and a column that goes from "N" back to "Y" needs an
        // explicit NULL, or the database would keep the old settings.
        d.columns[0].defaultDataDef = QStringLiteral("'x'");
        d.columns[0].nullDef = QStringLiteral("N");
        d.columns[1].nullable = QStringLiteral("N");
        // The blanks around the 0 stay in the MODIFY clause, which accounts for the double blanks
        // in the expected text. Create mode trims them.
        d.columns[1].defaultData = QStringLiteral(" 0 ");
        QCOMPARE(makeSql(d).table,
                 QStringLiteral("ALTER TABLE S.T\r\n  MODIFY(C VARCHAR2(10) DEFAULT NULL NULL, "
                                "D NUMBER DEFAULT  0  NOT NULL)"));

        d = loadedTable();
        // The two flags lead to different clauses: deferred goes into MODIFY CONSTRAINT, and
        // status is written separately as DISABLE CONSTRAINT.
        d.constraints[0].deferred = kTrue;
        d.constraints[0].status = kTrue;
        // Dropped names are kept as typed, quotes included, so the builder can write them without
        // quoting them again.
        d.droppedConstraints << QStringLiteral("\"x y\"");
        QCOMPARE(makeSql(d).table,
                 QStringLiteral("ALTER TABLE S.T\r\nMODIFY \r\nCONSTRAINT X INITIALLY DEFERRED\r\n"
                                "DISABLE CONSTRAINT X\r\n  DROP CONSTRAINT \"x y\" CASCADE"));

        d = loadedTable();
        ColumnRow e = column(QStringLiteral("E"), QStringLiteral("DATE"));
        // The semicolon must not cut the comment into two steps, and the apostrophe has to be
        // doubled inside the literal. The expected steps are therefore two and not three.
        e.comments = QStringLiteral("a;b'c");
        d.columns.insert(2, e);
        sql = makeSql(d);
        QCOMPARE(sql.sql,
                 QStringLiteral("ALTER TABLE S.T\r\nADD(E DATE);\r\nCOMMENT ON COLUMN S.T.E IS 'a;b''c'"));
        QCOMPARE(sql.steps, (DesignerSteps{{QStringLiteral("ALTER TABLE S.T\r\nADD(E DATE)"), false},
                                           {QStringLiteral("COMMENT ON COLUMN S.T.E IS 'a;b''c'"), false}}));
    }

    void commentRules()
    {
        // Reference and create-like mode write every comment there is, edit and create
        // mode only what differs from the loaded copy.
        TableDefinition d = loadedTable();
        // Cell and loaded copy agree, so edit mode leaves this comment out. The same holds for
        // column C; only D's comment is new.
        d.remarks = d.loadedComment = QStringLiteral("t");
        d.columns[0].comments = d.columns[0].commentsDef = QStringLiteral("c");
        d.columns[1].comments = QStringLiteral("d");
        QCOMPARE(makeSql(d).comment, QStringLiteral("COMMENT ON COLUMN S.T.D IS 'd'"));
        // The same data in another mode: now the table counts as one to be written in full, and
        // the comments equal to their loaded copies appear too.
        d.mode = ModeReference;
        const TableSql sql = makeSql(d);
        QCOMPARE(sql.comment,
                 QStringLiteral("COMMENT ON TABLE S.T IS 't'; \r\nCOMMENT ON COLUMN S.T.C IS 'c'; \r\n"
                                "COMMENT ON COLUMN S.T.D IS 'd'"));
        QVERIFY(sql.sql.startsWith(QStringLiteral("CREATE TABLE S.T(\r\nC VARCHAR2(10), \r\nD NUMBER, \r\n"
                                                  "CONSTRAINT X UNIQUE(C));\r\nCOMMENT ON TABLE")));
        // One CREATE, one table comment and two column comments.
        QCOMPARE(sql.steps.size(), 4);
    }

    void stepsAfterAHalfWayFailure()
    {
        // Create-like: the CREATE ran, the comments did not.
        TableDefinition d = loadedTable();
        d.mode = ModeCreateLike;
        d.tableName = QStringLiteral("T2");
        // Comment and loaded copy are equal, yet the comment must be written, since the new table
        // T2 has none.
        d.columns[0].comments = d.columns[0].commentsDef = QStringLiteral("c");
        TableSql sql = makeSql(d);
        QCOMPARE(sql.steps.size(), 2);
        QVERIFY(sql.steps[0].createsObject);
        // stepDone records in the definition that this statement has run. Building the text again
        // then yields just the rest, so a repeated save does not try to create T2 a second time.
        stepDone(d, sql.steps[0]);
        sql = makeSql(d);
        QCOMPARE(sql.sql, QStringLiteral("COMMENT ON COLUMN S.T2.C IS 'c'"));
        QCOMPARE(sql.steps, (DesignerSteps{{sql.sql, false}}));
        stepDone(d, sql.steps[0]);
        QVERIFY(makeSql(d).steps.isEmpty());

        // Edit: the ALTER ran, the drop of columns failed.
        d = loadedTable();
        // The changed size, the new column E and the new constraint U2 all go into the first
        // statement, and the drop of D is the second. That makes the two steps expected below.
        d.columns[0].dataSize = QStringLiteral("20");
        d.columns[1].delFlg = kFlag;
        d.columns.insert(2, column(QStringLiteral("E"), QStringLiteral("DATE")));
        d.constraints.insert(1, constraint(QStringLiteral("U2"), QStringLiteral("0"), {QStringLiteral("E")}));
        sql = makeSql(d);
        QCOMPARE(sql.steps.size(), 2);
        // From here on the new size, E and U2 count as loaded. If they did not, the next text
        // would alter the size and add them again.
        stepDone(d, sql.steps[0]);
        sql = makeSql(d);
        QCOMPARE(sql.sql, QStringLiteral("ALTER TABLE S.T DROP(D) CASCADE CONSTRAINTS"));
        stepDone(d, sql.steps[0]);
        QVERIFY(makeSql(d).sql.isEmpty());
        // Once the drop is done, the flagged row leaves the model. E moves up from index 2 to 1,
        // and its number becomes "2".
        QCOMPARE(d.columnCount(), 2);
        QCOMPARE(d.columns[1].colName, QStringLiteral("E"));
        QCOMPARE(d.columns[1].colNo, QStringLiteral("2"));
    }

    // ---- the grid rules ----

    void typingANewColumn()
    {
        TableDefinition d = table(ModeCreate, {});
        // Reaching a cell remembers its value, and the edit falls back on that value when the text
        // is empty. The call therefore comes before the edit, here and in the tests below.
        d.takePrevValues(0, Col::ColName);
        // Typing a name into the empty last row turns it into a column: the name is folded to
        // upper case, the number and VARCHAR2 with size 10 are filled in, and a new empty row
        // follows.
        d.tableEdited(0, Col::ColName, QStringLiteral("abc"), {});
        QCOMPARE(d.columns.size(), 2);
        const ColumnRow &r = d.columns[0];
        QCOMPARE(r.colName, QStringLiteral("ABC"));
        QCOMPARE(r.colNo, QStringLiteral("1"));
        QCOMPARE(r.schema, kNone);
        QCOMPARE(r.dataType, QStringLiteral("VARCHAR2"));
        QCOMPARE(r.dataSize, QStringLiteral("10"));
        QVERIFY(d.columns[1].isEmptyRow());
        QVERIFY(d.modified);
        QCOMPARE(d.columnNames, QStringList{QStringLiteral("ABC")});

        // Row 1 is the empty row that the first edit appended. A name in quotes keeps its case and
        // its quotes.
        d.tableEdited(1, Col::ColName, QStringLiteral("\"q r\""), {});
        QCOMPARE(d.columns[1].colName, QStringLiteral("\"q r\""));

        // An emptied cell gets the value it had when it was reached.
        d.takePrevValues(0, Col::ColName);
        d.tableEdited(0, Col::ColName, QString(), {});
        QCOMPARE(d.columns[0].colName, QStringLiteral("ABC"));
        d.takePrevValues(0, Col::DataSize);
        d.tableEdited(0, Col::DataSize, QString(), {});
        QCOMPARE(d.columns[0].dataSize, QStringLiteral("10"));
    }

    void typeChanges_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("scale");
        // typeChanges starts each row from size 7 and scale 2, so a reset is visible. NUMBER gets
        // 10 and 0, CHAR gets 10 and no scale, and DATE and LONG RAW lose both values.
        QTest::newRow("VARCHAR2 to NUMBER") << "VARCHAR2"
                                            << "NUMBER"
                                            << "10"
                                            << "0";
        QTest::newRow("NUMBER to DATE") << "NUMBER"
                                        << "DATE"
                                        << ""
                                        << "";
        QTest::newRow("VARCHAR2 to LONG RAW") << "VARCHAR2"
                                              << "LONG RAW"
                                              << ""
                                              << "";
        QTest::newRow("NUMBER to CHAR") << "NUMBER"
                                        << "CHAR"
                                        << "10"
                                        << "";
        // An empty type restores NUMBER. This must not count as a change of type, so 7 and 2 stay
        // as they were.
        QTest::newRow("emptied type comes back") << "NUMBER"
                                                 << ""
                                                 << "7"
                                                 << "2";
    }

    void typeChanges()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TableDefinition d =
            table(ModeCreate, {column(QStringLiteral("A"), from, QStringLiteral("7"), QStringLiteral("2"))});
        d.takePrevValues(0, Col::DataType);
        d.tableEdited(0, Col::DataType, to, {});
        QCOMPARE(d.columns[0].dataType, to.isEmpty() ? from : to);
        QTEST(d.columns[0].dataSize, "size");
        QTEST(d.columns[0].dataScale, "scale");
    }

    void renamingAColumnRenamesItsConstraintEntries()
    {
        // The column cell holds the name with its quotes, while the constraint lists it without
        // them. The rename has to match the two forms.
        TableDefinition d = table(ModeCreate,
                                  {column(QStringLiteral("\"a b\""), QStringLiteral("DATE")),
                                   column(QStringLiteral("C"), QStringLiteral("DATE"))},
                                  {constraint(QStringLiteral("U1"), QStringLiteral("0"),
                                              {QStringLiteral("a b"), QStringLiteral("C")})});
        // This fills constColumns, the grid below, from constraint 0. The entry now exists twice,
        // in the stored list and in the grid, and the rename must reach both.
        d.constFocused(0, ConstFocusEvent::ChangeNode);
        d.takePrevValues(0, Col::ColName);
        d.tableEdited(0, Col::ColName, QStringLiteral("\"c d\""), {});
        QCOMPARE(d.constraints[0].columns[0].column, QStringLiteral("c d"));
        QCOMPARE(d.constColumns[0].column, QStringLiteral("c d"));
        // Only the renamed column's entries follow.
        QCOMPARE(d.constraints[0].columns[1].column, QStringLiteral("C"));
        // C comes first although "c d" is the first column, so this list does not follow the order
        // of the rows. The names in it have no quotes.
        QCOMPARE(d.columnNames, (QStringList{QStringLiteral("C"), QStringLiteral("c d")}));
        QCOMPARE(makeSql(d).table.split(kCrLf).last(), QStringLiteral("CONSTRAINT U1 UNIQUE(\"c d\", C)) "));
    }

    void deletingAColumnKeepsTheOtherConstraints()
    {
        // U1 covers A and B, U2 covers A alone. Deleting A has to shorten U1 and remove U2, which
        // would have no column left.
        ConstraintRow both =
            constraint(QStringLiteral("U1"), QStringLiteral("0"), {QStringLiteral("A"), QStringLiteral("B")});
        both.status = both.deferrable = kTrue;
        // A check constraint has an empty column list from the start. It must not be mistaken for
        // a key whose last column was deleted.
        ConstraintRow check = constraint(QStringLiteral("CK"), QStringLiteral("3"));
        check.check = QStringLiteral("B > 0");
        ConstraintRow foreign = constraint(QStringLiteral("F1"), QStringLiteral("2"), {QStringLiteral("B")},
                                           {QStringLiteral("ID")});
        foreign.refSchema = QStringLiteral("S");
        foreign.refTable = QStringLiteral("P");
        foreign.refDel = kTrue;
        TableDefinition d =
            table(ModeCreate,
                  {column(QStringLiteral("A"), QStringLiteral("DATE")),
                   column(QStringLiteral("B"), QStringLiteral("DATE")),
                   column(QStringLiteral("C"), QStringLiteral("DATE"))},
                  {both, constraint(QStringLiteral("U2"), QStringLiteral("0"), {QStringLiteral("A")}), check,
                   foreign});
        QVERIFY(d.deleteRows({0}));
        QCOMPARE(d.columnCount(), 2);
        QCOMPARE(d.columns[0].colNo, QStringLiteral("1"));
        QCOMPARE(d.constraintCount(), 3);
        // The expected U1 differs from the old one in its first column alone. Comparing whole rows
        // proves that flags such as status and deferrable survive the deletion.
        both.columns.removeFirst();
        QCOMPARE(d.constraints[0], both);
        QCOMPARE(d.constraints[1], check);
        QCOMPARE(d.constraints[2], foreign);
        QVERIFY(d.constraints[3].isEmptyRow());
    }

    void deletingInEditModeFlags()
    {
        TableDefinition d = loadedTable();
        d.columns.insert(2, column(QStringLiteral("E"), QStringLiteral("DATE")));
        // The two rows are treated differently: C is loaded and gets the flag, E is new and is
        // removed at once. That leaves C and D in the count, but only D among the names offered
        // for constraints.
        QVERIFY(d.deleteRows({0, 2}));
        QCOMPARE(d.columnCount(), 2);
        QCOMPARE(d.columns[0].delFlg, kFlag);
        QCOMPARE(d.columnNames, QStringList{QStringLiteral("D")});
        // The loaded constraint keeps its columns.
        QCOMPARE(d.constraints[0].columns.size(), 1);
        // Deleting a flagged column again takes the flag back, so the operation works as a switch.
        QVERIFY(d.deleteRows({0}));
        QVERIFY(d.columns[0].delFlg.isEmpty());
        TableDefinition empty = table(ModeCreate, {});
        // The empty row cannot be deleted. The call reports false and must not mark the definition
        // as modified.
        QVERIFY(!empty.deleteRows({0}));
        QVERIFY(!empty.modified);
    }

    void movingRows()
    {
        TableDefinition d = table(ModeCreate, {column(QStringLiteral("A"), QStringLiteral("DATE")),
                                               column(QStringLiteral("B"), QStringLiteral("DATE"))});
        // The numbers are set by hand because table() leaves them empty; the test then checks that
        // they stay with the positions and not with the columns.
        d.columns[0].colNo = QStringLiteral("1");
        d.columns[1].colNo = QStringLiteral("2");
        // The moves return the row where the column ends up, so the caller can keep it selected. A
        // move that is not possible returns the row unchanged.
        QCOMPARE(d.moveUp(0), 0);
        QCOMPARE(d.moveDown(1), 1); // never below the empty row
        QCOMPARE(d.moveDown(0), 1);
        QCOMPARE(d.columns[0].colName, QStringLiteral("B"));
        QCOMPARE(d.columns[0].colNo, QStringLiteral("1"));
        QCOMPARE(d.columns[1].colNo, QStringLiteral("2"));
        QCOMPARE(d.moveUp(1), 0);
        QCOMPARE(d.columns[0].colName, QStringLiteral("A"));
        // Row 2 is the empty row, which has to remain the last one.
        QCOMPARE(d.moveUp(2), 2);
    }

    void columnEditors_data()
    {
        QTest::addColumn<ColumnRow>("row");
        QTest::addColumn<QString>("enabled");
        // Until a name is typed, no other cell of the row can be edited.
        QTest::newRow("empty row") << ColumnRow{} << "colName";
        // The type decides on size and scale: NUMBER has both, FLOAT has a size alone, and DATE
        // has neither.
        QTest::newRow("NUMBER") << column(QStringLiteral("A"), QStringLiteral("NUMBER"))
                                << "colName schema dataType dataSize dataScale nullable defaultData comments";
        QTest::newRow("FLOAT") << column(QStringLiteral("A"), QStringLiteral("FLOAT"))
                               << "colName schema dataType dataSize nullable defaultData comments";
        QTest::newRow("DATE") << column(QStringLiteral("A"), QStringLiteral("DATE"))
                              << "colName schema dataType nullable defaultData comments";
        // The cells open one after another: a schema opens reference, reference at kTrue opens
        // usefulSchema, and a value there opens usefulTable. An object type has no size or scale.
        ColumnRow object = column(QStringLiteral("A"), QStringLiteral("T1"));
        object.schema = QStringLiteral("S");
        QTest::newRow("object type") << object
                                     << "colName schema dataType reference nullable defaultData comments";
        object.reference = kTrue;
        QTest::newRow("REF")
            << object << "colName schema dataType reference nullable defaultData usefulSchema comments";
        object.usefulSchema = QStringLiteral("S");
        QTest::newRow("REF with scope owner")
            << object
            << "colName schema dataType reference nullable defaultData usefulSchema usefulTable comments";
    }

    void columnEditors()
    {
        QFETCH(ColumnRow, row);
        TableDefinition d = table(ModeCreate, {});
        // The row goes in front of the table's own empty row, so it is row 0 for the update that
        // follows.
        d.columns.insert(0, row);
        d.updateColumnEditors(0);
        const ColumnEditors &e = d.columnEditors;
        QStringList on;
        // The order of this list sets the order of the words in the expected texts. A flag added
        // here needs its place in those texts too.
        const std::pair<const char *, bool> flags[] = {
            {"colName", e.colName},         {"schema", e.schema},           {"dataType", e.dataType},
            {"dataSize", e.dataSize},       {"dataScale", e.dataScale},     {"reference", e.reference},
            {"nullable", e.nullable},       {"defaultData", e.defaultData}, {"usefulSchema", e.usefulSchema},
            {"usefulTable", e.usefulTable}, {"comments", e.comments}};
        for (const auto &[name, enabled] : flags) {
            if (enabled)
                on << QString::fromLatin1(name);
        }
        QTEST(on.join(u' '), "enabled");
    }

    void loadedColumnKeepsItsName()
    {
        TableDefinition d = loadedTable();
        d.columns.insert(2, column(QStringLiteral("E"), QStringLiteral("DATE")));
        // C exists in the database and edit mode has no rename, so its name is locked. E in row 2
        // is new and can still be named.
        d.updateColumnEditors(0);
        QVERIFY(!d.columnEditors.colName);
        d.updateColumnEditors(2);
        QVERIFY(d.columnEditors.colName);
    }

    void oneChangedExistingConstraintAtATime()
    {
        TableDefinition d = loadedTable();
        d.constraints.insert(
            1, loadedConstraint(constraint(QStringLiteral("Y"), QStringLiteral("1"), {QStringLiteral("D")})));
        // An empty warning means that the edit was accepted.
        QVERIFY(d.constEdited(0, ConstCol::Deferred, kTrue, {}).isEmpty());
        // X already carries a change, so changing Y as well is refused. The cell of Y has to keep
        // its old value, and the change made to X must stay.
        const GridWarning warning = d.constEdited(1, ConstCol::Validated, kTrue, {});
        QCOMPARE(warning.message, QStringLiteral("複数の制約を変更することはできません。"));
        QCOMPARE(warning.page, 1);
        QCOMPARE(d.constraints[1].validated, kFalse);
        QCOMPARE(d.constraints[0].deferred, kTrue);
        // The disabled flag is not limited.
        QVERIFY(d.constEdited(1, ConstCol::Status, kTrue, {}).isEmpty());
    }

    void constraintKinds()
    {
        TableDefinition d = table(ModeCreate, {column(QStringLiteral("A"), QStringLiteral("DATE"))});
        d.constFocused(0, ConstFocusEvent::ChangeNode);
        // A name typed into the empty row makes a unique key, type "0", in upper case. The new
        // row, the list name and the caption of the lower grid follow from this one edit.
        d.constEdited(0, ConstCol::Name, QStringLiteral("fk_a"), {});
        QCOMPARE(d.constraints[0].name, QStringLiteral("FK_A"));
        QCOMPARE(d.constraints[0].type, QStringLiteral("0"));
        QCOMPARE(d.constraints[0].listName, QStringLiteral("FK_A"));
        QCOMPARE(d.constraints.size(), 2);
        QCOMPARE(d.constColCaption, QStringLiteral(" 制約の定義 ： FK_A "));

        const DictRead read =
            reader({{QStringLiteral("FROM DBA_TABLES"), {QStringLiteral("P"), QStringLiteral("Q")}},
                    {QStringLiteral("FROM DBA_TAB_COLUMNS"), {QStringLiteral("ID")}}});
        // Type "2" makes it a foreign key, which opens the cells for the reference.
        d.constEdited(0, ConstCol::Type, QStringLiteral("2"), read);
        QVERIFY(d.constraintEditors.refSchema && d.constraintEditors.refColName);
        // The drop-down call comes before the edit, as a list is opened before an entry is picked.
        // Choosing a schema then loads the table names through the reader, and choosing a table
        // loads its columns.
        d.refSchemaDropDown(0);
        d.constEdited(0, ConstCol::RefSchema, QStringLiteral("S"), read);
        QCOMPARE(d.refTables, (QStringList{QStringLiteral("P"), QStringLiteral("Q")}));
        d.refTableDropDown(0);
        d.constEdited(0, ConstCol::RefTable, QStringLiteral("P"), read);
        QCOMPARE(d.refColumns, QStringList{QStringLiteral("ID")});
        d.constEdited(0, ConstCol::RefDel, kTrue, read);

        // A foreign key's definition row is complete with both cells.
        d.constColEdited(0, 0, QStringLiteral("A"));
        // With A alone the pair is incomplete and no further row appears. The referenced column
        // completes it and adds the next empty row.
        QCOMPARE(d.constColumns.size(), 1);
        d.constColEdited(0, 1, QStringLiteral("ID"));
        QCOMPARE(d.constColumns.size(), 2);
        QCOMPARE(d.constraints[0].columns, (QList<ConstColumn>{{QStringLiteral("A"), QStringLiteral("ID")}}));

        // Another referenced table empties the referenced columns, list and grid alike.
        d.refTableDropDown(0);
        // Q replaces P, so ID may not exist there. The table's own column A is kept, and just its
        // partner is cleared.
        d.constEdited(0, ConstCol::RefTable, QStringLiteral("Q"), read);
        QCOMPARE(d.constraints[0].columns, (QList<ConstColumn>{{QStringLiteral("A"), QString()}}));
        QVERIFY(d.constColumns[0].refColumn.isEmpty());

        // FOREIGN to UNIQUE: the reference goes, the stored column list stays.
        d.constEdited(0, ConstCol::Type, QStringLiteral("0"), read);
        QVERIFY(d.constraints[0].refSchema.isEmpty() && d.constraints[0].refTable.isEmpty());
        QCOMPARE(d.constraints[0].refDel, kFalse);
        // The grid is down to one row while the stored list still holds A. The grid is filled from
        // the stored list again when the constraint gets the focus, and then shows A and an empty
        // row.
        QCOMPARE(d.constColumns.size(), 1);
        QCOMPARE(d.constraints[0].columns.size(), 1);
        QVERIFY(d.refTables.isEmpty() && d.refColumns.isEmpty());
        d.constFocused(0, ConstFocusEvent::ChangeNode);
        QCOMPARE(d.constColumns.size(), 2);

        // A unique key's rows grow with each column.
        d.constColEdited(1, 0, QStringLiteral("B"));
        QCOMPARE(d.constColumns.size(), 3);
    }

    void deletingConstraints()
    {
        TableDefinition d = loadedTable();
        d.constraints[0].name = QStringLiteral("\"x y\"");
        d.constFocused(0, ConstFocusEvent::ChangeNode);
        QVERIFY(!d.constraintEditors.constColEditable);
        QVERIFY(!d.deleteConstraint(GridFocus::ConstCol, 0, 0)); // a loaded key keeps its columns
        QVERIFY(!d.deleteConstraint(GridFocus::Const, 1, -1));   // the empty row stays
        // X is loaded, so its deletion must leave a trace for the DROP: the name goes into
        // droppedConstraints with its quotes.
        QVERIFY(d.deleteConstraint(GridFocus::Const, 0, -1));
        QCOMPARE(d.droppedConstraints, QStringList{QStringLiteral("\"x y\"")});
        // The index of the last dropped name, 0 while the list has a single entry.
        QCOMPARE(d.droppedConstraintLast(), 0);
        QCOMPARE(d.constColCaption, QStringLiteral(" 制約の定義 "));
        QCOMPARE(makeSql(d).table, QStringLiteral("ALTER TABLE S.T\r\n  DROP CONSTRAINT \"x y\" CASCADE"));

        // The deletion left just the empty row, so index 0 puts the new key in front of it.
        d.constraints.insert(0, constraint(QStringLiteral("U2"), QStringLiteral("0"),
                                           {QStringLiteral("C"), QStringLiteral("D")}));
        d.constFocused(0, ConstFocusEvent::ChangeNode);
        // Unlike the loaded key, a new key may lose single columns. D remains, and the grid shows
        // it together with the empty row.
        QVERIFY(d.deleteConstraint(GridFocus::ConstCol, 0, 0));
        QCOMPARE(d.constraints[0].columns, (QList<ConstColumn>{{QStringLiteral("D"), QString()}}));
        QCOMPARE(d.constColumns.size(), 2);
        // The database does not know U2, so nothing is added to the dropped names and the count
        // stays at one.
        QVERIFY(d.deleteConstraint(GridFocus::Const, 0, -1));
        QCOMPARE(d.droppedConstraints.size(), 1);
    }

    void referenceModeOpensNoMenu()
    {
        TableDefinition d = loadedTable();
        QVERIFY(d.popupAllowed());
        d.mode = ModeReference;
        QVERIFY(!d.popupAllowed());
        // Assigning mode changes a plain field, so the editor flags need this call to follow it.
        // popupAllowed looks at the mode directly and already gives the new answer above.
        d.applyModeEditors();
        QVERIFY(!d.columnEditors.colName);
        QVERIFY(!d.constraintEditors.constEditable && !d.constraintEditors.constColEditable);
    }

    void objectTypeOption()
    {
        // The row has a scale and no size, which shows what is reset when the option is switched
        // off.
        ColumnRow object =
            column(QStringLiteral("A"), QStringLiteral("ADDR_T"), QString(), QStringLiteral("3"));
        object.schema = QStringLiteral("S");
        object.reference = kTrue;
        object.usefulSchema = QStringLiteral("S");
        ColumnRow plain = column(QStringLiteral("B"), QStringLiteral("DATE"));
        // A built-in type with a leftover scope table. Switching the option off must clear this
        // too, but must leave the type DATE alone.
        plain.usefulTable = QStringLiteral("X");
        TableDefinition d = table(ModeCreate, {object, plain});
        d.abstractionTypeClicked(true);
        QVERIFY(d.objectColumnsVisible());
        // Without object types the column falls back to VARCHAR2 with size 10, and schema,
        // reference and scope are reset. The scale is not touched and stays "3".
        d.abstractionTypeClicked(false);
        QCOMPARE(d.columns[0].schema, kNone);
        QCOMPARE(d.columns[0].dataType, QStringLiteral("VARCHAR2"));
        QCOMPARE(d.columns[0].dataSize, QStringLiteral("10"));
        QCOMPARE(d.columns[0].dataScale, QStringLiteral("3"));
        QCOMPARE(d.columns[0].reference, kFalse);
        QVERIFY(d.columns[0].usefulSchema.isEmpty());
        QVERIFY(d.columns[1].usefulTable.isEmpty());
        QCOMPARE(d.columns[1].dataType, QStringLiteral("DATE"));
    }

    void clusterOption()
    {
        TableDefinition d = table(ModeCreate, {column(QStringLiteral("A"), QStringLiteral("DATE"))});
        d.tablespaceItems << QStringLiteral("USERS");
        d.tablespaceIndex = 1;
        const DictRead read = reader({{QStringLiteral("FROM DBA_CLUSTERS"), {QStringLiteral("CL")}},
                                      {QStringLiteral("FROM DBA_TAB_COLUMNS"),
                                       {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")}}});
        d.clusterClicked(true);
        // A clustered table is stored with its cluster and takes no tablespace of its own, so
        // ticking the box drops the choice of USERS and locks the field.
        QCOMPARE(d.tablespaceIndex, 0);
        QVERIFY(!d.tablespaceEnabled && d.clusterControlsEnabled);
        d.clusterSchemaChanged(QStringLiteral("S"), read);
        // kNone comes first and is preselected, so choosing a schema does not yet choose a
        // cluster.
        QCOMPARE(d.clusterNameItems, (QStringList{kNone, QStringLiteral("CL")}));
        QCOMPARE(d.clusterName, kNone);
        d.clusterNameChanged(QStringLiteral("CL"), read);
        QCOMPARE(d.clusterRows.size(), 3);
        // The cluster's columns arrive as one row each, with no table column assigned. The clause
        // stays empty, as S.CL(), until one is mapped.
        QCOMPARE(d.clusterRows[2], (ClusterRow{kUnmapped, QStringLiteral("K3")}));
        QVERIFY(makeSql(d).table.endsWith(QStringLiteral("CLUSTER S.CL()")));
        d.clusterEdited(1, QStringLiteral("A"));
        QVERIFY(makeSql(d).table.endsWith(QStringLiteral("CLUSTER S.CL(A)")));
        d.clusterClicked(false);
        QVERIFY(d.tablespaceEnabled && !d.clusterControlsEnabled);
        // Unticking the box keeps the cluster name, so the choice is still there if the box is
        // ticked again.
        QCOMPARE(d.clusterName, QStringLiteral("CL"));

        // While loading only the box's state changes.
        TableDefinition loading = table(ModeCreate, {});
        // Ticks set while a definition is being loaded are not edits by the user, so they must not
        // lock the tablespace or mark the table as modified.
        loading.loading = true;
        loading.clusterClicked(true);
        QVERIFY(loading.cluster && loading.tablespaceEnabled && !loading.modified);
    }

    // ---- the checks ----

    void refusals_data()
    {
        QTest::addColumn<int>("index");
        const QList<RefusalCase> cases = refusalCases();
        // Only the index goes through Qt's data table. The test builds the list again and picks
        // its case by that number.
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void refusals()
    {
        QFETCH(int, index);
        const RefusalCase c = refusalCases().at(index);
        FakeDatabase db;
        CheckContext context;
        // By default the login differs from the target schema S, so creating a table there needs
        // CREATE ANY TABLE.
        context.loginUser = QStringLiteral("SYSTEM");
        context.selectedSchema = QStringLiteral("S");
        // The case changes the database and the context after the defaults are set and before the
        // check runs, so its values win.
        c.database(db, context);
        const TableDefinition d = c.definition();
        const CheckResult result = checkSave(d, context, db.queries());
        // Compared first on its own, so that a failure prints the two messages; the comparison of
        // the whole result then covers page, focus and rows.
        QCOMPARE(result.message, c.expected.message);
        QCOMPARE(result, c.expected);
    }

    void checkStatements()
    {
        // Schema and table are quoted here even where the name would not need it, while a column
        // gets quotes when its name calls for them. The blank at the end is part of the text.
        QCOMPARE(nullTestSql(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("c d")),
                 QStringLiteral("SELECT \"c d\" FROM \"S\".\"T\" WHERE \"c d\" IS NULL "));
        QCOMPARE(nullTestSql(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("C")),
                 QStringLiteral("SELECT C FROM \"S\".\"T\" WHERE C IS NULL "));
        QCOMPARE(rowCountSql(QStringLiteral("S"), QStringLiteral("T")),
                 QStringLiteral("SELECT COUNT(*) FROM \"S\".\"T\" "));
    }

    void checksAskInTheirOrder()
    {
        TableDefinition d =
            table(ModeCreate, {column(QStringLiteral("A"), QStringLiteral("DATE"))},
                  {constraint(QStringLiteral("U1"), QStringLiteral("0"), {QStringLiteral("A")})});
        // Without a remark the comment privilege would not be needed; the text is here to make
        // that question appear in the list.
        d.remarks = QStringLiteral("r");
        FakeDatabase db;
        CheckContext context;
        QVERIFY(checkSave(d, context, db.queries()).ok());
        // Privileges are asked first, then the table name, then the constraint name. A new table
        // has no rows, so neither the NULL test nor the row count appears.
        QCOMPARE(
            db.asked,
            (QStringList{QStringLiteral("CREATE ANY TABLE"), QStringLiteral("COMMENT ANY TABLE"),
                         dict::designerTableExists(QStringLiteral("S"), QStringLiteral("T")).dba,
                         dict::designerConstraintExists(QStringLiteral("S"), QStringLiteral("U1")).dba}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// at the end because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestTableRules)
#include "tst_tablerules.moc"
