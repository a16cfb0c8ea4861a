// The debugger's options dialog and Debug.txt, the statement it keeps between runs.
#include "TestHome.h"
#include "core/Settings.h"
#include "debugger/DebugOP.h"
#include "debugger/DebugStatementFile.h"
#include "platform/Cp932.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "saved/SQLList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Reads the value straight from the registry, so a check sees what was written and not what
// Settings holds in memory. A missing value comes back as "<absent>", which cannot pass for
// "False" or for an empty string.
QString stored(const QString &name)
{
    Registry reg;
    reg.openKey(Registry::ProductKey + QStringLiteral("\\Option\\Debug"), true);
    return reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<absent>");
}

// On the box itself: a check box takes clicks only on its box and caption, not on the rest of
// its row.
void clickBox(QCheckBox *box)
{
    // Six pixels in from the left edge and half way down lands on the box. Without a position
    // mouseClick aims at the centre of the widget, which in a wide row can lie beyond the caption.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QByteArray fileBytes()
{
    QFile f(DebugStatementFile::path());
    if (!f.open(QIODevice::ReadOnly))
        return "<none>";
    return f.readAll();
}

} // namespace

class TstDebugOptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The lambda reads m_answer at the moment a box is asked for, so a test can change the
        // answer between two closes of the same dialog. Boxes without a yes/no choice are answered
        // Ok whatever m_answer says.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_requests.append(r);
            if (r.buttons == MessageBoxes::Buttons::YesNo || r.buttons == MessageBoxes::Buttons::YesNoCancel)
                return m_answer;
            return MessageBoxes::Answer::Ok;
        });
    }
    void init()
    {
        // Runs before every test function and every data row. roundTrip depends on it: its first
        // load expects that no Debug.txt is left from the row before.
        QDir(SQLList::folder()).removeRecursively();
        m_requests.clear();
        m_answer = MessageBoxes::Answer::Yes;
        TextFile::setWriteFailureHook({});
    }
    // Qt Test calls this after a failed check too, so the hook set in failedSaveKeepsTheOldFile
    // cannot make later saves fail.
    void cleanup() { TextFile::setWriteFailureHook({}); }

    // Only "True" turns an option on; a missing key leaves all four off.
    void optionsRead()
    {
        // All four start as true, so the check below proves that loading sets them to false and
        // does not merely leave them alone.
        Settings.SaveDebug = Settings.LastDebug = Settings.WatchDebug = Settings.AutoVarDebug = true;
        {
            Registry reg;
            reg.deleteKey(Registry::ProductKey + QStringLiteral("\\Option\\Debug"));
        }
        Settings.loadDebugOptions();
        QVERIFY(!Settings.SaveDebug && !Settings.LastDebug && !Settings.WatchDebug && !Settings.AutoVarDebug);
        {
            Registry reg;
            reg.openKey(Registry::ProductKey + QStringLiteral("\\Option\\Debug"), true);
            reg.writeString(QStringLiteral("SaveDebug"), QStringLiteral("True"));
            // The lower-case "true" here and the "1" below must both read as off: the stored text
            // is compared exactly, not tested for a general truth value.
            reg.writeString(QStringLiteral("LastDebug"), QStringLiteral("true"));
            reg.writeString(QStringLiteral("WatchDebug"), QStringLiteral("1"));
            reg.writeString(QStringLiteral("AutoVarDebug"), QStringLiteral("True"));
        }
        Settings.loadDebugOptions();
        QVERIFY(Settings.SaveDebug);
        QVERIFY(!Settings.LastDebug);
        QVERIFY(!Settings.WatchDebug);
        QVERIFY(Settings.AutoVarDebug);
    }

    void dialogShowsAndSaves()
    {
        // Boxes 1 and 4 start on, 2 and 3 off. The mix shows that the dialog takes its state from
        // Settings and does not open with all boxes alike.
        Settings.SaveDebug = true;
        Settings.LastDebug = false;
        Settings.WatchDebug = false;
        Settings.AutoVarDebug = true;
        // The test never deletes the dialog. The QPointer turns null when the dialog is destroyed,
        // which is how the checks below see that closing it also frees it.
        QPointer<TfmDebugOP> dialog = new TfmDebugOP;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(fmDebugOP, dialog.data());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("デバッグ実行 - オプション"));
        QCOMPARE(dialog->cbOption1->text(), QStringLiteral("実行SQLを保存する"));
        QCOMPARE(dialog->cbOption2->text(), QStringLiteral("画面表示時に前回実行したSQLを表示する"));
        QCOMPARE(dialog->cbOption3->text(), QStringLiteral("デバッグ開始時に監視ウィンドウを表示する"));
        QCOMPARE(dialog->cbOption4->text(), QStringLiteral("監視ウィンドウへ変数を自動で追加する"));
        QVERIFY(dialog->cbOption1->y() < dialog->cbOption2->y());
        QVERIFY(dialog->cbOption3->y() < dialog->cbOption4->y());
        QCOMPARE(dialog->btnCancel->text(), QStringLiteral("キャンセル"));
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize()); // fixed size
        QVERIFY(dialog->cbOption1->isChecked());
        QVERIFY(!dialog->cbOption2->isChecked());
        QVERIFY(!dialog->cbOption3->isChecked());
        QVERIFY(dialog->cbOption4->isChecked());
        QVERIFY(!dialog->Modified);
        // Unchanged: closing asks nothing.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(m_requests.isEmpty());
        // The deletion may wait for the event loop, so this keeps processing events until the
        // pointer is null. The global fmDebugOP must be cleared by then as well.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(fmDebugOP, nullptr);

        // OK after a change saves without asking.
        dialog = new TfmDebugOP;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Settings still holds on, off, off, on from the first half. Clicking boxes 2 and 4 makes
        // that on, on, off, off, which is the True, True, False, False expected in the registry.
        clickBox(dialog->cbOption2);
        clickBox(dialog->cbOption4);
        QVERIFY(dialog->Modified);
        dialog->btnOK->click();
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(m_requests.isEmpty());
        QCOMPARE(stored(QStringLiteral("SaveDebug")), QStringLiteral("True"));
        QCOMPARE(stored(QStringLiteral("LastDebug")), QStringLiteral("True"));
        QCOMPARE(stored(QStringLiteral("WatchDebug")), QStringLiteral("False"));
        QCOMPARE(stored(QStringLiteral("AutoVarDebug")), QStringLiteral("False"));
        Settings.loadDebugOptions();
        QVERIFY(Settings.SaveDebug && Settings.LastDebug && !Settings.WatchDebug && !Settings.AutoVarDebug);
    }

    // Closing after a change asks; Cancel keeps the dialog, No drops the change, Yes saves it.
    void closeAsksAfterAChange_data()
    {
        // The answer travels as an int and is cast back to the enum in the test. Cancel needs no
        // row of its own, because each row begins with a cancelled close.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes") << int(MessageBoxes::Answer::Yes) << true;
        QTest::newRow("no") << int(MessageBoxes::Answer::No) << false;
    }
    void closeAsksAfterAChange()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        Settings.WatchDebug = false;
        // Stores "False" first, so the "no" row finds that value afterwards and not "<absent>".
        Settings.saveDebugOptions();
        QPointer<TfmDebugOP> dialog = new TfmDebugOP;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        clickBox(dialog->cbOption3);
        // The first close is cancelled: one box is asked, and the dialog must stay visible with
        // its change still pending.
        m_answer = MessageBoxes::Answer::Cancel;
        dialog->close();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().text, QStringLiteral("オプションが変更されています。保存しますか？"));
        QCOMPARE(m_requests.first().buttons, MessageBoxes::Buttons::YesNoCancel);
        QVERIFY(dialog->isVisible());
        m_answer = MessageBoxes::Answer(answer);
        // The Cancel button has to ask the same question as close(), which brings the count of
        // boxes to two.
        dialog->btnCancel->click();
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(m_requests.size(), 2);
        QCOMPARE(stored(QStringLiteral("WatchDebug")),
                 saved ? QStringLiteral("True") : QStringLiteral("False"));
        // The value in memory must follow the answer too. After No it stays false although the box
        // was ticked.
        QCOMPARE(Settings.WatchDebug, saved);
    }

    // A settings file that cannot be written is reported and the dialog stays open.
    void writeFailureIsReported()
    {
        QPointer<TfmDebugOP> dialog = new TfmDebugOP;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        clickBox(dialog->cbOption1);
        const QString file = Paths::registryFile();
        // A directory in the place of the settings file makes the write fail. The file has to go
        // first, since mkdir fails while something of that name exists.
        QFile::remove(file);
        QVERIFY(QDir().mkdir(file));
        dialog->btnOK->click();
        // Removed before the checks, so that a failed check does not leave the directory in the
        // way of later tests, and so that the second OK can write.
        QDir().rmdir(file);
        QCOMPARE(m_requests.size(), 1);
        QVERIFY2(m_requests.first().text.startsWith(QStringLiteral("設定を保存できませんでした。\n") + file),
                 qPrintable(m_requests.first().text));
        QVERIFY(dialog->isVisible());
        // The change still counts as unsaved after the failure, so a second click on OK can store
        // it.
        QVERIFY(dialog->Modified);
        dialog->btnOK->click();
        QTRY_VERIFY(dialog.isNull());
        // The test sets no starting value for SaveDebug, and the click only flips it, so the
        // stored text is compared with what Settings now holds.
        QCOMPARE(stored(QStringLiteral("SaveDebug")),
                 Settings.SaveDebug ? QStringLiteral("True") : QStringLiteral("False"));
    }

    // Only a typed statement is loaded and saved, each by its own option.
    void typedStatementOnly()
    {
        // The first argument must be 0 and the option must be on; neither is enough alone.
        QVERIFY(DebugStatementFile::loadsOnOpen(0, true));
        QVERIFY(!DebugStatementFile::loadsOnOpen(0, false));
        QVERIFY(!DebugStatementFile::loadsOnOpen(1, true));
        QVERIFY(DebugStatementFile::savesOnStart(0, true));
        QVERIFY(!DebugStatementFile::savesOnStart(0, false));
        QVERIFY(!DebugStatementFile::savesOnStart(1, true));
    }

    // Saving ends the last line with CR LF and loading takes that one line end off again, so
    // "A\r\n\r\nB" is stored as "A\r\n\r\nB\r\n" and comes back as it was.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("CR LF") << QStringLiteral("BEGIN\r\n  NULL;\r\nEND;")
                               << QByteArray("BEGIN\r\n  NULL;\r\nEND;\r\n")
                               << QStringLiteral("BEGIN\r\n  NULL;\r\nEND;");
        // A bare LF is written as CR LF, so the text loaded differs here from the text saved.
        QTest::newRow("LF") << QStringLiteral("BEGIN\n  NULL;\nEND;")
                            << QByteArray("BEGIN\r\n  NULL;\r\nEND;\r\n")
                            << QStringLiteral("BEGIN\r\n  NULL;\r\nEND;");
        QTest::newRow("blank line inside")
            << QStringLiteral("A\r\n\r\nB") << QByteArray("A\r\n\r\nB\r\n") << QStringLiteral("A\r\n\r\nB");
        QTest::newRow("Japanese") << QStringLiteral("-- 社員\r\nSELECT 1 FROM DUAL")
                                  << (Cp932::encode(QStringLiteral("-- 社員")).bytes +
                                      "\r\nSELECT 1 FROM DUAL\r\n")
                                  << QStringLiteral("-- 社員\r\nSELECT 1 FROM DUAL");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, loaded);
        // No file yet: an empty editor, and the folders made.
        QCOMPARE(DebugStatementFile::load(), std::optional<QString>(QString()));
        QVERIFY(QDir(SQLList::folder()).exists());
        QString error;
        QVERIFY2(DebugStatementFile::save(text, &error), qPrintable(error));
        QCOMPARE(DebugStatementFile::path(), SQLList::folder() + QStringLiteral("/Debug.txt"));
        QCOMPARE(fileBytes(), bytes);
        QCOMPARE(DebugStatementFile::load(), std::optional<QString>(loaded));
    }

    // A failed save keeps the previous statement and says why.
    void failedSaveKeepsTheOldFile()
    {
        QVERIFY(DebugStatementFile::save(QStringLiteral("SELECT 1 FROM DUAL")));
        const QByteArray before = fileBytes();
        QString error;
        // The emoji has no CP932 form, so the save is refused, and the error has to contain the
        // character that caused it.
        QVERIFY(!DebugStatementFile::save(QStringLiteral("SELECT '\U0001F600' FROM DUAL"), &error));
        QVERIFY2(error.contains(QStringLiteral("\U0001F600")), qPrintable(error));
        QCOMPARE(fileBytes(), before);
        TextFile::setWriteFailureHook(
            [](const QString &p) { return p.endsWith(QStringLiteral("Debug.txt")); });
        // Without this the message of the first failure would satisfy the check for a non-empty
        // error below.
        error.clear();
        QVERIFY(!DebugStatementFile::save(QStringLiteral("SELECT 2 FROM DUAL"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(), before);
    }

private:
    QList<MessageBoxes::Request> m_requests;
    MessageBoxes::Answer m_answer = MessageBoxes::Answer::Yes;
};

// QTEST_MAIN supplies the application object that the dialog's widgets need.
QTEST_MAIN(TstDebugOptions)
#include "tst_debugoptions.moc"
