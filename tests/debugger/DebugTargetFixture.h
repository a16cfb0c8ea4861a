#pragma once

// A target parked at a stop of DBMS_DEBUG on the embedded engine, as the debugger window drives
// it: a target session whose statement runs non-blocking on its query's worker, and a debug
// session attached to it whose blocking query makes the calls. Also the HR sample schema.

#include "../oradb/OraDbTestDb.h"
#include "HrSchema.h"
#include "debugger/DebugCall.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <vector>

namespace debugtest {

using namespace oradbtest;

using debugger::callBlock;
constexpr auto Int = debugger::BindInt;
constexpr auto Str = debugger::BindStr;
constexpr auto In = debugger::BindIn;
constexpr auto Out = debugger::BindOut;

inline QString hrFolder()
{
    return hrschema::folder();
}

// Creates the user HR and runs the three HR scripts as HR; returns the first failure, empty when
// all ran.
inline QString loadHr(const QString &sid)
{
    return hrschema::load(sid);
}

// The debugger's two sessions on a database, and the statement it debugs.
class Target
{
public:
    explicit Target(const QString &sid, const QString &user = QStringLiteral("system"),
                    const QString &password = QStringLiteral("manager"))
        : target(session(sid, user, password)), debug(session(sid, user, password)), tgt(target.get()),
          exec(target.get()), dbg(debug.get()), sync(debug.get())
    {
        exec.setNonBlocking(true);
        sync.setNonBlocking(true);
    }
    ~Target()
    {
        // a test that failed half-way leaves nothing parked
        if (exec.executing()) {
            try {
                callBlock(dbg, QStringLiteral("BEGIN :R := DBMS_DEBUG.ABORT; END;"), {{"R", Int, Out, {}}});
            } catch (...) {
            }
            exec.breakExec();
            (void)QTest::qWaitFor([&] { return !exec.executing(); }, 60000);
        }
    }

    // Starts the statement under the debugger and waits until it is synchronised.
    bool start(const QString &statement)
    {
        tgt.setSql(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE "));
        tgt.execute();
        const QString id =
            callBlock(tgt, QStringLiteral("BEGIN :PRET := DBMS_DEBUG.INITIALIZE; DBMS_DEBUG.DEBUG_ON; END;"),
                      {{"PRET", Str, Out, {}}})
                .value(QStringLiteral("PRET"))
                .toString();
        callBlock(dbg, QStringLiteral("BEGIN DBMS_DEBUG.ATTACH_SESSION(:PSID); END;"),
                  {{"PSID", Str, In, id}});
        exec.setSql(statement);
        exec.execute();
        sync.setParamCheck(false);
        sync.params().clear();
        OraParam ret;
        ret.name = QStringLiteral("PRET");
        ret.dataType = Int;
        ret.direction = Out;
        sync.params().append(ret);
        sync.setSql(
            QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :PRET := DBMS_DEBUG.SYNCHRONIZE(RI, "
                           "DBMS_DEBUG.INFO_GETLINEINFO); END;"));
        sync.execute();
        if (!QTest::qWaitFor([&] { return !sync.executing(); }, 60000))
            return false;
        return sync.findParam(QStringLiteral("PRET"))->value.toInt() == 0;
    }

    // One CONTINUE: "reason line depth owner.name".
    QString stop(int flags)
    {
        const auto r = callBlock(
            dbg,
            QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := DBMS_DEBUG.CONTINUE(RI, "
                           ":BRKFLG, DBMS_DEBUG.INFO_GETLINEINFO + DBMS_DEBUG.INFO_GETSTACKDEPTH); "
                           ":RSN := RI.REASON; :LINE := RI.LINE#; :PSTKDPT := RI.STACKDEPTH; "
                           ":POWNER := RI.PROGRAM.OWNER; :PNAME := RI.PROGRAM.NAME; END;"),
            {{"RET", Int, Out, {}},
             {"BRKFLG", Int, In, flags},
             {"RSN", Int, Out, {}},
             {"LINE", Int, Out, {}},
             {"PSTKDPT", Int, Out, {}},
             {"POWNER", Str, Out, {}},
             {"PNAME", Str, Out, {}}});
        auto text = [&](const char *n) {
            const QVariant v = r.value(QString::fromLatin1(n));
            return v.isNull() ? QStringLiteral("-") : v.toString();
        };
        line = r.value(QStringLiteral("LINE")).toInt();
        depth = r.value(QStringLiteral("PSTKDPT")).toInt();
        return text("RSN") + u' ' + text("LINE") + u' ' + text("PSTKDPT") + u' ' + text("POWNER") + u'.' +
               text("PNAME");
    }

    // Runs the target to its end.
    bool finish()
    {
        for (int i = 0; i < 10; ++i)
            if (stop(2562).startsWith(QStringLiteral("25 ")))
                break;
        if (!QTest::qWaitFor([&] { return !exec.executing(); }, 60000))
            return false;
        target->commit();
        return exec.errorCode() == 0;
    }

    std::unique_ptr<OraSession> target;
    std::unique_ptr<OraSession> debug;
    OraQuery tgt, exec, dbg, sync;
    int line = 0;
    int depth = 0;
};

} // namespace debugtest
