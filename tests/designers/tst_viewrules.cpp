// The view designer's rules without a window: the preview and the statements of a save
// compared character for character, and the reading of stored view texts.

#include "designers/code/ViewRules.h"

#include <QtTest>

using ViewRules::Restriction;
using ViewRules::StoredView;
using ViewRules::ViewDefinition;

Q_DECLARE_METATYPE(ViewRules::ViewDefinition)
Q_DECLARE_METATYPE(ViewRules::StoredView)

namespace {

ViewDefinition view(const QString &owner, const QString &name, const QString &query,
                    Restriction restriction = Restriction::None)
{
    ViewDefinition d;
    d.owner = owner;
    d.name = name;
    d.query = query;
    d.restriction = restriction;
    return d;
}

} // namespace

class TestViewRules : public QObject
{
    Q_OBJECT

private slots:
    // Each view as the preview shows it and as the save sends it.
    void statements_data()
    {
        QTest::addColumn<ViewDefinition>("definition");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("comment");

        const QString q = QStringLiteral("SELECT 1 FROM DUAL");
        QTest::newRow("new view, read only")
            << view("S", "V", q, Restriction::ReadOnly)
            << "CREATE VIEW S.V  \r\nAS \r\nSELECT 1 FROM DUAL WITH READ ONLY "
               ";\r\n\r\nCOMMENT ON TABLE S.V IS ''; "
            << "CREATE VIEW S.V  AS SELECT 1 FROM DUAL WITH READ ONLY "
            << "COMMENT ON TABLE S.V IS '' ";

        ViewDefinition full =
            view("APP", "EMP_V", " \r\n\tSELECT a, b\r\n  FROM t\r\n\r\n ", Restriction::CheckOption);
        full.replace = true;
        full.force = true;
        full.aliases = QStringLiteral("  \"A\", \"B\"\t");
        full.constraint = QStringLiteral("C1");
        full.comment = QStringLiteral("it's 'quoted'");
        QTest::newRow("aliases, replace, force, check option with a name, quotes in the comment")
            << full
            << "CREATE OR REPLACE FORCE VIEW APP.EMP_V (\"A\", \"B\") \r\nAS \r\nSELECT a, b\r\n  FROM t "
               "WITH "
               "CHECK OPTION CONSTRAINT C1 ;\r\n\r\nCOMMENT ON TABLE APP.EMP_V IS 'it''s ''quoted'''; "
            << "CREATE OR REPLACE FORCE VIEW APP.EMP_V (\"A\", \"B\") AS SELECT a, b\r\n  FROM t WITH CHECK "
               "OPTION CONSTRAINT C1 "
            << "COMMENT ON TABLE APP.EMP_V IS 'it''s ''quoted''' ";

        QTest::newRow("check option without a name")
            << view("APP", "V", q, Restriction::CheckOption)
            << "CREATE VIEW APP.V  \r\nAS \r\nSELECT 1 FROM DUAL WITH CHECK OPTION ;\r\n\r\nCOMMENT ON TABLE "
               "APP.V IS ''; "
            << "CREATE VIEW APP.V  AS SELECT 1 FROM DUAL WITH CHECK OPTION "
            << "COMMENT ON TABLE APP.V IS '' ";

        ViewDefinition readOnlyName = view("APP", "V", q, Restriction::ReadOnly);
        readOnlyName.constraint = QStringLiteral("LEFT_OVER");
        QTest::newRow("read only writes no constraint")
            << readOnlyName
            << "CREATE VIEW APP.V  \r\nAS \r\nSELECT 1 FROM DUAL WITH READ ONLY ;\r\n\r\nCOMMENT ON TABLE "
               "APP.V "
               "IS ''; "
            << "CREATE VIEW APP.V  AS SELECT 1 FROM DUAL WITH READ ONLY "
            << "COMMENT ON TABLE APP.V IS '' ";

        ViewDefinition blankAliases = view("APP", "V", q);
        blankAliases.aliases = QStringLiteral("   ");
        QTest::newRow("no restriction, aliases of blanks")
            << blankAliases
            << "CREATE VIEW APP.V  \r\nAS \r\nSELECT 1 FROM DUAL ;\r\n\r\nCOMMENT ON TABLE APP.V IS ''; "
            << "CREATE VIEW APP.V  AS SELECT 1 FROM DUAL "
            << "COMMENT ON TABLE APP.V IS '' ";

        QTest::newRow("quoted names: kept where needed, dropped where not")
            << view("APP", "\"Mixed v\"", q)
            << "CREATE VIEW APP.\"Mixed v\"  \r\nAS \r\nSELECT 1 FROM DUAL ;\r\n\r\nCOMMENT ON TABLE "
               "APP.\"Mixed v\" IS ''; "
            << "CREATE VIEW APP.\"Mixed v\"  AS SELECT 1 FROM DUAL "
            << "COMMENT ON TABLE APP.\"Mixed v\" IS '' ";
        QTest::newRow("quoted upper-case name") << view("APP", "\"ABC\"", q)
                                                << "CREATE VIEW APP.ABC  \r\nAS \r\nSELECT 1 FROM DUAL "
                                                   ";\r\n\r\nCOMMENT ON TABLE APP.ABC IS ''; "
                                                << "CREATE VIEW APP.ABC  AS SELECT 1 FROM DUAL "
                                                << "COMMENT ON TABLE APP.ABC IS '' ";
        QTest::newRow("reserved word as name") << view("APP", "\"SELECT\"", q)
                                               << "CREATE VIEW APP.\"SELECT\"  \r\nAS \r\nSELECT 1 FROM DUAL "
                                                  ";\r\n\r\nCOMMENT ON TABLE APP.\"SELECT\" IS ''; "
                                               << "CREATE VIEW APP.\"SELECT\"  AS SELECT 1 FROM DUAL "
                                               << "COMMENT ON TABLE APP.\"SELECT\" IS '' ";
    }

    void statements()
    {
        QFETCH(ViewDefinition, definition);
        QFETCH(QString, preview);
        QFETCH(QString, create);
        QFETCH(QString, comment);
        QCOMPARE(ViewRules::previewText(definition), preview);
        QCOMPARE(ViewRules::createStatement(definition), create);
        QCOMPARE(ViewRules::commentStatement(definition), comment);
        // The preview left after the CREATE ran: the comment alone.
        QCOMPARE(ViewRules::previewText(definition, false), comment.chopped(1) + QStringLiteral("; "));
    }

    // A save sends the CREATE and the COMMENT; once that very CREATE ran, the COMMENT
    // alone, and a changed view both again.
    void saveSteps()
    {
        ViewDefinition d = view("APP", "V", QStringLiteral("SELECT 1 FROM DUAL"));
        const QString create = ViewRules::createStatement(d);
        const QString comment = ViewRules::commentStatement(d);
        QCOMPARE(ViewRules::saveSteps(d, true, QString()),
                 (DesignerSteps{DesignerStep{create, true}, DesignerStep{comment, false}}));
        QCOMPARE(ViewRules::saveSteps(d, false, QString()),
                 (DesignerSteps{DesignerStep{create, false}, DesignerStep{comment, false}}));
        QCOMPARE(ViewRules::saveSteps(d, true, create), (DesignerSteps{DesignerStep{comment, false}}));
        d.query = QStringLiteral("SELECT 2 FROM DUAL");
        QCOMPARE(ViewRules::saveSteps(d, true, create).size(), 2);
    }

    // Only an upper-case clause that ends the text outside literals and comments is taken
    // off, whatever white space stands before and inside it.
    void splitStoredText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<StoredView>("expected");
        const auto split = [](const char *query, Restriction r, const char *constraint = "") {
            return StoredView{QString::fromUtf8(query), r, QString::fromUtf8(constraint)};
        };
        const auto whole = [](const QString &text) { return StoredView{text, Restriction::None, QString()}; };

        QTest::newRow("check option")
            << "SELECT a FROM t WITH CHECK OPTION" << split("SELECT a FROM t", Restriction::CheckOption);
        QTest::newRow("check option with a constraint")
            << "SELECT a\nFROM t WHERE a > 0 WITH CHECK OPTION CONSTRAINT C1"
            << split("SELECT a\nFROM t WHERE a > 0", Restriction::CheckOption, "C1");
        QTest::newRow("quoted constraint") << "SELECT a FROM t WITH CHECK OPTION CONSTRAINT \"c 1\""
                                           << split("SELECT a FROM t", Restriction::CheckOption, "\"c 1\"");
        QTest::newRow("read only") << "SELECT a FROM t WITH READ ONLY"
                                   << split("SELECT a FROM t", Restriction::ReadOnly);
        QTest::newRow("blanks after the clause")
            << "SELECT a FROM t WITH READ ONLY \r\n " << split("SELECT a FROM t", Restriction::ReadOnly);
        QTest::newRow("none") << "SELECT a FROM t" << split("SELECT a FROM t", Restriction::None);
        // A view created by a script: the clause on a line of its own, or spread over
        // lines and tabs.
        QTest::newRow("read only on its own line")
            << "SELECT a\n  FROM t\n  AND j.job_id = e.job_id \nWITH READ ONLY"
            << split("SELECT a\n  FROM t\n  AND j.job_id = e.job_id", Restriction::ReadOnly);
        QTest::newRow("check option after CR LF")
            << "SELECT a FROM t\r\nWITH CHECK OPTION" << split("SELECT a FROM t", Restriction::CheckOption);
        QTest::newRow("check option spread over lines")
            << "SELECT a FROM t WITH CHECK\nOPTION\n\tCONSTRAINT  C1\n"
            << split("SELECT a FROM t", Restriction::CheckOption, "C1");
        QTest::newRow("two blanks") << "SELECT a FROM t WITH  READ ONLY"
                                    << split("SELECT a FROM t", Restriction::ReadOnly);
        QTest::newRow("tab") << "SELECT a FROM t\tWITH READ ONLY"
                             << split("SELECT a FROM t", Restriction::ReadOnly);

        const QStringList kept = {
            QStringLiteral("SELECT 'x WITH READ ONLY' FROM t"),
            QStringLiteral("SELECT a FROM t WHERE b = ' WITH CHECK OPTION'"),
            QStringLiteral("SELECT 1 \" WITH READ ONLY\""),
            QStringLiteral("SELECT a FROM t -- WITH READ ONLY"),
            QStringLiteral("SELECT a FROM t /* WITH CHECK OPTION */"),
            QStringLiteral("SELECT a FROM t WITH READ ONLY -- read only"),
            QStringLiteral("SELECT a FROM t WITH READ ONLY UNION SELECT b FROM u"),
            QStringLiteral("SELECT a FROM t with check option"),
            QStringLiteral("SELECT a FROM t With Read Only"),
            QStringLiteral("SELECT a FROM t WITHREAD ONLY"),
            QStringLiteral("SELECT a FROM t\nWITH /* x */ READ ONLY"),
            QStringLiteral("SELECT a FROM t WITH CHECK OPTION constraint c1"),
            QStringLiteral("SELECT a FROM t WITH CHECK OPTION CONSTRAINT"),
            QStringLiteral("WITH READ ONLY"),
            QStringLiteral("SELECT 'x WITH READ ONLY"),
            QString(),
        };
        for (const QString &text : kept)
            QTest::newRow(qPrintable(QStringLiteral("kept: ") + text)) << text << whole(text);
    }

    void splitStoredText()
    {
        QFETCH(QString, text);
        QFETCH(StoredView, expected);
        const StoredView got = ViewRules::splitStoredText(text);
        QCOMPARE(got.query, expected.query);
        QCOMPARE(int(got.restriction), int(expected.restriction));
        QCOMPARE(got.constraint, expected.constraint);
    }

    // A clause the user typed is read in any case; in a literal, a quoted name or a comment,
    // or followed by more than white space, it stays part of the query as a stored one does.
    void splitTypedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<StoredView>("expected");
        const auto split = [](const char *query, Restriction r, const char *constraint = "") {
            return StoredView{QString::fromUtf8(query), r, QString::fromUtf8(constraint)};
        };
        const auto whole = [](const QString &text) { return StoredView{text, Restriction::None, QString()}; };

        QTest::newRow("lower-case read only on the next line")
            << "SELECT employee_id, last_name FROM hr.employees\nwith read only"
            << split("SELECT employee_id, last_name FROM hr.employees", Restriction::ReadOnly);
        QTest::newRow("mixed-case read only")
            << "SELECT a FROM t With Read only " << split("SELECT a FROM t", Restriction::ReadOnly);
        QTest::newRow("lower-case check option")
            << "select a from t where a > 0 with check option"
            << split("select a from t where a > 0", Restriction::CheckOption);
        QTest::newRow("mixed-case check option with a lower-case constraint")
            << "SELECT a FROM t WHERE a > 0\r\nWith Check Option constraint c1"
            << split("SELECT a FROM t WHERE a > 0", Restriction::CheckOption, "c1");
        QTest::newRow("upper case as stored") << "SELECT a FROM t WITH CHECK OPTION CONSTRAINT C1"
                                              << split("SELECT a FROM t", Restriction::CheckOption, "C1");

        const QStringList kept = {
            QStringLiteral("SELECT 'x with read only' FROM t"),
            QStringLiteral("SELECT a FROM t WHERE b = ' With Check Option'"),
            QStringLiteral("SELECT 1 \" with read only\""),
            QStringLiteral("SELECT a FROM t -- with read only"),
            QStringLiteral("SELECT a FROM t /* with check option */"),
            QStringLiteral("SELECT a FROM t with read only union select b from u"),
            QStringLiteral("SELECT a FROM t withread only"),
            QStringLiteral("SELECT a FROM t with check option constraint"),
            QStringLiteral("with read only"),
        };
        for (const QString &text : kept)
            QTest::newRow(qPrintable(QStringLiteral("kept: ") + text)) << text << whole(text);
    }

    void splitTypedText()
    {
        QFETCH(QString, text);
        QFETCH(StoredView, expected);
        const StoredView got = ViewRules::splitTypedText(text);
        QCOMPARE(got.query, expected.query);
        QCOMPARE(int(got.restriction), int(expected.restriction));
        QCOMPARE(got.constraint, expected.constraint);
    }

    void queryLinesAndAliases()
    {
        QCOMPARE(ViewRules::queryLines(QStringLiteral("SELECT a\r\nFROM t\nWHERE 1 = 1")),
                 (QStringList{"SELECT a", "FROM t", "WHERE 1 = 1"}));
        QCOMPARE(ViewRules::queryLines(QStringLiteral("SELECT a\n")), (QStringList{"SELECT a", ""}));
        QCOMPARE(ViewRules::aliasList({"EMPNO", "Mixed", "A B"}),
                 QStringLiteral("\"EMPNO\", \"Mixed\", \"A B\""));
        QCOMPARE(ViewRules::aliasList({}), QString());
    }
};

QTEST_GUILESS_MAIN(TestViewRules)
#include "tst_viewrules.moc"
