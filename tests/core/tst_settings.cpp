#include "core/Settings.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <QTest>

#include <functional>
#include <iterator>
#include <map>

namespace {

enum class Form
{
    DefaultOff,
    DefaultOn,
    Gutter,
    Digit
};

using Loader = void (SettingsStore::*)();

struct FlagCase
{
    const char *subKey;
    const char *name;
    Form form;
    bool SettingsStore::*member;
    Loader loader;
};

// Every flag of the store with its key, its stored form and the load point that reads it.
const FlagCase kFlags[] = {
    {"Option\\Query", "AutoCommit", Form::DefaultOff, &SettingsStore::AutoCommit,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Query", "ErrorStop", Form::DefaultOn, &SettingsStore::ErrorStop,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Query", "ExplnSetID", Form::DefaultOff, &SettingsStore::ExplnSetID,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Query", "DeleteExplain", Form::DefaultOn, &SettingsStore::DeleteExplain,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Editor", "LineNumber", Form::Gutter, &SettingsStore::LineNumber,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "PaintOnGutter", Form::Gutter, &SettingsStore::PaintOnGutter,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "ShowGutter", Form::Gutter, &SettingsStore::ShowGutter,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "SuppleObj", Form::DefaultOn, &SettingsStore::SuppleObj,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "SuppleCol", Form::DefaultOn, &SettingsStore::SuppleCol,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple1", Form::DefaultOn, &SettingsStore::Supple1,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple2", Form::DefaultOff, &SettingsStore::Supple2,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple3", Form::DefaultOn, &SettingsStore::Supple3,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple4", Form::DefaultOn, &SettingsStore::Supple4,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple5", Form::DefaultOff, &SettingsStore::Supple5,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple6", Form::DefaultOff, &SettingsStore::Supple6,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple7", Form::DefaultOff, &SettingsStore::Supple7,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple8", Form::DefaultOff, &SettingsStore::Supple8,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple9", Form::DefaultOff, &SettingsStore::Supple9,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple10", Form::DefaultOff, &SettingsStore::Supple10,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple11", Form::DefaultOff, &SettingsStore::Supple11,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple12", Form::DefaultOff, &SettingsStore::Supple12,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "Supple13", Form::DefaultOff, &SettingsStore::Supple13,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "SuppleSort1", Form::Digit, &SettingsStore::SuppleSort1,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\Editor", "SuppleSort2", Form::Digit, &SettingsStore::SuppleSort2,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\ResultGrid", "OutputField", Form::DefaultOff, &SettingsStore::OutputField,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\ResultGrid", "OutputNewLine", Form::DefaultOff, &SettingsStore::OutputNewLine,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\ResultGrid", "SelSchema", Form::DefaultOff, &SettingsStore::SelSchema,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\ResultGrid", "AdjustCol", Form::DefaultOn, &SettingsStore::AdjustCol,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Object", "ClusterTbl", Form::DefaultOn, &SettingsStore::ClusterTbl,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Object", "ClusterConst", Form::DefaultOff, &SettingsStore::ClusterConst,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Object", "CmplErrStp", Form::DefaultOff, &SettingsStore::CmplErrStp,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Object", "CmplDbg", Form::DefaultOff, &SettingsStore::CmplDbg,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Object1", "PrnConstraint", Form::DefaultOff, &SettingsStore::PrnConstraint,
     &SettingsStore::loadObject1Options},
    {"Option\\Object1", "PrnIndex", Form::DefaultOff, &SettingsStore::PrnIndex,
     &SettingsStore::loadObject1Options},
    {"Option\\Object1", "TeigiCover", Form::DefaultOff, &SettingsStore::TeigiCover,
     &SettingsStore::loadObject1Options},
    {"Option\\General", "AutoConnect", Form::DefaultOff, &SettingsStore::AutoConnect,
     &SettingsStore::loadAtProgramStart},
    {"Option\\General", "Beep1", Form::DefaultOn, &SettingsStore::Beep1,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\General", "Beep3", Form::DefaultOn, &SettingsStore::Beep3,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\General", "ChgLineComma", Form::Digit, &SettingsStore::ChgLineComma,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\QueryBuilder", "AddColName", Form::DefaultOff, &SettingsStore::AddColName,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\QueryBuilder", "AddAlias", Form::DefaultOff, &SettingsStore::AddAlias,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\SQLHistory", "SaveSql", Form::DefaultOn, &SettingsStore::SaveSql,
     &SettingsStore::loadAtMainWindowCreation},
    {"Option\\SQLHistory", "LastSql", Form::DefaultOff, &SettingsStore::LastSql,
     &SettingsStore::loadAtWorksheetStart},
    {"Option\\Debug", "SaveDebug", Form::DefaultOff, &SettingsStore::SaveDebug,
     &SettingsStore::loadDebugOptions},
    {"Option\\Debug", "LastDebug", Form::DefaultOff, &SettingsStore::LastDebug,
     &SettingsStore::loadDebugOptions},
    {"Option\\Debug", "WatchDebug", Form::DefaultOff, &SettingsStore::WatchDebug,
     &SettingsStore::loadDebugOptions},
    {"Option\\Debug", "AutoVarDebug", Form::DefaultOff, &SettingsStore::AutoVarDebug,
     &SettingsStore::loadDebugOptions},
    {"", "StandardBar", Form::DefaultOn, &SettingsStore::StandardBar,
     &SettingsStore::loadAtMainWindowCreation},
    {"", "ObjectBar", Form::DefaultOn, &SettingsStore::ObjectBar, &SettingsStore::loadAtMainWindowCreation},
    {"", "QueryBar", Form::DefaultOn, &SettingsStore::QueryBar, &SettingsStore::loadAtMainWindowCreation},
    {"", "SQLToolBar", Form::DefaultOn, &SettingsStore::SQLToolBar, &SettingsStore::loadAtMainWindowCreation},
    {"", "FormatBar", Form::DefaultOn, &SettingsStore::FormatBar, &SettingsStore::loadAtMainWindowCreation},
    {"", "SearchCol", Form::DefaultOn, &SettingsStore::SearchCol, &SettingsStore::loadAtWorksheetStart},
    {"", "ObjectTree", Form::DefaultOn, &SettingsStore::ObjectTree, &SettingsStore::loadAtWorksheetStart},
    {"", "ObjProperty", Form::DefaultOn, &SettingsStore::ObjProperty, &SettingsStore::loadAtWorksheetStart},
};

QString keyPath(const QString &subKey)
{
    return subKey.isEmpty() ? Registry::ProductKey : Registry::ProductKey + u'\\' + subKey;
}

// An invalid value leaves the value absent; a string and an integer keep their kind.
void store(const QString &subKey, const QString &name, const QVariant &value)
{
    if (!value.isValid())
        return;
    Registry reg;
    QVERIFY(reg.openKey(keyPath(subKey), true));
    if (value.typeId() == QMetaType::Int)
        reg.writeInteger(name, value.toInt());
    else
        reg.writeString(name, value.toString());
}

QVariant stored(const QString &subKey, const QString &name)
{
    Registry reg;
    if (!reg.openKey(keyPath(subKey), false) || !reg.valueExists(name))
        return QVariant();
    if (reg.valueKind(name) == Registry::ValueKind::Integer)
        return QVariant(*reg.readInteger(name));
    return QVariant(reg.readString(name));
}

void loadAll(SettingsStore &s)
{
    s.loadAtProgramStart();
    s.loadAtMainWindowCreation();
    s.loadAtWorksheetStart();
    s.loadDebugOptions();
    s.loadObject1Options();
    s.loadOptionTab();
    s.loadOraConnect();
}

// The values that are not flags, by name, as the tables below compare them.
QVariant valueOf(const SettingsStore &s, const QString &name)
{
    static const std::map<QString, std::function<QVariant(const SettingsStore &)>> getters = {
        {"FetchRows", [](const SettingsStore &s) { return QVariant(s.FetchRows); }},
        {"DefRowHeight", [](const SettingsStore &s) { return QVariant(s.DefRowHeight); }},
        {"OptionTab", [](const SettingsStore &s) { return QVariant(s.OptionTab); }},
        {"ObjTreeW", [](const SettingsStore &s) { return QVariant(s.ObjTreeW); }},
        {"ObjPropertyH", [](const SettingsStore &s) { return QVariant(s.ObjPropertyH); }},
        {"EditorHeight", [](const SettingsStore &s) { return QVariant(s.EditorHeight); }},
        {"TabStops", [](const SettingsStore &s) { return QVariant(s.TabStops); }},
        {"LineMaxCnt", [](const SettingsStore &s) { return QVariant(s.LineMaxCnt); }},
        {"HistoryCnt", [](const SettingsStore &s) { return QVariant(s.HistoryCnt); }},
        {"FColor1", [](const SettingsStore &s) { return QVariant(s.FColor1); }},
        {"FColor2", [](const SettingsStore &s) { return QVariant(s.FColor2); }},
        {"FColor3", [](const SettingsStore &s) { return QVariant(s.FColor3); }},
        {"FColor7", [](const SettingsStore &s) { return QVariant(s.FColor7); }},
        {"EvenNoColor", [](const SettingsStore &s) { return QVariant(s.EvenNoColor); }},
        {"OddNoColor", [](const SettingsStore &s) { return QVariant(s.OddNoColor); }},
        {"SearchColTColor", [](const SettingsStore &s) { return QVariant(s.SearchColTColor); }},
        {"SearchColColor", [](const SettingsStore &s) { return QVariant(s.SearchColColor); }},
        {"FontName", [](const SettingsStore &s) { return QVariant(s.FontName); }},
        {"FontSize", [](const SettingsStore &s) { return QVariant(s.FontSize); }},
        {"Charset", [](const SettingsStore &s) { return QVariant(s.Charset); }},
        {"ResultFontName", [](const SettingsStore &s) { return QVariant(s.ResultFontName); }},
        {"ResultFontSize", [](const SettingsStore &s) { return QVariant(s.ResultFontSize); }},
        {"ObjFontName", [](const SettingsStore &s) { return QVariant(s.ObjFontName); }},
        {"ObjFontSize", [](const SettingsStore &s) { return QVariant(s.ObjFontSize); }},
        {"FontStyle", [](const SettingsStore &s) { return QVariant(s.FontStyle); }},
        {"MenuStyle", [](const SettingsStore &s) { return QVariant(s.MenuStyle); }},
        {"SessionBar", [](const SettingsStore &s) { return QVariant(s.SessionBar); }},
        {"OraConnect", [](const SettingsStore &s) { return QVariant(s.OraConnect); }},
    };
    const auto it = getters.find(name);
    return it == getters.end() ? QVariant() : it->second(s);
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void init() { Registry().deleteKey(Registry::ProductKey); }

    void flagForms_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        const QVariant absent;
        struct Stored
        {
            const char *label;
            QVariant value;
        };
        const Stored texts[] = {{"absent", absent},
                                {"True", QStringLiteral("True")},
                                {"False", QStringLiteral("False")},
                                {"true", QStringLiteral("true")},
                                {"empty", QString()},
                                {"1", QStringLiteral("1")},
                                {"0", QStringLiteral("0")},
                                {"integer 1", 1}};
        for (int i = 0; i < int(std::size(kFlags)); ++i) {
            const FlagCase &f = kFlags[i];
            for (const Stored &t : texts) {
                const QString text = t.value.typeId() == QMetaType::QString ? t.value.toString() : QString();
                bool on = false;
                switch (f.form) {
                case Form::DefaultOff:
                    on = text == QLatin1String("True");
                    break;
                case Form::DefaultOn:
                case Form::Gutter:
                    on = text != QLatin1String("False");
                    break;
                case Form::Digit:
                    on = text == QLatin1String("1");
                    break;
                }
                QTest::addRow("%s/%s", f.name, t.label) << i << t.value << on;
            }
        }
    }
    // Each flag is read by its own form at its own load point; "true" in lower case
    // is off where only "True" counts and on where only "False" counts.
    void flagForms()
    {
        QFETCH(int, flag);
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        const FlagCase &f = kFlags[flag];
        store(QLatin1String(f.subKey), QLatin1String(f.name), value);
        SettingsStore s;
        s.*f.member = !expected; // the load must set the member either way
        (s.*f.loader)();
        QCOMPARE(s.*f.member, expected);
    }

    void emptyStoreGivesDefaults()
    {
        SettingsStore s;
        loadAll(s);
        QCOMPARE(s.FetchRows, 25);
        QCOMPARE(s.DefRowHeight, 19);
        QCOMPARE(s.OptionTab, 0);
        QCOMPARE(s.TabStops, QStringLiteral("4"));
        QCOMPARE(s.LineMaxCnt, QStringLiteral("10000"));
        QCOMPARE(s.HistoryCnt, QStringLiteral("50"));
        QCOMPARE(s.ExplainID, QStringLiteral("QUARNEL_EXPLAIN"));
        const qint32 colors[] = {0, 128, 8421376, 0, 0, 0, 16711680};
        for (int n = 1; n <= 7; ++n)
            QCOMPARE(s.fColor(n), colors[n - 1]);
        QCOMPARE(s.EvenNoColor, 15269864);
        QCOMPARE(s.OddNoColor, -16777211);
        QCOMPARE(s.SearchColTColor, -16777208);
        QCOMPARE(s.SearchColColor, 16776960);
        QCOMPARE(s.FontName, QStringLiteral("ＭＳ ゴシック"));
        QCOMPARE(s.FontSize, QStringLiteral("11"));
        QCOMPARE(s.FontStyle, QString());
        QCOMPARE(s.Charset, QStringLiteral("日本語"));
        QCOMPARE(s.ResultFontName, QStringLiteral("MS UI Gothic"));
        QCOMPARE(s.ResultFontSize, 10);
        QCOMPARE(s.ResultFontStyle, QString());
        QCOMPARE(s.ObjFontName, QStringLiteral("MS UI Gothic"));
        QCOMPARE(s.ObjFontSize, QStringLiteral("10"));
        QCOMPARE(s.ObjFontStyle, QString());
        QCOMPARE(s.MenuStyle, QString());
        QCOMPARE(s.SessionBar, QString());
        QCOMPARE(s.OraConnect, QString());
        QCOMPARE(s.ObjTreeW, 140);
        QCOMPARE(s.ObjPropertyH, 280);
        QCOMPARE(s.EditorHeight, 400);
        QCOMPARE(s.ScrambleKey, quint8(0x1F));
    }

    void storedValues_data()
    {
        QTest::addColumn<QString>("subKey");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        const QString query = QStringLiteral("Option\\Query");
        const QString editor = QStringLiteral("Option\\Editor");
        const QString grid = QStringLiteral("Option\\ResultGrid");
        const QString font = QStringLiteral("Font");
        const QString root;

        // Registry integers: an absent value or a string gives the default.
        QTest::newRow("FetchRows integer") << query << "FetchRows" << QVariant(100) << QVariant(100);
        QTest::newRow("FetchRows as string") << query << "FetchRows" << QVariant("100") << QVariant(25);
        QTest::newRow("DefRowHeight integer") << grid << "DefRowHeight" << QVariant(24) << QVariant(24);
        QTest::newRow("DefRowHeight as string") << grid << "DefRowHeight" << QVariant("24") << QVariant(19);
        QTest::newRow("OptionTab integer") << "Option"
                                           << "OptionTab" << QVariant(5) << QVariant(5);
        QTest::newRow("OptionTab as string") << "Option"
                                             << "OptionTab" << QVariant("5") << QVariant(0);
        QTest::newRow("ObjTreeW integer") << root << "ObjTreeW" << QVariant(220) << QVariant(220);
        QTest::newRow("ObjTreeW as string") << root << "ObjTreeW" << QVariant("220") << QVariant(140);
        QTest::newRow("ObjPropertyH as string") << root << "ObjPropertyH" << QVariant("90") << QVariant(280);
        QTest::newRow("EditorHeight integer") << root << "EditorHeight" << QVariant(250) << QVariant(250);
        QTest::newRow("EditorHeight 0") << root << "EditorHeight" << QVariant(0) << QVariant(100);
        QTest::newRow("EditorHeight as string") << root << "EditorHeight" << QVariant("250") << QVariant(400);

        // Decimal texts: an empty value, an integer or text that is no number gives the default.
        QTest::newRow("TabStops") << editor << "TabStops" << QVariant("8") << QVariant("8");
        QTest::newRow("TabStops empty") << editor << "TabStops" << QVariant("") << QVariant("4");
        QTest::newRow("TabStops not a number") << editor << "TabStops" << QVariant("four") << QVariant("4");
        QTest::newRow("TabStops as integer") << editor << "TabStops" << QVariant(8) << QVariant("4");
        QTest::newRow("LineMaxCnt") << editor << "LineMaxCnt" << QVariant("2000") << QVariant("2000");
        QTest::newRow("LineMaxCnt not a number")
            << editor << "LineMaxCnt" << QVariant("1e4") << QVariant("10000");
        QTest::newRow("HistoryCnt") << "Option\\SQLHistory"
                                    << "HistoryCnt" << QVariant("30") << QVariant("30");
        QTest::newRow("HistoryCnt not a number") << "Option\\SQLHistory"
                                                 << "HistoryCnt" << QVariant("30 ") << QVariant("50");
        QTest::newRow("FColor1") << editor << "FColor1" << QVariant("255") << QVariant(255);
        QTest::newRow("FColor2 system colour")
            << editor << "FColor2" << QVariant("-16777208") << QVariant(-16777208);
        QTest::newRow("FColor3 not a number")
            << editor << "FColor3" << QVariant("clRed") << QVariant(8421376);
        QTest::newRow("FColor7 beyond 32 bits")
            << editor << "FColor7" << QVariant("4294967295") << QVariant(16711680);
        QTest::newRow("OddNoColor empty") << grid << "OddNoColor" << QVariant("") << QVariant(-16777211);
        QTest::newRow("EvenNoColor") << grid << "EvenNoColor" << QVariant("65535") << QVariant(65535);
        QTest::newRow("SearchColColor not a number")
            << grid << "SearchColColor" << QVariant("$FFFF00") << QVariant(16776960);
        QTest::newRow("FontSize") << font << "FontSize" << QVariant("14") << QVariant("14");
        QTest::newRow("FontSize not a number") << font << "FontSize" << QVariant("big") << QVariant("11");
        QTest::newRow("ResultFontSize") << font << "ResultFontSize" << QVariant("12") << QVariant(12);
        QTest::newRow("ResultFontSize not a number")
            << font << "ResultFontSize" << QVariant("x") << QVariant(10);
        QTest::newRow("ObjFontSize empty") << font << "ObjFontSize" << QVariant("") << QVariant("10");

        // Strings with a default for the empty text.
        QTest::newRow("FontName") << font << "FontName" << QVariant("IPAGothic") << QVariant("IPAGothic");
        QTest::newRow("FontName empty") << font << "FontName" << QVariant("") << QVariant("ＭＳ ゴシック");
        QTest::newRow("Charset outside the table")
            << font << "Charset" << QVariant("韓国語") << QVariant("韓国語");
        QTest::newRow("ResultFontName empty")
            << font << "ResultFontName" << QVariant("") << QVariant("MS UI Gothic");

        // Product-key texts that their readers interpret themselves.
        QTest::newRow("MenuStyle") << root << "MenuStyle" << QVariant("6") << QVariant("6");
        QTest::newRow("SessionBar lower case")
            << root << "SessionBar" << QVariant("false") << QVariant("false");
        QTest::newRow("OraConnect") << root << "OraConnect" << QVariant("本番/SCOTT")
                                    << QVariant("本番/SCOTT");
    }
    void storedValues()
    {
        QFETCH(QString, subKey);
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        store(subKey, name, value);
        SettingsStore s;
        loadAll(s);
        const QVariant actual = valueOf(s, name);
        QVERIFY2(actual.isValid(), qPrintable(name));
        QCOMPARE(actual, expected);
    }

    void explainIdOnlyWithExplnSetID_data()
    {
        QTest::addColumn<QVariant>("setId");
        QTest::addColumn<QVariant>("explainId");
        QTest::addColumn<QString>("expected");
        const QString fixed = QStringLiteral("QUARNEL_EXPLAIN");
        QTest::newRow("off") << QVariant("False") << QVariant("MY_PLAN") << fixed;
        QTest::newRow("lower-case true") << QVariant("true") << QVariant("MY_PLAN") << fixed;
        QTest::newRow("absent") << QVariant() << QVariant("MY_PLAN") << fixed;
        QTest::newRow("on") << QVariant("True") << QVariant("MY_PLAN") << QStringLiteral("MY_PLAN");
        QTest::newRow("on without id") << QVariant("True") << QVariant() << fixed;
    }
    void explainIdOnlyWithExplnSetID()
    {
        QFETCH(QVariant, setId);
        QFETCH(QVariant, explainId);
        QFETCH(QString, expected);
        store(QStringLiteral("Option\\Query"), QStringLiteral("ExplnSetID"), setId);
        store(QStringLiteral("Option\\Query"), QStringLiteral("ExplainID"), explainId);
        SettingsStore s;
        s.ExplainID = QStringLiteral("LEFT_OVER");
        s.loadAtWorksheetStart();
        QCOMPARE(s.ExplainID, expected);
    }

    // What the options dialog writes comes back at the next start, in the registry
    // kinds the other readers expect; FColor1 is never written.
    void optionsDialogRoundTrip()
    {
        SettingsStore out;
        loadAll(out);
        out.AutoCommit = true;
        out.ErrorStop = false;
        out.ExplnSetID = true;
        out.ExplainID = QStringLiteral("MY_PLAN");
        out.DeleteExplain = false;
        out.FetchRows = 500;
        out.LineNumber = false;
        out.PaintOnGutter = true;
        out.ShowGutter = false;
        out.TabStops = QStringLiteral("8");
        out.LineMaxCnt = QStringLiteral("3000");
        out.FColor1 = 255;
        for (int n = 2; n <= 7; ++n)
            out.fColor(n) = 1000 * n;
        out.FColor6 = -16777208;
        out.SuppleObj = false;
        out.SuppleCol = false;
        for (int n = 1; n <= 13; ++n)
            out.supple(n) = n % 2 == 0;
        out.SuppleSort1 = true;
        out.SuppleSort2 = false;
        out.OutputField = true;
        out.OutputNewLine = true;
        out.SelSchema = true;
        out.AdjustCol = false;
        out.DefRowHeight = 30;
        out.EvenNoColor = 1;
        out.OddNoColor = 2;
        out.SearchColTColor = 3;
        out.SearchColColor = -16777211;
        out.ClusterTbl = false;
        out.ClusterConst = true;
        out.CmplErrStp = true;
        out.CmplDbg = true;
        out.AutoConnect = true;
        out.Beep1 = false;
        out.Beep3 = false;
        out.ChgLineComma = true;
        out.saveOptions();

        const QString editor = QStringLiteral("Option\\Editor");
        QVERIFY(!stored(editor, QStringLiteral("FColor1")).isValid());
        QCOMPARE(stored(editor, QStringLiteral("PaintOnGutter")), QVariant(QString()));
        QCOMPARE(stored(editor, QStringLiteral("LineNumber")), QVariant(QStringLiteral("False")));
        QCOMPARE(stored(editor, QStringLiteral("SuppleSort1")), QVariant(QStringLiteral("1")));
        QCOMPARE(stored(editor, QStringLiteral("SuppleSort2")), QVariant(QStringLiteral("0")));
        QCOMPARE(stored(editor, QStringLiteral("FColor6")), QVariant(QStringLiteral("-16777208")));
        QCOMPARE(stored(QStringLiteral("Option\\Query"), QStringLiteral("FetchRows")), QVariant(500));
        QCOMPARE(stored(QStringLiteral("Option\\ResultGrid"), QStringLiteral("DefRowHeight")), QVariant(30));
        QCOMPARE(stored(QStringLiteral("Option\\General"), QStringLiteral("ChgLineComma")),
                 QVariant(QStringLiteral("1")));

        SettingsStore in;
        loadAll(in);
        QCOMPARE(in.AutoCommit, true);
        QCOMPARE(in.ErrorStop, false);
        QCOMPARE(in.ExplnSetID, true);
        QCOMPARE(in.ExplainID, QStringLiteral("MY_PLAN"));
        QCOMPARE(in.DeleteExplain, false);
        QCOMPARE(in.FetchRows, 500);
        QCOMPARE(in.LineNumber, false);
        QCOMPARE(in.PaintOnGutter, true);
        QCOMPARE(in.ShowGutter, false);
        QCOMPARE(in.TabStops, QStringLiteral("8"));
        QCOMPARE(in.LineMaxCnt, QStringLiteral("3000"));
        QCOMPARE(in.FColor1, 0);
        for (int n = 2; n <= 7; ++n)
            QCOMPARE(in.fColor(n), out.fColor(n));
        QCOMPARE(in.SuppleObj, false);
        QCOMPARE(in.SuppleCol, false);
        for (int n = 1; n <= 13; ++n)
            QCOMPARE(in.supple(n), n % 2 == 0);
        QCOMPARE(in.SuppleSort1, true);
        QCOMPARE(in.SuppleSort2, false);
        QCOMPARE(in.OutputField, true);
        QCOMPARE(in.OutputNewLine, true);
        QCOMPARE(in.SelSchema, true);
        QCOMPARE(in.AdjustCol, false);
        QCOMPARE(in.DefRowHeight, 30);
        QCOMPARE(in.EvenNoColor, 1);
        QCOMPARE(in.OddNoColor, 2);
        QCOMPARE(in.SearchColTColor, 3);
        QCOMPARE(in.SearchColColor, -16777211);
        QCOMPARE(in.ClusterTbl, false);
        QCOMPARE(in.ClusterConst, true);
        QCOMPARE(in.CmplErrStp, true);
        QCOMPARE(in.CmplDbg, true);
        QCOMPARE(in.AutoConnect, true);
        QCOMPARE(in.Beep1, false);
        QCOMPARE(in.Beep3, false);
        QCOMPARE(in.ChgLineComma, true);
    }

    void otherWritersRoundTrip()
    {
        SettingsStore out;
        out.OptionTab = 3;
        out.FontName = QStringLiteral("IPAGothic");
        out.FontSize = QStringLiteral("14");
        out.FontStyle = QStringLiteral("[fsItalic,fsBold]");
        out.Charset = QStringLiteral("欧文");
        out.ResultFontName = QStringLiteral("Noto Sans");
        out.ResultFontSize = 12;
        out.ResultFontStyle = QStringLiteral("[fsBold]");
        out.ObjFontName = QStringLiteral("DejaVu Sans");
        out.ObjFontSize = QStringLiteral("9");
        out.ObjFontStyle = QStringLiteral("[fsItalic]");
        out.SaveSql = false;
        out.LastSql = true;
        out.HistoryCnt = QStringLiteral("30");
        out.AddColName = true;
        out.AddAlias = true;
        out.SaveDebug = out.LastDebug = out.WatchDebug = out.AutoVarDebug = true;
        out.PrnConstraint = out.PrnIndex = out.TeigiCover = true;
        out.MenuStyle = QStringLiteral("2");
        out.StandardBar = out.QueryBar = out.FormatBar = false;
        out.ObjectBar = out.SQLToolBar = true;
        out.OraConnect = QStringLiteral("本番/SCOTT");
        out.SearchCol = out.ObjectTree = out.ObjProperty = false;
        out.saveOptionTab();
        out.saveEditorFont();
        out.saveResultFont();
        out.saveObjFont();
        out.saveHistoryOptions();
        out.saveQueryBuilderOptions();
        out.saveDebugOptions();
        out.saveObject1Options();
        out.saveMenuStyle();
        out.saveToolbarFlags();
        out.saveSessionBar(false);
        out.saveOraConnect();
        out.saveSearchCol();
        out.saveObjectTree();
        out.saveObjProperty();

        QCOMPARE(stored(QStringLiteral("Option"), QStringLiteral("OptionTab")), QVariant(3));
        QCOMPARE(stored(QStringLiteral("Font"), QStringLiteral("ResultFontSize")),
                 QVariant(QStringLiteral("12")));
        QCOMPARE(stored(QString(), QStringLiteral("SessionBar")), QVariant(QStringLiteral("False")));

        SettingsStore in;
        loadAll(in);
        QCOMPARE(in.OptionTab, 3);
        QCOMPARE(in.FontName, out.FontName);
        QCOMPARE(in.FontSize, out.FontSize);
        QCOMPARE(in.FontStyle, out.FontStyle);
        QCOMPARE(in.Charset, out.Charset);
        QCOMPARE(in.ResultFontName, out.ResultFontName);
        QCOMPARE(in.ResultFontSize, 12);
        QCOMPARE(in.ResultFontStyle, out.ResultFontStyle);
        QCOMPARE(in.ObjFontName, out.ObjFontName);
        QCOMPARE(in.ObjFontSize, out.ObjFontSize);
        QCOMPARE(in.ObjFontStyle, out.ObjFontStyle);
        QCOMPARE(in.SaveSql, false);
        QCOMPARE(in.LastSql, true);
        QCOMPARE(in.HistoryCnt, QStringLiteral("30"));
        QCOMPARE(in.AddColName, true);
        QCOMPARE(in.AddAlias, true);
        QVERIFY(in.SaveDebug && in.LastDebug && in.WatchDebug && in.AutoVarDebug);
        QVERIFY(in.PrnConstraint && in.PrnIndex && in.TeigiCover);
        QCOMPARE(in.MenuStyle, QStringLiteral("2"));
        QCOMPARE(in.StandardBar, false);
        QCOMPARE(in.ObjectBar, true);
        QCOMPARE(in.QueryBar, false);
        QCOMPARE(in.SQLToolBar, true);
        QCOMPARE(in.FormatBar, false);
        QCOMPARE(in.SessionBar, QStringLiteral("False"));
        QCOMPARE(in.OraConnect, out.OraConnect);
        QCOMPARE(in.SearchCol, false);
        QCOMPARE(in.ObjectTree, false);
        QCOMPARE(in.ObjProperty, false);
    }

    // Only the three styles of the font dialogs are taken; other text keeps the style.
    void fontStyleTakesOnlyKnownStyles_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bold") << QVariant("[fsBold]") << QStringLiteral("[fsBold]");
        QTest::newRow("italic") << QVariant("[fsItalic]") << QStringLiteral("[fsItalic]");
        QTest::newRow("both") << QVariant("[fsItalic,fsBold]") << QStringLiteral("[fsItalic,fsBold]");
        QTest::newRow("reversed") << QVariant("[fsBold,fsItalic]") << QStringLiteral("[fsItalic]");
        QTest::newRow("underline") << QVariant("[fsUnderline]") << QStringLiteral("[fsItalic]");
        QTest::newRow("empty") << QVariant("") << QStringLiteral("[fsItalic]");
        QTest::newRow("absent") << QVariant() << QStringLiteral("[fsItalic]");
    }
    void fontStyleTakesOnlyKnownStyles()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        for (const char *name : {"FontStyle", "ResultFontStyle", "ObjFontStyle"})
            store(QStringLiteral("Font"), QLatin1String(name), value);
        SettingsStore s;
        s.FontStyle = s.ResultFontStyle = s.ObjFontStyle = QStringLiteral("[fsItalic]");
        s.loadAtWorksheetStart();
        QCOMPARE(s.FontStyle, expected);
        QCOMPARE(s.ResultFontStyle, expected);
        QCOMPARE(s.ObjFontStyle, expected);
    }

    void panelSizes()
    {
        SettingsStore s;
        s.loadObjTreeW(180);
        QCOMPARE(s.ObjTreeW, 180); // an absent width reopens the panel at 180

        s.saveObjTreeW(0);
        QCOMPARE(stored(QString(), QStringLiteral("ObjTreeW")), QVariant(140));
        s.saveObjTreeW(250);
        QCOMPARE(stored(QString(), QStringLiteral("ObjTreeW")), QVariant(250));
        s.saveObjPropertyH(0);
        QCOMPARE(stored(QString(), QStringLiteral("ObjPropertyH")), QVariant(280));
        s.saveObjPropertyH(150);
        s.saveEditorHeight(0);
        QCOMPARE(stored(QString(), QStringLiteral("EditorHeight")), QVariant(0));

        SettingsStore in;
        in.loadAtWorksheetStart();
        QCOMPARE(in.ObjTreeW, 250);
        QCOMPARE(in.ObjPropertyH, 150);
        QCOMPARE(in.EditorHeight, 100);
        in.loadObjTreeW(180);
        QCOMPARE(in.ObjTreeW, 250);
    }

    void scrambleKey_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << QVariant() << 0x1F;
        QTest::newRow("stored") << QVariant(0x15) << 0x15;
        QTest::newRow("lowest") << QVariant(1) << 1;
        QTest::newRow("highest") << QVariant(0x1F) << 0x1F;
        QTest::newRow("printable key would cut passwords") << QVariant(0x29) << 0x1F;
        QTest::newRow("high byte") << QVariant(255) << 0x1F;
        QTest::newRow("zero") << QVariant(0) << 0x1F;
        QTest::newRow("above a byte") << QVariant(256) << 0x1F;
        QTest::newRow("negative") << QVariant(-1) << 0x1F;
        QTest::newRow("as string") << QVariant("90") << 0x1F;
    }
    void scrambleKey()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QCOMPARE(Settings.ScrambleKey, quint8(0x1F)); // the global holds the key before any load
        store(QString(), QStringLiteral("ScrambleKey"), value);
        SettingsStore s;
        s.ScrambleKey = 0x33;
        s.loadAtMainWindowCreation();
        s.loadAtWorksheetStart();
        QCOMPARE(s.ScrambleKey, quint8(0x33)); // read with the program start only
        s.loadAtProgramStart();
        QCOMPARE(int(s.ScrambleKey), expected);
    }

    void charsetNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number"); // -1: not in the table
        const std::pair<const char *, int> table[] = {
            {"日本語", 128},     {"欧文", 0},       {"ヘブライ語", 177}, {"アラビア語", 178},
            {"ギリシャ語", 161}, {"トルコ語", 162}, {"バルト言語", 186}, {"中央ヨーロッパ言語", 238},
            {"キリル言語", 204}, {"タイ語", 222},   {"ベトナム語", 163}, {"シンボル", 2},
            {"Mac", 77},         {"OEM/DOS", 255},  {"韓国語", -1},      {"", -1},
            {"mac", -1},         {"日本語 ", -1},
        };
        for (const auto &[name, number] : table)
            QTest::addRow("%s", name) << QString::fromUtf8(name) << number;
    }
    void charsetNumber()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        const std::optional<int> actual = CharsetNumber(name);
        QCOMPARE(actual.has_value(), number >= 0);
        if (actual)
            QCOMPARE(*actual, number);
    }

    void readWindowSize_data()
    {
        QTest::addColumn<QVariant>("state");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("expectedHeight");
        QTest::addColumn<int>("expectedWidth");
        const QVariant absent;
        QTest::newRow("nothing stored") << absent << absent << absent << false << 579 << 732;
        QTest::newRow("stored size") << QVariant("") << QVariant(600) << QVariant(900) << false << 600 << 900;
        QTest::newRow("zero width") << QVariant("") << QVariant(600) << QVariant(0) << false << 600 << 732;
        QTest::newRow("height as string")
            << absent << QVariant("600") << QVariant(900) << false << 579 << 900;
        QTest::newRow("maximised reads no size")
            << QVariant("wsMaximized") << QVariant(600) << QVariant(900) << true << 579 << 732;
        QTest::newRow("other state") << QVariant("wsmaximized") << QVariant(600) << QVariant(900) << false
                                     << 600 << 900;
    }
    void readWindowSize()
    {
        QFETCH(QVariant, state);
        QFETCH(QVariant, height);
        QFETCH(QVariant, width);
        QFETCH(bool, maximized);
        QFETCH(int, expectedHeight);
        QFETCH(int, expectedWidth);
        const QString key = QStringLiteral("FormSize\\SQLMain");
        store(key, QStringLiteral("fmSQLMainWState"), state);
        store(key, QStringLiteral("fmSQLMainH"), height);
        store(key, QStringLiteral("fmSQLMainW"), width);
        const WindowSize size =
            ::readWindowSize(QStringLiteral("SQLMain"), QStringLiteral("fmSQLMain"), 579, 732);
        QCOMPARE(size.maximized, maximized);
        QCOMPARE(size.height, expectedHeight);
        QCOMPARE(size.width, expectedWidth);
    }

    void writeWindowSize()
    {
        // The key and the value names are separate: the type designers share one form.
        const QString key = QStringLiteral("FormSize\\VArrayType");
        ::writeWindowSize(QStringLiteral("VArrayType"), QStringLiteral("fmUType"), {false, 0, 640}, 400, 500);
        QCOMPARE(stored(key, QStringLiteral("fmUTypeWState")), QVariant(QString()));
        QCOMPARE(stored(key, QStringLiteral("fmUTypeH")), QVariant(400));
        QCOMPARE(stored(key, QStringLiteral("fmUTypeW")), QVariant(640));
        QVERIFY(!stored(QStringLiteral("FormSize\\UType"), QStringLiteral("fmUTypeH")).isValid());

        // A maximised window writes only its state; the sizes stay as they were.
        ::writeWindowSize(QStringLiteral("VArrayType"), QStringLiteral("fmUType"), {true, 700, 800}, 400,
                          500);
        QCOMPARE(stored(key, QStringLiteral("fmUTypeWState")), QVariant(QStringLiteral("wsMaximized")));
        QCOMPARE(stored(key, QStringLiteral("fmUTypeH")), QVariant(400));
        QCOMPARE(stored(key, QStringLiteral("fmUTypeW")), QVariant(640));

        ::writeWindowSize(QStringLiteral("VArrayType"), QStringLiteral("fmUType"), {false, 300, 0}, 400, 500);
        const WindowSize back =
            ::readWindowSize(QStringLiteral("VArrayType"), QStringLiteral("fmUType"), 1, 2);
        QCOMPARE(back.maximized, false);
        QCOMPARE(back.height, 300);
        QCOMPARE(back.width, 500);
    }

    void recentFiles()
    {
        QCOMPARE(readRecentFiles(), QStringList(10));

        store(QStringLiteral("RecentFile"), QStringLiteral("File1"), QStringLiteral("/home/a/one.sql"));
        store(QStringLiteral("RecentFile"), QStringLiteral("File3"), QStringLiteral("/home/a/three.sql"));
        QStringList expected(10);
        expected[0] = QStringLiteral("/home/a/one.sql");
        expected[2] = QStringLiteral("/home/a/three.sql");
        QCOMPARE(readRecentFiles(), expected);

        // Every write fills all ten slots, so a shorter list frees the rest.
        writeRecentFiles({QStringLiteral("/x/new.sql"), QStringLiteral("/home/a/one.sql")});
        for (int i = 1; i <= 10; ++i)
            QVERIFY(stored(QStringLiteral("RecentFile"), QStringLiteral("File%1").arg(i)).isValid());
        expected = QStringList(10);
        expected[0] = QStringLiteral("/x/new.sql");
        expected[1] = QStringLiteral("/home/a/one.sql");
        QCOMPARE(readRecentFiles(), expected);
    }

    // A registry file refused unread leaves every option at its default and gives one message
    // naming the file and why; a file read gives none.
    void refusedFileLeavesDefaults()
    {
        store(QStringLiteral("Option\\Query"), QStringLiteral("FetchRows"), 77);
        SettingsStore read;
        read.loadAtProgramStart();
        read.loadAtWorksheetStart();
        QCOMPARE(read.FetchRows, 77);
        QCOMPARE(read.takeReadRefusal(), QString());
        const QString file = Paths::registryFile();
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            f.write("[SOFTWARE" + QByteArray("\\k").repeated(Registry::MaxKeyDepth) + "]\nA=sz:1\n");
        }
        SettingsStore refused;
        refused.loadAtProgramStart();
        refused.loadAtWorksheetStart();
        QCOMPARE(refused.FetchRows, 25);
        const QString kept = file + QStringLiteral(".refused");
        const auto clear = qScopeGuard([&] { QFile::remove(kept); });
        QCOMPARE(
            refused.takeReadRefusal(),
            QStringLiteral("設定ファイル「%1」を読み込みませんでした。\nキーの階層が 64 を超えています。\n"
                           "既定の設定で起動します。\nこのファイルは「%2」として残しました。")
                .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(kept)));
        QCOMPARE(refused.takeReadRefusal(), QString());

        // The file was set aside whole, and a save writes a new file beside it.
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = keptFile.readAll();
        keptFile.close();
        QVERIFY(bytes.endsWith("]\nA=sz:1\n"));
        refused.FetchRows = 500;
        refused.saveOptions();
        QVERIFY(refused.takeWriteStatus().ok);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), bytes);
        SettingsStore next;
        next.loadAtProgramStart();
        next.loadAtWorksheetStart();
        QCOMPARE(next.FetchRows, 500);
        QCOMPARE(next.takeReadRefusal(), QString());
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
