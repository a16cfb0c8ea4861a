// The connection dialog as the user meets it, up to the worksheet it opens.
#include "ClippedCaptions.h"
#include "FakePasswordStore.h"
#include "TestHome.h"
#include "app/Connect.h"
#include "app/ConnectMsg.h"
#include "core/Settings.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Nine TAB-separated fields a line: name, user, password, host, port, SID, read-only flag, connect
// mode, remarks. The password field is empty, as passwords come from the store. The entries differ
// in port, flag and mode, so a test can tell which one filled the dialog.
const QByteArray TwoEntries = "dev\tSCOTT\t\tdbhost\t1521\tORCL\tFalse\t0\tmemo\r\n"
                              "prod\tSYSTEM\t\tprodhost\t1522\tPROD\tTrue\t1\t\r\n";

// Creates the folder first, since init removes it. A QVERIFY in a helper returns from the helper
// alone: after a failed open the test is marked failed, but its caller runs on.
void writeList(const QByteArray &data)
{
    QDir().mkpath(ConnectionList::folder());
    QFile f(ConnectionList::filePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A missing file and an empty one both give an empty result, so a check against QByteArray() does
// not tell them apart.
QByteArray readList()
{
    QFile f(ConnectionList::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The last connection in the form name/user, such as "dev/SCOTT"; init sets it to an empty string.
QString storedOraConnect()
{
    Registry reg;
    reg.openKey(Registry::ProductKey, true);
    return reg.readString(QStringLiteral("OraConnect"));
}

void setOraConnect(const QString &value)
{
    Registry reg;
    reg.openKey(Registry::ProductKey, true);
    reg.writeString(QStringLiteral("OraConnect"), value);
}

} // namespace

// Responders stand in for the message boxes, the TfmConnectMsg question and the worksheet, so a
// click runs through without waiting for a user. They record what they were given in the members
// below and answer with m_answer, m_choice and m_connects, which a test sets before it clicks.
// Handlers such as btnConnectClick are called directly.
class TestConnectDialog : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakePasswordStore> m_store;
    QStringList m_boxes; // texts of the message boxes shown
    MessageBoxes::Answer m_answer = MessageBoxes::Answer::Yes;
    int m_asked = 0; // TfmConnectMsg questions
    TfmConnectMsg::Choice m_choice = TfmConnectMsg::Cancel;
    int m_opened = 0;
    // Name, user, password, host, port, SID, connect mode and "ro" or "rw", in this order. init
    // does not clear it, so it means something only once m_opened has risen in the same test.
    QStringList m_openedWith;
    // Read inside the opener, so it shows what the dialog had stored before the worksheet was
    // tried.
    QString m_oraConnectAtOpen;
    // False makes the opener return nullptr, which the dialog takes as a failed connection.
    bool m_connects = true;
    // Handed out by address to dialogs of several tests. It is a member, so nothing may delete it.
    QWidget m_worksheet;

private slots:
    // Runs once for the whole class. The lambdas read the members at the time of the call, so a
    // test can change an answer between two clicks. keyringWarningLinesStayWhole takes the first
    // responder out for a while and must put it back.
    void initTestCase()
    {
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            return m_answer;
        });
        TfmConnectMsg::setResponder([this] {
            ++m_asked;
            return m_choice;
        });
        TfmConnect::setWorksheetOpener([this](TfmConnect &d) -> QWidget * {
            ++m_opened;
            m_openedWith = {d.connectionName(),
                            d.userName(),
                            d.password(),
                            d.host(),
                            d.port(),
                            d.sid(),
                            QString::number(d.connectMode()),
                            d.readOnly() ? QStringLiteral("ro") : QStringLiteral("rw")};
            m_oraConnectAtOpen = storedOraConnect();
            return m_connects ? &m_worksheet : nullptr;
        });
    }
    // Runs before each test function and each data row: no list folder, no last connection, an
    // empty store that answers, and a worksheet that connects. The default choice is Cancel, so a
    // question a test did not expect stops the connect and shows up as a missing open.
    void init()
    {
        QDir(ConnectionList::folder()).removeRecursively();
        setOraConnect(QString());
        // The test and the dialog share this object, so secrets can be preset and the store taken
        // down while a dialog is using it.
        m_store = std::make_shared<FakePasswordStore>();
        TfmConnect::setPasswordStore(m_store);
        m_boxes.clear();
        m_answer = MessageBoxes::Answer::Yes;
        m_asked = 0;
        m_choice = TfmConnectMsg::Cancel;
        m_opened = 0;
        m_connects = true;
    }

    void opensOnTheLastConnection()
    {
        // The third entry repeats port 1522 of prod, to show that equal ports are not merged.
        writeList(TwoEntries + "third\tU\t\th\t1522\tS\tFalse\t0\t\r\n");
        // Name and user of the second line, hence index 1 below rather than the first entry.
        setOraConnect(QStringLiteral("prod/SYSTEM"));
        TfmConnect dialog;
        QCOMPARE(dialog.dxOracle->topLevelItemCount(), 3);
        QCOMPARE(dialog.dxOracle->topLevelItem(0)->text(0), QStringLiteral("dev/SCOTT"));
        // The tree shows one column, the name/user text; the remaining ones exist but are hidden.
        for (int c = 1; c < dialog.dxOracle->columnCount(); ++c)
            QVERIFY(dialog.dxOracle->isColumnHidden(c));
        QVERIFY(!dialog.dxOracle->isColumnHidden(0));
        QCOMPARE(dialog.selectedIndex(), 1);
        QCOMPARE(dialog.dxOraHost->text(), QStringLiteral("prodhost"));
        QVERIFY(dialog.cbEditMode->isChecked());
        // The mode field holds the index in this box: prod has 1, which is SYSDBA, and 0 is
        // NORMAL.
        QCOMPARE(dialog.cmbConnectMode->currentText(), QStringLiteral("SYSDBA"));
        // Every entry whose port is not 1521 adds its port, once per entry.
        QStringList ports;
        for (int i = 0; i < dialog.cmbOraPort->count(); ++i)
            ports << dialog.cmbOraPort->itemText(i);
        // 1521 is offered from the start, so dev adds nothing; prod and third add 1522 each.
        QCOMPARE(ports, (QStringList{"1521", "1522", "1522"}));
        // Selecting fills the fields; the read-only box follows without storing.
        const QByteArray before = readList();
        dialog.dxOracle->setCurrentItem(dialog.dxOracle->topLevelItem(0));
        QCOMPARE(dialog.dxOraName->text(), QStringLiteral("dev"));
        QVERIFY(!dialog.cbEditMode->isChecked());
        QCOMPARE(dialog.dxOraRemarks->text(), QStringLiteral("memo"));
        // Going from prod to dev switches the read-only box off from code. A change of that box by
        // the user is saved at once, so the bytes must stay equal here to show that filling the
        // fields does not count as one.
        QCOMPARE(readList(), before);
    }

    void emptyHomeGivesEmptyList()
    {
        TfmConnect dialog;
        QCOMPARE(dialog.dxOracle->topLevelItemCount(), 0);
        // init removed the folder, so building the dialog has created it.
        QVERIFY(QDir(ConnectionList::folder()).exists());
        QCOMPARE(dialog.cmbOraPort->currentText(), QStringLiteral("1521"));
        QCOMPARE(dialog.cmbConnectMode->currentText(), QStringLiteral("NORMAL"));
    }

    void userIsUpperCase()
    {
        TfmConnect dialog;
        // Sends key events one by one, as typing does, instead of setting the text.
        QTest::keyClicks(dialog.dxOraUser, QStringLiteral("scott"));
        QCOMPARE(dialog.dxOraUser->text(), QStringLiteral("SCOTT"));
    }

    // From host on, a row fills the fields before the one under test and leaves that one and the
    // later ones empty, so the message proves the order of the checks. An empty focus means that
    // the focus does not move; an empty message means that the fields pass.
    void validationOrder_data()
    {
        QTest::addColumn<QStringList>("fields"); // name host port sid user password
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The name is reported without moving the focus, unlike the fields after it.
        QTest::newRow("name") << QStringList{"", "h", "1521", "S", "U", "p"} << "接続先が指定されていません。"
                              << "";
        QTest::newRow("host") << QStringList{"n", "", "", "", "", ""} << "ホスト名を入力してください。"
                              << "dxOraHost";
        QTest::newRow("port") << QStringList{"n", "h", "", "", "", ""} << "ポート番号を入力してください。"
                              << "cmbOraPort";
        QTest::newRow("sid") << QStringList{"n", "h", "1521", "", "", ""} << "SIDを入力してください。"
                             << "dxOraSID";
        QTest::newRow("user") << QStringList{"n", "h", "1521", "S", "", ""}
                              << "ユーザー名を入力してください。"
                              << "dxOraUser";
        QTest::newRow("password") << QStringList{"n", "h", "1521", "S", "U", ""}
                                  << "パスワードを入力してください。"
                                  << "dxOraPass";
        // A single space in each field passes, so the checks look for empty text and do not trim
        // it.
        QTest::newRow("blank counts as text") << QStringList{" ", " ", " ", " ", " ", " "} << ""
                                              << "";
    }
    void validationOrder()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TfmConnect dialog;
        dialog.show();
        // focusWidget() gives a widget only while a window of the application is active; otherwise
        // it can be null, and the check below dereferences it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // A known starting point: if another widget has the focus afterwards, the failed check has
        // moved it there.
        dialog.btnCancel->setFocus();
        dialog.dxOraName->setText(fields[0]);
        dialog.dxOraHost->setText(fields[1]);
        dialog.cmbOraPort->setCurrentText(fields[2]);
        dialog.dxOraSID->setText(fields[3]);
        dialog.dxOraUser->setText(fields[4]);
        dialog.dxOraPass->setText(fields[5]);
        dialog.btnConnectClick();
        // The row that passes connects, and the list is empty, so no question comes up. A dialog
        // that connected is freed later from the event loop, as the QPointer tests show. This one
        // is on the stack, so return before events can run.
        if (message.isEmpty()) {
            QVERIFY(m_boxes.isEmpty());
            QCOMPARE(m_opened, 1);
            return;
        }
        QCOMPARE(m_boxes, QStringList{message});
        QCOMPARE(m_opened, 0);
        // No entry in the focus column stands for btnCancel, where the focus was put before the
        // click.
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 focus.isEmpty() ? QStringLiteral("btnCancel") : focus);
        dialog.hide();
    }

    // With an empty list the fields are used as they are: no question, nothing
    // stored; the last connection is written before the worksheet tries it.
    void emptyListConnectsWithoutStoring()
    {
        // On the heap, because a dialog that connects frees itself; the QPointer turns null when
        // that happens.
        QPointer<TfmConnect> dialog = new TfmConnect;
        dialog->dxOraName->setText(QStringLiteral("新規"));
        dialog->dxOraUser->setText(QStringLiteral("SCOTT"));
        dialog->dxOraPass->setText(QStringLiteral("tiger"));
        dialog->dxOraHost->setText(QStringLiteral("embedded"));
        dialog->dxOraSID->setText(QStringLiteral("XE"));
        // The index itself is passed on as the connect mode, which is the "2" in the list below.
        dialog->cmbConnectMode->setCurrentIndex(2);
        dialog->btnConnectClick();
        QCOMPARE(m_asked, 0);
        QCOMPARE(m_opened, 1);
        // No port was set: 1521 is what the dialog offers on an empty list. The box is unticked,
        // hence "rw".
        QCOMPARE(m_openedWith, (QStringList{"新規", "SCOTT", "tiger", "embedded", "1521", "XE", "2", "rw"}));
        QCOMPARE(m_oraConnectAtOpen, QStringLiteral("新規/SCOTT"));
        // The object still exists right after the click, so its state must be read before the wait
        // below lets it go.
        QVERIFY(dialog->worksheetConnected());
        QVERIFY(m_worksheet.isMaximized());
        // Runs the event loop until the deferred deletion is done; a plain QVERIFY would look too
        // early.
        QTRY_VERIFY(dialog.isNull());
        // Looked at after the dialog has gone, so that a save made while closing would show as
        // well.
        QCOMPARE(readList(), QByteArray());
    }

    // A worksheet that fails leaves the dialog open with its fields.
    void failedConnectionKeepsDialog()
    {
        writeList(TwoEntries);
        m_connects = false;
        // No last connection is stored, so the dialog opens on the first entry, dev.
        TfmConnect dialog;
        dialog.show();
        dialog.dxOraPass->setText(QStringLiteral("pw"));
        // The store holds no password for dev, so the typed one counts as a change and brings up
        // the question. Connect only passes it on without saving.
        m_choice = TfmConnectMsg::ConnectOnly;
        dialog.btnConnectClick();
        QCOMPARE(m_opened, 1);
        // The value stays although the connection failed, since it is written before the worksheet
        // is tried.
        QCOMPARE(storedOraConnect(), QStringLiteral("dev/SCOTT"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.dxOraPass->text(), QStringLiteral("pw"));
        dialog.hide();
    }

    // The rows start from dev/SCOTT with a changed host and password. The column opened counts the
    // tries to open a worksheet, and listAfter holds the entries as name/user. A row with a
    // warning must neither open a worksheet nor change the list.
    void changedFieldsAsk_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QStringList>("listAfter");
        QTest::addColumn<QString>("warning");
        QTest::newRow("update") << int(TfmConnectMsg::UpdateAndConnect) << "dev" << 1
                                << QStringList{"dev/SCOTT", "prod/SYSTEM"} << "";
        // The test adds user SYSTEM to the name prod, so updating dev would give it the name and
        // user of the second entry.
        QTest::newRow("update onto another entry")
            << int(TfmConnectMsg::UpdateAndConnect) << "prod" << 0 << QStringList{"dev/SCOTT", "prod/SYSTEM"}
            << "接続先は既に存在しています。";
        QTest::newRow("add") << int(TfmConnectMsg::AddAndConnect) << "dev2" << 1
                             << QStringList{"dev/SCOTT", "prod/SYSTEM", "dev2/SCOTT"} << "";
        // The same name and user that the row "update" may keep: an update may meet its own entry,
        // an add may not.
        QTest::newRow("add existing")
            << int(TfmConnectMsg::AddAndConnect) << "dev" << 0 << QStringList{"dev/SCOTT", "prod/SYSTEM"}
            << "接続先は既に存在しています。";
        QTest::newRow("connect only")
            << int(TfmConnectMsg::ConnectOnly) << "dev" << 1 << QStringList{"dev/SCOTT", "prod/SYSTEM"} << "";
        QTest::newRow("cancel") << int(TfmConnectMsg::Cancel) << "dev" << 0
                                << QStringList{"dev/SCOTT", "prod/SYSTEM"} << "";
    }
    void changedFieldsAsk()
    {
        QFETCH(int, choice);
        QFETCH(QString, name);
        QFETCH(int, opened);
        QFETCH(QStringList, listAfter);
        QFETCH(QString, warning);
        writeList(TwoEntries);
        m_connects = false; // keep the dialog for the checks
        m_choice = TfmConnectMsg::Choice(choice);
        TfmConnect dialog;
        dialog.dxOraName->setText(name);
        // An entry is told apart by name and user together, so prod needs its own user to meet the
        // existing entry.
        dialog.dxOraUser->setText(name == u"prod" ? QStringLiteral("SYSTEM") : QStringLiteral("SCOTT"));
        dialog.dxOraPass->setText(QStringLiteral("pw"));
        dialog.dxOraHost->setText(QStringLiteral("newhost"));
        dialog.btnConnectClick();
        QCOMPARE(m_asked, 1);
        QCOMPARE(m_opened, opened);
        QCOMPARE(m_boxes, warning.isEmpty() ? QStringList() : QStringList{warning});
        // Compares the list in memory; the file is checked separately below through the new host.
        QStringList shown;
        for (const ConnectionEntry &e : dialog.entries())
            shown << e.displayText();
        QCOMPARE(shown, listAfter);
        // Update and add save before the worksheet is tried, and its failure does not undo that.
        // In the row "add", opened is 1 and the opener gives nullptr, yet the file must contain
        // newhost. Connect only opens too but leaves the file as it was.
        const bool stored = opened == 1 && choice != TfmConnectMsg::ConnectOnly;
        QCOMPARE(readList().contains("newhost"), stored);
        if (stored) {
            // The saved entry is also the selected one: for "add" this is dev2/SCOTT, at the end
            // of the list. The one row with another user is refused, so SCOTT fits here.
            QCOMPARE(dialog.dxOracle->currentItem()->text(0), name + QStringLiteral("/SCOTT"));
            QCOMPARE(
                m_store->secrets.value(ConnectionList::passwordKey(dialog.entries()[dialog.selectedIndex()])),
                QStringLiteral("pw"));
        }
        // The update keeps the entry's read-only flag; the add takes the box's.
        if (choice == TfmConnectMsg::UpdateAndConnect && opened)
            QCOMPARE(dialog.entries()[0].readOnly, QStringLiteral("False"));
        // A refused or cancelled connect leaves the empty value set by init; connect only records
        // dev/SCOTT like a saved one.
        QCOMPARE(storedOraConnect(), opened ? name + QStringLiteral("/SCOTT") : QString());
    }

    // The read-only box stores at once, so a connect that differs only there asks
    // nothing and connects read-only.
    void readOnlyWithPasswordConnectsDirectly()
    {
        // The key is "connection:", the name, a TAB and the user. The secret must be there before
        // the dialog is built, since the password is read with the list.
        m_store->secrets.insert(QStringLiteral("connection:dev\tSCOTT"), QStringLiteral("tiger"));
        writeList(TwoEntries);
        QPointer<TfmConnect> dialog = new TfmConnect;
        QCOMPARE(dialog->dxOraPass->text(), QStringLiteral("tiger"));
        // Stands for the user's click: dev changes from False to True in the file before any
        // connect.
        dialog->cbEditMode->setChecked(true);
        QVERIFY(readList().startsWith("dev\tSCOTT\t\tdbhost\t1521\tORCL\tTrue\t0\tmemo\r\n"));
        dialog->btnConnectClick();
        QCOMPARE(m_asked, 0);
        QCOMPARE(m_opened, 1);
        // The last element carries the read-only state, here the one just ticked.
        QCOMPARE(m_openedWith.last(), QStringLiteral("ro"));
        QTRY_VERIFY(dialog.isNull());
    }

    // One dialog goes through adding, updating, moving and deleting, and each part needs the list
    // the one before has left. takeFirst removes the box it checks, so the next check sees the
    // next box.
    void listMaintenance()
    {
        writeList(TwoEntries);
        TfmConnect dialog;
        // Add refuses a duplicate, then asks and appends.
        dialog.btnAddClick();
        // The fields still hold dev/SCOTT, the entry the dialog opened on.
        QCOMPARE(m_boxes.takeFirst(), QStringLiteral("接続先は既に存在しています。"));
        dialog.dxOraName->setText(QStringLiteral("test"));
        dialog.btnAddClick();
        QCOMPARE(m_boxes.takeFirst(), QStringLiteral("接続先を追加しますか？"));
        QCOMPARE(dialog.entries().size(), 3);
        // The new entry becomes the selected one, so the updates below act on index 2.
        QCOMPARE(dialog.selectedIndex(), 2);
        // Update refuses to take another entry's name and user.
        dialog.dxOraName->setText(QStringLiteral("dev"));
        // The user is still SCOTT, so the fields now name entry 0 while entry 2 is selected.
        dialog.btnUpdateClick();
        QCOMPARE(m_boxes.takeFirst(), QStringLiteral("接続先は既に存在しています。"));
        dialog.dxOraName->setText(QStringLiteral("test2"));
        m_answer = MessageBoxes::Answer::No;
        dialog.btnUpdateClick();
        QCOMPARE(m_boxes.takeFirst(), QStringLiteral("接続先を更新しますか？"));
        // A refused update leaves the entry alone but keeps test2 in the field, so the second
        // click needs no new text.
        QCOMPARE(dialog.entries()[2].name, QStringLiteral("test"));
        m_answer = MessageBoxes::Answer::Yes;
        // The box of this click stays in m_boxes until the list is cleared before the deletions.
        dialog.btnUpdateClick();
        QCOMPARE(dialog.entries()[2].name, QStringLiteral("test2"));

        // Down on the last entry moves it to the top; Up on the first to the end.
        dialog.btnUpJoinClick(1);
        // The argument 1 moves down and 0 up. The selection goes with the moved entry: test2 goes
        // from index 2 to 0 here, back to 2 on the next click and to 1 on the one after.
        QCOMPARE(dialog.selectedIndex(), 0);
        QVERIFY(readList().startsWith("test2\tSCOTT"));
        dialog.btnUpJoinClick(0);
        QCOMPARE(dialog.selectedIndex(), 2);
        QVERIFY(readList().startsWith("dev\tSCOTT"));
        dialog.btnUpJoinClick(0);
        QCOMPARE(dialog.selectedIndex(), 1);
        // The order is now dev, test2, prod. The other fields of test2 are those of dev, because
        // it was added while they were still in the dialog.
        QVERIFY(readList().contains("test2\tSCOTT\t\tdbhost\t1521\tORCL\tFalse\t0\tmemo\r\nprod"));

        // The arrow keys wrap round the list.
        dialog.dxOracle->setCurrentItem(dialog.dxOracle->topLevelItem(0));
        // A plain QTreeWidget would stay on the first item here; the dialog's tree goes from 0 to
        // 2, and Down brings it back.
        QTest::keyClick(dialog.dxOracle, Qt::Key_Up);
        QCOMPARE(dialog.selectedIndex(), 2);
        QTest::keyClick(dialog.dxOracle, Qt::Key_Down);
        QCOMPARE(dialog.selectedIndex(), 0);

        // Deleting the last entry clears the fields.
        m_boxes.clear();
        // After a deletion another entry is selected as long as there is one, so three clicks with
        // the answer Yes empty the list.
        for (int i = 0; i < 3; ++i)
            dialog.btnDelClick();
        QCOMPARE(m_boxes, QStringList(3, QStringLiteral("接続先を削除しますか？")));
        QVERIFY(dialog.dxOraName->text().isEmpty());
        // Empty, not the 1521 that a dialog opened on an empty list offers; the mode does go back
        // to NORMAL.
        QVERIFY(dialog.cmbOraPort->currentText().isEmpty());
        QCOMPARE(dialog.cmbConnectMode->currentText(), QStringLiteral("NORMAL"));
        QCOMPARE(readList(), QByteArray());
        // Nothing is left to delete, so no fourth question appears.
        dialog.btnDelClick();
        QCOMPARE(m_boxes.size(), 3);
    }

    void hintShowsTheEntryUnderThePointer()
    {
        writeList(TwoEntries);
        m_store->secrets.insert(QStringLiteral("connection:prod\tSYSTEM"), QStringLiteral("abc"));
        TfmConnect dialog;
        // The secret abc is shown masked, and mode 1 by its name.
        QCOMPARE(dialog.entryHint(1),
                 QStringLiteral("接続先名：prod\nホスト名：prodhost; ポート番号：1522\n"
                                "SID：PROD; ユーザー名：SYSTEM\nパスワード：***; 接続モード：SYSDBA\n"
                                "読み取り専用モード：ON"));
        // dev has the flag False, for which the hint leaves the line out instead of showing it as
        // off.
        QVERIFY(!dialog.entryHint(0).contains(QStringLiteral("読み取り専用")));
    }

    // Without a secret store the dialog works and says once that passwords are not kept.
    void noSecretStoreSaysSoOnce()
    {
        m_store->down = true;
        TfmConnect dialog;
        dialog.dxOraName->setText(QStringLiteral("a"));
        dialog.dxOraUser->setText(QStringLiteral("U"));
        dialog.dxOraPass->setText(QStringLiteral("secret"));
        dialog.btnAddClick();
        dialog.dxOraName->setText(QStringLiteral("b"));
        // The password is still in its field, so this second add has the same reason to warn as
        // the first.
        dialog.btnAddClick();
        // Adding also asks for confirmation, so m_boxes holds other texts that must not be
        // counted.
        const QStringList warnings = m_boxes.filter(QStringLiteral("パスワードは保存されません"));
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(dialog.entries().size(), 2);
        QVERIFY(!readList().contains("secret"));
    }

    // Without a secret store the password is typed at every connect: that alone asks
    // nothing, while any other change still does.
    void unkeptPasswordIsNoChange()
    {
        m_store->down = true;
        writeList(TwoEntries);
        {
            QPointer<TfmConnect> dialog = new TfmConnect;
            // The store is down while the list loads, so the field starts empty and is filled by
            // hand.
            QCOMPARE(dialog->dxOraPass->text(), QString());
            dialog->dxOraPass->setText(QStringLiteral("tiger"));
            dialog->btnConnectClick();
            QCOMPARE(m_asked, 0);
            QCOMPARE(m_opened, 1);
            // Index 2 is the password: it reaches the worksheet although it is kept nowhere.
            QCOMPARE(m_openedWith.value(2), QStringLiteral("tiger"));
            QTRY_VERIFY(dialog.isNull());
        }
        TfmConnect dialog;
        dialog.dxOraPass->setText(QStringLiteral("tiger"));
        // The changed host is what brings up the question. Cancel then keeps m_opened at the 1
        // from the first dialog.
        dialog.dxOraHost->setText(QStringLiteral("otherhost"));
        m_choice = TfmConnectMsg::Cancel;
        dialog.btnConnectClick();
        QCOMPARE(m_asked, 1);
        QCOMPARE(m_opened, 1);

        // With a store that answers, a password it does not hold is a change.
        m_store->down = false;
        // A new dialog, so that its list is loaded with the store answering: the read now gives
        // NotFound instead of Unavailable.
        TfmConnect answered;
        answered.dxOraPass->setText(QStringLiteral("tiger"));
        answered.btnConnectClick();
        // One more question than before; m_choice is still Cancel, so it ends there.
        QCOMPARE(m_asked, 2);
    }

    // At the default font every caption of the dialog shows whole.
    void captionsShowWhole()
    {
        TfmConnect dialog;
        dialog.show();
        // The captions are measured on a window that is really shown, with its layout done.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList clipped = clippedCaptions(&dialog);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
        // The picture goes into a folder beside the test program.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/connect.png")));
    }

    // The real box of the keyring warning: each of its lines fits the label, so none is
    // broken inside a word.
    void keyringWarningLinesStayWhole()
    {
        // Without a responder the real message box comes up, which is what has to be measured
        // here.
        MessageBoxes::setResponder(nullptr);
        // Puts the recording responder back on every way out, including the early return of a
        // failed QVERIFY. The tests that run later need it, or a real box would wait for a user.
        auto answerAgain = qScopeGuard([this] {
            MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
                m_boxes.append(r.text);
                return m_answer;
            });
        });
        const QString text = QStringLiteral("パスワードを保存できるキーリング（シークレット サービス）が"
                                            "見つかりません。\nパスワードは保存されません。");
        QStringList tooWide;
        bool seen = false;
        // Set up before the box is opened, because warning() does not return while the box is up.
        // The timer fires inside the event loop of the box and works on it there.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            // The object name QMessageBox itself gives to the label with its text.
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            const QFontMetrics metrics(label->font());
            for (const QString &line : text.split(u'\n'))
                if (metrics.horizontalAdvance(line) > label->contentsRect().width())
                    tooWide << line;
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            box->grab().save(folder + QStringLiteral("/keyring.png"));
            // Ends the event loop of the box; without this the warning() call below would not
            // return.
            box->accept();
        });
        MessageBoxes::warning(nullptr, text);
        // If no box was found, tooWide would be empty too and the last check would pass without
        // having measured a line.
        QVERIFY(seen);
        QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join(u'\n')));
    }

    // Cancel and Esc save the list and free the dialog.
    void closingSavesAndFrees()
    {
        // A flag that is neither True nor False and an empty mode: saving turns them into False
        // and 0, so the bytes tell whether a save took place.
        writeList("a\tU\t\th\t1521\tS\tmaybe\t\t\r\n");
        QPointer<TfmConnect> dialog = new TfmConnect;
        // Points the global at this dialog, so the check below can see that freeing the dialog
        // resets it.
        fmConnect = dialog;
        dialog->show();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(!fmConnect);
        QCOMPARE(readList(), QByteArray("a\tU\t\th\t1521\tS\tFalse\t0\t\r\n"));
    }
};

// Creates a QApplication, which the widgets here need.
QTEST_MAIN(TestConnectDialog)
#include "tst_connectdialog.moc"
