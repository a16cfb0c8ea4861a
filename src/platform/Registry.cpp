#include "platform/Registry.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QMutex>
#include <QSettings>
#include <QTextStream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

// The file keeps each value's kind beside its text, so that a string "25" and an
// integer 25 stay apart after a round trip (a plain INI file would lose that):
//
//   [SOFTWARE\Velmoor\Quarnel\Option\Query]
//   AutoCommit=sz:True
//   FetchRows=dword:25
//
// Names and texts escape backslash, line breaks and "=" so that any value survives.
namespace {

const QString kStringTag = QStringLiteral("sz:");
const QString kIntegerTag = QStringLiteral("dword:");

QString escape(const QString &text, bool isName)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '=':
            out += isName ? QLatin1String("\\e") : QLatin1String("=");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        switch (n.unicode()) {
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 'e':
            out += u'=';
            break;
        default:
            out += n;
        }
    }
    return out;
}

QMutex failureMutex;
std::optional<Registry::ReadFailure> firstReadFailure;
bool writesStopped = false; // a refused file could not be set aside: nothing is written this run

// A refusal the program has not said yet, kept beside the file: one made during a save late in
// a run is said at the next start, which otherwise would run on defaults without a word. Two
// lines: the reason and the name the file was kept under.
QString noteFile(const QString &file)
{
    return file + QStringLiteral(".refusal");
}

constexpr qint64 kMaxNoteBytes = 64 * 1024;

// The note opened only where it is a regular file (or, to write, none yet), never through a
// link: a FIFO in its place would wait for its other end before any window is shown, and a
// device or a link would lead elsewhere. -1 otherwise.
int openNote(const QString &name, int flags)
{
    const int fd =
        ::open(QFile::encodeName(name).constData(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeNote(const Registry::ReadFailure &failure)
{
    const int fd = openNote(noteFile(failure.file), O_WRONLY | O_CREAT);
    if (fd < 0)
        return;
    QFile note;
    if (::ftruncate(fd, 0) == 0 && note.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        note.write((failure.reason + u'\n' + failure.keptAs + u'\n').toUtf8());
    else
        ::close(fd);
}

// The refusal a former run left unsaid, taken away as it is read.
std::optional<Registry::ReadFailure> takeNote(const QString &file)
{
    const QString name = noteFile(file);
    const QFileInfo info(name);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    std::optional<Registry::ReadFailure> failure;
    if (const int fd = openNote(name, O_RDONLY); fd >= 0) {
        QFile note;
        if (note.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            const QByteArray bytes = note.read(kMaxNoteBytes + 1);
            const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
            if (bytes.size() <= kMaxNoteBytes && lines.size() >= 2 && !lines[0].isEmpty())
                failure = Registry::ReadFailure{file, lines[0], lines[1]};
        } else {
            ::close(fd);
        }
    }
    QFile::remove(name);
    return failure;
}

// Why a regular file in the settings' place cannot be read, or empty when it can: QSettings
// would read nothing of it without a word and write over it at the next save.
QString unreadable(const QString &file)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), R_OK, AT_EACCESS) == 0 || errno == ENOENT)
        return {};
    if (errno == EACCES || errno == EPERM)
        return QStringLiteral("ファイルを読み取る権限がありません。");
    return QStringLiteral("ファイルを読み取れません（%1）。")
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

// A file refused unread, or refused part way: nothing of it is taken, and the first refusal is
// kept for the program to say which file it was. QSettings writes what it read, that is nothing,
// over the file at the next save (in the same sync as this read, when it is a save), so the file
// is moved aside now; when it cannot be, no settings are written for the rest of the run.
bool refusePath(const QString &name, const QString &reason)
{
    const QString kept = name.isEmpty() ? QString() : TextFile::setAside(name);
    QMutexLocker lock(&failureMutex);
    if (kept.isEmpty())
        writesStopped = true;
    if (!firstReadFailure) {
        firstReadFailure = Registry::ReadFailure{name, reason, kept};
        // Set aside, the file no longer stops the next start, which is told instead.
        if (!kept.isEmpty())
            writeNote(*firstReadFailure);
    }
    return false;
}

bool refuseFile(const QIODevice &device, const QString &reason)
{
    const auto *file = qobject_cast<const QFile *>(&device);
    return refusePath(file ? file->fileName() : QString(), reason);
}

// The levels of keys above a value: its section's and those its name adds with separators.
qsizetype keyLevels(QStringView key)
{
    return key.count(u'/') + key.count(u'\\');
}

QString tooDeep()
{
    return QStringLiteral("キーの階層が %1 を超えています。").arg(Registry::MaxKeyDepth);
}

bool readRegistryFile(QIODevice &device, QSettings::SettingsMap &map)
{
    // Every key is read whole into the map with its full path, so a file's cost is not its
    // size alone: a deep path under which many short lines sit costs each of them the path.
    // And the file is read again by each short-lived Registry once it holds more values than
    // QSettings keeps in its cache, so start-up pays for each value some hundred times. Hence
    // four bounds, far beyond what the program writes (a few hundred values, six levels): the
    // file's size, the values, a key's depth and the characters of all the paths taken.
    if (device.size() > Registry::MaxFileBytes)
        return refuseFile(device, TextFile::tooLarge(Registry::MaxFileBytes, device.size()));
    QTextStream in(&device);
    in.setEncoding(QStringConverter::Utf8);
    QString section;
    qint64 pathChars = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A section is a key path; its backslashes are separators, not escapes.
            section = line.mid(1, line.size() - 2);
            section.replace(u'\\', u'/');
            if (section.count(u'/') >= Registry::MaxKeyDepth)
                return refuseFile(device, tooDeep());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue; // not a value line: skip rather than lose the rest of the file
        const QString name = unescape(QStringView(line).left(eq));
        const QStringView raw = QStringView(line).mid(eq + 1);
        const QString key = section.isEmpty() ? name : section + u'/' + name;
        // A separator in a name nests as a section's does, and a key's cost grows with the
        // square of its depth wherever the depth comes from.
        if (keyLevels(key) > Registry::MaxKeyDepth)
            return refuseFile(device, tooDeep());
        if (map.size() >= Registry::MaxValues)
            return refuseFile(device, QStringLiteral("値が %1 個を超えています。").arg(Registry::MaxValues));
        pathChars += key.size();
        if (pathChars > Registry::MaxPathChars)
            return refuseFile(device, QStringLiteral("キーと値の名前が合わせて %1 文字を超えています。")
                                          .arg(Registry::MaxPathChars));
        if (raw.startsWith(kIntegerTag)) {
            bool ok = false;
            const qint32 value = raw.mid(kIntegerTag.size()).toInt(&ok);
            if (ok)
                map.insert(key, QVariant::fromValue(value));
        } else if (raw.startsWith(kStringTag)) {
            map.insert(key, unescape(raw.mid(kStringTag.size())));
        } else {
            map.insert(key, unescape(raw));
        }
    }
    return true;
}

// Whether the last sync of this thread wrote the file: QSettings keeps only its first error, so
// a file refused by the read of a save reads as a format error even when the save wrote a new one.
thread_local bool fileWritten = false;
// Why the last sync of this thread wrote nothing: the settings go beyond what the reader takes.
thread_local QString writeRefused;

// Nothing is written that the next read would refuse: the file would be set aside at the next
// start, and every setting with it.
QString beyondBounds(const QSettings::SettingsMap &map)
{
    if (map.size() > Registry::MaxValues)
        return QStringLiteral("値が %1 個を超えています。").arg(Registry::MaxValues);
    qint64 pathChars = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (keyLevels(it.key()) > Registry::MaxKeyDepth)
            return tooDeep();
        pathChars += it.key().size();
    }
    if (pathChars > Registry::MaxPathChars)
        return QStringLiteral("キーと値の名前が合わせて %1 文字を超えています。").arg(Registry::MaxPathChars);
    return {};
}

bool writeRegistryFile(QIODevice &device, const QSettings::SettingsMap &map)
{
    writeRefused.clear();
    {
        // Refusing here leaves the file as it is: QSettings writes to a copy that it then drops.
        QMutexLocker lock(&failureMutex);
        if (writesStopped)
            return false;
    }
    writeRefused = beyondBounds(map);
    if (!writeRefused.isEmpty())
        return false;
    // The map is ordered by full path, so a key's values and its subkeys' values
    // interleave ("Quarnel/FormSize/..." sorts before "Quarnel/MenuStyle"): gather
    // each key's values first, so that its section is written once.
    QMap<QString, QList<QSettings::SettingsMap::const_iterator>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().lastIndexOf(u'/');
        sections[slash < 0 ? QString() : it.key().left(slash)].append(it);
    }
    // Made whole first: a file larger than the reader takes is not written.
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    out.setEncoding(QStringConverter::Utf8);
    bool first = true;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (!section.key().isEmpty()) {
            if (!first)
                out << '\n';
            out << '[' << QString(section.key()).replace(u'/', u'\\') << "]\n";
        }
        first = false;
        for (const auto &it : section.value()) {
            const qsizetype slash = it.key().lastIndexOf(u'/');
            out << escape(it.key().mid(slash + 1), true) << '=';
            if (it.value().typeId() == QMetaType::Int)
                out << kIntegerTag << it.value().toInt();
            else
                out << kStringTag << escape(it.value().toString(), false);
            out << '\n';
        }
    }
    out.flush();
    if (bytes.size() > Registry::MaxFileBytes) {
        writeRefused = QStringLiteral("ファイルが %1 バイトを超えます（%2 バイト）。")
                           .arg(Registry::MaxFileBytes)
                           .arg(bytes.size());
        return false;
    }
    fileWritten = out.status() == QTextStream::Ok && device.write(bytes) == bytes.size();
    return fileWritten;
}

QSettings::Format registryFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readRegistryFile,
                                                                      writeRegistryFile, Qt::CaseInsensitive);
    return format;
}

// "SOFTWARE\Velmoor\Quarnel\" and "\SOFTWARE/Velmoor" both name a key by its parts.
QString normalizeKey(const QString &key)
{
    QString k = key;
    k.replace(u'\\', u'/');
    const QStringList parts = k.split(u'/', Qt::SkipEmptyParts);
    return parts.join(u'/');
}

// Value names may not hold a separator, or they would name a subkey.
QString normalizeName(const QString &name)
{
    QString n = name;
    n.replace(u'/', u'_');
    n.replace(u'\\', u'_');
    return n;
}

} // namespace

const QString Registry::ProductKey = QStringLiteral("SOFTWARE\\Velmoor\\Quarnel");

Registry::Registry()
{
    const QString file = Paths::registryFile();
    Paths::makeFolder(QFileInfo(file).absolutePath());
    // Reading a FIFO or a device would wait for a writer that never comes, before any window
    // is shown: only a regular file is read (a folder in its place is said at the first save).
    const QFileInfo info(file);
    if (const QString why = TextFile::notRegularFile(file); !why.isEmpty())
        refusePath(file, why);
    else if (info.isFile())
        if (const QString why = unreadable(file); !why.isEmpty())
            refusePath(file, why);
    m_settings = std::make_unique<QSettings>(file, registryFormat());
    m_settings->setFallbacksEnabled(false);
}

Registry::~Registry()
{
    syncFile();
}

namespace {

std::optional<Registry::WriteFailure> firstFailure;

// Why the settings could not write file, as near to the system's words as a check
// after the fact can get.
QString failureReason(const QString &file, QSettings::Status status)
{
    {
        QMutexLocker lock(&failureMutex);
        if (writesStopped)
            return QStringLiteral("読み込めなかった設定ファイルを残すため、設定は保存しません。");
    }
    if (!writeRefused.isEmpty())
        return QStringLiteral("設定が読み込める上限を超えるため、保存しませんでした。") + writeRefused;
    const QFileInfo info(file);
    if (info.isDir())
        return QStringLiteral("同じ名前のフォルダーがあります。");
    if (info.exists()) {
        QFile probe(file);
        if (!probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            return probe.errorString();
    } else if (!QFileInfo(info.absolutePath()).isWritable()) {
        return QStringLiteral("フォルダーに書き込めません。");
    }
    return status == QSettings::FormatError ? QStringLiteral("ファイルの形式が正しくありません。")
                                            : QStringLiteral("ファイルに書き込めませんでした。");
}

} // namespace

bool Registry::syncFile()
{
    fileWritten = false;
    writeRefused.clear();
    m_settings->sync();
    const QString file = m_settings->fileName();
    const QSettings::Status status = m_settings->status();
    if (!m_written || status == QSettings::NoError ||
        (status == QSettings::FormatError && fileWritten && QFileInfo(file).isFile())) {
        m_written = false; // the status stays; later syncs answer for later writes only
        return true;
    }
    const QString reason = failureReason(file, status);
    QMutexLocker lock(&failureMutex);
    if (!firstFailure)
        firstFailure = WriteFailure{file, reason};
    return false;
}

std::optional<Registry::WriteFailure> Registry::takeWriteFailure()
{
    QMutexLocker lock(&failureMutex);
    return std::exchange(firstFailure, std::nullopt);
}

std::optional<Registry::ReadFailure> Registry::takeReadFailure()
{
    const QString file = Paths::registryFile();
    QMutexLocker lock(&failureMutex);
    std::optional<ReadFailure> former = takeNote(file); // said now, if not by this run's own
    if (firstReadFailure)
        return std::exchange(firstReadFailure, std::nullopt);
    return former;
}

bool Registry::openKey(const QString &key, bool canCreate)
{
    const QString path = normalizeKey(key);
    // A key below the deepest level read is never made (its values would stop the next start).
    if (canCreate && path.count(u'/') >= MaxKeyDepth)
        return false;
    if (!canCreate && !keyExists(path))
        return false;
    m_current = canonicalPath(path);
    m_open = true;
    return true;
}

void Registry::closeKey()
{
    m_current.clear();
    m_open = false;
}

bool Registry::keyExists(const QString &key) const
{
    const QString path = normalizeKey(key);
    return path.isEmpty() || caseIndex().groups.contains(path.toLower());
}

void Registry::deleteKey(const QString &key)
{
    const QString path = canonicalPath(normalizeKey(key));
    if (path.isEmpty())
        return;
    m_settings->remove(path);
    changed();
    if (m_open && (m_current.compare(path, Qt::CaseInsensitive) == 0 ||
                   m_current.startsWith(path + u'/', Qt::CaseInsensitive)))
        closeKey();
}

QStringList Registry::subKeyNames() const
{
    if (!m_open)
        return {};
    m_settings->beginGroup(canonicalPath(m_current));
    const QStringList names = m_settings->childGroups();
    m_settings->endGroup();
    return names;
}

QStringList Registry::valueNames() const
{
    if (!m_open)
        return {};
    m_settings->beginGroup(canonicalPath(m_current));
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

QString Registry::valuePath(const QString &name) const
{
    const QString n = normalizeName(name);
    return canonicalPath(m_current.isEmpty() ? n : m_current + u'/' + n);
}

bool Registry::valueExists(const QString &name) const
{
    return m_open && m_settings->contains(valuePath(name));
}

Registry::ValueKind Registry::valueKind(const QString &name) const
{
    if (!m_open)
        return ValueKind::None;
    const QVariant v = m_settings->value(valuePath(name));
    if (!v.isValid())
        return ValueKind::None;
    return v.typeId() == QMetaType::Int ? ValueKind::Integer : ValueKind::String;
}

QString Registry::readString(const QString &name) const
{
    if (valueKind(name) != ValueKind::String)
        return QString();
    return m_settings->value(valuePath(name)).toString();
}

std::optional<qint32> Registry::readInteger(const QString &name) const
{
    if (valueKind(name) != ValueKind::Integer)
        return std::nullopt;
    return m_settings->value(valuePath(name)).toInt();
}

qint32 Registry::readInteger(const QString &name, qint32 defaultValue) const
{
    return readInteger(name).value_or(defaultValue);
}

void Registry::writeString(const QString &name, const QString &value)
{
    if (!m_open)
        return;
    m_settings->setValue(valuePath(name), value);
    changed();
}

void Registry::writeInteger(const QString &name, qint32 value)
{
    if (!m_open)
        return;
    m_settings->setValue(valuePath(name), QVariant::fromValue(value));
    changed();
}

bool Registry::deleteValue(const QString &name)
{
    if (!valueExists(name))
        return false;
    m_settings->remove(valuePath(name));
    changed();
    return true;
}

// Registry keys and value names compare without regard to case. The file keeps the
// spelling a key was first written with; later accesses in another case find it.
// Building the index means listing every key, so one index serves the whole process
// until a Registry changes something or the file changes on disk.
namespace {

struct SharedIndex
{
    QMutex mutex;
    quint64 generation = 0; // bumped by every change made through a Registry
    quint64 builtAt = ~quint64(0);
    QString file;
    QDateTime modified;
    qint64 size = -1;
    std::shared_ptr<const Registry::CaseIndex> index;
};

SharedIndex &sharedIndex()
{
    static SharedIndex shared;
    return shared;
}

} // namespace

void Registry::changed()
{
    m_written = true;
    SharedIndex &shared = sharedIndex();
    QMutexLocker lock(&shared.mutex);
    ++shared.generation;
    m_index.reset();
}

const Registry::CaseIndex &Registry::caseIndex() const
{
    if (m_index)
        return *m_index;
    SharedIndex &shared = sharedIndex();
    const QFileInfo info(m_settings->fileName());
    QMutexLocker lock(&shared.mutex);
    if (!shared.index || shared.builtAt != shared.generation || shared.file != info.filePath() ||
        shared.modified != info.lastModified() || shared.size != info.size()) {
        auto index = std::make_shared<CaseIndex>();
        const QStringList keys = m_settings->allKeys();
        for (const QString &k : keys) {
            const QString lowerKey = k.toLower();
            index->paths.insert(lowerKey, k);
            // From the deepest key up, stopping at one already known (its parents are known
            // too), so that a key costs its own length and not its length times its depth.
            for (qsizetype slash = k.lastIndexOf(u'/'); slash > 0; slash = k.lastIndexOf(u'/', slash - 1)) {
                const QString lower = lowerKey.left(slash);
                if (index->groups.contains(lower))
                    break;
                index->paths.insert(lower, k.left(slash));
                index->groups.insert(lower);
            }
        }
        shared.index = std::move(index);
        shared.builtAt = shared.generation;
        shared.file = info.filePath();
        shared.modified = info.lastModified();
        shared.size = info.size();
    }
    m_index = shared.index;
    return *m_index;
}

QString Registry::canonicalPath(const QString &path) const
{
    if (path.isEmpty())
        return path;
    const auto found = caseIndex().paths.constFind(path.toLower());
    if (found != caseIndex().paths.cend())
        return found.value();
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return path;
    return canonicalPath(path.left(slash)) + path.mid(slash);
}

bool Registry::flush()
{
    return syncFile();
}
