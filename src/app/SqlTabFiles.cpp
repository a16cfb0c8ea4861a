#include "app/SqlTabFiles.h"

#include "platform/ScriptEncoding.h"
#include "platform/TextFile.h"

#include <QFileInfo>

SqlTabFiles::SqlTabFiles(QObject *parent) : QObject(parent) {}

QString SqlTabFiles::fileOf(const QObject *tab) const
{
    return m_files.value(tab);
}

void SqlTabFiles::setFile(QObject *tab, const QString &path)
{
    if (!tab)
        return;
    if (!m_files.contains(tab))
        connect(tab, &QObject::destroyed, this, [this](QObject *gone) { m_files.remove(gone); });
    m_files.insert(tab, path);
}

void SqlTabFiles::forget(const QObject *tab)
{
    m_files.remove(tab);
}

std::optional<QString> SqlTabFiles::overwriteTarget(const QObject *tab) const
{
    const QString path = fileOf(tab);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

namespace SqlScriptFile {

std::optional<QString> read(const QString &path, QString *error)
{
    const std::optional<QByteArray> bytes = TextFile::read(path, error);
    if (!bytes)
        return std::nullopt;
    // Read as quarnel-sql reads a script: a file of another code page, or a damaged one, is
    // refused rather than opened garbled, where a save would store the guess.
    ScriptEncoding::BadByte bad;
    std::optional<QString> text = ScriptEncoding::decodeScript(*bytes, &bad);
    if (!text) {
        if (error)
            *error = ScriptEncoding::japaneseMessage(path, bad);
        return std::nullopt;
    }
    text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text->replace(u'\r', u'\n');
    return text;
}

bool write(const QString &path, const QString &text, QString *error)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    lines.replace(u'\n', QStringLiteral("\r\n"));
    return TextFile::writeCp932(path, lines, error);
}

} // namespace SqlScriptFile
