// The type designer's statements and loading rules, compared as exact text.

#include "designers/code/TypeRules.h"

#include <QtTest>

using namespace TypeRules;

Q_DECLARE_METATYPE(TypeRules::TypeDefinition)

namespace {

const QString kCrLf = QStringLiteral("\r\n");

TypeDefinition collection(int kind, const QString &elemType, const QString &size = QString(),
                          const QString &scale = QString())
{
    TypeDefinition t;
    t.kind = kind;
    t.owner = QStringLiteral("S");
    t.name = QStringLiteral("V");
    t.bound = QStringLiteral("10");
    t.elemSchema = kNoSchema;
    t.elemType = elemType;
    t.size = size;
    t.scale = scale;
    return t;
}

TypeDefinition object(const QList<Attribute> &attributes, const QList<Method> &methods = {})
{
    TypeDefinition t;
    t.kind = ObjectType;
    t.owner = QStringLiteral("S");
    t.name = QStringLiteral("T");
    t.attributes = attributes;
    t.methods = methods;
    return t;
}

Attribute attr(const QString &name, const QString &type, const QString &size = QString(),
               const QString &scale = QString())
{
    Attribute a;
    a.name = name;
    a.type = type;
    a.size = size;
    a.scale = scale;
    return a;
}

Method method(const QString &name, const QString &kind, const QString &result = QString(),
              const QList<Parameter> &parameters = {})
{
    Method m;
    m.name = name;
    m.kind = kind;
    m.result = result;
    m.resultName = result;
    m.parameters = parameters;
    return m;
}

Parameter param(const QString &name, const QString &direction, const QString &type)
{
    Parameter p;
    p.name = name;
    p.direction = direction;
    p.type = type;
    return p;
}

} // namespace

class TestTypeRules : public QObject
{
    Q_OBJECT

private slots:
    void typeStatement_data()
    {
        QTest::addColumn<TypeDefinition>("type");
        QTest::addColumn<QString>("expected");

        QTest::newRow("varray of varchar2")
            << collection(VArray, QStringLiteral("VARCHAR2"), QStringLiteral("20"))
            << "CREATE TYPE S.V AS " + kCrLf + "VARRAY(10) OF VARCHAR2(20)";
        TypeDefinition edit = collection(VArray, QStringLiteral("VARCHAR2"), QStringLiteral("20"));
        edit.mode = 2;
        QTest::newRow("edit mode replaces")
            << edit << "CREATE OR REPLACE TYPE S.V AS " + kCrLf + "VARRAY(10) OF VARCHAR2(20)";
        QTest::newRow("varray of date") << collection(VArray, QStringLiteral("DATE"))
                                        << "CREATE TYPE S.V AS " + kCrLf + "VARRAY(10) OF DATE";
        TypeDefinition ref = collection(NestedTable, QStringLiteral("T2"));
        ref.elemSchema = QStringLiteral("S");
        ref.elemRef = true;
        QTest::newRow("table of ref") << ref << "CREATE TYPE S.V AS " + kCrLf + "TABLE OF REF S.T2";
        TypeDefinition lower = collection(NestedTable, QStringLiteral("t2"));
        lower.elemSchema = QStringLiteral("S");
        lower.name = QStringLiteral("\"v\"");
        QTest::newRow("quoted names") << lower << "CREATE TYPE S.\"v\" AS " + kCrLf + "TABLE OF S.\"t2\"";
        QTest::newRow("number with size and scale")
            << collection(NestedTable, QStringLiteral("NUMBER"), QStringLiteral("10"), QStringLiteral("2"))
            << "CREATE TYPE S.V AS " + kCrLf + "TABLE OF NUMBER(10, 2)";
        QTest::newRow("number with size")
            << collection(NestedTable, QStringLiteral("NUMBER"), QStringLiteral("10"))
            << "CREATE TYPE S.V AS " + kCrLf + "TABLE OF NUMBER(10)";
        QTest::newRow("number scale without size is dropped")
            << collection(NestedTable, QStringLiteral("NUMBER"), QString(), QStringLiteral("2"))
            << "CREATE TYPE S.V AS " + kCrLf + "TABLE OF NUMBER";
        QTest::newRow("scale of a non-number is not written")
            << collection(NestedTable, QStringLiteral("FLOAT"), QStringLiteral("5"), QStringLiteral("2"))
            << "CREATE TYPE S.V AS " + kCrLf + "TABLE OF FLOAT(5)";

        QTest::newRow("four-line object")
            << object({attr(QStringLiteral("A"), QStringLiteral("NUMBER"), QStringLiteral("10")),
                       attr(QStringLiteral("B"), QStringLiteral("VARCHAR2"), QStringLiteral("20"))})
            << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "A NUMBER(10), " + kCrLf + "B VARCHAR2(20)" + kCrLf +
                   ");";
        QTest::newRow("empty object") << object({}) << "CREATE TYPE S.T AS OBJECT(" + kCrLf + kCrLf + ");";
        Attribute quoted = attr(QStringLiteral("\"a b\""), QStringLiteral("DATE"));
        Attribute reserved =
            attr(QStringLiteral("DATE"), QStringLiteral("NUMBER"), QStringLiteral("10"), QStringLiteral("2"));
        QTest::newRow("quoted attribute names") << object({quoted, reserved})
                                                << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "\"a b\" DATE, " +
                                                       kCrLf + "\"DATE\" NUMBER(10, 2)" + kCrLf + ");";
        Attribute refAttr = attr(QStringLiteral("R"), QStringLiteral("T2"));
        refAttr.schema = QStringLiteral("S");
        refAttr.mod = QStringLiteral("REF");
        Attribute plain = attr(QStringLiteral("P"), QStringLiteral("T2"));
        plain.schema = QStringLiteral("S");
        QTest::newRow("REF attribute keeps REF")
            << object({refAttr, plain})
            << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "R REF S.T2, " + kCrLf + "P S.T2" + kCrLf + ");";
        QTest::newRow("type outside the list kept")
            << object({attr(QStringLiteral("TS"), QStringLiteral("TIMESTAMP(6)"))})
            << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "TS TIMESTAMP(6)" + kCrLf + ");";

        QTest::newRow("member procedure without parameters")
            << object({attr(QStringLiteral("A"), QStringLiteral("DATE"))},
                      {method(QStringLiteral("P"), QStringLiteral("PROCEDURE"))})
            << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "A DATE, " + kCrLf + "MEMBER PROCEDURE P " + kCrLf +
                   ");";
        Method f = method(QStringLiteral("F"), QStringLiteral("FUNCTION"), QStringLiteral("NUMBER"),
                          {param(QStringLiteral("X"), QStringLiteral("IN"), QStringLiteral("NUMBER"))});
        f.pragma = QStringLiteral("WNDS,WNPS");
        QTest::newRow("member function with pragma, no attributes")
            << object({}, {f})
            << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "MEMBER FUNCTION F(X IN NUMBER) RETURN NUMBER, " +
                   kCrLf + "PRAGMA RESTRICT_REFERENCES (F,WNDS,WNPS)" + kCrLf + ");";
        Method map = method(QStringLiteral("M"), QStringLiteral("MAP"), QStringLiteral("NUMBER"));
        Method order = method(QStringLiteral("O"), QStringLiteral("ORDER"), QStringLiteral("NUMBER"),
                              {param(QStringLiteral("OTHER"), QStringLiteral("IN"), QStringLiteral("T"))});
        order.parameters[0].schema = QStringLiteral("S");
        order.parameters[0].ref = QStringLiteral("REF");
        QTest::newRow("map and order")
            << object({}, {map, order})
            << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "MAP MEMBER FUNCTION M RETURN NUMBER, " + kCrLf +
                   "ORDER MEMBER FUNCTION O(OTHER IN REF S.T) RETURN NUMBER" + kCrLf + ");";
        Method overload1 =
            method(QStringLiteral("F"), QStringLiteral("FUNCTION"), QStringLiteral("NUMBER"),
                   {param(QStringLiteral("X"), QStringLiteral("IN"), QStringLiteral("NUMBER"))});
        Method overload2 =
            method(QStringLiteral("F"), QStringLiteral("FUNCTION"), QStringLiteral("VARCHAR2"),
                   {param(QStringLiteral("S"), QStringLiteral("IN OUT"), QStringLiteral("VARCHAR2")),
                    param(QStringLiteral("N"), QStringLiteral("OUT"), QStringLiteral("DATE"))});
        overload2.resultRef = QStringLiteral("REF");
        QTest::newRow("overloads keep their own parameters")
            << object({}, {overload1, overload2})
            << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "MEMBER FUNCTION F(X IN NUMBER) RETURN NUMBER, " +
                   kCrLf + "MEMBER FUNCTION F(S IN OUT VARCHAR2, N OUT DATE) RETURN REF VARCHAR2" + kCrLf +
                   ");";
        Method lowerName = method(QStringLiteral("f"), QStringLiteral("PROCEDURE"));
        lowerName.pragma = QStringLiteral("RNPS");
        QTest::newRow("quoted method name, pragma unquoted")
            << object({}, {lowerName})
            << "CREATE TYPE S.T AS OBJECT(" + kCrLf + "MEMBER PROCEDURE \"f\" , " + kCrLf +
                   "PRAGMA RESTRICT_REFERENCES (f,RNPS)" + kCrLf + ");";
    }

    void typeStatement()
    {
        QFETCH(TypeDefinition, type);
        QFETCH(QString, expected);
        QCOMPARE(TypeRules::typeStatement(type), expected);
    }

    void bodyAndPreview_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expectedBody");

        const QString code =
            QStringLiteral("MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END;  \r\n\r\n");
        QTest::newRow("create") << 0 << "T" << code
                                << kCrLf + "CREATE TYPE BODY S.T IS " + kCrLf +
                                       "MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END;" + kCrLf +
                                       "END; " + kCrLf;
        QTest::newRow("edit") << 2 << "T" << code
                              << kCrLf + "CREATE OR REPLACE TYPE BODY S.T IS " + kCrLf +
                                     "MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END;" + kCrLf +
                                     "END; " + kCrLf;
        QTest::newRow("typed quotes kept")
            << 0 << "\"T\"" << QStringLiteral("X")
            << kCrLf + "CREATE TYPE BODY S.\"T\" IS " + kCrLf + "X" + kCrLf + "END; " + kCrLf;
        QTest::newRow("lower-case name quoted")
            << 0 << "\"t\"" << QStringLiteral("X")
            << kCrLf + "CREATE TYPE BODY S.\"t\" IS " + kCrLf + "X" + kCrLf + "END; " + kCrLf;
        QTest::newRow("blank body") << 0 << "T" << QStringLiteral("  \r\n ") << QString();
    }

    void bodyAndPreview()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(QString, body);
        QFETCH(QString, expectedBody);
        TypeDefinition t = object({attr(QStringLiteral("A"), QStringLiteral("DATE"))});
        t.mode = mode;
        t.name = name;
        t.body = body;
        QCOMPARE(bodyStatement(t), expectedBody);
        QCOMPARE(preview(t), TypeRules::typeStatement(t) + kCrLf + expectedBody);
        const DesignerSteps steps = saveSteps(t, QString());
        QCOMPARE(steps.size(), expectedBody.isEmpty() ? 1 : 2);
        QCOMPARE(steps[0], (DesignerStep{TypeRules::typeStatement(t), mode == 0}));
        if (!expectedBody.isEmpty())
            QCOMPARE(steps[1], (DesignerStep{expectedBody, false}));
    }

    void collectionHasNoBody()
    {
        TypeDefinition t = collection(VArray, QStringLiteral("DATE"));
        t.body = QStringLiteral("stale");
        QCOMPARE(bodyStatement(t), QString());
        QCOMPARE(preview(t), TypeRules::typeStatement(t) + kCrLf);
    }

    void stepsAfterTheTypeRan()
    {
        TypeDefinition t = object({attr(QStringLiteral("A"), QStringLiteral("DATE"))});
        t.body = QStringLiteral("X");
        t.mode = 2;
        const QString ran = TypeRules::typeStatement(t);
        QCOMPARE(saveSteps(t, ran), (DesignerSteps{DesignerStep{bodyStatement(t), false}}));
        // A change to the type after the half-way failure sends the type again.
        t.attributes << attr(QStringLiteral("B"), QStringLiteral("DATE"));
        QCOMPARE(saveSteps(t, ran).size(), 2);
    }

    void displayAndBoxes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("sizeState");
        QTest::addColumn<int>("scaleState");
        QTest::addColumn<bool>("required");
        const int editable = int(BoxState::Editable);
        const int cleared = int(BoxState::ClearedLocked);
        QTest::newRow("NUMBER(10, 2)") << "NUMBER"
                                       << "10"
                                       << "2"
                                       << "NUMBER(10, 2)" << editable << editable << false;
        QTest::newRow("NUMBER(10)") << "NUMBER"
                                    << "10"
                                    << ""
                                    << "NUMBER(10)" << editable << editable << false;
        QTest::newRow("NUMBER") << "NUMBER"
                                << ""
                                << ""
                                << "NUMBER" << editable << editable << false;
        QTest::newRow("FLOAT(5)") << "FLOAT"
                                  << "5"
                                  << ""
                                  << "FLOAT(5)" << editable << cleared << false;
        QTest::newRow("CHAR") << "CHAR"
                              << ""
                              << ""
                              << "CHAR" << editable << cleared << false;
        QTest::newRow("VARCHAR2(20)") << "VARCHAR2"
                                      << "20"
                                      << ""
                                      << "VARCHAR2(20)" << editable << cleared << true;
        QTest::newRow("RAW") << "RAW"
                             << ""
                             << ""
                             << "RAW" << editable << cleared << true;
        QTest::newRow("DATE") << "DATE"
                              << ""
                              << ""
                              << "DATE" << cleared << cleared << false;
        QTest::newRow("NCLOB") << "NCLOB"
                               << ""
                               << ""
                               << "NCLOB" << cleared << cleared << false;
        QTest::newRow("BFILE") << "BFILE"
                               << ""
                               << ""
                               << "BFILE" << cleared << cleared << false;
        QTest::newRow("TIMESTAMP") << "TIMESTAMP"
                                   << ""
                                   << ""
                                   << "TIMESTAMP" << editable << cleared << false;
    }

    void displayAndBoxes()
    {
        QFETCH(QString, type);
        QFETCH(QString, size);
        QFETCH(QString, scale);
        QFETCH(QString, display);
        QFETCH(int, sizeState);
        QFETCH(int, scaleState);
        QFETCH(bool, required);
        QCOMPARE(attributeDisplay(attr(QStringLiteral("A"), type, size, scale)), display);
        QCOMPARE(int(TypeRules::sizeState(type)), sizeState);
        QCOMPARE(int(TypeRules::scaleState(type)), scaleState);
        QCOMPARE(lengthRequired(type), required);
    }

    void attributeFromDictionary_data()
    {
        QTest::addColumn<QStringList>("row"); // name, mod, owner, type, length, precision, scale
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("mod");
        QTest::newRow("number") << QStringList{"A", "", "", "NUMBER", "22", "10", "2"} << "NUMBER(10, 2)"
                                << "10"
                                << "2"
                                << "";
        QTest::newRow("bare number") << QStringList{"A", "", "", "NUMBER", "22", "", ""} << "NUMBER"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("float") << QStringList{"A", "", "", "FLOAT", "22", "126", ""} << "FLOAT(126)"
                               << "126"
                               << ""
                               << "";
        QTest::newRow("varchar2") << QStringList{"A", "", "", "VARCHAR2", "20", "", ""} << "VARCHAR2(20)"
                                  << "20"
                                  << ""
                                  << "";
        QTest::newRow("date has no length") << QStringList{"A", "", "", "DATE", "7", "", ""} << "DATE"
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("ref") << QStringList{"A", "REF", "S", "T2", "", "", ""} << "S.T2"
                             << ""
                             << ""
                             << "REF";
        QTest::newRow("plain object") << QStringList{"A", "", "S", "T2", "", "", ""} << "S.T2"
                                      << ""
                                      << ""
                                      << "";
    }

    void attributeFromDictionary()
    {
        QFETCH(QStringList, row);
        QFETCH(QString, display);
        QFETCH(QString, size);
        QFETCH(QString, scale);
        QFETCH(QString, mod);
        const Attribute a =
            TypeRules::attributeFromDictionary(row[0], row[1], row[2], row[3], row[4], row[5], row[6]);
        QCOMPARE(attributeDisplay(a), display);
        QCOMPARE(a.size, size);
        QCOMPARE(a.scale, scale);
        QCOMPARE(a.mod, mod);
        QCOMPARE(a.schema, row[2]);
        QCOMPARE(a.type, row[3]);
    }

    void methodKindAndResult()
    {
        QCOMPARE(methodKind(QStringLiteral("MAP"), QStringLiteral("1")), QStringLiteral("MAP"));
        QCOMPARE(methodKind(QStringLiteral("ORDER"), QStringLiteral("1")), QStringLiteral("ORDER"));
        QCOMPARE(methodKind(QStringLiteral("PUBLIC"), QStringLiteral("1")), QStringLiteral("FUNCTION"));
        QCOMPARE(methodKind(QStringLiteral("PUBLIC"), QStringLiteral("0")), QStringLiteral("PROCEDURE"));
        QCOMPARE(resultText(QString(), QStringLiteral("NUMBER")), QStringLiteral("NUMBER"));
        QCOMPARE(resultText(QStringLiteral("S"), QStringLiteral("T")), QStringLiteral("S.T"));
        QCOMPARE(pragmaText(true, false, false, true), QStringLiteral("WNDS,RNPS"));
        QCOMPARE(pragmaText(false, false, false, false), QString());
    }

    void sourceLines()
    {
        QCOMPARE(
            TypeRules::sourceLines({QStringLiteral("a\nb\n"), QStringLiteral("c"), QStringLiteral("d\r\n")}),
            (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(TypeRules::sourceLines({QStringLiteral("a\n\nb")}), (QStringList{"a", "", "b"}));
    }

    void pragmaFlags_data()
    {
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("flags");
        QTest::newRow("plain") << QStringList{"TYPE T AS OBJECT (A NUMBER,",
                                              "MEMBER FUNCTION F RETURN NUMBER,",
                                              "PRAGMA RESTRICT_REFERENCES (F, WNDS, WNPS))"}
                               << "F"
                               << "WNDS,WNPS";
        QTest::newRow("blanks, lower case, RNPS first")
            << QStringList{"type t as object (a number,", "member procedure m,",
                           "pragma restrict_references ( m , RNPS , WNDS ))"}
            << "M"
            << "RNPS,WNDS";
        QTest::newRow("TRUST first") << QStringList{"PRAGMA RESTRICT_REFERENCES (F, TRUST, WNDS)"} << "F"
                                     << "";
        QTest::newRow("DEFAULT") << QStringList{"PRAGMA RESTRICT_REFERENCES (DEFAULT, WNDS)"} << "F"
                                 << "";
        QTest::newRow("other method") << QStringList{"PRAGMA RESTRICT_REFERENCES (G, WNDS)"} << "F"
                                      << "";
        QTest::newRow("over two lines") << QStringList{"PRAGMA RESTRICT_REFERENCES (F,", "RNDS)"} << "F"
                                        << "RNDS";
    }

    void pragmaFlags()
    {
        QFETCH(QStringList, source);
        QFETCH(QString, method);
        QFETCH(QString, flags);
        QCOMPARE(TypeRules::pragmaFlags(source, method), flags);
    }

    void bodyInnerText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("inner");
        QTest::newRow("IS") << QStringList{"TYPE BODY T IS", "  MEMBER FUNCTION F RETURN NUMBER IS",
                                           "  BEGIN",        "    RETURN 1;",
                                           "  END;",         "END;"}
                            << "MEMBER FUNCTION F RETURN NUMBER IS\r\n  BEGIN\r\n    RETURN 1;\r\n  END;";
        QTest::newRow("IS with CAST AS in the code")
            << QStringList{"TYPE BODY T IS", "MEMBER FUNCTION F RETURN NUMBER IS",
                           "BEGIN",          "RETURN CAST(X AS NUMBER);",
                           "END;",           "END;"}
            << "MEMBER FUNCTION F RETURN NUMBER IS\r\nBEGIN\r\nRETURN CAST(X AS NUMBER);\r\nEND;";
        QTest::newRow("lower-case as, owner, quoted name")
            << QStringList{"type body \"S\".\"t\" as", "member procedure p is begin null; end;", "end;"}
            << "member procedure p is begin null; end;";
        QTest::newRow("comment and literal before IS do not count")
            << QStringList{"TYPE BODY T /* AS */ -- IS", "IS", "MEMBER PROCEDURE P IS BEGIN X := 'END'; END;",
                           "END; -- END"}
            << "MEMBER PROCEDURE P IS BEGIN X := 'END'; END;";
        QTest::newRow("quoted name reading AS") << QStringList{"TYPE BODY \"AS\" IS", "X;", "END;"} << "X;";
        QTest::newRow("no body") << QStringList{} << "";
        QTest::newRow("no final END") << QStringList{"TYPE BODY T IS", "X;"} << "";
    }

    void bodyInnerText()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, inner);
        QCOMPARE(TypeRules::bodyInnerText(lines), inner);
    }
};

QTEST_GUILESS_MAIN(TestTypeRules)
#include "tst_typerules.moc"
