// Widgets on the offscreen platform: Japanese text renders with real glyphs, the
// message-box helper gives each box its buttons, and a second start finds the first.
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A client socket connected to the local socket at path, or -1.
int connectLocal(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the other end has closed the connection (read as its end, or refused as reset).
bool peerClosed(int fd)
{
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// A socket file at path with nobody listening on it, as a process that ended abnormally leaves.
bool leaveDeadSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

int inkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

QImage renderLabel(const QString &text)
{
    QLabel label(text);
    label.setStyleSheet(QStringLiteral("background: white; color: black;"));
    QFont font = label.font();
    font.setPixelSize(32);
    label.setFont(font);
    label.adjustSize();
    return label.grab().toImage();
}

// A style that counts the standard icons it is asked to make.
class CountingStyle : public QProxyStyle
{
public:
    mutable int made = 0;
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        ++made;
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }
};

QImage paintedIcon(const QIcon &icon, QSize size, QIcon::Mode mode)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(Desktop::installJapaneseTranslation(*qApp)); }

    void japaneseWindowRendersOffscreen()
    {
        QVERIFY(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty());

        QMainWindow window;
        window.setWindowTitle(QStringLiteral("接続1  テスト  SCOTT"));
        auto *label = new QLabel(QStringLiteral("テーブルの定義が変更されています。保存しますか？"));
        window.setCentralWidget(label);
        window.resize(480, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPixmap shot = window.grab();
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.size(), window.size() * shot.devicePixelRatio());

        // Missing glyphs would all draw as the same empty box: two different
        // characters must leave ink, and different ink.
        const QImage a = renderLabel(QStringLiteral("接"));
        const QImage b = renderLabel(QStringLiteral("続"));
        QVERIFY(inkPixels(a) > 20);
        QVERIFY(inkPixels(b) > 20);
        QVERIFY(a != b);
    }

    void standardIconsAreMadeWhenFirstUsedAndDrawAsTheStyles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        QTest::newRow("closed folder, small")
            << int(QStyle::SP_DirClosedIcon) << QSize(16, 16) << int(QIcon::Normal);
        QTest::newRow("open folder, large")
            << int(QStyle::SP_DirOpenIcon) << QSize(48, 48) << int(QIcon::Normal);
        QTest::newRow("file, disabled") << int(QStyle::SP_FileIcon) << QSize(16, 16) << int(QIcon::Disabled);
        QTest::newRow("home, off size")
            << int(QStyle::SP_DirHomeIcon) << QSize(20, 13) << int(QIcon::Selected);
    }
    void standardIconsAreMadeWhenFirstUsedAndDrawAsTheStyles()
    {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        QFETCH(int, mode);
        const auto pixmap = QStyle::StandardPixmap(kind);
        CountingStyle style;
        const QIcon icon = Desktop::standardIcon(&style, pixmap);
        QCOMPARE(Desktop::standardIcon(&style, pixmap).cacheKey(), icon.cacheKey());
        QCOMPARE(style.made, 0);

        const QIcon own = style.QProxyStyle::standardIcon(pixmap);
        QVERIFY(!icon.isNull());
        QCOMPARE(style.made, 1);
        QCOMPARE(icon.availableSizes(), own.availableSizes());
        QCOMPARE(icon.actualSize(size, QIcon::Mode(mode)), own.actualSize(size, QIcon::Mode(mode)));
        QCOMPARE(icon.pixmap(size, QIcon::Mode(mode)).toImage(),
                 own.pixmap(size, QIcon::Mode(mode)).toImage());
        QCOMPARE(paintedIcon(icon, size, QIcon::Mode(mode)), paintedIcon(own, size, QIcon::Mode(mode)));
        QCOMPARE(style.made, 1);
    }

    void standardButtonsReadJapanese()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), QStringLiteral("よろしいですか？"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
        QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
        QVERIFY(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
    }

    // Qt's own texts read Japanese whatever the environment's locale: the file dialog's labels
    // and headers from Qt's translation, and what Qt writes from its default locale, such as the
    // name of a file's type.
    void qtOwnTextsAreJapaneseWhateverTheLocale_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("name box") << "QFileDialog"
                                  << "File &name:"
                                  << "ファイル名(&N):";
        QTest::newRow("open button") << "QFileDialog"
                                     << "&Open"
                                     << "開く(&O)";
        QTest::newRow("size header") << "QFileSystemModel"
                                     << "Size"
                                     << "サイズ";
        QTest::newRow("date header") << "QFileSystemModel"
                                     << "Date Modified"
                                     << "更新日";
        QTest::newRow("cancel button") << "QPlatformTheme"
                                       << "Cancel"
                                       << "キャンセル";
    }

    void qtOwnTextsAreJapaneseWhateverTheLocale()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, japanese);
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData()),
                 japanese);
        QCOMPARE(QLocale().language(), QLocale::Japanese);
        const QMimeType sql =
            QMimeDatabase().mimeTypeForFile(QStringLiteral("a.sql"), QMimeDatabase::MatchExtension);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString english = sql.comment();
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        if (english == sql.comment())
            QSKIP("the MIME database here holds no Japanese names");
        QVERIFY2(!sql.comment().contains(QLatin1String("code"), Qt::CaseInsensitive),
                 qPrintable(sql.comment()));
    }

    void boxesShowTheirButtonsAndDefault_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttonCount");
        QTest::newRow("yes/no, No focused")
            << 0 << int(MessageBoxes::Answer::No) << QStringLiteral("確認") << 2;
        QTest::newRow("yes/no/cancel") << 1 << int(MessageBoxes::Answer::Yes) << QStringLiteral("確認") << 3;
        QTest::newRow("ok/cancel") << 2 << int(MessageBoxes::Answer::Ok) << QStringLiteral("確認") << 2;
        QTest::newRow("warning") << 3 << int(MessageBoxes::Answer::Ok) << QStringLiteral("警告") << 1;
    }
    void boxesShowTheirButtonsAndDefault()
    {
        QFETCH(int, kind);
        QFETCH(int, defaultAnswer);
        QFETCH(QString, title);
        QFETCH(int, buttonCount);

        // Inspect the real box while it is open, then press its default button.
        QString seenTitle;
        int seenButtons = -1;
        QString seenDefault;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            seenButtons = int(box->buttons().size());
            seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const auto expected = MessageBoxes::Answer(defaultAnswer);
        MessageBoxes::Answer answer = MessageBoxes::Answer::Cancel;
        const QString text = QStringLiteral("削除しますか？");
        switch (kind) {
        case 0:
            answer = MessageBoxes::confirmYesNo(nullptr, text, expected);
            break;
        case 1:
            answer = MessageBoxes::confirmYesNoCancel(nullptr, text, expected);
            break;
        case 2:
            answer = MessageBoxes::confirmOkCancel(nullptr, text, expected);
            break;
        default:
            MessageBoxes::warning(nullptr, text);
            answer = MessageBoxes::Answer::Ok;
        }
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenButtons, buttonCount);
        QVERIFY(!seenDefault.isEmpty());
        QCOMPARE(answer, expected);
    }

    void escapeGivesCancelOrNo()
    {
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
        QCOMPARE(MessageBoxes::confirmYesNo(nullptr, QStringLiteral("?")), MessageBoxes::Answer::No);
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
        QCOMPARE(MessageBoxes::confirmYesNoCancel(nullptr, QStringLiteral("?")),
                 MessageBoxes::Answer::Cancel);
    }

    void responderAnswersInsteadOfAPerson()
    {
        QList<MessageBoxes::Request> seen;
        MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
            seen.append(r);
            return MessageBoxes::Answer::No;
        });
        QCOMPARE(MessageBoxes::confirmYesNo(nullptr, QStringLiteral("削除しますか？"),
                                            MessageBoxes::Answer::No, MessageBoxes::Icon::Warning),
                 MessageBoxes::Answer::No);
        MessageBoxes::setResponder({});
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("警告"));
        QCOMPARE(seen[0].buttons, MessageBoxes::Buttons::YesNo);
        QCOMPARE(seen[0].defaultAnswer, MessageBoxes::Answer::No);
    }

    // With QUARNEL_HOME set, the file dialog keeps its last folder below it: nothing goes to
    // the user's configuration folder.
    void qtSettingsStayUnderHome()
    {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        auto restore = qScopeGuard([wasSet, before] {
            if (wasSet)
                qputenv("XDG_CONFIG_HOME", before);
            else
                qunsetenv("XDG_CONFIG_HOME");
        });
        Paths::keepQtSettingsUnderHome();
        const QString home = qEnvironmentVariable("QUARNEL_HOME");
        QVERIFY(!home.isEmpty());
        {
            QFileDialog dialog;
            dialog.setOption(QFileDialog::DontUseNativeDialog, true);
            dialog.setDirectory(config.path());
            QTimer::singleShot(0, &dialog, &QDialog::reject);
            dialog.exec();
        }
        const QString file = QDir(home).filePath(QStringLiteral("QtProject.conf"));
        QVERIFY(QFileInfo::exists(file));
        QSettings written(file, QSettings::IniFormat);
        QVERIFY(written.contains(QStringLiteral("FileDialog/lastVisited")));
        QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void secondStartAsksTheFirstToComeForward()
    {
        SingleInstance first(QStringLiteral("Quarnel - velmoor"));
        QVERIFY(first.acquire());
        QVERIFY(!first.serverName().contains(u' '));
        QVERIFY(first.serverName().startsWith(Paths::runtimeFolder() + u'/'));
        QCOMPARE(QFile::permissions(Paths::runtimeFolder()) &
                     (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        QSignalSpy spy(&first, &SingleInstance::activationRequested);

        SingleInstance second(QStringLiteral("Quarnel - velmoor"));
        QCOMPARE(second.serverName(), first.serverName());
        QVERIFY(!second.acquire());
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
    }

    // What reaches the running instance: only the whole request brings it forward, however it
    // arrives; the connection is closed after at most one request's length.
    void requestsToTheRunningInstance_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<int>("activations");
        QTest::newRow("the request") << QByteArrayList{"activate\n"} << 1;
        QTest::newRow("in two writes") << QByteArrayList{"acti", "vate\n"} << 1;
        QTest::newRow("twice on one connection") << QByteArrayList{"activate\nactivate\n"} << 1;
        QTest::newRow("without its line end") << QByteArrayList{"activate"} << 0;
        QTest::newRow("longer") << QByteArrayList{"activatex\n"} << 0;
        QTest::newRow("another line") << QByteArrayList{"quit\n"} << 0;
        QTest::newRow("nothing") << QByteArrayList{} << 0;
    }
    void requestsToTheRunningInstance()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(int, activations);
        SingleInstance first(QStringLiteral("Quarnel - requests"));
        QVERIFY(first.acquire());
        QSignalSpy spy(&first, &SingleInstance::activationRequested);
        const int fd = connectLocal(first.serverName());
        QVERIFY(fd >= 0);
        const auto closeClient = qScopeGuard([fd] { ::close(fd); });
        for (const QByteArray &piece : std::as_const(pieces)) {
            QCOMPARE(::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL),
                     ssize_t(piece.size()));
            QCoreApplication::processEvents();
        }
        ::shutdown(fd, SHUT_WR);
        // Once the instance has closed its end, it has read all it will.
        QTRY_VERIFY(peerClosed(fd));
        QCOMPARE(spy.count(), activations);
    }

    // What lies where the socket goes: a socket nobody listens on is taken over; anything else
    // stays untouched, and the program runs without being found by a second start. The socket
    // is only this user's, and goes when the instance ends.
    void socketFileAtStart_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("listens");
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("a dead socket") << QStringLiteral("socket") << true;
        QTest::newRow("a file") << QStringLiteral("file") << false;
    }
    void socketFileAtStart()
    {
        QFETCH(QString, before);
        QFETCH(bool, listens);
        const QString name = QStringLiteral("Quarnel - socket file");
        QString path;
        {
            SingleInstance first(name);
            path = first.serverName();
            QFile::remove(path);
            const auto tidy = qScopeGuard([&path] { QFile::remove(path); });
            if (before == u"socket")
                QVERIFY(leaveDeadSocket(path));
            if (before == u"file") {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("kept");
            }
            QVERIFY(first.acquire());
            if (!listens) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QCOMPARE(file.readAll(), QByteArray("kept"));
                SingleInstance second(name);
                QVERIFY(second.acquire());
                return;
            }
            QCOMPARE(QFileInfo(path).permissions() &
                         ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
                     QFileDevice::Permissions());
            QSignalSpy spy(&first, &SingleInstance::activationRequested);
            SingleInstance second(name);
            QVERIFY(!second.acquire());
            QTRY_COMPARE(spy.count(), 1);
        }
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
