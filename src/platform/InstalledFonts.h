#pragma once

#include <QFont>
#include <QString>

// The stored font names are those of the original platform ("ＭＳ ゴシック",
// "ＭＳ Ｐゴシック", "MS UI Gothic") and stay so in the settings. Where such a family
// is not installed, the program draws with an installed Japanese family instead and
// names that family wherever it shows one, so that no box names a font that is not
// there.
namespace InstalledFonts {

// The family to draw with for a stored family name: the name itself when it is
// installed; otherwise IPA P Gothic for a proportional one ("Ｐ"/"P" before the
// face, or "UI"), IPA Gothic for the others; the stored name when neither
// replacement is installed either.
QString family(const QString &stored);

// Whether a stored family name stands for a proportional face.
bool isProportional(const QString &stored);

// A font of the family to draw with; pointSize <= 0 keeps the default size.
QFont font(const QString &stored, int pointSize = -1);

// The system's font configuration (its files parsed, its font caches read) takes a fifth of the
// start to load, and the first window cannot measure a text before it is loaded. startLoading
// loads it on a thread of its own while the program does what needs no fonts; awaitLoading,
// called before the first text is measured or drawn, waits until it is loaded (at once when it
// was never started). Text measured before awaitLoading is right too: the configuration is then
// loaded a second time, alongside.
void startLoading();
void awaitLoading();

} // namespace InstalledFonts
