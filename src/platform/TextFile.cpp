#include "platform/TextFile.h"

#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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

std::optional<QString> readCp932(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = read(path, error);
    if (!bytes)
        return std::nullopt;
    return Cp932::decode(*bytes);
}

} // namespace TextFile
