/*
 * Builds a dialog of four check boxes over the debugger settings. The boxes are filled from the
 * settings through loadOptions, and saving copies them back before the write. The dialog deletes
 * itself on close, so the destructor resets the global pointer that the constructor set.
 */
#include "debugger/DebugOP.h"

#include "core/Settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfmDebugOP *fmDebugOP = nullptr;

TfmDebugOP::TfmDebugOP(QWidget *parent) : OptionsDialog(parent)
{
    setObjectName(QStringLiteral("fmDebugOP"));
    setWindowTitle(QStringLiteral("デバッグ実行 - オプション"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    fmDebugOP = this;

    auto *layout = new QVBoxLayout(this);
    // A fixed size, as large as the captions need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Creates a box, names it and adds it to the layout, so the order of the calls below is the
    // order on screen.
    const auto box = [&](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    cbOption1 = box("cbOption1", QStringLiteral("実行SQLを保存する"));
    cbOption2 = box("cbOption2", QStringLiteral("画面表示時に前回実行したSQLを表示する"));
    cbOption3 = box("cbOption3", QStringLiteral("デバッグ開始時に監視ウィンドウを表示する"));
    cbOption4 = box("cbOption4", QStringLiteral("監視ウィンドウへ変数を自動で追加する"));
    auto *buttons = new QHBoxLayout;
    addOkCancel(buttons);
    layout->addLayout(buttons);

    loadOptions([this] {
        cbOption1->setChecked(Settings.SaveDebug);
        cbOption2->setChecked(Settings.LastDebug);
        cbOption3->setChecked(Settings.WatchDebug);
        cbOption4->setChecked(Settings.AutoVarDebug);
    });

    // Qt emits clicked for a user's action but not for setChecked, so filling the boxes does not
    // count as a change.
    for (QCheckBox *b : {cbOption1, cbOption2, cbOption3, cbOption4})
        connect(b, &QCheckBox::clicked, this, &TfmDebugOP::noteChange);
}

TfmDebugOP::~TfmDebugOP()
{
    if (fmDebugOP == this)
        fmDebugOP = nullptr;
}

bool TfmDebugOP::SaveDebugOptions()
{
    // saveDebugOptions takes no values, so the settings must hold the new ones before the write
    // runs.
    Settings.SaveDebug = cbOption1->isChecked();
    Settings.LastDebug = cbOption2->isChecked();
    Settings.WatchDebug = cbOption3->isChecked();
    Settings.AutoVarDebug = cbOption4->isChecked();
    return closeAfterWrite([] { Settings.saveDebugOptions(); });
}
