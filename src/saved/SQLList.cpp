#include "saved/SQLList.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SQLList {

namespace {

const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>");
const QString Crlf = QStringLiteral("\r\n");

QString field(const QString &tag, const QString &value)
{
    return QStringLiteral("\t\t<") + tag + u'>' + value + QStringLiteral("</") + tag + u'>' + Crlf;
}

// A multi-line value keeps its lines; the file's line ends are CR LF.
QString bodyField(const QString &value)
{
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', Crlf);
    return field(QStringLiteral("SQL_BODY"), text);
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

// A field on one line: TABs anywhere are dropped, then the tags are cut off by
// their lengths; the names are not compared.
QString singleLineValue(QString line, const QString &tag)
{
    line.remove(u'\t');
    const qsizetype start = tag.size() + 2;
    const qsizetype end = tag.size() + 3;
    if (line.size() < start + end)
        return {};
    return line.mid(start, line.size() - start - end);
}

// SQL_BODY, which may run over several lines; *index is left on its last line.
QString bodyValue(const QStringList &lines, qsizetype *index)
{
    static const QString open = QStringLiteral("<SQL_BODY>");
    static const QString close = QStringLiteral("</SQL_BODY>");
    QString first = lines.value(*index);
    first.remove(u'\t');
    if (first.contains(close))
        return singleLineValue(first, QStringLiteral("SQL_BODY"));
    const qsizetype at = first.indexOf(open);
    QString value = at < 0 ? QString() : first.mid(at + open.size());
    while (*index + 1 < lines.size()) {
        ++*index;
        const QString &line = lines.at(*index);
        const qsizetype end = line.indexOf(close);
        if (end >= 0) {
            value += u'\n' + line.left(end);
            break;
        }
        value += u'\n' + line;
    }
    return value;
}

void formatNodes(const QList<FavoriteNode> &nodes, int parentNumber, bool underRoot, int *counter,
                 QString *out)
{
    for (const FavoriteNode &node : nodes) {
        const int number = ++*counter;
        *out += QStringLiteral("\t<NODE>") + Crlf;
        *out += field(QStringLiteral("NODE_NO"), QString::number(number));
        *out += field(QStringLiteral("P_NODE_NO"), underRoot ? QString() : QString::number(parentNumber));
        *out += field(QStringLiteral("FILE_NAME"), node.title);
        *out += field(QStringLiteral("FILE_TYPE"), node.type);
        *out += bodyField(underRoot && node.type == u"0" ? QString() : node.body);
        *out += QStringLiteral("\t</NODE>") + Crlf;
        formatNodes(node.children, number, false, counter, out);
    }
}

FavoriteNode *findNode(QList<FavoriteNode> &nodes, int number)
{
    for (FavoriteNode &node : nodes) {
        if (node.number == number)
            return &node;
        if (FavoriteNode *found = findNode(node.children, number))
            return found;
    }
    return nullptr;
}

} // namespace

QString folder()
{
    return Paths::dataFolder() + QStringLiteral("/SQLList");
}

QString formatFavorites(const QList<FavoriteNode> &rootChildren)
{
    QString out = Header + Crlf + QStringLiteral("<FAVORITE>") + Crlf;
    int counter = 0;
    formatNodes(rootChildren, 0, true, &counter, &out);
    out += QStringLiteral("</FAVORITE>") + Crlf;
    return out;
}

QList<FavoriteNode> parseFavorites(const QString &text)
{
    QList<FavoriteNode> root;
    const QStringList lines = splitLines(text);
    qsizetype i = 0;
    while (i < lines.size() && !lines.at(i).contains(QStringLiteral("<FAVORITE>")))
        ++i;
    for (; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QStringLiteral("<NODE>")))
            continue;
        FavoriteNode node;
        const QString number = singleLineValue(lines.value(i + 1), QStringLiteral("NODE_NO"));
        const QString parent = singleLineValue(lines.value(i + 2), QStringLiteral("P_NODE_NO"));
        node.title = singleLineValue(lines.value(i + 3), QStringLiteral("FILE_NAME"));
        node.type = singleLineValue(lines.value(i + 4), QStringLiteral("FILE_TYPE"));
        i += 5;
        const QString body = bodyValue(lines, &i);
        node.body = node.type == u"1" ? body : QString();
        node.number = number.toInt();
        if (parent.isEmpty()) {
            root.append(node);
        } else if (FavoriteNode *p = findNode(root, parent.toInt())) {
            p->children.append(node);
        }
    }
    return root;
}

QString formatHistory(const QList<HistoryRow> &rows)
{
    QString out = Header + Crlf + QStringLiteral("<HISTORY>") + Crlf;
    int number = 0;
    for (const HistoryRow &row : rows) {
        out += QStringLiteral("\t<SQL_FILE>") + Crlf;
        out += field(QStringLiteral("FILE_NO"), QString::number(++number));
        out += field(QStringLiteral("FILE_NAME"), row.name);
        out += field(QStringLiteral("TITLE"), row.title);
        out += field(QStringLiteral("TIME"), row.time);
        out += bodyField(row.body);
        out += QStringLiteral("\t</SQL_FILE>") + Crlf;
    }
    out += QStringLiteral("</HISTORY>") + Crlf;
    return out;
}

QList<HistoryRow> parseHistory(const QString &text)
{
    QList<HistoryRow> rows;
    const QStringList lines = splitLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QStringLiteral("<FILE_NO>")))
            continue;
        HistoryRow row;
        row.number = singleLineValue(lines.at(i), QStringLiteral("FILE_NO"));
        if (row.number.isEmpty())
            continue;
        row.name = singleLineValue(lines.value(i + 1), QStringLiteral("FILE_NAME"));
        row.title = singleLineValue(lines.value(i + 2), QStringLiteral("TITLE"));
        row.time = singleLineValue(lines.value(i + 3), QStringLiteral("TIME"));
        i += 4;
        row.body = bodyValue(lines, &i);
        rows.append(row);
    }
    return rows;
}

void makeBackup(const QString &file, const QString &backup)
{
    if (!QFileInfo::exists(file))
        return;
    QFile::remove(backup);
    QFile::copy(file, backup);
}

QString readFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return TextFile::readCp932(path).value_or(QString());
}

bool writeFile(const QString &file, const QString &backup, const QString &text, bool empty, bool keepBackup)
{
    if (empty) {
        QFile::remove(file);
        QFile::remove(backup);
        return true;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // The rewrite goes through a temporary file, so a failure leaves the last good
    // file in place; the backup then stays as well.
    if (!TextFile::writeCp932(file, text))
        return false;
    if (!keepBackup)
        QFile::remove(backup);
    return true;
}

} // namespace SQLList
