#pragma once

// The PL/SQL blocks the debugger window sends, each exactly as the server package's
// documentation forms them (fragments joined with nothing between them), so that a
// comparison with the recorded texts shows any change. Binds are named in each comment.
// Header-only: the engine's tests send the same texts without linking the windows' logic.

#include <QString>

namespace debugblocks {

// Compiles the target session's PL/SQL with debug information.
inline constexpr const char *kPlsqlDebug = "ALTER SESSION SET PLSQL_DEBUG = TRUE ";

// The server's banner, first row.
inline constexpr const char *kBanner = "SELECT BANNER FROM V$VERSION ";

// The probe version of the server package: PMAJOR, PMINOR (integer out).
inline constexpr const char *kProbe = "BEGIN "
                                      "  DBMS_DEBUG.PROBE_VERSION(:PMAJOR, :PMINOR); "
                                      "END; ";

// Opens the target side: PRET (string out), the debug session id, empty on failure.
inline constexpr const char *kInitialize = "BEGIN "
                                           "  :PRET := DBMS_DEBUG.INITIALIZE; "
                                           "EXCEPTION "
                                           "  WHEN OTHERS THEN "
                                           "    :PRET := ''; "
                                           "END; ";

// Marks the target session for debugging: PRET (integer out), -1 on failure.
inline constexpr const char *kDebugOn = "BEGIN "
                                        "  DBMS_DEBUG.DEBUG_ON; "
                                        "  :PRET := 1; "
                                        "EXCEPTION "
                                        "  WHEN OTHERS THEN "
                                        "    :PRET := -1; "
                                        "END; ";

// Attaches the debug session: PSID (string in); PRET (integer out), -1 on failure.
inline constexpr const char *kAttach = "BEGIN "
                                       "  DBMS_DEBUG.ATTACH_SESSION(:PSID); "
                                       "  :PRET := 1; "
                                       "EXCEPTION "
                                       "  WHEN OTHERS THEN "
                                       "    :PRET := -1; "
                                       "END; ";

// Waits for the target to start PL/SQL: PRET (integer out).
inline constexpr const char *kSynchronize = "DECLARE "
                                            "  RI DBMS_DEBUG.RUNTIME_INFO; "
                                            "BEGIN "
                                            "  :PRET := DBMS_DEBUG.SYNCHRONIZE(RI, "
                                            "    0 + "
                                            "    DBMS_DEBUG.INFO_GETSTACKDEPTH + "
                                            "    DBMS_DEBUG.INFO_GETBREAKPOINT + "
                                            "    DBMS_DEBUG.INFO_GETLINEINFO + "
                                            "    0); "
                                            "EXCEPTION "
                                            "  WHEN OTHERS THEN "
                                            "    :PRET := -1; "
                                            "END; ";

// Ends the target on servers of major version 10 and lower.
inline constexpr const char *kContinueAbort = "DECLARE "
                                              "  RI DBMS_DEBUG.RUNTIME_INFO; "
                                              "  RET BINARY_INTEGER; "
                                              "BEGIN "
                                              "  RET := DBMS_DEBUG.CONTINUE(RI, DBMS_DEBUG.ABORT_EXECUTION, "
                                              "    0 + "
                                              "    DBMS_DEBUG.INFO_GETLINEINFO + "
                                              "    DBMS_DEBUG.INFO_GETBREAKPOINT + "
                                              "    DBMS_DEBUG.INFO_GETSTACKDEPTH + "
                                              "    DBMS_DEBUG.INFO_GETOERINFO + "
                                              "    0); "
                                              "END; ";

// Ends the target on later servers.
inline constexpr const char *kAbort = "DECLARE "
                                      "  RET BINARY_INTEGER; "
                                      "BEGIN "
                                      "  RET := DBMS_DEBUG.ABORT; "
                                      "END; ";

// Detaches the debug session.
inline constexpr const char *kDetach = "BEGIN "
                                       "  DBMS_DEBUG.DETACH_SESSION; "
                                       "END; ";

// Whether the target still runs: PRET (integer out), 1 or 0.
inline constexpr const char *kTargetRunning = "DECLARE "
                                              "  RET BOOLEAN; "
                                              "BEGIN "
                                              "  RET := DBMS_DEBUG.TARGET_PROGRAM_RUNNING; "
                                              "  IF RET = TRUE THEN "
                                              "    :PRET := 1; "
                                              "  ELSE "
                                              "    :PRET := 0; "
                                              "  END IF; "
                                              "END; ";

// Whether a breakpoint of a named unit is set: POWNER, PNAME, PLINE (in); PFIND (integer out).
inline constexpr const char *kFindBreakpoint =
    "DECLARE "
    "  BT DBMS_DEBUG.BREAKPOINT_TABLE; "
    "  I NUMBER; "
    "BEGIN "
    "  DBMS_DEBUG.SHOW_BREAKPOINTS(BT); "
    "  I := BT.FIRST(); "
    "  WHILE (I IS NOT NULL) LOOP "
    "    IF ((:POWNER = BT(I).OWNER) AND (:PNAME = BT(I).NAME) AND (:PLINE = BT(I).LINE#)) THEN "
    "      :PFIND := 1; "
    "      EXIT; "
    "    END IF; "
    "    I := BT.NEXT(I); "
    "  END LOOP; "
    "END; ";

// Sets a breakpoint: PP_LINE, PP_NAME, PP_OWNER, PP_CURSOR, PP_TOPLEVEL, PP_BODY, PP_TRIGGER (in); PRET
// (integer out).
inline constexpr const char *kSetBreakpoint = "DECLARE "
                                              "  RI DBMS_DEBUG.RUNTIME_INFO; "
                                              "  PI DBMS_DEBUG.PROGRAM_INFO; "
                                              "  RET BINARY_INTEGER; "
                                              "  BP BINARY_INTEGER; "
                                              "  P_CURSOR BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(:PP_CURSOR); "
                                              "  P_TOPLEVEL BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(:PP_TOPLEVEL); "
                                              "  P_BODY BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(:PP_BODY); "
                                              "  P_TRIGGER BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(:PP_TRIGGER); "
                                              "BEGIN "
                                              "  IF P_CURSOR THEN "
                                              "    PI.NAMESPACE := DBMS_DEBUG.NAMESPACE_CURSOR; "
                                              "  ELSIF P_TOPLEVEL THEN "
                                              "    PI.NAMESPACE := DBMS_DEBUG.NAMESPACE_PKGSPEC_OR_TOPLEVEL; "
                                              "  ELSIF P_BODY THEN "
                                              "    PI.NAMESPACE := DBMS_DEBUG.NAMESPACE_PKG_BODY; "
                                              "  ELSIF P_TRIGGER THEN "
                                              "    PI.NAMESPACE := DBMS_DEBUG.NAMESPACE_TRIGGER; "
                                              "  ELSE "
                                              "    PI.NAMESPACE := NULL; "
                                              "  END IF; "
                                              "  PI.NAME := :PP_NAME; "
                                              "  PI.OWNER := :PP_OWNER; "
                                              "  PI.DBLINK := NULL; "
                                              "  PI.ENTRYPOINTNAME := NULL; "
                                              "  RET := DBMS_DEBUG.SET_BREAKPOINT(PI, :PP_LINE, BP); "
                                              "  :PRET := RET; "
                                              "END; ";

// The number of a named unit's breakpoint: POWNER, PNAME, PLINE (in); PBRKPT (integer out).
inline constexpr const char *kBreakpointNumber =
    "DECLARE "
    "  BT DBMS_DEBUG.BREAKPOINT_TABLE; "
    "  I NUMBER; "
    "BEGIN "
    "  DBMS_DEBUG.SHOW_BREAKPOINTS(BT); "
    "  I := BT.FIRST(); "
    "  WHILE (I IS NOT NULL) LOOP "
    "    IF (:POWNER = BT(I).OWNER) AND (:PNAME = BT(I).NAME) AND (:PLINE = BT(I).LINE#) THEN "
    "      :PBRKPT := I; "
    "      EXIT; "
    "    END IF; "
    "    I := BT.NEXT(I); "
    "  END LOOP; "
    "END; ";

// Deletes a breakpoint: BP (integer in); RET (integer out).
inline constexpr const char *kDeleteBreakpoint = "BEGIN "
                                                 "  :RET := DBMS_DEBUG.DELETE_BREAKPOINT(:BP); "
                                                 "END; ";
// The lookups of a breakpoint in an anonymous block. The server lists such breakpoints
// under the name '<ANONYMOUS>' with no owner, which the named forms above never match
// (a NULL never equals): PLINE (in); PFIND or PBRKPT (integer out).
inline constexpr const char *kFindAnonymousBreakpoint =
    "DECLARE "
    "  BT DBMS_DEBUG.BREAKPOINT_TABLE; "
    "  I NUMBER; "
    "BEGIN "
    "  DBMS_DEBUG.SHOW_BREAKPOINTS(BT); "
    "  I := BT.FIRST(); "
    "  WHILE (I IS NOT NULL) LOOP "
    "    IF ((BT(I).OWNER IS NULL) AND (BT(I).NAME = '<ANONYMOUS>') AND (:PLINE = BT(I).LINE#)) THEN "
    "      :PFIND := 1; "
    "      EXIT; "
    "    END IF; "
    "    I := BT.NEXT(I); "
    "  END LOOP; "
    "END; ";

inline constexpr const char *kAnonymousBreakpointNumber =
    "DECLARE "
    "  BT DBMS_DEBUG.BREAKPOINT_TABLE; "
    "  I NUMBER; "
    "BEGIN "
    "  DBMS_DEBUG.SHOW_BREAKPOINTS(BT); "
    "  I := BT.FIRST(); "
    "  WHILE (I IS NOT NULL) LOOP "
    "    IF (BT(I).OWNER IS NULL) AND (BT(I).NAME = '<ANONYMOUS>') AND (:PLINE = BT(I).LINE#) THEN "
    "      :PBRKPT := I; "
    "      EXIT; "
    "    END IF; "
    "    I := BT.NEXT(I); "
    "  END LOOP; "
    "END; ";

// The CONTINUE call and everything shown about the stop, in two places the number of lines
// of the statement debugged: RET, RSN, LINE, PSTKDPT (integer out); BRKFLG, LINES_AFTER
// (integer in); POWNER, PNAME, DBGINFO, DBGSOURCE, BPLIST, ERRTEXT (string out). ERRTEXT is the
// server's text of the error a stop by exception is about.
inline constexpr const char *kContinueHead =
    "DECLARE   RI DBMS_DEBUG.RUNTIME_INFO;   FIRST_LINE BINARY_INTEGER; "
    "  LAST_LINE BINARY_INTEGER;   SUFFIX VARCHAR2(4000); "
    "  SOURCE_LINES DBMS_DEBUG.VC2_TABLE; "
    "  TYPE TYP_TAB_VC2 IS TABLE OF VARCHAR2(4000) INDEX BY BINARY_INTEGER; "
    "  SOURCE_LIST TYP_TAB_VC2;   CUR_LINE BINARY_INTEGER;   CUR_REAL_LINE NUMBER; "
    "  BRKPT DBMS_DEBUG.BREAKPOINT_TABLE;   I NUMBER;   V_LINE NUMBER;   BRKPT_FLG BOOLEAN; "
    "  CNT NUMBER;   TRG_BODY VARCHAR2(4000);   POS1 NUMBER; "
    "  FUNCTION STR_FOR_REASON(RSN BINARY_INTEGER) RETURN VARCHAR2 IS     RSNT VARCHAR2(40); "
    "  BEGIN     IF RSN = DBMS_DEBUG.REASON_NONE THEN       RSNT := 'None';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_INTERPRETER_STARTING THEN     "
    "  RSNT := 'Interpreter is starting.';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_BREAKPOINT THEN       RSNT := 'Hit a breakpoint'; "
    "   ELSIF RI.REASON = DBMS_DEBUG.REASON_ENTER THEN       RSNT := 'Procedure entry';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_RETURN THEN     "
    "  RSNT := 'Procedure is about to return';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_FINISH THEN     "
    "  RSNT := 'Procedure is finished';    ELSIF RI.REASON = DBMS_DEBUG.REASON_LINE THEN     "
    "  RSNT := 'Reached a new line';    ELSIF RI.REASON = DBMS_DEBUG.REASON_INTERRUPT THEN   "
    "    RSNT := 'An interrupt occurred';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_EXCEPTION THEN     "
    "  RSNT := 'An exception was raised';    ELSIF RI.REASON = DBMS_DEBUG.REASON_EXIT THEN   "
    "    RSNT := 'Interpreter is exiting (old form)';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_KNL_EXIT THEN       RSNT := 'Kernel is exiting';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_HANDLER THEN     "
    "  RSNT := 'Start exception-handler';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_TIMEOUT THEN       RSNT := 'A timeout occurred';  "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_INSTANTIATE THEN     "
    "  RSNT := 'Instantiation block';    ELSIF RI.REASON = DBMS_DEBUG.REASON_ABORT THEN     "
    "  RSNT := 'Interpreter is aborting';    ELSE       RSNT := 'Unknown reason';    END IF; "
    "    RETURN RSNT;   END; "
    "  FUNCTION STR_FOR_NAMESPACE(NSP BINARY_INTEGER) RETURN VARCHAR2 IS   "
    "  NSPS VARCHAR2(50);   BEGIN     IF NSP = DBMS_DEBUG.NAMESPACE_CURSOR THEN     "
    "  NSPS := 'Cursor (anonymous block)';  "
    "  ELSIF NSP = DBMS_DEBUG.NAMESPACE_PKGSPEC_OR_TOPLEVEL THEN     "
    "  NSPS := 'Package, procedure, function or object type';  "
    "  ELSIF NSP = DBMS_DEBUG.NAMESPACE_PKG_BODY THEN     "
    "  NSPS := 'Package body or type body';    ELSIF NSP = DBMS_DEBUG.NAMESPACE_TRIGGER THEN "
    "      NSPS := 'Triggers';    ELSE       NSPS := 'Unknown namespace';    END IF;   "
    "  RETURN NSPS;   END; BEGIN   :RET := DBMS_DEBUG.CONTINUE(RI, :BRKFLG,     0 +   "
    "  DBMS_DEBUG.INFO_GETLINEINFO +     DBMS_DEBUG.INFO_GETBREAKPOINT +   "
    "  DBMS_DEBUG.INFO_GETSTACKDEPTH +     DBMS_DEBUG.INFO_GETOERINFO +     0); "
    "  :LINE := RI.LINE#;   :RSN := RI.REASON;   :POWNER := RI.PROGRAM.OWNER; "
    "  :PNAME := RI.PROGRAM.NAME;   :PSTKDPT := RI.STACKDEPTH; "
    "  IF :RET = DBMS_DEBUG.SUCCESS THEN   "
    "  IF RI.REASON = DBMS_DEBUG.REASON_INTERPRETER_STARTING THEN     "
    "  IF :BRKFLG = 2082 THEN       "
    "  :RET := DBMS_DEBUG.CONTINUE(RI, DBMS_DEBUG.BREAK_NEXT_LINE,           0 +         "
    "  DBMS_DEBUG.INFO_GETLINEINFO +           DBMS_DEBUG.INFO_GETBREAKPOINT +         "
    "  DBMS_DEBUG.INFO_GETSTACKDEPTH +           DBMS_DEBUG.INFO_GETOERINFO +           0);  "
    "       :LINE := RI.LINE#;         :RSN := RI.REASON;       "
    "  :POWNER := RI.PROGRAM.OWNER;         :PNAME := RI.PROGRAM.NAME;       "
    "  :PSTKDPT := RI.STACKDEPTH;       ELSIF :BRKFLG = 2062 THEN       "
    "  :RET := DBMS_DEBUG.CONTINUE(RI, DBMS_DEBUG.BREAK_ANY_CALL,           0 +         "
    "  DBMS_DEBUG.INFO_GETLINEINFO +           DBMS_DEBUG.INFO_GETBREAKPOINT +         "
    "  DBMS_DEBUG.INFO_GETSTACKDEPTH +           DBMS_DEBUG.INFO_GETOERINFO +           0);  "
    "       :LINE := RI.LINE#;         :RSN := RI.REASON;       "
    "  :POWNER := RI.PROGRAM.OWNER;         :PNAME := RI.PROGRAM.NAME;       "
    "  :PSTKDPT := RI.STACKDEPTH;       END IF;     END IF;   "
    "  IF RI.OER <> 0 THEN       :ERRTEXT := NVL(RI.OER_TEXT, SQLERRM(-ABS(RI.OER)));     END IF;   "
    "  :DBGINFO := 'Reason for break : ' || STR_FOR_REASON(RI.REASON) || CHR(13) || CHR(10); "
    "    IF RI.REASON = DBMS_DEBUG.REASON_KNL_EXIT THEN       RETURN;   "
    "  ELSIF RI.REASON = DBMS_DEBUG.REASON_EXIT THEN       RETURN;     END IF;   "
    "  :DBGINFO := :DBGINFO || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || 'Runtime Info' || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  Line# : ' || RI.LINE# || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  Terminated : ' || RI.TERMINATED || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  Breakpoint : ' || RI.BREAKPOINT || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  StackDepth : ' || RI.STACKDEPTH || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  InterpreterDepth : ' || RI.INTERPRETERDEPTH || CHR(13) || CHR(10); "
    "  "
    "  :DBGINFO := :DBGINFO || '  Reason : ' || STR_FOR_REASON(RI.REASON) || CHR(13) || CHR(10); "
    "    :DBGINFO := :DBGINFO || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || 'Program Info' || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  Namespace : ' || STR_FOR_NAMESPACE(RI.PROGRAM.NAMESPACE) || CHR(13) || "
    "CHR(10); "
    "    :DBGINFO := :DBGINFO || '  Name : ' || RI.PROGRAM.NAME || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  Owner : ' || RI.PROGRAM.OWNER || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  Dblink : ' || RI.PROGRAM.DBLINK || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  Line# : ' || RI.PROGRAM.LINE# || CHR(13) || CHR(10);   "
    "  :DBGINFO := :DBGINFO || '  LibunitType : ' || RI.PROGRAM.LIBUNITTYPE || CHR(13) || CHR(10); "
    "  "
    "  :DBGINFO := :DBGINFO || '  EntrypointName : ' || RI.PROGRAM.ENTRYPOINTNAME || CHR(13) || CHR(10); "
    "    FIRST_LINE := 1;     IF RI.PROGRAM.NAME IS NULL THEN       LAST_LINE := ";

inline constexpr const char *kContinueMiddle =
    ";     ELSIF RI.REASON = DBMS_DEBUG.REASON_FINISH THEN       LAST_LINE := ";

inline constexpr const char *kContinueTail =
    ";     ELSE       LAST_LINE := RI.LINE# + :LINES_AFTER;     END IF;   "
    "  IF (RI.PROGRAM.NAME IS NOT NULL) AND (RI.PROGRAM.OWNER IS NOT NULL) THEN     "
    "  SELECT COUNT(OBJECT_NAME) INTO CNT FROM ALL_OBJECTS       "
    "  WHERE OBJECT_NAME = RI.PROGRAM.NAME         AND OWNER = RI.PROGRAM.OWNER       "
    "  AND OBJECT_TYPE = 'TRIGGER';       IF CNT > 0 THEN       "
    "  SELECT TRIGGER_BODY INTO TRG_BODY FROM ALL_TRIGGERS         "
    "  WHERE TRIGGER_NAME = RI.PROGRAM.NAME           AND OWNER = RI.PROGRAM.OWNER;       "
    "  I := -1;         WHILE (INSTR(TRG_BODY, CHR(10)) <> 0) LOOP         "
    "  POS1 := INSTR(TRG_BODY, CHR(10));           I := I + 1;         "
    "  SOURCE_LIST(I) := SUBSTR(TRG_BODY, 1, Pos1);         "
    "  TRG_BODY := SUBSTR(TRG_BODY, POS1 + 1);         END LOOP;       "
    "  IF TRG_BODY IS NOT NULL THEN           I := I + 1;         "
    "  SOURCE_LIST(I) := TRG_BODY;         END IF;       ELSE       "
    "  SELECT MIN(LINE), MAX(LINE) INTO FIRST_LINE, LAST_LINE FROM ALL_SOURCE         "
    "  WHERE NAME = RI.PROGRAM.NAME           AND OWNER = RI.PROGRAM.OWNER         "
    "  AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE')          GROUP BY OWNER, NAME, TYPE;       "
    "  FOR R IN (SELECT ROWNUM AS LINE, SUBSTR(TEXT, 1, 4000) AS TEXT FROM ALL_SOURCE        "
    "   WHERE NAME = RI.PROGRAM.NAME           AND OWNER = RI.PROGRAM.OWNER         "
    "  AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE')          AND LINE >= FIRST_LINE         "
    "  AND LINE <= LAST_LINE           ORDER BY LINE) LOOP         "
    "  SOURCE_LIST(R.LINE) := R.TEXT;         END LOOP;       END IF;     ELSE     "
    "  DBMS_DEBUG.SHOW_SOURCE(FIRST_LINE, LAST_LINE, SOURCE_LINES);     END IF;   "
    "  DBMS_DEBUG.SHOW_BREAKPOINTS(BRKPT);     I := BRKPT.FIRST();   "
    "  WHILE I IS NOT NULL LOOP     "
    "  IF ((RI.PROGRAM.NAME IS NULL) AND (BRKPT(I).NAME = '<ANONYMOUS>')) OR (RI.PROGRAM.NAME = "
    "BRKPT(I).NAME) THEN "
    "        IF (:BPLIST IS NOT NULL) THEN           :BPLIST := :BPLIST || ',';       "
    "  END IF;         :BPLIST := :BPLIST || BRKPT(I).LINE#;       END IF;     "
    "  I := BRKPT.NEXT(I);     END LOOP;   "
    "  IF (RI.PROGRAM.NAME IS NOT NULL) AND (RI.PROGRAM.OWNER IS NOT NULL) THEN     "
    "  CUR_LINE := SOURCE_LIST.FIRST();       WHILE CUR_LINE IS NOT NULL LOOP       "
    "  CUR_REAL_LINE := CUR_LINE + FIRST_LINE - 1;         SUFFIX := SOURCE_LIST(CUR_LINE);  "
    "       SUFFIX := TRANSLATE(SUFFIX, CHR(10), ' ');       "
    "  SUFFIX := TRANSLATE(SUFFIX, CHR(13), ' ');       "
    "  :DBGSOURCE := :DBGSOURCE || SUFFIX || CHR(13) || CHR(10);       "
    "  CUR_LINE := SOURCE_LIST.NEXT(CUR_LINE);       END LOOP;     ELSE     "
    "  CUR_LINE := SOURCE_LINES.FIRST();       WHILE CUR_LINE IS NOT NULL LOOP       "
    "  CUR_REAL_LINE := CUR_LINE + FIRST_LINE - 1;         SUFFIX := SOURCE_LINES(CUR_LINE); "
    "        SUFFIX := TRANSLATE(SUFFIX, CHR(10), ' ');       "
    "  SUFFIX := TRANSLATE(SUFFIX, CHR(13), ' ');       "
    "  :DBGSOURCE := :DBGSOURCE || SUFFIX || CHR(13) || CHR(10);       "
    "  CUR_LINE := SOURCE_LINES.NEXT(CUR_LINE);       END LOOP;     END IF; "
    "  ELSIF :RET = DBMS_DEBUG.ERROR_TIMEOUT THEN   "
    "  :DBGINFO := '  Continue : error_timeout' || CHR(13) || CHR(10); "
    "  ELSIF :RET = DBMS_DEBUG.ERROR_COMMUNICATION THEN   "
    "  :DBGINFO := '  Continue : error_communication' || CHR(13) || CHR(10);   ELSE   "
    "  IF :RET = DBMS_DEBUG.ERROR_UNIMPLEMENTED THEN     "
    "  :DBGINFO := '  Continue : general error unimplemented' || CHR(13) || CHR(10);   "
    "  ELSIF :RET = DBMS_DEBUG.ERROR_DEFERRED THEN     "
    "  :DBGINFO := '  Continue : general error deferred' || CHR(13) || CHR(10);   "
    "  ELSIF :RET = DBMS_DEBUG.ERROR_EXCEPTION THEN     "
    "  :DBGINFO := '  Continue : general error prove exception' || CHR(13) || CHR(10);   "
    "  ELSIF :RET = DBMS_DEBUG.ERROR_COMMUNICATION THEN     "
    "  :DBGINFO := '  Continue : general error communication error' || CHR(13) || CHR(10);   "
    "  ELSIF :RET = DBMS_DEBUG.ERROR_TIMEOUT THEN     "
    "  :DBGINFO := '  Continue : general error timeout' || CHR(13) || CHR(10);     END IF; "
    "  END IF; END; ";

// The CONTINUE block for a statement of `lines` lines.
inline QString continueBlock(int lines)
{
    const QString n = QString::number(lines);
    return QString::fromLatin1(kContinueHead) + n + QString::fromLatin1(kContinueMiddle) + n +
           QString::fromLatin1(kContinueTail);
}

} // namespace debugblocks
