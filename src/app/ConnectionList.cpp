#include "app/ConnectionList.h"

#include "core/Scramble.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace ConnectionList {

QString folder()
{
    return Paths::dataFolder() + QStringLiteral("/Connection");
}

QString filePath()
{
    return folder() + QStringLiteral("/ConnectionList.txt");
}

namespace {

constexpr int FieldCount = 9;

QString normalisedMode(const QString &text)
{
    // An empty or unknown mode connects as NORMAL.
    if (text == u"1" || text == u"2")
        return text;
    return QStringLiteral("0");
}

} // namespace

QList<ParsedLine> parse(const QByteArray &data)
{
    QList<ParsedLine> result;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArray line = data.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;

        QList<QByteArray> fields = line.split('\t');
        // A TAB pasted into the remarks would make more fields than the line has
        // room for; they stay in the remarks rather than being lost.
        while (fields.size() > FieldCount) {
            fields[FieldCount - 1] += '\t' + fields[FieldCount];
            fields.removeAt(FieldCount);
        }
        while (fields.size() < FieldCount)
            fields.append(QByteArray());

        ParsedLine parsed;
        ConnectionEntry &e = parsed.entry;
        e.name = Cp932::decode(fields[0]);
        e.user = Cp932::decode(fields[1]);
        parsed.scrambledPassword = fields[2];
        e.host = Cp932::decode(fields[3]);
        e.port = Cp932::decode(fields[4]);
        e.sid = Cp932::decode(fields[5]);
        e.readOnly = fields[6] == "True" ? QStringLiteral("True") : QStringLiteral("False");
        e.connectMode = normalisedMode(Cp932::decode(fields[7]));
        e.remarks = Cp932::decode(fields[8]);
        if (!parsed.scrambledPassword.isEmpty())
            e.password = Cp932::decode(ScrambleText(parsed.scrambledPassword));
        result.append(parsed);
    }
    return result;
}

bool format(const QList<ConnectionEntry> &entries, QByteArray *data, QString *error)
{
    QString text;
    for (const ConnectionEntry &e : entries) {
        const QString mode = e.connectMode.isEmpty() ? QStringLiteral("0") : e.connectMode;
        // The password field stays empty: passwords live in the secret store.
        const QStringList fields{e.name, e.user,     QString(), e.host,   e.port,
                                 e.sid,  e.readOnly, mode,      e.remarks};
        text += fields.join(u'\t') + QStringLiteral("\r\n");
    }
    const Cp932::Encoded encoded = Cp932::encode(text);
    if (!encoded.ok()) {
        if (error)
            *error = encoded.error;
        return false;
    }
    *data = encoded.bytes;
    return true;
}

QString passwordKey(const ConnectionEntry &entry)
{
    return QStringLiteral("connection:") + entry.name + u'\t' + entry.user;
}

} // namespace ConnectionList

ConnectionListFile::ConnectionListFile(PasswordStore *store, QString path)
    : m_store(store), m_path(std::move(path))
{
}

bool ConnectionListFile::load(QList<ConnectionEntry> *entries, QString *error)
{
    entries->clear();
    m_stored.clear();
    m_unkept.clear();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir(folder).exists()) {
        if (!Paths::makeFolder(folder)) {
            if (error)
                *error =
                    QStringLiteral("フォルダ「%1」を作成できません。").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        return true;
    }
    if (!QFileInfo::exists(m_path))
        return true;
    const std::optional<QByteArray> data = TextFile::read(m_path, error);
    if (!data)
        return false;

    bool storeAnswers = m_store != nullptr;
    for (ConnectionList::ParsedLine &line : ConnectionList::parse(*data)) {
        ConnectionEntry &e = line.entry;
        // A scrambled field comes from an earlier version; the store takes it over at
        // the next save, since nothing marks it as stored yet.
        if (line.scrambledPassword.isEmpty() && storeAnswers) {
            QString password;
            const QString key = ConnectionList::passwordKey(e);
            switch (m_store->read(key, &password)) {
            case PasswordStore::Result::Ok:
                e.password = password;
                m_stored.insert(key, password);
                break;
            case PasswordStore::Result::NotFound:
                break;
            case PasswordStore::Result::Unavailable:
                // Asking again for every entry would only repeat the wait.
                storeAnswers = false;
                break;
            }
        }
        if (line.scrambledPassword.isEmpty() && !storeAnswers)
            m_unkept.insert(ConnectionList::passwordKey(e));
        entries->append(e);
    }
    return true;
}

bool ConnectionListFile::passwordKept(const ConnectionEntry &entry) const
{
    return !m_unkept.contains(ConnectionList::passwordKey(entry));
}

ConnectionListFile::SaveResult ConnectionListFile::save(const QList<ConnectionEntry> &entries, QString *error)
{
    QByteArray data;
    if (!ConnectionList::format(entries, &data, error))
        return SaveResult::Failed;

    // The passwords go first: a file written without its scrambled field before the
    // store holds the password would lose it.
    bool passwordsLost = false;
    QHash<QString, QString> wanted;
    for (const ConnectionEntry &e : entries) {
        const QString key = ConnectionList::passwordKey(e);
        if (!wanted.contains(key))
            wanted.insert(key, e.password);
    }
    bool storeAnswers = m_store != nullptr;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QString &key = it.key();
        const QString &password = it.value();
        const auto known = m_stored.constFind(key);
        if (password.isEmpty()) {
            if (known != m_stored.cend() && storeAnswers) {
                if (m_store->remove(key) == PasswordStore::Result::Unavailable)
                    storeAnswers = false;
                else
                    m_stored.remove(key);
            }
            continue;
        }
        if (known != m_stored.cend() && *known == password)
            continue;
        if (storeAnswers && m_store->write(key, password) == PasswordStore::Result::Ok) {
            m_stored.insert(key, password);
            m_unkept.remove(key);
        } else {
            storeAnswers = false;
            passwordsLost = true;
            m_unkept.insert(key);
        }
    }
    // Entries that were deleted or renamed take their passwords with them.
    const QStringList known = m_stored.keys();
    for (const QString &key : known) {
        if (wanted.contains(key) || !storeAnswers)
            continue;
        if (m_store->remove(key) == PasswordStore::Result::Unavailable)
            storeAnswers = false;
        else
            m_stored.remove(key);
    }

    Paths::makeFolder(QFileInfo(m_path).absolutePath());
    if (!TextFile::writeAtomically(m_path, data, error))
        return SaveResult::Failed;
    return passwordsLost ? SaveResult::SavedWithoutPasswords : SaveResult::Saved;
}
