#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// One named connection of the connection dialog's list.
struct ConnectionEntry
{
    QString name;
    QString user;
    QString password; // in memory only; the file's field stays empty
    QString host;
    QString port;
    QString sid;
    QString readOnly = QStringLiteral("False"); // "True" or "False"
    QString connectMode = QStringLiteral("0");  // "0" NORMAL, "1" SYSDBA, "2" SYSOPER
    QString remarks;

    QString displayText() const { return name + u'/' + user; }
    // Two entries are the same connection when name and user are both equal.
    bool sameConnection(const QString &otherName, const QString &otherUser) const
    {
        return name == otherName && user == otherUser;
    }
    bool operator==(const ConnectionEntry &) const = default;
};

// Where saved passwords live: the desktop's secret store in the program, a stand-in
// in tests. Every call answers at once; Unavailable means nobody answered.
class PasswordStore
{
public:
    enum class Result
    {
        Ok,
        NotFound,
        Unavailable
    };
    virtual ~PasswordStore() = default;
    virtual Result read(const QString &key, QString *password) = 0;
    virtual Result write(const QString &key, const QString &password) = 0;
    virtual Result remove(const QString &key) = 0;
};

namespace ConnectionList {

// <data folder>/Connection and the list file in it.
QString folder();
QString filePath();

// The file's lines: nine TAB-separated fields, CR LF after every line, CP932 text.
// Each parsed entry comes with the raw scrambled password field, which only files
// of earlier versions carry.
struct ParsedLine
{
    ConnectionEntry entry;
    QByteArray scrambledPassword;
};
QList<ParsedLine> parse(const QByteArray &data);
// Passwords are never written: the password field is always empty. Fails when a
// field holds a character that CP932 cannot hold.
bool format(const QList<ConnectionEntry> &entries, QByteArray *data, QString *error);

// The secret store's key of an entry's password.
QString passwordKey(const ConnectionEntry &entry);

} // namespace ConnectionList

// The connection list file together with the secret store behind its passwords.
// One instance lives as long as a connection dialog and remembers what the store
// holds, so a save only touches the passwords that changed.
class ConnectionListFile
{
public:
    explicit ConnectionListFile(PasswordStore *store, QString path = ConnectionList::filePath());

    // Creates the data and Connection folders when the Connection folder is missing
    // (the list is then empty); a missing file is an empty list. A scrambled password
    // field of an earlier version is read and moves to the store at the next save.
    bool load(QList<ConnectionEntry> *entries, QString *error);

    enum class SaveResult
    {
        Saved,
        // The file was written but the secret store did not answer: the passwords
        // it should have kept are not saved anywhere.
        SavedWithoutPasswords,
        Failed
    };
    // Stores the passwords first, then rewrites the file through a temporary file.
    SaveResult save(const QList<ConnectionEntry> &entries, QString *error);

    // False when the secret store did not answer for the entry's password, at the
    // load or at a save: its password is then known to nobody but the user.
    bool passwordKept(const ConnectionEntry &entry) const;

private:
    PasswordStore *m_store;
    QString m_path;
    QHash<QString, QString> m_stored; // what the secret store holds, by key
    QSet<QString> m_unkept;           // keys whose password the store could not keep
};
