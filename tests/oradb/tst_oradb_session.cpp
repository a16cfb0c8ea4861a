// Sessions of the data-access layer against the embedded engine: connect modes, refused
// logins, the error hook, lost sessions, transaction state, NLS settings and clones.

#include "OraDbTestDb.h"
#include "TestHome.h"

#include <QtTest>

using namespace oradbtest;

// Tests that need a database get a SID from newDatabase() and open sessions on it through
// session(), or through an OraSession set up by hand where the settings themselves are under test.
// errorCode() runs a call and gives the error's number, 0 when no error comes out, so refused
// calls can be compared like values. The default data folder is shared by the whole process, and
// the test that changes it must put it back.
class TestOraDbSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { cheapPasswords(); }

    void opensWithEachConnectMode_data()
    {
        QTest::addColumn<QString>("user");
        // The mode travels as an int, which Qt Test can store without registering the enum, and is
        // cast back when the session is opened.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expectedUser");
        QTest::newRow("normal") << "scott" << int(OraSession::ConnectMode::Normal) << "SCOTT";
        QTest::newRow("sysdba") << "sys" << int(OraSession::ConnectMode::SysDba) << "SYS";
        // An empty name means the user is not compared for this mode.
        QTest::newRow("sysoper") << "sys" << int(OraSession::ConnectMode::SysOper) << "";
    }
    void opensWithEachConnectMode()
    {
        QFETCH(QString, user);
        QFETCH(int, mode);
        QFETCH(QString, expectedUser);
        const QString sid = newDatabase();
        const QString password =
            user == QLatin1String("scott") ? QStringLiteral("tiger") : QStringLiteral("manager");
        auto s = session(sid, user, password, OraSession::ConnectMode(mode));
        QVERIFY(s->connected());
        QVERIFY(s->sessionId() > 0);
        if (!expectedUser.isEmpty())
            QCOMPARE(s->currentUser(), expectedUser);
        // Shows that the session can run a statement, not just that it reports itself as
        // connected.
        QCOMPARE(scalar(*s, QStringLiteral("SELECT 1 + 1 FROM dual")), QStringLiteral("2"));
        s->close();
        QVERIFY(!s->connected());
    }

    void refusedLoginsNameNoPassword_data()
    {
        // "%1" marks where the SID of the new database goes. The last row has no mark, so its SID
        // stays empty.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("wrong password") << "embedded:1521:%1"
                                        << "wrong-secret" << 1017 << "ORA-01017";
        // The password is right in this row and the next, so the refusal has to come from the
        // server text.
        QTest::newRow("other host") << "dbhost:1521:%1"
                                    << "tiger" << 12545 << "embedded";
        QTest::newRow("no SID") << "embedded:1521:"
                                << "tiger" << 12154 << "SID";
    }
    void refusedLoginsNameNoPassword()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(int, code);
        QFETCH(QString, fragment);
        const QString sid = newDatabase();
        OraSession s;
        s.setUsername(QStringLiteral("scott"));
        s.setPassword(password);
        // arg() is called only where there is a mark, since Qt prints a warning when it has
        // nothing to replace.
        s.setServer(server.contains(QLatin1String("%1")) ? server.arg(sid) : server);
        QString message;
        QCOMPARE(errorCode([&] { s.open(); }, &message), code);
        QVERIFY2(message.contains(fragment), qPrintable(message));
        // The text of a refused login may reach logs or the screen, so the password given must not
        // appear in it.
        QVERIFY(!message.contains(password));
        QVERIFY(!s.connected());
    }

    void otherHostMessageIsJapanese()
    {
        // No database is made, as the host name alone is enough for the refusal.
        OraSession s;
        s.setUsername(QStringLiteral("scott"));
        s.setPassword(QStringLiteral("tiger"));
        s.setServer(QStringLiteral("orahost:1521:ORCL"));
        QString message;
        // The number is ignored because the table test above already checks it for another host.
        // Only the wording counts here.
        errorCode([&] { s.open(); }, &message);
        QVERIFY2(message.contains(QStringLiteral("組み込みデータベース")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("orahost")));
    }

    void errorHookSwallowsOrPassesOn()
    {
        const QString sid = newDatabase();
        auto s = session(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        QList<int> seen;
        // The hook sees each error first and can clear fail to keep it from the caller. Here it
        // does so for 942 alone, so 904 still comes out of open().
        s->setOnError([&](const OraDbError &e, bool &fail) {
            seen.append(e.code);
            if (e.code == 942)
                fail = false;
        });
        OraQuery q(s.get());
        q.setSql(QStringLiteral("SELECT * FROM no_such_table"));
        QCOMPARE(errorCode([&] { q.open(); }), 0); // swallowed
        // A swallowed error is still kept on the query, which is how a caller can tell that open()
        // gave no rows for a reason.
        QCOMPARE(q.errorCode(), 942);
        q.setSql(QStringLiteral("SELECT nosuch FROM dual"));
        QCOMPARE(errorCode([&] { q.open(); }), 904);
        // Both errors reached the hook, once each and in order, whether swallowed or not.
        QCOMPARE(seen, (QList<int>{942, 904}));
        // A failing statement leaves the session usable.
        QCOMPARE(scalar(*s, QStringLiteral("SELECT 'ok' FROM dual")), QStringLiteral("ok"));
    }

    void pingAfterKillAnswersNotConnected()
    {
        const QString sid = newDatabase();
        auto victim = session(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        // Proves that the session answers before the kill, so the later failure is due to the
        // kill.
        victim->ping();
        auto sys =
            session(sid, QStringLiteral("sys"), QStringLiteral("manager"), OraSession::ConnectMode::SysDba);
        // The statement names its target by session id and serial number together, for example
        // '12,5'.
        sys->executeDirect(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'")
                               .arg(victim->sessionId())
                               .arg(victim->serialNumber()));
        QString message;
        const int code = errorCode([&] { victim->ping(); }, &message);
        // Either number is accepted: 28 says the session was killed, 3114 that there is no
        // connection.
        QVERIFY2(code == 28 || code == 3114, qPrintable(message));
        // The failed ping must also update the session's own state, so neither a connection nor an
        // open transaction is still reported.
        QVERIFY(!victim->connected());
        QVERIFY(!victim->inTransaction());
        // The next call answers a clear error too.
        QVERIFY(errorCode([&] { scalar(*victim, QStringLiteral("SELECT 1 FROM dual")); }) != 0);
        // Reopening gives a new session.
        victim->close();
        victim->open();
        QVERIFY(victim->connected());
    }

    void transactionStateAroundDmlAndDdl()
    {
        const QString sid = newDatabase();
        auto s = session(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        s->executeDirect(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        QVERIFY(!s->inTransaction());
        s->executeDirect(QStringLiteral("INSERT INTO t VALUES (1)"));
        QVERIFY(s->inTransaction());
        s->commit();
        QVERIFY(!s->inTransaction());
        s->executeDirect(QStringLiteral("INSERT INTO t VALUES (2)"));
        QVERIFY(s->inTransaction());
        s->executeDirect(QStringLiteral("CREATE TABLE u (n NUMBER)")); // DDL commits
        QVERIFY(!s->inTransaction());
        s->executeDirect(QStringLiteral("DELETE FROM t"));
        s->rollback();
        // Row 1 was committed explicitly and row 2 by the CREATE TABLE. The rollback undoes only
        // the DELETE, so both are back.
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("2"));

        // StartTransaction holds AutoCommit off until Commit or Rollback.
        s->setAutoCommit(true);
        s->executeDirect(QStringLiteral("INSERT INTO t VALUES (3)"));
        // With auto-commit on, the insert is committed at once and leaves no transaction open.
        QVERIFY(!s->inTransaction());
        s->startTransaction();
        // The transaction counts as open from this call on, before any row is changed.
        QVERIFY(s->inTransaction());
        s->executeDirect(QStringLiteral("INSERT INTO t VALUES (4)"));
        QVERIFY(s->inTransaction());
        s->rollback();
        QVERIFY(!s->inTransaction());
        // Rows 1 and 2 from above plus the auto-committed 3 remain, while 4 went with the
        // rollback.
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"));
    }

    void dateFormatAndLanguageAppliedAtOpen()
    {
        const QString sid = newDatabase();
        OraSession s;
        s.setUsername(QStringLiteral("scott"));
        s.setPassword(QStringLiteral("tiger"));
        s.setServer(QStringLiteral("embedded:1521:") + sid);
        // Set before open(), because both NLS settings are applied while the session is being
        // opened.
        s.setDateFormat(QStringLiteral("YYYY/MM/DD HH24:MI:SS"));
        s.setDateLanguage(QStringLiteral("JAPANESE"));
        s.open();
        // The mask in TO_DATE only reads the input. The result is shown in the session's format,
        // hence slashes instead of dashes.
        QCOMPARE(scalar(s, QStringLiteral(
                               "SELECT TO_DATE('2024-03-05 07:08:09', 'YYYY-MM-DD HH24:MI:SS') FROM dual")),
                 QStringLiteral("2024/03/05 07:08:09"));
        // The month name comes from the date language, not from the format, so this checks the
        // second setting on its own.
        QCOMPARE(
            scalar(s, QStringLiteral("SELECT TO_CHAR(TO_DATE('2024-03-05', 'YYYY-MM-DD'), 'MON') FROM dual")),
            QStringLiteral("3月"));
    }

    // A session that reopens on use: a statement on it after close() connects again, with the
    // session's settings, blocking or not; a killed session answers its error until closed; and
    // without the setting a closed session still answers ORA-03114.
    void closedSessionOpensAgainOnUse()
    {
        const QString sid = newDatabase();
        const QString date =
            QStringLiteral("SELECT TO_DATE('2024-03-05 07:08:09', 'YYYY-MM-DD HH24:MI:SS') FROM dual");
        auto s = session(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        // Set on a session that is already open. The formatted date after close() shows that the
        // setting is applied again on reopening.
        s->setDateFormat(QStringLiteral("YYYY/MM/DD HH24:MI:SS"));
        s->setReopenOnUse(true);
        s->close();
        QVERIFY(!s->connected());
        QCOMPARE(scalar(*s, date), QStringLiteral("2024/03/05 07:08:09"));
        QVERIFY(s->connected());

        s->close();
        OraQuery q(s.get());
        q.setNonBlocking(true);
        q.setSql(date);
        q.open();
        // A non-blocking open() may return before the result is there, so the error code and the
        // cells are read only after this wait of at most 60 seconds.
        QVERIFY(q.waitForFinished(60000));
        QCOMPARE(q.errorCode(), 0);
        QCOMPARE(q.displayText(0, 0), QStringLiteral("2024/03/05 07:08:09"));
        q.close();

        s->close();
        // executeDirect() is another way into the session and must reopen it as a query does. 0
        // means no error.
        QCOMPARE(s->executeDirect(QStringLiteral("CREATE TABLE t (n NUMBER)")), 0);
        QVERIFY(s->connected());

        // A clone keeps the setting.
        auto other = s->clone();
        other->close();
        QCOMPARE(scalar(*other, QStringLiteral("SELECT USER FROM dual")), QStringLiteral("SCOTT"));

        // Killed: the error, not a silent new session; closed afterwards: a new session.
        auto sys =
            session(sid, QStringLiteral("sys"), QStringLiteral("manager"), OraSession::ConnectMode::SysDba);
        sys->executeDirect(
            QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(s->sessionId()).arg(s->serialNumber()));
        // A kill is not a close: work in the lost session is gone, so the caller has to see the
        // error before a new session is opened.
        QVERIFY(errorCode([&] { scalar(*s, QStringLiteral("SELECT 1 FROM dual")); }) != 0);
        QVERIFY(!s->connected());
        s->close();
        QCOMPARE(scalar(*s, QStringLiteral("SELECT 1 FROM dual")), QStringLiteral("1"));

        // Without the setting a closed session stays closed.
        auto plain = session(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        plain->close();
        // Both ways in, the query and executeDirect() below, must refuse with the same number, and
        // neither may connect.
        QCOMPARE(errorCode([&] { scalar(*plain, QStringLiteral("SELECT 1 FROM dual")); }), 3114);
        QCOMPARE(errorCode([&] { plain->executeDirect(QStringLiteral("CREATE TABLE u (n NUMBER)")); }), 3114);
        QVERIFY(!plain->connected());
    }

    void cloneOpensSecondSessionWithSameCredentials()
    {
        const QString sid = newDatabase();
        auto s = session(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        s->setDateFormat(QStringLiteral("YYYY/MM/DD"));
        auto other = s->clone();
        QVERIFY(other->connected());
        QCOMPARE(other->currentUser(), QStringLiteral("SCOTT"));
        // The two ids differ, so the clone is a session of its own on the same database and not a
        // second handle to the first.
        QVERIFY(other->sessionId() != s->sessionId());
        QCOMPARE(other->dateFormat(), QStringLiteral("YYYY/MM/DD"));
        QCOMPARE(other->password(), QStringLiteral("tiger"));
        // The connect string carries the password in clear, as user/password@server, so it should
        // not be put into messages or logs.
        QCOMPARE(s->connectString(), QStringLiteral("scott/tiger@embedded:1521:") + sid);
    }

    // A database named by SID lives in <data folder>/Database/<SID>.qdb: the session's own
    // folder when set (kept by a clone), else the process-wide default.
    void databaseFileInDataFolder()
    {
        QCOMPARE(OraSession::defaultDataFolder(), testDataFolder());
        const QString sid = newDatabase();
        QVERIFY(
            QFile::exists(testDataFolder() + QStringLiteral("/Database/") + sid + QStringLiteral(".qdb")));

        // A folder other than the default, so the checks below can tell which of the two was used.
        const QString folder = testHomePath() + QStringLiteral("/other");
        OraSession s;
        s.setDataFolder(folder);
        s.setUsername(QStringLiteral("system"));
        s.setPassword(QStringLiteral("manager"));
        // The SID is given in lower case, and the file is expected under its upper-case name,
        // ELSEWHERE.qdb.
        s.setServer(QStringLiteral("embedded:1521:elsewhere"));
        s.open();
        QVERIFY(s.connected());
        QVERIFY(QFile::exists(folder + QStringLiteral("/Database/ELSEWHERE.qdb")));
        QVERIFY(!QFile::exists(testDataFolder() + QStringLiteral("/Database/ELSEWHERE.qdb")));
        auto other = s.clone();
        QVERIFY(other->connected());
        QCOMPARE(other->dataFolder(), folder);
    }

    // Without any data folder a SID names no file: the open fails and nothing is created
    // relative to the current directory.
    void noDataFolderRefusesSid()
    {
        const QString saved = OraSession::defaultDataFolder();
        OraSession::setDefaultDataFolder(QString());
        // The macros return from the test on failure, so the old folder is restored by a guard and
        // not by a last line. Otherwise one failure here would affect whatever opens a database by
        // SID afterwards.
        const auto restore = qScopeGuard([&] { OraSession::setDefaultDataFolder(saved); });
        QString message;
        QCOMPARE(errorCode(
                     [] {
                         // The returned session is dropped, as only the error from opening it
                         // matters. The number is the one also given for an empty SID.
                         session(QStringLiteral("NOFOLDER"), QStringLiteral("system"),
                                 QStringLiteral("manager"));
                     },
                     &message),
                 12154);
        QVERIFY2(message.contains(QStringLiteral("NOFOLDER")), qPrintable(message));
        QVERIFY(!QFile::exists(QStringLiteral("Database/NOFOLDER.qdb")));
    }
};

// Runs with a core application and no GUI, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestOraDbSession)
#include "tst_oradb_session.moc"
