#pragma once

// Database-link passwords at rest. A fixed-user link keeps its password sealed with a random
// key of the database (q$meta's link_key): an HMAC-SHA256 keystream in counter mode under
// one derived key, and an HMAC-SHA256 tag under another over the nonce and the ciphertext,
// so a changed byte or a different database's key opens nothing.

#include <QByteArray>
#include <QString>

#include <optional>

struct sqlite3;

namespace engine::linkseal {

// The sealed form: version byte, 16-byte nonce, ciphertext, 32-byte tag. A fresh nonce each
// time: two seals of one password differ.
QByteArray seal(const QByteArray &key, const QString &password);
// The password, or nothing when the bytes were not sealed under this key or were changed.
std::optional<QString> open(const QByteArray &key, const QByteArray &sealed);

// The database's key; ORA-00600 when the database has none.
QByteArray databaseKey(sqlite3 *db);

} // namespace engine::linkseal
