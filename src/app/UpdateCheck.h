#pragma once

#include <QString>

class HttpClient;
class QWidget;

// The body of the update server's version text, shown by the new-version box.
extern QString LatestVersion;

namespace UpdateCheck {

// The read time-out of every request.
constexpr int TimeoutMs = 5000;
// The User-Agent of every request.
inline constexpr char UserAgent[] = "Quarnel/1.2.12";

// The update server's base URL (the product key's UpdateServer); empty by default,
// and then no request is ever made. The maker's web site (WebSite) likewise.
QString serverBaseUrl();
QString webSiteUrl();
// The download archive on the update server; empty without a server.
QString downloadUrl();

// The client shared by the start-up and help-menu checks.
HttpClient &client();
// Gives the client the proxy that start-up read from the environment.
void applyProxy(bool enabled, const QString &host, int port);

// Start-up: asks whether a newer version is announced; every failure is ignored.
// With an announcement, beeps and shows the new-version box modally. Returns true
// when the box was shown.
bool startupCheck(QWidget *owner);

// Help menu: compares the server's version with ours and says what it found.
void helpMenuCheck(QWidget *owner);

} // namespace UpdateCheck
