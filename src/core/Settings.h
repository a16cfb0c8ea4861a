#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Registry;

// Windows colour values as the registry stores them: red in the lowest byte, then
// green, then blue; system colours are negative.
namespace WinColor {
constexpr qint32 Black = 0;
constexpr qint32 Maroon = 128;
constexpr qint32 Teal = 8421376;
constexpr qint32 Blue = 16711680;
constexpr qint32 Aqua = 16776960;
constexpr qint32 PaleGreen = 15269864;
constexpr qint32 Window = -16777211;
constexpr qint32 WindowText = -16777208;
} // namespace WinColor

// The user options, held in memory for the whole run and persisted below the
// product key. Code that needs an option reads the member; nothing consults the
// registry at the moment of use. Each member is named like its registry value.
//
// Before the first load every member holds its zero value; each load sets every
// value it covers, absent ones included, so a member has its default after its
// first load. Writers first take the values from the members, so an editing
// dialog copies its controls into the members and then calls the writer.
struct SettingsStore
{
    // Option\Query
    bool AutoCommit = false;
    bool ErrorStop = false;
    bool ExplnSetID = false;
    QString ExplainID;
    bool DeleteExplain = false;
    int FetchRows = 0;

    // Option\Editor
    bool LineNumber = false;
    bool PaintOnGutter = false;
    bool ShowGutter = false;
    QString TabStops;
    QString LineMaxCnt;
    qint32 FColor1 = 0;
    qint32 FColor2 = 0;
    qint32 FColor3 = 0;
    qint32 FColor4 = 0;
    qint32 FColor5 = 0;
    qint32 FColor6 = 0;
    qint32 FColor7 = 0;
    bool SuppleObj = false;
    bool SuppleCol = false;
    bool Supple1 = false;
    bool Supple2 = false;
    bool Supple3 = false;
    bool Supple4 = false;
    bool Supple5 = false;
    bool Supple6 = false;
    bool Supple7 = false;
    bool Supple8 = false;
    bool Supple9 = false;
    bool Supple10 = false;
    bool Supple11 = false;
    bool Supple12 = false;
    bool Supple13 = false;
    bool SuppleSort1 = false;
    bool SuppleSort2 = false;

    // Option\ResultGrid
    bool OutputField = false;
    bool OutputNewLine = false;
    bool SelSchema = false;
    bool AdjustCol = false;
    int DefRowHeight = 0;
    qint32 EvenNoColor = 0;
    qint32 OddNoColor = 0;
    qint32 SearchColTColor = 0;
    qint32 SearchColColor = 0;

    // Option\Object
    bool ClusterTbl = false;
    bool ClusterConst = false;
    bool CmplErrStp = false;
    bool CmplDbg = false;

    // Option\Object1
    bool PrnConstraint = false;
    bool PrnIndex = false;
    bool TeigiCover = false;

    // Option\General
    bool AutoConnect = false;
    bool Beep1 = false;
    bool Beep3 = false;
    bool ChgLineComma = false;

    // Option\QueryBuilder
    bool AddColName = false;
    bool AddAlias = false;

    // Option\SQLHistory
    bool SaveSql = false;
    bool LastSql = false;
    QString HistoryCnt;

    // Option\Debug
    bool SaveDebug = false;
    bool LastDebug = false;
    bool WatchDebug = false;
    bool AutoVarDebug = false;

    // CreateCode, of the code generation dialog. CharCase ("ToUpper", "ToLower") and
    // CodeRange ("SELECT") keep the stored text.
    QString LeftCode;
    QString RightCode;
    QString CharCase;
    bool ChangeQuote = false;
    QString CodeRange;
    bool Reverse = false;
    bool LeftSpace = false;

    // Option
    int OptionTab = 0;

    // Font. The styles are "[fsBold]", "[fsItalic]", "[fsItalic,fsBold]" or empty.
    QString FontName;
    QString FontSize;
    QString FontStyle;
    QString Charset;
    QString ResultFontName;
    int ResultFontSize = 0;
    QString ResultFontStyle;
    QString ObjFontName;
    QString ObjFontSize;
    QString ObjFontStyle;

    // Values at the product key. MenuStyle and SessionBar keep the stored text:
    // MenuStyle falls back to a platform-dependent style, and SessionBar is read
    // "shown unless False" by the main window but "shown only when True" by a
    // first worksheet.
    QString MenuStyle;
    bool StandardBar = false;
    bool ObjectBar = false;
    bool QueryBar = false;
    bool SQLToolBar = false;
    bool FormatBar = false;
    QString SessionBar;
    QString OraConnect;
    bool SearchCol = false;
    int ObjTreeW = 0;
    bool ObjectTree = false;
    int ObjPropertyH = 0;
    bool ObjProperty = false;
    int EditorHeight = 0;
    QString splQueryShow;

    // One-byte key of the connection list's password scramble. The list was always
    // scrambled with 0x1F, so that is the value before and without any stored one.
    quint8 ScrambleKey = 0x1F;

    // Completion kinds and highlighting colours by number (1 to 13, 1 to 7), for
    // the code that walks them in a loop.
    bool &supple(int number);
    bool supple(int number) const;
    qint32 &fColor(int number);
    qint32 fColor(int number) const;

    // Load points.
    void loadAtProgramStart();       // AutoConnect, ScrambleKey
    void loadAtMainWindowCreation(); // MenuStyle, toolbars, SessionBar, Option\Editor, SaveSql, HistoryCnt
    void loadAtWorksheetStart();     // Font, Query, ResultGrid, Object, General, QueryBuilder, LastSql,
                                     // SearchCol and the worksheet layout values
    void loadDebugOptions();         // Option\Debug, when the debugger window opens
    void loadCreateCodeOptions();    // CreateCode, when the code generation dialog opens
    void loadObject1Options();       // Option\Object1, when the definition-document dialog opens
    void loadOptionTab();
    void loadOraConnect();
    void loadSplQueryShow();
    // The object panel's width falls back to 140 at a worksheet start and to 180
    // when the panel is opened again.
    void loadObjTreeW(int fallback);
    void loadObjPropertyH();
    void loadEditorHeight();

    // The outcome of the writers: the first write that failed since the last check,
    // with the file and its error. Taking it clears it, so a dialog takes it once
    // before writing (to drop older failures) and once after.
    struct WriteStatus
    {
        bool ok = true;
        QString file;
        QString reason;
    };
    WriteStatus takeWriteStatus();
    // The message for a settings file refused unread (too large or too deep, see Registry), naming
    // the file; empty when every file was read. Taking it clears it.
    QString takeReadRefusal();

    // Writers of the editing dialogs.
    void saveOptions() const; // Query, Editor (never FColor1), ResultGrid, Object, General
    void saveOptionTab() const;
    void saveEditorFont() const; // FontName, FontSize, FontStyle, Charset
    void saveFontName() const;
    void saveFontSize() const;
    void saveFontStyle() const;
    void saveResultFont() const;
    void saveObjFont() const;
    void saveHistoryOptions() const;
    void saveQueryBuilderOptions() const;
    void saveDebugOptions() const;
    void saveCreateCodeOptions() const;
    void saveObject1Options() const;

    // Writers of the product-key values.
    void saveMenuStyle() const;
    void saveToolbarFlags() const; // the five toolbars; SessionBar is written on its own
    void saveSessionBar(bool shown);
    void saveOraConnect() const;
    void saveSearchCol() const;
    void saveObjectTree() const;
    void saveObjProperty() const;
    void saveSplQueryShow(bool shown);
    // A size of 0 stores the panel's default (140, 280); the member takes what was stored.
    void saveObjTreeW(int width);
    void saveObjPropertyH(int height);
    // The height is stored as given; the member takes it as it reads back (0 as 100).
    void saveEditorHeight(int height);
};

extern SettingsStore Settings;

// The six stored forms. Flags compare exactly and case-sensitively, so "true" is
// off for a default-off flag and on for a default-on flag. Text that should hold a
// number but does not is taken as absent.
namespace StoredForm {
bool readDefaultOffFlag(const Registry &reg, const QString &name); // on only for "True"
bool readDefaultOnFlag(const Registry &reg, const QString &name);  // off only for "False"
bool readGutterFlag(const Registry &reg, const QString &name);     // off only for "False"
bool readDigitFlag(const Registry &reg, const QString &name);      // on only for "1"
QString readDecimalText(const Registry &reg, const QString &name, const QString &defaultText);
qint32 readDecimalNumber(const Registry &reg, const QString &name, qint32 defaultValue);
qint32 readInteger(const Registry &reg, const QString &name, qint32 defaultValue);

void writeFlag(Registry &reg, const QString &name, bool on);       // "True" / "False"
void writeGutterFlag(Registry &reg, const QString &name, bool on); // "" / "False"
void writeDigitFlag(Registry &reg, const QString &name, bool on);  // "1" / "0"
void writeDecimalText(Registry &reg, const QString &name, const QString &text);
void writeDecimalNumber(Registry &reg, const QString &name, qint32 value);
void writeInteger(Registry &reg, const QString &name, qint32 value);

// A decimal integer: an optional minus sign and digits, within 32 bits.
std::optional<qint32> parseDecimal(const QString &text);
} // namespace StoredForm

// The character-set number of a name of the font dialogs ("日本語" 128, ...); none
// for a name outside the table, which leaves the character set unchanged.
std::optional<int> CharsetNumber(const QString &name);

// A window's size below FormSize\<keyName>, with value names <formName>WState,
// <formName>H and <formName>W. The key name is usually the form name without its
// "fm", but a few windows share one form under several keys.
struct WindowSize
{
    bool maximized = false;
    int height = 0;
    int width = 0;
};

// A maximised window reads no size; a height or width that is missing, not an
// integer or not positive gives the window's own default.
WindowSize readWindowSize(const QString &keyName, const QString &formName, int defaultHeight,
                          int defaultWidth);
// A maximised window writes only its state; otherwise the state is emptied and a
// size of 0 is written as the default.
void writeWindowSize(const QString &keyName, const QString &formName, const WindowSize &size,
                     int defaultHeight, int defaultWidth);

// The recent-file list, File1 (newest) to File10; an empty text is a free slot.
constexpr int RecentFileCount = 10;
QStringList readRecentFiles();                   // always ten entries
void writeRecentFiles(const QStringList &files); // writes all ten slots
