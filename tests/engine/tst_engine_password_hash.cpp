// Account password digests: PBKDF2-HMAC-SHA256 as published, whichever SHA-256 code runs.
#include "engine/security/PasswordHash.h"
#include "engine/security/Sha256.h"

#include <QCryptographicHash>
#include <QtTest>

#include <cstring>

using namespace engine;

// Checks password digests at two levels: whole stored strings through PasswordHash, and the
// SHA-256 block functions on their own. The stored-string tests take known digests, or hash a
// password themselves, and expect verify() to accept the right password and reject a near miss.
// The lower tests feed one input to the general and the portable routine and compare the results;
// single blocks are also compared with Qt's own SHA-256. The tests share no state, so their order
// does not matter.
class TestEnginePasswordHash : public QObject
{
    Q_OBJECT

private slots:
    // Digests of the standard's algorithm, computed by an independent implementation.
    void verifiesPublishedDigests_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::newRow("one round") << QStringLiteral("passwd")
                                   << QStringLiteral("pbkdf2-sha256$1$c2FsdA==$"
                                                     "VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=");
        QTest::newRow("two rounds, empty password")
            << QString()
            << QStringLiteral("pbkdf2-sha256$2$eA==$DbJWPo0PmIefdmiayG9/ThLKNfe1jk/gcsT2jDqCYTE=");
        QTest::newRow("80000 rounds") << QStringLiteral("Password")
                                      << QStringLiteral("pbkdf2-sha256$80000$TmFDbA==$"
                                                        "TdzY9guYviGDDO5e8icB+WQaRBjQTAQUrv8Ih2s0q1Y=");
        QTest::newRow("Japanese, default rounds")
            << QStringLiteral("パスワード")
            << QStringLiteral("pbkdf2-sha256$100000$MDEyMzQ1Njc4OWFiY2RlZg==$"
                              "mMUdTWgHU1VN1O+43FUN2OMchbsVOKMLMRIbdljw4U0=");
        // 14 characters repeated six times give 84 bytes, more than SHA-256's 64-byte block, so
        // HMAC has to hash the key first instead of only padding it with zeros.
        QTest::newRow("key longer than a block")
            << QStringLiteral("long password ").repeated(6)
            << QStringLiteral("pbkdf2-sha256$1000$cGVwcGVyIGFuZCBzYWx0IQ==$"
                              "NBwkvf5uQ32ZibIZJOMx1nRkhyjLOecewesFAFO+iQM=");
    }

    void verifiesPublishedDigests()
    {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QVERIFY(PasswordHash::verify(password, stored));
        // One character more must fail, or a verify() that accepts everything would pass. For the
        // empty password this tries "x".
        QVERIFY(!PasswordHash::verify(password + u'x', stored));
    }

    void roundTrip()
    {
        const QString stored = PasswordHash::hash(QStringLiteral("tiger"), 5000);
        QVERIFY(stored.startsWith(QLatin1StringView("pbkdf2-sha256$5000$")));
        QVERIFY(PasswordHash::verify(QStringLiteral("tiger"), stored));
        QVERIFY(!PasswordHash::verify(QStringLiteral("Tiger"), stored));
        QVERIFY(stored != PasswordHash::hash(QStringLiteral("tiger"), 5000)); // a fresh salt
    }

    // The processor's SHA instructions (where compress() uses them) and the portable code
    // agree with each other and with a whole SHA-256 over one padded block.
    void compressionsAgree()
    {
        // Lengths run from 0 to 55. 55 message bytes, the 0x80 marker and the 8-byte length fill
        // exactly 64, so one compression is the whole hash.
        for (int seed = 0; seed < 200; ++seed) {
            QByteArray message(seed % 56, Qt::Uninitialized);
            for (int i = 0; i < message.size(); ++i)
                message[i] = char((seed * 131 + i * 29) & 0xff);
            unsigned char block[64] = {};
            std::memcpy(block, message.constData(), size_t(message.size()));
            block[message.size()] = 0x80;
            const quint64 bits = quint64(message.size()) * 8;
            // The bit length is stored big-endian: 55 bytes are 440 bits, written as 0x01 and
            // 0xB8. The higher length bytes stay zero from the initialiser.
            block[62] = static_cast<unsigned char>(bits >> 8);
            block[63] = static_cast<unsigned char>(bits);
            sha256::State fast = sha256::initialState();
            sha256::State portable = fast;
            sha256::compress(fast, block);
            sha256::compressPortable(portable, block);
            QCOMPARE(fast, portable);
            unsigned char digest[32];
            sha256::storeDigest(portable, digest);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(digest), 32),
                     QCryptographicHash::hash(message, QCryptographicHash::Sha256));
        }
    }

    // PBKDF2's chain kept in registers gives what the portable code gives block by block,
    // for no round, one, and many, from states and messages of every kind of bit.
    void hmacChainsAgree()
    {
        for (int rounds : {0, 1, 2, 7, 1000}) {
            for (int seed = 0; seed < 8; ++seed) {
                sha256::State inner, outer, first;
                for (int i = 0; i < 8; ++i) {
                    // No multiplier repeats: seed 0 uses 1 to 24 across the three states and seed
                    // 1 goes on from 25. The unsigned products wrap at 32 bits.
                    inner[i] = quint32(0x9e3779b9u * quint32(seed * 24 + i + 1));
                    outer[i] = quint32(0x85ebca6bu * quint32(seed * 24 + i + 9));
                    first[i] = quint32(0xc2b2ae35u * quint32(seed * 24 + i + 17));
                }
                QCOMPARE(sha256::hmacChainXor(inner, outer, first, rounds),
                         sha256::hmacChainXorPortable(inner, outer, first, rounds));
            }
        }
        // With no rounds there is nothing to XOR in, so the starting value must come back
        // unchanged.
        const sha256::State any = sha256::initialState();
        QCOMPARE(sha256::hmacChainXorPortable(any, any, any, 0), any);
    }
};

QTEST_GUILESS_MAIN(TestEnginePasswordHash)
#include "tst_engine_password_hash.moc"
