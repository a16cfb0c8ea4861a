#pragma once

// The debugger window's calls of DBMS_DEBUG, each one block as the window joins its fragments.
// The window's run control and breakpoints send the texts of debugger/DebugBlocks.h; the watch,
// value and call-stack calls are kept here until their windows send them.

#include "debugger/DebugBlocks.h"

namespace debuggerblocks {

using namespace debugblocks;

inline constexpr const char *kWatchValue = R"(BEGIN   :RET := DBMS_DEBUG.GET_VALUE(:VARNAME, :FRAME, :VAL, NULL); EXCEPTION   WHEN OTHERS THEN     :RET := -1; END; )";
inline constexpr const char *kHintValue = R"(BEGIN   :FRAME := 0;   :RET := DBMS_DEBUG.GET_VALUE(:VARNAME, :FRAME, :VAL, NULL); EXCEPTION   WHEN OTHERS THEN     :RET := -1; END; )";
inline constexpr const char *kSetValue = R"(BEGIN   :RET := DBMS_DEBUG.SET_VALUE(:FRM, :VALUE); END;)";
inline constexpr const char *kFrameSource = R"(DECLARE   FIRST_LINE BINARY_INTEGER;   LAST_LINE BINARY_INTEGER;   FRM_NO BINARY_INTEGER;   SOURCE_LINES DBMS_DEBUG.VC2_TABLE;   CUR_LINE BINARY_INTEGER;   CUR_REAL_LINE NUMBER;   SUFFIX VARCHAR2(4000); BEGIN   FIRST_LINE := 1;   LAST_LINE := :PLAST_LINE;   FRM_NO := :PFRM_NO;   DBMS_DEBUG.SHOW_FRAME_SOURCE(FIRST_LINE, LAST_LINE, SOURCE_LINES, FRM_NO);   CUR_LINE := SOURCE_LINES.FIRST();   WHILE CUR_LINE IS NOT NULL LOOP     CUR_REAL_LINE := CUR_LINE + FIRST_LINE - 1;     SUFFIX := SOURCE_LINES(CUR_LINE);     SUFFIX := TRANSLATE(SUFFIX, CHR(10), ' ');     SUFFIX := TRANSLATE(SUFFIX, CHR(13), ' ');     :DBGSOURCE := :DBGSOURCE || SUFFIX || CHR(13) || CHR(10);     CUR_LINE := SOURCE_LINES.NEXT(CUR_LINE);   END LOOP; END; )";
inline constexpr const char *kBacktrace = R"(DECLARE   PKGS DBMS_DEBUG.BACKTRACE_TABLE;   I NUMBER;   SRC VARCHAR2(4000); BEGIN   DBMS_DEBUG.PRINT_BACKTRACE(PKGS);   I := PKGS.FIRST();   WHILE I IS NOT NULL LOOP     IF (PKGS(I).OWNER IS NULL) THEN       :PRET := :PRET || '  ' || I || ': 無名ブロック (' || PKGS(I).LINE# ||'行)';     ELSE       :PRET := :PRET || '  ' || I || ': ' || PKGS(I).OWNER || '.' || PKGS(I).NAME || ' (' || PKGS(I).LINE# ||'行)';     END IF;     IF ((PKGS(I).OWNER IS NOT NULL) AND (PKGS(I).NAME IS NOT NULL)) THEN       SELECT RTRIM(TEXT, CHR(13) || CHR(10)) INTO SRC FROM SYS.ALL_SOURCE WHERE OWNER = PKGS(I).OWNER AND NAME = PKGS(I).NAME AND LINE = PKGS(I).LINE# AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE') ;       :PRET := :PRET || '  ' || TRIM(SRC);     END IF;     :PRET := :PRET || CHR(13) || CHR(10);     :PFRMNO := :PFRMNO || I || CHR(13) || CHR(10);     I := PKGS.NEXT(I);   END LOOP; END; )";

} // namespace debuggerblocks
