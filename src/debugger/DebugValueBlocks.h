#pragma once

// The PL/SQL blocks that read and write the target's variables, list its call stack and read a
// frame's source, with the texts their results are shown as. Names, frames and the assignment
// text reach the server only as binds, never spliced into a block. Header-only, like
// DebugBlocks.h: the engine's tests send the same texts.

#include <QString>

namespace debugblocks {

// A watch row's value: FRAME (integer in), VARNAME (string in); RET (integer out), -1 when the
// call itself failed; VAL (string out).
inline constexpr const char *kGetValue = "BEGIN "
                                         "  :RET := DBMS_DEBUG.GET_VALUE(:VARNAME, :FRAME, :VAL, NULL); "
                                         "EXCEPTION "
                                         "  WHEN OTHERS THEN "
                                         "    :RET := -1; "
                                         "END; ";

// The value under the editor's selection, always in the frame of the stop: VARNAME (string in);
// RET, FRAME (integer out); VAL (string out).
inline constexpr const char *kHintValue = "BEGIN "
                                          "  :FRAME := 0; "
                                          "  :RET := DBMS_DEBUG.GET_VALUE(:VARNAME, :FRAME, :VAL, NULL); "
                                          "EXCEPTION "
                                          "  WHEN OTHERS THEN "
                                          "    :RET := -1; "
                                          "END; ";

// Writes a variable: FRM (integer in), VALUE (string in, one assignment statement); RET
// (integer out). No exception section: a server error reaches the caller.
inline constexpr const char *kSetValue = "BEGIN "
                                         "  :RET := DBMS_DEBUG.SET_VALUE(:FRM, :VALUE); "
                                         "END;";

// A frame's source from its first line to PLAST_LINE: PLAST_LINE, PFRM_NO (integer in);
// DBGSOURCE (string out), every line ended by CR LF.
#define DEBUGBLOCKS_FRAME_SOURCE(firstLine)                                                                  \
    "DECLARE "                                                                                               \
    "  FIRST_LINE BINARY_INTEGER; "                                                                          \
    "  LAST_LINE BINARY_INTEGER; "                                                                           \
    "  FRM_NO BINARY_INTEGER; "                                                                              \
    "  SOURCE_LINES DBMS_DEBUG.VC2_TABLE; "                                                                  \
    "  CUR_LINE BINARY_INTEGER; "                                                                            \
    "  CUR_REAL_LINE NUMBER; "                                                                               \
    "  SUFFIX VARCHAR2(4000); "                                                                              \
    "BEGIN " firstLine "  LAST_LINE := :PLAST_LINE; "                                                        \
    "  FRM_NO := :PFRM_NO; "                                                                                 \
    "  DBMS_DEBUG.SHOW_FRAME_SOURCE(FIRST_LINE, LAST_LINE, SOURCE_LINES, FRM_NO); "                          \
    "  CUR_LINE := SOURCE_LINES.FIRST(); "                                                                   \
    "  WHILE CUR_LINE IS NOT NULL LOOP "                                                                     \
    "    CUR_REAL_LINE := CUR_LINE + FIRST_LINE - 1; "                                                       \
    "    SUFFIX := SOURCE_LINES(CUR_LINE); "                                                                 \
    "    SUFFIX := TRANSLATE(SUFFIX, CHR(10), ' '); "                                                        \
    "    SUFFIX := TRANSLATE(SUFFIX, CHR(13), ' '); "                                                        \
    "    :DBGSOURCE := :DBGSOURCE || SUFFIX || CHR(13) || CHR(10); "                                         \
    "    CUR_LINE := SOURCE_LINES.NEXT(CUR_LINE); "                                                          \
    "  END LOOP; "                                                                                           \
    "END; "

inline constexpr const char *kFrameSource = DEBUGBLOCKS_FRAME_SOURCE("  FIRST_LINE := 1; ");

// The same from line PFIRST_LINE (integer in) on.
inline constexpr const char *kFrameSourceFrom = DEBUGBLOCKS_FRAME_SOURCE("  FIRST_LINE := :PFIRST_LINE; ");

#undef DEBUGBLOCKS_FRAME_SOURCE

// The call stack, one line per frame in the order of the backtrace table: PRET (string out),
// "  <index>: 無名ブロック (<line>行)" or "  <index>: OWNER.NAME (<line>行)  <trimmed source
// line>", each ended by CR LF; PFRMNO (string out), the frame indexes, one per line. A frame
// whose source line cannot be read is listed without it instead of failing the whole list,
// which would leave the previous stop's rows on screen. A trigger frame is listed without
// source: the server counts its lines from the trigger body, ALL_SOURCE from its header.
inline constexpr const char *kBacktrace =
    "DECLARE "
    "  PKGS DBMS_DEBUG.BACKTRACE_TABLE; "
    "  I NUMBER; "
    "  SRC VARCHAR2(4000); "
    "BEGIN "
    "  DBMS_DEBUG.PRINT_BACKTRACE(PKGS); "
    "  I := PKGS.FIRST(); "
    "  WHILE I IS NOT NULL LOOP "
    "    IF (PKGS(I).OWNER IS NULL) THEN "
    "      :PRET := :PRET || '  ' || I || ': 無名ブロック (' || PKGS(I).LINE# ||'行)'; "
    "    ELSE "
    "      :PRET := :PRET || '  ' || I || ': ' || PKGS(I).OWNER || '.' || PKGS(I).NAME || ' (' || "
    "PKGS(I).LINE# "
    "||'行)'; "
    "    END IF; "
    "    IF ((PKGS(I).OWNER IS NOT NULL) AND (PKGS(I).NAME IS NOT NULL) "
    "        AND (NVL(PKGS(I).NAMESPACE, -1) <> DBMS_DEBUG.NAMESPACE_TRIGGER)) THEN "
    "      BEGIN "
    "        SELECT RTRIM(TEXT, CHR(13) || CHR(10)) INTO SRC FROM SYS.ALL_SOURCE WHERE OWNER = PKGS(I).OWNER "
    "AND "
    "NAME = PKGS(I).NAME AND LINE = PKGS(I).LINE# AND (TYPE <> 'PACKAGE' AND TYPE <> 'TYPE') ; "
    "        :PRET := :PRET || '  ' || TRIM(SRC); "
    "      EXCEPTION "
    "        WHEN NO_DATA_FOUND THEN "
    "          NULL; "
    "      END; "
    "    END IF; "
    "    :PRET := :PRET || CHR(13) || CHR(10); "
    "    :PFRMNO := :PFRMNO || I || CHR(13) || CHR(10); "
    "    I := PKGS.NEXT(I); "
    "  END LOOP; "
    "END; ";

// ---- what the results are shown as ----

// DBMS_DEBUG's result codes of GET_VALUE and SET_VALUE.
enum ValueResult
{
    ValueSuccess = 0,
    ValueBogusFrame = 1,
    ValueNoDebugInfo = 2,
    ValueNoSuchObject = 3,
    ValueUnknownType = 4,
    ValueIllegalValue = 5,
    ValueIllegalNull = 6,
    ValueMalformed = 7,
    ValueNameIncomplete = 11,
    ValueIndexedTable = 18,
    ValueNull = 32,
};

// A name that begins with ":" is a host variable of the statement, which the debugger can
// neither read nor write.
inline bool isHostVariable(const QString &name)
{
    return name.startsWith(u':');
}

inline QString hostVariableReadText()
{
    return QStringLiteral("ホスト変数は参照できません。");
}

inline QString hostVariableWriteText()
{
    return QStringLiteral("ホスト変数への書き込みは出来ません。");
}

// The watch list's value column for a GET_VALUE result; a result without a text of its own
// leaves the column as it was (`previous`).
inline QString valueColumnText(int ret, const QString &val, const QString &previous)
{
    switch (ret) {
    case ValueSuccess:
        return val;
    case ValueBogusFrame:
        return QStringLiteral("フレームが存在しません。");
    case ValueNoDebugInfo:
        return QStringLiteral("エントリポイントにデバッグ情報が存在しません。");
    case ValueNoSuchObject:
        return QStringLiteral("変数またはパラメータ名がフレームに存在しません。");
    case ValueUnknownType:
        return QStringLiteral("デバッグ情報内のタイプ情報が判読不能です。");
    case ValueMalformed:
        return QStringLiteral("形式が間違っています。");
    case ValueIndexedTable:
        return QStringLiteral("オブジェクトは表ですが、索引が提供されていません。");
    case ValueNull:
        return QStringLiteral("Null");
    default:
        return previous;
    }
}

// The warning of a SET_VALUE result; empty for success and for results without one.
inline QString setValueWarning(int ret)
{
    switch (ret) {
    case ValueBogusFrame:
        return QStringLiteral("指定したフレームが存在しません。");
    case ValueNoSuchObject:
        return QStringLiteral("次のいずれかのエラーが発生しました。\n・パッケージが存在しません。\n"
                              "・パッケージがインスタンス化されていません。\n"
                              "・ユーザーにパッケージをデバッグする権限がありません。\n"
                              "・オブジェクトがパッケージ内に存在しません。");
    case ValueIllegalValue:
        return QStringLiteral("指定した値を設定できません。");
    case ValueIllegalNull:
        return QStringLiteral("NOT NULLで指定されているため、NULLは設定できません。");
    case ValueMalformed:
        return QStringLiteral("値がスカラーではありません。");
    case ValueNameIncomplete:
        return QStringLiteral("代入文をスカラーに変換できません。");
    default:
        return {};
    }
}

// The assignment statement SET_VALUE receives for a value typed in the input window: the value
// as a string literal (its quotes doubled), which the target converts to the variable's type;
// NULL for an empty value; TRUE and FALSE, in any case, as the Boolean literals.
inline QString assignmentText(const QString &variable, const QString &value)
{
    QString literal;
    if (value.isEmpty())
        literal = QStringLiteral("NULL");
    else if (value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
             value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        literal = value.toUpper();
    else
        literal = u'\'' + QString(value).replace(u'\'', QLatin1String("''")) + u'\'';
    return variable + QStringLiteral(" := ") + literal + QStringLiteral("; ");
}

} // namespace debugblocks
