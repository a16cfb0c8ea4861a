#include "EngineTestSupport.h"

#include "TestHome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace enginetest {

QString databaseFile(const QString &sid)
{
    return engine::databaseFileForSid(testDataFolder(), sid);
}

engine::ConnectParams connectParams(const QString &sid, const QString &user, const QString &password,
                                    engine::ConnectMode mode)
{
    engine::ConnectParams p;
    p.sid = sid;
    p.dataFolder = testDataFolder();
    p.user = user;
    p.password = password;
    p.mode = mode;
    // V$SESSION shows it, and tests look for their own sessions there.
    p.program = QCoreApplication::applicationName();
    return p;
}

int errorCode(const std::function<void()> &f, QString *message, int *offset)
{
    try {
        f();
    } catch (const engine::OraException &e) {
        if (message)
            *message = e.error().message;
        if (offset)
            *offset = e.offset();
        return e.code();
    }
    return 0;
}

QStringList rows(engine::Session &s, const QString &sql, const QString &nullText)
{
    auto st = s.prepare(sql);
    st->execute();
    QStringList out;
    while (st->next()) {
        QStringList cells;
        for (int i = 0; i < st->columns().size(); ++i)
            cells.append(st->value(i).isNull() ? nullText : st->displayText(i));
        out.append(cells.join(u'|'));
    }
    return out;
}

QString scalar(engine::Session &s, const QString &sql)
{
    const QStringList r = rows(s, sql);
    return r.isEmpty() ? QStringLiteral("<none>") : r.first();
}

QString outcome(engine::Session &s, const QString &sql, QString *message)
{
    QString result;
    const int code = errorCode(
        [&] {
            const QString head = sql.trimmed().left(6).toUpper();
            if (head == QLatin1String("SELECT") || head.startsWith(QLatin1String("WITH")))
                result = rows(s, sql).join(u'/');
            else
                s.execute(sql);
        },
        message);
    return code ? QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0')) : result;
}

void addCaseColumns()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("checked");
}

void checkCase(engine::Session &s)
{
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QFETCH(QString, check);
    QFETCH(QString, checked);
    run(s, setup);
    QCOMPARE(outcome(s, statement), expected);
    if (!check.isEmpty())
        QCOMPARE(outcome(s, check), checked);
}

void checkRowsAfter(engine::Session &s, const QStringList &statements, const QString &query,
                    const QStringList &expected)
{
    QStringList got;
    QString message;
    const int code = errorCode(
        [&] {
            for (const QString &sql : statements)
                s.execute(sql);
            got = rows(s, query);
        },
        &message);
    if (expected.size() == 1 && expected[0].startsWith(QLatin1String("ORA-"))) {
        QCOMPARE(code, expected[0].mid(4).toInt());
        return;
    }
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(got, expected);
}

void stepColumns()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
}

void checkSteps(engine::Session &s, const QStringList &steps, const QStringList &expected)
{
    QCOMPARE(steps.size(), expected.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString got = stepAnswer(s, steps[i]);
        const QString &want = expected[i];
        const QString where = QStringLiteral("step %1: %2\n  got: %3").arg(i + 1).arg(steps[i], got);
        QVERIFY2(stepAnswers(got, want), qPrintable(where + QStringLiteral("\n  expected: ") + want));
    }
}

QString runForR(engine::Session &s, const QString &block)
{
    try {
        auto st = s.prepare(block);
        const QStringList names = st->parameterNames();
        for (int i = 0; i < names.size(); ++i)
            st->bind(i, QVariant());
        st->execute();
        const qsizetype r = names.indexOf(QStringLiteral("R"));
        if (r < 0)
            return QStringLiteral("<no R>");
        const QVariant v = st->boundValue(int(r));
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    } catch (const engine::OraException &e) {
        return e.error().message;
    }
}

void blockColumns()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("expected");
}

void checkBlockAnswer(engine::Session &s)
{
    QFETCH(QString, block);
    QFETCH(QString, expected);
    QCOMPARE(runForR(s, block), expected);
}

QString stepAnswer(engine::Session &s, const QString &step)
{
    const QString head = step.section(u' ', 0, 0).toUpper();
    if (head == QLatin1String("BEGIN") || head == QLatin1String("DECLARE"))
        return runForR(s, step);
    try {
        if (head == QLatin1String("SELECT"))
            return scalar(s, step);
        s.execute(step);
        return {};
    } catch (const engine::OraException &e) {
        return e.error().message;
    }
}

bool stepAnswers(const QString &got, const QString &want)
{
    if (want.startsWith(u'~'))
        return got.contains(want.mid(1));
    if (want.size() == 9 && want.startsWith(QLatin1String("ORA-")))
        return got.left(9) == want;
    return got == want;
}

QStringList columnNames(engine::Session &s, const QString &sql)
{
    auto st = s.prepare(sql);
    st->execute();
    QStringList names;
    for (const engine::ColumnInfo &c : st->columns())
        names.append(c.name);
    return names;
}

void run(engine::Session &s, const QStringList &statements)
{
    for (const QString &sql : statements)
        s.execute(sql);
}

QString cliPath()
{
    const QString fromEnv = qEnvironmentVariable("QUARNEL_SQL");
#ifdef QUARNEL_SQL_PATH
    return fromEnv.isEmpty() ? QStringLiteral(QUARNEL_SQL_PATH) : fromEnv;
#else
    return fromEnv;
#endif
}

CliResult runCli(const QStringList &args, const QByteArray &input, const QStringList &env)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUARNEL_HOME"), testHomePath());
    environment.remove(QStringLiteral("QUARNEL_PASSWORD"));
    for (const QString &pair : env)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.start(cliPath(), args);
    CliResult result;
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace enginetest
