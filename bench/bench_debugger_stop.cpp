// A stop of the debugger window in a 2,000-line package body, on the offscreen platform: one
// Step there (the CONTINUE block, the last-line query, the unit's kind, the markers and the
// labels) against the CONTINUE block alone on the same debug session at the same place (aim: at
// most 3), and the first stop in the body, which also loads its source into the editor
// (expected under 300 ms).
// Usage: bench_debugger_stop   (figures from a Release build)

#include "BenchWorksheet.h"

#include "debugger/Debug.h"
#include "debugger/DebugBlocks.h"
#include "oradb/OraQuery.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>

#include <Qsci/qsciscintilla.h>

namespace {

template <typename F>
double millis(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The CONTINUE block with the binds the window gives it, run on its debug query.
void continueAlone(OraQuery *q, int flags, int linesAfter)
{
    q->setParamCheck(false);
    q->params().clear();
    auto add = [q](const char *name, OraParam::DataType type, OraParam::Direction dir, const QVariant &v) {
        OraParam p;
        p.name = QString::fromLatin1(name);
        p.dataType = type;
        p.direction = dir;
        p.value = v;
        q->params().append(p);
    };
    constexpr auto Int = OraParam::DataType::Integer;
    constexpr auto Str = OraParam::DataType::String;
    constexpr auto In = OraParam::Direction::Input;
    constexpr auto Out = OraParam::Direction::Output;
    add("RET", Int, Out, {});
    add("BRKFLG", Int, In, flags);
    add("LINES_AFTER", Int, In, linesAfter);
    add("RSN", Int, Out, {});
    add("LINE", Int, Out, {});
    add("POWNER", Str, Out, {});
    add("PNAME", Str, Out, {});
    add("DBGINFO", Str, Out, {});
    add("DBGSOURCE", Str, Out, {});
    add("BPLIST", Str, Out, {});
    add("PSTKDPT", Int, Out, {});
    q->setSql(debugblocks::continueBlock(3));
    q->execute();
    q->params().clear();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    bench::useScratchHome(home);
    const QString sid = QStringLiteral("BENCHSTOP");
    {
        auto system = bench::connectAs(sid, QStringLiteral("system"), QStringLiteral("manager"));
        QString body =
            QStringLiteral("CREATE PACKAGE BODY big AS\n  PROCEDURE run IS\n    n NUMBER := 0;\n  BEGIN\n");
        for (int i = 0; i < 1995; ++i)
            body += QStringLiteral("    n := n + 1;\n");
        body += QStringLiteral("  END;\nEND;");
        system->executeDirect(QStringLiteral("CREATE PACKAGE big AS PROCEDURE run; END;"));
        system->executeDirect(body);
        system->executeDirect(QStringLiteral("ALTER PACKAGE big COMPILE DEBUG"));
    }
    bench::showMainWindow();
    TfmSQLChild *ws = bench::openWorksheet(sid, QStringLiteral("system"), QStringLiteral("manager"));
    if (!ws)
        return 1;
    ws->DebugTargetKind = 0;
    auto *w = new TfmDebug(ws);
    w->show();
    w->edtSQL->setText(QStringLiteral("BEGIN\r\n  big.run;\r\nEND;"));
    TfmDebug::toggleLineStyle(w->edtSQL, 1, TfmDebug::BreakpointStyle);
    w->dxStart->trigger();
    const double first = millis([&] { w->dxStepIn->trigger(); });
    if (w->lblPrgUnit->text() != QStringLiteral("SYSTEM.BIG")) {
        std::fprintf(stderr, "no stop in the package body: %s\n", qPrintable(w->lblPrgUnit->text()));
        return 1;
    }
    const int rounds = 20;
    QList<double> window, alone;
    for (int i = 0; i < rounds; ++i) {
        window << millis([&] { w->dxStep->trigger(); });
        alone << millis([&] { continueAlone(w->OraQyDbg, debugger::kStepFlags, 1990); });
    }
    const double stepWindow = bench::median(window);
    const double stepAlone = bench::median(alone);
    std::printf("first stop in the 2,000-line body (its source loaded): %.1f ms (expected under 300 ms)\n",
                first);
    std::printf(
        "a Step in the body through the window: %.1f ms, the CONTINUE block alone: %.1f ms, ratio %.2f "
        "(aim <= 3)\n",
        stepWindow, stepAlone, stepWindow / stepAlone);
    w->dxEnd->trigger();
    w->close();
    delete w;
    return 0;
}
