#include "saved/ConditionFiles.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "saved/PseudoXml.h"
#include "saved/SQLList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace ConditionFiles {

using Conditions::ConditionRow;
using Conditions::OrderRow;
using Conditions::TabContent;

namespace {

const QString kPrefix = QStringLiteral("表示条件");
const QString kXml = QStringLiteral(".xml");
const QString kTxt = QStringLiteral(".txt");
const QString kCrLf = QStringLiteral("\r\n");

// The number of prefix + digits + extension, else -1.
int numberOf(const QString &fileName, const QString &extension)
{
    if (!fileName.startsWith(kPrefix) || !fileName.endsWith(extension))
        return -1;
    const QString digits = fileName.mid(kPrefix.size(), fileName.size() - kPrefix.size() - extension.size());
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return -1;
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : -1;
}

// The first row numbered number: the top-level rows in order, each followed by its
// sub-conditions depth first.
ConditionRow *findRow(QList<ConditionRow> &rows, const QString &number)
{
    for (ConditionRow &row : rows) {
        if (row.nodeNo == number)
            return &row;
        if (ConditionRow *found = findRow(row.children, number))
            return found;
    }
    return nullptr;
}

QString lineAt(const QStringList &lines, qsizetype index)
{
    return index < lines.size() ? lines.at(index) : QString();
}

QString joined(const QString &folder, const QString &fileName)
{
    return folder + u'/' + fileName;
}

} // namespace

QString pathComponent(const QString &name)
{
    QString out;
    const bool dotsOnly = std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'.'; });
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == u'%' || u == u'/' || u == u'\\' || (dotsOnly && u == u'.'))
            out += u'%' + QString::number(u, 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

QString conditionFolder(const QString &host, const QString &sid, const QString &owner, const QString &object,
                        bool isView)
{
    if (owner.isEmpty() || object.isEmpty())
        return {};
    const QString root = QDir::cleanPath(SQLList::folder());
    QString folder = root;
    if (isView)
        folder += QStringLiteral("/View");
    folder += u'/' + pathComponent(host) + u'-' + pathComponent(sid) + u'/' + pathComponent(owner) + u'/' +
              pathComponent(object);
    // The names cannot climb out any more; the check holds should that rule change.
    const QString clean = QDir::cleanPath(folder);
    if (clean != folder || !clean.startsWith(root + u'/'))
        return {};
    return clean;
}

QString xmlFileName(int number)
{
    return kPrefix + QString::number(number) + kXml;
}

QString txtFileName(const QString &xmlFileName)
{
    return xmlFileName.chopped(4) + kTxt;
}

int fileNumber(const QString &fileName)
{
    return numberOf(fileName, kXml);
}

QStringList discover(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QList<std::pair<int, QString>> found;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const int number = fileNumber(name);
        if (number >= 0)
            found.append({number, name});
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto &entry : found)
        out.append(entry.second);
    return out;
}

QString formatConditionFile(const TabContent &tab, bool active)
{
    QString text =
        PseudoXml::header() + kCrLf + QStringLiteral("<CONDITION>") + kCrLf +
        PseudoXml::fieldLines(QStringLiteral("ACTIVE_TAB"), active ? QStringLiteral("1") : QString(), 0);
    // Depth first, a row before its sub-conditions, with the numbers given in that
    // order; the tree travels in NODE_NO and P_NODE_NO alone.
    struct Pending
    {
        const ConditionRow *row;
        int parent;
    };
    QList<Pending> stack;
    for (qsizetype i = tab.where.size(); i-- > 0;)
        stack.append({&tab.where.at(i), 0});
    int number = 0;
    while (!stack.isEmpty()) {
        const Pending item = stack.takeLast();
        const int own = ++number;
        const ConditionRow &row = *item.row;
        text += PseudoXml::startLine(QStringLiteral("NODE"), 1);
        text += PseudoXml::fieldLines(QStringLiteral("NODE_NO"), QString::number(own), 2);
        text += PseudoXml::fieldLines(QStringLiteral("P_NODE_NO"),
                                      item.parent > 0 ? QString::number(item.parent) : QString(), 2);
        text += PseudoXml::fieldLines(QStringLiteral("OP1"), row.connector, 2);
        text += PseudoXml::fieldLines(QStringLiteral("COL_NAME"), row.field, 2);
        text += PseudoXml::fieldLines(QStringLiteral("OP2"), row.op, 2);
        text += PseudoXml::fieldLines(QStringLiteral("VALUE"), row.value, 2);
        text += PseudoXml::endLine(QStringLiteral("NODE"), 1);
        for (qsizetype i = row.children.size(); i-- > 0;)
            stack.append({&row.children.at(i), own});
    }
    for (const OrderRow &row : tab.order) {
        text += PseudoXml::startLine(QStringLiteral("ORDER"), 1);
        text += PseudoXml::fieldLines(QStringLiteral("COL_NAME"), row.field, 2);
        text += PseudoXml::fieldLines(QStringLiteral("SORT_KIND"), row.sortKind, 2);
        text += PseudoXml::fieldLines(QStringLiteral("SORT_NULL"), row.sortNull, 2);
        text += PseudoXml::endLine(QStringLiteral("ORDER"), 1);
    }
    return text + QStringLiteral("</CONDITION>") + kCrLf;
}

LoadedTab parseConditionFile(const QString &text)
{
    LoadedTab out;
    const QStringList lines = PseudoXml::splitLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        line.remove(u'\t');
        if (line.contains(QLatin1String("<ACTIVE_TAB>"))) {
            if (PseudoXml::singleLineValue(line, QStringLiteral("ACTIVE_TAB")) == QLatin1String("1"))
                out.active = true;
        } else if (line.contains(QLatin1String("<NODE_NO>"))) {
            // This line and the next five, whatever they hold, by position.
            ConditionRow row;
            row.nodeNo = PseudoXml::singleLineValue(line, QStringLiteral("NODE_NO"));
            const QString parent =
                PseudoXml::singleLineValue(lineAt(lines, i + 1), QStringLiteral("P_NODE_NO"));
            row.connector = PseudoXml::singleLineValue(lineAt(lines, i + 2), QStringLiteral("OP1"));
            row.field = PseudoXml::singleLineValue(lineAt(lines, i + 3), QStringLiteral("COL_NAME"));
            row.op = PseudoXml::singleLineValue(lineAt(lines, i + 4), QStringLiteral("OP2"));
            row.value = PseudoXml::singleLineValue(lineAt(lines, i + 5), QStringLiteral("VALUE"));
            i += 5;
            if (parent.isEmpty()) {
                out.content.where.append(row);
            } else if (ConditionRow *found = findRow(out.content.where, parent)) {
                found->children.append(row);
            }
        } else if (line.contains(QLatin1String("<ORDER>"))) {
            OrderRow row;
            row.field = PseudoXml::singleLineValue(lineAt(lines, i + 1), QStringLiteral("COL_NAME"));
            row.sortKind = PseudoXml::singleLineValue(lineAt(lines, i + 2), QStringLiteral("SORT_KIND"));
            row.sortNull = PseudoXml::singleLineValue(lineAt(lines, i + 3), QStringLiteral("SORT_NULL"));
            if (row.sortNull.isEmpty())
                row.sortNull = Conditions::kNullsFirst;
            i += 3;
            out.content.order.append(row);
        }
    }
    return out;
}

QStringList parseRecentValues(const QString &text)
{
    QStringList values;
    for (const QString &line : PseudoXml::splitLines(text)) {
        if (values.size() >= Conditions::kMaxRecentValues)
            break;
        if (!line.isEmpty())
            values.append(line);
    }
    return values;
}

QString formatRecentValues(const QStringList &values)
{
    QString text;
    for (const QString &value : values)
        text += value + kCrLf;
    return text;
}

LoadedTab load(const QString &folder, const QString &fileName, QString *error)
{
    // Only a saved tab's own file name is read, so the name cannot lead elsewhere.
    if (folder.isEmpty() || fileNumber(fileName) < 0)
        return {};
    LoadedTab out;
    const QString xml = joined(folder, fileName);
    if (QFileInfo::exists(xml)) {
        const std::optional<QString> text = TextFile::readCp932(xml, error);
        if (!text)
            return {};
        out = parseConditionFile(*text);
    }
    const QString txt = joined(folder, txtFileName(fileName));
    if (QFileInfo::exists(txt)) {
        const std::optional<QString> text = TextFile::readCp932(txt, error);
        if (!text)
            return {};
        out.content.recentValues = parseRecentValues(*text);
    }
    return out;
}

bool save(const QString &folder, const QList<TabContent> &pages, int currentPage, QStringList *fileNames,
          QString *error)
{
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("表示条件の保存先フォルダーを決められません。");
        return false;
    }
    Paths::makeFolder(folder); // a failure shows in the first write
    QStringList names;
    QSet<QString> written;
    int number = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const TabContent &page = pages.at(i);
        if (!page.hasRows()) {
            names.append(QString());
            continue;
        }
        const QString name = xmlFileName(++number);
        if (!TextFile::writeCp932(joined(folder, name), formatConditionFile(page, i == currentPage), error))
            return false;
        written.insert(name);
        if (!page.recentValues.isEmpty()) {
            const QString txt = txtFileName(name);
            if (!TextFile::writeCp932(joined(folder, txt), formatRecentValues(page.recentValues), error))
                return false;
            written.insert(txt);
        }
        names.append(name);
    }
    if (fileNames)
        *fileNames = names;

    // Only now the files of tabs that are gone: a failure above has kept them all.
    // Files of other names are not the dialog's and stay.
    bool ok = true;
    const QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : present) {
        if (written.contains(name) || (numberOf(name, kXml) < 0 && numberOf(name, kTxt) < 0))
            continue;
        if (!QFile::remove(joined(folder, name)) && ok) {
            ok = false;
            if (error)
                *error = QStringLiteral("ファイル「%1」を削除できません。")
                             .arg(QDir::toNativeSeparators(joined(folder, name)));
        }
    }
    return ok;
}

} // namespace ConditionFiles
