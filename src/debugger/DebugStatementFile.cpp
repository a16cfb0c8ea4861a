#include "debugger/DebugStatementFile.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "saved/SQLList.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace DebugStatementFile {

namespace {

QStringList linesOf(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

bool makeFolder(QString *error)
{
    const QString folder = SQLList::folder();
    if (Paths::makeFolder(folder))
        return true;
    if (error)
        *error = QStringLiteral("フォルダ「%1」を作成できません。").arg(QDir::toNativeSeparators(folder));
    return false;
}

} // namespace

QString path()
{
    return SQLList::folder() + QStringLiteral("/Debug.txt");
}

bool loadsOnOpen(int targetKind, bool lastDebug)
{
    return targetKind == 0 && lastDebug;
}

bool savesOnStart(int targetKind, bool saveDebug)
{
    return targetKind == 0 && saveDebug;
}

std::optional<QString> load(QString *error)
{
    if (!makeFolder(error))
        return std::nullopt;
    if (!QFileInfo::exists(path()))
        return QString();
    const std::optional<QString> text = TextFile::readCp932(path(), error);
    if (!text)
        return std::nullopt;
    QStringList lines = linesOf(*text);
    // The last line's CR LF ends it; it starts no further line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

bool save(const QString &text, QString *error)
{
    if (!makeFolder(error))
        return false;
    QString out;
    for (const QString &line : linesOf(text))
        out += line + QStringLiteral("\r\n");
    return TextFile::writeCp932(path(), out, error);
}

} // namespace DebugStatementFile
