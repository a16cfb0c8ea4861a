#pragma once

#include "core/OptionsDialog.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QColorDialog;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// How the options reach windows that show them already. The windows that own the
// editors, parsers and grids set these; an unset hook has nothing to update.
struct OptionTargets
{
    // The style colours of both highlighting definitions from Settings.FColor2..7.
    std::function<void()> applyEditorColors;
    // Every SQL tab of every open worksheet, and its result text views: tab stops,
    // gutter and line numbers from Settings, then the scroll bars.
    std::function<void()> applyToWorksheetEditors;
    // Every visible result page of every open worksheet: row height, scroll bars.
    std::function<void()> applyToWorksheetGrids;
    // Called before anything is applied; the returned function repaints the result
    // grid that was current then (when its pages are still visible).
    std::function<std::function<void()>()> rememberCurrentResultGrid;
};
OptionTargets &optionTargets();

// The options dialog. It frees itself when it closes.
class TfmOption : public OptionsDialog
{
    Q_OBJECT
public:
    explicit TfmOption(QWidget *parent = nullptr);
    ~TfmOption() override;

    // OK: checks the inputs, applies and writes the options, closes. False when an
    // input was refused (the dialog stays open).
    bool ApplyOptions();
    void btnOKClick();
    void btnCancelClick();
    void btnInitializeClick();
    void btnIniColor1Click();
    void btnIniColor2Click();
    // Sets the colour of the item chosen in the combo beside panel 1 or 2, as the
    // colour dialog does when confirmed.
    void setChosenColor(int panel, qint32 winColor);
    qint32 editorColor(int comboIndex) const { return m_editorColors[size_t(comboIndex)]; }
    qint32 gridColor(int comboIndex) const { return m_gridColors[size_t(comboIndex)]; }

    QTabWidget *PageControl1 = nullptr;
    QPushButton *btnInitialize = nullptr;
    // クエリー
    QCheckBox *cbQuery1 = nullptr;
    QCheckBox *cbQuery2 = nullptr;
    QSpinBox *dxFetchRows = nullptr;
    QCheckBox *cbQuery3 = nullptr;
    QLineEdit *edtExplainID = nullptr;
    QCheckBox *cbQuery4 = nullptr;
    // SQLエディタ
    QLineEdit *dxTabStops = nullptr;
    QLineEdit *dxLineMaxCnt = nullptr;
    QCheckBox *cbEditor1 = nullptr;
    QCheckBox *cbEditor2 = nullptr;
    QCheckBox *cbEditor3 = nullptr;
    QCheckBox *cbSuppleObj = nullptr;
    QToolButton *dxObject = nullptr;
    QFrame *pnlObject = nullptr;
    std::array<QCheckBox *, 13> supple{}; // cbTable .. cbType3
    QRadioButton *rbResult1 = nullptr;
    QRadioButton *rbResult2 = nullptr;
    QCheckBox *cbSuppleCol = nullptr;
    QRadioButton *rbResult3 = nullptr;
    QRadioButton *rbResult4 = nullptr;
    // 結果グリッド
    QSpinBox *dxDefRowHeight = nullptr;
    QCheckBox *cbResult5 = nullptr;
    QCheckBox *cbResult6 = nullptr;
    QCheckBox *cbResult1 = nullptr;
    QCheckBox *cbResult2 = nullptr;
    // オブジェクト
    QCheckBox *cbObject6 = nullptr;
    QCheckBox *cbObject7 = nullptr;
    QCheckBox *cbObject8 = nullptr;
    QCheckBox *cbObject9 = nullptr;
    // 全般
    QCheckBox *cbWhole1 = nullptr;
    QCheckBox *cbWhole2 = nullptr;
    QCheckBox *cbWhole5 = nullptr;
    QRadioButton *rbWhole1 = nullptr;
    QRadioButton *rbWhole2 = nullptr;
    // 色
    QComboBox *cmbEditorColor = nullptr;
    QFrame *pnlColorEdit1 = nullptr;
    QPushButton *btnIniColor1 = nullptr;
    QComboBox *cmbRGridColor = nullptr;
    QFrame *pnlColorEdit2 = nullptr;
    QPushButton *btnIniColor2 = nullptr;

protected:
    bool saveOptions() override { return ApplyOptions(); }
    // The page shown is kept for the next time, whichever way the dialog closes.
    void closing() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormCreate();
    void cbQuery1Click();
    void cbQuery3Click();
    void cbTableClick();
    void cmbEditorColorChange();
    void cmbRGridColorChange();
    void pickColor(int panel);
    void showPanelColor(int panel);
    void setExplainEditable(bool editable);

    std::array<qint32, 6> m_editorColors{}; // by combo index
    std::array<qint32, 4> m_gridColors{};
};

extern TfmOption *fmOption;

// Tool > Options: a new dialog into fmOption, shown modally.
void showOptionsDialog(QWidget *parent);
