#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

// The per-user registry (HKEY_CURRENT_USER) of the program, kept in one INI file.
// Keys are paths with backslashes ("SOFTWARE\Velmoor\Quarnel\Option\Query") and
// compare without regard to case, as registry keys do. A value is either a string
// or an integer and keeps its kind: reading an integer where a string was stored
// fails, as it does in the registry. Like the registry object the program was
// designed around, an instance is short-lived: open a key, read or write, let it go.
class Registry
{
public:
    enum class ValueKind
    {
        None,
        String,
        Integer
    };

    Registry();
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Opens a key for the value calls below. A key exists while it holds a value or
    // a subkey, so with canCreate the open succeeds and the key appears with its first
    // value, unless it is deeper than MaxKeyDepth (which the file is never to hold);
    // without it, a missing key is not opened.
    bool openKey(const QString &key, bool canCreate);
    void closeKey();
    bool hasCurrentKey() const { return m_open; }
    QString currentPath() const { return m_current; }

    bool keyExists(const QString &key) const;
    // Deletes the key with its values and subkeys.
    void deleteKey(const QString &key);
    QStringList subKeyNames() const;
    QStringList valueNames() const;

    bool valueExists(const QString &name) const;
    ValueKind valueKind(const QString &name) const;

    // An absent value, or one stored as an integer, reads as the empty string.
    QString readString(const QString &name) const;
    // An absent value, or one stored as a string, gives no integer.
    std::optional<qint32> readInteger(const QString &name) const;
    // readInteger with the default for a value that is absent or of the other kind.
    qint32 readInteger(const QString &name, qint32 defaultValue) const;

    void writeString(const QString &name, const QString &value);
    void writeInteger(const QString &name, qint32 value);
    bool deleteValue(const QString &name);

    // Writes pending changes to the file now (they are written on destruction too).
    // False when the file could not be written.
    bool flush();

    // A write of the registry file that failed: the file and why.
    struct WriteFailure
    {
        QString file;
        QString reason;
    };
    // The first write that failed since the last call, for any Registry of the
    // process; the call clears it. A dialog that writes settings asks after writing,
    // so that a failed write is reported instead of passing for a saved one.
    static std::optional<WriteFailure> takeWriteFailure();

    // A registry file that was not read, being beyond the bounds below (a key's depth counts the
    // separators of value names too) or not a regular file (a FIFO, a device): the file and why.
    // The registry then holds nothing of it, as if it were empty. So that no save writes over
    // it, the file is renamed at once to a free name beside it (keptAs, "registry.ini.refused"
    // or with a number); when that fails (keptAs empty), no Registry of the process writes the
    // file again. The first since the last call, for any Registry of the process; the call
    // clears it. One set aside and not asked for in its run (refused during a save) is kept in
    // "registry.ini.refusal" and given by the first call of a later run. A save never writes
    // what a read would refuse: it fails instead (takeWriteFailure says why).
    struct ReadFailure
    {
        QString file;
        QString reason;
        QString keptAs;
    };
    static std::optional<ReadFailure> takeReadFailure();
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    static constexpr int MaxValues = 20000;
    static constexpr int MaxKeyDepth = 64;                   // levels of a key's path
    static constexpr qint64 MaxPathChars = 16 * 1024 * 1024; // of every value's full path

    // Key path of the program's own settings.
    static const QString ProductKey;

    struct CaseIndex
    {
        QHash<QString, QString> paths; // lower-case path of a key or value -> as stored
        QSet<QString> groups;          // lower-case paths of the keys
    };

private:
    const CaseIndex &caseIndex() const;
    void changed();
    bool syncFile();
    QString canonicalPath(const QString &path) const;
    QString valuePath(const QString &name) const;

    std::unique_ptr<QSettings> m_settings;
    QString m_current;
    bool m_open = false;
    bool m_written = false;                           // changes made through this instance, not yet written
    mutable std::shared_ptr<const CaseIndex> m_index; // dropped on every change
};
