#include "saved/SQLList.h"

#include "platform/Cp932.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "saved/PseudoXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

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

// A record of the favourites file as read, and where it went in the tree.
struct Record
{
    FavoriteNode node;
    qsizetype parent = -1; // index of the record it went under; -1 the root
    qsizetype sibling = 0; // its place among its parent's children
    int depth = 1;
    QList<qsizetype> children;
};

// Whether record a comes before record b in the tree's depth-first pre-order: the one above
// the other comes first, else the order of the branches where their ancestries part.
bool comesFirst(const QList<Record> &records, qsizetype a, qsizetype b)
{
    qsizetype x = a;
    qsizetype y = b;
    while (records.at(x).depth > records.at(y).depth) {
        x = records.at(x).parent;
        if (x == y)
            return false;
    }
    while (records.at(y).depth > records.at(x).depth) {
        y = records.at(y).parent;
        if (y == x)
            return true;
    }
    while (records.at(x).parent != records.at(y).parent) {
        x = records.at(x).parent;
        y = records.at(y).parent;
    }
    return records.at(x).sibling < records.at(y).sibling;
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

QList<FavoriteNode> parseFavorites(const QString &text, QString *refusal)
{
    if (refusal)
        refusal->clear();
    QList<Record> records;
    QList<qsizetype> rootChildren;
    // For each number, the node found first by a depth-first search of the tree as it stands: a
    // record's parent is looked up here rather than searched for from the root.
    QHash<int, qsizetype> firstWithNumber;
    const QStringList lines = splitLines(text);
    qsizetype i = 0;
    while (i < lines.size() && !lines.at(i).contains(QStringLiteral("<FAVORITE>")))
        ++i;
    for (; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QStringLiteral("<NODE>")))
            continue;
        Record r;
        const QString number = singleLineValue(lines.value(i + 1), QStringLiteral("NODE_NO"));
        const QString parent = singleLineValue(lines.value(i + 2), QStringLiteral("P_NODE_NO"));
        r.node.title = singleLineValue(lines.value(i + 3), QStringLiteral("FILE_NAME"));
        r.node.type = singleLineValue(lines.value(i + 4), QStringLiteral("FILE_TYPE"));
        i += 5;
        const QString body = multiLineValue(lines, &i, QStringLiteral("SQL_BODY"));
        r.node.body = r.node.type == u"1" ? body : QString();
        r.node.number = number.toInt();
        const qsizetype at = records.size();
        if (parent.isEmpty()) {
            r.sibling = rootChildren.size();
            rootChildren.append(at);
        } else if (const auto p = firstWithNumber.constFind(parent.toInt());
                   p != firstWithNumber.constEnd()) {
            Record &above = records[*p];
            r.parent = *p;
            r.depth = above.depth + 1;
            r.sibling = above.children.size();
            if (r.depth > MaxFavoriteDepth) {
                if (refusal)
                    *refusal = QStringLiteral("お気に入りの階層が %1 を超えています。").arg(MaxFavoriteDepth);
                return {};
            }
            above.children.append(at);
        } else {
            continue; // no node has that number: dropped
        }
        records.append(std::move(r));
        const auto first = firstWithNumber.find(records.at(at).node.number);
        if (first == firstWithNumber.end())
            firstWithNumber.insert(records.at(at).node.number, at);
        else if (comesFirst(records, at, *first))
            *first = at;
    }
    // Children come after their parent in the file: built from the last record back, each
    // node's children are whole when it takes them.
    for (qsizetype r = records.size() - 1; r >= 0; --r) {
        Record &record = records[r];
        record.node.children.reserve(record.children.size());
        for (qsizetype child : std::as_const(record.children))
            record.node.children.append(std::move(records[child].node));
    }
    QList<FavoriteNode> root;
    root.reserve(rootChildren.size());
    for (qsizetype child : std::as_const(rootChildren))
        root.append(std::move(records[child].node));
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

Loaded load(const QString &file, const QString &backup)
{
    Loaded loaded;
    const std::optional<QByteArray> bytes = TextFile::readBounded(file, MaxFileBytes, &loaded.refusal);
    if (!loaded.refusal.isEmpty()) {
        loaded.keptAs = TextFile::setAside(file);
        return loaded;
    }
    if (!bytes)
        return loaded;
    TextFile::writeAtomically(backup, *bytes);
    loaded.text = Cp932::decode(*bytes);
    return loaded;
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
