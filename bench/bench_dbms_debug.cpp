// DBMS_DEBUG's costs, measured in one run:
//  (a) a 100,000-iteration loop run in debug mode with a debug session attached that asks for no
//      stops, against the same loop without debug mode (aim: at most 3);
//  (b) the loop after DEBUG_OFF against a session that never asked for debugging (aim: at most
//      1.1; both run without an observer, so this shows that debug mode leaves nothing behind);
//  (c) one step (CONTINUE with BREAK_NEXT_LINE, blocking, through the data-access layer) against
//      a SELECT 1 FROM DUAL round trip;
//  (d) the debugger's own CONTINUE block at a stop in a 2,000-line package body (expected under
//      100 ms; its absolute time is printed).
// Usage: bench_dbms_debug   (figures from a Release build)
#include "DebuggerBlocks.h"
#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>

namespace {

template <typename F>
double millis(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

const QString kLoop = QStringLiteral("DECLARE\n  s NUMBER := 0;\nBEGIN\n  FOR i IN 1 .. 100000 LOOP\n"
                                     "    s := s + MOD(i, 7);\n  END LOOP;\nEND;");

QVariant callOut(OraQuery &q, const QString &block, const QString &out, OraParam::DataType type,
                 const QList<OraParam> &in = {})
{
    q.setParamCheck(false);
    q.params() = in;
    OraParam p;
    p.name = out;
    p.dataType = type;
    p.direction = OraParam::Direction::Output;
    q.params().append(p);
    q.setSql(block);
    q.execute();
    return q.findParam(out)->value;
}

OraParam inParam(const QString &name, const QVariant &v)
{
    OraParam p;
    p.name = name;
    p.dataType = v.typeId() == QMetaType::QString ? OraParam::DataType::String : OraParam::DataType::Integer;
    p.value = v;
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    engine::PasswordHash::setIterations(1000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.qdb"));
    engine::ConnectParams p;
    p.databasePath = path;
    p.user = QStringLiteral("system");
    p.password = QStringLiteral("manager");
    auto plain = engine::connect(p);
    auto target = engine::connect(p);
    auto debug = engine::connect(p);

    // (a) and (b)
    const double without = millis([&] { plain->execute(kLoop); });
    QString id;
    {
        auto st = target->prepare(QStringLiteral("BEGIN :ID := DBMS_DEBUG.INITIALIZE; DBMS_DEBUG.DEBUG_ON; END;"));
        st->bind(0, QVariant());
        st->execute();
        id = st->boundValue(0).toString();
    }
    debug->execute(QStringLiteral("BEGIN DBMS_DEBUG.ATTACH_SESSION('%1'); END;").arg(id));
    double inDebug = 0;
    std::thread run([&] { inDebug = millis([&] { target->execute(kLoop); }); });
    debug->execute(QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; R BINARY_INTEGER; BEGIN "
                                  "R := DBMS_DEBUG.SYNCHRONIZE(RI, 0); R := DBMS_DEBUG.CONTINUE(RI, 0, 0); END;"));
    run.join();
    debug->execute(QStringLiteral("BEGIN DBMS_DEBUG.DETACH_SESSION; END;"));
    target->execute(QStringLiteral("BEGIN DBMS_DEBUG.DEBUG_OFF; END;"));
    const double off = millis([&] { target->execute(kLoop); });
    const double never = millis([&] { plain->execute(kLoop); });
    std::printf("(a) 100,000-iteration loop in debug mode, no stops: %.1f ms, without debug mode %.1f ms, "
                "ratio %.2f (aim <= 3)\n",
                inDebug, without, inDebug / without);
    std::printf("(b) after DEBUG_OFF: %.1f ms, never in debug mode %.1f ms, ratio %.2f (aim <= 1.1)\n", off, never,
                off / never);

    // (c) through the data-access layer
    {
        QTemporaryDir home;
        OraSession::setDefaultDataFolder(home.path());
        OraSession tgt, dbg;
        for (OraSession *s : {&tgt, &dbg}) {
            s->setUsername(QStringLiteral("SYSTEM"));
            s->setPassword(QStringLiteral("bench"));
            s->setServer(QStringLiteral("embedded:0:BENCHDBG"));
            s->open();
        }
        OraQuery init(&tgt), exec(&tgt), q(&dbg);
        const QString tid = callOut(init, QStringLiteral("BEGIN :ID := DBMS_DEBUG.INITIALIZE; DBMS_DEBUG.DEBUG_ON; END;"),
                                    QStringLiteral("ID"), OraParam::DataType::String)
                                .toString();
        callOut(q, QStringLiteral("BEGIN DBMS_DEBUG.ATTACH_SESSION(:PSID); :R := 1; END;"), QStringLiteral("R"),
                OraParam::DataType::Integer, {inParam(QStringLiteral("PSID"), tid)});
        exec.setNonBlocking(true);
        exec.setSql(QStringLiteral("DECLARE\n  s NUMBER := 0;\nBEGIN\n  LOOP\n    s := s + 1;\n    s := s - 1;\n"
                                   "  END LOOP;\nEND;"));
        exec.execute();
        callOut(q, QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :R := DBMS_DEBUG.SYNCHRONIZE(RI, 0); END;"),
                QStringLiteral("R"), OraParam::DataType::Integer);
        const int steps = 1000;
        const double stepMs = millis([&] {
            for (int i = 0; i < steps; ++i)
                callOut(q,
                        QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN "
                                       ":R := DBMS_DEBUG.CONTINUE(RI, DBMS_DEBUG.BREAK_NEXT_LINE, 0); END;"),
                        QStringLiteral("R"), OraParam::DataType::Integer);
        });
        OraQuery dual(&dbg);
        const double dualMs = millis([&] {
            for (int i = 0; i < steps; ++i) {
                dual.setSql(QStringLiteral("SELECT 1 FROM DUAL"));
                dual.open();
                dual.close();
            }
        });
        std::printf("(c) a step through the data-access layer: %.3f ms, SELECT 1 FROM DUAL %.3f ms, ratio %.2f\n",
                    stepMs / steps, dualMs / steps, stepMs / dualMs);
        callOut(q, QStringLiteral("BEGIN :R := DBMS_DEBUG.ABORT; END;"), QStringLiteral("R"),
                OraParam::DataType::Integer);
        exec.waitForFinished(60000);
    }

    // (d) a stop in a 2,000-line package body
    {
        QString body = QStringLiteral("PACKAGE BODY big AS\n  PROCEDURE run IS\n    n NUMBER := 0;\n  BEGIN\n");
        for (int i = 0; i < 1995; ++i)
            body += QStringLiteral("    n := n + 1;\n");
        body += QStringLiteral("  END;\nEND;");
        plain->execute(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE"));
        plain->execute(QStringLiteral("CREATE PACKAGE big AS PROCEDURE run; END;"));
        plain->execute(QStringLiteral("CREATE ") + body);
        debug->execute(QStringLiteral("BEGIN DBMS_DEBUG.ATTACH_SESSION('%1'); END;").arg(id));
        target->execute(QStringLiteral("BEGIN DBMS_DEBUG.DEBUG_ON; END;"));
        std::thread t([&] {
            try {
                target->execute(QStringLiteral("BEGIN\n  big.run;\nEND;"));
            } catch (const engine::OraException &) { // ended by ABORT below
            }
        });
        debug->execute(QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; R BINARY_INTEGER; BEGIN "
                                      "R := DBMS_DEBUG.SYNCHRONIZE(RI, 0); R := DBMS_DEBUG.CONTINUE(RI, 12, 0); "
                                      "R := DBMS_DEBUG.CONTINUE(RI, 12, 0); R := DBMS_DEBUG.CONTINUE(RI, 32, 0); END;"));
        const QString block = debugblocks::continueBlock(3);
        auto st = debug->prepare(block);
        const QStringList names = st->parameterNames();
        for (int i = 0; i < names.size(); ++i)
            st->bind(i, names.at(i) == QLatin1String("BRKFLG")        ? QVariant(32)
                        : names.at(i) == QLatin1String("LINES_AFTER") ? QVariant(1990)
                                                                       : QVariant());
        // what the block's dictionary reads cost on their own
        for (const char *q :
             {"SELECT COUNT(OBJECT_NAME) FROM ALL_OBJECTS WHERE OBJECT_NAME = 'BIG' AND OWNER = 'SYSTEM' "
              "AND OBJECT_TYPE = 'TRIGGER'",
              "SELECT MIN(LINE), MAX(LINE) FROM ALL_SOURCE WHERE NAME = 'BIG' AND OWNER = 'SYSTEM' "
              "AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE') GROUP BY OWNER, NAME, TYPE",
              "SELECT ROWNUM AS LINE, SUBSTR(TEXT, 1, 4000) AS TEXT FROM ALL_SOURCE WHERE NAME = 'BIG' "
              "AND OWNER = 'SYSTEM' AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE') AND LINE >= 1 AND "
              "LINE <= 2000 ORDER BY LINE"}) {
            const double qms = millis([&] {
                auto qs = debug->prepare(QString::fromLatin1(q));
                qs->execute();
                while (qs->next()) {
                }
            });
            std::printf("    %.1f ms: %.60s\n", qms, q);
        }
        const int times = 20;
        const double ms = millis([&] {
            for (int i = 0; i < times; ++i)
                st->execute();
        });
        std::printf("(d) the debugger's CONTINUE block at a stop in a 2,000-line package body: %.1f ms "
                    "(expected under 100 ms)\n",
                    ms / times);
        debug->execute(QStringLiteral("DECLARE R BINARY_INTEGER; BEGIN R := DBMS_DEBUG.ABORT; END;"));
        t.join();
    }
    return 0;
}
