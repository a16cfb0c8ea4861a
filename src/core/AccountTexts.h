#pragma once

#include <QString>

// What a window or document shows of DBA_USERS.PASSWORD. The column holds the
// password verifier, which is as good as the password to anyone who can test
// guesses against it, so it is never shown: "EXTERNAL" and "GLOBAL" (which say how
// the user is authenticated) stand as they are, an empty value stays empty, and any
// other value becomes "********".
QString shownPasswordVerifier(const QString &stored);
