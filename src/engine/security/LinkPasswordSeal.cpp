#include "engine/security/LinkPasswordSeal.h"

#include "engine/catalog/Catalog.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace engine::linkseal {

namespace {

constexpr char kVersion = '\x01';
constexpr qsizetype kNonceSize = 16;
constexpr qsizetype kTagSize = 32;

QByteArray hmac(const QByteArray &key, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

QByteArray keystream(const QByteArray &key, const QByteArray &nonce, qsizetype length)
{
    QByteArray out;
    for (quint32 counter = 0; out.size() < length; ++counter) {
        QByteArray block = nonce;
        block.append(char(counter >> 24))
            .append(char(counter >> 16))
            .append(char(counter >> 8))
            .append(char(counter));
        out += hmac(key, block);
    }
    out.truncate(length);
    return out;
}

QByteArray encryptionKey(const QByteArray &key)
{
    return hmac(key, QByteArrayLiteral("link-password-encryption"));
}

QByteArray authenticationKey(const QByteArray &key)
{
    return hmac(key, QByteArrayLiteral("link-password-authentication"));
}

void applyStream(QByteArray &data, const QByteArray &key, const QByteArray &nonce)
{
    const QByteArray stream = keystream(encryptionKey(key), nonce, data.size());
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ stream[i]);
}

} // namespace

QByteArray seal(const QByteArray &key, const QString &password)
{
    QByteArray nonce(kNonceSize, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(nonce.data()),
                                         reinterpret_cast<quint32 *>(nonce.data() + nonce.size()));
    QByteArray data = password.toUtf8();
    applyStream(data, key, nonce);
    const QByteArray sealed = QByteArray(1, kVersion) + nonce + data;
    return sealed + hmac(authenticationKey(key), sealed);
}

std::optional<QString> open(const QByteArray &key, const QByteArray &sealed)
{
    if (sealed.size() < 1 + kNonceSize + kTagSize || sealed.at(0) != kVersion)
        return std::nullopt;
    const QByteArray body = sealed.left(sealed.size() - kTagSize);
    const QByteArray tag = sealed.right(kTagSize);
    const QByteArray expected = hmac(authenticationKey(key), body);
    // Every byte compared, so the time taken tells nothing of where the tags differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < kTagSize; ++i)
        diff |= static_cast<unsigned char>(tag[i] ^ expected[i]);
    if (diff != 0)
        return std::nullopt;
    QByteArray data = body.mid(1 + kNonceSize);
    applyStream(data, key, body.mid(1, kNonceSize));
    return QString::fromUtf8(data);
}

QByteArray databaseKey(sqlite3 *db)
{
    const QByteArray key =
        sqlScalar(db, QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = 'link_key'")).toByteArray();
    if (key.size() < 32)
        throwInternal(QStringLiteral("link key"));
    return key;
}

} // namespace engine::linkseal
