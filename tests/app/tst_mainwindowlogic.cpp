/*
 * Checks path lists, text conversions and tables by calling the app's functions directly and
 * comparing results, without opening a window. Qt Test runs the private slots in the order they
 * are declared, and a slot with a matching "_data" slot runs once per row that slot adds. Most
 * tests work purely on values in memory. The tab-file and script-file tests also write real files
 * under testHomePath(), because they depend on what is on disk.
 */
#include "app/MainCommands.h"
#include "app/MenuStyle.h"
#include "app/RecentFiles.h"
#include "app/SqlTabFiles.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

// The rules behind the main window that need no window: the recent-file list,
// the file of each SQL tab, menu styles, font style texts and the command table.
class TestMainWindowLogic : public QObject
{
    Q_OBJECT

private:
    // Pads a short list with null strings to the fixed ten slots, so ten({"/q/a.sql"}) is one path
    // followed by nine free slots. List comparison includes the length, so expected values must be
    // padded too. A null string equals "" here, which lets rows mix both spellings of a free slot.
    static QStringList ten(std::initializer_list<const char *> paths)
    {
        QStringList list;
        for (const char *p : paths)
            list << QString::fromUtf8(p);
        list.resize(10);
        return list;
    }

private slots:
    void recorded_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("empty list") << ten({}) << "/q/a.sql" << ten({"/q/a.sql"});
        // Recording a path that is already in slot 1 leaves it in slot 1. Only movedToTop()
        // changes the order of listed paths.
        QTest::newRow("already listed stays put")
            << ten({"/q/a.sql", "/q/b.sql"}) << "/q/b.sql" << ten({"/q/a.sql", "/q/b.sql"});
        // Slots 0 and 2 are filled before. The new path takes slot 0 and the old ones land in 1
        // and 2, so the hole between them disappears.
        QTest::newRow("gaps close up") << QStringList{"/q/a.sql", "", "/q/c.sql", "", "", "", "", "", "", ""}
                                       << "/q/n.sql" << ten({"/q/n.sql", "/q/a.sql", "/q/c.sql"});
        // The new path plus ten old ones makes eleven, so the last, "/10", is lost and the length
        // stays ten.
        QTest::newRow("tenth drops out")
            << ten({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"}) << "/new"
            << ten({"/new", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"});
        // Paths are compared whole, so an equal file name alone does not count as already listed.
        QTest::newRow("same name in another folder is another file")
            << ten({"/x/a.sql"}) << "/y/a.sql" << ten({"/y/a.sql", "/x/a.sql"});
    }
    void recorded()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, path);
        QFETCH(QStringList, after);
        QCOMPARE(RecentFiles::recorded(before, path), after);
    }

    void chosenEntries()
    {
        const QStringList full = ten({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"});
        // "/5" leaves slot 4 for slot 0. "/1" to "/4" each shift down by one, and "/6" onwards
        // keep their slots.
        QCOMPARE(RecentFiles::movedToTop(full, "/5"),
                 ten({"/5", "/1", "/2", "/3", "/4", "/6", "/7", "/8", "/9", "/10"}));
        // Nine paths remain and close up. The result still has ten slots, with the free one last.
        QCOMPARE(RecentFiles::removed(full, "/5"),
                 ten({"/1", "/2", "/3", "/4", "/6", "/7", "/8", "/9", "/10"}));
        // Entries are counted as the menu shows them, without the free slots.
        const QStringList gaps{"/d/a.sql", "", "/d/c.sql", "", "", "", "", "", "", ""};
        QCOMPARE(RecentFiles::displayNames(gaps), (QStringList{"a.sql", "c.sql"}));
        // "/d/c.sql" sits in slot 2 of the list but is entry 1 of the menu. Index 2 is then past
        // the last shown entry and gives an empty path.
        QCOMPARE(RecentFiles::pathAt(gaps, 1), QStringLiteral("/d/c.sql"));
        QCOMPARE(RecentFiles::pathAt(gaps, 2), QString());
    }

    void tabFilesKeepOneFilePerTab()
    {
        const QString a = QDir(testHomePath()).filePath("a.sql");
        const QString b = QDir(testHomePath()).filePath("b.sql");
        // Both files must really exist, since a target is offered only while its file is on disk.
        // Removing b below changes the answer without any call to setFile().
        QVERIFY(TextFile::writeCp932(a, "select 1 from dual"));
        QVERIFY(TextFile::writeCp932(b, "select 2 from dual"));

        SqlTabFiles files;
        // Plain QObjects stand for tabs, as they serve only as keys. Being declared after files,
        // they are destroyed before it.
        QObject first, second, third;
        files.setFile(&first, a);
        files.setFile(&second, b);
        QCOMPARE(files.overwriteTarget(&first), std::optional<QString>(a));
        QCOMPARE(files.overwriteTarget(&second), std::optional<QString>(b));
        // A tab without a file, and a tab whose file has gone, ask for a name.
        QCOMPARE(files.overwriteTarget(&third), std::nullopt);
        QFile::remove(b);
        QCOMPARE(files.overwriteTarget(&second), std::nullopt);

        // A closed tab leaves nothing behind that a new tab at the same address could inherit.
        auto temporary = std::make_unique<QObject>();
        // The address is taken before reset(), because get() returns null afterwards. From then on
        // the test uses it only as a lookup value.
        const QObject *address = temporary.get();
        files.setFile(temporary.get(), a);
        temporary.reset();
        QCOMPARE(files.fileOf(address), QString());
    }

    void scriptFileLineEndsAndCodePage()
    {
        const QString path = QDir(testHomePath()).filePath("script.sql");
        const QString text = QString::fromUtf8("select 'テスト'\nfrom dual;\n");
        QVERIFY(SqlScriptFile::write(path, text));
        // The raw bytes are checked apart from the round trip below. If write() and read() both
        // left out the line-end conversion, the round trip would still succeed.
        const std::optional<QByteArray> bytes = TextFile::read(path);
        // A failed QVERIFY returns from the test, so the dereference on the next line is reached
        // only with a value.
        QVERIFY(bytes);
        QCOMPARE(*bytes, Cp932::encode(QString::fromUtf8("select 'テスト'\r\nfrom dual;\r\n")).bytes);
        QCOMPARE(SqlScriptFile::read(path), std::optional<QString>(text));

        // A character CP932 cannot hold refuses the write and leaves the old file.
        QString error;
        QVERIFY(!SqlScriptFile::write(path, QString::fromUtf8("select '😀' from dual"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(SqlScriptFile::read(path), std::optional<QString>(text));
    }

    void menuStyles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("style");
        QTest::newRow("1") << "1" << int(MenuStyle::Enhanced);
        QTest::newRow("2") << "2" << int(MenuStyle::Flat);
        QTest::newRow("4") << "4" << int(MenuStyle::Standard);
        QTest::newRow("5") << "5" << int(MenuStyle::Xp);
        QTest::newRow("6 is unknown") << "6" << int(MenuStyle::Office11);
        QTest::newRow("missing") << "" << int(MenuStyle::Office11);
        // The stored text is matched exactly, without trimming, so " 2" falls back to Office11
        // just as "6" and an empty value do.
        QTest::newRow("blank around") << " 2" << int(MenuStyle::Office11);
    }
    void menuStyles()
    {
        QFETCH(QString, stored);
        QFETCH(int, style);
        QCOMPARE(int(MenuStyle::fromStored(stored)), style);
    }

    void fiveDistinctLooks()
    {
        // Equal sheets collapse in the set, so two styles that look the same would give 4 instead
        // of 5. The loop relies on the enumerators from Enhanced to Xp being consecutive, and a
        // style added after Xp would not be covered.
        QSet<QString> sheets;
        for (int s = MenuStyle::Enhanced; s <= MenuStyle::Xp; ++s)
            sheets.insert(MenuStyle::styleSheet(MenuStyle::Style(s)));
        QCOMPARE(sheets.size(), 5);
    }

    void fontStyleToggles_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("afterBold");
        QTest::addColumn<QString>("afterItalic");
        QTest::newRow("regular") << ""
                                 << "[fsBold]"
                                 << "[fsItalic]";
        // Toggling does not carry unknown text along: "[fsUnderline]" becomes "[fsBold]", not a
        // combination of both.
        QTest::newRow("unknown text counts as regular") << "[fsUnderline]"
                                                        << "[fsBold]"
                                                        << "[fsItalic]";
        // Italic is written first whichever style was set first, so adding italic to bold gives
        // "[fsItalic,fsBold]". Regular is the empty string, not "[]".
        QTest::newRow("bold") << "[fsBold]"
                              << ""
                              << "[fsItalic,fsBold]";
        QTest::newRow("italic") << "[fsItalic]"
                                << "[fsItalic,fsBold]"
                                << "";
        QTest::newRow("both") << "[fsItalic,fsBold]"
                              << "[fsItalic]"
                              << "[fsBold]";
    }
    void fontStyleToggles()
    {
        QFETCH(QString, before);
        QFETCH(QString, afterBold);
        QFETCH(QString, afterItalic);
        QCOMPARE(FontStyleText::toggledBold(before), afterBold);
        QCOMPARE(FontStyleText::toggledItalic(before), afterItalic);
    }

    void fontDialogChoiceWithUnderlineIsRegular()
    {
        // With the third flag set the result is empty even though the first one is set too.
        // Without it, the first two flags together give both styles.
        QCOMPARE(FontStyleText::fromChoice(true, false, true, false), QString());
        QCOMPARE(FontStyleText::fromChoice(true, true, false, false), QStringLiteral("[fsItalic,fsBold]"));
    }

    void commandTableIsConsistent()
    {
        // Every entry of every menu, popup and bar names a command, and no name is used twice.
        QSet<QString> names;
        // The names are collected completely before any menu is checked, because the lambda below
        // looks them up in this set.
        for (const MainCommands::Command &c : MainCommands::commands()) {
            QVERIFY2(!names.contains(c.name), qPrintable(c.name));
            names.insert(c.name);
        }
        // "|" is accepted without being a command. QVERIFY2 returns only from the lambda, so after
        // a failure the remaining menus, popups and bars are still checked.
        auto check = [&](const QStringList &entries) {
            for (const QString &e : entries)
                QVERIFY2(e == "|" || names.contains(e), qPrintable(e));
        };
        for (const auto &c : MainCommands::menus())
            check(c.entries);
        for (const auto &c : MainCommands::popups())
            check(c.entries);
        for (const auto &b : MainCommands::bars())
            check(b.entries);
        // Both the mnemonic "(&T)" and the padding spaces behind it are removed.
        QCOMPARE(MainCommands::plainCaption(QString::fromUtf8("切り取り(&T)                 ")),
                 QString::fromUtf8("切り取り"));
    }
};

QTEST_GUILESS_MAIN(TestMainWindowLogic)
#include "tst_mainwindowlogic.moc"
