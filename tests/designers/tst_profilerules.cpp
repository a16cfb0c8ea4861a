// The profile designer's statement from its sixteen boxes: CREATE PROFILE in its
// clause order and line ends, ALTER PROFILE with only the changed limits, the values
// of DEFAULT, UNLIMITED, PRIVATE_SGA and the verify function, and the texts loaded
// from DBA_PROFILES.

#include "designers/security/ProfileRules.h"

#include <QtTest>

using namespace ProfileRules;

namespace {

// Expected statements spell out CR LF because buildStatement ends its lines with both characters;
// a bare line feed would fail the comparison.
const QString kCrLf = QStringLiteral("\r\n");

// Builds the texts of an untouched form, which serve both as typed and as loaded texts. It takes
// the first item of each box, except at kDifficultyBox, whose items are NULL and then Default, so
// index 1 is needed there to start from Default.
QStringList initialTexts()
{
    QStringList texts;
    for (int i = 0; i < kLimitCount; ++i)
        texts << limitBoxes()[i].items[i == kDifficultyBox ? 1 : 0];
    return texts;
}

} // namespace

// Table-driven checks of the rules as plain functions on strings. A statement row passes
// initialTexts() as the loaded side, so its changed limits are just the boxes it overwrites;
// loadedTexts goes the other way, from a dictionary value to the text a box shows.
class TestProfileRules : public QObject
{
    Q_OBJECT

private slots:
    void boxes()
    {
        QCOMPARE(limitBoxes().size(), kLimitCount);
        QCOMPARE(limitBoxes()[kDifficultyBox].items,
                 (QStringList{QStringLiteral("NULL"), QStringLiteral("Default")}));
        QCOMPARE(boxOfResource(QStringLiteral("IDLE_TIME")), 3);
        // A resource that has no box gives -1, so a caller has to test the result before using it
        // as an index.
        QCOMPARE(boxOfResource(QStringLiteral("PASSWORD_ROLLOVER_TIME")), -1);
    }

    void statement_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("expected");
        const QStringList initial = initialTexts();
        // Sixteen clauses on seven lines of 3, 3, 3, 2, 2, 2 and 1. Each clause keeps its trailing
        // space, also before a line end and at the end of the statement.
        QTest::newRow("create at the initial items")
            << false << QStringLiteral("P") << initial
            << "CREATE PROFILE P" + kCrLf + "LIMIT" + kCrLf +
                   "CPU_PER_SESSION DEFAULT CPU_PER_CALL DEFAULT CONNECT_TIME DEFAULT " + kCrLf +
                   "IDLE_TIME DEFAULT SESSIONS_PER_USER DEFAULT LOGICAL_READS_PER_SESSION DEFAULT " + kCrLf +
                   "LOGICAL_READS_PER_CALL DEFAULT PRIVATE_SGA DEFAULT COMPOSITE_LIMIT DEFAULT " + kCrLf +
                   "FAILED_LOGIN_ATTEMPTS DEFAULT PASSWORD_LOCK_TIME DEFAULT " + kCrLf +
                   "PASSWORD_GRACE_TIME DEFAULT PASSWORD_LIFE_TIME DEFAULT " + kCrLf +
                   "PASSWORD_REUSE_MAX DEFAULT PASSWORD_REUSE_TIME DEFAULT " + kCrLf +
                   "PASSWORD_VERIFY_FUNCTION DEFAULT ";
        QStringList idle = initial;
        idle[3] = QStringLiteral("30");
        QTest::newRow("edit: only IDLE_TIME")
            << true << QStringLiteral("P") << idle
            << "ALTER PROFILE P" + kCrLf + "LIMIT" + kCrLf + "IDLE_TIME 30 ";
        // Typed texts equal to the loaded ones give an empty string, not an ALTER PROFILE without
        // clauses.
        QTest::newRow("edit: nothing changed") << true << QStringLiteral("P") << initial << QString();
        QStringList typed = initial;
        // A bare number in this box is in kilobytes, so 256 is written as 256K.
        typed[kPrivateSgaBox] = QStringLiteral("256");
        typed[0] = QStringLiteral("unlimited");
        // The loaded text of box 2 already stands for DEFAULT, yet the lower-case word counts as a
        // change and CONNECT_TIME DEFAULT is written.
        typed[2] = QStringLiteral("default");
        // For the verify function, unlimited is written as DEFAULT, while the same word in box 15
        // gives PASSWORD_LOCK_TIME UNLIMITED.
        typed[kDifficultyBox] = QStringLiteral("unlimited");
        typed[15] = QStringLiteral("Unlimited");
        // Line ends belong to certain clauses, not to a count: they follow CONNECT_TIME and
        // PASSWORD_LOCK_TIME, as in the create row. A name already in quotes is kept as it is.
        QTest::newRow("edit: typed values") << true << QStringLiteral("\"p x\"") << typed
                                            << "ALTER PROFILE \"p x\"" + kCrLf + "LIMIT" + kCrLf +
                                                   "CPU_PER_SESSION UNLIMITED CONNECT_TIME DEFAULT " + kCrLf +
                                                   "PRIVATE_SGA 256K PASSWORD_LOCK_TIME UNLIMITED " + kCrLf +
                                                   "PASSWORD_VERIFY_FUNCTION DEFAULT ";
        // Written by the designers' one quoting helper: a quote inside the name doubled.
        QTest::newRow("edit: a name holding a double quote")
            << true << QStringLiteral("p\"x") << idle
            << "ALTER PROFILE \"p\"\"x\"" + kCrLf + "LIMIT" + kCrLf + "IDLE_TIME 30 ";
        QStringList verify = initial;
        verify[kDifficultyBox] = QStringLiteral("NULL");
        verify[kPrivateSgaBox] = QStringLiteral("Unlimited");
        // UNLIMITED takes no K. Neither clause is one that ends a line, so both stand on the same
        // line.
        QTest::newRow("edit: NULL verify function, unlimited SGA")
            << true << QStringLiteral("P") << verify
            << "ALTER PROFILE P" + kCrLf + "LIMIT" + kCrLf +
                   "PRIVATE_SGA UNLIMITED PASSWORD_VERIFY_FUNCTION NULL ";
    }

    void statement()
    {
        QFETCH(bool, edit);
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        ProfileDefinition d;
        d.editForm = edit;
        d.name = name;
        d.texts = texts;
        d.loaded = initialTexts();
        QCOMPARE(buildStatement(d), expected);
    }

    void loadedTexts_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("null") << QStringLiteral("IDLE_TIME") << QString() << QStringLiteral("Default");
        QTest::newRow("default") << QStringLiteral("IDLE_TIME") << QStringLiteral("DEFAULT")
                                 << QStringLiteral("Default");
        QTest::newRow("unlimited") << QStringLiteral("IDLE_TIME") << QStringLiteral("UNLIMITED")
                                   << QStringLiteral("Unlimited");
        QTest::newRow("number") << QStringLiteral("IDLE_TIME") << QStringLiteral("30")
                                << QStringLiteral("30");
        QTest::newRow("SGA in bytes")
            << QStringLiteral("PRIVATE_SGA") << QStringLiteral("262144") << QStringLiteral("256");
        // 263000 / 1024 is about 256.8, and the fraction is dropped.
        QTest::newRow("SGA truncated")
            << QStringLiteral("PRIVATE_SGA") << QStringLiteral("263000") << QStringLiteral("256");
        // NULL is a word stored as the limit here, not a missing value, so it is shown as NULL and
        // not as Default.
        QTest::newRow("verify NULL") << QStringLiteral("PASSWORD_VERIFY_FUNCTION") << QStringLiteral("NULL")
                                     << QStringLiteral("NULL");
        QTest::newRow("verify default") << QStringLiteral("PASSWORD_VERIFY_FUNCTION")
                                        << QStringLiteral("DEFAULT") << QStringLiteral("Default");
        QTest::newRow("verify function") << QStringLiteral("PASSWORD_VERIFY_FUNCTION")
                                         << QStringLiteral("VERIFY_FN") << QStringLiteral("VERIFY_FN");
    }

    void loadedTexts()
    {
        QFETCH(QString, resource);
        QFETCH(QString, limit);
        QFETCH(QString, shown);
        // The third argument marks a null limit; the rows express it by an empty QString.
        QCOMPARE(loadedText(boxOfResource(resource), limit, limit.isEmpty()), shown);
    }
};

QTEST_GUILESS_MAIN(TestProfileRules)
#include "tst_profilerules.moc"
