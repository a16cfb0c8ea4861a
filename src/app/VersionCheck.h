#pragma once

#include <QString>

#include <optional>

// The program's own version, as the about box and the update server know it.
inline constexpr char ProgramVersion[] = "1.2.12";

namespace VersionCheck {

// Compares two dotted version numbers part by part (1.3.0 is newer than 1.2.12;
// 1.2 equals 1.2.0). White space around a number is ignored. None when either is
// not digits and dots.
std::optional<int> compare(const QString &a, const QString &b);

// Whether text is a dotted version number (digits and dots, no empty part).
bool isVersionNumber(const QString &text);

// A proxy in the form of the user's proxy setting: "host:port", where the port is
// the decimal number after the first ":". The environment's http_proxy commonly
// carries an "http://" in front and a "/" behind, which are taken off first. Any
// other form (credentials, another scheme, no port) means no proxy.
struct Proxy
{
    bool enabled = false;
    QString host;
    int port = 0;
};
Proxy parseProxy(const QString &value);

// The update server's address below its base URL; empty when the base is empty.
QString resourceUrl(const QString &baseUrl, const QString &path);

} // namespace VersionCheck
