#include "platform/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHash>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>

#include <functional>

namespace Desktop {

namespace {
int beeps = 0;
}

void beep()
{
    ++beeps;
    QApplication::beep();
}

int beepCount()
{
    return beeps;
}

namespace {
std::function<bool(const QUrl &)> openUrlRecorder;
}

bool openUrl(const QUrl &url)
{
    if (openUrlRecorder)
        return openUrlRecorder(url);
    return QDesktopServices::openUrl(url);
}

void setOpenUrlRecorder(std::function<bool(const QUrl &)> recorder)
{
    openUrlRecorder = std::move(recorder);
}

bool openerInstalled()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#else
    return true; // the system's own shell opens files
#endif
}

bool installJapaneseTranslation(QCoreApplication &app)
{
    // What Qt writes from the locale (the file types of the file dialogs, the texts of its own
    // controls) follows the program's language, not the environment's.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

bool ctrlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool capsLockOn()
{
    return false;
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

namespace {

// An icon made only when it is first drawn or measured: making one reads and decodes its image
// files, and most of the windows that ask for icons at start are hidden then. Every answer is the
// made icon's; only whether it is null is answered without making it when the maker knows.
class DeferredIconEngine final : public QIconEngine
{
public:
    DeferredIconEngine(std::function<QIcon()> make, bool knownPresent)
        : m_make(std::move(make)), m_knownPresent(knownPresent)
    {
    }

    QIconEngine *clone() const override
    {
        auto *copy = new DeferredIconEngine(m_make, m_knownPresent);
        copy->m_icon = m_icon;
        copy->m_made = m_made;
        return copy;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // The sizes asked here are device pixels: the icon's own engine answers for them at a ratio
    // of 1, and its pixmap for a size has that size's actual size.
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state).size();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // A tool button asks this while a hidden window lays out; a known icon need not be made for it.
    bool isNull() override { return m_made || !m_knownPresent ? icon().isNull() : false; }

private:
    QIcon &icon()
    {
        if (!m_made) {
            m_icon = m_make();
            m_made = true;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    bool m_knownPresent;
    QIcon m_icon;
    bool m_made = false;
};

} // namespace

QIcon standardIcon(const QStyle *style, QStyle::StandardPixmap pixmap)
{
    static const QStyle *cachedFor = nullptr;
    static QHash<int, QIcon> icons;
    if (style != cachedFor) {
        icons.clear();
        cachedFor = style;
    }
    auto it = icons.constFind(int(pixmap));
    if (it == icons.constEnd())
        it = icons.insert(int(pixmap),
                          deferredIcon([owner = QPointer<QStyle>(const_cast<QStyle *>(style)), pixmap] {
                              const QStyle *made = owner ? owner.data() : QApplication::style();
                              return made->standardIcon(pixmap);
                          }));
    return *it;
}

QIcon deferredIcon(std::function<QIcon()> make, bool knownPresent)
{
    return QIcon(new DeferredIconEngine(std::move(make), knownPresent));
}

} // namespace Desktop
