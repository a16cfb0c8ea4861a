#pragma once

// The frame of the dialogs that edit the user options (the main options, the history's,
// the query builder's and the debugger's): the controls are filled from the settings
// without counting as a change, the user's changes mark the dialog modified, OK writes
// the settings and closes only when the settings file took them, and every other way
// out asks "オプションが変更されています。保存しますか？" after a change.
//
// The checked write is its own function too, for the other windows that save options
// (the definition document's table choice, the code generator).
//
// A window of the ui library beside the settings it writes; nothing of the logic
// library includes it.

#include <QDialog>

#include <functional>

class QBoxLayout;
class QPushButton;

// How a failed settings write is shown: an error where the window stays open to be
// tried again, a warning where it goes on with the settings in effect.
enum class SettingsWriteBox
{
    Error,
    Warning
};
// Runs write, a writer of the settings, after dropping older write failures. When the
// file did not take it, says "設定を保存できませんでした。" with the file and the reason
// in a box over parent and returns false: the settings are in effect but not stored.
bool writeSettingsChecked(QWidget *parent, const std::function<void()> &write,
                          SettingsWriteBox box = SettingsWriteBox::Error);

class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // The controls are being filled from the settings: their signals mark nothing.
    bool Loading = false;
    // The user changed something since the dialog was filled or saved.
    bool Modified = false;

    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // After a change asks first: Yes saves as OK does (the dialog closes only when the
    // save does), No closes without saving, Cancel keeps the dialog open.
    void done(int result) override;

protected:
    explicit OptionsDialog(QWidget *parent);

    // Runs fill with Loading set; the dialog starts unchanged.
    void loadOptions(const std::function<void()> &fill);
    // A change of a control: Modified, unless the dialog is filling its controls.
    void noteChange();
    // OK (the default button, saving) and キャンセル (rejecting) at the right end of row.
    void addOkCancel(QBoxLayout *row);

    // OK: the controls into the settings and their file, then closed; false when an
    // input was refused or the write failed, the dialog open with its changes.
    virtual bool saveOptions() = 0;
    // Runs write, a writer of the settings, after dropping older write failures. When
    // the file took it the dialog is unchanged and closes; otherwise the failure is
    // shown and the dialog stays open with its changes (false): the settings are in
    // effect, but must not pass for saved.
    bool closeAfterWrite(const std::function<void()> &write);
    // The dialog closes, whichever way, once the question has passed.
    virtual void closing() {}
};
