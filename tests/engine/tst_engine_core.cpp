// The engine's core against real database files: connecting and creating databases,
// accounts and privileges, DDL, transactions, sessions, cancel and the system views.

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/catalog/Catalog.h"
#include "engine/exec/Session.h"
#include "engine/security/PasswordHash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace engine;
using namespace enginetest;

namespace {

// SQLite's own VFS, noting the mode each file has as SQLite opens it (the first time).
struct ModeWatch
{
    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        const int rc = real->xOpen(real, name, file, flags, outFlags);
        struct stat st;
        if (rc == SQLITE_OK && name && ::stat(name, &st) == 0 && !modes.contains(QString::fromUtf8(name)))
            modes.insert(QString::fromUtf8(name), int(st.st_mode & 0777));
        return rc;
    }
    static inline sqlite3_vfs *real = nullptr;
    static inline QHash<QString, int> modes;
};

} // namespace

class TestEngineCore : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    QString newSid() { return QStringLiteral("DB%1").arg(++m_counter); }
    // A new database with SYSTEM's password "manager" and a user SCOTT/tiger (CONNECT, RESOURCE).
    std::shared_ptr<Session> newDatabase(QString *sid)
    {
        *sid = newSid();
        auto sys = engine::connect(connectParams(*sid, QStringLiteral("system"), QStringLiteral("manager")));
        sys->execute(QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"));
        sys->execute(QStringLiteral("GRANT CONNECT, RESOURCE TO scott"));
        return sys;
    }

    // The plain statement an error ends with when SQLite ended the session's transaction itself.
    static QString lostNote(bool japanese)
    {
        return japanese
                   ? QStringLiteral("トランザクションはロールバックされ、それまでの変更は取り消されました。")
                   : QStringLiteral("The transaction was rolled back: its earlier changes are undone.");
    }

    // The session's SQLite connection, where a test sets SQLite's own bounds (user SQL never
    // reaches a PRAGMA).
    static sqlite3 *connectionOf(Session &s) { return dynamic_cast<SessionImpl &>(s).db(); }

    static void pragma(Session &s, const QString &text)
    {
        QCOMPARE(sqlite3_exec(connectionOf(s), text.toUtf8().constData(), nullptr, nullptr, nullptr),
                 SQLITE_OK);
    }

    // The error of work on st while another thread cancels st again and again: a cancel that
    // comes before the statement starts does nothing.
    static int errorWhileCancelled(Statement &st, const std::function<void()> &work,
                                   QString *message = nullptr)
    {
        std::atomic<bool> stop{false};
        std::thread canceller([&] {
            while (!stop) {
                st.cancel();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const int code = errorCode(work, message);
        stop = true;
        canceller.join();
        return code;
    }

    // What a statement that failed left of the transaction that held row 1 of SR: "kept" (open,
    // with row 1, which COMMIT then keeps), "lost" (the error said the transaction was rolled
    // back; none is open and row 1 is gone) or "committed" (DDL committed row 1 before it
    // failed). Then the session goes on as usual: a change opens a transaction (never committed
    // by itself) that ROLLBACK undoes and COMMIT keeps. other is a second session on the database.
    static void checkAfterFailure(Session &s, Session &other, const QString &message, const QString &after,
                                  bool japanese = false)
    {
        const auto count = [](Session &on, int id) {
            return scalar(on, QStringLiteral("SELECT COUNT(*) FROM system.sr WHERE id = %1").arg(id));
        };
        QVERIFY2(!message.contains(QLatin1String("ORA-00600")), qPrintable(message));
        if (after == QLatin1String("lost")) {
            QVERIFY2(message.endsWith(u'\n' + lostNote(japanese)), qPrintable(message));
            QVERIFY(!s.inTransaction());
            QCOMPARE(count(s, 1), QStringLiteral("0"));
        } else {
            QVERIFY2(!message.contains(lostNote(japanese)), qPrintable(message));
            QCOMPARE(s.inTransaction(), after == QLatin1String("kept"));
            QCOMPARE(count(s, 1), QStringLiteral("1"));
            if (after == QLatin1String("kept"))
                s.execute(QStringLiteral("COMMIT"));
            QCOMPARE(count(other, 1), QStringLiteral("1"));
        }
        s.execute(QStringLiteral("INSERT INTO system.sr VALUES (20, 'T')"));
        QVERIFY(s.inTransaction());
        QCOMPARE(count(other, 20), QStringLiteral("0"));
        s.execute(QStringLiteral("ROLLBACK"));
        QVERIFY(!s.inTransaction());
        QCOMPARE(count(s, 20), QStringLiteral("0"));
        s.execute(QStringLiteral("INSERT INTO system.sr VALUES (21, 'U')"));
        QVERIFY(s.inTransaction());
        s.execute(QStringLiteral("COMMIT"));
        QVERIFY(!s.inTransaction());
        QCOMPARE(count(other, 21), QStringLiteral("1"));
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    void createsDatabaseOnFirstConnection()
    {
        const QString sid = newSid();
        const QString file = enginetest::databaseFile(sid);
        QVERIFY(file.startsWith(testHomePath()));
        QVERIFY(file.endsWith(QStringLiteral("/Database/") + sid + QStringLiteral(".qdb")));
        QVERIFY(!QFile::exists(file));
        // SYS logs on AS SYSDBA only, also to create the database.
        QString message;
        QCOMPARE(errorCode(
                     [&] {
                         engine::connect(
                             connectParams(sid.toLower(), QStringLiteral("sys"), QStringLiteral("secret")));
                     },
                     &message),
                 28009);
        QCOMPARE(message, QStringLiteral("ORA-28009: connection as SYS should be as SYSDBA or SYSOPER"));
        QVERIFY(!QFile::exists(file));
        auto sys = engine::connect(connectParams(sid.toLower(), QStringLiteral("sys"),
                                                 QStringLiteral("secret"), ConnectMode::SysDba));
        QVERIFY(QFile::exists(file));
        QCOMPARE(sys->user(), QStringLiteral("SYS"));
        QCOMPARE(sys->databaseName(), sid);
        // SYSTEM got the same password and the DBA role; each account's digest has a salt of its own.
        auto system = engine::connect(connectParams(sid, QStringLiteral("SYSTEM"), QStringLiteral("secret")));
        QCOMPARE(scalar(*system, QStringLiteral("SELECT GRANTED_ROLE FROM USER_ROLE_PRIVS")),
                 QStringLiteral("DBA"));
        {
            sqlite3_stmt *st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(connectionOf(*system),
                                        "SELECT COUNT(DISTINCT password_hash) FROM \"q$users\" WHERE name "
                                        "IN ('SYS', 'SYSTEM')",
                                        -1, &st, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            const int digests = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            QCOMPARE(digests, 2);
        }
        QCOMPARE(rows(*system, QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES ORDER BY 1")),
                 QStringList({"SYSAUX", "SYSTEM", "TEMP", "USERS"}));
        QCOMPARE(scalar(*system, QStringLiteral("SELECT GLOBAL_NAME FROM GLOBAL_NAME")), sid);
    }

    void refusesConnections_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::newRow("wrong password") << "scott"
                                        << "wrong" << 0 << 1017;
        QTest::newRow("unknown user") << "nobody"
                                      << "tiger" << 0 << 1017;
        QTest::newRow("role as user") << "dba"
                                      << "x" << 0 << 1017;
        QTest::newRow("locked") << "locked_user"
                                << "pw" << 0 << 28000;
        QTest::newRow("expired") << "expired_user"
                                 << "pw" << 0 << 28001;
        QTest::newRow("sysoper not granted") << "scott"
                                             << "tiger" << 2 << 1031;
        QTest::newRow("no create session") << "lonely"
                                           << "pw" << 0 << 1045;
        QTest::newRow("sysdba not granted") << "scott"
                                            << "tiger" << 1 << 1031;
        QTest::newRow("right password") << "scott"
                                        << "tiger" << 0 << 0;
        QTest::newRow("SYS without AS SYSDBA") << "sys"
                                               << "manager" << 0 << 28009;
        QTest::newRow("SYS with a wrong password") << "sys"
                                                   << "wrong" << 0 << 1017;
        QTest::newRow("SYS as SYSDBA") << "sys"
                                       << "manager" << 1 << 0;
        QTest::newRow("SYS as SYSOPER") << "sys"
                                        << "manager" << 2 << 0;
    }
    void refusesConnections()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, mode);
        QFETCH(int, code);
        static QString sid;
        if (sid.isEmpty()) {
            auto sys = newDatabase(&sid);
            sys->execute(QStringLiteral("CREATE USER locked_user IDENTIFIED BY pw ACCOUNT LOCK"));
            sys->execute(QStringLiteral("GRANT CREATE SESSION TO locked_user"));
            sys->execute(QStringLiteral("CREATE USER lonely IDENTIFIED BY pw"));
            sys->execute(QStringLiteral("CREATE USER expired_user IDENTIFIED BY pw PASSWORD EXPIRE"));
            sys->execute(QStringLiteral("GRANT CREATE SESSION TO expired_user"));
        }
        QCOMPARE(errorCode([&] { engine::connect(connectParams(sid, user, password, ConnectMode(mode))); }),
                 code);
    }

    // A refused logon tells nothing of why beyond what the server's answer tells: an unknown
    // name and a wrong password read alike.
    void logonRefusalTexts_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<QString>("message");
        for (const bool ja : {false, true}) {
            const QString denied =
                ja ? QStringLiteral("ORA-01017: ユーザー名またはパスワードが正しくありません。"
                                    "ログオンできません。")
                   : QStringLiteral("ORA-01017: invalid username/password; logon denied");
            const char *lang = ja ? " (Japanese)" : " (English)";
            QTest::newRow(qPrintable(QStringLiteral("unknown user") + QLatin1String(lang)))
                << "nobody"
                << "tiger" << ja << denied;
            QTest::newRow(qPrintable(QStringLiteral("wrong password") + QLatin1String(lang)))
                << "scott"
                << "wrong" << ja << denied;
            QTest::newRow(qPrintable(QStringLiteral("plain SYS") + QLatin1String(lang)))
                << "sys"
                << "manager" << ja
                << (ja ? QStringLiteral("ORA-28009: SYSとしての接続はSYSDBAまたはSYSOPERで行ってください。")
                       : QStringLiteral("ORA-28009: connection as SYS should be as SYSDBA or SYSOPER"));
            QTest::newRow(qPrintable(QStringLiteral("locked by failed logons") + QLatin1String(lang)))
                << "tripped"
                << "pw" << ja
                << (ja ? QStringLiteral("ORA-28000: アカウントがロックされています。")
                       : QStringLiteral("ORA-28000: the account is locked"));
        }
    }
    void logonRefusalTexts()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, japanese);
        QFETCH(QString, message);
        static QString sid;
        if (sid.isEmpty()) {
            auto sys = newDatabase(&sid);
            sys->execute(QStringLiteral("CREATE PROFILE one_try LIMIT FAILED_LOGIN_ATTEMPTS 1"));
            sys->execute(QStringLiteral("CREATE USER tripped IDENTIFIED BY pw PROFILE one_try"));
            sys->execute(QStringLiteral("GRANT CREATE SESSION TO tripped"));
            QCOMPARE(errorCode([&] {
                         engine::connect(connectParams(sid, QStringLiteral("tripped"), QStringLiteral("no")));
                     }),
                     1017);
        }
        ConnectParams p = connectParams(sid, user, password);
        p.language = japanese ? Language::Japanese : Language::English;
        QString got;
        QVERIFY(errorCode([&] { engine::connect(p); }, &got) != 0);
        QCOMPARE(got, message);
    }

    // FAILED_LOGIN_ATTEMPTS wrong passwords in a row lock the account, as the server does.
    void failedLogonsLockTheAccount_data()
    {
        QTest::addColumn<QString>("user");     // APP, made with the options below, or SYS (AS SYSDBA)
        QTest::addColumn<QString>("profile");  // limits of APP's own profile; none: DEFAULT
        QTest::addColumn<QString>("options");  // more of APP's CREATE USER
        QTest::addColumn<bool>("earlierFile"); // the file as a build before the count left it
        QTest::addColumn<QString>("steps");    // w: a wrong password, r: the right one, u: ACCOUNT UNLOCK
        QTest::addColumn<QString>("codes");    // what each step answers
        QTest::addColumn<QString>("status");   // DBA_USERS ACCOUNT_STATUS and whether LOCK_DATE is set
        const auto times = [](const char *what, int n) {
            QStringList parts;
            for (int i = 0; i < n; ++i)
                parts << QString::fromLatin1(what);
            return parts.join(u' ');
        };
        const QString ten = QString(10, u'w');
        QTest::newRow("DEFAULT: the tenth wrong password locks")
            << "app"
            << ""
            << "" << false << ten + u'r' << times("1017", 10) + QStringLiteral(" 28000") << "LOCKED(TIMED)|Y";
        QTest::newRow("DEFAULT: nine leave it open")
            << "app"
            << ""
            << "" << false << QString(9, u'w') + u'r' << times("1017", 9) + QStringLiteral(" 0") << "OPEN|N";
        QTest::newRow("a profile's DEFAULT is the DEFAULT profile's 10")
            << "app"
            << "PASSWORD_LOCK_TIME 2"
            << "" << false << ten + u'r' << times("1017", 10) + QStringLiteral(" 28000") << "LOCKED(TIMED)|Y";
        QTest::newRow("a right password starts the count again") << "app"
                                                                 << "FAILED_LOGIN_ATTEMPTS 3"
                                                                 << "" << false << "wwrwwr"
                                                                 << "1017 1017 0 1017 1017 0"
                                                                 << "OPEN|N";
        QTest::newRow("locked, a wrong password is still a wrong one") << "app"
                                                                       << "FAILED_LOGIN_ATTEMPTS 3"
                                                                       << "" << false << "wwwwr"
                                                                       << "1017 1017 1017 1017 28000"
                                                                       << "LOCKED(TIMED)|Y";
        QTest::newRow("ACCOUNT UNLOCK opens it and starts the count again") << "app"
                                                                            << "FAILED_LOGIN_ATTEMPTS 3"
                                                                            << "" << false << "wwwuwwr"
                                                                            << "1017 1017 1017 0 1017 1017 0"
                                                                            << "OPEN|N";
        QTest::newRow("UNLIMITED never locks") << "app"
                                               << "FAILED_LOGIN_ATTEMPTS UNLIMITED"
                                               << "" << false << QString(12, u'w') + u'r'
                                               << times("1017", 12) + QStringLiteral(" 0") << "OPEN|N";
        QTest::newRow("an expired password locks as EXPIRED & LOCKED(TIMED)")
            << "app"
            << "FAILED_LOGIN_ATTEMPTS 3"
            << "PASSWORD EXPIRE" << false << "wwwr"
            << "1017 1017 1017 28000"
            << "EXPIRED & LOCKED(TIMED)|Y";
        QTest::newRow("SYS is never locked") << "sys"
                                             << ""
                                             << "" << false << QString(12, u'w') + u'r'
                                             << times("1017", 12) + QStringLiteral(" 0") << "OPEN|N";
        QTest::newRow("a file of an earlier build counts too") << "app"
                                                               << "FAILED_LOGIN_ATTEMPTS 3"
                                                               << "" << true << "wwwr"
                                                               << "1017 1017 1017 28000"
                                                               << "LOCKED(TIMED)|Y";
    }
    void failedLogonsLockTheAccount()
    {
        QFETCH(QString, user);
        QFETCH(QString, profile);
        QFETCH(QString, options);
        QFETCH(bool, earlierFile);
        QFETCH(QString, steps);
        QFETCH(QString, codes);
        QFETCH(QString, status);
        QString sid;
        auto sys = newDatabase(&sid);
        if (!profile.isEmpty())
            sys->execute(QStringLiteral("CREATE PROFILE own LIMIT ") + profile);
        sys->execute(
            QStringLiteral("CREATE USER app IDENTIFIED BY pw PROFILE %1 %2")
                .arg(profile.isEmpty() ? QStringLiteral("DEFAULT") : QStringLiteral("own"), options));
        sys->execute(QStringLiteral("GRANT CREATE SESSION TO app"));
        if (earlierFile)
            pragma(*sys, QStringLiteral("ALTER TABLE \"q$users\" DROP COLUMN failed_logins"));
        const bool isSys = user == QLatin1String("sys");
        const ConnectMode mode = isSys ? ConnectMode::SysDba : ConnectMode::Normal;
        const QString right = isSys ? QStringLiteral("manager") : QStringLiteral("pw");
        QStringList got;
        for (const QChar step : std::as_const(steps)) {
            got << QString::number(errorCode([&] {
                if (step == u'u')
                    sys->execute(QStringLiteral("ALTER USER app ACCOUNT UNLOCK"));
                else
                    engine::connect(
                        connectParams(sid, user, step == u'r' ? right : QStringLiteral("wrong"), mode));
            }));
        }
        QCOMPARE(got.join(u' '), codes);
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT ACCOUNT_STATUS || '|' || NVL2(LOCK_DATE, 'Y', 'N') FROM "
                                             "DBA_USERS WHERE USERNAME = '%1'")
                                  .arg(user.toUpper())),
                 status);
    }

    // A file made before SELECT_CATALOG_ROLE and EXECUTE_CATALOG_ROLE gains them, the DBA role
    // holding them, at its next open.
    void catalogRolesReachAnEarlierFile()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        sys->execute(QStringLiteral("CREATE USER app IDENTIFIED BY pw"));
        sys->execute(QStringLiteral("GRANT CREATE SESSION TO app"));
        pragma(*sys, QStringLiteral("DELETE FROM \"q$roleprivs\" WHERE granted_role LIKE '%CATALOG_ROLE'; "
                                    "DELETE FROM \"q$users\" WHERE name LIKE '%CATALOG_ROLE'"));
        sys.reset();
        auto again = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(rows(*again, QStringLiteral("SELECT r.grantee || ':' || r.granted_role || ':' || "
                                             "r.admin_option FROM dba_role_privs r WHERE r.granted_role LIKE "
                                             "'%CATALOG_ROLE' ORDER BY 1")),
                 QStringList({"DBA:EXECUTE_CATALOG_ROLE:NO", "DBA:SELECT_CATALOG_ROLE:NO",
                              "SYS:EXECUTE_CATALOG_ROLE:YES", "SYS:SELECT_CATALOG_ROLE:YES"}));
        again->execute(QStringLiteral("GRANT select_catalog_role TO app"));
        auto app = engine::connect(connectParams(sid, QStringLiteral("app"), QStringLiteral("pw")));
        QCOMPARE(scalar(*app, QStringLiteral("SELECT COUNT(*) FROM dba_users WHERE username = 'APP'")),
                 QStringLiteral("1"));
    }

    // Object grants on the dictionary's views are stored under the views' ids: a view registered
    // in the middle would move the ids after it, and a grant stored earlier would open another
    // view than the one granted.
    void dictionaryViewIdsStayPut()
    {
        QFile file(qEnvironmentVariable("QUARNEL_SOURCE_DIR") +
                   QStringLiteral("/tests/engine/dictionary_view_ids.txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        QStringList given;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (!line.isEmpty() && !line.startsWith(u'#'))
                given << line;
        QVERIFY(!given.isEmpty());
        QString sid;
        auto sys = newDatabase(&sid);
        const QStringList now =
            rows(*sys, QStringLiteral("SELECT object_id || ' ' || object_name FROM dba_objects "
                                      "WHERE owner = 'SYS' AND object_type = 'VIEW' AND "
                                      "object_id < 73000 ORDER BY object_id"));
        for (const QString &line : given)
            QVERIFY2(now.contains(line),
                     qPrintable(QStringLiteral("the dictionary view id \"%1\" changed: register "
                                               "new views after every other")
                                    .arg(line)));
    }

    // PASSWORD_LOCK_TIME: the lock ends by itself once its time has passed, at the next logon.
    void timedLockEndsAfterItsTime()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        sys->execute(
            QStringLiteral("CREATE PROFILE brief LIMIT FAILED_LOGIN_ATTEMPTS 2 PASSWORD_LOCK_TIME 1/86400"));
        sys->execute(QStringLiteral("CREATE USER app IDENTIFIED BY pw PROFILE brief"));
        sys->execute(QStringLiteral("GRANT CREATE SESSION TO app"));
        const auto logOn = [&](const char *password) {
            return errorCode([&] {
                engine::connect(connectParams(sid, QStringLiteral("app"), QString::fromLatin1(password)));
            });
        };
        const QString state = QStringLiteral("SELECT ACCOUNT_STATUS || '|' || NVL2(LOCK_DATE, 'Y', 'N') FROM "
                                             "DBA_USERS WHERE USERNAME = 'APP'");
        QCOMPARE(logOn("wrong"), 1017);
        QCOMPARE(logOn("wrong"), 1017);
        QCOMPARE(logOn("pw"), 28000); // the lock lasts a second at least
        QCOMPARE(scalar(*sys, state), QStringLiteral("LOCKED(TIMED)|Y"));
        QTRY_COMPARE_WITH_TIMEOUT(logOn("pw"), 0, 60000);
        QCOMPARE(scalar(*sys, state), QStringLiteral("OPEN|N"));
        // The count started again: one wrong password of two leaves it open.
        QCOMPARE(logOn("wrong"), 1017);
        QCOMPARE(logOn("pw"), 0);
        QCOMPARE(scalar(*sys, state), QStringLiteral("OPEN|N"));
    }

    void sysdbaConnectsAsSys()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto s = engine::connect(
            connectParams(sid, QStringLiteral("SYS"), QStringLiteral("manager"), ConnectMode::SysDba));
        QCOMPARE(s->user(), QStringLiteral("SYS"));
        QCOMPARE(errorCode([&] {
                     engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger"),
                                                   ConnectMode::SysDba));
                 }),
                 1031);
        s->execute(QStringLiteral("GRANT SYSDBA TO scott"));
        auto scott = engine::connect(
            connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger"), ConnectMode::SysDba));
        QCOMPARE(scott->user(), QStringLiteral("SYS"));
    }

    // The database file holds password digests: it is never readable by others, not even for
    // the moment between SQLite creating it and a change of its mode. Seen through a VFS over
    // SQLite's own that notes each file's mode as SQLite opens it.
    void newFileIsOwnerOnlyFromItsFirstOpen()
    {
        ModeWatch::real = sqlite3_vfs_find(nullptr);
        QVERIFY(ModeWatch::real);
        ModeWatch::modes.clear();
        sqlite3_vfs watch = *ModeWatch::real;
        watch.zName = "quarnel_mode_watch";
        watch.pNext = nullptr;
        watch.xOpen = &ModeWatch::open;
        QCOMPARE(sqlite3_vfs_register(&watch, 1), SQLITE_OK);
        const mode_t mask = ::umask(022); // what a desktop session usually has
        const QString sid = newSid();
        const QString file = enginetest::databaseFile(sid);
        const int code = errorCode([&] {
            auto system = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("m")));
            system->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
            system->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
            system->commit();
        });
        ::umask(mask);
        sqlite3_vfs_unregister(&watch);
        QCOMPARE(code, 0);
        QVERIFY2(ModeWatch::modes.contains(file), qPrintable(ModeWatch::modes.keys().join(u' ')));
        QVERIFY(ModeWatch::modes.contains(file + QStringLiteral("-wal")));
        for (auto it = ModeWatch::modes.cbegin(); it != ModeWatch::modes.cend(); ++it)
            if (it.key().startsWith(file))
                QVERIFY2(it.value() == 0600,
                         qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(it.value(), 0, 8)));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    // The engine's folder of databases is its user's alone whatever the umask, and one made
    // open before is narrowed; a new database is made exclusively, never where a link stands;
    // an existing one reached through a link is opened only where the link and its target are
    // the user's own, and then with its -wal and -shm beside the file itself. What a case puts
    // at the path: "planted" (another user's link to a file of the test's), "own dangling" (the
    // user's own link to a file not there yet), "own link" (to a database of the user's in
    // another folder), "own link, another's file" (the user's link to a database another user
    // owns), "own folder link" (the folder reached through the user's link), "foreign folder
    // link" (through another user's link).
    void databaseReachedThroughALink_data()
    {
        QTest::addColumn<QString>("placed");
        QTest::addColumn<int>("answer");
        QTest::newRow("another user's link, new database") << "planted" << 1116;
        QTest::newRow("own dangling link, new database") << "own dangling" << 1116;
        QTest::newRow("own link to own database") << "own link" << 0;
        QTest::newRow("own link to another user's database") << "own link, another's file" << 1116;
        QTest::newRow("folder through own link") << "own folder link" << 0;
        QTest::newRow("folder through another user's link") << "foreign folder link" << 1116;
    }
    void databaseReachedThroughALink()
    {
        QFETCH(QString, placed);
        QFETCH(int, answer);
        const bool folderLink = placed.contains(QLatin1String("folder"));
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString target = elsewhere.filePath(QStringLiteral("target.qdb"));
        const QByteArray targetName = QFile::encodeName(target);
        const bool existing = placed.startsWith(QLatin1String("own link")) || folderLink;
        if (existing) {
            engine::ConnectParams made =
                connectParams(QString(), QStringLiteral("system"), QStringLiteral("m"));
            made.databasePath = target;
            made.sid.clear();
            auto s = engine::connect(made);
            run(*s, {QStringLiteral("CREATE TABLE kept (n NUMBER)"),
                     QStringLiteral("INSERT INTO kept VALUES (7)"), QStringLiteral("COMMIT")});
            s->close();
        }
        if (placed == QLatin1String("own link, another's file") &&
            ::chown(targetName.constData(), 65534, 65534) != 0)
            QSKIP("another user's file cannot be made here");
        engine::ConnectParams p = connectParams(QString(), QStringLiteral("system"), QStringLiteral("m"));
        p.sid.clear();
        const QString linkName =
            folderLink
                ? QDir(testDataFolder()).filePath(QStringLiteral("linked%1").arg(++m_counter))
                : QDir(testDataFolder()).filePath(QStringLiteral("Database/LNK%1.qdb").arg(++m_counter));
        QDir().mkpath(QDir(testDataFolder()).filePath(QStringLiteral("Database")));
        QVERIFY(QFile::link(folderLink ? elsewhere.path() : target, linkName));
        if ((placed == QLatin1String("planted") || placed == QLatin1String("foreign folder link")) &&
            ::lchown(QFile::encodeName(linkName).constData(), 65534, 65534) != 0)
            QSKIP("another user's link cannot be made here");
        p.databasePath = folderLink ? QDir(linkName).filePath(QStringLiteral("target.qdb")) : linkName;
        QString message;
        const int got = errorCode(
            [&] {
                auto s = engine::connect(p);
                QCOMPARE(scalar(*s, QStringLiteral("SELECT SUM(n) FROM kept")), QStringLiteral("7"));
                run(*s, {QStringLiteral("INSERT INTO kept VALUES (1)"), QStringLiteral("COMMIT")});
                // The log beside the file itself, not beside the link.
                QVERIFY(QFileInfo::exists(target + QStringLiteral("-wal")));
                if (!folderLink)
                    QVERIFY(!QFileInfo::exists(linkName + QStringLiteral("-wal")));
                s->close();
            },
            &message);
        QVERIFY2(got == answer, qPrintable(message));
        if (answer != 0) {
            QVERIFY2(message.contains(QLatin1String("link")) || message.contains(QLatin1String("exists")),
                     qPrintable(message));
            // Nothing made or written where the link leads.
            if (existing)
                QCOMPARE(QFileInfo(target).size() > 0, true);
            else
                QVERIFY(!QFileInfo::exists(target));
            QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")));
        }
    }

    // The folder of databases the engine makes is 0700 whatever the umask, as the files in it
    // are 0600; one made open by an earlier release is narrowed at the next logon.
    void databaseFolderIsPrivateWhateverTheUmask_data()
    {
        QTest::addColumn<bool>("madeBefore");
        QTest::newRow("made by the logon") << false;
        QTest::newRow("made open before") << true;
    }
    void databaseFolderIsPrivateWhateverTheUmask()
    {
        QFETCH(bool, madeBefore);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = home.filePath(QStringLiteral("data/Database"));
        const mode_t mask = ::umask(0);
        if (madeBefore)
            QVERIFY(QDir().mkpath(folder));
        engine::ConnectParams p =
            connectParams(QStringLiteral("PRIV"), QStringLiteral("system"), QStringLiteral("m"));
        p.dataFolder = home.filePath(QStringLiteral("data"));
        const int code = errorCode([&] { engine::connect(p)->close(); });
        ::umask(mask);
        QCOMPARE(code, 0);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        if (!madeBefore) {
            QCOMPARE(::stat(QFile::encodeName(home.filePath(QStringLiteral("data"))).constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), 0700);
        }
    }

    void missingDatabaseNamedInError()
    {
        QString message;
        QCOMPARE(errorCode(
                     [&] {
                         engine::connect(connectParams(QStringLiteral("NOSUCH"), QStringLiteral("scott"),
                                                       QStringLiteral("tiger")));
                     },
                     &message),
                 12154);
        QVERIFY2(message.contains(QStringLiteral("NOSUCH")), qPrintable(message));
        QVERIFY(!QFile::exists(enginetest::databaseFile(QStringLiteral("NOSUCH"))));
    }

    // SYSTEM with a password creates the database its SID names; a SID that is not one
    // word must neither create a file under another name nor reach outside the data folder.
    void sidThatIsNotANameRefused_data()
    {
        QTest::addColumn<QString>("sid");
        QTest::addColumn<QString>("wouldBe"); // the file a careless mapping would create
        QTest::newRow("half a connect mode") << QStringLiteral("T AS") << QStringLiteral("Database/T AS.qdb");
        QTest::newRow("parent folder") << QStringLiteral("../ESCAPED") << QStringLiteral("ESCAPED.qdb");
        QTest::newRow("sub folder") << QStringLiteral("SUB/DB") << QStringLiteral("Database/SUB/DB.qdb");
        QTest::newRow("backslash") << QStringLiteral("A\\B") << QStringLiteral("Database/A\\B.qdb");
        QTest::newRow("dot name") << QStringLiteral(".HIDDEN") << QStringLiteral("Database/.HIDDEN.qdb");
        QTest::newRow("tab") << QStringLiteral("T\tX") << QStringLiteral("Database/T\tX.qdb");
    }
    void sidThatIsNotANameRefused()
    {
        QFETCH(QString, sid);
        QFETCH(QString, wouldBe);
        QString message;
        QCOMPARE(errorCode(
                     [&] {
                         engine::connect(
                             connectParams(sid, QStringLiteral("SYSTEM"), QStringLiteral("manager")));
                     },
                     &message),
                 12154);
        QVERIFY2(message.contains(QStringLiteral("not a database name")), qPrintable(message));
        QVERIFY(!QFile::exists(QDir(testDataFolder()).filePath(wouldBe)));
    }

    void foreignFileLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello, this is not a database\n");
        QByteArray sqlite("SQLite format 3");
        sqlite.append('\0');
        sqlite.append(QByteArray(4080, '\x01'));
        QTest::newRow("damaged sqlite") << sqlite;
    }
    void foreignFileLeftUntouched()
    {
        QFETCH(QByteArray, content);
        const QString sid = newSid();
        const QString file = enginetest::databaseFile(sid);
        QDir().mkpath(QFileInfo(file).absolutePath());
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QString message;
        const int code = errorCode(
            [&] { engine::connect(connectParams(sid, QStringLiteral("SYS"), QStringLiteral("x"))); },
            &message);
        QCOMPARE(code, 1122);
        QVERIFY2(message.contains(QFileInfo(file).fileName()), qPrintable(message));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
    }

    // A file refused for what it holds is left as it was, folder included: looking at a file
    // in WAL mode must not leave a -wal and a -shm file beside it.
    void refusedWalFileLeavesFolderAsItWas_data()
    {
        QTest::addColumn<int>("format");      // the format its catalog names
        QTest::addColumn<qint64>("keep");     // bytes of it kept (0: all)
        QTest::addColumn<QString>("because"); // a part of the refusal's message
        QTest::newRow("a later release's format") << 2 << qint64(0) << "later release";
        QTest::newRow("truncated inside the catalog") << 1 << qint64(4096 + 1000) << "damaged";
    }
    void refusedWalFileLeavesFolderAsItWas()
    {
        QFETCH(int, format);
        QFETCH(qint64, keep);
        QFETCH(QString, because);
        const QString sid = newSid();
        const QString file = enginetest::databaseFile(sid);
        const QDir folder = QFileInfo(file).absoluteDir();
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        {
            // A file of the engine as its header and catalog say, in WAL mode, with pages enough
            // that the catalog is not the last of them.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            const QByteArray setup = QStringLiteral("PRAGMA page_size = 4096; PRAGMA journal_mode = WAL; "
                                                    "PRAGMA application_id = %1; "
                                                    "CREATE TABLE \"q$meta\"(key TEXT PRIMARY KEY, value); "
                                                    "INSERT INTO \"q$meta\" VALUES ('format', %2); "
                                                    "CREATE TABLE filler(x); "
                                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                                    "FROM n WHERE i < 50) INSERT INTO filler "
                                                    "SELECT randomblob(2000) FROM n;")
                                         .arg(catalog::kApplicationId)
                                         .arg(format)
                                         .toUtf8();
            QCOMPARE(sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_close(db), SQLITE_OK);
        }
        if (keep > 0)
            QVERIFY(QFile::resize(file, keep));
        const QStringList nameFilter{QFileInfo(file).fileName() + u'*'};
        const QStringList before = folder.entryList(nameFilter, QDir::Files | QDir::Hidden);
        QCOMPARE(before, QStringList{QFileInfo(file).fileName()});
        QByteArray content;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            content = f.readAll();
        }
        QString message;
        QCOMPARE(errorCode(
                     [&] { engine::connect(connectParams(sid, QStringLiteral("SYS"), QStringLiteral("x"))); },
                     &message),
                 1122);
        QVERIFY2(message.contains(because), qPrintable(message));
        QCOMPARE(folder.entryList(nameFilter, QDir::Files | QDir::Hidden), before);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == content);
    }

    // The database file deleted, or another database moved or copied over it, while a session
    // has it open: the session's next statement and its COMMIT answer ORA-01116 naming the file
    // and commit nothing; the file now at the path keeps exactly its own rows; no new database
    // is made beside the -wal a deleted file left, which the session never removes.
    // (The other database's file is put in place once the session's log is in its own file:
    // a -wal of one database laid over another is SQLite's to misread, whoever moved them.)
    void fileReplacedUnderSession_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("rm") << "rm";
        QTest::newRow("mv over") << "mv";
        QTest::newRow("cp over") << "cp";
    }
    void fileReplacedUnderSession()
    {
        QFETCH(QString, how);
        QString sid, otherSid;
        auto other = newDatabase(&otherSid);
        other->execute(QStringLiteral("CREATE TABLE other_only (n NUMBER)"));
        other->execute(QStringLiteral("INSERT INTO other_only VALUES (42)"));
        other->commit();
        other->close();
        other.reset();
        const QString otherFile = enginetest::databaseFile(otherSid);
        QVERIFY(!QFile::exists(otherFile + QStringLiteral("-wal")));

        auto a = newDatabase(&sid);
        const QString file = enginetest::databaseFile(sid);
        a->execute(QStringLiteral("CREATE TABLE kept (n NUMBER)"));
        a->execute(QStringLiteral("INSERT INTO kept VALUES (1)"));
        a->commit();
        if (how != QLatin1String("rm")) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            // (a connection knows the file is in WAL mode once it has read it)
            QCOMPARE(sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
            QCOMPARE(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
        }
        a->execute(QStringLiteral("INSERT INTO kept VALUES (2)"));
        QString message;
        if (how == QLatin1String("rm")) {
            QVERIFY(QFile::remove(file));
            // The deleted file's -wal is still there: no new database is made beside it.
            QCOMPARE(errorCode(
                         [&] {
                             engine::connect(
                                 connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
                         },
                         &message),
                     1116);
            QVERIFY2(message.contains(QStringLiteral("-wal")) || message.contains(QStringLiteral("-shm")),
                     qPrintable(message));
            QVERIFY(!QFile::exists(file));
        } else if (how == QLatin1String("mv")) {
            QVERIFY(::rename(QFile::encodeName(otherFile).constData(), QFile::encodeName(file).constData()) ==
                    0);
        } else {
            QFile from(otherFile);
            QVERIFY(from.open(QIODevice::ReadOnly));
            QFile to(file); // written over in place: the same inode
            QVERIFY(to.open(QIODevice::ReadWrite));
            QVERIFY(to.resize(0));
            QVERIFY(to.write(from.readAll()) > 0);
        }
        QCOMPARE(errorCode([&] { a->commit(); }, &message), 1116);
        QVERIFY2(message.contains(QStringLiteral("ORA-01110")) && message.contains(file),
                 qPrintable(message));
        QCOMPARE(errorCode([&] { a->execute(QStringLiteral("INSERT INTO kept VALUES (3)")); }), 1116);
        QCOMPARE(errorCode([&] { scalar(*a, QStringLiteral("SELECT COUNT(*) FROM kept")); }), 1116);

        if (how == QLatin1String("rm")) {
            // The session let go of the deleted file without touching its -wal: a logon is still
            // refused until whoever deleted the file takes that away too.
            QVERIFY2(message.contains(file + QStringLiteral("-wal")), qPrintable(message));
            a->close();
            a.reset();
            QVERIFY(QFile::exists(file + QStringLiteral("-wal")));
            QCOMPARE(errorCode([&] {
                         engine::connect(
                             connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
                     }),
                     1116);
            QVERIFY(QFile::remove(file + QStringLiteral("-wal")));
            QFile::remove(file + QStringLiteral("-shm"));
            auto b = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
            QCOMPARE(errorCode([&] { scalar(*b, QStringLiteral("SELECT COUNT(*) FROM kept")); }), 942);
            return;
        }
        // The file now at the path is the other database, with its row and none of the session's.
        auto b = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(scalar(*b, QStringLiteral("SELECT n FROM other_only")), QStringLiteral("42"));
        QCOMPARE(errorCode([&] { scalar(*b, QStringLiteral("SELECT COUNT(*) FROM kept")); }), 942);
        b->execute(QStringLiteral("INSERT INTO other_only VALUES (43)"));
        b->commit();
        a->close();
        a.reset();
        b->close();
        b.reset();
        auto c = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) || '/' || SUM(n) FROM other_only")),
                 QStringLiteral("2/85"));
    }

    // The session's look at its file once the file has gone unwritten for a while (long enough
    // that a later change cannot carry the same change time): every event that takes the file
    // away or writes another over it answers ORA-01116 at the next statement, a query or a
    // change, in a transaction or outside one, and nothing more is committed into the file at
    // the path; an event that leaves it the same database (its times set, another connection's
    // checkpoint) lets the session go on and commit. (An earlier copy put back:
    // earlierCopyPutBackIsNoticed in tst_engine_processes.)
    void fileEventsOnceTheFileHasSettled_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("query"); // the next statement: a query, else an INSERT
        QTest::addColumn<bool>("lost");
        const std::pair<const char *, bool> events[] = {
            {"rm", true},      {"mv away", true},    {"mv over", true},
            {"cp over", true}, {"times set", false}, {"checkpoint of another connection", false},
        };
        for (const auto &[event, lost] : events)
            for (const bool inTransaction : {false, true})
                for (const bool query : {true, false})
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1, %2, %3")
                            .arg(QLatin1String(event),
                                 inTransaction ? QStringLiteral("in a transaction") : QStringLiteral("idle"),
                                 query ? QStringLiteral("query") : QStringLiteral("insert"))))
                        << QString::fromLatin1(event) << inTransaction << query << lost;
    }
    void fileEventsOnceTheFileHasSettled()
    {
        QFETCH(QString, event);
        QFETCH(bool, inTransaction);
        QFETCH(bool, query);
        QFETCH(bool, lost);
        const auto checkpoint = [](const QString &path, int mode) {
            sqlite3 *db = nullptr;
            bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                          SQLITE_OK &&
                      sqlite3_wal_checkpoint_v2(db, "main", mode, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            return ok;
        };
        const auto writeOver = [](const QString &path, const QByteArray &bytes) {
            QFile to(path); // the same inode
            return to.open(QIODevice::ReadWrite) && to.resize(0) && to.write(bytes) == bytes.size();
        };
        QString otherSid;
        QString otherFile;
        if (event == QLatin1String("mv over") || event == QLatin1String("cp over")) {
            auto other = newDatabase(&otherSid);
            other->execute(QStringLiteral("CREATE TABLE other_only (n NUMBER)"));
            other->close();
            otherFile = enginetest::databaseFile(otherSid);
            QVERIFY(checkpoint(otherFile, SQLITE_CHECKPOINT_TRUNCATE));
        }
        QString sid;
        auto a = newDatabase(&sid);
        const QString file = enginetest::databaseFile(sid);
        a->execute(QStringLiteral("CREATE TABLE kept (n NUMBER)"));
        a->execute(QStringLiteral("INSERT INTO kept VALUES (1)"));
        a->commit();
        QVERIFY(checkpoint(file, SQLITE_CHECKPOINT_TRUNCATE));
        auto b = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        b->execute(QStringLiteral("INSERT INTO kept SELECT 2 FROM dual CONNECT BY LEVEL <= 500"));
        b->commit();
        QVERIFY(checkpoint(file, SQLITE_CHECKPOINT_TRUNCATE));
        if (inTransaction)
            a->execute(QStringLiteral("INSERT INTO kept VALUES (3)"));

        // Unwritten for longer than the file system's steps of time, then looked at.
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        const qint64 changed = qint64(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000;
        const qint64 step = st.st_ctim.tv_nsec == 0 ? 2500 : 300;
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() > changed + step, 10000);
        QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM kept")),
                 QString::number(inTransaction ? 502 : 501));

        if (event == QLatin1String("rm")) {
            QVERIFY(QFile::remove(file));
        } else if (event == QLatin1String("mv away")) {
            QVERIFY(QFile::rename(file, file + QStringLiteral(".moved")));
        } else if (event == QLatin1String("mv over")) {
            QVERIFY(::rename(QFile::encodeName(otherFile).constData(), QFile::encodeName(file).constData()) ==
                    0);
        } else if (event == QLatin1String("cp over")) {
            QFile from(otherFile);
            QVERIFY(from.open(QIODevice::ReadOnly));
            QVERIFY(writeOver(file, from.readAll()));
        } else if (event == QLatin1String("times set")) {
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), nullptr, 0), 0);
        } else {
            // (the session's open transaction holds the other connection's writes off)
            if (!inTransaction) {
                b->execute(QStringLiteral("INSERT INTO kept VALUES (5)"));
                b->commit();
            }
            QVERIFY(checkpoint(file, inTransaction ? SQLITE_CHECKPOINT_PASSIVE : SQLITE_CHECKPOINT_TRUNCATE));
        }
        b->close();
        b.reset();

        const auto next = [&] {
            if (query)
                scalar(*a, QStringLiteral("SELECT COUNT(*) FROM kept"));
            else
                a->execute(QStringLiteral("INSERT INTO kept VALUES (4)"));
        };
        QString message;
        QCOMPARE(errorCode(next, &message), lost ? 1116 : 0);
        QCOMPARE(errorCode([&] { a->commit(); }, &message), lost ? 1116 : 0);
        if (lost)
            QVERIFY2(message.contains(file), qPrintable(message));
        a->close();
        a.reset();
        if (event == QLatin1String("rm") || event == QLatin1String("mv away"))
            return; // nothing at the path but what the session left of its log
        // What the file at the path holds: none of the session's rows after the event.
        auto c = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        if (event == QLatin1String("mv over") || event == QLatin1String("cp over")) {
            QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM other_only")), QStringLiteral("0"));
            QCOMPARE(errorCode([&] { scalar(*c, QStringLiteral("SELECT COUNT(*) FROM kept")); }), 942);
        } else {
            const int rows = 501 + (inTransaction ? 1 : 0) + (query ? 0 : 1) +
                             (event == QLatin1String("checkpoint of another connection") && !inTransaction);
            QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM kept")), QString::number(rows));
        }
    }

    // A database that cannot be written (a read-only medium, a folder or file without write
    // permission) opens for reading: queries answer, a change answers ORA-16000 naming what
    // cannot be written and why. A file that cannot be read is said to be so (ORA-01116 with
    // the system's reason), never taken for a damaged one.
    void readOnlyOrUnreadableFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only medium") << "medium";
        QTest::newRow("folder without write permission") << "folder";
        QTest::newRow("file without write permission") << "file";
        QTest::newRow("file without read permission") << "unreadable";
    }
    void readOnlyOrUnreadableFile()
    {
        QFETCH(QString, how);
        if (how != QLatin1String("medium") && ::geteuid() == 0)
            QSKIP("permissions do not bind root");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = QFile::encodeName(dir.path());
        struct Unmount
        {
            QByteArray path;
            ~Unmount()
            {
                if (!path.isEmpty())
                    ::umount2(path.constData(), MNT_DETACH);
            }
        } unmount;
        if (how == QLatin1String("medium")) {
            if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=20m") != 0)
                QSKIP("no tmpfs can be mounted here (it takes root, in a container that allows it)");
            unmount.path = path;
        }
        ConnectParams params =
            connectParams(QStringLiteral("RONLY"), QStringLiteral("system"), QStringLiteral("manager"));
        params.dataFolder = dir.path();
        const QString file = engine::databaseFileForSid(params.dataFolder, QStringLiteral("RONLY"));
        {
            auto s = engine::connect(params);
            run(*s, {QStringLiteral("CREATE TABLE ro (n NUMBER)"),
                     QStringLiteral("INSERT INTO ro VALUES (7)"), QStringLiteral("COMMIT")});
            s->close();
        }
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        const QString folder = QFileInfo(file).absolutePath();
        struct Restore
        {
            QString file, folder;
            ~Restore()
            {
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            }
        } restore{file, folder};
        if (how == QLatin1String("medium"))
            QCOMPARE(::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        else if (how == QLatin1String("folder"))
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        else if (how == QLatin1String("file"))
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        else
            QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
        QString message;
        if (how == QLatin1String("unreadable")) {
            QCOMPARE(errorCode([&] { engine::connect(params); }, &message), 1116);
            QVERIFY2(message.contains(file) && message.contains(QString::fromLocal8Bit(strerror(EACCES))),
                     qPrintable(message));
            return;
        }
        auto s = engine::connect(params);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT n FROM ro")), QStringLiteral("7"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO ro VALUES (8)")); }, &message),
                 16000);
        const QString named = how == QLatin1String("folder") ? folder : file;
        QVERIFY2(message.contains(named) && message.contains(QStringLiteral("writing")), qPrintable(message));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("CREATE TABLE ro2 (n NUMBER)")); }), 16000);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM ro")), QStringLiteral("1"));
        s->close();
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
    }

    void createInsertSelect()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto s = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        s->execute(
            QStringLiteral("CREATE TABLE emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10) NOT NULL, "
                           "sal NUMBER(7,2), hiredate DATE, job CHAR(5) DEFAULT 'CLERK')"));
        QCOMPARE(
            s->execute(QStringLiteral("INSERT INTO emp (empno, ename, sal, hiredate) VALUES (7369, 'SMITH', "
                                      "800.5, DATE '1980-12-17')")),
            1);
        auto ins =
            s->prepare(QStringLiteral("INSERT INTO emp (empno, ename, sal) VALUES (:no, :name, :sal)"));
        QCOMPARE(ins->functionCode(), 3);
        QCOMPARE(ins->parameterNames(), QStringList({"NO", "NAME", "SAL"}));
        QCOMPARE(errorCode([&] { ins->execute(); }), 1008);
        ins->bind(QStringLiteral("NO"), 7499);
        ins->bind(QStringLiteral("name"), QStringLiteral("ALLEN"));
        ins->bind(QStringLiteral("SAL"), QStringLiteral("1600"));
        ins->execute();
        QCOMPARE(ins->rowsAffected(), 1);
        QVERIFY(s->inTransaction());
        s->commit();
        QVERIFY(!s->inTransaction());

        auto q =
            s->prepare(QStringLiteral("SELECT empno, ename, sal, hiredate, job FROM emp ORDER BY empno"));
        QCOMPARE(q->functionCode(), 4);
        QVERIFY(q->isQuery());
        QCOMPARE(q->columns().size(), 5);
        QCOMPARE(q->columns().at(2).precision, 7);
        QCOMPARE(q->columns().at(2).scale, 2);
        q->execute();
        QVERIFY(q->next());
        QCOMPARE(q->value(0), QVariant(qlonglong(7369)));
        QCOMPARE(q->value(1).toString(), QStringLiteral("SMITH"));
        QCOMPARE(q->displayText(2), QStringLiteral("800.5"));
        QCOMPARE(q->value(3).toDateTime(), QDateTime(QDate(1980, 12, 17), QTime(0, 0), Qt::UTC));
        QCOMPARE(q->value(4).toString(), QStringLiteral("CLERK"));
        QVERIFY(q->next());
        QCOMPARE(q->displayText(2), QStringLiteral("1600"));
        QVERIFY(q->value(3).isNull());
        QVERIFY(!q->next());
        QCOMPARE(q->rowsAffected(), 2);
    }

    void exactNumbersLikeMergeAndFileMode()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        // The file holds password hashes: its owner alone may read it.
        QCOMPARE(QFile::permissions(enginetest::databaseFile(sid)) &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        auto s = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        // Values beyond a double show exactly, in Oracle's form, from a table and from an expression.
        s->execute(QStringLiteral("CREATE TABLE n (id NUMBER, v NUMBER)"));
        s->execute(QStringLiteral("INSERT INTO n VALUES (1, 12345678901234567890123456789012345678)"));
        s->execute(QStringLiteral("INSERT INTO n VALUES (2, 0.1 + 0.2)"));
        s->execute(QStringLiteral("INSERT INTO n VALUES (3, 1/3)"));
        QCOMPARE(rows(*s, QStringLiteral("SELECT v FROM n ORDER BY id")),
                 QStringList({"12345678901234567890123456789012345678", ".3",
                              ".3333333333333333333333333333333333333333"}));
        auto q = s->prepare(QStringLiteral("SELECT v FROM n WHERE id = 1"));
        q->execute();
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toString(), QStringLiteral("12345678901234567890123456789012345678"));

        // LIKE is case-sensitive also with a bound pattern.
        s->execute(QStringLiteral("CREATE TABLE w (name VARCHAR2(10))"));
        s->execute(QStringLiteral("INSERT INTO w VALUES ('Smith')"));
        auto like = s->prepare(QStringLiteral("SELECT COUNT(*) FROM w WHERE name LIKE :p"));
        like->bind(0, QStringLiteral("smi%"));
        like->execute();
        QVERIFY(like->next());
        QCOMPARE(like->displayText(0), QStringLiteral("0"));

        // MERGE updates the matched rows and inserts the others, as one statement.
        s->execute(QStringLiteral("CREATE TABLE t (id NUMBER PRIMARY KEY, v VARCHAR2(10))"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (1, 'old')"));
        s->execute(QStringLiteral("CREATE TABLE src (id NUMBER, v VARCHAR2(30))"));
        s->execute(QStringLiteral("INSERT INTO src VALUES (1, 'new')"));
        s->execute(QStringLiteral("INSERT INTO src VALUES (2, 'added')"));
        auto merge = s->prepare(
            QStringLiteral("MERGE INTO t USING (SELECT id, v FROM src WHERE id <= :maxid) x ON (t.id = x.id) "
                           "WHEN MATCHED THEN UPDATE SET t.v = x.v WHEN NOT MATCHED THEN INSERT (id, v) "
                           "VALUES (x.id, x.v)"));
        merge->bind(0, 2);
        merge->execute();
        QCOMPARE(merge->rowsAffected(), 2);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id, v FROM t ORDER BY id")),
                 QStringList({"1|new", "2|added"}));
        // A failing insert branch leaves the update branch undone too.
        s->execute(QStringLiteral("INSERT INTO src VALUES (3, 'far too long text')"));
        merge->bind(0, 3);
        QCOMPARE(errorCode([&] { merge->execute(); }), 12899);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id, v FROM t ORDER BY id")),
                 QStringList({"1|new", "2|added"}));
    }

    void constraintErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("primary key") << "INSERT INTO child VALUES (1, 10, 5)" << 1 << "SCOTT.CHILD_PK";
        QTest::newRow("not null") << "INSERT INTO child (id, parent_id) VALUES (2, 10)" << 1400
                                  << "(\"SCOTT\".\"CHILD\".\"QTY\")";
        QTest::newRow("update to null")
            << "UPDATE child SET qty = NULL" << 1407 << "\"SCOTT\".\"CHILD\".\"QTY\"";
        QTest::newRow("check") << "INSERT INTO child VALUES (3, 10, -1)" << 2290 << "SCOTT.QTY_POSITIVE";
        QTest::newRow("parent missing")
            << "INSERT INTO child VALUES (4, 99, 1)" << 2291 << "SCOTT.CHILD_PARENT_FK";
        QTest::newRow("child exists") << "DELETE FROM parent" << 2292 << "SCOTT.CHILD_PARENT_FK";
        QTest::newRow("unique") << "INSERT INTO parent VALUES (11, 'TEN')" << 1 << "SCOTT.PARENT_NAME_UK";
    }
    void constraintErrors()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, text);
        static std::shared_ptr<Session> s;
        if (!s) {
            QString sid;
            auto sys = newDatabase(&sid);
            s = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
            s->execute(QStringLiteral("CREATE TABLE parent (id NUMBER CONSTRAINT parent_pk PRIMARY KEY, name "
                                      "VARCHAR2(10), CONSTRAINT parent_name_uk UNIQUE (name))"));
            s->execute(QStringLiteral(
                "CREATE TABLE child (id NUMBER, parent_id NUMBER, qty NUMBER NOT NULL, "
                "CONSTRAINT child_pk PRIMARY KEY (id), CONSTRAINT qty_positive CHECK (qty > 0))"));
            s->execute(
                QStringLiteral("ALTER TABLE child ADD CONSTRAINT child_parent_fk FOREIGN KEY (parent_id) "
                               "REFERENCES parent (id)"));
            s->execute(QStringLiteral("INSERT INTO parent VALUES (10, 'TEN')"));
            s->execute(QStringLiteral("INSERT INTO child VALUES (1, 10, 5)"));
            s->commit();
        }
        QString message;
        QCOMPARE(errorCode([&] { s->execute(sql); }, &message), code);
        QVERIFY2(message.contains(text), qPrintable(message));
        // The failed statement undid itself only.
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM child")), QStringLiteral("1"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM parent")), QStringLiteral("1"));
    }

    void foreignKeyCascadeAndDisable()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("CREATE TABLE p (id NUMBER PRIMARY KEY)"));
        s->execute(QStringLiteral(
            "CREATE TABLE c (id NUMBER, pid NUMBER CONSTRAINT c_fk REFERENCES p ON DELETE CASCADE)"));
        s->execute(QStringLiteral("INSERT INTO p VALUES (1)"));
        s->execute(QStringLiteral("INSERT INTO c VALUES (1, 1)"));
        s->execute(QStringLiteral("DELETE FROM p"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM c")), QStringLiteral("0"));
        s->execute(QStringLiteral("ALTER TABLE c DISABLE CONSTRAINT c_fk"));
        s->execute(QStringLiteral("INSERT INTO c VALUES (2, 42)"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ALTER TABLE c ENABLE CONSTRAINT c_fk")); }),
                 2298);
        s->execute(QStringLiteral("INSERT INTO p VALUES (42)"));
        s->execute(QStringLiteral("ALTER TABLE c ENABLE CONSTRAINT c_fk"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO c VALUES (3, 7)")); }), 2291);
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("DROP TABLE p")); }), 2449);
        s->execute(QStringLiteral("DROP TABLE p CASCADE CONSTRAINTS"));
        s->execute(QStringLiteral("INSERT INTO c VALUES (4, 7)"));
    }

    void keyConstraintsDisableAndEnable()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(
            QStringLiteral("CREATE TABLE t (id NUMBER CONSTRAINT t_pk PRIMARY KEY, code VARCHAR2(5))"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (1, 'a')"));
        // Disabling the key drops its index, so duplicates go in; enabling checks them.
        s->execute(QStringLiteral("ALTER TABLE t DISABLE CONSTRAINT t_pk"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'T_PK'")),
                 QStringLiteral("0"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (1, 'b')"));
        QString message;
        QCOMPARE(
            errorCode([&] { s->execute(QStringLiteral("ALTER TABLE t ENABLE CONSTRAINT t_pk")); }, &message),
            2437);
        s->execute(QStringLiteral("DELETE FROM t WHERE code = 'b'"));
        s->execute(QStringLiteral("ALTER TABLE t ENABLE CONSTRAINT t_pk"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO t VALUES (1, 'c')")); }), 1);
        // A key over a unique index of its own keeps that index when dropped.
        s->execute(QStringLiteral("CREATE UNIQUE INDEX t_code_ix ON t (code)"));
        s->execute(QStringLiteral("ALTER TABLE t ADD CONSTRAINT t_code_uk UNIQUE (code)"));
        s->execute(QStringLiteral("ALTER TABLE t DROP CONSTRAINT t_code_uk"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO t VALUES (2, 'a')")); }, &message),
                 1);
        QVERIFY2(message.contains(QStringLiteral("T_CODE_IX")), qPrintable(message));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ALTER TABLE t DROP CONSTRAINT nothing")); }),
                 2443);
    }

    void statementLevelRollbackAndDdlCommit()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("CREATE TABLE t (n NUMBER(2))"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        // A multi-row statement that fails half-way leaves no row of its own behind.
        QCOMPARE(errorCode([&] {
                     s->execute(
                         QStringLiteral("INSERT INTO t SELECT 5 FROM DUAL UNION ALL SELECT 500 FROM DUAL"));
                 }),
                 1438);
        QVERIFY(s->inTransaction());
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("1"));
        // DDL commits the open transaction: the row survives a rollback.
        s->execute(QStringLiteral("CREATE TABLE u (x NUMBER)"));
        QVERIFY(!s->inTransaction());
        s->rollback();
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("1"));
        // A failing DDL still commits what came before.
        s->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("CREATE TABLE u (x NUMBER)")); }), 955);
        s->rollback();
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("2"));
    }

    // A statement that fails for want of room or memory undoes itself alone where SQLite lets
    // it; where SQLite ended the whole transaction, the error says so and the session holds
    // none, never going on in autocommit. SQLite's own bounds stand in for a full disk (the
    // file's max_page_count, over the pages it has when the statement starts) and for memory
    // (the process's hard heap limit, a little above what it uses).
    void statementFailingForRoomOrMemory_data()
    {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QStringList>("setup"); // before row 1 of SR is inserted
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("after"); // as checkAfterFailure takes it
        const QString wideTable =
            QStringLiteral("CREATE TABLE wide (a VARCHAR2(4000), b VARCHAR2(4000), c VARCHAR2(4000))");
        const QString wideRow = QStringLiteral(
            "INSERT INTO wide VALUES (RPAD('a', 4000, 'a'), RPAD('b', 4000, 'b'), RPAD('c', 4000, 'c'))");
        const QString manyRows = QStringLiteral(
            "INSERT INTO sr SELECT LEVEL + 1, RPAD('big', 1000, 'y') FROM dual CONNECT BY LEVEL <= 3000");
        QTest::newRow("pages: INSERT SELECT") << "pages" << QStringList{} << manyRows << 27072 << "kept";
        QTest::newRow("pages: UPDATE that grows rows")
            << "pages"
            << QStringList{QStringLiteral(
                               "INSERT INTO sr SELECT LEVEL + 100, 'x' FROM dual CONNECT BY LEVEL <= 300"),
                           QStringLiteral("COMMIT")}
            << QStringLiteral("UPDATE sr SET pad = RPAD('u', 1000, 'u') WHERE id > 100") << 27072 << "kept";
        QTest::newRow("pages: single-row INSERT")
            << "pages" << QStringList{wideTable} << wideRow << 27072 << "lost";
        QTest::newRow("pages: sequence in INSERT SELECT")
            << "pages" << QStringList{QStringLiteral("CREATE SEQUENCE sq")}
            << QStringLiteral("INSERT INTO sr SELECT sq.NEXTVAL, RPAD('s', 1000, 's') FROM dual CONNECT BY "
                              "LEVEL <= 3000")
            << 27072 << "kept";
        QTest::newRow("pages: block handles a failure that kept the transaction")
            << "pages" << QStringList{}
            << QStringLiteral("BEGIN INSERT INTO sr VALUES (5, 'E'); %1; "
                              "EXCEPTION WHEN OTHERS THEN NULL; END;")
                   .arg(manyRows)
            << 0 << "kept";
        QTest::newRow("pages: block cannot handle a lost transaction")
            << "pages" << QStringList{wideTable}
            << QStringLiteral("BEGIN INSERT INTO sr VALUES (5, 'E'); %1; "
                              "EXCEPTION WHEN OTHERS THEN INSERT INTO sr VALUES (7, 'G'); END;")
                   .arg(wideRow)
            << 27072 << "lost";
        QTest::newRow("pages: row trigger")
            << "pages"
            << QStringList{wideTable, QStringLiteral("CREATE TRIGGER sr_wide AFTER INSERT ON sr FOR EACH ROW "
                                                     "WHEN (NEW.id > 1) BEGIN %1; END;")
                                          .arg(wideRow)}
            << QStringLiteral("INSERT INTO sr VALUES (2, 'B')") << 27072 << "lost";
        QTest::newRow("pages: DDL commits first")
            << "pages" << QStringList{}
            << QStringLiteral("CREATE TABLE big AS SELECT LEVEL n, RPAD('c', 1000, 'c') p FROM dual CONNECT "
                              "BY LEVEL <= 3000")
            << 27072 << "committed";
        // The index needs room for a copy of every row: the DDL has committed row 1 before it
        // fails, and the session must not be left believing itself outside a transaction that
        // SQLite still holds, or inside one SQLite ended.
        const QStringList committedRows{
            QStringLiteral(
                "INSERT INTO sr SELECT LEVEL + 100, RPAD('i', 1000, 'i') FROM dual CONNECT BY LEVEL <= 3000"),
            QStringLiteral("COMMIT")};
        const QString createIndex = QStringLiteral("CREATE INDEX sr_pad ON sr (pad, id)");
        QTest::newRow("pages: CREATE INDEX")
            << "pages" << committedRows << createIndex << 27072 << "committed";
        QTest::newRow("pages: CREATE TABLE")
            << "pages" << QStringList{} << QStringLiteral("CREATE TABLE t2 (a NUMBER)") << 27072
            << "committed";
        QTest::newRow("pages: CREATE INDEX in a block that handles it")
            << "pages" << committedRows
            << QStringLiteral("BEGIN EXECUTE IMMEDIATE '%1'; "
                              "EXCEPTION WHEN OTHERS THEN INSERT INTO sr VALUES (7, 'G'); END;")
                   .arg(createIndex)
            << 0 << "kept";
        QTest::newRow("pages: in Japanese")
            << "pages" << QStringList{QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = JAPANESE"), wideTable}
            << wideRow << 27072 << "lost";
        // "heap" is 64 KB over what SQLite holds, "heap4" 4 KB: the statement fails while it is
        // prepared, before it writes.
        QTest::newRow("heap: INSERT SELECT") << "heap" << QStringList{} << manyRows << 4030 << "lost";
        QTest::newRow("heap4: INSERT SELECT") << "heap4" << QStringList{} << manyRows << 4030 << "kept";
        QTest::newRow("heap: CREATE INDEX") << "heap" << committedRows << createIndex << 4030 << "committed";
        QTest::newRow("heap: CREATE TABLE AS SELECT")
            << "heap" << QStringList{}
            << QStringLiteral("CREATE TABLE big AS SELECT LEVEL n, RPAD('c', 1000, 'c') p FROM dual CONNECT "
                              "BY LEVEL <= 3000")
            << 4030 << "committed";
        // too short to begin: nothing committed
        QTest::newRow("heap4: CREATE INDEX") << "heap4" << committedRows << createIndex << 4030 << "kept";
        QTest::newRow("heap4: single-row INSERT")
            << "heap4" << QStringList{wideTable} << wideRow << 4030 << "kept";
    }

    void statementFailingForRoomOrMemory()
    {
        QFETCH(QString, bound);
        QFETCH(QStringList, setup);
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(QString, after);
        QString sid;
        auto s = newDatabase(&sid);
        auto other = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s, QStringList{QStringLiteral("CREATE TABLE sr (id NUMBER, pad VARCHAR2(1000))")} + setup);
        s->execute(QStringLiteral("INSERT INTO sr VALUES (1, 'A')"));
        QString message;
        int got = 0;
        if (bound == QLatin1String("pages")) {
            sqlite3_stmt *count = nullptr;
            QCOMPARE(sqlite3_prepare_v2(connectionOf(*s), "PRAGMA page_count", -1, &count, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_step(count), SQLITE_ROW);
            const qint64 now = sqlite3_column_int64(count, 0);
            sqlite3_finalize(count);
            pragma(*s, QStringLiteral("PRAGMA max_page_count = %1").arg(now));
            got = errorCode([&] { s->execute(statement); }, &message);
            pragma(*s, QStringLiteral("PRAGMA max_page_count = 1073741823"));
        } else {
            // The hard limit lowers the soft one too, which would leave the page cache short for
            // the tests that follow.
            const sqlite3_int64 soft = sqlite3_soft_heap_limit64(-1);
            const sqlite3_int64 hard = sqlite3_hard_heap_limit64(-1);
            sqlite3_hard_heap_limit64(sqlite3_memory_used() +
                                      (bound == QLatin1String("heap") ? 64 : 4) * 1024);
            got = errorCode([&] { s->execute(statement); }, &message);
            sqlite3_hard_heap_limit64(hard);
            sqlite3_soft_heap_limit64(soft);
        }
        QVERIFY2(got == code, qPrintable(message));
        checkAfterFailure(*s, *other, message, after,
                          setup.contains(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = JAPANESE")));
    }

    // CREATE INDEX that finds no room answers ORA-27072 as other statements do, and loses
    // nothing of what was committed.
    void createIndexWithoutRoom()
    {
        QString sid;
        auto s = newDatabase(&sid);
        run(*s, {QStringLiteral("CREATE TABLE sr (id NUMBER, pad VARCHAR2(1000))"),
                 QStringLiteral(
                     "INSERT INTO sr SELECT LEVEL, RPAD('y', 1000, 'y') FROM dual CONNECT BY LEVEL <= 3000"),
                 QStringLiteral("COMMIT")});
        sqlite3_stmt *count = nullptr;
        QCOMPARE(sqlite3_prepare_v2(connectionOf(*s), "PRAGMA page_count", -1, &count, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(count), SQLITE_ROW);
        const qint64 now = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        pragma(*s, QStringLiteral("PRAGMA max_page_count = %1").arg(now));
        QString message;
        const int code =
            errorCode([&] { s->execute(QStringLiteral("CREATE INDEX sr_pad ON sr (pad, id)")); }, &message);
        pragma(*s, QStringLiteral("PRAGMA max_page_count = 1073741823"));
        QVERIFY2(code == 27072, qPrintable(message));
        auto other = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM sr")), QStringLiteral("3000"));
        QCOMPARE(
            scalar(*other, QStringLiteral("SELECT COUNT(*) FROM user_indexes WHERE index_name = 'SR_PAD'")),
            QStringLiteral("0"));
    }

    // The same on a file system that fills up: the database on a 20 MB tmpfs beside a file
    // that takes most of it. A COMMIT whose pages do not fit, and a statement whose pages
    // SQLite could not write out while it ran, end the transaction in SQLite: the error says
    // so. Each time the file beside it goes, and the session is used on as usual.
    void statementFailingOnAFullDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = QFile::encodeName(dir.path());
        if (::mount("tmpfs", path.constData(), "tmpfs", 0, "size=20m") != 0)
            QSKIP("no tmpfs can be mounted here (it takes root, in a container that allows it)");
        struct Unmount
        {
            QByteArray path;
            ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
        } unmount{path};
        ConnectParams params =
            connectParams(QStringLiteral("FULL"), QStringLiteral("system"), QStringLiteral("manager"));
        params.dataFolder = dir.path();
        auto s = engine::connect(params);
        auto other = engine::connect(params);
        QFile filler(dir.path() + QStringLiteral("/Database/filler"));
        // Leaves the given room on the file system.
        const auto leave = [&](qint64 room) {
            struct statvfs fs;
            QCOMPARE(::statvfs(path.constData(), &fs), 0);
            const qint64 bytes = qint64(fs.f_bavail) * qint64(fs.f_frsize) - room;
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray block(1 << 16, '\0');
            for (qint64 n = 0; n < bytes; n += block.size())
                filler.write(block.constData(), std::min<qint64>(block.size(), bytes - n));
            filler.close();
        };
        run(*s, {QStringLiteral("CREATE TABLE sr (id NUMBER, pad VARCHAR2(1000))")});

        s->execute(QStringLiteral("INSERT INTO sr VALUES (1, 'A')"));
        // about 1.2 MB, which the page cache holds until COMMIT
        s->execute(QStringLiteral("INSERT INTO sr SELECT LEVEL + 100, RPAD('c', 1000, 'c') FROM dual "
                                  "CONNECT BY LEVEL <= 1200"));
        leave(256 * 1024);
        QString message;
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("COMMIT")); }, &message), 27072);
        QVERIFY(filler.remove());
        QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM sr")), QStringLiteral("0"));
        checkAfterFailure(*s, *other, message, QStringLiteral("lost"));
        if (QTest::currentTestFailed())
            return;

        run(*s, {QStringLiteral("DELETE FROM sr"), QStringLiteral("COMMIT")});
        leave(6 << 20);
        s->execute(QStringLiteral("INSERT INTO sr VALUES (1, 'A')"));
        QCOMPARE(errorCode(
                     [&] {
                         s->execute(QStringLiteral(
                             "INSERT INTO sr SELECT LEVEL + 1, RPAD('big', 1000, 'y') FROM dual "
                             "CONNECT BY LEVEL <= 100000"));
                     },
                     &message),
                 27072);
        QVERIFY(filler.remove());
        checkAfterFailure(*s, *other, message, QStringLiteral("lost"));
    }

    void savepoints()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        s->execute(QStringLiteral("SAVEPOINT a"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        s->execute(QStringLiteral("ROLLBACK TO SAVEPOINT a"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("1"));
        QVERIFY(s->inTransaction());
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ROLLBACK TO b")); }), 1086);
        s->execute(QStringLiteral("ROLLBACK"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("0"));
        QVERIFY(!s->inTransaction());
    }

    // A session holds at most as many cursors open as V$PARAMETER's open_cursors says: its
    // client's statements and the cursors its PL/SQL keeps open count, one more is ORA-01000,
    // and each one closed makes room again.
    void openCursorsBoundedByTheParameter()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        const int limit =
            scalar(*sys, QStringLiteral("SELECT value FROM v$parameter WHERE name = 'open_cursors'")).toInt();
        QCOMPARE(limit, 300);

        std::vector<std::unique_ptr<Statement>> open;
        for (int i = 0; i < limit; ++i)
            open.push_back(sys->prepare(QStringLiteral("SELECT %1 FROM dual").arg(i % 3)));
        QString message;
        QCOMPARE(errorCode([&] { sys->prepare(QStringLiteral("SELECT 1 FROM dual")); }, &message), 1000);
        QVERIFY2(message.startsWith(QLatin1String("ORA-01000: maximum open cursors exceeded")),
                 qPrintable(message));
        open.pop_back();
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT 7 FROM dual")), QStringLiteral("7"));
        open.clear();

        // Each level opens a cursor and calls the next while it is open: with the client's
        // statement of the block, limit - 1 levels fit and one more does not.
        run(*sys, {QStringLiteral("CREATE PROCEDURE deep(n NUMBER) IS CURSOR c IS SELECT 1 FROM dual; "
                                  "BEGIN OPEN c; IF n > 1 THEN deep(n - 1); END IF; CLOSE c; END;")});
        QCOMPARE(
            errorCode([&] { sys->execute(QStringLiteral("BEGIN deep(%1); END;").arg(limit)); }, &message),
            1000);
        QVERIFY2(message.contains(QLatin1String("ORA-06512")), qPrintable(message));
        // what the failed call opened went with it
        sys->execute(QStringLiteral("BEGIN deep(%1); END;").arg(limit - 1));
        // a cursor opened and closed again and again holds one place
        QCOMPARE(runForR(*sys, QStringLiteral(
                                   "DECLARE c SYS_REFCURSOR; n NUMBER := 0; x NUMBER; BEGIN "
                                   "FOR i IN 1..1000 LOOP OPEN c FOR SELECT i FROM dual; FETCH c INTO x; "
                                   "n := n + x; CLOSE c; END LOOP; :R := n; END;")),
                 QStringLiteral("500500"));
    }

    void openCursorSurvivesDmlAndDdl()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        for (int i = 0; i < 5; ++i)
            s->execute(QStringLiteral("INSERT INTO t VALUES (%1)").arg(i));
        s->commit();
        auto cursor = s->prepare(QStringLiteral("SELECT n FROM t ORDER BY n"));
        cursor->execute();
        QVERIFY(cursor->next());
        s->execute(QStringLiteral("INSERT INTO t VALUES (99)"));
        s->commit();
        s->execute(QStringLiteral("CREATE TABLE u (x NUMBER)"));
        int seen = 1;
        while (cursor->next())
            ++seen;
        QVERIFY(seen >= 5);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("6"));
    }

    void closeRollsBack()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        s->close();
        QVERIFY(!s->isOpen());
        QCOMPARE(errorCode([&] { s->ping(); }), 3114);
        auto again = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(scalar(*again, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("0"));
    }

    void privilegeModel()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        // The worksheet's privilege test.
        const QString test = QStringLiteral(
            "SELECT B.PRIVILEGE FROM USER_ROLE_PRIVS A, ROLE_SYS_PRIVS B WHERE A.GRANTED_ROLE = B.ROLE AND "
            "B.PRIVILEGE = 'SELECT ANY DICTIONARY' UNION SELECT PRIVILEGE FROM USER_SYS_PRIVS WHERE "
            "PRIVILEGE = "
            "'SELECT ANY DICTIONARY' ");
        QCOMPARE(rows(*scott, test), QStringList());
        QCOMPARE(rows(*sys, test), QStringList({"SELECT ANY DICTIONARY"}));
        // DBA_ and V$ views are invisible without it; ALL_ views answer.
        QCOMPARE(errorCode([&] {
                     rows(*scott, QStringLiteral("SELECT USERNAME FROM DBA_USERS ORDER BY USERNAME "));
                 }),
                 942);
        QCOMPARE(errorCode([&] { rows(*scott, QStringLiteral("SELECT SID FROM V$SESSION")); }), 942);
        QVERIFY(rows(*scott, QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME "))
                    .contains(QStringLiteral("SCOTT")));
        QVERIFY(rows(*sys, QStringLiteral("SELECT USERNAME FROM DBA_USERS ORDER BY USERNAME "))
                    .contains(QStringLiteral("SCOTT")));
        QCOMPARE(errorCode([&] { rows(*scott, QStringLiteral("SELECT PASSWORD FROM SYS.DBA_USERS")); }), 942);

        // Objects of others: invisible, then readable after a grant, writable only with the privilege.
        sys->execute(QStringLiteral("CREATE TABLE system.secret (x NUMBER)"));
        int offset = -2;
        QCOMPARE(
            errorCode([&] { rows(*scott, QStringLiteral("SELECT * FROM system.secret")); }, nullptr, &offset),
            942);
        QCOMPARE(offset, 14);
        sys->execute(QStringLiteral("GRANT SELECT ON secret TO scott"));
        QCOMPARE(rows(*scott, QStringLiteral("SELECT * FROM system.secret")), QStringList());
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("INSERT INTO system.secret VALUES (1)")); }),
                 1031);
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("CREATE USER x IDENTIFIED BY y")); }), 1031);
        // Every form of ALTER SYSTEM asks the privilege first, those the engine does not offer too.
        for (const char *form : {"ALTER SYSTEM KILL SESSION '1,1'", "ALTER SYSTEM SET open_cursors = 500",
                                 "ALTER SYSTEM FLUSH SHARED_POOL", "ALTER SYSTEM CHECKPOINT",
                                 "ALTER SYSTEM ENABLE RESTRICTED SESSION"})
            QVERIFY2(errorCode([&] { scott->execute(QString::fromLatin1(form)); }) == 1031, form);
        QCOMPARE(errorCode([&] { sys->execute(QStringLiteral("ALTER SYSTEM SET open_cursors = 500")); }),
                 3001);
        // Through a role, DBA brings SELECT ANY DICTIONARY (once enabled: granted during the
        // session, at SET ROLE).
        sys->execute(QStringLiteral("GRANT DBA TO scott"));
        scott->execute(QStringLiteral("SET ROLE ALL"));
        QCOMPARE(rows(*scott, test), QStringList({"SELECT ANY DICTIONARY"}));
        QVERIFY(!rows(*scott, QStringLiteral("SELECT USERNAME FROM DBA_USERS")).isEmpty());
        sys->execute(QStringLiteral("REVOKE DBA FROM scott"));
        QCOMPARE(errorCode([&] { rows(*scott, QStringLiteral("SELECT USERNAME FROM DBA_USERS")); }), 942);
    }

    void errorOffsetsAndJapaneseMessages()
    {
        QString sid;
        auto s = newDatabase(&sid);
        int offset = -2;
        QString message;
        QCOMPARE(errorCode([&] { s->prepare(QStringLiteral("SELECT nosuch FROM dual")); }, &message, &offset),
                 904);
        QCOMPARE(offset, 7);
        s->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = JAPANESE"));
        QCOMPARE(s->language(), Language::Japanese);
        QCOMPARE(errorCode([&] { s->prepare(QStringLiteral("SELECT * FROM nosuch")); }, &message), 942);
        QCOMPARE(message, QStringLiteral("ORA-00942: 表またはビューが存在しません。"));
        s->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = AMERICAN"));
        QCOMPARE(errorCode([&] { s->prepare(QStringLiteral("SELECT * FROM nosuch")); }, &message), 942);
        QCOMPARE(message, QStringLiteral("ORA-00942: table or view does not exist"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = nobody")); }),
                 1435);
        s->execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = scott"));
        QCOMPARE(s->currentSchema(), QStringLiteral("SCOTT"));
        s->execute(QStringLiteral("CREATE TABLE in_scott (x NUMBER)"));
        QCOMPARE(rows(*s, QStringLiteral("SELECT OWNER FROM DBA_OBJECTS WHERE OBJECT_NAME = 'IN_SCOTT'")),
                 QStringList({"SCOTT"}));
    }

    void sequences()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("CREATE SEQUENCE sq START WITH 10 INCREMENT BY 5 MAXVALUE 20 NOCACHE"));
        QCOMPARE(errorCode([&] { rows(*s, QStringLiteral("SELECT sq.CURRVAL FROM dual")); }), 8002);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT sq.NEXTVAL FROM dual")), QStringLiteral("10"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT sq.CURRVAL FROM dual")), QStringLiteral("10"));
        // Not transactional: a rollback does not give values back.
        s->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (sq.NEXTVAL)"));
        s->rollback();
        QCOMPARE(scalar(*s, QStringLiteral("SELECT sq.NEXTVAL FROM dual")), QStringLiteral("20"));
        QCOMPARE(errorCode([&] { rows(*s, QStringLiteral("SELECT sq.NEXTVAL FROM dual")); }), 8004);
        // Another session has its own CURRVAL and continues the same sequence.
        s->execute(QStringLiteral("CREATE SEQUENCE sq2"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT sq2.NEXTVAL FROM dual")), QStringLiteral("1"));
        auto other = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(errorCode([&] { rows(*other, QStringLiteral("SELECT sq2.CURRVAL FROM dual")); }), 8002);
        QCOMPARE(scalar(*other, QStringLiteral("SELECT sq2.NEXTVAL FROM dual")), QStringLiteral("2"));
        s->close();
        other->close();
        // Values handed out survive a reopening of the database.
        auto third = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(scalar(*third, QStringLiteral("SELECT sq2.NEXTVAL FROM dual")), QStringLiteral("3"));
    }

    void systemViews()
    {
        QString sid;
        auto s = newDatabase(&sid);
        const QStringList banner = rows(*s, QStringLiteral("SELECT BANNER FROM V$VERSION "));
        QCOMPARE(banner.size(), 5);
        QVERIFY(banner.first().contains(QStringLiteral("Enterprise")));
        QVERIFY(banner.first().contains(QStringLiteral("Release 11.2.0.4.0")));
        const QString mySid =
            scalar(*s, QStringLiteral("SELECT SID FROM V$SESSION WHERE AUDSID = USERENV('SESSIONID') "));
        QCOMPARE(mySid, QString::number(s->sid()));
        auto other = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM V$SESSION")), QStringLiteral("2"));
        QCOMPARE(scalar(*s, QStringLiteral(
                                "SELECT USERNAME || ',' || STATUS || ',' || TYPE || ',' || PROGRAM FROM "
                                "V$SESSION WHERE SID = %1")
                                .arg(other->sid())),
                 QStringLiteral("SCOTT,INACTIVE,USER,tst_engine_core"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT STATUS FROM V$SESSION WHERE SID = %1").arg(s->sid())),
                 QStringLiteral("ACTIVE"));
        // TADDR shows an open transaction.
        QCOMPARE(scalar(*s, QStringLiteral("SELECT NVL(TADDR, 'none') FROM V$SESSION WHERE SID = %1")
                                .arg(other->sid())),
                 QStringLiteral("none"));
        other->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        other->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        QVERIFY(scalar(*s, QStringLiteral("SELECT NVL(TADDR, 'none') FROM V$SESSION WHERE SID = %1")
                               .arg(other->sid())) != QStringLiteral("none"));
        QVERIFY(!rows(*s, QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE NAME = 'nls_date_format'"))
                     .isEmpty());

        // SELECT * gives the server's columns in its order; addresses are RAW bytes.
        auto all = s->prepare(QStringLiteral("SELECT * FROM V$SESSION WHERE SID = '%1' ").arg(s->sid()));
        all->execute();
        QVERIFY(all->next());
        QStringList names;
        for (const ColumnInfo &c : all->columns())
            names.append(c.name);
        const QStringList expected = {"SADDR",
                                      "SID",
                                      "SERIAL#",
                                      "AUDSID",
                                      "PADDR",
                                      "USER#",
                                      "USERNAME",
                                      "COMMAND",
                                      "OWNERID",
                                      "TADDR",
                                      "LOCKWAIT",
                                      "STATUS",
                                      "SERVER",
                                      "SCHEMA#",
                                      "SCHEMANAME",
                                      "OSUSER",
                                      "PROCESS",
                                      "MACHINE",
                                      "TERMINAL",
                                      "PROGRAM",
                                      "TYPE",
                                      "SQL_ADDRESS",
                                      "SQL_HASH_VALUE",
                                      "PREV_SQL_ADDR",
                                      "PREV_HASH_VALUE",
                                      "MODULE",
                                      "MODULE_HASH",
                                      "ACTION",
                                      "ACTION_HASH",
                                      "CLIENT_INFO",
                                      "FIXED_TABLE_SEQUENCE",
                                      "ROW_WAIT_OBJ#",
                                      "ROW_WAIT_FILE#",
                                      "ROW_WAIT_BLOCK#",
                                      "ROW_WAIT_ROW#",
                                      "LOGON_TIME",
                                      "LAST_CALL_ET",
                                      "PDML_ENABLED",
                                      "FAILOVER_TYPE",
                                      "FAILOVER_METHOD",
                                      "FAILED_OVER",
                                      "RESOURCE_CONSUMER_GROUP",
                                      "PDML_STATUS",
                                      "PDDL_STATUS",
                                      "PQ_STATUS"};
        int last = -1;
        for (const QString &name : expected) {
            const int at = int(names.indexOf(name));
            QVERIFY2(at > last, qPrintable(name));
            last = at;
        }
        const int saddr = int(names.indexOf(QStringLiteral("SADDR")));
        QCOMPARE(all->columns().at(saddr).type, OraType::Raw);
        QCOMPARE(all->value(saddr).toByteArray().size(), 8);
    }

    void killSession()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto victim = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        victim->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        victim->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        QCOMPARE(errorCode([&] { sys->execute(QStringLiteral("ALTER SYSTEM KILL SESSION 'abc'")); }), 26);
        QCOMPARE(
            errorCode([&] {
                sys->execute(
                    QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sys->sid()).arg(sys->serial()));
            }),
            27);
        QCOMPARE(errorCode([&] { sys->execute(QStringLiteral("ALTER SYSTEM KILL SESSION '999,1'")); }), 30);
        sys->execute(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2' IMMEDIATE")
                         .arg(victim->sid())
                         .arg(victim->serial()));
        QCOMPARE(
            scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE SID = %1").arg(victim->sid())),
            QStringLiteral("0"));
        // Its work is gone at once and it holds no lock, before it makes another call.
        sys->execute(QStringLiteral("INSERT INTO scott.t VALUES (2)"));
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM scott.t")), QStringLiteral("1"));
        QCOMPARE(errorCode([&] { victim->execute(QStringLiteral("SELECT * FROM dual")); }), 28);
        QCOMPARE(errorCode([&] { victim->ping(); }), 3114);
    }

    void readersNotBlockedWriterWaits()
    {
        // How long each of these takes is measured by bench_engine; here, what happens and
        // in which order.
        QString sid;
        auto a = newDatabase(&sid);
        a->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        a->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        a->commit();
        a->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        ConnectParams p = connectParams(sid, QStringLiteral("system"), QStringLiteral("manager"));
        p.lockTimeoutMs = 300;
        auto b = engine::connect(p);
        // A reader sees the committed rows while the writer's transaction is open.
        QCOMPARE(scalar(*b, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("1"));
        // A second writer gives up after its lock timeout, NOWAIT at once; neither leaves a
        // transaction open.
        QCOMPARE(errorCode([&] { b->execute(QStringLiteral("INSERT INTO t VALUES (3)")); }), 54);
        QCOMPARE(errorCode([&] { rows(*b, QStringLiteral("SELECT * FROM t FOR UPDATE NOWAIT")); }), 54);
        QVERIFY(!b->inTransaction());

        // With time enough, the second writer waits for the first and goes on once it commits.
        p.lockTimeoutMs = 60000;
        auto c = engine::connect(p);
        std::atomic<bool> aCommitted{false};
        std::atomic<bool> finished{false};
        std::atomic<bool> finishedAfterCommit{false};
        int waiterError = -1;
        std::thread waiter([&] {
            waiterError = errorCode([&] { c->execute(QStringLiteral("INSERT INTO t VALUES (3)")); });
            finishedAfterCommit = aCommitted.load();
            finished = true;
        });
        // The waiter's INSERT is in the engine, as V$SESSION shows: it cannot end before the commit.
        QTRY_VERIFY_WITH_TIMEOUT(
            scalar(*a, QStringLiteral("SELECT status FROM v$session WHERE sid = %1").arg(c->sid())) ==
                QLatin1String("ACTIVE"),
            60000);
        QVERIFY(!finished.load());
        aCommitted = true;
        a->commit();
        QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 10000);
        waiter.join();
        QCOMPARE(waiterError, 0);
        QVERIFY(finishedAfterCommit.load());
        c->commit();
        QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"));
    }

    // One writer per database: a write of any kind waits for another session's open
    // transaction even when it touches another table, and a query never waits.
    void secondWriterOfAnyKindWaits_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::newRow("INSERT into another table") << QStringLiteral("INSERT INTO u VALUES (1)") << 54;
        QTest::newRow("UPDATE of another table") << QStringLiteral("UPDATE u SET n = 2") << 54;
        QTest::newRow("DELETE from another table") << QStringLiteral("DELETE FROM u") << 54;
        QTest::newRow("MERGE") << QStringLiteral("MERGE INTO u USING dual ON (1 = 0) "
                                                 "WHEN NOT MATCHED THEN INSERT VALUES (5)")
                               << 54;
        QTest::newRow("CREATE TABLE") << QStringLiteral("CREATE TABLE v (n NUMBER)") << 54;
        QTest::newRow("SELECT FOR UPDATE WAIT 1")
            << QStringLiteral("SELECT * FROM u FOR UPDATE WAIT 1") << 54;
        QTest::newRow("LOCK TABLE NOWAIT") << QStringLiteral("LOCK TABLE u IN ROW SHARE MODE NOWAIT") << 54;
        QTest::newRow("LOCK TABLE WAIT 1") << QStringLiteral("LOCK TABLE u IN SHARE MODE WAIT 1") << 54;
        QTest::newRow("LOCK TABLE") << QStringLiteral("LOCK TABLE u, t IN EXCLUSIVE MODE") << 54;
        QTest::newRow("query") << QStringLiteral("SELECT COUNT(*) FROM t") << 0;
    }

    void secondWriterOfAnyKindWaits()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QString sid;
        auto a = newDatabase(&sid);
        a->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        a->execute(QStringLiteral("CREATE TABLE u (n NUMBER)"));
        a->commit();
        a->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        ConnectParams p = connectParams(sid, QStringLiteral("system"), QStringLiteral("manager"));
        p.lockTimeoutMs = 200;
        auto b = engine::connect(p);
        QCOMPARE(errorCode([&] { rows(*b, sql); }), code);
        QVERIFY(!b->inTransaction());
        a->rollback();
        QCOMPARE(scalar(*b, QStringLiteral("SELECT COUNT(*) FROM u")), QStringLiteral("0"));
    }

    // LOCK TABLE takes the one write lock in every mode and holds it to the end of the
    // transaction: another session's writes and locks wait, NOWAIT answers ORA-00054 at once,
    // readers go on; the session's own transaction already holds it.
    void lockTableHeldToTheTransactionEnd()
    {
        QString sid;
        auto a = newDatabase(&sid);
        a->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        a->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        a->commit();
        ConnectParams p = connectParams(sid, QStringLiteral("system"), QStringLiteral("manager"));
        p.lockTimeoutMs = 200;
        auto b = engine::connect(p);

        a->execute(QStringLiteral("LOCK TABLE t IN ROW SHARE MODE NOWAIT"));
        QVERIFY(a->inTransaction());
        QString message;
        QCOMPARE(errorCode([&] { b->execute(QStringLiteral("LOCK TABLE system.t IN SHARE MODE NOWAIT")); },
                           &message),
                 54);
        QCOMPARE(message, QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or "
                                         "timeout expired"));
        QCOMPARE(errorCode([&] { b->execute(QStringLiteral("DELETE FROM t")); }), 54);
        QCOMPARE(scalar(*b, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("1"));
        QVERIFY(!b->inTransaction());

        // in the session's own transaction, after its own changes
        a->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        a->execute(QStringLiteral("LOCK TABLE t IN EXCLUSIVE MODE NOWAIT"));
        a->rollback();
        QVERIFY(!a->inTransaction());

        // from PL/SQL, static and dynamic
        b->execute(QStringLiteral("BEGIN LOCK TABLE t IN SHARE ROW EXCLUSIVE MODE NOWAIT; END;"));
        QVERIFY(b->inTransaction());
        QCOMPARE(errorCode([&] { a->execute(QStringLiteral("LOCK TABLE t IN SHARE UPDATE MODE NOWAIT")); }),
                 54);
        b->commit();
        a->execute(QStringLiteral("BEGIN EXECUTE IMMEDIATE 'LOCK TABLE t IN ROW EXCLUSIVE MODE'; END;"));
        QCOMPARE(errorCode([&] { b->execute(QStringLiteral("LOCK TABLE t IN SHARE MODE NOWAIT")); }), 54);
        a->commit();
        b->execute(QStringLiteral("LOCK TABLE t IN SHARE MODE NOWAIT"));
        a->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = JAPANESE"));
        QCOMPARE(
            errorCode([&] { a->execute(QStringLiteral("LOCK TABLE t IN EXCLUSIVE MODE NOWAIT")); }, &message),
            54);
        QCOMPARE(
            message,
            QStringLiteral("ORA-00054: リソースが使用中です。NOWAITが指定されたか、待機時間を超えました。"));
        QCOMPARE(errorCode([&] { a->execute(QStringLiteral("LOCK TABLE t IN SHARE ROW MODE")); }, &message),
                 1737);
        QCOMPARE(message, QStringLiteral(
                              "ORA-01737: 有効なモード: [ROW] SHARE、[[SHARE] ROW] EXCLUSIVE、SHARE UPDATE"));
        b->rollback();
        QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("1"));
    }

    // What LOCK TABLE refuses, and whom: the owner, any object privilege on the table or view,
    // or LOCK ANY TABLE lets a user lock it.
    void lockTableRefusals_data()
    {
        QTest::addColumn<QStringList>("grants"); // run by SYSTEM first
        QTest::addColumn<QString>("sql");        // run by SCOTT
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");

        QTest::newRow("own table") << QStringList{QStringLiteral("CREATE TABLE scott.mine (n NUMBER)")}
                                   << "LOCK TABLE mine IN EXCLUSIVE MODE"
                                   << ""
                                   << "";
        QTest::newRow("no such table") << QStringList() << "LOCK TABLE nowhere IN SHARE MODE NOWAIT"
                                       << "ORA-00942"
                                       << "ORA-00942: table or view does not exist";
        QTest::newRow("no privilege") << QStringList() << "LOCK TABLE system.t IN SHARE MODE"
                                      << "ORA-00942"
                                      << "ORA-00942: table or view does not exist";
        QTest::newRow("an object privilege") << QStringList{QStringLiteral("GRANT UPDATE ON t TO scott")}
                                             << "LOCK TABLE system.t IN SHARE MODE"
                                             << ""
                                             << "";
        QTest::newRow("through a synonym and a view")
            << QStringList{QStringLiteral("CREATE VIEW v AS SELECT * FROM t"),
                           QStringLiteral("GRANT SELECT ON v TO scott"),
                           QStringLiteral("CREATE PUBLIC SYNONYM pv FOR system.v")}
            << "LOCK TABLE pv IN ROW EXCLUSIVE MODE NOWAIT"
            << ""
            << "";
        QTest::newRow("LOCK ANY TABLE") << QStringList{QStringLiteral("GRANT LOCK ANY TABLE TO scott")}
                                        << "LOCK TABLE system.t IN EXCLUSIVE MODE"
                                        << ""
                                        << "";
        QTest::newRow("not a lock mode")
            << QStringList() << "LOCK TABLE system.t IN SHARED MODE"
            << "ORA-01737"
            << "ORA-01737: valid modes: [ROW] SHARE, [[SHARE] ROW] EXCLUSIVE, SHARE UPDATE";
        QTest::newRow("ROW without its mode")
            << QStringList() << "LOCK TABLE system.t IN ROW MODE"
            << "ORA-01737"
            << "ORA-01737: valid modes: [ROW] SHARE, [[SHARE] ROW] EXCLUSIVE, SHARE UPDATE";
    }

    void lockTableRefusals()
    {
        QFETCH(QStringList, grants);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        QString sid;
        auto system = newDatabase(&sid);
        system->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        run(*system, grants);
        auto scott = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        QString got;
        QCOMPARE(outcome(*scott, sql, &got), expected);
        QCOMPARE(got, message);
        QCOMPARE(scott->inTransaction(), expected.isEmpty());
        if (!expected.isEmpty())
            return;
        // held by SCOTT until the end of its transaction
        QCOMPARE(errorCode([&] { system->execute(QStringLiteral("INSERT INTO t VALUES (1)")); }), 54);
        scott->commit();
        system->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        system->rollback();
    }

    // A write waiting for another session's transaction ends when it is cancelled or its session
    // killed, as a running statement does, without waiting for that transaction.
    void lockWaitEndsAtCancelOrKill_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("statement cancel") << "statement" << 1013;
        QTest::newRow("session cancel") << "session" << 1013;
        QTest::newRow("kill session") << "kill" << 28;
    }

    void lockWaitEndsAtCancelOrKill()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        QString sid;
        auto holder = newDatabase(&sid);
        holder->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        holder->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        holder->commit();
        holder->execute(QStringLiteral("UPDATE t SET n = 2"));
        ConnectParams p = connectParams(sid, QStringLiteral("system"), QStringLiteral("manager"));
        p.lockTimeoutMs = 600000; // longer than the test waits
        auto waiter = engine::connect(p);
        auto killer = engine::connect(p);
        auto st = waiter->prepare(QStringLiteral("UPDATE t SET n = 3"));
        std::atomic<bool> finished{false};
        int waiterError = -1;
        std::thread running([&] {
            waiterError = errorCode([&] { st->execute(); });
            finished = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(
            scalar(*killer,
                   QStringLiteral("SELECT status FROM v$session WHERE sid = %1").arg(waiter->sid())) ==
                QLatin1String("ACTIVE"),
            60000);
        QVERIFY(!finished.load());
        // From a thread of its own, as the program's cancel comes: the kill waits for the
        // waiter's connection while it sleeps.
        std::thread stopping([&] {
            if (how == QLatin1String("statement"))
                st->cancel();
            else if (how == QLatin1String("session"))
                waiter->cancel();
            else
                killer->execute(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'")
                                    .arg(waiter->sid())
                                    .arg(waiter->serial()));
        });
        // Waited for as QTRY waits, but the verdict comes after the rollback: a failing check
        // must not leave the waiter's thread asleep on the lock.
        const bool endedWhileHeld = QTest::qWaitFor([&] { return finished.load(); }, 60000);
        // The transaction waited for ends only now: a write still waiting would go on.
        holder->rollback();
        running.join();
        stopping.join();
        QVERIFY(endedWhileHeld);
        QCOMPARE(waiterError, code);
        QCOMPARE(scalar(*holder, QStringLiteral("SELECT n FROM t")), QStringLiteral("1"));
        if (code == 1013) {
            // The session goes on, its next write takes the lock at once.
            QVERIFY(!waiter->inTransaction());
            waiter->execute(QStringLiteral("UPDATE t SET n = 4"));
            waiter->commit();
            QCOMPARE(scalar(*holder, QStringLiteral("SELECT n FROM t")), QStringLiteral("4"));
        }
    }

    void cancelStopsQuickly()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(
            QStringLiteral("CREATE TABLE n AS SELECT ROWNUM r FROM all_users a, all_users b, all_users c, "
                           "all_users d, all_users e"));
        auto st =
            s->prepare(QStringLiteral("SELECT COUNT(*) FROM n a, n b, n c, n d WHERE a.r + b.r > c.r - d.r"));
        QElapsedTimer timer;
        std::atomic<qint64> cancelledAt{-1};
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancelledAt = timer.elapsed();
            s->cancel();
        });
        timer.start();
        const int code = errorCode([&] {
            st->execute();
            while (st->next()) {
            }
        });
        const qint64 stoppedAt = timer.elapsed();
        canceller.join();
        QCOMPARE(code, 1013);
        // The query (minutes of work) stopped because of the cancel; bench_engine measures how
        // quickly.
        QVERIFY(cancelledAt.load() >= 0);
        QVERIFY2(stoppedAt >= cancelledAt.load(), qPrintable(QString::number(stoppedAt)));
        // The session goes on working.
        QCOMPARE(scalar(*s, QStringLiteral("SELECT 1 FROM dual")), QStringLiteral("1"));
    }

    void cancelBetweenFetches()
    {
        QString sid;
        auto s = newDatabase(&sid);
        auto st = s->prepare(QStringLiteral("SELECT USERNAME FROM ALL_USERS"));
        st->execute();
        QVERIFY(st->next());
        s->cancel();
        QCOMPARE(errorCode([&] { st->next(); }), 1013);
        // Without a running statement a cancel does nothing.
        s->cancel();
        QCOMPARE(scalar(*s, QStringLiteral("SELECT 2 FROM dual")), QStringLiteral("2"));
    }

    // A cancel of one statement reaches that statement alone: when it is not stepping, its
    // own next fetch answers it, never another cursor of the session; a new execute of it
    // starts afresh.
    void cancelOfOneStatementLeavesOtherCursorsAlone()
    {
        QString sid;
        auto s = newDatabase(&sid);
        const QString rows = QStringLiteral("SELECT LEVEL FROM dual CONNECT BY LEVEL <= 5");
        auto other = s->prepare(rows);
        other->execute();
        QVERIFY(other->next());
        auto target = s->prepare(rows);
        target->execute();
        QVERIFY(target->next());
        target->cancel();
        QCOMPARE(errorCode([&] { QVERIFY(other->next()); }), 0);
        QCOMPARE(errorCode([&] { target->next(); }), 1013);
        QCOMPARE(errorCode([&] { QVERIFY(other->next()); }), 0);

        // Cancels of a statement that ran to its end, or of one never executed, reach nobody.
        auto finished = s->prepare(QStringLiteral("SELECT 1 FROM dual"));
        finished->execute();
        while (finished->next()) {
        }
        finished->cancel();
        auto idle = s->prepare(QStringLiteral("SELECT 2 FROM dual"));
        idle->cancel();
        QCOMPARE(errorCode([&] { QVERIFY(other->next()); }), 0);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT 3 FROM dual")), QStringLiteral("3"));
        idle->execute();
        QVERIFY(idle->next());
        QCOMPARE(idle->displayText(0), QStringLiteral("2"));

        target->execute();
        QVERIFY(target->next());
        QCOMPARE(target->displayText(0), QStringLiteral("1"));
    }

    // A cancel of a statement while it runs stops it with ORA-01013 and leaves the session's
    // other cursor as it was.
    void cancelOfARunningStatement()
    {
        QString sid;
        auto s = newDatabase(&sid);
        auto other = s->prepare(QStringLiteral("SELECT LEVEL FROM dual CONNECT BY LEVEL <= 3"));
        other->execute();
        QVERIFY(other->next());
        auto st = s->prepare(
            QStringLiteral("SELECT COUNT(*) FROM (SELECT LEVEL r FROM dual CONNECT BY LEVEL <= 100000000)"));
        const int code = errorWhileCancelled(*st, [&] {
            st->execute();
            while (st->next()) {
            }
        });
        QCOMPARE(code, 1013);
        QVERIFY(other->next());
        QCOMPARE(other->displayText(0), QStringLiteral("2"));
    }

    // A change cancelled while it runs: SQLite rolls back the whole transaction it was in,
    // which the error says, and the session goes on without it.
    void cancelledChangeTellsOfTheTransaction()
    {
        QString sid;
        auto s = newDatabase(&sid);
        auto other = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s, {QStringLiteral("CREATE TABLE sr (id NUMBER, pad VARCHAR2(1000))")});
        s->execute(QStringLiteral("INSERT INTO sr VALUES (1, 'A')"));
        auto st = s->prepare(
            QStringLiteral("INSERT INTO sr SELECT LEVEL + 1, 'x' FROM dual CONNECT BY LEVEL <= 100000000"));
        QString message;
        QCOMPARE(errorWhileCancelled(
                     *st, [&] { st->execute(); }, &message),
                 1013);
        checkAfterFailure(*s, *other, message, QStringLiteral("lost"));
    }

    void datesShownThroughSessionFormat()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD HH24:MI:SS'"));
        QCOMPARE(s->nlsDateFormat(), QStringLiteral("YYYY/MM/DD HH24:MI:SS"));
        auto st = s->prepare(
            QStringLiteral("SELECT TO_DATE('2024-02-29 13:05:09', 'YYYY-MM-DD HH24:MI:SS') FROM dual"));
        st->execute();
        QVERIFY(st->next());
        QCOMPARE(st->displayText(0), QStringLiteral("2024/02/29 13:05:09"));
        QCOMPARE(st->value(0).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9), Qt::UTC));
        s->execute(
            QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-YYYY' NLS_DATE_LANGUAGE = AMERICAN"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT DATE '1999-12-31' FROM dual")),
                 QStringLiteral("31-DEC-1999"));
    }

    // The bytes a client writing rows out takes are displayText's UTF-8, whatever the column's
    // type and storage.
    void displayUtf8IsTheDisplayText_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("session"); // an ALTER SESSION run first, or nothing
        QTest::newRow("integer") << "n" << QString();
        QTest::newRow("negative integer") << "-n * 1000000000000" << QString();
        QTest::newRow("fraction") << "amount" << QString();
        QTest::newRow("negative fraction") << "-amount / 1000" << QString();
        QTest::newRow("zero, negated") << "-(amount - amount)" << QString();
        QTest::newRow("huge") << "amount * 1e30" << QString();
        QTest::newRow("tiny") << "amount / 1e30" << QString();
        QTest::newRow("exact decimal") << "n / 3" << QString();
        QTest::newRow("ascii") << "name" << QString();
        QTest::newRow("tab and line break") << "name || CHR(9) || CHR(10) || '\\'" << QString();
        QTest::newRow("japanese") << "name || '日本語'" << QString();
        QTest::newRow("char, padded") << "code" << QString();
        QTest::newRow("date") << "created" << QString();
        QTest::newRow("timestamp") << "CAST(created AS TIMESTAMP)" << QString();
        QTest::newRow("raw") << "HEXTORAW('0AFF')" << QString();
        QTest::newRow("interval") << "NUMTODSINTERVAL(n, 'HOUR')" << QString();
        QTest::newRow("null") << "NULL" << QString();
        QTest::newRow("integer as text") << "TO_CHAR(n)" << QString();
        // Dates of different lengths one after another through the statement's one buffer.
        QTest::newRow("date, names of days and months")
            << "created"
            << "ALTER SESSION SET NLS_DATE_FORMAT = 'fmDay Month DDth YYYY HH24:MI:SS'";
        QTest::newRow("date, japanese names") << "created - n * 40"
                                              << "ALTER SESSION SET NLS_DATE_LANGUAGE = 'JAPANESE'";
        QTest::newRow("date, spelled")
            << "created"
            << "ALTER SESSION SET NLS_DATE_FORMAT = 'Ddspth \"of\" MONTH, SYYYY BC'";
        QTest::newRow("timestamp, japanese meridian")
            << "CAST(created AS TIMESTAMP) + NUMTODSINTERVAL(n * 7, 'HOUR')"
            << "ALTER SESSION SET NLS_DATE_LANGUAGE = 'JAPANESE'";
    }
    void displayUtf8IsTheDisplayText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, session);
        QString sid;
        auto s = newDatabase(&sid);
        if (!session.isEmpty())
            s->execute(session);
        s->execute(QStringLiteral("CREATE TABLE shown (n NUMBER, amount NUMBER(12,2), name VARCHAR2(30), "
                                  "code CHAR(5), created DATE)"));
        s->execute(
            QStringLiteral("INSERT INTO shown SELECT LEVEL, MOD(LEVEL, 100000) / 100 + 0.25, 'name ' || "
                           "LEVEL, 'c' || LEVEL, DATE '2024-01-01' + LEVEL FROM dual CONNECT BY LEVEL <= 3"));
        auto st = s->prepare(QStringLiteral("SELECT %1 FROM shown ORDER BY n").arg(expression));
        st->execute();
        int rows = 0;
        while (st->next()) {
            QByteArray out("x");
            st->appendDisplayUtf8(0, out);
            QCOMPARE(out, "x" + st->displayText(0).toUtf8());
            ++rows;
        }
        QCOMPARE(rows, 3);
    }

    void explainPlan()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto s = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        s->execute(QStringLiteral("CREATE TABLE emp (empno NUMBER PRIMARY KEY, ename VARCHAR2(10))"));
        QCOMPARE(errorCode([&] {
                     s->execute(QStringLiteral(
                         "EXPLAIN PLAN SET STATEMENT_ID = 'X' INTO \"SCOTT\".\"PLAN_TABLE\" FOR\r\n"
                         "SELECT * FROM emp"));
                 }),
                 2402);
        s->execute(QStringLiteral(
            "CREATE TABLE PLAN_TABLE (STATEMENT_ID VARCHAR2(30), PLAN_ID NUMBER, TIMESTAMP DATE, REMARKS "
            "VARCHAR2(4000), OPERATION VARCHAR2(30), OPTIONS VARCHAR2(255), OBJECT_NODE VARCHAR2(128), "
            "OBJECT_OWNER "
            "VARCHAR2(30), OBJECT_NAME VARCHAR2(30), OBJECT_ALIAS VARCHAR2(65), OBJECT_INSTANCE NUMBER(38), "
            "OBJECT_TYPE VARCHAR2(30), OPTIMIZER VARCHAR2(255), SEARCH_COLUMNS NUMBER, ID NUMBER(38), "
            "PARENT_ID "
            "NUMBER(38), DEPTH NUMBER(38), POSITION NUMBER(38), COST NUMBER(38), CARDINALITY NUMBER(38), "
            "BYTES "
            "NUMBER(38), OTHER_TAG VARCHAR2(255), PARTITION_START VARCHAR2(255), PARTITION_STOP "
            "VARCHAR2(255), "
            "PARTITION_ID NUMBER(38), OTHER LONG, OTHER_XML CLOB, DISTRIBUTION VARCHAR2(30), CPU_COST "
            "NUMBER(38), "
            "IO_COST NUMBER(38), TEMP_SPACE NUMBER(38), ACCESS_PREDICATES VARCHAR2(4000), FILTER_PREDICATES "
            "VARCHAR2(4000), PROJECTION VARCHAR2(4000), TIME NUMBER(38), QBLOCK_NAME VARCHAR2(30))"));
        auto st = s->prepare(
            QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'X' INTO \"SCOTT\".\"PLAN_TABLE\" FOR\r\n"
                           "SELECT * FROM emp WHERE empno = 1 ORDER BY ename"));
        QCOMPARE(st->functionCode(), 27);
        st->execute();
        const QStringList plan =
            rows(*s, QStringLiteral("SELECT OPERATION, OPTIONS, OBJECT_NAME, ID, PARENT_ID, COST FROM "
                                    "\"SCOTT\".\"PLAN_TABLE\" WHERE STATEMENT_ID = 'X' ORDER BY ID "));
        QVERIFY2(plan.size() >= 2, qPrintable(plan.join(u'\n')));
        QVERIFY2(plan.first().startsWith(QStringLiteral("SELECT STATEMENT||")), qPrintable(plan.first()));
        QVERIFY2(plan.join(u'\n').contains(QStringLiteral("EMP")), qPrintable(plan.join(u'\n')));
        // Indexes show under their own names (the primary key's system name here).
        QVERIFY2(plan.join(u'\n').contains(QStringLiteral("|SYS_C")), qPrintable(plan.join(u'\n')));
    }

    void ddlForms()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        sys->execute(QStringLiteral("GRANT CREATE VIEW, CREATE SYNONYM TO scott"));
        auto s = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("CREATE PUBLIC SYNONYM x FOR dual")); }), 1031);
        s->execute(QStringLiteral("CREATE TABLE kinds (n NUMBER(5,2), i INTEGER, f FLOAT, c CHAR(3), v "
                                  "VARCHAR2(10 CHAR), nc NCHAR(2), "
                                  "nv NVARCHAR2(5), d DATE DEFAULT SYSDATE, ts TIMESTAMP(3), r RAW(4), cl "
                                  "CLOB, bl BLOB) TABLESPACE users"));
        auto q = s->prepare(QStringLiteral("SELECT * FROM kinds"));
        QStringList types;
        for (const ColumnInfo &c : q->columns())
            types.append(QStringLiteral("%1:%2:%3:%4:%5")
                             .arg(c.typeName)
                             .arg(c.dataLength)
                             .arg(c.charLength)
                             .arg(c.precision)
                             .arg(c.scale));
        QCOMPARE(types, QStringList({"NUMBER:22:0:5:2", "NUMBER:22:0:-1:0", "FLOAT:22:0:126:-1",
                                     "CHAR:3:3:-1:-1", "VARCHAR2:40:10:-1:-1", "NCHAR:4:2:-1:-1",
                                     "NVARCHAR2:10:5:-1:-1", "DATE:7:0:-1:-1", "TIMESTAMP(3):11:0:-1:3",
                                     "RAW:4:0:-1:-1", "CLOB:4000:0:-1:-1", "BLOB:4000:0:-1:-1"}));
        s->execute(QStringLiteral("INSERT INTO kinds (n, c) VALUES (1.005, 'a')"));
        QCOMPARE(
            scalar(*s, QStringLiteral("SELECT n || '/' || c || '/' || NVL2(d, 'dated', 'null') FROM kinds")),
            QStringLiteral("1.01/a  /dated"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("CREATE TABLE bad (x VARCHAR2(5000))")); }), 910);
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("CREATE TABLE bad (x WIBBLE)")); }), 902);
        QCOMPARE(
            errorCode([&] { s->execute(QStringLiteral("CREATE TABLE bad (x NUMBER) TABLESPACE nowhere")); }),
            959);
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("CREATE TABLE bad (x NUMBER, x DATE)")); }), 957);

        // CREATE TABLE AS SELECT, views, indexes, comments, truncate.
        s->execute(QStringLiteral("CREATE TABLE copy AS SELECT n AS num, c FROM kinds"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT num FROM copy")), QStringLiteral("1.01"));
        s->execute(QStringLiteral("CREATE OR REPLACE VIEW kv (a, b) AS SELECT n, c FROM kinds WHERE n > 0"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT a FROM kv")), QStringLiteral("1.01"));
        s->execute(QStringLiteral("CREATE OR REPLACE VIEW kv AS SELECT c FROM kinds"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT c FROM kv")), QStringLiteral("a  "));
        s->execute(QStringLiteral("CREATE UNIQUE INDEX copy_ix ON copy (num)"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("CREATE INDEX copy_ix ON kinds (c)")); }), 955);
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO copy VALUES (1.01, 'b')")); }), 1);
        s->execute(QStringLiteral("INSERT INTO copy VALUES (2, 'b')"));
        s->execute(QStringLiteral("INSERT INTO copy VALUES (3, 'b')"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("CREATE UNIQUE INDEX c_ix ON copy (c)")); }),
                 1452);
        s->execute(QStringLiteral("CREATE UNIQUE INDEX c_ix ON copy (c, num)"));
        s->execute(QStringLiteral("COMMENT ON TABLE copy IS 'a copy'"));
        s->execute(QStringLiteral("COMMENT ON COLUMN copy.num IS 'the number'"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("COMMENT ON COLUMN copy.nothing IS 'x'")); }),
                 904);
        s->execute(QStringLiteral("TRUNCATE TABLE copy"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM copy")), QStringLiteral("0"));
        s->execute(QStringLiteral("DROP VIEW kv"));
        QCOMPARE(errorCode([&] { rows(*s, QStringLiteral("SELECT * FROM kv")); }), 942);

        // Synonyms, private and public.
        s->execute(QStringLiteral("CREATE SYNONYM k FOR kinds"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM k")), QStringLiteral("1"));
        sys->execute(QStringLiteral("CREATE PUBLIC SYNONYM everyone_kinds FOR scott.kinds"));
        sys->execute(QStringLiteral("GRANT SELECT ON scott.kinds TO PUBLIC"));
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM everyone_kinds")), QStringLiteral("1"));

        // Dropping a user with objects needs CASCADE; a connected user cannot be dropped.
        QCOMPARE(errorCode([&] { sys->execute(QStringLiteral("DROP USER scott CASCADE")); }), 1940);
        s->close();
        QCOMPARE(errorCode([&] { sys->execute(QStringLiteral("DROP USER scott")); }), 1922);
        sys->execute(QStringLiteral("DROP USER scott CASCADE"));
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'SCOTT'")),
                 QStringLiteral("0"));
        QCOMPARE(errorCode([&] {
                     engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
                 }),
                 1017);
    }

    void alterTableAndSequence()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("CREATE TABLE t (id NUMBER(3), name VARCHAR2(5))"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (1, 'abc')"));
        // Widening passes on a filled table; narrowing below the data does not.
        s->execute(QStringLiteral("ALTER TABLE t MODIFY (name VARCHAR2(20), id NUMBER(6))"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (12345, 'a longer name')"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ALTER TABLE t MODIFY name VARCHAR2(3)")); }),
                 1441);
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ALTER TABLE t MODIFY name DATE")); }), 1439);
        // NOT NULL added afterwards is enforced, and can be removed again.
        s->execute(QStringLiteral("ALTER TABLE t MODIFY name CONSTRAINT t_name_nn NOT NULL"));
        QString message;
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO t (id) VALUES (2)")); }, &message),
                 1400);
        QVERIFY2(message.contains(QStringLiteral("\"T\".\"NAME\"")), qPrintable(message));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("UPDATE t SET name = NULL")); }), 1407);
        s->execute(QStringLiteral("ALTER TABLE t MODIFY name NULL"));
        s->execute(QStringLiteral("INSERT INTO t (id) VALUES (2)"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ALTER TABLE t MODIFY name NOT NULL")); }), 2296);
        // Columns added, renamed and dropped; constraints follow the rename.
        s->execute(
            QStringLiteral("ALTER TABLE t ADD (qty NUMBER CONSTRAINT qty_ck CHECK (qty > 0), extra DATE)"));
        s->execute(QStringLiteral("CREATE INDEX t_extra_ix ON t (extra)"));
        s->execute(QStringLiteral("ALTER TABLE t RENAME COLUMN qty TO quantity"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("UPDATE t SET quantity = -1")); }), 2290);
        s->execute(QStringLiteral("UPDATE t SET quantity = 4"));
        s->execute(QStringLiteral("ALTER TABLE t DROP COLUMN extra"));
        auto cols = s->prepare(QStringLiteral("SELECT * FROM t"));
        QCOMPARE(cols->columns().size(), 3);
        QCOMPARE(cols->columns().at(2).name, QStringLiteral("QUANTITY"));
        s->execute(QStringLiteral("ALTER TABLE t DROP (quantity)"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ALTER TABLE t DROP COLUMN nothing")); }), 904);
        s->execute(QStringLiteral("RENAME t TO t1"));
        s->execute(QStringLiteral("ALTER TABLE t1 RENAME TO t2"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t2")), QStringLiteral("3"));
        QCOMPARE(errorCode([&] { rows(*s, QStringLiteral("SELECT * FROM t")); }), 942);

        s->execute(QStringLiteral("CREATE SEQUENCE sq"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT sq.NEXTVAL FROM dual")), QStringLiteral("1"));
        s->execute(QStringLiteral("ALTER SEQUENCE sq INCREMENT BY 10 MAXVALUE 15"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT sq.NEXTVAL FROM dual")), QStringLiteral("11"));
        QCOMPARE(errorCode([&] { rows(*s, QStringLiteral("SELECT sq.NEXTVAL FROM dual")); }), 8004);
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("ALTER SEQUENCE sq START WITH 5")); }), 2283);

        s->execute(QStringLiteral("CREATE VIEW v AS SELECT id FROM t2"));
        // a view of one table takes DML onto its table
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO v VALUES (5)")), 1);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t2 WHERE id = 5")), QStringLiteral("1"));
    }

    void anonymousBlockIsOneStatement()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("CREATE TABLE t (n NUMBER PRIMARY KEY)"));
        auto block = s->prepare(
            QStringLiteral("BEGIN\n  INSERT INTO t VALUES (1);\n  INSERT INTO t VALUES ('2;');\nEND;"));
        QCOMPARE(block->functionCode(), 34);
        QCOMPARE(errorCode([&] { block->execute(); }), 1722);
        s->execute(QStringLiteral("BEGIN INSERT INTO t VALUES (1); INSERT INTO t VALUES (2); END;"));
        QCOMPARE(errorCode([&] {
                     s->execute(
                         QStringLiteral("BEGIN INSERT INTO t VALUES (3); INSERT INTO t VALUES (1); END;"));
                 }),
                 1);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("2"));
        // Control flow runs too.
        s->execute(QStringLiteral(
            "DECLARE x NUMBER; BEGIN IF x IS NULL THEN INSERT INTO t VALUES (9); END IF; END;"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t WHERE n = 9")), QStringLiteral("1"));
    }

    // The plan rows of a query over views and inline views name the tables the query reads, a
    // view only as VIEW over them, never as a table; equality on a whole unique key is a unique scan.
    void explainPlanThroughViews_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        const QStringList viewAsTable{QStringLiteral("TABLE ACCESS|FULL|EMP_DEPT|"),
                                      QStringLiteral("|EMP_DEPT|TABLE"), QStringLiteral("|DEPT_SIZES|TABLE"),
                                      QStringLiteral("|EMP_DEPT2|TABLE"), QStringLiteral("VIEW|||")};
        QTest::newRow("merged join view")
            << "SELECT * FROM emp_dept WHERE empno = 7"
            << QStringList{"TABLE ACCESS|BY INDEX ROWID|EMP|TABLE", "INDEX|UNIQUE SCAN|EMP_PK|INDEX (UNIQUE)",
                           "|DEPT|TABLE"}
            << viewAsTable;
        QTest::newRow("aggregate view under VIEW")
            << "SELECT * FROM dept_sizes WHERE n > 1"
            << QStringList{"VIEW||DEPT_SIZES|VIEW\nINDEX|FULL SCAN|EMP_DEPTNO|INDEX"} << viewAsTable;
        QTest::newRow("outer join to a view")
            << "SELECT * FROM dept d LEFT JOIN dept_sizes s ON s.deptno = d.deptno"
            << QStringList{"NESTED LOOPS|OUTER||", "VIEW||DEPT_SIZES|VIEW"} << viewAsTable;
        QTest::newRow("view over a view beside its own table")
            << "SELECT * FROM emp_dept2 v, dept d WHERE d.deptno = v.empno"
            << QStringList{"|EMP|TABLE", "|DEPT|TABLE"} << viewAsTable;
        QTest::newRow("inline view")
            << "SELECT * FROM (SELECT e.ename, d.dname FROM emp e, dept d WHERE d.deptno = e.deptno) "
               "WHERE ename = 'A'"
            << QStringList{"|EMP|TABLE", "|DEPT|TABLE"} << viewAsTable;
        QTest::newRow("part of a unique key")
            << "SELECT * FROM pair WHERE a = 1" << QStringList{"INDEX|RANGE SCAN|PAIR_PK|INDEX (UNIQUE)"}
            << QStringList{"UNIQUE SCAN"};
        QTest::newRow("whole unique key")
            << "SELECT * FROM pair WHERE a = 1 AND b = 2"
            << QStringList{"INDEX|UNIQUE SCAN|PAIR_PK|INDEX (UNIQUE)"} << QStringList{"RANGE SCAN"};
        QTest::newRow("non-unique index")
            << "SELECT * FROM emp WHERE deptno = 10" << QStringList{"INDEX|RANGE SCAN|EMP_DEPTNO|INDEX"}
            << QStringList{"UNIQUE SCAN"};
    }
    void explainPlanThroughViews()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        QString sid;
        auto s = newDatabase(&sid);
        for (const char *ddl :
             {"CREATE TABLE dept (deptno NUMBER CONSTRAINT dept_pk PRIMARY KEY, dname VARCHAR2(10))",
              "CREATE TABLE emp (empno NUMBER CONSTRAINT emp_pk PRIMARY KEY, ename VARCHAR2(10), deptno "
              "NUMBER)",
              "CREATE TABLE pair (a NUMBER, b NUMBER, c NUMBER, CONSTRAINT pair_pk PRIMARY KEY (a, b))",
              "CREATE INDEX emp_deptno ON emp (deptno)",
              "CREATE VIEW emp_dept AS SELECT e.empno, e.ename, d.dname FROM emp e JOIN dept d ON d.deptno = "
              "e.deptno",
              "CREATE VIEW dept_sizes AS SELECT deptno, COUNT(*) n FROM emp GROUP BY deptno",
              "CREATE VIEW emp_dept2 AS SELECT * FROM emp_dept WHERE dname IS NOT NULL"})
            s->execute(QString::fromLatin1(ddl));
        s->execute(QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'V' FOR ") + query);
        const QString plan =
            rows(*s, QStringLiteral("SELECT OPERATION, OPTIONS, OBJECT_NAME, OBJECT_TYPE FROM PLAN_TABLE "
                                    "WHERE STATEMENT_ID = 'V' ORDER BY ID"))
                .join(u'\n');
        for (const QString &row : shown)
            QVERIFY2(plan.contains(row), qPrintable(row + QStringLiteral(" not in\n") + plan));
        for (const QString &row : notShown)
            QVERIFY2(!plan.contains(row), qPrintable(row + QStringLiteral(" in\n") + plan));
    }

    void globalPlanTable()
    {
        QString sid;
        auto s = newDatabase(&sid);
        s->execute(QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = 'G' FOR SELECT * FROM dual"));
        QVERIFY(
            !rows(*s, QStringLiteral("SELECT OPERATION FROM PLAN_TABLE WHERE STATEMENT_ID = 'G'")).isEmpty());
        s->rollback();
        QVERIFY(
            rows(*s, QStringLiteral("SELECT OPERATION FROM PLAN_TABLE WHERE STATEMENT_ID = 'G'")).isEmpty());
    }

    void functionCodes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::newRow("update") << "UPDATE t SET n = 1" << 5;
        QTest::newRow("delete") << "DELETE FROM t" << 9;
        QTest::newRow("create table") << "CREATE TABLE x (n NUMBER)" << 1;
        QTest::newRow("drop table") << "DROP TABLE x" << 8;
        QTest::newRow("commit") << "COMMIT" << 54;
        QTest::newRow("alter session") << "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY'" << 52;
        QTest::newRow("lock table") << "LOCK TABLE t IN SHARE MODE" << 35;
    }
    void functionCodes()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        static std::shared_ptr<Session> s;
        if (!s) {
            QString sid;
            s = newDatabase(&sid);
            s->execute(QStringLiteral("CREATE TABLE t (n NUMBER)"));
        }
        QCOMPARE(s->prepare(sql)->functionCode(), code);
    }

    void unsupportedStatementsNamed()
    {
        QString sid;
        auto s = newDatabase(&sid);
        QString message;
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("AUDIT SELECT ON t")); }, &message), 3001);
        QVERIFY2(message.contains(QStringLiteral("AUDIT")), qPrintable(message));
    }

    void globalTemporaryTables()
    {
        QString sid;
        auto a = newDatabase(&sid);
        a->execute(QStringLiteral(
            "CREATE GLOBAL TEMPORARY TABLE gt (id NUMBER PRIMARY KEY, note VARCHAR2(10) NOT NULL, "
            "CONSTRAINT gt_ck CHECK (id > 0)) ON COMMIT DELETE ROWS"));
        a->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE gp (n NUMBER) ON COMMIT PRESERVE ROWS"));
        auto b = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        a->execute(QStringLiteral("INSERT INTO gt VALUES (1, 'a')"));
        a->execute(QStringLiteral("INSERT INTO gp VALUES (1)"));
        QCOMPARE(errorCode([&] { a->execute(QStringLiteral("INSERT INTO gt VALUES (1, 'b')")); }), 1);
        QCOMPARE(errorCode([&] { a->execute(QStringLiteral("INSERT INTO gt VALUES (2, NULL)")); }), 1400);
        QCOMPARE(errorCode([&] { a->execute(QStringLiteral("INSERT INTO gt VALUES (-2, 'c')")); }), 2290);
        // Each session sees only its own rows; commit empties ON COMMIT DELETE ROWS tables.
        QCOMPARE(scalar(*b, QStringLiteral("SELECT COUNT(*) FROM gt")), QStringLiteral("0"));
        QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM gt")), QStringLiteral("1"));
        a->commit();
        QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM gt")), QStringLiteral("0"));
        QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM gp")), QStringLiteral("1"));
        QCOMPARE(scalar(*a, QStringLiteral("SELECT TEMPORARY FROM USER_OBJECTS WHERE OBJECT_NAME = 'GT'")),
                 QStringLiteral("Y"));
        // A table first used inside a rolled back transaction is made again.
        b->execute(QStringLiteral("CREATE TABLE plain (n NUMBER)"));
        b->execute(QStringLiteral("INSERT INTO plain VALUES (1)"));
        b->execute(QStringLiteral("INSERT INTO gp VALUES (5)"));
        b->rollback();
        b->execute(QStringLiteral("INSERT INTO gp VALUES (6)"));
        QCOMPARE(scalar(*b, QStringLiteral("SELECT SUM(n) FROM gp")), QStringLiteral("6"));
        b->commit();
        a->execute(QStringLiteral("DROP TABLE gt"));
        QCOMPARE(errorCode([&] { rows(*a, QStringLiteral("SELECT * FROM gt")); }), 942);
    }
};

QTEST_GUILESS_MAIN(TestEngineCore)
#include "tst_engine_core.moc"
