/*
 * Builds the options dialog, fills it from Settings and writes the choices back when OK is
 * pressed. The constructor creates and connects the controls first and then runs FormCreate to
 * load the values. Edits stay in the controls and in two colour arrays until ApplyOptions checks
 * them, copies them to Settings, tells the open windows and has them saved. Other parts of the
 * program take part through the hooks in optionTargets. The last open tab is saved separately in
 * closing.
 */
#include "app/Option.h"

#include "core/Settings.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

TfmOption *fmOption = nullptr;

// The static object is created on the first call and shared by all callers, so a hook set through
// this reference is the one ApplyOptions later finds.
OptionTargets &optionTargets()
{
    static OptionTargets targets;
    return targets;
}

namespace {

// Shown whenever the statement ID box is unticked. ApplyOptions stores the text of the field in
// either case, so this text is also what gets saved then.
const QString DefaultExplainID = QStringLiteral("QUARNEL_EXPLAIN");

// Combo index -> FColor number: テキスト tident 4, キーワード tresword 7, コメント
// tcomment 3, 文字列 tstring 2, 整数 tinteger 5, 実数 tfloat 6.
constexpr int EditorColorNumber[6] = {4, 7, 3, 2, 5, 6};
// Follows the same combo order as EditorColorNumber and the items added in FormCreate; a new or
// moved entry must change in all three places.
constexpr qint32 EditorColorDefault[6] = {WinColor::Black,  WinColor::Blue,  WinColor::Teal,
                                          WinColor::Maroon, WinColor::Black, WinColor::Black};
// In the order of the cmbRGridColor items: odd row background, even row background, search column
// text, search column background. FormCreate and ApplyOptions rely on the same order for
// m_gridColors.
constexpr qint32 GridColorDefault[4] = {WinColor::Window, WinColor::PaleGreen, WinColor::WindowText,
                                        WinColor::Aqua};

// Entry i belongs to SuppleName[i], to the check box supple[i] and to the setting supple(i + 1),
// so index 0 is the table box and setting 1.
const char16_t *const SuppleCaption[13] = {
    u"テーブル",     u"インデックス",         u"順序",          u"ビュー",     u"シノニム",
    u"プロシージャ", u"ファンクション",       u"トリガー",      u"パッケージ", u"パッケージ本体",
    u"VARRAY型",     u"ネストしたテーブル型", u"オブジェクト型"};
const char *const SuppleName[13] = {"cbTable", "cbIndex", "cbSequence", "cbView",    "cbSynonym",
                                    "cbProc",  "cbFunc",  "cbTrigger",  "cbPackage", "cbPkgBody",
                                    "cbType1", "cbType2", "cbType3"};

// Windows colour values: red in the lowest byte; the negative values name the system
// colours, which follow the palette here.
QColor toQColor(qint32 value)
{
    // The system colours have to be caught before the mask below, which would turn their negative
    // numbers into an unrelated fixed colour.
    if (value == WinColor::Window)
        return QApplication::palette().color(QPalette::Base);
    if (value == WinColor::WindowText)
        return QApplication::palette().color(QPalette::Text);
    // Only the low 24 bits count, with blue on top: 0x00FF0000 gives red 0, green 0, blue 255.
    const quint32 v = quint32(value) & 0xFFFFFFu;
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The reverse of toQColor for plain colours only. A system colour that went through the colour
// picker comes back as a fixed value and no longer follows the palette.
qint32 fromQColor(const QColor &color)
{
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// Sets the object name and hands back the same pointer with its own type, so a control can be
// created, named and assigned in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfmOption::TfmOption(QWidget *parent) : OptionsDialog(parent)
{
    setObjectName(QStringLiteral("fmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // The dialog is deleted after it closes, so it has to be created with new and not be used
    // after exec() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    buildControls();
    // The controls must exist before FormCreate fills them. Their signals are already connected by
    // then, so filling them runs the slots too; cbQuery3Click checks Loading for that reason.
    loadOptions([this] { FormCreate(); });
}

TfmOption::~TfmOption()
{
    // Covers a dialog that is destroyed without closing() having cleared the pointer, and leaves
    // the pointer alone if it already names another dialog.
    if (fmOption == this)
        fmOption = nullptr;
}

void TfmOption::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);

    // クエリー
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        cbQuery1 = named(new QCheckBox(QStringLiteral("自動でコミットを発行する"), page), "cbQuery1");
        cbQuery2 =
            named(new QCheckBox(QStringLiteral("SQLを一括で実行する際、エラーが発生した時点で処理を中止する"),
                                page),
                  "cbQuery2");
        auto *fetch = new QHBoxLayout;
        dxFetchRows = named(new QSpinBox(page), "dxFetchRows");
        // The spin box clamps what FormCreate puts in: a stored value of 5 shows as 10, and
        // pressing OK then stores 10.
        dxFetchRows->setRange(10, 10000);
        fetch->addWidget(new QLabel(QStringLiteral("データ取得量 ： "), page));
        fetch->addWidget(dxFetchRows);
        fetch->addWidget(new QLabel(QStringLiteral("レコード単位で取得"), page));
        fetch->addStretch();
        cbQuery3 = named(new QCheckBox(QStringLiteral("実行計画取得時のステートメントIDを指定する"), page),
                         "cbQuery3");
        auto *explain = new QHBoxLayout;
        edtExplainID = named(new QLineEdit(page), "edtExplainID");
        edtExplainID->setMaxLength(30);
        explain->addSpacing(20);
        explain->addWidget(new QLabel(QStringLiteral("ステートメントID ： "), page));
        explain->addWidget(edtExplainID);
        cbQuery4 = named(new QCheckBox(QStringLiteral("実行計画取得後に\"PLAN_TABLE\"をクリアする"), page),
                         "cbQuery4");
        v->addWidget(cbQuery1);
        v->addWidget(cbQuery2);
        v->addLayout(fetch);
        v->addWidget(cbQuery3);
        v->addLayout(explain);
        v->addWidget(cbQuery4);
        v->addStretch();
        PageControl1->addTab(page, QStringLiteral("クエリー"));
    }
    // SQLエディタ
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        auto *form = new QFormLayout;
        dxTabStops = named(new QLineEdit(page), "dxTabStops");
        dxLineMaxCnt = named(new QLineEdit(page), "dxLineMaxCnt");
        form->addRow(QStringLiteral("タブ幅 ： "), dxTabStops);
        form->addRow(QStringLiteral("1行の文字数 ： "), dxLineMaxCnt);
        v->addLayout(form);
        cbEditor1 = named(new QCheckBox(QStringLiteral("行番号を表示する"), page), "cbEditor1");
        cbEditor2 = named(new QCheckBox(QStringLiteral("行番号をガーターに表示する"), page), "cbEditor2");
        cbEditor3 = named(new QCheckBox(QStringLiteral("ガーターを表示する"), page), "cbEditor3");
        v->addWidget(cbEditor1);
        v->addWidget(cbEditor2);
        v->addWidget(cbEditor3);

        auto *objBox = new QGroupBox(page);
        auto *objLayout = new QGridLayout(objBox);
        cbSuppleObj = named(new QCheckBox(QStringLiteral("オブジェクト名を補完"), objBox), "cbSuppleObj");
        dxObject = named(new QToolButton(objBox), "dxObject");
        dxObject->setPopupMode(QToolButton::InstantPopup);
        dxObject->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        dxObject->setToolButtonStyle(Qt::ToolButtonTextOnly);
        pnlObject = named(new QFrame, "pnlObject");
        auto *kinds = new QVBoxLayout(pnlObject);
        for (int i = 0; i < 13; ++i) {
            supple[size_t(i)] =
                named(new QCheckBox(QString::fromUtf16(SuppleCaption[i]), pnlObject), SuppleName[i]);
            kinds->addWidget(supple[size_t(i)]);
        }
        auto *menu = new QMenu(dxObject);
        // A widget action puts the whole panel of check boxes into the menu, so several kinds can
        // be ticked while it stays open; ordinary menu actions would close it at each click.
        auto *action = new QWidgetAction(menu);
        action->setDefaultWidget(pnlObject);
        menu->addAction(action);
        dxObject->setMenu(menu);
        rbResult1 = named(new QRadioButton(QStringLiteral("名前でソート"), objBox), "rbResult1");
        rbResult2 = named(new QRadioButton(QStringLiteral("タイプでソート"), objBox), "rbResult2");
        auto *sort1 = new QButtonGroup(objBox);
        sort1->addButton(rbResult1);
        sort1->addButton(rbResult2);
        objLayout->addWidget(cbSuppleObj, 0, 0, 1, 2);
        objLayout->addWidget(new QLabel(QStringLiteral("補完するオブジェクト ： "), objBox), 1, 0);
        objLayout->addWidget(dxObject, 1, 1);
        objLayout->addWidget(rbResult1, 2, 0);
        objLayout->addWidget(rbResult2, 2, 1);
        v->addWidget(objBox);

        auto *colBox = new QGroupBox(page);
        auto *colLayout = new QGridLayout(colBox);
        cbSuppleCol = named(new QCheckBox(QStringLiteral("フィールド名を補完"), colBox), "cbSuppleCol");
        rbResult3 = named(new QRadioButton(QStringLiteral("IDでソート"), colBox), "rbResult3");
        rbResult4 = named(new QRadioButton(QStringLiteral("名前でソート"), colBox), "rbResult4");
        auto *sort2 = new QButtonGroup(colBox);
        sort2->addButton(rbResult3);
        sort2->addButton(rbResult4);
        colLayout->addWidget(cbSuppleCol, 0, 0, 1, 2);
        colLayout->addWidget(rbResult3, 1, 0);
        colLayout->addWidget(rbResult4, 1, 1);
        v->addWidget(colBox);
        v->addStretch();
        PageControl1->addTab(page, QStringLiteral("SQLエディタ"));
    }
    // 結果グリッド
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        auto *row = new QHBoxLayout;
        dxDefRowHeight = named(new QSpinBox(page), "dxDefRowHeight");
        dxDefRowHeight->setRange(17, 100);
        row->addWidget(new QLabel(QStringLiteral("行の高さ ： "), page));
        row->addWidget(dxDefRowHeight);
        row->addStretch();
        v->addLayout(row);
        cbResult5 = named(
            new QCheckBox(QStringLiteral("実行結果からテーブル、ビューを作成する際に作成先を指定する"), page),
            "cbResult5");
        cbResult6 =
            named(new QCheckBox(QStringLiteral("SQL実行後にフィールド幅を調整する"), page), "cbResult6");
        cbResult1 =
            named(new QCheckBox(QStringLiteral("実行結果出力時にSQL、フィールド名を出力する。"), page),
                  "cbResult1");
        cbResult2 =
            named(new QCheckBox(QStringLiteral("実行結果をExcelファイルへ出力する際にフィールド数が256列を"
                                               "超える場合は次行へ出力する。"),
                                page),
                  "cbResult2");
        v->addWidget(cbResult5);
        v->addWidget(cbResult6);
        v->addWidget(cbResult1);
        v->addWidget(cbResult2);
        v->addStretch();
        PageControl1->addTab(page, QStringLiteral("結果グリッド"));
    }
    // オブジェクト
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        cbObject6 =
            named(new QCheckBox(QStringLiteral("クラスタを削除する際にクラスタ上のテーブルを削除する"), page),
                  "cbObject6");
        cbObject7 =
            named(new QCheckBox(QStringLiteral(
                                    "クラスタを削除する際にクラスタ内のテーブルを参照する外部キーを削除する"),
                                page),
                  "cbObject7");
        cbObject8 =
            named(new QCheckBox(
                      QStringLiteral("一括でコンパイルする際、エラーが発生した時点で処理を中止する"), page),
                  "cbObject8");
        cbObject9 =
            named(new QCheckBox(QStringLiteral("コンパイル時にデバッグ情報を生成する"), page), "cbObject9");
        v->addWidget(cbObject6);
        v->addWidget(cbObject7);
        v->addWidget(cbObject8);
        v->addWidget(cbObject9);
        v->addStretch();
        PageControl1->addTab(page, QStringLiteral("オブジェクト"));
    }
    // 全般
    {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        cbWhole1 = named(new QCheckBox(QStringLiteral("処理の完了時にビープ音を鳴らす"), page), "cbWhole1");
        cbWhole2 =
            named(new QCheckBox(QStringLiteral("起動時に前回接続したサーバーに接続する"), page), "cbWhole2");
        cbWhole5 =
            named(new QCheckBox(QStringLiteral("接続先を切り替えた際にビープ音を鳴らす"), page), "cbWhole5");
        v->addWidget(cbWhole1);
        v->addWidget(cbWhole2);
        v->addWidget(cbWhole5);
        auto *comma = new QHBoxLayout;
        rbWhole1 = named(new QRadioButton(QStringLiteral("後"), page), "rbWhole1");
        rbWhole2 = named(new QRadioButton(QStringLiteral("前"), page), "rbWhole2");
        // The group makes these two exclusive between themselves, whatever other radio buttons the
        // page may get.
        auto *group = new QButtonGroup(page);
        group->addButton(rbWhole1);
        group->addButton(rbWhole2);
        comma->addWidget(new QLabel(QStringLiteral("SQL整形でカンマの（"), page));
        comma->addWidget(rbWhole1);
        comma->addWidget(rbWhole2);
        comma->addWidget(new QLabel(QStringLiteral("）に改行を挿入する"), page));
        comma->addStretch();
        v->addLayout(comma);
        v->addStretch();
        PageControl1->addTab(page, QStringLiteral("全般"));
    }
    // 色
    {
        auto *page = new QWidget;
        auto *grid = new QGridLayout(page);
        cmbEditorColor = named(new QComboBox(page), "cmbEditorColor");
        pnlColorEdit1 = named(new QFrame(page), "pnlColorEdit1");
        btnIniColor1 = named(new QPushButton(QStringLiteral("初期値"), page), "btnIniColor1");
        cmbRGridColor = named(new QComboBox(page), "cmbRGridColor");
        pnlColorEdit2 = named(new QFrame(page), "pnlColorEdit2");
        btnIniColor2 = named(new QPushButton(QStringLiteral("初期値"), page), "btnIniColor2");
        for (QFrame *panel : {pnlColorEdit1, pnlColorEdit2}) {
            panel->setFrameShape(QFrame::Box);
            // Without this the frame would not paint the palette's Window colour, which is where
            // showPanelColor puts the chosen colour.
            panel->setAutoFillBackground(true);
            panel->setFixedSize(60, 22);
            panel->setCursor(Qt::PointingHandCursor);
            // A QFrame has no click signal, so eventFilter catches the mouse press and opens the
            // colour picker.
            panel->installEventFilter(this);
        }
        grid->addWidget(new QLabel(QStringLiteral("SQLエディタ ： "), page), 0, 0);
        grid->addWidget(cmbEditorColor, 0, 1);
        grid->addWidget(pnlColorEdit1, 0, 2);
        grid->addWidget(btnIniColor1, 0, 3);
        grid->addWidget(new QLabel(QStringLiteral("結果グリッド ： "), page), 1, 0);
        grid->addWidget(cmbRGridColor, 1, 1);
        grid->addWidget(pnlColorEdit2, 1, 2);
        grid->addWidget(btnIniColor2, 1, 3);
        grid->setRowStretch(2, 1);
        PageControl1->addTab(page, QStringLiteral("色"));
    }

    auto *buttons = new QHBoxLayout;
    btnInitialize = named(new QPushButton(QStringLiteral("初期設定に戻す"), this), "btnInitialize");
    buttons->addWidget(btnInitialize);
    addOkCancel(buttons);
    layout->addLayout(buttons);

    // Every user change marks the dialog modified, unless the dialog is filling it.
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        // These boxes have slots of their own, connected below, which record the change
        // themselves. The search finds the controls only because each page has become a child of
        // the dialog through addTab, so these loops must stay after the pages.
        if (box == cbQuery3 || std::find(supple.begin(), supple.end(), box) != supple.end())
            continue;
        connect(box, &QCheckBox::toggled, this, &TfmOption::cbQuery1Click);
    }
    for (QRadioButton *radio : findChildren<QRadioButton *>())
        connect(radio, &QRadioButton::toggled, this, &TfmOption::cbQuery1Click);
    for (QSpinBox *spin : {dxFetchRows, dxDefRowHeight})
        connect(spin, &QSpinBox::valueChanged, this, &TfmOption::cbQuery1Click);
    for (QLineEdit *edit : {dxTabStops, dxLineMaxCnt, edtExplainID})
        connect(edit, &QLineEdit::textChanged, this, &TfmOption::cbQuery1Click);
    for (QCheckBox *box : supple)
        connect(box, &QCheckBox::toggled, this, &TfmOption::cbTableClick);
    connect(cbQuery3, &QCheckBox::toggled, this, &TfmOption::cbQuery3Click);
    connect(cmbEditorColor, &QComboBox::currentIndexChanged, this, &TfmOption::cmbEditorColorChange);
    connect(cmbRGridColor, &QComboBox::currentIndexChanged, this, &TfmOption::cmbRGridColorChange);
    connect(btnIniColor1, &QPushButton::clicked, this, &TfmOption::btnIniColor1Click);
    connect(btnIniColor2, &QPushButton::clicked, this, &TfmOption::btnIniColor2Click);
    connect(btnInitialize, &QPushButton::clicked, this, &TfmOption::btnInitializeClick);
}

void TfmOption::FormCreate()
{
    // The position of an item is its index into m_editorColors, and the same holds for the grid
    // list below and m_gridColors.
    cmbEditorColor->addItems({QStringLiteral("テキスト"), QStringLiteral("キーワード"),
                              QStringLiteral("コメント"), QStringLiteral("文字列"), QStringLiteral("整数"),
                              QStringLiteral("実数")});
    cmbRGridColor->addItems({QStringLiteral("奇数行背景"), QStringLiteral("偶数行背景"),
                             QStringLiteral("検索フィールド文字列"), QStringLiteral("検索フィールド背景")});
    cmbEditorColor->setCurrentIndex(0);
    cmbRGridColor->setCurrentIndex(0);
    // Has to run before the tab is chosen at the end of this method, which reads OptionTab.
    Settings.loadOptionTab();

    const SettingsStore &s = Settings;
    cbQuery1->setChecked(s.AutoCommit);
    cbQuery2->setChecked(s.ErrorStop);
    dxFetchRows->setValue(s.FetchRows);
    cbQuery3->setChecked(s.ExplnSetID);
    // Called directly because cbQuery3Click returns early while loading, and because no signal
    // comes at all when the box already has the stored state.
    setExplainEditable(s.ExplnSetID);
    // When the option is off the stored ID is ignored and the default is shown in its place.
    edtExplainID->setText(s.ExplnSetID ? s.ExplainID : DefaultExplainID);
    cbQuery4->setChecked(s.DeleteExplain);
    dxTabStops->setText(s.TabStops);
    dxLineMaxCnt->setText(s.LineMaxCnt);
    cbEditor1->setChecked(s.LineNumber);
    cbEditor2->setChecked(s.PaintOnGutter);
    cbEditor3->setChecked(s.ShowGutter);
    cbSuppleObj->setChecked(s.SuppleObj);
    // The settings count from 1 and the array from 0: n = 1 is the table box, n = 13 is cbType3.
    for (int n = 1; n <= 13; ++n)
        supple[size_t(n - 1)]->setChecked(s.supple(n));
    cbTableClick();
    (s.SuppleSort1 ? rbResult2 : rbResult1)->setChecked(true);
    cbSuppleCol->setChecked(s.SuppleCol);
    (s.SuppleSort2 ? rbResult4 : rbResult3)->setChecked(true);
    dxDefRowHeight->setValue(s.DefRowHeight);
    cbResult5->setChecked(s.SelSchema);
    cbResult6->setChecked(s.AdjustCol);
    cbResult1->setChecked(s.OutputField);
    cbResult2->setChecked(s.OutputNewLine);
    cbObject6->setChecked(s.ClusterTbl);
    cbObject7->setChecked(s.ClusterConst);
    cbObject8->setChecked(s.CmplErrStp);
    cbObject9->setChecked(s.CmplDbg);
    cbWhole1->setChecked(s.Beep1);
    cbWhole2->setChecked(s.AutoConnect);
    cbWhole5->setChecked(s.Beep3);
    (s.ChgLineComma ? rbWhole2 : rbWhole1)->setChecked(true);

    // The dialog edits copies of the colours, so a cancelled dialog leaves those in Settings as
    // they were.
    for (int i = 0; i < 6; ++i)
        m_editorColors[size_t(i)] = s.fColor(EditorColorNumber[i]);
    m_gridColors = {s.OddNoColor, s.EvenNoColor, s.SearchColTColor, s.SearchColColor};
    // The combo boxes got their index before the colours were loaded and will not signal again, so
    // both panels are painted here with the real values.
    showPanelColor(1);
    showPanelColor(2);

    // The stored index may be negative or too large. With the six tabs built here 0 to 5 are
    // accepted; any other value leaves the first tab open.
    if (s.OptionTab >= 0 && s.OptionTab < PageControl1->count())
        PageControl1->setCurrentIndex(s.OptionTab);
}

void TfmOption::cbQuery1Click()
{
    noteChange();
}

// Makes the field look and act disabled while its text stays readable. With NoFocus it cannot be
// reached by Tab or a click, and the Button colour replaces the usual input background.
void TfmOption::setExplainEditable(bool editable)
{
    edtExplainID->setReadOnly(!editable);
    edtExplainID->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = edtExplainID->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(editable ? QPalette::Base : QPalette::Button));
    edtExplainID->setPalette(palette);
}

void TfmOption::cbQuery3Click()
{
    // While the dialog is being filled, the tick is not a user's change: Modified must stay as it
    // is, and FormCreate sets the text and the editable state itself.
    if (Loading)
        return;
    Modified = true;
    const bool ticked = cbQuery3->isChecked();
    setExplainEditable(ticked);
    // Ticking empties the field so that the user enters an ID, which ApplyOptions insists on.
    // Unticking discards what was typed and brings the default back.
    edtExplainID->setText(ticked ? QString() : DefaultExplainID);
}

// Also rebuilds the caption of the drop-down button from the ticked boxes, in array order: with
// table and view ticked it reads "テーブル、ビュー". With none ticked it is blank.
void TfmOption::cbTableClick()
{
    noteChange();
    QStringList ticked;
    for (int i = 0; i < 13; ++i)
        if (supple[size_t(i)]->isChecked())
            ticked.append(QString::fromUtf16(SuppleCaption[i]));
    dxObject->setText(ticked.join(QStringLiteral("、")));
}

void TfmOption::showPanelColor(int panel)
{
    QFrame *frame = panel == 1 ? pnlColorEdit1 : pnlColorEdit2;
    // currentIndex() is -1 when a combo box has no selection; max turns that into 0 so the array
    // index stays valid.
    const qint32 value = panel == 1 ? m_editorColors[size_t(std::max(0, cmbEditorColor->currentIndex()))]
                                    : m_gridColors[size_t(std::max(0, cmbRGridColor->currentIndex()))];
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, toQColor(value));
    frame->setPalette(palette);
}

void TfmOption::cmbEditorColorChange()
{
    showPanelColor(1);
}

void TfmOption::cmbRGridColorChange()
{
    showPanelColor(2);
}

// Changes only the entry selected in the panel's combo box, and only in the working copy. Modified
// is set first, then the panel is repainted from the array.
void TfmOption::setChosenColor(int panel, qint32 winColor)
{
    Modified = true;
    if (panel == 1)
        m_editorColors[size_t(std::max(0, cmbEditorColor->currentIndex()))] = winColor;
    else
        m_gridColors[size_t(std::max(0, cmbRGridColor->currentIndex()))] = winColor;
    showPanelColor(panel);
}

void TfmOption::pickColor(int panel)
{
    const qint32 current = panel == 1 ? m_editorColors[size_t(std::max(0, cmbEditorColor->currentIndex()))]
                                      : m_gridColors[size_t(std::max(0, cmbRGridColor->currentIndex()))];
    const QColor chosen = QColorDialog::getColor(toQColor(current), this);
    // Cancelling the colour dialog returns an invalid colour, which leaves the entry and Modified
    // unchanged.
    if (chosen.isValid())
        setChosenColor(panel, fromQColor(chosen));
}

bool TfmOption::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == pnlColorEdit1)
            pickColor(1);
        else if (watched == pnlColorEdit2)
            pickColor(2);
    }
    return QDialog::eventFilter(watched, event);
}

// Resets all six editor colours, not just the one selected in the combo box. They reach Settings
// only through ApplyOptions.
void TfmOption::btnIniColor1Click()
{
    noteChange();
    for (int i = 0; i < 6; ++i)
        m_editorColors[size_t(i)] = EditorColorDefault[i];
    showPanelColor(1);
}

void TfmOption::btnIniColor2Click()
{
    noteChange();
    for (int i = 0; i < 4; ++i)
        m_gridColors[size_t(i)] = GridColorDefault[i];
    showPanelColor(2);
}

// Puts default values into the controls and the colour arrays without touching Settings, so Cancel
// still discards them.
void TfmOption::btnInitializeClick()
{
    cbQuery1->setChecked(false);
    cbQuery2->setChecked(true);
    cbQuery3->setChecked(false);
    // cbQuery3Click would do this and the next step too, but it runs only if the box was ticked
    // before; an unticked box sends no signal.
    setExplainEditable(false);
    edtExplainID->setText(DefaultExplainID);
    cbQuery4->setChecked(true);
    dxFetchRows->setValue(25);
    dxLineMaxCnt->setText(QStringLiteral("10000"));
    dxTabStops->setText(QStringLiteral("4"));
    cbEditor1->setChecked(true);
    cbEditor2->setChecked(true);
    cbEditor3->setChecked(true);
    cbSuppleObj->setChecked(true);
    // Leaves only tables (1), sequences (3) and views (4) ticked.
    for (int n = 1; n <= 13; ++n)
        supple[size_t(n - 1)]->setChecked(n == 1 || n == 3 || n == 4);
    cbSuppleCol->setChecked(true);
    rbResult1->setChecked(true);
    rbResult3->setChecked(true);
    btnIniColor1Click();
    btnIniColor2Click();
    cbResult1->setChecked(false);
    cbResult2->setChecked(false);
    cbResult5->setChecked(false);
    cbResult6->setChecked(true);
    dxDefRowHeight->setValue(19);
    cbObject6->setChecked(true);
    cbObject7->setChecked(false);
    cbObject8->setChecked(false);
    cbObject9->setChecked(false);
    cbWhole1->setChecked(true);
    cbWhole2->setChecked(false);
    cbWhole5->setChecked(true);
    // Set outright, since controls that already held their defaults sent no change signal.
    Modified = true;
}

// Checks the input, copies it to Settings group by group with the matching hooks in between, then
// saves and closes. Returns true only if all of this succeeded.
bool TfmOption::ApplyOptions()
{
    // Both checks come before the first write, so refused input leaves Settings unchanged and the
    // dialog open.
    if (!StoredForm::parseDecimal(dxTabStops->text())) {
        MessageBoxes::warning(this, QStringLiteral("タブ幅は整数で入力してください。"));
        return false;
    }
    if (cbQuery3->isChecked() && edtExplainID->text().isEmpty()) {
        MessageBoxes::warning(this, QStringLiteral("実行計画取得時のステートメントIDが入力されていません。"));
        return false;
    }
    OptionTargets &targets = optionTargets();
    // The current grid has to be remembered before any setting changes. The function returned for
    // it is called further down, once the new grid colours are stored; it stays empty if the hook
    // is not set.
    std::function<void()> repaintRemembered;
    if (targets.rememberCurrentResultGrid)
        repaintRemembered = targets.rememberCurrentResultGrid();

    SettingsStore &s = Settings;
    s.AutoCommit = cbQuery1->isChecked();
    s.ErrorStop = cbQuery2->isChecked();
    s.FetchRows = dxFetchRows->value();
    s.ExplnSetID = cbQuery3->isChecked();
    s.ExplainID = edtExplainID->text();
    s.DeleteExplain = cbQuery4->isChecked();
    s.TabStops = dxTabStops->text();
    s.LineMaxCnt = dxLineMaxCnt->text();
    s.LineNumber = cbEditor1->isChecked();
    s.PaintOnGutter = cbEditor2->isChecked();
    s.ShowGutter = cbEditor3->isChecked();
    s.SuppleObj = cbSuppleObj->isChecked();
    for (int n = 1; n <= 13; ++n)
        s.supple(n) = supple[size_t(n - 1)]->isChecked();
    // One button of each pair is enough, since the other is its opposite: false means sorting by
    // name here, true by type.
    s.SuppleSort1 = rbResult2->isChecked();
    s.SuppleCol = cbSuppleCol->isChecked();
    s.SuppleSort2 = rbResult4->isChecked();

    // The combo index is translated into the colour number: index 0 goes to colour 4, index 1 to
    // colour 7. All six are stored before the hooks below are called.
    for (int i = 0; i < 6; ++i)
        s.fColor(EditorColorNumber[i]) = m_editorColors[size_t(i)];
    if (targets.applyEditorColors)
        targets.applyEditorColors();
    if (targets.applyToWorksheetEditors)
        targets.applyToWorksheetEditors();
    // The history and favourites windows may not be open, in which case their pointers are null.
    if (fmSQLHistory)
        fmSQLHistory->applyEditorSettings();
    if (fmMyFavorite)
        fmMyFavorite->applyEditorSettings();

    s.OutputField = cbResult1->isChecked();
    s.OutputNewLine = cbResult2->isChecked();
    s.SelSchema = cbResult5->isChecked();
    s.AdjustCol = cbResult6->isChecked();
    s.DefRowHeight = dxDefRowHeight->value();
    // Runs when the row height is stored but the grid colours are not; repaintRemembered follows
    // after those.
    if (targets.applyToWorksheetGrids)
        targets.applyToWorksheetGrids();

    s.OddNoColor = m_gridColors[0];
    s.EvenNoColor = m_gridColors[1];
    s.SearchColTColor = m_gridColors[2];
    s.SearchColColor = m_gridColors[3];
    if (repaintRemembered)
        repaintRemembered();

    s.ClusterTbl = cbObject6->isChecked();
    s.ClusterConst = cbObject7->isChecked();
    s.CmplErrStp = cbObject8->isChecked();
    s.CmplDbg = cbObject9->isChecked();
    s.Beep1 = cbWhole1->isChecked();
    s.AutoConnect = cbWhole2->isChecked();
    s.Beep3 = cbWhole5->isChecked();
    s.ChgLineComma = rbWhole2->isChecked();

    // A limit that is not a number trims nothing rather than the whole history.
    if (fmSQLHistory) {
        if (const auto limit = StoredForm::parseDecimal(s.HistoryCnt))
            fmSQLHistory->trimTo(*limit);
    }

    // From here on the code uses only Settings and no member of the dialog, which may be closing.
    // On false the method stops before the beep, with the new values already in Settings in
    // memory.
    if (!closeAfterWrite([&s] { s.saveOptions(); }))
        return false;
    // Uses the value just stored, so ticking the beep option is heard at once.
    if (s.Beep1)
        Desktop::beep();
    return true;
}

void TfmOption::btnOKClick()
{
    // The result is not needed: a successful run has already closed the dialog, and after a failed
    // check nothing closes it.
    ApplyOptions();
}

void TfmOption::btnCancelClick()
{
    reject();
}

void TfmOption::closing()
{
    // Saved apart from the other options, so remembering the tab does not depend on ApplyOptions
    // having run.
    Settings.OptionTab = PageControl1->currentIndex();
    Settings.saveOptionTab();
    if (fmOption == this)
        fmOption = nullptr;
}

void showOptionsDialog(QWidget *parent)
{
    // The constructor fills the whole dialog before fmOption is assigned, so code that runs during
    // filling cannot count on the pointer. After exec() it must be tested for null before use.
    fmOption = new TfmOption(parent);
    fmOption->exec();
}
