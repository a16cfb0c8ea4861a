#pragma once

// The database-link designer's rules, free of windows and of the database: the definition
// read from the form, the statement the preview shows (its password masked) and the one
// the save runs, the completed name and the input checks.

#include <QString>

namespace DbLinkRules {

// The connect user of the form (the radio buttons rbConnectUser1 to 3).
enum ConnectUser
{
    CurrentUser = 1,
    ConnectedUser = 2,
    FixedUser = 3
};

// What the preview, and so the clipboard, shows in place of any password.
inline const QString kPasswordMask = QStringLiteral("********");

struct DbLinkDefinition
{
    bool isPublic = false;
    QString name; // as typed: may be enclosed in double quotes
    int connectUser = ConnectedUser;
    QString user;
    QString password;
    QString service;
    bool operator==(const DbLinkDefinition &other) const = default;
};

// The statement, one clause a line, each line ending in CR LF. With maskPassword the
// IDENTIFIED BY line carries kPasswordMask: the preview never holds the password.
QString createStatement(const DbLinkDefinition &definition, bool maskPassword);

// The link name the dictionary stores: the bare name upper-cased, and when it holds no
// "." the domain of the global name (its part from the first ".", nothing without one).
QString completedName(const QString &typedName, const QString &globalName);

// The input checks of the save after the privilege and the name, and after the
// existence test: user, password and service.
QString checkConnect(const DbLinkDefinition &definition);

} // namespace DbLinkRules
