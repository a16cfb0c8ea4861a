// The trigger designer's statements and loading rules, without a window or a database:
// the CREATE and ALTER TRIGGER texts compared exactly over a table of cases, the save's
// steps, the event lists and the readings of a DBA_TRIGGERS row.

#include "designers/code/TriggerRules.h"

#include <QtTest>

using namespace TriggerRules;

// Makes the struct known to the metatype system so that it can be a test data column, as in
// create_data. The macro has to stand at global scope, which is why the type is written with its
// namespace.
Q_DECLARE_METATYPE(TriggerRules::TriggerDefinition)

namespace {

// Given without a closing line break; kBodyLines is the same text as the finished CREATE carries
// it, with a line break before and one after. The two must be changed together, or the cases that
// end in kBodyLines fail.
const QString kBody = QStringLiteral("BEGIN\r\n  NULL;\r\nEND;");
const QString kBodyLines = QStringLiteral("\r\nBEGIN\r\n  NULL;\r\nEND;\r\n");

// The common starting point: a BEFORE trigger on S.T with no event chosen. Each case adds its own
// events and overrides, and whatever it leaves alone rests on the defaults of the struct.
TriggerDefinition tableTrigger()
{
    TriggerDefinition t;
    t.owner = QStringLiteral("S");
    t.name = QStringLiteral("TR");
    t.target = Target::Table;
    t.targetOwner = QStringLiteral("S");
    t.targetName = QStringLiteral("T");
    t.schema = QStringLiteral("S");
    t.timing = Timing::Before;
    t.body = kBody;
    return t;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row.
class TestTriggerRules : public QObject
{
    Q_OBJECT

private slots:
    void create_data()
    {
        QTest::addColumn<TriggerDefinition>("trigger");
        QTest::addColumn<QString>("sql");
        // Ends in one blank, so each expected text goes straight on with the timing. Cases with
        // another name or with OR REPLACE spell out their own beginning.
        const QString head = QStringLiteral("CREATE TRIGGER S.TR ");

        TriggerDefinition t = tableTrigger();
        t.insert = true;
        t.update = true;
        t.updateColumns = QStringList{"A", "B"};
        t.rowTrigger = true;
        // The condition is trimmed before it is put in brackets, so the leading blanks and the
        // line break must not reach the statement. After the closing bracket no blank follows,
        // unlike after FOR EACH ROW alone.
        t.when = QStringLiteral("  new.a > 0\r\n");
        QTest::newRow("insert or update of, row, when")
            << t
            << head + "BEFORE \r\nINSERT OR \r\nUPDATE OF A, B \r\nON S.T \r\nFOR EACH ROW WHEN (new.a > 0)" +
                   kBodyLines;

        t = tableTrigger();
        t.insert = t.remove = t.update = true;
        // A can stand bare, while the lower-case name needs quotes to keep its case. The events
        // come out as INSERT, DELETE, UPDATE, with the column list last.
        t.updateColumns = QStringList{"A", "low"};
        QTest::newRow("insert, delete, update of a quoted column")
            << t
            << head + "BEFORE \r\nINSERT OR \r\nDELETE OR \r\nUPDATE OF A, \"low\" \r\nON S.T " + kBodyLines;

        t = tableTrigger();
        t.remove = true;
        t.timing = Timing::After;
        QTest::newRow("delete alone") << t << head + "AFTER \r\nDELETE \r\nON S.T " + kBodyLines;

        t = tableTrigger();
        t.update = true;
        QTest::newRow("plain update") << t << head + "BEFORE \r\nUPDATE \r\nON S.T " + kBodyLines;

        t = tableTrigger();
        // A name typed with quotes keeps them when it could not stand bare, here because of the
        // blank and the lower case.
        t.name = QStringLiteral("\"my trg\"");
        t.insert = true;
        QTest::newRow("quoted name") << t
                                     << "CREATE TRIGGER S.\"my trg\" BEFORE \r\nINSERT \r\nON S.T " +
                                            kBodyLines;

        t = tableTrigger();
        // The counterpart: ABC means the same with or without quotes, so the quotes are dropped.
        t.name = QStringLiteral("\"ABC\"");
        t.replace = true;
        t.insert = true;
        QTest::newRow("ABC bare, replace")
            << t << "CREATE OR REPLACE TRIGGER S.ABC BEFORE \r\nINSERT \r\nON S.T " + kBodyLines;

        t = tableTrigger();
        t.insert = true;
        t.rowTrigger = true;
        // Blanks, a tab and a line break trim to nothing, so no empty WHEN () may appear.
        t.when = QStringLiteral(" \r\n\t ");
        QTest::newRow("blank WHEN gives none")
            << t << head + "BEFORE \r\nINSERT \r\nON S.T \r\nFOR EACH ROW " + kBodyLines;

        t = tableTrigger();
        t.insert = true;
        t.rowTrigger = true;
        t.refOld = QStringLiteral("O");
        t.refNew = QStringLiteral("N");
        QTest::newRow("both references")
            << t
            << head + "BEFORE \r\nINSERT \r\nON S.T \r\nREFERENCING OLD AS O NEW AS N \r\nFOR EACH ROW " +
                   kBodyLines;

        // Goes on from the previous case without a reset, so refOld is still O. With one name
        // given, the clause still names both, and the missing one falls back to its keyword: NEW
        // AS NEW.
        t.refNew.clear();
        QTest::newRow("old reference only")
            << t
            << head + "BEFORE \r\nINSERT \r\nON S.T \r\nREFERENCING OLD AS O NEW AS NEW \r\nFOR EACH ROW " +
                   kBodyLines;

        // The BEFORE timing, the column list, the row flag and the condition are all set here and
        // must all be ignored for a view. The reference names are the part that still gets
        // through.
        t = tableTrigger();
        t.target = Target::View;
        t.targetOwner = QStringLiteral("V1");
        t.targetName = QStringLiteral("VW");
        t.insert = true;
        t.update = true;
        t.updateColumns = QStringList{"A"};
        t.rowTrigger = true;
        t.refNew = QStringLiteral("N");
        t.when = QStringLiteral("x = 1");
        QTest::newRow("view: instead of, update without columns, new reference only")
            << t
            << head +
                   "INSTEAD OF \r\nINSERT OR \r\nUPDATE \r\nON V1.VW \r\nREFERENCING OLD AS OLD NEW AS N " +
                   kBodyLines;

        // Both reference names are now empty, so the whole REFERENCING clause goes.
        t.refNew.clear();
        QTest::newRow("view row trigger without names")
            << t << head + "INSTEAD OF \r\nINSERT OR \r\nUPDATE \r\nON V1.VW " + kBodyLines;

        t = tableTrigger();
        t.target = Target::Schema;
        // Differs from the owner S to prove that the ON clause takes its schema from this field:
        // ON APP.SCHEMA. The row flag and the condition below have no effect on this target.
        t.schema = QStringLiteral("APP");
        t.timing = Timing::After;
        t.events = QStringList{"CREATE", "DROP"};
        t.rowTrigger = true;
        t.when = QStringLiteral("x = 1");
        QTest::newRow("schema: CREATE and OR DROP")
            << t << head + "AFTER \r\nCREATE\r\nOR DROP \r\nON APP.SCHEMA " + kBodyLines;

        t = tableTrigger();
        t.target = Target::Database;
        t.timing = Timing::After;
        t.events = QStringList{"LOGON", "SERVERERROR"};
        QTest::newRow("database") << t
                                  << head + "AFTER \r\nLOGON\r\nOR SERVERERROR \r\nON DATABASE " + kBodyLines;

        t = tableTrigger();
        t.insert = true;
        t.update = true;
        t.rowTrigger = true;
        // The body decides the form: it starts with COMPOUND TRIGGER, so FOR replaces the BEFORE
        // timing and the row flag is ignored. Its bare LF line ends must come out as CRLF.
        t.body = QStringLiteral("COMPOUND TRIGGER\nAFTER EACH ROW IS BEGIN NULL; END AFTER EACH ROW;\nEND;");
        QTest::newRow("compound body read from the dictionary: FOR, no FOR EACH ROW")
            << t
            << head +
                   "FOR \r\nINSERT OR \r\nUPDATE \r\nON S.T \r\nCOMPOUND TRIGGER\r\nAFTER EACH ROW IS BEGIN "
                   "NULL; END AFTER EACH ROW;\r\nEND;\r\n";
        // Still carries the INSERT, UPDATE and row settings of the case before.
        t.target = Target::View;
        t.targetOwner = QStringLiteral("V1");
        t.targetName = QStringLiteral("VW");
        // Lower case and leading blanks must not hide the compound form, and the blanks stay in
        // the output. FOR also wins over the INSTEAD OF a view would otherwise get.
        t.body = QStringLiteral(
            "  compound trigger\nINSTEAD OF EACH ROW IS BEGIN NULL; END INSTEAD OF EACH ROW;\nEND;");
        QTest::newRow("compound body on a view")
            << t
            << head + "FOR \r\nINSERT OR \r\nUPDATE \r\nON V1.VW \r\n  compound trigger\r\nINSTEAD OF EACH "
                      "ROW IS BEGIN NULL; END INSTEAD OF EACH ROW;\r\nEND;\r\n";

        t = tableTrigger();
        t.target = Target::Database;
        t.timing = Timing::After;
        t.events.clear();
        // Overrides the After set above, so neither a timing nor an event is written and the head
        // is followed directly by the line break before ON. The body already ends in LF, which
        // must give one closing CRLF and not two.
        t.timing = Timing::None;
        t.body = QStringLiteral("BEGIN NULL; END;\n");
        QTest::newRow("no event, no timing, LF body")
            << t << head + "\r\nON DATABASE \r\nBEGIN NULL; END;\r\n";
    }

    void create()
    {
        QFETCH(TriggerDefinition, trigger);
        // Compares with the "sql" column of the current row, character for character, so trailing
        // blanks count.
        QTEST(createStatement(trigger), "sql");
    }

    void alter_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("sql");
        // In mode 0 the unticked box is ignored and the text says ENABLE; in modes 1 and 2 the box
        // decides.
        QTest::newRow("create, unticked") << 0 << false << "ALTER TRIGGER \"S\".\"TR\" ENABLE ";
        QTest::newRow("create-like, unticked") << 1 << false << "ALTER TRIGGER \"S\".\"TR\" DISABLE ";
        QTest::newRow("edit, ticked") << 2 << true << "ALTER TRIGGER \"S\".\"TR\" ENABLE ";
        QTest::newRow("edit, unticked") << 2 << false << "ALTER TRIGGER \"S\".\"TR\" DISABLE ";
    }

    void alter()
    {
        QFETCH(int, mode);
        QFETCH(bool, enabled);
        TriggerDefinition t = tableTrigger();
        t.mode = mode;
        t.enabled = enabled;
        QTEST(alterStatement(t), "sql");
    }

    // The names in the ALTER are always quoted, an embedded quote doubled.
    void alterQuotesAlways()
    {
        TriggerDefinition t = tableTrigger();
        t.owner = QStringLiteral("app");
        // The outer quotes are taken off first, leaving a"b, and the inner one is then doubled
        // while quoting again: "a""b". The owner app has no quotes of its own and keeps its lower
        // case.
        t.name = QStringLiteral("\"a\"b\"");
        QCOMPARE(alterStatement(t), QStringLiteral("ALTER TRIGGER \"app\".\"a\"\"b\" ENABLE "));
    }

    // The CREATE creates the trigger; once it ran, the next save sends the ALTER alone.
    void steps()
    {
        TriggerDefinition t = tableTrigger();
        t.insert = true;
        const QString create = createStatement(t);
        // The second argument is the CREATE text that has already run; an empty one means none
        // has, so both steps are due, the CREATE first.
        const DesignerSteps all = saveSteps(t, QString());
        QCOMPARE(all, (DesignerSteps{{create, true}, {alterStatement(t), false}}));
        QCOMPARE(saveSteps(t, create), (DesignerSteps{{alterStatement(t), false}}));
        // One more event changes the CREATE text, so it no longer equals the one that ran and both
        // steps are due again.
        t.remove = true;
        QCOMPARE(saveSteps(t, create).size(), 2);
    }

    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "ABC"
                               << "ABC";
        QTest::newRow("quoted") << "\"my trg\""
                                << "my trg";
        // A single quote character is both the first and the last of the text; the result must be
        // empty. An opening quote without its partner, as in the next row, is left in place.
        QTest::newRow("lone quote") << "\""
                                    << "";
        QTest::newRow("open quote") << "\"abc"
                                    << "\"abc";
    }

    void names()
    {
        QFETCH(QString, typed);
        QTEST(triggerName(typed), "name");
    }

    void eventLists_data()
    {
        // The enums travel as int and are cast back in eventLists, so they need no metatype of
        // their own.
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("timing");
        QTest::addColumn<QStringList>("databaseRows");
        QTest::newRow("schema before") << int(Target::Schema) << int(Timing::Before) << QStringList{"LOGOFF"};
        QTest::newRow("schema after")
            << int(Target::Schema) << int(Timing::After) << QStringList{"LOGON", "SERVERERROR", "SUSPEND"};
        QTest::newRow("database before")
            << int(Target::Database) << int(Timing::Before) << QStringList{"LOGOFF", "SHUTDOWN"};
        QTest::newRow("database after") << int(Target::Database) << int(Timing::After)
                                        << QStringList{"LOGON", "SERVERERROR", "STARTUP", "SUSPEND"};
    }

    // 15, 17, 16 and 18 rows: the database rows, then the fourteen DDL rows.
    void eventLists()
    {
        QFETCH(int, target);
        QFETCH(int, timing);
        QFETCH(QStringList, databaseRows);
        const QList<EventRow> rows = eventRows(Target(target), Timing(timing));
        // Has to come before the indexing below: a failed QCOMPARE leaves the test, so a list that
        // is too short is never read past its end.
        QCOMPARE(rows.size(), databaseRows.size() + 14);
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].type,
                     i < databaseRows.size() ? QStringLiteral("Database") : QStringLiteral("DDL"));
        for (qsizetype i = 0; i < databaseRows.size(); ++i)
            QCOMPARE(rows[i].name, databaseRows[i]);
        // Positions in the DDL part are counted from the end of the database rows. With the four
        // rows of "database after", ALTER is at index 4, DISASSOCIATE STATISTICS at 10 and DDL at
        // 17.
        QCOMPARE(rows[databaseRows.size()].name, QStringLiteral("ALTER"));
        QCOMPARE(rows[databaseRows.size() + 6].name, QStringLiteral("DISASSOCIATE STATISTICS"));
        QCOMPARE(rows.last().name, QStringLiteral("DDL"));
        // A table has no such events, whichever timing is asked for.
        QVERIFY(eventRows(Target::Table, Timing(timing)).isEmpty());
    }

    void loading()
    {
        QCOMPARE(targetOfBaseObjectType(QStringLiteral("TABLE")), std::optional<Target>(Target::Table));
        QCOMPARE(targetOfBaseObjectType(QStringLiteral("VIEW")), std::optional<Target>(Target::View));
        QCOMPARE(targetOfBaseObjectType(QStringLiteral("SCHEMA")), std::optional<Target>(Target::Schema));
        // The trailing blanks must not stop the match.
        QCOMPARE(targetOfBaseObjectType(QStringLiteral("DATABASE        ")),
                 std::optional<Target>(Target::Database));
        // An unsupported type gives no target at all instead of falling back to Table.
        QCOMPARE(targetOfBaseObjectType(QStringLiteral("NESTED TABLE")), std::nullopt);
        QVERIFY(isAfterTrigger(QStringLiteral("after each row")));
        QVERIFY(!isAfterTrigger(QStringLiteral("INSTEAD OF")));
        QVERIFY(isRowTrigger(QStringLiteral("BEFORE EACH ROW")));
        QVERIFY(!isRowTrigger(QStringLiteral("BEFORE STATEMENT")));
        // The second flag stands for DELETE, the outer two for INSERT and UPDATE. The mixed case
        // shows that the words are matched regardless of case.
        QCOMPARE(dmlEvents(QStringLiteral("INSERT OR update")), (DmlEvents{true, false, true}));
        QCOMPARE(dmlEvents(QStringLiteral("DELETE")), (DmlEvents{false, true, false}));
    }

    void referencing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("oldName");
        QTest::newRow("defaults") << "REFERENCING NEW AS NEW OLD AS OLD"
                                  << "NEW"
                                  << "OLD";
        QTest::newRow("own names") << "REFERENCING NEW AS N OLD AS O"
                                   << "N"
                                   << "O";
        QTest::newRow("with parent") << "REFERENCING NEW AS N OLD AS O PARENT AS P"
                                     << "N"
                                     << "O";
        // The order matters: with NEW last its name comes back empty, while an OLD at the end, as
        // in the first two rows, is still read.
        QTest::newRow("new at the end") << "REFERENCING OLD AS O NEW AS N"
                                        << ""
                                        << "O";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void referencing()
    {
        QFETCH(QString, text);
        const ReferencingNames names = referencingNames(text);
        QTEST(names.newName, "newName");
        QTEST(names.oldName, "oldName");
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two") << "LOGON OR SERVERERROR" << QStringList{"LOGON", "SERVERERROR"};
        // Quotes and surplus blanks around a name are removed, so the names match the plain ones
        // in the event list.
        QTest::newRow("quoted and blanks") << " \"CREATE\"  OR  DROP " << QStringList{"CREATE", "DROP"};
        QTest::newRow("one") << "DDL" << QStringList{"DDL"};
        // No text must give an empty list, not a list holding one empty name.
        QTest::newRow("empty") << "" << QStringList{};
    }

    void split()
    {
        QFETCH(QString, text);
        QTEST(splitEvents(text), "names");
    }
};

// Starts the tests with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTriggerRules)
#include "tst_triggerrules.moc"
