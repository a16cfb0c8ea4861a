// Tables and views made from a result and the way back to the display conditions, on
// the embedded engine: what reaches the database, the object tree and the boxes the
// user sees, the schema dialog's refusals, and who may create where.

#include "../browser/TreeNodes.h"
#include "WorksheetFixture.h"

#include "core/Settings.h"
#include "oradb/OraResultModel.h"
#include "platform/Cp932.h"
#include "platform/Desktop.h"
#include "results/ResultStatusBar.h"
#include "results/ResultTexts.h"
#include "results/SelSchema.h"
#include "worksheet/StatementText.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace worksheettest;
using treenodes::childNames;
using treenodes::childOfKind;
using treenodes::openFolder;
using treenodes::rootNamed;

namespace {

} // namespace

class TestWorksheetResultObjects : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Settings are put into a known state only after the worksheet exists, and SelSchema ends up
    // off. A case that wants the schema dialog must therefore switch it on after calling open(),
    // or the value is overwritten here.
    TfmSQLChild *open(const QString &user = QStringLiteral("SCOTT"),
                      const QString &password = QStringLiteral("tiger"))
    {
        TfmSQLChild *ws = openWorksheet(m_sid, user, password);
        if (ws) {
            Settings.Beep1 = false;
            Settings.AdjustCol = false;
            Settings.SelSchema = false;
        }
        return ws;
    }

    // Runs sql by the same route the condition dialog uses: the text waits in PendingSQL until
    // OpenTableData() turns it into a result.
    void openStatement(TfmSQLChild *ws, const QString &sql)
    {
        ws->PendingSQL = sql;
        ws->OpenTableData();
    }

    void trigger(const char *name)
    {
        // A disabled QAction ignores trigger() silently, so the command's existence, handler and
        // enabled state are checked first. A failed QVERIFY2 leaves only this helper; the calling
        // case goes on and meets its own checks.
        QAction *a = fmSQLMain->command(QString::fromLatin1(name));
        QVERIFY2(a && fmSQLMain->hasCommandHandler(QString::fromLatin1(name)), name);
        QVERIFY2(a->isEnabled(), name);
        a->trigger();
    }

    // r counts the results within the worksheet's current tab, and p the panels of that result's
    // status bar; both start at 0.
    QString panel(TfmSQLChild *ws, int r, int p) const
    {
        return ResultPage(ws, tab(ws), r).statusBar()->panelText(p);
    }

    // The names of the owner's objects of a kind whose name starts with prefix.
    QStringList objectsLike(const QString &owner, const QString &kind, const QString &prefix)
    {
        // Asked through the system session, so it sees other users' objects too. The arguments go
        // into the text as they are and are compared with dictionary names, so owner, kind and
        // prefix must be in the stored case, such as SCOTT rather than scott. A full name works as
        // a prefix as well.
        OraQuery q(m_system.get());
        q.setSql(
            QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = '%1' AND OBJECT_TYPE = '%2' "
                           "AND OBJECT_NAME LIKE '%3%' ORDER BY OBJECT_NAME")
                .arg(owner, kind, prefix));
        q.open();
        QStringList names;
        for (int i = 0; i < q.recordCount(); ++i)
            names << q.displayText(i, 0);
        return names;
    }

    // Drops by prefix because generated names are not known beforehand. The names are quoted so
    // that mixed case survives; when nothing matches, the loop does nothing.
    void dropObjects(const QString &owner, const QString &kind, const QString &prefix)
    {
        for (const QString &name : objectsLike(owner, kind, prefix))
            m_system->executeDirect(QStringLiteral("DROP %1 \"%2\".\"%3\"").arg(kind, owner, name));
    }

    // Opens EMP through the display conditions; the stand-in dialog hands back sql.
    void openWithConditions(const QString &table, const QString &sql)
    {
        // sql is captured by value because the opener outlives this call: it stays installed until
        // a case replaces it or cleanup() clears it. Cases that return to the conditions install
        // their own before triggering the command.
        TfmSQLChild::ConditionDialogOpener = [sql](TfmSQLChild *ws) { ws->PendingSQL = sql; };
        m_ws->SelectedSchema = QStringLiteral("SCOTT");
        m_ws->SelectedObject = table;
        m_ws->OpenDisplayConditions(QStringLiteral("TABLE"));
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // The row counts in the cases rest on this data: EMP has three rows, LOWC has one.
        // Unquoted names are stored in upper case, while the quoted "note" stays lower case, which
        // makes LOWC the table for checking that columns get quoted.
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE, CREATE VIEW TO scott",
                 "CREATE TABLE scott.EMP (EMPNO NUMBER, ENAME VARCHAR2(20))",
                 "INSERT INTO scott.EMP VALUES (1, 'KING')",
                 "INSERT INTO scott.EMP VALUES (2, 'BLAKE')",
                 "INSERT INTO scott.EMP VALUES (3, 'CLARK')",
                 "CREATE TABLE scott.LOWC (N NUMBER, \"note\" VARCHAR2(10))",
                 "INSERT INTO scott.LOWC VALUES (1, 'a')",
                 "CREATE VIEW scott.EMPV AS SELECT EMPNO, ENAME FROM scott.EMP",
                 // Only the plain privileges, and none at all.
                 "CREATE USER ct IDENTIFIED BY ct",
                 "GRANT CREATE SESSION, CREATE TABLE, UNLIMITED TABLESPACE TO ct",
                 "CREATE USER noct IDENTIFIED BY noct",
                 "GRANT CREATE SESSION TO noct",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        // Other sessions see the inserted rows only once they are committed, and each case opens a
        // worksheet session of its own.
        m_system->commit();
    }

    // Some cases replace the message box responder with one that answers No, so the recorder is
    // installed again before every case, with an empty list.
    void init()
    {
        m_boxes.clear();
        recordBoxes(&m_boxes);
    }

    void cleanup()
    {
        TfmSQLChild::ConditionDialogOpener = nullptr;
        TfmSelSchema::Responder = nullptr;
        Settings.SelSchema = false;
        closeCaseWorksheet();
    }

    void cleanupTestCase() { releaseShell(); }

    // ---- a table or view under an automatic name ----

    void automaticNameInOwnSchema_data()
    {
        QTest::addColumn<bool>("view");
        QTest::newRow("table") << false;
        QTest::newRow("view") << true;
    }
    void automaticNameInOwnSchema()
    {
        QFETCH(bool, view);
        const QString kind = view ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        m_ws = open();
        QVERIFY(m_ws);
        // The folder is loaded before anything is created, so the later check covers a new node
        // being put into an already filled folder rather than a folder being read for the first
        // time.
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("SCOTT"), kind);
        QVERIFY(folder);
        const QStringList before = childNames(folder);
        openStatement(m_ws, QStringLiteral("SELECT EMPNO, ENAME FROM EMP WHERE EMPNO < 3"));
        // A failed check returns from the case at once; the guard still drops the object then.
        // Automatic names are the kind followed by the date, so the prefix TABLE2 or VIEW2 catches
        // them through the first digit of the year.
        const auto drop = qScopeGuard([&] { dropObjects(QStringLiteral("SCOTT"), kind, kind + u'2'); });
        // The day is taken before and after the command, so a run that crosses midnight still
        // finds its name's date in one of the two.
        const QString dayBefore = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // open() switched the beep off; with it on, the whole command must sound exactly once,
        // although it shows two boxes.
        Settings.Beep1 = true;
        const int beeps = Desktop::beepCount();
        trigger(view ? "dxResultToView" : "dxResultToTbl");
        QCOMPARE(Desktop::beepCount(), beeps + 1);
        const QString dayAfter = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

        QCOMPARE(m_boxes.size(), 2);
        QCOMPARE(m_boxes[0], ResultTexts::createQuestion(view));
        // The digits after the kind are eight for the day and five to nine more for the rest,
        // hence 13 to 17. The single capture group yields the name without its quotes.
        const QRegularExpression done(
            QStringLiteral("^\"SCOTT\"スキーマに\n%1名\"(%2\\d{13,17})\"で作成されました。$")
                .arg(view ? QStringLiteral("ビュー") : QStringLiteral("テーブル"), kind));
        const QRegularExpressionMatch match = done.match(m_boxes[1]);
        QVERIFY2(match.hasMatch(), qPrintable(m_boxes[1]));
        const QString name = match.captured(1);
        const QString day = name.mid(kind.size(), 8);
        QVERIFY2(day == dayBefore || day == dayAfter, qPrintable(name));
        QCOMPARE(objectsLike(QStringLiteral("SCOTT"), kind, name), QStringList{name});
        // Two rows, EMPNO 1 and 2, show that the WHERE clause of the result went into the new
        // object; without it there would be three.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM SCOTT.") + name),
                 QStringLiteral("2"));
        if (view) {
            // WITH READ ONLY: the view takes no rows.
            QVERIFY_THROWS_EXCEPTION(std::exception,
                                     m_system->executeDirect(QStringLiteral("DELETE FROM SCOTT.") + name));
        }

        // Sorted into the loaded folder and focused.
        QTreeWidgetItem *current = m_ws->dxObjTree->currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(TfmSQLChild::dxObjName), name);
        QCOMPARE(current->text(TfmSQLChild::dxObjNameST), name);
        QCOMPARE(current->parent(), folder);
        QStringList expected = before;
        expected << name;
        // The expected order is made by sorting the old names plus the new one, so both a node
        // merely appended at the end and a missing neighbour would be noticed.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(childNames(folder), expected);
        QCOMPARE(m_ws->SelectedObject, name);
        // A new table's node already carries its index and field folders, as a table read from the
        // server would.
        if (!view)
            QCOMPARE(childNames(current),
                     QStringList({QStringLiteral("インデックス"), QStringLiteral("フィールド")}));
    }

    void answeringNoCreatesNothing()
    {
        m_ws = open();
        QVERIFY(m_ws);
        openStatement(m_ws, QStringLiteral("SELECT EMPNO FROM EMP"));
        // This responder takes the recorder's place, so it has to note the text itself. Exactly
        // one box may follow: the question, with no message of success or failure after it.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::No;
        });
        trigger("dxResultToTbl");
        QCOMPARE(m_boxes, QStringList{ResultTexts::createQuestion(false)});
        QCOMPARE(objectsLike(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("TABLE2")),
                 QStringList());
    }

    void serverRefusalIsTheFailureText()
    {
        m_ws = open();
        QVERIFY(m_ws);
        // The expression 1+1 has no alias and so no usable column name, which the server rejects
        // with ORA-00998 when a table is made from it. The statement runs perfectly well as a
        // query, so only the creation fails.
        openStatement(m_ws, QStringLiteral("SELECT 1+1 FROM DUAL"));
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("SCOTT"), QStringLiteral("TABLE"));
        const QStringList before = childNames(folder);
        trigger("dxResultToTbl");
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY2(m_boxes[1].startsWith(QStringLiteral("テーブルの作成に失敗しました。\nORA-00998")),
                 qPrintable(m_boxes[1]));
        // The tree gains a node only after the server has accepted the object.
        QCOMPARE(childNames(folder), before);
    }

    // ---- the schema dialog ----

    void dialogNameKeepsItsQuotedCase()
    {
        m_ws = open();
        QVERIFY(m_ws);
        Settings.SelSchema = true;
        QTreeWidgetItem *folder = openFolder(m_ws, QStringLiteral("SCOTT"), QStringLiteral("TABLE"));
        openStatement(m_ws, QStringLiteral("SELECT ENAME FROM EMP"));
        const auto drop =
            qScopeGuard([this] { m_system->executeDirect(QStringLiteral("DROP TABLE scott.\"My Tab\"")); });
        QStringList schemas;
        QString caption;
        // Plays the user inside the open dialog. Each refused click on Yes adds one box, and the
        // order of the steps is the order of the texts compared below. A QCOMPARE that fails in
        // here leaves only the lambda.
        TfmSelSchema::Responder = [&](TfmSelSchema &d) {
            caption = d.windowTitle() + u'/' + d.Label2->text();
            for (int i = 0; i < d.cmbSchema->count(); ++i)
                schemas << d.cmbSchema->itemText(i);
            // The current choice is appended after all the items, so schemas.last() is the
            // preselected schema and not the last entry of the list.
            schemas << d.cmbSchema->currentText();
            // Refused one after the other; the dialog stays open.
            d.btnYes->click();
            // Typed letters turn to upper case, so emp becomes EMP and collides with the existing
            // table. The quoted name typed further down keeps its case.
            QTest::keyClicks(d.edtName, QStringLiteral("emp"));
            QCOMPARE(d.edtName->text(), QStringLiteral("EMP"));
            d.btnYes->click();
            // 31 characters, one more than the 30 the dialog is expected to accept.
            d.edtName->setText(QString(31, u'X'));
            d.btnYes->click();
            d.edtName->setText(QStringLiteral("T♥"));
            d.btnYes->click();
            // A dialog's result is Rejected until it is accepted, so this shows that none of the
            // four refusals has let a name through.
            QCOMPARE(d.result(), int(QDialog::Rejected));
            d.edtName->clear();
            QTest::keyClicks(d.edtName, QStringLiteral("\"My Tab\""));
            d.btnYes->click();
        };
        trigger("dxResultToTbl");

        QCOMPARE(caption, QStringLiteral("テーブルを作成/現在の選択条件でテーブルを作成しますか？"));
        QVERIFY2(!schemas.contains(QStringLiteral("PUBLIC")), qPrintable(schemas.join(u',')));
        QVERIFY(schemas.contains(QStringLiteral("CT")));
        QCOMPARE(schemas.last(), QStringLiteral("SCOTT"));
        // Four refusals and the success text, with no separate question: the dialog's own label
        // already asks it.
        QCOMPARE(m_boxes,
                 QStringList({ResultTexts::nameEmpty(), QStringLiteral("名前\"EMP\"は既に使用されています。"),
                              ResultTexts::nameTooLong(), Cp932::unencodableMessage(U'♥'),
                              QStringLiteral("テーブル名\"My Tab\"で作成されました。")}));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM scott.\"My Tab\"")),
                 QStringLiteral("3"));
        QTreeWidgetItem *current = m_ws->dxObjTree->currentItem();
        QVERIFY(current);
        QCOMPARE(current->parent(), folder);
        // The quotes belong to the way the name is typed, not to the name: both the tree column
        // and TargetName hold it without them.
        QCOMPARE(current->text(TfmSQLChild::dxObjNameST), QStringLiteral("My Tab"));
        QCOMPARE(m_ws->TargetName, QStringLiteral("My Tab"));
    }

    // The existence check looks at the same kind only: a view of a table's name passes
    // the dialog, and the server then refuses it.
    void dialogChecksTheSameKindOnly()
    {
        m_ws = open();
        QVERIFY(m_ws);
        Settings.SelSchema = true;
        openStatement(m_ws, QStringLiteral("SELECT ENAME FROM EMP"));
        TfmSelSchema::Responder = [](TfmSelSchema &d) {
            d.edtName->setText(QStringLiteral("EMP"));
            d.btnYes->click();
        };
        trigger("dxResultToView");
        // A single box, and it is the server's failure: the dialog itself raised no objection to
        // the name EMP.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].startsWith(QStringLiteral("ビューの作成に失敗しました。\nORA-")),
                 qPrintable(m_boxes[0]));
    }

    void dialogKeys()
    {
        m_ws = open();
        QVERIFY(m_ws);
        Settings.SelSchema = true;
        openStatement(m_ws, QStringLiteral("SELECT ENAME FROM EMP"));
        // The outcomes are kept in flags and checked after the command returns, because a failing
        // QVERIFY inside the lambda would not end the case.
        bool typedN = false;
        bool closedByN = false;
        TfmSelSchema::Responder = [&](TfmSelSchema &d) {
            // Y answers Yes, which refuses the empty name.
            QTest::keyClick(d.btnNo, Qt::Key_Y);
            // The spy starts after the refused Yes, so it counts only what the two N keys do: no
            // finish for the first, exactly one for the second.
            const QSignalSpy finished(&d, &QDialog::finished);
            // In the name edit, N is a letter of the name.
            QTest::keyClick(d.edtName, Qt::Key_N);
            typedN = d.edtName->text() == QLatin1String("N") && finished.isEmpty();
            // Elsewhere N answers No.
            QTest::keyClick(d.cmbSchema, Qt::Key_N);
            closedByN = finished.size() == 1 && d.result() == QDialog::Rejected;
        };
        trigger("dxResultToView");
        QVERIFY(typedN);
        QVERIFY(closedByN);
        // The only box comes from the Y key, pressed while the No button was the target; it shows
        // that the key acts as Yes regardless of the button under it.
        QCOMPARE(m_boxes, QStringList{ResultTexts::nameEmpty()});
        QCOMPARE(m_ws->TargetName, QString());
    }

    // ---- who may create where ----

    void plainPrivilegeCreatesInTheOwnSchema_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("chooses");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<bool>("created");
        // Focused in another user's schema, the table still goes into the own one.
        QTest::newRow("own schema without the dialog") << "CT" << false << "CT" << true;
        QTest::newRow("own schema in the dialog") << "CT" << true << "CT" << true;
        // Nothing is sent for a schema the user may not write.
        QTest::newRow("another schema in the dialog") << "CT" << true << "SCOTT" << false;
        QTest::newRow("no privilege at all") << "NOCT" << false << "NOCT" << false;
    }
    void plainPrivilegeCreatesInTheOwnSchema()
    {
        QFETCH(QString, user);
        QFETCH(bool, chooses);
        QFETCH(QString, schema);
        QFETCH(bool, created);
        // The users were created with their own names in lower case as passwords, so
        // user.toLower() gives the password, ct for CT.
        m_ws = open(user, user.toLower());
        QVERIFY(m_ws);
        Settings.SelSchema = chooses;
        // The focus on another user's schema.
        QTreeWidgetItem *scott = rootNamed(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(scott);
        // Makes SCOTT the focused schema, so a table that followed the focus instead of the user
        // would turn up in the wrong place.
        m_ws->dxObjTree->setCurrentItem(scott);
        // DUAL needs no rights on SCOTT's tables, and the alias X gives the column a valid name. A
        // refusal can then come only from the privilege to create.
        openStatement(m_ws, QStringLiteral("SELECT 1 X FROM DUAL"));
        // Both kinds of name are covered: TABLE2 for the automatic ones, MINE for the one entered
        // in the dialog.
        const auto drop = qScopeGuard([&] {
            dropObjects(user, QStringLiteral("TABLE"), QStringLiteral("TABLE2"));
            dropObjects(user, QStringLiteral("TABLE"), QStringLiteral("MINE"));
        });
        // Installed for every row, but with SelSchema off the dialog is not used and the name is
        // automatic, which is why the lookup below switches between MINE and TABLE2.
        TfmSelSchema::Responder = [&](TfmSelSchema &d) {
            d.cmbSchema->setCurrentText(schema);
            d.edtName->setText(QStringLiteral("MINE"));
            d.btnYes->click();
        };
        trigger("dxResultToTbl");

        const QStringList made = objectsLike(schema, QStringLiteral("TABLE"),
                                             chooses ? QStringLiteral("MINE") : QStringLiteral("TABLE2"));
        QCOMPARE(made.size(), created ? 1 : 0);
        QVERIFY(!m_boxes.isEmpty());
        if (created) {
            // The schema had nothing to show: its root is read again and shows the table.
            QTreeWidgetItem *tables = childOfKind(rootNamed(m_ws, schema), QStringLiteral("TABLE"));
            QVERIFY(tables);
            // Only the end of the text is compared, since the success message with an automatic
            // name starts with the schema and the one after the dialog does not.
            QVERIFY2(m_boxes.last().endsWith(QStringLiteral("名\"") + made.first() +
                                             QStringLiteral("\"で作成されました。")),
                     qPrintable(m_boxes.last()));
        } else {
            QCOMPARE(m_boxes.last(), ResultTexts::privilegesMissing());
        }
        QCOMPARE(objectsLike(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("MINE")),
                 QStringList());
    }

    // ---- back to the display conditions ----

    void returnRunsTheConditionsInPlace_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("plain columns") << "EMP"
                                       << "EMPNO, ENAME";
        QTest::newRow("lower-case column") << "LOWC"
                                           << "N, \"note\"";
    }
    void returnRunsTheConditionsInPlace()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        m_ws = open();
        QVERIFY(m_ws);
        // The first conditions match no row, so the count in the status panel tells afterwards
        // whether the new conditions really ran.
        openWithConditions(table, QStringLiteral("SELECT * FROM SCOTT.%1 WHERE 1 = 0").arg(table));
        const int k = tab(m_ws);
        QCOMPARE(resultCount(m_ws), 1);
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("0 件選択されました。"));
        QVERIFY(commandShown("dxRtnCondition"));

        QString seen;
        const QString next = QStringLiteral("SELECT * FROM SCOTT.%1\r\nWHERE 1 = 1").arg(table);
        TfmSQLChild::ConditionDialogOpener = [&](TfmSQLChild *ws) {
            // The three Condition fields are filled while the dialog is open and empty again once
            // the command is done, so they have to be read here.
            seen = ws->ConditionOwner + u'.' + ws->ConditionName + u'/' + ws->ConditionKind;
            ws->PendingSQL = next;
        };
        trigger("dxRtnCondition");

        QCOMPARE(seen, QStringLiteral("SCOTT.") + table + QStringLiteral("/TABLE"));
        QCOMPARE(resultCount(m_ws), 1);
        // The star is replaced by ROWID and the listed columns, with quotes where the name needs
        // them: LOWC gives SELECT ROWID, N, "note". The line break between the table and WHERE
        // stays CR LF in the dataset's text.
        QCOMPARE(ResultPage(m_ws, k, 0).dataset()->sql(),
                 QStringLiteral("SELECT ROWID, %1 FROM SCOTT.%2\r\nWHERE 1 = 1").arg(columns, table));
        // The memo keeps its lines with LF; the text view shows the memo.
        const QString memo = QString(next).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QCOMPARE(ResultPage(m_ws, k, 0).sqlMemo()->toPlainText(), memo);
        QVERIFY(resultText(m_ws, 0).contains(memo));
        // ROWID is added for the dataset alone; what the user reads remains the statement as the
        // dialog gave it.
        QVERIFY(!resultText(m_ws, 0).contains(QStringLiteral("ROWID")));
        // The one-line edit shows the same statement with the line break turned into a single
        // space.
        QCOMPARE(ResultPage(m_ws, k, 0).sqlEdit()->text(),
                 QStringLiteral("SELECT * FROM SCOTT.%1 WHERE 1 = 1").arg(table));
        QCOMPARE(panel(m_ws, 0, 0),
                 QStringLiteral("%1 件選択されました。").arg(table == QLatin1String("EMP") ? 3 : 1));
        // ROWID identifies the row, so the result can be edited although neither table has a
        // primary key.
        QCOMPARE(ResultPage(m_ws, k, 0).dataset()->keyFields(), QStringLiteral("ROWID"));
        QVERIFY(m_ws->ConditionOwner.isEmpty() && m_ws->ConditionName.isEmpty() &&
                m_ws->ConditionKind.isEmpty());
        QVERIFY(m_ws->PendingSQL.isEmpty());
        // Still a result of the conditions.
        QCOMPARE(m_ws->resultTab(k, 0)->condition.Name, table);
        QCOMPARE(m_boxes, QStringList());
    }

    void cancellingTheDialogChangesNothing()
    {
        m_ws = open();
        QVERIFY(m_ws);
        openWithConditions(QStringLiteral("EMP"), QStringLiteral("SELECT * FROM SCOTT.EMP WHERE EMPNO = 2"));
        const int k = tab(m_ws);
        const QString sql = ResultPage(m_ws, k, 0).dataset()->sql();
        // An opener that leaves PendingSQL empty stands for a cancelled dialog. The old result
        // must keep its statement and its single row.
        TfmSQLChild::ConditionDialogOpener = [](TfmSQLChild *) {};
        trigger("dxRtnCondition");
        QCOMPARE(ResultPage(m_ws, k, 0).dataset()->sql(), sql);
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("1 件選択されました。"));
        QVERIFY(m_ws->ConditionOwner.isEmpty());
    }

    void unappliedEditsAreAskedFirst()
    {
        m_ws = open();
        QVERIFY(m_ws);
        openWithConditions(QStringLiteral("EMP"), QStringLiteral("SELECT * FROM SCOTT.EMP WHERE EMPNO = 2"));
        const int k = tab(m_ws);
        OraQuery *dataset = ResultPage(m_ws, k, 0).dataset();
        // Column 2 is ENAME: ROWID comes first in the dataset, then EMPNO.
        dataset->setRecordValue(0, 2, QStringLiteral("EDITED"));
        QVERIFY(dataset->updatesPending() || dataset->modified());
        bool opened = false;
        TfmSQLChild::ConditionDialogOpener = [&](TfmSQLChild *ws) {
            opened = true;
            ws->PendingSQL = QStringLiteral("SELECT * FROM SCOTT.EMP");
        };
        // Answering No must stop the command before the dialog opens, so opened stays false and
        // the old single row remains.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::No;
        });
        trigger("dxRtnCondition");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("結果グリッドの編集が反映されていません。"
                                                     "編集を破棄して条件指定画面へ戻りますか？")});
        QVERIFY(!opened);
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("1 件選択されました。"));

        // Letting them go asks once and runs the new conditions.
        m_boxes.clear();
        // Brings back the recorder, whose answer lets the command go on, in place of the responder
        // that said No. The edit is still pending, so the question comes again.
        recordBoxes(&m_boxes);
        trigger("dxRtnCondition");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("結果グリッドの編集が反映されていません。"
                                                     "編集を破棄して条件指定画面へ戻りますか？")});
        QVERIFY(opened);
        QCOMPARE(panel(m_ws, 0, 0), QStringLiteral("3 件選択されました。"));
        // Read through the other session: the edit was thrown away and never reached the table.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT ENAME FROM scott.EMP WHERE EMPNO = 2")),
                 QStringLiteral("BLAKE"));
    }

    void droppedObjectIsReported()
    {
        m_system->executeDirect(QStringLiteral("CREATE TABLE scott.GONE (N NUMBER)"));
        m_ws = open();
        QVERIFY(m_ws);
        openWithConditions(QStringLiteral("GONE"), QStringLiteral("SELECT * FROM SCOTT.GONE"));
        // The table disappears while its result is still on screen, so the command has to notice
        // this itself before it opens the dialog.
        m_system->executeDirect(QStringLiteral("DROP TABLE scott.GONE"));
        bool opened = false;
        TfmSQLChild::ConditionDialogOpener = [&](TfmSQLChild *) { opened = true; };
        trigger("dxRtnCondition");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("テーブル\"SCOTT\".\"GONE\"は存在しません。")});
        QVERIFY(!opened);
        QVERIFY(m_ws->ConditionOwner.isEmpty() && m_ws->ConditionName.isEmpty() &&
                m_ws->ConditionKind.isEmpty());
        // The next result is not one of the conditions.
        openStatement(m_ws, QStringLiteral("SELECT * FROM EMP"));
        // The new result is the second one in the same tab, hence index 1. An empty owner marks it
        // as an ordinary result, and the command to return to the conditions is hidden for it.
        QCOMPARE(m_ws->resultTab(tab(m_ws), 1)->condition.Owner, QString());
        QVERIFY(!commandShown("dxRtnCondition"));
    }
};

// Supplies main() with an application object for the widgets. The class is declared in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(TestWorksheetResultObjects)
#include "tst_worksheet_resultobjects.moc"
