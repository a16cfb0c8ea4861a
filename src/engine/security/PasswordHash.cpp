#include "engine/security/PasswordHash.h"
#include "engine/security/Sha256.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>
#include <QtEndian>

#include <atomic>
#include <cstring>

namespace engine::PasswordHash {

namespace {

std::atomic<int> g_iterations{kDefaultIterations};
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
constexpr int kMaxIterations = 10000000;

QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int iterations)
{
    // One block is enough: the digest is exactly one SHA-256 output long.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData(QByteArray::fromRawData("\x00\x00\x00\x01", 4));
    const QByteArray first = mac.result();

    // Every further round is HMAC of the previous 32 bytes under the same key: the inner and
    // outer pads are hashed once, and a round costs two compressions of one padded block.
    // Start-up of every connection waits for this.
    unsigned char key[64] = {};
    const QByteArray shortKey =
        password.size() > 64 ? QCryptographicHash::hash(password, QCryptographicHash::Sha256) : password;
    std::memcpy(key, shortKey.constData(), size_t(shortKey.size()));
    unsigned char pad[64];
    sha256::State inner = sha256::initialState();
    sha256::State outer = inner;
    for (int i = 0; i < 64; ++i)
        pad[i] = key[i] ^ 0x36;
    sha256::compress(inner, pad);
    for (int i = 0; i < 64; ++i)
        pad[i] = key[i] ^ 0x5c;
    sha256::compress(outer, pad);

    sha256::State firstWords{};
    for (int i = 0; i < 8; ++i)
        firstWords[i] = qFromBigEndian<quint32>(first.constData() + 4 * i);
    unsigned char t[kDigestBytes];
    sha256::storeDigest(sha256::hmacChainXor(inner, outer, firstWords, iterations - 1), t);
    const QByteArray out(reinterpret_cast<const char *>(t), kDigestBytes);
    std::memset(key, 0, sizeof key);
    std::memset(pad, 0, sizeof pad);
    firstWords.fill(0);
    std::memset(t, 0, sizeof t);
    return out;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString storedText(int iterations, const QByteArray &salt, const QByteArray &digest)
{
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

} // namespace

QString hash(const QString &password)
{
    return hash(password, g_iterations.load());
}

QString hash(const QString &password, int iterations)
{
    iterations = qBound(1, iterations, kMaxIterations);
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return storedText(iterations, salt, pbkdf2(password.toUtf8(), salt, iterations));
}

QString decoy()
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QByteArray digest(kDigestBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    QRandomGenerator::system()->generate(digest.begin(), digest.end());
    return storedText(g_iterations.load(), salt, digest);
}

bool verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto salt =
        QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto digest =
        QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !digest || digest.decoded.size() != kDigestBytes)
        return false;
    return constantTimeEquals(pbkdf2(password.toUtf8(), salt.decoded, iterations), digest.decoded);
}

void setIterations(int iterations)
{
    g_iterations = qBound(1, iterations, kMaxIterations);
}

int iterations()
{
    return g_iterations.load();
}

} // namespace engine::PasswordHash
