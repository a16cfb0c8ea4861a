// The table import's fuzz targets run briefly with every test run: their seeds (the
// workbooks of tests/transfer/data, a workbook of the result export, delimited texts) and
// a fixed number of deterministic mutations of each. A crash or an escaping exception fails the run;
// scripts/fuzz.sh runs the same bodies at length under libFuzzer.

#include "../../fuzz/FuzzTransfer.h"

#include "results/ResultExport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class TestTransferFuzz : public QObject
{
    Q_OBJECT

private:
    QList<QByteArray> m_seeds;

    static void mutateAndRun(const QByteArray &seed, int (*target)(const uint8_t *, size_t), int rounds)
    {
        QRandomGenerator random(20241214);
        for (int i = 0; i < rounds; ++i) {
            QByteArray input = seed;
            const int edits = 1 + int(random.bounded(8));
            for (int e = 0; e < edits && !input.isEmpty(); ++e) {
                const qsizetype at = random.bounded(input.size());
                switch (random.bounded(3)) {
                case 0:
                    input[at] = char(random.bounded(256));
                    break;
                case 1:
                    input.remove(at, 1 + random.bounded(16));
                    break;
                default:
                    input.insert(at, input.mid(random.bounded(input.size()), 1 + random.bounded(16)));
                    break;
                }
            }
            target(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
        }
    }

private slots:
    void initTestCase()
    {
        const QDir data(qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/tests/transfer/data"));
        const QStringList books =
            data.entryList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
        QVERIFY(books.size() >= 7);
        for (const QString &name : books) {
            QFile book(data.filePath(name));
            QVERIFY(book.open(QIODevice::ReadOnly));
            m_seeds << book.readAll();
        }
        QTemporaryDir dir;
        ResultExport::WorkbookWriter book;
        book.writeLine(u"1\tO'Brien\t2024/01/05 00:00:00");
        book.writeLine(u"\"a\tb\"\tx");
        QVERIFY(book.save(dir.filePath(QStringLiteral("seed.xlsx"))));
        QFile xlsx(dir.filePath(QStringLiteral("seed.xlsx")));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        m_seeds << xlsx.readAll();
        m_seeds << QByteArray("\x00\x03"
                              "a,\"b,c\",\"d\"\"e\"\r\n\"x\"\",y\",z\r\n\r\n\x83\x65,\"\x81\x40\r\n\"",
                              40);
    }

    void importText()
    {
        for (const QByteArray &seed : std::as_const(m_seeds))
            mutateAndRun(seed, fuzztransfer::importText, 300);
    }

    void xlsxReader()
    {
        for (const QByteArray &seed : std::as_const(m_seeds))
            mutateAndRun(seed, fuzztransfer::xlsxReader, 150);
    }

    void xlsReader()
    {
        for (const QByteArray &seed : std::as_const(m_seeds))
            mutateAndRun(seed, fuzztransfer::xlsReader, 150);
    }
};

QTEST_GUILESS_MAIN(TestTransferFuzz)
#include "tst_transferfuzz.moc"
