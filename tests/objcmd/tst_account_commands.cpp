// The user account commands and the object-name lists on the embedded engine,
// started from the main window's commands on a focused tree node as the user does,
// answered through the message boxes and the save dialog, checked by the statement
// sent, the dictionary, the node's remark, the command state and the file's bytes.

#include "../browser/TreeNodes.h"
#include "CommandTestSupport.h"

#include "app/FileChooser.h"
#include "core/Settings.h"
#include "objcmd/AccountAndListCommands.h"
#include "objcmd/DropCommands.h"
#include "oradb/OraDbError.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace treenodes;
using namespace commandtest;
using namespace worksheettest;

namespace {

constexpr int kName = 0;
constexpr int kRemarks = 2;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestAccountCommands : public QObject, private CommandTestState
{
    Q_OBJECT

private:
    QStringList m_sent;
    // The answer to the next question; a hook runs when a question is asked.
    MessageBoxes::Answer m_answer = MessageBoxes::Answer::Yes;
    std::function<void()> m_onQuestion;
    // The save dialog: the requests it got and the path it answers ("" cancels).
    QList<FileChooser::Request> m_dialogs;
    QString m_chosen;
    QTemporaryDir m_dir;

    // The user's node of the security tree, focused as the user focuses it.
    QTreeWidgetItem *focusUser(const QString &name)
    {
        m_ws->pgcObject->setCurrentIndex(1);
        QTreeWidgetItem *users =
            childNamed(m_ws->dxSecurity->topLevelItem(0), QStringLiteral("ユーザー"), kName);
        if (!users)
            return nullptr;
        users->setExpanded(true);
        QTreeWidgetItem *node = childNamed(users, name, kName);
        if (node) {
            m_ws->dxSecurity->setCurrentItem(node);
            m_ws->SetObjMenuEnabled();
        }
        return node;
    }

    // The schema's folder of the kind focused in the object tree (the name-list
    // commands are offered on their folders).
    void focusFolder(const QString &schema, const QString &kind)
    {
        m_ws->pgcObject->setCurrentIndex(0);
        QTreeWidgetItem *root = rootNamed(m_ws, schema);
        QVERIFY2(root, qPrintable(schema));
        root->setExpanded(true);
        QTreeWidgetItem *folder = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(TfmSQLChild::dxObjType) == kind)
                folder = root->child(i);
        QVERIFY2(folder, qPrintable(kind));
        m_ws->dxObjTree->setCurrentItem(folder);
        m_ws->GetSelectedObject();
        m_ws->SetObjMenuEnabled();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_shell = std::make_unique<Shell>();
        objcmd::registerAccountAndNameListCommands();
        objcmd::setStatementObserver([this](const QString &text) { m_sent << text; });
        FileChooser::setResponder([this](const FileChooser::Request &r) {
            m_dialogs << r;
            return m_chosen;
        });
    }

    void init()
    {
        m_requests.clear();
        m_sent.clear();
        m_dialogs.clear();
        m_chosen.clear();
        m_answer = MessageBoxes::Answer::Yes;
        m_onQuestion = {};
        Settings.Beep1 = true;
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_requests << r;
            if (r.buttons == MessageBoxes::Buttons::Ok)
                return MessageBoxes::Answer::Ok;
            if (m_onQuestion)
                m_onQuestion();
            return m_answer;
        });
    }

    void cleanup() { endCase(); }

    void cleanupTestCase()
    {
        FileChooser::setResponder({});
        objcmd::setStatementObserver({});
        releaseShell();
    }

    // ---- accounts ----

    void lockThenUnlock()
    {
        newDatabase({"CREATE USER u IDENTIFIED BY pw"});
        sql(QStringLiteral("GRANT CREATE SESSION TO u"));
        QVERIFY(openAs());
        QTreeWidgetItem *u = focusUser(QStringLiteral("U"));
        QVERIFY(u);
        QCOMPARE(u->text(kRemarks), QStringLiteral("OPEN"));
        QVERIFY(commandEnabled("dxLockOn"));
        QVERIFY(!commandEnabled("dxLockOff"));

        const int beeps = Desktop::beepCount();
        run("dxLockOn");
        QCOMPARE(boxTexts(), QStringList{"ユーザー\"U\"のアカウントをロックしますか？"});
        QCOMPARE(m_requests[0].defaultAnswer, MessageBoxes::Answer::Yes);
        QCOMPARE(m_sent, QStringList{"ALTER USER \"U\" ACCOUNT LOCK "});
        QCOMPARE(u->text(kRemarks), QStringLiteral("LOCKED"));
        QCOMPARE(Desktop::beepCount() - beeps, 1);
        // The command state follows the new remark.
        QVERIFY(commandEnabled("dxLockOff"));
        QVERIFY(!commandEnabled("dxLockOn"));
        try {
            session(m_sid, QStringLiteral("u"), QStringLiteral("pw"));
            QFAIL("a locked account connected");
        } catch (const OraDbException &error) {
            QVERIFY2(error.message().contains(QLatin1String("ORA-28000")), qPrintable(error.message()));
        }

        m_requests.clear();
        m_sent.clear();
        run("dxLockOff");
        QCOMPARE(boxTexts(), QStringList{"ユーザー\"U\"のアカウントロックを解除しますか？"});
        QCOMPARE(m_sent, QStringList{"ALTER USER \"U\" ACCOUNT UNLOCK "});
        QCOMPARE(u->text(kRemarks), QStringLiteral("OPEN"));
        QVERIFY(commandEnabled("dxLockOn"));
        QVERIFY(session(m_sid, QStringLiteral("u"), QStringLiteral("pw")));
    }

    // Expiring changes the account but not the remark until the tree is read again,
    // so the command stays offered.
    void expireKeepsRemark()
    {
        newDatabase({"CREATE USER u IDENTIFIED BY pw"});
        QVERIFY(openAs());
        QTreeWidgetItem *u = focusUser(QStringLiteral("U"));
        QVERIFY(u);
        Settings.Beep1 = false;
        const int beeps = Desktop::beepCount();
        run("dxPassInvalidity");
        QCOMPARE(boxTexts(), QStringList{"ユーザー\"U\"のパスワードを期限切れにしますか？"});
        QCOMPARE(m_sent, QStringList{"ALTER USER \"U\" PASSWORD EXPIRE "});
        QCOMPARE(u->text(kRemarks), QStringLiteral("OPEN"));
        QVERIFY(commandEnabled("dxPassInvalidity"));
        QCOMPARE(Desktop::beepCount(), beeps);
        QCOMPARE(one("SELECT account_status FROM dba_users WHERE username = 'U'"), QStringLiteral("EXPIRED"));
    }

    // The name is written as stored: the lower-case user is locked, its upper-case
    // namesake is not.
    void lowerCaseUser()
    {
        newDatabase({"CREATE USER \"u1\" IDENTIFIED BY pw", "CREATE USER u1 IDENTIFIED BY pw"});
        QVERIFY(openAs());
        QVERIFY(focusUser(QStringLiteral("u1")));
        run("dxLockOn");
        QCOMPARE(m_sent, QStringList{"ALTER USER \"u1\" ACCOUNT LOCK "});
        QCOMPARE(one("SELECT account_status FROM dba_users WHERE username = 'u1'"), QStringLiteral("LOCKED"));
        QCOMPARE(one("SELECT account_status FROM dba_users WHERE username = 'U1'"), QStringLiteral("OPEN"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("dropFirst");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("user gone") << "SYSTEM" << true << int(MessageBoxes::Answer::Yes)
                                   << QStringList{"ユーザー\"U\"は存在しません。"};
        QTest::newRow("no ALTER USER")
            << "S" << false << int(MessageBoxes::Answer::Yes) << QStringList{"権限が不足しています。"};
        QTest::newRow("answered No") << "SYSTEM" << false << int(MessageBoxes::Answer::No)
                                     << QStringList{"ユーザー\"U\"のアカウントをロックしますか？"};
    }

    void refusals()
    {
        QFETCH(QString, login);
        QFETCH(bool, dropFirst);
        QFETCH(int, answer);
        newDatabase({"CREATE USER u IDENTIFIED BY pw"});
        QVERIFY(login == QLatin1String("S") ? openAs(QStringLiteral("S"), QStringLiteral("s")) : openAs());
        QTreeWidgetItem *u = focusUser(QStringLiteral("U"));
        QVERIFY(u);
        // A user without dictionary rights sees no account status.
        const QString remark = u->text(kRemarks);
        if (dropFirst)
            sql(QStringLiteral("DROP USER u"));
        m_answer = MessageBoxes::Answer(answer);
        run("dxLockOn");
        QTEST(boxTexts(), "boxes");
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(u->text(kRemarks), remark);
    }

    // A statement the server refuses: the family's failure text and the server's
    // message; the remark stays.
    void failingStatement()
    {
        newDatabase({"CREATE USER u IDENTIFIED BY pw"});
        QVERIFY(openAs());
        QTreeWidgetItem *u = focusUser(QStringLiteral("U"));
        QVERIFY(u);
        m_onQuestion = [this] { sql(QStringLiteral("DROP USER u")); };
        run("dxLockOn");
        QCOMPARE(m_sent, QStringList{"ALTER USER \"U\" ACCOUNT LOCK "});
        QCOMPARE(m_requests.size(), 2);
        QVERIFY2(
            m_requests[1].text.startsWith(QStringLiteral("アカウントのロックに失敗しました。\nORA-01918")),
            qPrintable(m_requests[1].text));
        QCOMPARE(u->text(kRemarks), QStringLiteral("OPEN"));
    }

    // ---- object-name lists ----

    // Index-organized and nested tables are not listed; the bytes are exactly the
    // names with CR LF after each.
    void tableNames()
    {
        newDatabase({"CREATE TABLE s.b (n NUMBER)", "CREATE TABLE s.a (n NUMBER)",
                     "CREATE TABLE s.iot (k NUMBER PRIMARY KEY) ORGANIZATION INDEX"});
        QVERIFY(openAs());
        focusFolder(QStringLiteral("S"), QStringLiteral("TABLE"));
        m_chosen = path(QStringLiteral("S_TABLE.txt"));
        const int beeps = Desktop::beepCount();
        run("dxSaveTblName");
        QCOMPARE(m_dialogs.size(), 1);
        const FileChooser::Request &r = m_dialogs[0];
        QVERIFY(r.save);
        QCOMPARE(r.title, QStringLiteral("テーブル名一覧を保存"));
        QCOMPARE(r.fileName, QStringLiteral("S_TABLE"));
        QCOMPARE(r.filter, QStringLiteral("テキスト （*.txt）|*.txt"));
        QCOMPARE(r.defaultSuffix, QStringLiteral("txt"));
        QCOMPARE(fileBytes(m_chosen), QByteArray("A\r\nB\r\n"));
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("テーブル名一覧を保存しました。\n") + m_chosen});
        QCOMPARE(m_requests[0].icon, MessageBoxes::Icon::Information);
        QCOMPARE(Desktop::beepCount() - beeps, 1);
    }

    // An empty list touches nothing: the old file keeps its bytes.
    void noSequences()
    {
        newDatabase({"CREATE SEQUENCE s.q"});
        QVERIFY(openAs());
        focusFolder(QStringLiteral("S"), QStringLiteral("SEQUENCE"));
        // The last sequence goes while its folder is focused.
        sql(QStringLiteral("DROP SEQUENCE s.q"));
        m_chosen = path(QStringLiteral("seq.txt"));
        writeBytes(m_chosen, "old\r\n");
        run("dxSaveSeqName");
        QCOMPARE(m_dialogs.value(0).fileName, QStringLiteral("S_SEQUENCE"));
        QCOMPARE(boxTexts(), QStringList{"順序が存在しません。"});
        QCOMPARE(fileBytes(m_chosen), QByteArray("old\r\n"));
    }

    // A cancelled dialog does nothing at all.
    void cancelled()
    {
        newDatabase({"CREATE TABLE s.a (n NUMBER)"});
        QVERIFY(openAs());
        focusFolder(QStringLiteral("S"), QStringLiteral("TABLE"));
        m_chosen.clear();
        run("dxSaveTblName");
        QCOMPARE(m_dialogs.size(), 1);
        QVERIFY(m_requests.isEmpty());
    }

    // Japanese names are written in CP932 ("表" is 0x95 0x5C); a name CP932 cannot
    // hold fails the save with the character named, and the old file stays.
    void codePage()
    {
        newDatabase({"CREATE TABLE s.\"表1\" (n NUMBER)"});
        QVERIFY(openAs());
        focusFolder(QStringLiteral("S"), QStringLiteral("TABLE"));
        m_chosen = path(QStringLiteral("jp.txt"));
        run("dxSaveTblName");
        QCOMPARE(fileBytes(m_chosen), QByteArray("\x95\x5C"
                                                 "1\r\n"));

        sql(QStringLiteral("CREATE TABLE s.\"한\" (n NUMBER)"));
        m_requests.clear();
        run("dxSaveTblName");
        QCOMPARE(m_requests.size(), 1);
        QVERIFY2(m_requests[0].text.startsWith(QStringLiteral("テーブル名一覧の保存に失敗しました。\n")),
                 qPrintable(m_requests[0].text));
        QVERIFY2(m_requests[0].text.contains(QStringLiteral("한")), qPrintable(m_requests[0].text));
        QCOMPARE(fileBytes(m_chosen), QByteArray("\x95\x5C"
                                                 "1\r\n"));
    }

    // A chosen file that cannot be opened for reading is reported before anything
    // is read or written.
    void unreadableFile()
    {
        newDatabase({"CREATE TABLE s.a (n NUMBER)"});
        QVERIFY(openAs());
        focusFolder(QStringLiteral("S"), QStringLiteral("TABLE"));
        m_chosen = path(QStringLiteral("folder.txt"));
        QVERIFY(QDir().mkpath(m_chosen));
        run("dxSaveTblName");
        QCOMPARE(m_requests.size(), 1);
        // The kind's failure text and the system's reason, nothing else.
        QFile probe(m_chosen);
        QVERIFY(!probe.open(QIODevice::ReadOnly));
        QVERIFY(!probe.errorString().isEmpty());
        QCOMPARE(m_requests[0].text,
                 QStringLiteral("テーブル名一覧の保存に失敗しました。\n") + probe.errorString());
        QVERIFY(QFileInfo(m_chosen).isDir());
    }

    // The type lists write TypeKind first: the nested-table list holds the nested
    // table types only.
    void typeLists()
    {
        newDatabase({"CREATE TYPE s.va AS VARRAY(3) OF NUMBER", "CREATE TYPE s.nt AS TABLE OF NUMBER",
                     "CREATE TYPE s.ot AS OBJECT (n NUMBER)"});
        QVERIFY(openAs());
        focusFolder(QStringLiteral("S"), QStringLiteral("NESTED TABLE"));
        m_ws->TypeKind = 0;
        m_chosen = path(QStringLiteral("types.txt"));
        run("dxSaveNestTblName");
        QCOMPARE(m_ws->TypeKind, 1);
        QCOMPARE(m_dialogs.value(0).title, QStringLiteral("ネストしたテーブル型名一覧を保存"));
        QCOMPARE(m_dialogs.value(0).fileName, QStringLiteral("S_NESTED_TABLE_TYPE"));
        QCOMPARE(fileBytes(m_chosen), QByteArray("NT\r\n"));
        focusFolder(QStringLiteral("S"), QStringLiteral("OBJECT TYPE"));
        run("dxSaveUTypeName");
        QCOMPARE(m_ws->TypeKind, 2);
        QCOMPARE(fileBytes(m_chosen), QByteArray("OT\r\n"));
    }

    // The user list takes every user and still proposes the focused schema's name.
    void userListFromSchema()
    {
        newDatabase({"CREATE TABLE s.a (n NUMBER)"});
        QVERIFY(openAs());
        focusFolder(QStringLiteral("S"), QStringLiteral("TABLE"));
        QVERIFY(focusUser(QStringLiteral("SCOTT")));
        m_chosen = path(QStringLiteral("users.txt"));
        run("dxSaveUserName");
        QCOMPARE(m_dialogs.value(0).fileName, QStringLiteral("S_USER"));
        const QStringList lines = QString::fromLatin1(fileBytes(m_chosen)).split(QStringLiteral("\r\n"));
        QVERIFY(lines.contains(QStringLiteral("S")));
        QVERIFY(lines.contains(QStringLiteral("SCOTT")));
        QVERIFY(lines.contains(QStringLiteral("SYSTEM")));
        QCOMPARE(lines.last(), QString());
    }

    // A quoted schema name cannot point the dialog outside its folder.
    void schemaNameIsOneComponent()
    {
        newDatabase({"CREATE USER \"a/../b\" IDENTIFIED BY pw", "CREATE TABLE \"a/../b\".t (n NUMBER)"});
        QVERIFY(openAs());
        focusFolder(QStringLiteral("a/../b"), QStringLiteral("TABLE"));
        m_chosen = path(QStringLiteral("x.txt"));
        run("dxSaveTblName");
        const QString proposed = m_dialogs.value(0).fileName;
        QCOMPARE(proposed, QStringLiteral("a%2F..%2Fb_TABLE"));
        const QDir folder(m_dir.path());
        QCOMPARE(QFileInfo(QDir::cleanPath(folder.filePath(proposed))).absolutePath(), folder.absolutePath());
        QCOMPARE(fileBytes(m_chosen), QByteArray("T\r\n"));
    }
};

QTEST_MAIN(TestAccountCommands)
#include "tst_account_commands.moc"
