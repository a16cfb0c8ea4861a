#include "saved/SQLList.h"

#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "saved/PseudoXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SQLList {

namespace {

using PseudoXml::multiLineValue;
using PseudoXml::singleLineValue;
using PseudoXml::splitLines;

void formatNodes(const QList<FavoriteNode> &nodes, int parentNumber, bool underRoot, int *counter,
                 PseudoXml::Writer *out)
{
    for (const FavoriteNode &node : nodes) {
        const int number = ++*counter;
        out->begin(QStringLiteral("NODE"));
        out->field(QStringLiteral("NODE_NO"), QString::number(number));
        out->field(QStringLiteral("P_NODE_NO"), underRoot ? QString() : QString::number(parentNumber));
        out->field(QStringLiteral("FILE_NAME"), node.title);
        out->field(QStringLiteral("FILE_TYPE"), node.type);
        out->field(QStringLiteral("SQL_BODY"), underRoot && node.type == u"0" ? QString() : node.body);
        out->end(QStringLiteral("NODE"));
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
    PseudoXml::Writer out(QStringLiteral("FAVORITE"));
    int counter = 0;
    formatNodes(rootChildren, 0, true, &counter, &out);
    return out.finish();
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
        const QString body = multiLineValue(lines, &i, QStringLiteral("SQL_BODY"));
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

namespace HistoryForm {

QString opening()
{
    return PseudoXml::header() + QStringLiteral("\r\n<HISTORY>\r\n");
}

QString recordStart(int number)
{
    return PseudoXml::startLine(QStringLiteral("SQL_FILE"), 1) +
           PseudoXml::fieldLines(QStringLiteral("FILE_NO"), QString::number(number), 2);
}

QString recordRest(const HistoryRow &row)
{
    return PseudoXml::fieldLines(QStringLiteral("FILE_NAME"), row.name, 2) +
           PseudoXml::fieldLines(QStringLiteral("TITLE"), row.title, 2) +
           PseudoXml::fieldLines(QStringLiteral("TIME"), row.time, 2) +
           PseudoXml::fieldLines(QStringLiteral("SQL_BODY"), row.body, 2) +
           PseudoXml::endLine(QStringLiteral("SQL_FILE"), 1);
}

QString closing()
{
    return QStringLiteral("</HISTORY>\r\n");
}

} // namespace HistoryForm

QString formatHistory(const QList<HistoryRow> &rows)
{
    QString out = HistoryForm::opening();
    int number = 0;
    for (const HistoryRow &row : rows)
        out += HistoryForm::recordStart(++number) + HistoryForm::recordRest(row);
    return out + HistoryForm::closing();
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
        row.body = multiLineValue(lines, &i, QStringLiteral("SQL_BODY"));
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

namespace {

bool prepareFolder(const QString &file, QString *error)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (Paths::makeFolder(folder))
        return true;
    if (error)
        *error = QStringLiteral("フォルダ「%1」を作成できません。").arg(QDir::toNativeSeparators(folder));
    return false;
}

} // namespace

bool writeFile(const QString &file, const QString &backup, const QString &text, bool empty, bool keepBackup,
               QString *error)
{
    const Cp932::Encoded encoded = Cp932::encode(text);
    if (!empty && !encoded.ok()) {
        if (error)
            *error = encoded.error;
        return false;
    }
    return writeBytes(file, backup, encoded.bytes, empty, keepBackup, error);
}

bool writeBytes(const QString &file, const QString &backup, const QByteArray &bytes, bool empty,
                bool keepBackup, QString *error)
{
    if (empty) {
        QFile::remove(file);
        QFile::remove(backup);
        return true;
    }
    // The rewrite goes through a temporary file, so a failure leaves the last good
    // file in place; the backup then stays as well.
    if (!prepareFolder(file, error) || !TextFile::writeAtomically(file, bytes, error))
        return false;
    if (!keepBackup)
        QFile::remove(backup);
    return true;
}

} // namespace SQLList
