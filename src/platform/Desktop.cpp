#include "platform/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHash>
#include <QIconEngine>
#include <QLibraryInfo>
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

// A standard icon that the style makes only when it is first drawn or measured: making one looks
// it up in the icon theme and decodes all its image files, and most of the windows that ask for
// them at start are hidden. Every answer is the style's own icon's.
class StandardIconEngine final : public QIconEngine
{
public:
    StandardIconEngine(const QStyle *style, QStyle::StandardPixmap kind)
        : m_style(const_cast<QStyle *>(style)), m_kind(kind)
    {
    }

    QIconEngine *clone() const override
    {
        auto *copy = new StandardIconEngine(m_style, m_kind);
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
    bool isNull() override { return icon().isNull(); }

private:
    QIcon &icon()
    {
        if (!m_made) {
            const QStyle *style = m_style ? m_style.data() : QApplication::style();
            m_icon = style->standardIcon(m_kind);
            m_made = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_kind;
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
        it = icons.insert(int(pixmap), QIcon(new StandardIconEngine(style, pixmap)));
    return *it;
}

} // namespace Desktop
