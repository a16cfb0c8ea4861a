#include "platform/TextFile.h"

#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::function<bool(const QString &)> &failureHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

QString notRegularText()
{
    return QStringLiteral("通常のファイルではありません。");
}

} // namespace

void setWriteFailureHook(std::function<bool(const QString &path)> hook)
{
    failureHook() = std::move(hook);
}

bool failsByHook(const QString &path)
{
    return failureHook() && failureHook()(path);
}

bool writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    if (failureHook() && failureHook()(path)) {
        setError(error, QStringLiteral("ファイル「%1」を書き込めません。\n%2")
                            .arg(nativePath(path), QStringLiteral("デバイスに空き領域がありません。")));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(
            error,
            QStringLiteral("ファイル「%1」を書き込めません。\n%2").arg(nativePath(path), file.errorString()));
        return false;
    }
    if (file.write(data) != data.size() || !file.commit()) {
        setError(error, QStringLiteral("ファイル「%1」の書き込みに失敗しました。\n%2")
                            .arg(nativePath(path), file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

bool writeCp932(const QString &path, const QString &text, QString *error)
{
    const Cp932::Encoded encoded = Cp932::encode(text);
    if (!encoded.ok()) {
        setError(error, encoded.error);
        return false;
    }
    return writeAtomically(path, encoded.bytes, error);
}

std::optional<QByteArray> read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(
            error,
            QStringLiteral("ファイル「%1」を読み込めません。\n%2").arg(nativePath(path), file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

QString notRegularFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return notRegularText();
    return {};
}

QString tooLarge(qint64 maxBytes, qint64 size)
{
    return QStringLiteral("ファイルが %1 バイトを超えています（%2 バイト）。").arg(maxBytes).arg(size);
}

std::optional<QByteArray> readBounded(const QString &path, qint64 maxBytes, QString *refusal)
{
    setError(refusal, QString());
    if (const QString why = notRegularFile(path); !why.isEmpty()) {
        setError(refusal, why);
        return std::nullopt;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return std::nullopt; // the writer tells
    if (!S_ISREG(st.st_mode)) {
        setError(refusal, notRegularText()); // put there since the look above
        return std::nullopt;
    }
    if (st.st_size > maxBytes) {
        setError(refusal, tooLarge(maxBytes, st.st_size));
        return std::nullopt;
    }
    // One that grows while it is read is cut at the bound, not followed.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        setError(refusal, tooLarge(maxBytes, qint64(bytes.size())));
        return std::nullopt;
    }
    return bytes;
}

QString setAside(const QString &file)
{
    for (int n = 0; n < 100; ++n) {
        const QString kept =
            file + (n == 0 ? QStringLiteral(".refused") : QStringLiteral(".refused.%1").arg(n));
        if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
            continue;
        // rename() never replaces a file that exists, so a name taken meanwhile is skipped too.
        if (QFile::rename(file, kept))
            return kept;
        if (!QFileInfo::exists(kept))
            return {};
    }
    return {};
}

std::optional<QString> readCp932(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = read(path, error);
    if (!bytes)
        return std::nullopt;
    return Cp932::decode(*bytes);
}

} // namespace TextFile
