#pragma once

// Account passwords are kept only as salted PBKDF2-HMAC-SHA256 digests in a
// self-describing text: "pbkdf2-sha256$<iterations>$<salt base64>$<digest base64>".

#include <QString>

namespace engine::PasswordHash {

constexpr int kDefaultIterations = 100000;

// A fresh random salt each time.
QString hash(const QString &password);
QString hash(const QString &password, int iterations);

// Whether the password gives the stored digest; compares in constant time. A stored
// text of another form never verifies.
bool verify(const QString &password, const QString &stored);

// A stored text of the current iteration count that no password verifies (its digest is
// random): checking a logon of an unknown name against it costs what checking a wrong
// password of a real account costs.
QString decoy();

// The iteration count hash(password) uses (tests lower it to stay fast).
void setIterations(int iterations);
int iterations();

} // namespace engine::PasswordHash
