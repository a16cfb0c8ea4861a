#pragma once

#include <QIcon>
#include <QStyle>

#include <functional>

class QCoreApplication;
class QUrl;

// Small services of the desktop the program runs on.
namespace Desktop {

void beep();
// Beeps made so far in this process, for tests of the rules that beep.
int beepCount();

// Opens a web page or file in the user's default program.
bool openUrl(const QUrl &url);
// Tests: openUrl hands the address to recorder (and returns its answer) instead of
// the desktop; an empty recorder restores the desktop.
void setOpenUrlRecorder(std::function<bool(const QUrl &)> recorder);
// Whether the desktop's opener, the program through which openUrl reaches the user's default
// programs (xdg-open), is installed; without it no file can be opened.
bool openerInstalled();

// Qt's own Japanese texts for standard buttons and dialogs (はい / いいえ / キャンセル), whatever
// the environment's locale, which also becomes Japanese as Qt's default locale. Returns false
// when the translation is not installed on this machine.
bool installJapaneseTranslation(QCoreApplication &app);

// Keyboard state read at the moment of the call, not from an event.
bool ctrlDown();
// Qt offers no portable Caps Lock state; it is reported as off.
bool capsLockOn();

// The style's standard icon, made once per style and kind and only when first drawn or measured: a
// style builds a new icon, its image files read again, on every call, and the windows ask for the
// same few hundreds of times at start, mostly for windows that are hidden then.
QIcon standardIcon(const QStyle *style, QStyle::StandardPixmap pixmap);
// An icon that make() builds when it is first drawn or measured. knownPresent: the caller knows
// the icon is not null (an image compiled into the program), so asking that makes nothing.
QIcon deferredIcon(std::function<QIcon()> make, bool knownPresent = false);

// The hourglass for the life of the object.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace Desktop
