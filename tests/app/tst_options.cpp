// The options dialog: its checks, what it writes and what it changes in open windows.
#include "ClippedCaptions.h"
#include "TestHome.h"
#include "app/Option.h"
#include "core/Settings.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

namespace {

// Reads a value as text below the product key. "<absent>" keeps a value that was never written
// apart from one written as an empty string, a difference the tests rely on.
QString stored(const QString &subKey, const QString &name)
{
    Registry reg;
    reg.openKey(Registry::ProductKey + u'\\' + subKey, true);
    return reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<absent>");
}

// For values kept as integers, such as FetchRows and OptionTab. Others, such as TabStops, are
// stored as text even when they look like numbers, and are read with stored().
std::optional<qint32> storedInteger(const QString &subKey, const QString &name)
{
    Registry reg;
    reg.openKey(Registry::ProductKey + u'\\' + subKey, true);
    return reg.readInteger(name);
}

} // namespace

// The tests share one message-box responder, a set of call counters and two long-lived forms, the
// history and the favourites. init() resets the settings, registry, answer and counters before
// each test and each data row, but not the editors inside the two forms. Order therefore matters:
// run directly after okAppliesAndWrites(), refusedInputs() would find the line-number margin
// already at zero.
class TestOptions : public QObject
{
    Q_OBJECT

    QStringList m_boxes;
    // The responder reads this when a box is shown, so a test must set it before the action that
    // asks.
    MessageBoxes::Answer m_answer = MessageBoxes::Answer::Yes;
    int m_editorsApplied = 0;
    int m_gridsApplied = 0;
    int m_colorsApplied = 0;
    int m_repainted = 0;

private slots:
    // Runs once, before the first init(). The responder and the targets replace real message boxes
    // and worksheets with recorders, so a test can see what the dialog asked for and which updates
    // it triggered.
    void initTestCase()
    {
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return m_answer;
        });
        OptionTargets &t = optionTargets();
        t.applyEditorColors = [this] { ++m_colorsApplied; };
        t.applyToWorksheetEditors = [this] { ++m_editorsApplied; };
        t.applyToWorksheetGrids = [this] { ++m_gridsApplied; };
        // The dialog receives a function to call later. The counter rises only when that returned
        // function runs, so it proves the second step and not merely the request for it.
        t.rememberCurrentResultGrid = [this] { return std::function<void()>([this] { ++m_repainted; }); };
        Settings.loadAtMainWindowCreation();
        fmSQLHistory = new TfmSQLHistory;
        fmMyFavorite = new TfmMyFavorite;
    }
    void cleanupTestCase()
    {
        delete fmSQLHistory;
        delete fmMyFavorite;
    }
    void init()
    {
        Registry reg;
        // The key is deleted before the loads, so they find no stored values and yield the
        // defaults. Loading first would carry values from the previous test over. Assigning a new
        // SettingsStore likewise drops what was changed in memory.
        reg.deleteKey(Registry::ProductKey);
        Settings = SettingsStore();
        Settings.loadAtProgramStart();
        Settings.loadAtMainWindowCreation();
        Settings.loadAtWorksheetStart();
        m_boxes.clear();
        m_answer = MessageBoxes::Answer::Yes;
        m_editorsApplied = m_gridsApplied = m_colorsApplied = m_repainted = 0;
    }

    // At the default font every caption of every page shows whole.
    void captionsShowWhole()
    {
        TfmOption dialog;
        dialog.show();
        // Captions can be measured only after the window has been laid out, so the test waits
        // until it is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        for (int page = 0; page < dialog.PageControl1->count(); ++page) {
            dialog.PageControl1->setCurrentIndex(page);
            // Lets the newly selected page finish its pending layout before its captions are
            // measured.
            QCoreApplication::processEvents();
            const QStringList clipped = clippedCaptions(&dialog);
            QVERIFY2(clipped.isEmpty(),
                     qPrintable(dialog.PageControl1->tabText(page) + u'\n' + clipped.join(u'\n')));
            // One picture per page, such as options-0.png for the first, is saved beside the test
            // program. The pictures are not compared with anything, but a failed save fails the
            // test.
            QVERIFY(dialog.grab().save(folder + QStringLiteral("/options-%1.png").arg(page)));
        }
    }

    void refusedInputs_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<bool>("setId");
        QTest::addColumn<QString>("message");
        QTest::newRow("tab width not an integer") << "4.5" << false << "タブ幅は整数で入力してください。";
        QTest::newRow("tab width empty") << "" << false << "タブ幅は整数で入力してください。";
        // The tab width is valid here, so the missing ID is what gets refused. Ticking cbQuery3
        // empties the ID field, as statementIdEdit() shows.
        QTest::newRow("statement id missing")
            << "4" << true << "実行計画取得時のステートメントIDが入力されていません。";
    }
    void refusedInputs()
    {
        QFETCH(QString, tabs);
        QFETCH(bool, setId);
        QFETCH(QString, message);
        // The dialog deletes itself after closing, and QPointer then turns null. That is why it is
        // created on the heap and why the tests poll with QTRY_VERIFY instead of checking once.
        QPointer<TfmOption> dialog = new TfmOption;
        dialog->show();
        dialog->dxTabStops->setText(tabs);
        // A valid change beside the invalid input. If the refusal came after part of the settings
        // had been applied, the line-number checks below would show it.
        dialog->cbEditor1->setChecked(false);
        if (setId)
            dialog->cbQuery3->setChecked(true);
        QVERIFY(!dialog->ApplyOptions());
        // Comparing the whole list also proves that only one box appeared.
        QCOMPARE(m_boxes, QStringList{message});
        QVERIFY(dialog->isVisible());
        // Nothing applied or written.
        QCOMPARE(m_editorsApplied, 0);
        QVERIFY(Settings.LineNumber);
        QCOMPARE(stored(QStringLiteral("Option\\Editor"), QStringLiteral("LineNumber")),
                 QStringLiteral("<absent>"));
        QVERIFY(fmSQLHistory->edtSQL->marginWidth(0) > 0);
        // With Modified still set, reject() would ask whether to save, and the Yes answer would
        // try to apply the refused input again.
        dialog->Modified = false;
        dialog->reject();
        QTRY_VERIFY(dialog.isNull());
    }

    void statementIdEdit()
    {
        QPointer<TfmOption> dialog = new TfmOption;
        QVERIFY(dialog->edtExplainID->isReadOnly());
        QCOMPARE(dialog->edtExplainID->text(), QStringLiteral("QUARNEL_EXPLAIN"));
        // Ticking the box unlocks the field and clears the fixed ID. Unticking it discards
        // whatever was typed, so "MINE" is neither shown nor stored.
        dialog->cbQuery3->setChecked(true);
        QVERIFY(!dialog->edtExplainID->isReadOnly());
        QVERIFY(dialog->edtExplainID->text().isEmpty());
        dialog->edtExplainID->setText(QStringLiteral("MINE"));
        dialog->cbQuery3->setChecked(false);
        QCOMPARE(dialog->edtExplainID->text(), QStringLiteral("QUARNEL_EXPLAIN"));
        QVERIFY(dialog->ApplyOptions());
        QCOMPARE(stored(QStringLiteral("Option\\Query"), QStringLiteral("ExplainID")),
                 QStringLiteral("QUARNEL_EXPLAIN"));
        QCOMPARE(stored(QStringLiteral("Option\\Query"), QStringLiteral("ExplnSetID")),
                 QStringLiteral("False"));
        QTRY_VERIFY(dialog.isNull());
    }

    // OK re-applies the editor settings to every open editor, the history and
    // favourites editors included, and writes the registry in its forms.
    void okAppliesAndWrites()
    {
        // The limit is set before the dialog is created. The history gets 50 rows named "0" to
        // "49", and after OK the first 30 remain, which makes item 29 the last one.
        Settings.HistoryCnt = QStringLiteral("30");
        QList<SQLList::HistoryRow> rows;
        for (int i = 0; i < 50; ++i) {
            SQLList::HistoryRow r;
            r.name = QString::number(i);
            rows << r;
        }
        fmSQLHistory->setRows(rows);

        QPointer<TfmOption> dialog = new TfmOption;
        dialog->cbEditor1->setChecked(false);
        dialog->cbEditor3->setChecked(false);
        dialog->dxTabStops->setText(QStringLiteral("8"));
        dialog->dxFetchRows->setValue(100);
        dialog->dxDefRowHeight->setValue(22);
        dialog->rbWhole2->setChecked(true);
        // The array counts from zero and the stored names from one, so supple[1] ends up as
        // Supple2.
        dialog->supple[1]->setChecked(true); // インデックス
        dialog->cmbEditorColor->setCurrentIndex(1);
        // The number is a position in the colour list and not the one in the stored name: colour 1
        // is written as FColor7.
        dialog->setChosenColor(1, 255);
        dialog->cbWhole1->setChecked(false);
        QVERIFY(dialog->ApplyOptions());
        QVERIFY(m_boxes.isEmpty());
        // Each target is called exactly once, however many options were changed.
        QCOMPARE(m_editorsApplied, 1);
        QCOMPARE(m_gridsApplied, 1);
        QCOMPARE(m_colorsApplied, 1);
        QCOMPARE(m_repainted, 1);

        // These two editors belong to the forms and are not reached through the worksheet targets,
        // so their margins and tab width are checked directly.
        for (QsciScintilla *editor : {fmSQLHistory->edtSQL, fmMyFavorite->edtSQL}) {
            QCOMPARE(editor->marginWidth(0), 0);
            QCOMPARE(editor->marginWidth(1), 0);
            QCOMPARE(editor->tabWidth(), 8);
        }
        QCOMPARE(fmSQLHistory->dxHistory->topLevelItemCount(), 30);
        QCOMPARE(fmSQLHistory->dxHistory->topLevelItem(29)->text(TfmSQLHistory::dxHName),
                 QStringLiteral("29"));

        QCOMPARE(stored(QStringLiteral("Option\\Editor"), QStringLiteral("LineNumber")),
                 QStringLiteral("False"));
        // The value is present but empty, unlike LineNumber, which is written as "False". An
        // unwritten value would read as "<absent>" and fail here.
        QCOMPARE(stored(QStringLiteral("Option\\Editor"), QStringLiteral("PaintOnGutter")), QString());
        QCOMPARE(stored(QStringLiteral("Option\\Editor"), QStringLiteral("TabStops")), QStringLiteral("8"));
        QCOMPARE(stored(QStringLiteral("Option\\Editor"), QStringLiteral("FColor7")), QStringLiteral("255"));
        QCOMPARE(stored(QStringLiteral("Option\\Editor"), QStringLiteral("Supple2")), QStringLiteral("True"));
        QCOMPARE(storedInteger(QStringLiteral("Option\\Query"), QStringLiteral("FetchRows")),
                 std::optional<qint32>(100));
        QCOMPARE(storedInteger(QStringLiteral("Option\\ResultGrid"), QStringLiteral("DefRowHeight")),
                 std::optional<qint32>(22));
        QCOMPARE(stored(QStringLiteral("Option\\General"), QStringLiteral("ChgLineComma")),
                 QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("Option\\General"), QStringLiteral("Beep1")), QStringLiteral("False"));
        QTRY_VERIFY(dialog.isNull());

        // The next dialog shows what was stored.
        TfmOption again;
        // The index entry ticked above now appears in the summary text, in the order of the list.
        QCOMPARE(again.dxObject->text(), QStringLiteral("テーブル、インデックス、順序、ビュー"));
        QCOMPARE(again.editorColor(1), 255);
        QVERIFY(again.rbWhole2->isChecked());
        again.Modified = false;
    }

    // Factory defaults change only the controls: Cancel and "No" keep everything.
    void defaultsThenCancelKeepsSettings()
    {
        // Only the setting in memory is changed, so the registry value is still absent at the end
        // unless the dialog writes it.
        Settings.TabStops = QStringLiteral("2");
        QPointer<TfmOption> dialog = new TfmOption;
        dialog->btnInitializeClick();
        QCOMPARE(dialog->dxTabStops->text(), QStringLiteral("4"));
        // Set before the click, because the question is asked and answered inside
        // btnCancelClick().
        m_answer = MessageBoxes::Answer::No;
        dialog->btnCancelClick();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("オプションが変更されています。保存しますか？")});
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(Settings.TabStops, QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("Option\\Editor"), QStringLiteral("TabStops")),
                 QStringLiteral("<absent>"));
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << int(MessageBoxes::Answer::Yes) << true << true;
        QTest::newRow("no") << int(MessageBoxes::Answer::No) << true << false;
        // Cancel takes back the closing itself: the dialog stays open and nothing is written. Yes
        // and No both close it, and only Yes writes.
        QTest::newRow("cancel") << int(MessageBoxes::Answer::Cancel) << false << false;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        m_answer = MessageBoxes::Answer(answer);
        QPointer<TfmOption> dialog = new TfmOption;
        dialog->show();
        // The change sets Modified, without which Escape would close the dialog with no question.
        dialog->cbQuery1->setChecked(true);
        // QDialog turns Escape into reject(), so this takes the same way out as a user leaving by
        // the keyboard.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(m_boxes.size(), 1);
        if (closed)
            QTRY_VERIFY(dialog.isNull());
        else
            QVERIFY(dialog->isVisible());
        QCOMPARE(stored(QStringLiteral("Option\\Query"), QStringLiteral("AutoCommit")),
                 written ? QStringLiteral("True") : QStringLiteral("<absent>"));
        // Only the Cancel row still has a dialog here. It is closed without a second question, so
        // that it does not stay open into the next test.
        if (dialog) {
            dialog->Modified = false;
            dialog->reject();
        }
    }

    // A settings file that cannot be written is reported, and the dialog stays open
    // with its changes instead of closing as if it had saved; once the file can be
    // written again, OK saves and closes.
    void failedWriteIsReportedAndKeepsTheDialog()
    {
        QPointer<TfmOption> dialog = new TfmOption;
        dialog->show();
        dialog->cbQuery1->setChecked(true);
        // A folder in the file's place stops every user, root included.
        const QString file = Paths::registryFile();
        // mkdir() fails while a file of that name exists, so the file has to go first.
        QFile::remove(file);
        QVERIFY(QDir().mkdir(file));
        // The result is kept and checked only after the folder is gone. A QVERIFY failing here
        // would return at once and leave the folder blocking every later save.
        const bool applied = dialog->ApplyOptions();
        QDir().rmdir(file);
        QVERIFY(!applied);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("設定を保存できませんでした。\n") + file + u'\n'),
                 qPrintable(m_boxes.first()));
        // The message is the heading, the path and then a reason, each on its own line. The 1
        // counts the line break after the path, so at least one character of reason must follow.
        QVERIFY(m_boxes.first().size() >
                QStringLiteral("設定を保存できませんでした。\n").size() + file.size() + 1);
        QVERIFY(dialog->isVisible());
        // Modified must survive the failure. Otherwise Cancel would drop the unsaved changes
        // without asking.
        QVERIFY(dialog->Modified);

        m_boxes.clear();
        QVERIFY(dialog->ApplyOptions());
        QVERIFY(m_boxes.isEmpty());
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(stored(QStringLiteral("Option\\Query"), QStringLiteral("AutoCommit")),
                 QStringLiteral("True"));
    }

    // Choosing which colour to show is no change.
    void colourComboIsNoChange()
    {
        // The two boxes only select which colour is displayed. As Modified stays false, reject()
        // closes the dialog with no question.
        QPointer<TfmOption> dialog = new TfmOption;
        dialog->cmbEditorColor->setCurrentIndex(3);
        dialog->cmbRGridColor->setCurrentIndex(2);
        QVERIFY(!dialog->Modified);
        dialog->reject();
        QVERIFY(m_boxes.isEmpty());
        QTRY_VERIFY(dialog.isNull());
    }

    void reopensOnTheLastPage()
    {
        {
            QPointer<TfmOption> dialog = new TfmOption;
            QCOMPARE(dialog->PageControl1->currentIndex(), 0);
            dialog->PageControl1->setCurrentIndex(4);
            // Leaving without saving is enough to remember the page, as it is not one of the
            // options that need OK.
            dialog->reject();
            QTRY_VERIFY(dialog.isNull());
        }
        // The page number is stored as an integer directly under Option, not under one of its
        // subkeys.
        QCOMPARE(storedInteger(QStringLiteral("Option"), QStringLiteral("OptionTab")),
                 std::optional<qint32>(4));
        TfmOption again;
        QCOMPARE(again.PageControl1->currentIndex(), 4);
        // Ties the number to a particular page, so rearranging the tabs fails here instead of
        // silently reopening another page.
        QCOMPARE(again.PageControl1->tabText(4), QStringLiteral("全般"));
    }
};

// The dialog and forms are widgets, so this needs the main function that creates a full
// QApplication.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
