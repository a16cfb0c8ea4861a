// The debugger's blocks as the server receives them, and its run control driven by scripted
// stops: the loops of the four commands, the step back into a stored unit's launcher block
// and the end of a run for a typed statement and for a stored unit.
#include "debugger/DebugBlocks.h"
#include "debugger/DebugRunControl.h"

#include <QTest>

using namespace debugger;

namespace {

// A script of stops handed out one per CONTINUE; the flags of each call are kept.
struct Script
{
    QList<DebugStop> stops;
    QList<int> flags;
    DebugStop operator()(int f)
    {
        flags.append(f);
        if (flags.size() > stops.size()) {
            // More calls than stops scripted: the loop did not leave when it should have.
            DebugStop s;
            s.result = -999;
            return s;
        }
        return stops.at(flags.size() - 1);
    }
};

DebugStop stop(int reason, int depth = 1, const QString &owner = {}, const QString &name = {})
{
    DebugStop s;
    s.reason = reason;
    s.depth = depth;
    s.owner = owner;
    s.name = name;
    return s;
}

DebugStop failed(int result)
{
    DebugStop s;
    s.result = result;
    return s;
}

DebugStop lost()
{
    DebugStop s;
    s.reason = ReasonAbort;
    s.runLost = true;
    return s;
}

DebugStop endPressed()
{
    DebugStop s;
    s.reason = ReasonAbort;
    s.endPressed = true;
    return s;
}

// A reason no command stops at: every loop but Step into's goes on.
constexpr int kReasonReturn = 7;

const QString kHr = QStringLiteral("HR");
const QString kProc = QStringLiteral("ADD_JOB_HISTORY");

} // namespace

Q_DECLARE_METATYPE(DebugStop)
Q_DECLARE_METATYPE(DebugCommand)
Q_DECLARE_METATYPE(DebugOutcome)

class TstDebugRunControl : public QObject
{
    Q_OBJECT

private slots:
    void blocks_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Probe") << QString::fromLatin1(debugblocks::kProbe)
                               << QStringLiteral(
                                      R"(BEGIN   DBMS_DEBUG.PROBE_VERSION(:PMAJOR, :PMINOR); END; )");
        QTest::newRow("Initialize")
            << QString::fromLatin1(debugblocks::kInitialize)
            << QStringLiteral(
                   R"(BEGIN   :PRET := DBMS_DEBUG.INITIALIZE; EXCEPTION   WHEN OTHERS THEN     :PRET := ''; END; )");
        QTest::newRow("DebugOn")
            << QString::fromLatin1(debugblocks::kDebugOn)
            << QStringLiteral(
                   R"(BEGIN   DBMS_DEBUG.DEBUG_ON;   :PRET := 1; EXCEPTION   WHEN OTHERS THEN     :PRET := -1; END; )");
        QTest::newRow("Attach")
            << QString::fromLatin1(debugblocks::kAttach)
            << QStringLiteral(
                   R"(BEGIN   DBMS_DEBUG.ATTACH_SESSION(:PSID);   :PRET := 1; EXCEPTION   WHEN OTHERS THEN     :PRET := -1; END; )");
        QTest::newRow("Synchronize")
            << QString::fromLatin1(debugblocks::kSynchronize)
            << QStringLiteral(
                   R"(DECLARE   RI DBMS_DEBUG.RUNTIME_INFO; BEGIN   :PRET := DBMS_DEBUG.SYNCHRONIZE(RI,     0 +     DBMS_DEBUG.INFO_GETSTACKDEPTH +     DBMS_DEBUG.INFO_GETBREAKPOINT +     DBMS_DEBUG.INFO_GETLINEINFO +     0); EXCEPTION   WHEN OTHERS THEN     :PRET := -1; END; )");
        QTest::newRow("ContinueAbort")
            << QString::fromLatin1(debugblocks::kContinueAbort)
            << QStringLiteral(
                   R"(DECLARE   RI DBMS_DEBUG.RUNTIME_INFO;   RET BINARY_INTEGER; BEGIN   RET := DBMS_DEBUG.CONTINUE(RI, DBMS_DEBUG.ABORT_EXECUTION,     0 +     DBMS_DEBUG.INFO_GETLINEINFO +     DBMS_DEBUG.INFO_GETBREAKPOINT +     DBMS_DEBUG.INFO_GETSTACKDEPTH +     DBMS_DEBUG.INFO_GETOERINFO +     0); END; )");
        QTest::newRow("Abort")
            << QString::fromLatin1(debugblocks::kAbort)
            << QStringLiteral(R"(DECLARE   RET BINARY_INTEGER; BEGIN   RET := DBMS_DEBUG.ABORT; END; )");
        QTest::newRow("Detach") << QString::fromLatin1(debugblocks::kDetach)
                                << QStringLiteral(R"(BEGIN   DBMS_DEBUG.DETACH_SESSION; END; )");
        QTest::newRow("TargetRunning")
            << QString::fromLatin1(debugblocks::kTargetRunning)
            << QStringLiteral(
                   R"(DECLARE   RET BOOLEAN; BEGIN   RET := DBMS_DEBUG.TARGET_PROGRAM_RUNNING;   IF RET = TRUE THEN     :PRET := 1;   ELSE     :PRET := 0;   END IF; END; )");
        QTest::newRow("FindBreakpoint")
            << QString::fromLatin1(debugblocks::kFindBreakpoint)
            << QStringLiteral(
                   R"(DECLARE   BT DBMS_DEBUG.BREAKPOINT_TABLE;   I NUMBER; BEGIN   DBMS_DEBUG.SHOW_BREAKPOINTS(BT);   I := BT.FIRST();   WHILE (I IS NOT NULL) LOOP     IF ((:POWNER = BT(I).OWNER) AND (:PNAME = BT(I).NAME) AND (:PLINE = BT(I).LINE#)) THEN       :PFIND := 1;       EXIT;     END IF;     I := BT.NEXT(I);   END LOOP; END; )");
        QTest::newRow("SetBreakpoint")
            << QString::fromLatin1(debugblocks::kSetBreakpoint)
            << QStringLiteral(
                   R"(DECLARE   RI DBMS_DEBUG.RUNTIME_INFO;   PI DBMS_DEBUG.PROGRAM_INFO;   RET BINARY_INTEGER;   BP BINARY_INTEGER;   P_CURSOR BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(:PP_CURSOR);   P_TOPLEVEL BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(:PP_TOPLEVEL);   P_BODY BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(:PP_BODY);   P_TRIGGER BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(:PP_TRIGGER); BEGIN   IF P_CURSOR THEN     PI.NAMESPACE := DBMS_DEBUG.NAMESPACE_CURSOR;   ELSIF P_TOPLEVEL THEN     PI.NAMESPACE := DBMS_DEBUG.NAMESPACE_PKGSPEC_OR_TOPLEVEL;   ELSIF P_BODY THEN     PI.NAMESPACE := DBMS_DEBUG.NAMESPACE_PKG_BODY;   ELSIF P_TRIGGER THEN     PI.NAMESPACE := DBMS_DEBUG.NAMESPACE_TRIGGER;   ELSE     PI.NAMESPACE := NULL;   END IF;   PI.NAME := :PP_NAME;   PI.OWNER := :PP_OWNER;   PI.DBLINK := NULL;   PI.ENTRYPOINTNAME := NULL;   RET := DBMS_DEBUG.SET_BREAKPOINT(PI, :PP_LINE, BP);   :PRET := RET; END; )");
        QTest::newRow("BreakpointNumber")
            << QString::fromLatin1(debugblocks::kBreakpointNumber)
            << QStringLiteral(
                   R"(DECLARE   BT DBMS_DEBUG.BREAKPOINT_TABLE;   I NUMBER; BEGIN   DBMS_DEBUG.SHOW_BREAKPOINTS(BT);   I := BT.FIRST();   WHILE (I IS NOT NULL) LOOP     IF (:POWNER = BT(I).OWNER) AND (:PNAME = BT(I).NAME) AND (:PLINE = BT(I).LINE#) THEN       :PBRKPT := I;       EXIT;     END IF;     I := BT.NEXT(I);   END LOOP; END; )");
        QTest::newRow("DeleteBreakpoint")
            << QString::fromLatin1(debugblocks::kDeleteBreakpoint)
            << QStringLiteral(R"(BEGIN   :RET := DBMS_DEBUG.DELETE_BREAKPOINT(:BP); END; )");
        QTest::newRow("continue, 7 lines")
            << debugblocks::continueBlock(7)
            << QStringLiteral(
                   R"(DECLARE   RI DBMS_DEBUG.RUNTIME_INFO;   FIRST_LINE BINARY_INTEGER;   LAST_LINE BINARY_INTEGER;   SUFFIX VARCHAR2(4000);   SOURCE_LINES DBMS_DEBUG.VC2_TABLE;   TYPE TYP_TAB_VC2 IS TABLE OF VARCHAR2(4000) INDEX BY BINARY_INTEGER;   SOURCE_LIST TYP_TAB_VC2;   CUR_LINE BINARY_INTEGER;   CUR_REAL_LINE NUMBER;   BRKPT DBMS_DEBUG.BREAKPOINT_TABLE;   I NUMBER;   V_LINE NUMBER;   BRKPT_FLG BOOLEAN;   CNT NUMBER;   TRG_BODY VARCHAR2(4000);   POS1 NUMBER;   FUNCTION STR_FOR_REASON(RSN BINARY_INTEGER) RETURN VARCHAR2 IS     RSNT VARCHAR2(40);   BEGIN     IF RSN = DBMS_DEBUG.REASON_NONE THEN       RSNT := 'None';    ELSIF RI.REASON = DBMS_DEBUG.REASON_INTERPRETER_STARTING THEN       RSNT := 'Interpreter is starting.';    ELSIF RI.REASON = DBMS_DEBUG.REASON_BREAKPOINT THEN       RSNT := 'Hit a breakpoint';    ELSIF RI.REASON = DBMS_DEBUG.REASON_ENTER THEN       RSNT := 'Procedure entry';    ELSIF RI.REASON = DBMS_DEBUG.REASON_RETURN THEN       RSNT := 'Procedure is about to return';    ELSIF RI.REASON = DBMS_DEBUG.REASON_FINISH THEN       RSNT := 'Procedure is finished';    ELSIF RI.REASON = DBMS_DEBUG.REASON_LINE THEN       RSNT := 'Reached a new line';    ELSIF RI.REASON = DBMS_DEBUG.REASON_INTERRUPT THEN       RSNT := 'An interrupt occurred';    ELSIF RI.REASON = DBMS_DEBUG.REASON_EXCEPTION THEN       RSNT := 'An exception was raised';    ELSIF RI.REASON = DBMS_DEBUG.REASON_EXIT THEN       RSNT := 'Interpreter is exiting (old form)';    ELSIF RI.REASON = DBMS_DEBUG.REASON_KNL_EXIT THEN       RSNT := 'Kernel is exiting';    ELSIF RI.REASON = DBMS_DEBUG.REASON_HANDLER THEN       RSNT := 'Start exception-handler';    ELSIF RI.REASON = DBMS_DEBUG.REASON_TIMEOUT THEN       RSNT := 'A timeout occurred';    ELSIF RI.REASON = DBMS_DEBUG.REASON_INSTANTIATE THEN       RSNT := 'Instantiation block';    ELSIF RI.REASON = DBMS_DEBUG.REASON_ABORT THEN       RSNT := 'Interpreter is aborting';    ELSE       RSNT := 'Unknown reason';    END IF;     RETURN RSNT;   END;   FUNCTION STR_FOR_NAMESPACE(NSP BINARY_INTEGER) RETURN VARCHAR2 IS     NSPS VARCHAR2(50);   BEGIN     IF NSP = DBMS_DEBUG.NAMESPACE_CURSOR THEN       NSPS := 'Cursor (anonymous block)';    ELSIF NSP = DBMS_DEBUG.NAMESPACE_PKGSPEC_OR_TOPLEVEL THEN       NSPS := 'Package, procedure, function or object type';    ELSIF NSP = DBMS_DEBUG.NAMESPACE_PKG_BODY THEN       NSPS := 'Package body or type body';    ELSIF NSP = DBMS_DEBUG.NAMESPACE_TRIGGER THEN       NSPS := 'Triggers';    ELSE       NSPS := 'Unknown namespace';    END IF;     RETURN NSPS;   END; BEGIN   :RET := DBMS_DEBUG.CONTINUE(RI, :BRKFLG,     0 +     DBMS_DEBUG.INFO_GETLINEINFO +     DBMS_DEBUG.INFO_GETBREAKPOINT +     DBMS_DEBUG.INFO_GETSTACKDEPTH +     DBMS_DEBUG.INFO_GETOERINFO +     0);   :LINE := RI.LINE#;   :RSN := RI.REASON;   :POWNER := RI.PROGRAM.OWNER;   :PNAME := RI.PROGRAM.NAME;   :PSTKDPT := RI.STACKDEPTH;   IF :RET = DBMS_DEBUG.SUCCESS THEN     IF RI.REASON = DBMS_DEBUG.REASON_INTERPRETER_STARTING THEN       IF :BRKFLG = 2082 THEN         :RET := DBMS_DEBUG.CONTINUE(RI, DBMS_DEBUG.BREAK_NEXT_LINE,           0 +           DBMS_DEBUG.INFO_GETLINEINFO +           DBMS_DEBUG.INFO_GETBREAKPOINT +           DBMS_DEBUG.INFO_GETSTACKDEPTH +           DBMS_DEBUG.INFO_GETOERINFO +           0);         :LINE := RI.LINE#;         :RSN := RI.REASON;         :POWNER := RI.PROGRAM.OWNER;         :PNAME := RI.PROGRAM.NAME;         :PSTKDPT := RI.STACKDEPTH;       ELSIF :BRKFLG = 2062 THEN         :RET := DBMS_DEBUG.CONTINUE(RI, DBMS_DEBUG.BREAK_ANY_CALL,           0 +           DBMS_DEBUG.INFO_GETLINEINFO +           DBMS_DEBUG.INFO_GETBREAKPOINT +           DBMS_DEBUG.INFO_GETSTACKDEPTH +           DBMS_DEBUG.INFO_GETOERINFO +           0);         :LINE := RI.LINE#;         :RSN := RI.REASON;         :POWNER := RI.PROGRAM.OWNER;         :PNAME := RI.PROGRAM.NAME;         :PSTKDPT := RI.STACKDEPTH;       END IF;     END IF;     IF RI.OER <> 0 THEN       :ERRTEXT := NVL(RI.OER_TEXT, SQLERRM(-ABS(RI.OER)));     END IF;     :DBGINFO := 'Reason for break : ' || STR_FOR_REASON(RI.REASON) || CHR(13) || CHR(10);     IF RI.REASON = DBMS_DEBUG.REASON_KNL_EXIT THEN       RETURN;     ELSIF RI.REASON = DBMS_DEBUG.REASON_EXIT THEN       RETURN;     END IF;     :DBGINFO := :DBGINFO || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || 'Runtime Info' || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Line# : ' || RI.LINE# || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Terminated : ' || RI.TERMINATED || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Breakpoint : ' || RI.BREAKPOINT || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  StackDepth : ' || RI.STACKDEPTH || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  InterpreterDepth : ' || RI.INTERPRETERDEPTH || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Reason : ' || STR_FOR_REASON(RI.REASON) || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || 'Program Info' || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Namespace : ' || STR_FOR_NAMESPACE(RI.PROGRAM.NAMESPACE) || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Name : ' || RI.PROGRAM.NAME || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Owner : ' || RI.PROGRAM.OWNER || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Dblink : ' || RI.PROGRAM.DBLINK || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  Line# : ' || RI.PROGRAM.LINE# || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  LibunitType : ' || RI.PROGRAM.LIBUNITTYPE || CHR(13) || CHR(10);     :DBGINFO := :DBGINFO || '  EntrypointName : ' || RI.PROGRAM.ENTRYPOINTNAME || CHR(13) || CHR(10);     FIRST_LINE := 1;     IF RI.PROGRAM.NAME IS NULL THEN       LAST_LINE := 7;     ELSIF RI.REASON = DBMS_DEBUG.REASON_FINISH THEN       LAST_LINE := 7;     ELSE       LAST_LINE := RI.LINE# + :LINES_AFTER;     END IF;     IF (RI.PROGRAM.NAME IS NOT NULL) AND (RI.PROGRAM.OWNER IS NOT NULL) THEN       SELECT COUNT(OBJECT_NAME) INTO CNT FROM ALL_OBJECTS         WHERE OBJECT_NAME = RI.PROGRAM.NAME         AND OWNER = RI.PROGRAM.OWNER         AND OBJECT_TYPE = 'TRIGGER';       IF CNT > 0 THEN         SELECT TRIGGER_BODY INTO TRG_BODY FROM ALL_TRIGGERS           WHERE TRIGGER_NAME = RI.PROGRAM.NAME           AND OWNER = RI.PROGRAM.OWNER;         I := -1;         WHILE (INSTR(TRG_BODY, CHR(10)) <> 0) LOOP           POS1 := INSTR(TRG_BODY, CHR(10));           I := I + 1;           SOURCE_LIST(I) := SUBSTR(TRG_BODY, 1, Pos1);           TRG_BODY := SUBSTR(TRG_BODY, POS1 + 1);         END LOOP;         IF TRG_BODY IS NOT NULL THEN           I := I + 1;           SOURCE_LIST(I) := TRG_BODY;         END IF;       ELSE         SELECT MIN(LINE), MAX(LINE) INTO FIRST_LINE, LAST_LINE FROM ALL_SOURCE           WHERE NAME = RI.PROGRAM.NAME           AND OWNER = RI.PROGRAM.OWNER           AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE')          GROUP BY OWNER, NAME, TYPE;         FOR R IN (SELECT ROWNUM AS LINE, SUBSTR(TEXT, 1, 4000) AS TEXT FROM ALL_SOURCE           WHERE NAME = RI.PROGRAM.NAME           AND OWNER = RI.PROGRAM.OWNER           AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE')          AND LINE >= FIRST_LINE           AND LINE <= LAST_LINE           ORDER BY LINE) LOOP           SOURCE_LIST(R.LINE) := R.TEXT;         END LOOP;       END IF;     ELSE       DBMS_DEBUG.SHOW_SOURCE(FIRST_LINE, LAST_LINE, SOURCE_LINES);     END IF;     DBMS_DEBUG.SHOW_BREAKPOINTS(BRKPT);     I := BRKPT.FIRST();     WHILE I IS NOT NULL LOOP       IF ((RI.PROGRAM.NAME IS NULL) AND (BRKPT(I).NAME = '<ANONYMOUS>')) OR (RI.PROGRAM.NAME = BRKPT(I).NAME) THEN         IF (:BPLIST IS NOT NULL) THEN           :BPLIST := :BPLIST || ',';         END IF;         :BPLIST := :BPLIST || BRKPT(I).LINE#;       END IF;       I := BRKPT.NEXT(I);     END LOOP;     IF (RI.PROGRAM.NAME IS NOT NULL) AND (RI.PROGRAM.OWNER IS NOT NULL) THEN       CUR_LINE := SOURCE_LIST.FIRST();       WHILE CUR_LINE IS NOT NULL LOOP         CUR_REAL_LINE := CUR_LINE + FIRST_LINE - 1;         SUFFIX := SOURCE_LIST(CUR_LINE);         SUFFIX := TRANSLATE(SUFFIX, CHR(10), ' ');         SUFFIX := TRANSLATE(SUFFIX, CHR(13), ' ');         :DBGSOURCE := :DBGSOURCE || SUFFIX || CHR(13) || CHR(10);         CUR_LINE := SOURCE_LIST.NEXT(CUR_LINE);       END LOOP;     ELSE       CUR_LINE := SOURCE_LINES.FIRST();       WHILE CUR_LINE IS NOT NULL LOOP         CUR_REAL_LINE := CUR_LINE + FIRST_LINE - 1;         SUFFIX := SOURCE_LINES(CUR_LINE);         SUFFIX := TRANSLATE(SUFFIX, CHR(10), ' ');         SUFFIX := TRANSLATE(SUFFIX, CHR(13), ' ');         :DBGSOURCE := :DBGSOURCE || SUFFIX || CHR(13) || CHR(10);         CUR_LINE := SOURCE_LINES.NEXT(CUR_LINE);       END LOOP;     END IF;   ELSIF :RET = DBMS_DEBUG.ERROR_TIMEOUT THEN     :DBGINFO := '  Continue : error_timeout' || CHR(13) || CHR(10);   ELSIF :RET = DBMS_DEBUG.ERROR_COMMUNICATION THEN     :DBGINFO := '  Continue : error_communication' || CHR(13) || CHR(10);   ELSE     IF :RET = DBMS_DEBUG.ERROR_UNIMPLEMENTED THEN       :DBGINFO := '  Continue : general error unimplemented' || CHR(13) || CHR(10);     ELSIF :RET = DBMS_DEBUG.ERROR_DEFERRED THEN       :DBGINFO := '  Continue : general error deferred' || CHR(13) || CHR(10);     ELSIF :RET = DBMS_DEBUG.ERROR_EXCEPTION THEN       :DBGINFO := '  Continue : general error prove exception' || CHR(13) || CHR(10);     ELSIF :RET = DBMS_DEBUG.ERROR_COMMUNICATION THEN       :DBGINFO := '  Continue : general error communication error' || CHR(13) || CHR(10);     ELSIF :RET = DBMS_DEBUG.ERROR_TIMEOUT THEN       :DBGINFO := '  Continue : general error timeout' || CHR(13) || CHR(10);     END IF;   END IF; END; )");
        QTest::newRow("plsql debug") << QString::fromLatin1(debugblocks::kPlsqlDebug)
                                     << QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE ");
        QTest::newRow("banner") << QString::fromLatin1(debugblocks::kBanner)
                                << QStringLiteral("SELECT BANNER FROM V$VERSION ");
        // The anonymous block's lookups: the listed name '<ANONYMOUS>' and no owner.
        QTest::newRow("find anonymous")
            << QString::fromLatin1(debugblocks::kFindAnonymousBreakpoint)
            << QStringLiteral(
                   "DECLARE   BT DBMS_DEBUG.BREAKPOINT_TABLE;   I NUMBER; BEGIN   "
                   "DBMS_DEBUG.SHOW_BREAKPOINTS(BT);   I := BT.FIRST();   WHILE (I IS NOT NULL) LOOP     "
                   "IF ((BT(I).OWNER IS NULL) AND (BT(I).NAME = '<ANONYMOUS>') AND (:PLINE = BT(I).LINE#)) "
                   "THEN       :PFIND := 1;       EXIT;     END IF;     I := BT.NEXT(I);   END LOOP; END; ");
        QTest::newRow("anonymous number")
            << QString::fromLatin1(debugblocks::kAnonymousBreakpointNumber)
            << QStringLiteral(
                   "DECLARE   BT DBMS_DEBUG.BREAKPOINT_TABLE;   I NUMBER; BEGIN   "
                   "DBMS_DEBUG.SHOW_BREAKPOINTS(BT);   I := BT.FIRST();   WHILE (I IS NOT NULL) LOOP     "
                   "IF (BT(I).OWNER IS NULL) AND (BT(I).NAME = '<ANONYMOUS>') AND (:PLINE = BT(I).LINE#) "
                   "THEN       :PBRKPT := I;       EXIT;     END IF;     I := BT.NEXT(I);   END LOOP; END; ");
        // The window's two dictionary reads at a stop; a quote in a name stays inside its literal.
        QTest::newRow("last line")
            << DebugRunControl::maxLineSql(QStringLiteral("DBA_SOURCE"), QStringLiteral("HR"),
                                           QStringLiteral("O'K"))
            << QStringLiteral(
                   "SELECT MAX(LINE) AS MAX_LINE FROM DBA_SOURCE WHERE OWNER = 'HR' AND NAME = 'O''K' "
                   "AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE') ");
        QTest::newRow("unit kind")
            << DebugRunControl::objectTypeSql(QStringLiteral("ALL_OBJECTS"), QStringLiteral("HR"),
                                              QStringLiteral("PKG"))
            << QStringLiteral(
                   "SELECT OBJECT_TYPE FROM ALL_OBJECTS WHERE OWNER = 'HR' AND OBJECT_NAME = 'PKG' "
                   "AND (OBJECT_TYPE <> 'PACKAGE BODY' AND OBJECT_TYPE <> 'TYPE BODY') ");
    }

    void blocks()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void continueBlockLines()
    {
        // The number goes in as written, however many digits it has, and nowhere else.
        const QString block = debugblocks::continueBlock(2000);
        QCOMPARE(block.count(QStringLiteral("LAST_LINE := 2000; ")), 2);
        QCOMPARE(block.size(), debugblocks::continueBlock(7).size() + 6);
    }

    void breakFlags()
    {
        QCOMPARE(DebugRunControl::breakFlags(DebugCommand::Continue), 2562);
        QCOMPARE(DebugRunControl::breakFlags(DebugCommand::Step), 2082);
        QCOMPARE(DebugRunControl::breakFlags(DebugCommand::StepInto), 2062);
        QCOMPARE(DebugRunControl::breakFlags(DebugCommand::StepOut), 2562);
    }

    void commandLoops_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<DebugCommand>("command");
        QTest::addColumn<QList<DebugStop>>("stops");
        QTest::addColumn<DebugOutcome>("outcome");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("continueBack");

        using C = DebugCommand;
        using O = DebugOutcome;
        const QList<DebugStop> none;
        // Continue: stops at a breakpoint or handler, runs over lines and returns.
        QTest::newRow("continue to a breakpoint")
            << 0 << C::Continue
            << QList<DebugStop>{stop(ReasonLine), stop(ReasonFinish), stop(ReasonBreakpoint)} << O::Stopped
            << 3 << false;
        QTest::newRow("continue to a handler")
            << 0 << C::Continue << QList<DebugStop>{stop(ReasonHandler)} << O::Stopped << 1 << false;
        QTest::newRow("continue, exception")
            << 0 << C::Continue << QList<DebugStop>{stop(ReasonException)} << O::ErrorEnd << 1 << false;
        QTest::newRow("continue, abort")
            << 1 << C::Continue << QList<DebugStop>{stop(ReasonAbort, 2, kHr, kProc)} << O::ErrorEnd << 1
            << false;
        QTest::newRow("continue, exit of a statement")
            << 0 << C::Continue << QList<DebugStop>{stop(ReasonKernelExit, 0)} << O::Finished << 1 << false;
        QTest::newRow("continue, exit (old form) of a statement")
            << 0 << C::Continue << QList<DebugStop>{stop(ReasonExit, 1)} << O::Finished << 1 << false;
        // A stored unit: an exit counts only once the program has left every unit.
        QTest::newRow("continue, unit exits inside")
            << 1 << C::Continue
            << QList<DebugStop>{stop(ReasonExit, 2, kHr, kProc), stop(ReasonKernelExit, 1),
                                stop(ReasonKernelExit, 0)}
            << O::UnitFinished << 3 << false;
        QTest::newRow("continue, unit named at depth 0")
            << 1 << C::Continue
            << QList<DebugStop>{stop(ReasonKernelExit, 0, QString(), kProc), stop(ReasonKernelExit, 0)}
            << O::UnitFinished << 2 << false;
        QTest::newRow("continue, unit to a breakpoint")
            << 1 << C::Continue
            << QList<DebugStop>{stop(ReasonKernelExit, 1), stop(ReasonBreakpoint, 2, kHr, kProc)}
            << O::Stopped << 2 << false;
        // Step: a line, a breakpoint or a handler stops; the exits finish for both kinds.
        QTest::newRow("step to a line")
            << 0 << C::Step << QList<DebugStop>{stop(ReasonLine)} << O::Stopped << 1 << false;
        QTest::newRow("step over a return")
            << 0 << C::Step << QList<DebugStop>{stop(ReasonFinish), stop(ReasonBreakpoint)} << O::Stopped << 2
            << false;
        QTest::newRow("step, exception")
            << 0 << C::Step << QList<DebugStop>{stop(ReasonException)} << O::ErrorEnd << 1 << false;
        QTest::newRow("step, exit") << 0 << C::Step << QList<DebugStop>{stop(ReasonKernelExit, 0)}
                                    << O::Finished << 1 << false;
        QTest::newRow("step, unit's exit")
            << 1 << C::Step << QList<DebugStop>{stop(ReasonKernelExit, 2, kHr, kProc)} << O::Finished << 1
            << false;
        QTest::newRow("step back into the launcher block")
            << 1 << C::Step << QList<DebugStop>{stop(ReasonLine, 1)} << O::Stopped << 1 << true;
        QTest::newRow("step in the unit")
            << 1 << C::Step << QList<DebugStop>{stop(ReasonLine, 2, kHr, kProc)} << O::Stopped << 1 << false;
        QTest::newRow("step of a statement stays at depth 1")
            << 0 << C::Step << QList<DebugStop>{stop(ReasonLine, 1)} << O::Stopped << 1 << false;
        // Step into: one call; every reason but an error shows the stop, the exits included.
        QTest::newRow("step into a unit")
            << 1 << C::StepInto << QList<DebugStop>{stop(ReasonLine, 2, kHr, kProc)} << O::Stopped << 1
            << false;
        QTest::newRow("step into at the end")
            << 0 << C::StepInto << QList<DebugStop>{stop(ReasonKernelExit, 0)} << O::Stopped << 1 << false;
        QTest::newRow("step into, back in the launcher")
            << 1 << C::StepInto << QList<DebugStop>{stop(ReasonFinish, 1)} << O::Stopped << 1 << true;
        QTest::newRow("step into, exception")
            << 1 << C::StepInto << QList<DebugStop>{stop(ReasonException, 2, kHr, kProc)} << O::ErrorEnd << 1
            << false;
        // Step out runs over breakpoints and lines until the unit returns.
        QTest::newRow("step out over a breakpoint")
            << 1 << C::StepOut
            << QList<DebugStop>{stop(ReasonBreakpoint, 2, kHr, kProc), stop(ReasonLine, 2, kHr, kProc),
                                stop(ReasonFinish, 1)}
            << O::Stopped << 3 << true;
        QTest::newRow("step out to a handler")
            << 0 << C::StepOut << QList<DebugStop>{stop(ReasonHandler, 1)} << O::Stopped << 1 << false;
        QTest::newRow("step out, exit")
            << 0 << C::StepOut << QList<DebugStop>{stop(ReasonBreakpoint), stop(ReasonExit)} << O::Finished
            << 2 << false;
        QTest::newRow("step out, abort")
            << 0 << C::StepOut << QList<DebugStop>{stop(ReasonAbort)} << O::ErrorEnd << 1 << false;
        // No loop without an exit: a failed CONTINUE, a lost run and End leave every loop at once.
        for (const auto &[label, command] :
             {std::pair{"continue", C::Continue}, std::pair{"step", C::Step},
              std::pair{"step into", C::StepInto}, std::pair{"step out", C::StepOut}}) {
            QTest::addRow("%s, timeout", label)
                << 1 << command << QList<DebugStop>{failed(31)} << O::Failed << 1 << false;
            QTest::addRow("%s, after a return, communication", label)
                << 0 << command << QList<DebugStop>{stop(kReasonReturn, 2, kHr, kProc), failed(29)}
                << (command == C::StepInto ? O::Stopped : O::Failed) << (command == C::StepInto ? 1 : 2)
                << false;
            QTest::addRow("%s, run lost", label)
                << 0 << command << QList<DebugStop>{lost()} << O::Lost << 1 << false;
            QTest::addRow("%s, End pressed", label)
                << 1 << command << QList<DebugStop>{endPressed()} << O::Ended << 1 << false;
        }
    }

    void commandLoops()
    {
        QFETCH(int, kind);
        QFETCH(DebugCommand, command);
        QFETCH(QList<DebugStop>, stops);
        QFETCH(DebugOutcome, outcome);
        QFETCH(int, calls);
        QFETCH(bool, continueBack);

        Script script{stops, {}};
        const DebugRunControl control(kind);
        const DebugCommandResult r = control.run(command, [&](int f) { return script(f); });
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(r.calls, calls);
        QCOMPARE(r.continueBack, continueBack);
        QCOMPARE(script.flags, QList<int>(calls, DebugRunControl::breakFlags(command)));
        QCOMPARE(r.last.reason, stops.at(calls - 1).reason);
    }

    void endsPerKind()
    {
        QVERIFY(!DebugRunControl(0).errorEndClosesWindow());
        QVERIFY(DebugRunControl(1).errorEndClosesWindow());
        QVERIFY(!DebugRunControl(0).endClosesWindow());
        QVERIFY(DebugRunControl(1).endClosesWindow());
        QCOMPARE(DebugRunControl::finishedText(), QStringLiteral("実行が完了しました。"));
        QCOMPARE(DebugRunControl::unitFinishedText(kHr, kProc),
                 QStringLiteral("HR.ADD_JOB_HISTORY\n実行が完了しました。"));
    }

    void breakErrorTexts_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serverError");
        QTest::addColumn<QString>("expected");
        const QString zero = QStringLiteral("ORA-01476: divisor is equal to zero");
        QTest::newRow("anonymous block") << int(ReasonException) << 3 << QString() << QString() << QString()
                                         << QStringLiteral("3行目でエラーが発生しました。");
        QTest::newRow("procedure") << int(ReasonAbort) << 12 << kHr << kProc << QString()
                                   << QStringLiteral("HR.ADD_JOB_HISTORY\n12行目でエラーが発生しました。");
        QTest::newRow("owner only") << int(ReasonException) << 4 << kHr << QString() << QString()
                                    << QStringLiteral("4行目でエラーが発生しました。");
        QTest::newRow("not an error") << int(ReasonBreakpoint) << 3 << kHr << kProc << zero << QString();
        QTest::newRow("server error") << int(ReasonException) << 3 << QString() << QString() << zero
                                      << QStringLiteral("3行目でエラーが発生しました。\n") + zero;
        QTest::newRow("application error: the code alone")
            << int(ReasonException) << 3 << QString() << QString() << QStringLiteral("ORA-20001: ")
            << QStringLiteral("3行目でエラーが発生しました。\nORA-20001");
        QTest::newRow("server error in a unit")
            << int(ReasonException) << 12 << kHr << kProc
            << QStringLiteral("  ") + zero + QStringLiteral("\n")
            << QStringLiteral("HR.ADD_JOB_HISTORY\n12行目でエラーが発生しました。\n") + zero;
    }

    void breakErrorTexts()
    {
        QFETCH(int, reason);
        QFETCH(int, line);
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(QString, serverError);
        QFETCH(QString, expected);
        QCOMPARE(DebugRunControl::breakErrorText(reason, line, owner, name, serverError), expected);
        if (!expected.isEmpty())
            QCOMPARE(DebugRunControl::errorEndText(expected),
                     expected + QStringLiteral("\nデバッグを終了します。"));
    }
};

QTEST_GUILESS_MAIN(TstDebugRunControl)
#include "tst_debugrunctl.moc"
