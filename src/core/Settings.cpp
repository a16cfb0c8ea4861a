#include "core/Settings.h"

#include "platform/Registry.h"

#include <QDir>

#include <array>
#include <limits>
#include <utility>

SettingsStore Settings;

SettingsStore::WriteStatus SettingsStore::takeWriteStatus()
{
    const std::optional<Registry::WriteFailure> failure = Registry::takeWriteFailure();
    if (!failure)
        return {};
    return {false, failure->file, failure->reason};
}

QString SettingsStore::takeReadRefusal()
{
    const std::optional<Registry::ReadFailure> failure = Registry::takeReadFailure();
    if (!failure)
        return {};
    const QString text =
        QStringLiteral("設定ファイル「%1」を読み込みませんでした。\n%2\n既定の設定で起動します。")
            .arg(QDir::toNativeSeparators(failure->file), failure->reason);
    if (failure->keptAs.isEmpty())
        return text + QStringLiteral("\nこのファイルを別の名前で残せなかったため、上書きしないよう、"
                                     "今回は設定を保存しません。");
    return text + QStringLiteral("\nこのファイルは「%1」として残しました。")
                      .arg(QDir::toNativeSeparators(failure->keptAs));
}

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kExplainIdDefault = QStringLiteral("QUARNEL_EXPLAIN");
const QString kMaximized = QStringLiteral("wsMaximized");

constexpr int kObjTreeWidthDefault = 140;
constexpr int kObjPropertyHeightDefault = 280;
constexpr int kEditorHeightDefault = 400;
constexpr int kEditorHeightForZero = 100;

QString keyPath(const QString &subKey)
{
    return subKey.isEmpty() ? Registry::ProductKey : Registry::ProductKey + u'\\' + subKey;
}

// Every access works on its own short-lived registry object. A key that cannot be
// opened is skipped, and the members it would have set keep their values.
template <typename F>
void withKey(const QString &subKey, F &&access)
{
    Registry reg;
    if (!reg.openKey(keyPath(subKey), true))
        return;
    std::forward<F>(access)(reg);
    reg.closeKey();
}

constexpr std::array<bool SettingsStore::*, 13> kSuppleMembers = {
    &SettingsStore::Supple1,  &SettingsStore::Supple2,  &SettingsStore::Supple3,  &SettingsStore::Supple4,
    &SettingsStore::Supple5,  &SettingsStore::Supple6,  &SettingsStore::Supple7,  &SettingsStore::Supple8,
    &SettingsStore::Supple9,  &SettingsStore::Supple10, &SettingsStore::Supple11, &SettingsStore::Supple12,
    &SettingsStore::Supple13,
};

constexpr std::array<qint32 SettingsStore::*, 7> kColorMembers = {
    &SettingsStore::FColor1, &SettingsStore::FColor2, &SettingsStore::FColor3, &SettingsStore::FColor4,
    &SettingsStore::FColor5, &SettingsStore::FColor6, &SettingsStore::FColor7,
};

// Highlighting colours of the styles tnone, tstring, tcomment, tident, tinteger,
// tfloat and tresword.
constexpr std::array<qint32, 7> kColorDefaults = {
    WinColor::Black, WinColor::Maroon, WinColor::Teal, WinColor::Black,
    WinColor::Black, WinColor::Black,  WinColor::Blue,
};

QString suppleName(int number)
{
    return QStringLiteral("Supple") + QString::number(number);
}

QString colorName(int number)
{
    return QStringLiteral("FColor") + QString::number(number);
}

// The font dialogs store only these three styles; any other text is no style the
// program knows and leaves the member as it is.
void takeFontStyle(QString &member, const QString &stored)
{
    if (stored == QLatin1String("[fsBold]") || stored == QLatin1String("[fsItalic]") ||
        stored == QLatin1String("[fsItalic,fsBold]"))
        member = stored;
}

QString textOrDefault(const QString &stored, const QString &defaultText)
{
    return stored.isEmpty() ? defaultText : stored;
}

} // namespace

// ---- stored forms ----

std::optional<qint32> StoredForm::parseDecimal(const QString &text)
{
    qsizetype i = 0;
    if (text.startsWith(u'-'))
        i = 1;
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (text.startsWith(u'-'))
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

bool StoredForm::readDefaultOffFlag(const Registry &reg, const QString &name)
{
    return reg.readString(name) == kTrue;
}

bool StoredForm::readDefaultOnFlag(const Registry &reg, const QString &name)
{
    return reg.readString(name) != kFalse;
}

bool StoredForm::readGutterFlag(const Registry &reg, const QString &name)
{
    return reg.readString(name) != kFalse;
}

bool StoredForm::readDigitFlag(const Registry &reg, const QString &name)
{
    return reg.readString(name) == QLatin1String("1");
}

QString StoredForm::readDecimalText(const Registry &reg, const QString &name, const QString &defaultText)
{
    const QString text = reg.readString(name);
    return parseDecimal(text) ? text : defaultText;
}

qint32 StoredForm::readDecimalNumber(const Registry &reg, const QString &name, qint32 defaultValue)
{
    return parseDecimal(reg.readString(name)).value_or(defaultValue);
}

qint32 StoredForm::readInteger(const Registry &reg, const QString &name, qint32 defaultValue)
{
    return reg.readInteger(name, defaultValue);
}

void StoredForm::writeFlag(Registry &reg, const QString &name, bool on)
{
    reg.writeString(name, on ? kTrue : kFalse);
}

void StoredForm::writeGutterFlag(Registry &reg, const QString &name, bool on)
{
    reg.writeString(name, on ? QString() : kFalse);
}

void StoredForm::writeDigitFlag(Registry &reg, const QString &name, bool on)
{
    reg.writeString(name, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void StoredForm::writeDecimalText(Registry &reg, const QString &name, const QString &text)
{
    reg.writeString(name, text);
}

void StoredForm::writeDecimalNumber(Registry &reg, const QString &name, qint32 value)
{
    reg.writeString(name, QString::number(value));
}

void StoredForm::writeInteger(Registry &reg, const QString &name, qint32 value)
{
    reg.writeInteger(name, value);
}

using namespace StoredForm;

// ---- numbered members ----

bool &SettingsStore::supple(int number)
{
    return this->*kSuppleMembers.at(number - 1);
}

bool SettingsStore::supple(int number) const
{
    return this->*kSuppleMembers.at(number - 1);
}

qint32 &SettingsStore::fColor(int number)
{
    return this->*kColorMembers.at(number - 1);
}

qint32 SettingsStore::fColor(int number) const
{
    return this->*kColorMembers.at(number - 1);
}

// ---- loads ----

void SettingsStore::loadAtProgramStart()
{
    withKey(QStringLiteral("Option\\General"), [this](const Registry &reg) {
        AutoConnect = readDefaultOffFlag(reg, QStringLiteral("AutoConnect"));
    });
    withKey(QString(), [this](const Registry &reg) {
        // Only a control-character key keeps every byte a password can hold away from
        // NUL, TAB, CR and LF once scrambled; any other key would corrupt the list.
        const qint32 key = reg.readInteger(QStringLiteral("ScrambleKey"), 0);
        ScrambleKey = key >= 0x01 && key <= 0x1F ? quint8(key) : quint8(0x1F);
    });
}

void SettingsStore::loadAtMainWindowCreation()
{
    withKey(QString(), [this](const Registry &reg) {
        MenuStyle = reg.readString(QStringLiteral("MenuStyle"));
        StandardBar = readDefaultOnFlag(reg, QStringLiteral("StandardBar"));
        ObjectBar = readDefaultOnFlag(reg, QStringLiteral("ObjectBar"));
        QueryBar = readDefaultOnFlag(reg, QStringLiteral("QueryBar"));
        SQLToolBar = readDefaultOnFlag(reg, QStringLiteral("SQLToolBar"));
        FormatBar = readDefaultOnFlag(reg, QStringLiteral("FormatBar"));
        SessionBar = reg.readString(QStringLiteral("SessionBar"));
    });
    withKey(QStringLiteral("Option\\Editor"), [this](const Registry &reg) {
        LineNumber = readGutterFlag(reg, QStringLiteral("LineNumber"));
        PaintOnGutter = readGutterFlag(reg, QStringLiteral("PaintOnGutter"));
        ShowGutter = readGutterFlag(reg, QStringLiteral("ShowGutter"));
        TabStops = readDecimalText(reg, QStringLiteral("TabStops"), QStringLiteral("4"));
        LineMaxCnt = readDecimalText(reg, QStringLiteral("LineMaxCnt"), QStringLiteral("10000"));
        for (int n = 1; n <= 7; ++n)
            fColor(n) = readDecimalNumber(reg, colorName(n), kColorDefaults[n - 1]);
        SuppleObj = readDefaultOnFlag(reg, QStringLiteral("SuppleObj"));
        SuppleCol = readDefaultOnFlag(reg, QStringLiteral("SuppleCol"));
        for (int n = 1; n <= 13; ++n) {
            const bool defaultOn = n == 1 || n == 3 || n == 4;
            supple(n) =
                defaultOn ? readDefaultOnFlag(reg, suppleName(n)) : readDefaultOffFlag(reg, suppleName(n));
        }
        SuppleSort1 = readDigitFlag(reg, QStringLiteral("SuppleSort1"));
        SuppleSort2 = readDigitFlag(reg, QStringLiteral("SuppleSort2"));
    });
    withKey(QStringLiteral("Option\\SQLHistory"), [this](const Registry &reg) {
        SaveSql = readDefaultOnFlag(reg, QStringLiteral("SaveSql"));
        HistoryCnt = readDecimalText(reg, QStringLiteral("HistoryCnt"), QStringLiteral("50"));
    });
}

void SettingsStore::loadAtWorksheetStart()
{
    withKey(QString(), [this](const Registry &reg) {
        SearchCol = readDefaultOnFlag(reg, QStringLiteral("SearchCol"));
        ObjTreeW = readInteger(reg, QStringLiteral("ObjTreeW"), kObjTreeWidthDefault);
        ObjectTree = readDefaultOnFlag(reg, QStringLiteral("ObjectTree"));
        ObjPropertyH = readInteger(reg, QStringLiteral("ObjPropertyH"), kObjPropertyHeightDefault);
        ObjProperty = readDefaultOnFlag(reg, QStringLiteral("ObjProperty"));
    });
    loadEditorHeight();
    withKey(QStringLiteral("Font"), [this](const Registry &reg) {
        const QString uiGothic = QStringLiteral("MS UI Gothic");
        ObjFontName = textOrDefault(reg.readString(QStringLiteral("ObjFontName")), uiGothic);
        takeFontStyle(ObjFontStyle, reg.readString(QStringLiteral("ObjFontStyle")));
        ObjFontSize = readDecimalText(reg, QStringLiteral("ObjFontSize"), QStringLiteral("10"));
        ResultFontName = textOrDefault(reg.readString(QStringLiteral("ResultFontName")), uiGothic);
        takeFontStyle(ResultFontStyle, reg.readString(QStringLiteral("ResultFontStyle")));
        ResultFontSize = readDecimalNumber(reg, QStringLiteral("ResultFontSize"), 10);
        FontName = textOrDefault(reg.readString(QStringLiteral("FontName")), QStringLiteral("ＭＳ ゴシック"));
        takeFontStyle(FontStyle, reg.readString(QStringLiteral("FontStyle")));
        FontSize = readDecimalText(reg, QStringLiteral("FontSize"), QStringLiteral("11"));
        Charset = textOrDefault(reg.readString(QStringLiteral("Charset")), QStringLiteral("日本語"));
    });
    withKey(QStringLiteral("Option\\Query"), [this](const Registry &reg) {
        AutoCommit = readDefaultOffFlag(reg, QStringLiteral("AutoCommit"));
        ErrorStop = readDefaultOnFlag(reg, QStringLiteral("ErrorStop"));
        ExplnSetID = readDefaultOffFlag(reg, QStringLiteral("ExplnSetID"));
        // The options dialog refuses an empty statement id, so an empty one here
        // was never stored by it and counts as absent.
        ExplainID = ExplnSetID ? textOrDefault(reg.readString(QStringLiteral("ExplainID")), kExplainIdDefault)
                               : kExplainIdDefault;
        DeleteExplain = readDefaultOnFlag(reg, QStringLiteral("DeleteExplain"));
        FetchRows = readInteger(reg, QStringLiteral("FetchRows"), 25);
    });
    withKey(QStringLiteral("Option\\ResultGrid"), [this](const Registry &reg) {
        OutputField = readDefaultOffFlag(reg, QStringLiteral("OutputField"));
        OutputNewLine = readDefaultOffFlag(reg, QStringLiteral("OutputNewLine"));
        SelSchema = readDefaultOffFlag(reg, QStringLiteral("SelSchema"));
        AdjustCol = readDefaultOnFlag(reg, QStringLiteral("AdjustCol"));
        DefRowHeight = readInteger(reg, QStringLiteral("DefRowHeight"), 19);
        EvenNoColor = readDecimalNumber(reg, QStringLiteral("EvenNoColor"), WinColor::PaleGreen);
        OddNoColor = readDecimalNumber(reg, QStringLiteral("OddNoColor"), WinColor::Window);
        SearchColTColor = readDecimalNumber(reg, QStringLiteral("SearchColTColor"), WinColor::WindowText);
        SearchColColor = readDecimalNumber(reg, QStringLiteral("SearchColColor"), WinColor::Aqua);
    });
    withKey(QStringLiteral("Option\\Object"), [this](const Registry &reg) {
        ClusterTbl = readDefaultOnFlag(reg, QStringLiteral("ClusterTbl"));
        ClusterConst = readDefaultOffFlag(reg, QStringLiteral("ClusterConst"));
        CmplErrStp = readDefaultOffFlag(reg, QStringLiteral("CmplErrStp"));
        CmplDbg = readDefaultOffFlag(reg, QStringLiteral("CmplDbg"));
    });
    withKey(QStringLiteral("Option\\General"), [this](const Registry &reg) {
        Beep1 = readDefaultOnFlag(reg, QStringLiteral("Beep1"));
        Beep3 = readDefaultOnFlag(reg, QStringLiteral("Beep3"));
        ChgLineComma = readDigitFlag(reg, QStringLiteral("ChgLineComma"));
    });
    withKey(QStringLiteral("Option\\QueryBuilder"), [this](const Registry &reg) {
        AddColName = readDefaultOffFlag(reg, QStringLiteral("AddColName"));
        AddAlias = readDefaultOffFlag(reg, QStringLiteral("AddAlias"));
    });
    withKey(QStringLiteral("Option\\SQLHistory"),
            [this](const Registry &reg) { LastSql = readDefaultOffFlag(reg, QStringLiteral("LastSql")); });
}

void SettingsStore::loadDebugOptions()
{
    withKey(QStringLiteral("Option\\Debug"), [this](const Registry &reg) {
        SaveDebug = readDefaultOffFlag(reg, QStringLiteral("SaveDebug"));
        LastDebug = readDefaultOffFlag(reg, QStringLiteral("LastDebug"));
        WatchDebug = readDefaultOffFlag(reg, QStringLiteral("WatchDebug"));
        AutoVarDebug = readDefaultOffFlag(reg, QStringLiteral("AutoVarDebug"));
    });
}

void SettingsStore::loadCreateCodeOptions()
{
    withKey(QStringLiteral("CreateCode"), [this](const Registry &reg) {
        LeftCode = reg.readString(QStringLiteral("LeftCode"));
        RightCode = reg.readString(QStringLiteral("RightCode"));
        CharCase = reg.readString(QStringLiteral("CharCase"));
        // On when empty or missing as well as for "True"; any other text is off.
        const QString changeQuote = reg.readString(QStringLiteral("ChangeQuote"));
        ChangeQuote = changeQuote.isEmpty() || changeQuote == kTrue;
        CodeRange = reg.readString(QStringLiteral("CodeRange"));
        Reverse = readDefaultOffFlag(reg, QStringLiteral("Reverse"));
        LeftSpace = readDefaultOnFlag(reg, QStringLiteral("LeftSpace"));
    });
}

void SettingsStore::loadObject1Options()
{
    withKey(QStringLiteral("Option\\Object1"), [this](const Registry &reg) {
        PrnConstraint = readDefaultOffFlag(reg, QStringLiteral("PrnConstraint"));
        PrnIndex = readDefaultOffFlag(reg, QStringLiteral("PrnIndex"));
        TeigiCover = readDefaultOffFlag(reg, QStringLiteral("TeigiCover"));
    });
}

void SettingsStore::loadOptionTab()
{
    withKey(QStringLiteral("Option"),
            [this](const Registry &reg) { OptionTab = readInteger(reg, QStringLiteral("OptionTab"), 0); });
}

void SettingsStore::loadOraConnect()
{
    withKey(QString(),
            [this](const Registry &reg) { OraConnect = reg.readString(QStringLiteral("OraConnect")); });
}

void SettingsStore::loadSplQueryShow()
{
    withKey(QString(),
            [this](const Registry &reg) { splQueryShow = reg.readString(QStringLiteral("splQueryShow")); });
}

void SettingsStore::loadObjTreeW(int fallback)
{
    withKey(QString(),
            [&](const Registry &reg) { ObjTreeW = readInteger(reg, QStringLiteral("ObjTreeW"), fallback); });
}

void SettingsStore::loadObjPropertyH()
{
    withKey(QString(), [this](const Registry &reg) {
        ObjPropertyH = readInteger(reg, QStringLiteral("ObjPropertyH"), kObjPropertyHeightDefault);
    });
}

void SettingsStore::loadEditorHeight()
{
    withKey(QString(), [this](const Registry &reg) {
        const qint32 height = readInteger(reg, QStringLiteral("EditorHeight"), kEditorHeightDefault);
        EditorHeight = height == 0 ? kEditorHeightForZero : height;
    });
}

// ---- writers of the editing dialogs ----

void SettingsStore::saveOptions() const
{
    withKey(QStringLiteral("Option\\Query"), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("AutoCommit"), AutoCommit);
        writeFlag(reg, QStringLiteral("ErrorStop"), ErrorStop);
        writeFlag(reg, QStringLiteral("ExplnSetID"), ExplnSetID);
        reg.writeString(QStringLiteral("ExplainID"), ExplainID);
        writeFlag(reg, QStringLiteral("DeleteExplain"), DeleteExplain);
        writeInteger(reg, QStringLiteral("FetchRows"), FetchRows);
    });
    withKey(QStringLiteral("Option\\Editor"), [this](Registry &reg) {
        writeGutterFlag(reg, QStringLiteral("LineNumber"), LineNumber);
        writeGutterFlag(reg, QStringLiteral("PaintOnGutter"), PaintOnGutter);
        writeGutterFlag(reg, QStringLiteral("ShowGutter"), ShowGutter);
        writeDecimalText(reg, QStringLiteral("LineMaxCnt"), LineMaxCnt);
        writeDecimalText(reg, QStringLiteral("TabStops"), TabStops);
        // FColor1, the colour of text that is no token, has no control in the
        // dialog, so the dialog never stores it.
        for (int n = 2; n <= 7; ++n)
            writeDecimalNumber(reg, colorName(n), fColor(n));
        writeFlag(reg, QStringLiteral("SuppleObj"), SuppleObj);
        for (int n = 1; n <= 13; ++n)
            writeFlag(reg, suppleName(n), supple(n));
        writeFlag(reg, QStringLiteral("SuppleCol"), SuppleCol);
        writeDigitFlag(reg, QStringLiteral("SuppleSort1"), SuppleSort1);
        writeDigitFlag(reg, QStringLiteral("SuppleSort2"), SuppleSort2);
    });
    withKey(QStringLiteral("Option\\ResultGrid"), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("OutputField"), OutputField);
        writeFlag(reg, QStringLiteral("OutputNewLine"), OutputNewLine);
        writeFlag(reg, QStringLiteral("SelSchema"), SelSchema);
        writeFlag(reg, QStringLiteral("AdjustCol"), AdjustCol);
        writeInteger(reg, QStringLiteral("DefRowHeight"), DefRowHeight);
        writeDecimalNumber(reg, QStringLiteral("EvenNoColor"), EvenNoColor);
        writeDecimalNumber(reg, QStringLiteral("OddNoColor"), OddNoColor);
        writeDecimalNumber(reg, QStringLiteral("SearchColTColor"), SearchColTColor);
        writeDecimalNumber(reg, QStringLiteral("SearchColColor"), SearchColColor);
    });
    withKey(QStringLiteral("Option\\Object"), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("ClusterTbl"), ClusterTbl);
        writeFlag(reg, QStringLiteral("ClusterConst"), ClusterConst);
        writeFlag(reg, QStringLiteral("CmplErrStp"), CmplErrStp);
        writeFlag(reg, QStringLiteral("CmplDbg"), CmplDbg);
    });
    withKey(QStringLiteral("Option\\General"), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("AutoConnect"), AutoConnect);
        writeFlag(reg, QStringLiteral("Beep1"), Beep1);
        writeFlag(reg, QStringLiteral("Beep3"), Beep3);
        writeDigitFlag(reg, QStringLiteral("ChgLineComma"), ChgLineComma);
    });
}

void SettingsStore::saveOptionTab() const
{
    withKey(QStringLiteral("Option"),
            [this](Registry &reg) { writeInteger(reg, QStringLiteral("OptionTab"), OptionTab); });
}

void SettingsStore::saveEditorFont() const
{
    withKey(QStringLiteral("Font"), [this](Registry &reg) {
        reg.writeString(QStringLiteral("FontName"), FontName);
        writeDecimalText(reg, QStringLiteral("FontSize"), FontSize);
        reg.writeString(QStringLiteral("FontStyle"), FontStyle);
        reg.writeString(QStringLiteral("Charset"), Charset);
    });
}

void SettingsStore::saveFontName() const
{
    withKey(QStringLiteral("Font"),
            [this](Registry &reg) { reg.writeString(QStringLiteral("FontName"), FontName); });
}

void SettingsStore::saveFontSize() const
{
    withKey(QStringLiteral("Font"),
            [this](Registry &reg) { writeDecimalText(reg, QStringLiteral("FontSize"), FontSize); });
}

void SettingsStore::saveFontStyle() const
{
    withKey(QStringLiteral("Font"),
            [this](Registry &reg) { reg.writeString(QStringLiteral("FontStyle"), FontStyle); });
}

void SettingsStore::saveResultFont() const
{
    withKey(QStringLiteral("Font"), [this](Registry &reg) {
        reg.writeString(QStringLiteral("ResultFontName"), ResultFontName);
        writeDecimalNumber(reg, QStringLiteral("ResultFontSize"), ResultFontSize);
        reg.writeString(QStringLiteral("ResultFontStyle"), ResultFontStyle);
    });
}

void SettingsStore::saveObjFont() const
{
    withKey(QStringLiteral("Font"), [this](Registry &reg) {
        reg.writeString(QStringLiteral("ObjFontName"), ObjFontName);
        writeDecimalText(reg, QStringLiteral("ObjFontSize"), ObjFontSize);
        reg.writeString(QStringLiteral("ObjFontStyle"), ObjFontStyle);
    });
}

void SettingsStore::saveHistoryOptions() const
{
    withKey(QStringLiteral("Option\\SQLHistory"), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("SaveSql"), SaveSql);
        writeFlag(reg, QStringLiteral("LastSql"), LastSql);
        writeDecimalText(reg, QStringLiteral("HistoryCnt"), HistoryCnt);
    });
}

void SettingsStore::saveQueryBuilderOptions() const
{
    withKey(QStringLiteral("Option\\QueryBuilder"), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("AddColName"), AddColName);
        writeFlag(reg, QStringLiteral("AddAlias"), AddAlias);
    });
}

void SettingsStore::saveDebugOptions() const
{
    withKey(QStringLiteral("Option\\Debug"), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("SaveDebug"), SaveDebug);
        writeFlag(reg, QStringLiteral("LastDebug"), LastDebug);
        writeFlag(reg, QStringLiteral("WatchDebug"), WatchDebug);
        writeFlag(reg, QStringLiteral("AutoVarDebug"), AutoVarDebug);
    });
}

void SettingsStore::saveCreateCodeOptions() const
{
    withKey(QStringLiteral("CreateCode"), [this](Registry &reg) {
        reg.writeString(QStringLiteral("LeftCode"), LeftCode);
        reg.writeString(QStringLiteral("RightCode"), RightCode);
        reg.writeString(QStringLiteral("CharCase"), CharCase);
        writeFlag(reg, QStringLiteral("ChangeQuote"), ChangeQuote);
        reg.writeString(QStringLiteral("CodeRange"), CodeRange);
        writeFlag(reg, QStringLiteral("Reverse"), Reverse);
        writeFlag(reg, QStringLiteral("LeftSpace"), LeftSpace);
    });
}

void SettingsStore::saveObject1Options() const
{
    withKey(QStringLiteral("Option\\Object1"), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("PrnConstraint"), PrnConstraint);
        writeFlag(reg, QStringLiteral("PrnIndex"), PrnIndex);
        writeFlag(reg, QStringLiteral("TeigiCover"), TeigiCover);
    });
}

// ---- writers of the product-key values ----

void SettingsStore::saveMenuStyle() const
{
    withKey(QString(), [this](Registry &reg) { reg.writeString(QStringLiteral("MenuStyle"), MenuStyle); });
}

void SettingsStore::saveToolbarFlags() const
{
    withKey(QString(), [this](Registry &reg) {
        writeFlag(reg, QStringLiteral("StandardBar"), StandardBar);
        writeFlag(reg, QStringLiteral("ObjectBar"), ObjectBar);
        writeFlag(reg, QStringLiteral("QueryBar"), QueryBar);
        writeFlag(reg, QStringLiteral("SQLToolBar"), SQLToolBar);
        writeFlag(reg, QStringLiteral("FormatBar"), FormatBar);
    });
}

void SettingsStore::saveSessionBar(bool shown)
{
    SessionBar = shown ? kTrue : kFalse;
    withKey(QString(), [this](Registry &reg) { reg.writeString(QStringLiteral("SessionBar"), SessionBar); });
}

void SettingsStore::saveOraConnect() const
{
    withKey(QString(), [this](Registry &reg) { reg.writeString(QStringLiteral("OraConnect"), OraConnect); });
}

void SettingsStore::saveSearchCol() const
{
    withKey(QString(), [this](Registry &reg) { writeFlag(reg, QStringLiteral("SearchCol"), SearchCol); });
}

void SettingsStore::saveObjectTree() const
{
    withKey(QString(), [this](Registry &reg) { writeFlag(reg, QStringLiteral("ObjectTree"), ObjectTree); });
}

void SettingsStore::saveObjProperty() const
{
    withKey(QString(), [this](Registry &reg) { writeFlag(reg, QStringLiteral("ObjProperty"), ObjProperty); });
}

void SettingsStore::saveSplQueryShow(bool shown)
{
    splQueryShow = shown ? kTrue : kFalse;
    withKey(QString(),
            [this](Registry &reg) { reg.writeString(QStringLiteral("splQueryShow"), splQueryShow); });
}

void SettingsStore::saveObjTreeW(int width)
{
    ObjTreeW = width == 0 ? kObjTreeWidthDefault : width;
    withKey(QString(), [this](Registry &reg) { writeInteger(reg, QStringLiteral("ObjTreeW"), ObjTreeW); });
}

void SettingsStore::saveObjPropertyH(int height)
{
    ObjPropertyH = height == 0 ? kObjPropertyHeightDefault : height;
    withKey(QString(),
            [this](Registry &reg) { writeInteger(reg, QStringLiteral("ObjPropertyH"), ObjPropertyH); });
}

void SettingsStore::saveEditorHeight(int height)
{
    // The member keeps the height as it will be read back, where 0 means 100.
    EditorHeight = height == 0 ? kEditorHeightForZero : height;
    withKey(QString(),
            [height](Registry &reg) { writeInteger(reg, QStringLiteral("EditorHeight"), height); });
}

// ---- character sets ----

std::optional<int> CharsetNumber(const QString &name)
{
    static constexpr std::pair<const char16_t *, int> table[] = {
        {u"日本語", 128},     {u"欧文", 0},       {u"ヘブライ語", 177}, {u"アラビア語", 178},
        {u"ギリシャ語", 161}, {u"トルコ語", 162}, {u"バルト言語", 186}, {u"中央ヨーロッパ言語", 238},
        {u"キリル言語", 204}, {u"タイ語", 222},   {u"ベトナム語", 163}, {u"シンボル", 2},
        {u"Mac", 77},         {u"OEM/DOS", 255},
    };
    for (const auto &[text, number] : table) {
        if (name == QStringView(text))
            return number;
    }
    return std::nullopt;
}

// ---- window sizes ----

namespace {

QString formSizeKey(const QString &keyName)
{
    return QStringLiteral("FormSize\\") + keyName;
}

int sizeOrDefault(const Registry &reg, const QString &name, int defaultSize)
{
    const std::optional<qint32> size = reg.readInteger(name);
    return size && *size > 0 ? *size : defaultSize;
}

} // namespace

WindowSize readWindowSize(const QString &keyName, const QString &formName, int defaultHeight,
                          int defaultWidth)
{
    WindowSize size{false, defaultHeight, defaultWidth};
    withKey(formSizeKey(keyName), [&](const Registry &reg) {
        if (reg.readString(formName + QStringLiteral("WState")) == kMaximized) {
            size.maximized = true;
            return;
        }
        size.height = sizeOrDefault(reg, formName + u'H', defaultHeight);
        size.width = sizeOrDefault(reg, formName + u'W', defaultWidth);
    });
    return size;
}

void writeWindowSize(const QString &keyName, const QString &formName, const WindowSize &size,
                     int defaultHeight, int defaultWidth)
{
    withKey(formSizeKey(keyName), [&](Registry &reg) {
        if (size.maximized) {
            reg.writeString(formName + QStringLiteral("WState"), kMaximized);
            return;
        }
        reg.writeString(formName + QStringLiteral("WState"), QString());
        reg.writeInteger(formName + u'H', size.height == 0 ? defaultHeight : size.height);
        reg.writeInteger(formName + u'W', size.width == 0 ? defaultWidth : size.width);
    });
}

// ---- recent files ----

QStringList readRecentFiles()
{
    QStringList files(RecentFileCount);
    withKey(QStringLiteral("RecentFile"), [&](const Registry &reg) {
        for (int i = 0; i < RecentFileCount; ++i)
            files[i] = reg.readString(QStringLiteral("File") + QString::number(i + 1));
    });
    return files;
}

void writeRecentFiles(const QStringList &files)
{
    withKey(QStringLiteral("RecentFile"), [&](Registry &reg) {
        for (int i = 0; i < RecentFileCount; ++i)
            reg.writeString(QStringLiteral("File") + QString::number(i + 1), files.value(i));
    });
}
