// The program's message boxes on a small screen: every line of a message is inside the box, kept
// whole where the box has room for it and wrapped inside the box where it has not.
#include "../support/WhenModal.h"
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// The offscreen screen: the size of a small laptop's desktop, where QMessageBox's own width limit
// (the screen less 480 pixels) is narrower than a long message's line.
const QSize ScreenSize(1100, 750);

QString connectionFailure(const QString &host)
{
    return QStringLiteral("サーバーへの接続に失敗しました。\n\nORA-12545: ホスト「%1」には接続できません。"
                          "この版は組み込みデータベース（ホスト名 embedded）にのみ接続できます。")
        .arg(host);
}

// What keeps the text of a shown box from being read whole, or an empty text: the label past
// the box's edge, wrapped lines cut at its foot, a line wider than the label and not wrapped, or
// (linesWhole) a line that fits wrapped.
QString problemOf(const QMessageBox &box, const QString &text, bool linesWhole)
{
    const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QRect inBox(label->mapTo(&box, QPoint(0, 0)), label->size());
    const int labelWidth = label->contentsRect().width();
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (box.width() > ScreenSize.width())
        return QStringLiteral("the box (%1) is wider than the screen").arg(box.width());
    if (inBox.right() >= box.width())
        return QStringLiteral("the label ends at %1, past the box's %2").arg(inBox.right()).arg(box.width());
    if (label->wordWrap() && label->height() < label->heightForWidth(labelWidth))
        return QStringLiteral("the wrapped label's %1 pixels of lines are cut at %2")
            .arg(label->heightForWidth(labelWidth))
            .arg(label->height());
    if (!label->wordWrap() && widest > labelWidth)
        return QStringLiteral("a line wider than the label is not wrapped");
    if (linesWhole && widest > labelWidth)
        return QStringLiteral("a line that fits is wrapped (%1 < %2)").arg(labelWidth).arg(widest);
    return {};
}

} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), ScreenSize); }

    void wholeMessageInsideTheBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("linesWhole");
        QTest::newRow("connection failure")
            << connectionFailure(QStringLiteral("dbserver01.example.co.jp")) << false;
        QTest::newRow("connection failure, long host") << connectionFailure(QString(60, u'h')) << false;
        QTest::newRow("keyring") << QStringLiteral(
                                        "パスワードを保存できるキーリング（シークレット サービス）が"
                                        "見つかりません。\nパスワードは保存されません。")
                                 << true;
        QTest::newRow("one short line") << QStringLiteral("SIDを入力してください。") << true;
    }

    // The box as the user sees it: its label within the box's width, high enough for its
    // wrapped lines, a line only wrapped when it is wider than the label, and lines that fit
    // the box kept whole.
    void wholeMessageInsideTheBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, linesWhole);
        QWidget parent;
        parent.setGeometry(QRect(QPoint(50, 50), QSize(300, 200)));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        bool seen = false;
        QString problem;
        const auto box = whenModal<QMessageBox>([&](QMessageBox *shown) {
            seen = true;
            problem = problemOf(*shown, text, linesWhole);
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            shown->grab().save(folder + QStringLiteral("/messagebox-%1.png")
                                            .arg(QString::fromLatin1(QTest::currentDataTag()))
                                            .replace(u' ', u'-')
                                            .remove(u','));
            shown->accept();
        });
        MessageBoxes::warning(&parent, text);
        QVERIFY(seen);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly))
        return 2;
    config.write(
        QStringLiteral("{\"screens\": [{\"name\": \"S\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                       "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
            .arg(ScreenSize.width())
            .arg(ScreenSize.height())
            .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    TestMessageBoxes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messageboxes.moc"
