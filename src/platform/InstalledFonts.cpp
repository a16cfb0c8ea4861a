#include "platform/InstalledFonts.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace InstalledFonts {

namespace {

// The font database's own list: its hasFamily() also accepts a name that the system's
// font configuration merely substitutes, and that name is not installed.
bool installed(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The first of the names that the font database knows; empty when none is.
QString firstInstalled(std::initializer_list<const char16_t *> names)
{
    for (const char16_t *name : names) {
        const QString family = QString::fromUtf16(name);
        if (installed(family))
            return family;
    }
    return QString();
}

// Joined at the latest when the program ends, so that a start that ends before its first window
// does not leave the thread running.
struct Loader
{
    std::thread thread;
    ~Loader() { join(); }
    void join()
    {
        if (thread.joinable())
            thread.join();
    }
};

Loader &loader()
{
    static Loader instance;
    return instance;
}

} // namespace

void startLoading()
{
    Loader &l = loader();
    if (!l.thread.joinable())
        l.thread = std::thread([] { FcInit(); });
}

void awaitLoading()
{
    loader().join();
}

bool isProportional(const QString &stored)
{
    // Full-width letters and spaces compare as their plain forms: "ＭＳ Ｐゴシック".
    const QString plain = stored.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression proportional(
        QStringLiteral("(^|\\s)(P|UI)\\s*(ゴシック|明朝|Gothic|Mincho)"),
        QRegularExpression::CaseInsensitiveOption);
    return proportional.match(plain).hasMatch();
}

QString family(const QString &stored)
{
    if (stored.isEmpty() || installed(stored))
        return stored;
    const QString replacement = isProportional(stored) ? firstInstalled({u"IPAPGothic", u"IPA Pゴシック"})
                                                       : firstInstalled({u"IPAGothic", u"IPAゴシック"});
    return replacement.isEmpty() ? stored : replacement;
}

QFont font(const QString &stored, int pointSize)
{
    QFont f(family(stored));
    if (pointSize > 0)
        f.setPointSize(pointSize);
    return f;
}

} // namespace InstalledFonts
