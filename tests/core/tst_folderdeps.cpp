// The folders of src/ include each other in one direction only: no folder reaches,
// through its includes, a folder that includes it, and every include goes down the order
// that docs/ARCHITECTURE.md draws. The check reads the include lines (both forms) of every
// source file, so a new cycle or an upward include fails here before it sets; an include
// relative to its file's folder is read as the folder it names, and refused, since it would
// compile past the include roots. The engine's stages (the sub-folders of src/engine/) are
// held to the same rules and to their order, the sub-folders of any other folder to the
// cycle rule; the worksheet class's companion files above the worksheet are the one written
// exception. The notes are held to the tree too: every folder with sources keeps notes that
// name its sub-folders, and every code name the notes quote is one the code has.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace {

// Folder -> the folders it includes, each with the include lines that make the edge
// ("app/Startup.cpp: worksheet/SQLChild.h").
using FolderGraph = QMap<QString, QMap<QString, QStringList>>;

// The groups of folders that reach each other (strongly connected components of
// more than one folder), each sorted, in sorted order. Tarjan's algorithm.
class CycleFinder
{
public:
    explicit CycleFinder(const FolderGraph &graph) : m_graph(graph)
    {
        QSet<QString> nodes;
        for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
            nodes.insert(it.key());
            for (auto to = it.value().cbegin(); to != it.value().cend(); ++to)
                nodes.insert(to.key());
        }
        QStringList sorted(nodes.cbegin(), nodes.cend());
        std::sort(sorted.begin(), sorted.end());
        for (const QString &node : std::as_const(sorted)) {
            if (!m_index.contains(node))
                visit(node);
        }
        std::sort(m_cycles.begin(), m_cycles.end());
    }

    const QList<QStringList> &cycles() const { return m_cycles; }

private:
    void visit(const QString &node)
    {
        m_index.insert(node, m_next);
        m_low.insert(node, m_next);
        ++m_next;
        m_stack.append(node);
        m_onStack.insert(node);
        const QMap<QString, QStringList> targets = m_graph.value(node);
        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            const QString &to = it.key();
            if (to == node)
                continue;
            if (!m_index.contains(to)) {
                visit(to);
                m_low[node] = std::min(m_low.value(node), m_low.value(to));
            } else if (m_onStack.contains(to)) {
                m_low[node] = std::min(m_low.value(node), m_index.value(to));
            }
        }
        if (m_low.value(node) != m_index.value(node))
            return;
        QStringList component;
        QString member;
        do {
            member = m_stack.takeLast();
            m_onStack.remove(member);
            component.append(member);
        } while (member != node);
        if (component.size() > 1) {
            std::sort(component.begin(), component.end());
            m_cycles.append(component);
        }
    }

    const FolderGraph m_graph;
    QMap<QString, int> m_index;
    QMap<QString, int> m_low;
    QStringList m_stack;
    QSet<QString> m_onStack;
    int m_next = 0;
    QList<QStringList> m_cycles;
};

// An include line: its opening mark and the header as written. A project header written in
// angle brackets is still a project header.
const QRegularExpression &includeLine()
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    return include;
}

// Whether an include names its header from the including file's folder rather than from an
// include root: "../x/y.h", "./y.h".
bool isRelativeInclude(const QString &written)
{
    return written.startsWith(QStringLiteral("./")) || written.startsWith(QStringLiteral("../")) ||
           written.contains(QStringLiteral("/./")) || written.contains(QStringLiteral("/../"));
}

// The include edges between the folders of srcDir. Files directly in srcDir (the
// executable's main.cpp, the composition root; the engine's public headers) may include
// anything and are left out; includes within a folder do not count. Includes are read
// below prefix: "" for src/, "engine/" for the engine's stages.
FolderGraph readIncludes(const QString &srcDir, QStringList *problems, const QString &prefix = {})
{
    const QRegularExpression &include = includeLine();
    const QDir root(srcDir);
    QSet<QString> folders;
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders.insert(name);

    FolderGraph graph;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        const qsizetype slash = relative.indexOf(u'/');
        if (slash < 0)
            continue;
        const QString from = relative.left(slash);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problems->append(relative + QStringLiteral(": cannot be read"));
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = include.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QString asWritten = match.captured(2);
            QString written = asWritten;
            // The compiler looks for a quoted relative path beside the including file first,
            // so "../exec/Session.h" is the folder it names from there.
            if (match.captured(1) == u'"' && isRelativeInclude(written)) {
                const QString resolved =
                    root.relativeFilePath(QDir::cleanPath(QFileInfo(path).path() + u'/' + written));
                if (resolved.startsWith(QStringLiteral("../")))
                    continue;
                written = prefix + resolved;
            }
            if (!written.startsWith(prefix))
                continue;
            const QString header = written.mid(prefix.size());
            const qsizetype headerSlash = header.indexOf(u'/');
            if (headerSlash < 0)
                continue;
            const QString to = header.left(headerSlash);
            if (to == from || !folders.contains(to))
                continue;
            graph[from][to].append(relative + QStringLiteral(": ") + asWritten);
        }
    }
    return graph;
}

// The include lines that hold a cycle's folders together.
QStringList edgesWithin(const FolderGraph &graph, const QStringList &cycle)
{
    QStringList lines;
    for (const QString &from : cycle) {
        const QMap<QString, QStringList> targets = graph.value(from);
        for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
            if (cycle.contains(it.key()))
                lines += it.value();
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

FolderGraph graphOf(const QStringList &edges)
{
    FolderGraph graph;
    for (const QString &edge : edges) {
        const QStringList ends = edge.split(QStringLiteral("->"));
        graph[ends.at(0)][ends.at(1)].append(edge);
    }
    return graph;
}

// An order of folders, lowest group first: a folder may include the folders of its own
// group (peers, kept one-way by the cycle check) and of the groups before it, never of a
// group after it.
using FolderOrder = QList<QStringList>;

// The engine's stages (docs/ARCHITECTURE.md draws the same order).
const FolderOrder kEngineStages{{QStringLiteral("values")},    {QStringLiteral("sql")},
                                {QStringLiteral("functions")}, {QStringLiteral("translate")},
                                {QStringLiteral("catalog")},   {QStringLiteral("security")},
                                {QStringLiteral("plsql")},     {QStringLiteral("exec")}};

// The folders of src/, as the folder directions of docs/ARCHITECTURE.md draw them from
// right to left.
const FolderOrder kFolderOrder{{QStringLiteral("engine")},
                               {QStringLiteral("sqltext")},
                               {QStringLiteral("oradb")},
                               {QStringLiteral("platform")},
                               {QStringLiteral("core")},
                               {QStringLiteral("dictionary"), QStringLiteral("xlsx")},
                               {QStringLiteral("editor")},
                               {QStringLiteral("results")},
                               {QStringLiteral("querybuilder"), QStringLiteral("saved")},
                               {QStringLiteral("app")},
                               {QStringLiteral("worksheet")},
                               {QStringLiteral("objcmd")},
                               {QStringLiteral("browser"), QStringLiteral("debugger"),
                                QStringLiteral("definition"), QStringLiteral("designers"),
                                QStringLiteral("tools"), QStringLiteral("transfer")}};

// The command-line client is a composition root, as main.cpp is: it may include any folder.
const QString kRootFolder = QStringLiteral("cli");

qsizetype groupOf(const FolderOrder &order, const QString &folder)
{
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order.at(i).contains(folder))
            return i;
    }
    return -1;
}

QString orderText(const FolderOrder &order)
{
    QStringList groups;
    for (const QStringList &group : order)
        groups << group.join(QStringLiteral(", "));
    return groups.join(QStringLiteral(" < "));
}

// The include lines that run against the order, and the folders the order does not place.
QStringList againstOrder(const FolderGraph &graph, const FolderOrder &order)
{
    QStringList lines;
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        const qsizetype from = groupOf(order, it.key());
        if (from < 0) {
            lines << QStringLiteral("the folder %1 has no place in the order").arg(it.key());
            continue;
        }
        for (auto to = it.value().cbegin(); to != it.value().cend(); ++to) {
            const qsizetype target = groupOf(order, to.key());
            if (target < 0)
                lines << QStringLiteral("the folder %1 has no place in the order").arg(to.key());
            else if (target > from)
                lines += to.value();
        }
    }
    lines.removeDuplicates();
    std::sort(lines.begin(), lines.end());
    return lines;
}

QStringList cycleReport(const FolderGraph &graph)
{
    QStringList problems;
    const CycleFinder finder(graph);
    for (const QStringList &cycle : finder.cycles()) {
        problems
            << QStringLiteral("the folders %1 include each other:").arg(cycle.join(QStringLiteral(", ")));
        for (const QString &line : edgesWithin(graph, cycle))
            problems << QStringLiteral("    ") + line;
    }
    return problems;
}

// The problems of a folder's sub-folders: none may include its way back to itself.
QStringList subFolderCycles(const QString &srcDir, const QString &folder, QStringList *problems)
{
    const FolderGraph graph =
        readIncludes(QDir(srcDir).filePath(folder), problems, folder + QStringLiteral("/"));
    QStringList report;
    for (const QString &line : cycleReport(graph))
        report << (line.startsWith(u' ') ? line : folder + QStringLiteral(": ") + line);
    return report;
}

QString readText(const QString &path, QStringList *problems)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems->append(path + QStringLiteral(": cannot be read"));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The include lines under srcDir that name their header from the including file's folder.
// Such a path passes by the include roots the build gives each library, so a lower layer
// could reach a higher one, or anything an engine internal, and still compile.
QStringList relativeIncludes(const QString &srcDir, QStringList *problems)
{
    const QDir root(srcDir);
    QStringList lines;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (auto m = includeLine().globalMatch(readText(path, problems)); m.hasNext();) {
            const QString written = m.next().captured(2);
            if (isRelativeInclude(written))
                lines << root.relativeFilePath(path) + QStringLiteral(": ") + written;
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The headers standing directly in the engine's folder that the build does not publish
// (QUARNEL_ENGINE_PUBLIC_HEADERS of src/CMakeLists.txt): no layer above could include them,
// and no stage should, so they belong in a stage.
QStringList looseEngineHeaders(const QString &srcDir, QStringList *problems)
{
    static const QRegularExpression published(
        QStringLiteral("set\\(QUARNEL_ENGINE_PUBLIC_HEADERS([^)]*)\\)"));
    const QRegularExpressionMatch match =
        published.match(readText(QDir(srcDir).filePath(QStringLiteral("CMakeLists.txt")), problems));
    if (!match.hasMatch()) {
        problems->append(QStringLiteral("CMakeLists.txt names no QUARNEL_ENGINE_PUBLIC_HEADERS"));
        return {};
    }
    const QStringList publicHeaders = match.captured(1).split(u' ', Qt::SkipEmptyParts);
    QStringList loose;
    for (const QString &header : QDir(QDir(srcDir).filePath(QStringLiteral("engine")))
                                     .entryList({QStringLiteral("*.h")}, QDir::Files)) {
        if (!publicHeaders.contains(header))
            loose << header;
    }
    return loose;
}

// The text with its comments and its string and character literals blanked out, line ends
// kept, so that what is left is code.
QString codeOnly(const QString &text)
{
    QString code = text;
    const qsizetype size = code.size();
    const auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (code.at(i) != u'\n')
                code[i] = u' ';
        }
    };
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < size ? text.at(i + 1) : QChar();
        qsizetype end = i + 1;
        if (c == u'/' && next == u'/') {
            end = text.indexOf(u'\n', i);
            end = end < 0 ? size : end;
        } else if (c == u'/' && next == u'*') {
            end = text.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? size : end + 2;
        } else if (c == u'"' && i > 0 && text.at(i - 1) == u'R') {
            // A raw string ends at )delimiter" only.
            const qsizetype open = text.indexOf(u'(', i);
            const QString close = open < 0 ? QString() : u')' + text.mid(i + 1, open - i - 1) + u'"';
            end = open < 0 ? -1 : text.indexOf(close, open);
            end = end < 0 ? size : end + close.size();
        } else if (c == u'"' || c == u'\'') {
            // A quote inside a number is a digit separator (1'000).
            qsizetype word = i;
            while (word > 0 && isWord(text.at(word - 1)))
                --word;
            if (c == u'\'' && word < i && text.at(word).isDigit()) {
                ++i;
                continue;
            }
            end = i + 1;
            while (end < size && text.at(end) != c && text.at(end) != u'\n')
                end += text.at(end) == u'\\' ? 2 : 1;
            end = std::min(end + 1, size);
        } else {
            ++i;
            continue;
        }
        blank(i, end);
        i = end;
    }
    return code;
}

// The position after the bracketed group that opens at `open`.
qsizetype afterBrackets(const QString &code, qsizetype open)
{
    int depth = 0;
    qsizetype at = open;
    do {
        if (code.at(at) == u'(')
            ++depth;
        else if (code.at(at) == u')')
            --depth;
        ++at;
    } while (at < code.size() && depth > 0);
    return at;
}

// Whether the text defines a member of the worksheet class. A definition is told from a
// call by what follows its parameter list (a body, a constructor's initialisers, "= default"),
// wherever its return type and indentation put the name.
bool definesWorksheetMember(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("\\bTfmSQLChild::(~?)(\\w+)\\s*\\("));
    // What may stand between the parameter list and the body: qualifiers, a trailing return type.
    static const QRegularExpression qualifier(
        QStringLiteral("\\G\\s*(?:(?:const|volatile)\\b|noexcept\\b\\s*|&&?|->[^{;=]*)"));
    static const QRegularExpression body(QStringLiteral("\\G\\s*(?:\\{|try\\b|=\\s*(?:default|delete)\\b)"));
    static const QRegularExpression initialisers(QStringLiteral("\\G\\s*:(?!:)"));
    if (!text.contains(QStringLiteral("TfmSQLChild::")))
        return false;
    const QString code = codeOnly(text);
    for (auto m = name.globalMatch(code); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        qsizetype at = afterBrackets(code, found.capturedEnd() - 1);
        for (QRegularExpressionMatch q; (q = qualifier.match(code, at)).hasMatch();) {
            at = q.capturedEnd();
            // noexcept(condition)
            if (q.captured().trimmed() == QStringLiteral("noexcept") && at < code.size() &&
                code.at(at) == u'(')
                at = afterBrackets(code, at);
        }
        const bool constructor =
            found.captured(1).isEmpty() && found.captured(2) == QStringLiteral("TfmSQLChild");
        if (body.match(code, at).hasMatch() || (constructor && initialisers.match(code, at).hasMatch()))
            return true;
    }
    return false;
}

// The worksheet class (TfmSQLChild) has its members defined in companion files, some in
// folders above the worksheet, since the object commands are the worksheet's operations.
// Such a file makes the worksheet reach its folder at link level, against the folder
// order: the written exception is the map at the top of worksheet/SQLChild.h, which must
// name every companion file, and only those.
QStringList companionFileReport(const QString &srcDir, QStringList *problems)
{
    static const QRegularExpression entry(QStringLiteral("^//\\s+(\\w+/[\\w/]+\\.(?:cpp|h))\\s"),
                                          QRegularExpression::MultilineOption);
    const QDir root(srcDir);
    QSet<QString> defining;
    QDirIterator it(srcDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // The composition root may do anything.
        if (relative.contains(u'/') && definesWorksheetMember(readText(path, problems)))
            defining.insert(relative);
    }
    QSet<QString> named;
    const QString map = root.filePath(QStringLiteral("worksheet/SQLChild.h"));
    auto entries = entry.globalMatch(QFileInfo::exists(map) ? readText(map, problems) : QString());
    while (entries.hasNext())
        named.insert(entries.next().captured(1));

    QStringList report;
    for (const QString &file : defining) {
        if (named.contains(file))
            continue;
        const QString folder = file.section(u'/', 0, 0);
        report << (groupOf(kFolderOrder, folder) > groupOf(kFolderOrder, QStringLiteral("worksheet"))
                       ? QStringLiteral("%1 defines members of TfmSQLChild, so the worksheet reaches %2: "
                                        "the map of worksheet/SQLChild.h does not name it")
                             .arg(file, folder)
                       : QStringLiteral("%1 defines members of TfmSQLChild: the map of "
                                        "worksheet/SQLChild.h does not name it")
                             .arg(file));
    }
    for (const QString &file : named) {
        if (!defining.contains(file))
            report << QStringLiteral("the map of worksheet/SQLChild.h names %1, which defines no member")
                          .arg(file);
    }
    std::sort(report.begin(), report.end());
    return report;
}

// Writes files (path relative to dir, text) into dir.
bool writeTree(const QString &dir, const QList<QPair<QString, QByteArray>> &files)
{
    for (const auto &[name, text] : files) {
        if (!QDir().mkpath(QFileInfo(dir + u'/' + name).path()))
            return false;
        QFile out(dir + u'/' + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return false;
    }
    return true;
}

// Every problem of the folders under srcDir: cycles, includes against the folder order,
// cycles between the sub-folders of a folder, and the worksheet's companion files.
QStringList folderProblems(const QString &srcDir, FolderGraph *graphRead = nullptr)
{
    QStringList problems;
    FolderGraph graph = readIncludes(srcDir, &problems);
    graph.remove(kRootFolder);
    problems += cycleReport(graph);
    const QStringList upwards = againstOrder(graph, kFolderOrder);
    if (!upwards.isEmpty()) {
        problems << QStringLiteral("includes against the order %1:").arg(orderText(kFolderOrder));
        for (const QString &line : upwards)
            problems << QStringLiteral("    ") + line;
    }
    // The engine's stages are held to more than this (engineProblems).
    for (const QString &folder : QDir(srcDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder != QStringLiteral("engine"))
            problems += subFolderCycles(srcDir, folder, &problems);
    }
    problems += companionFileReport(srcDir, &problems);
    const QStringList relative = relativeIncludes(srcDir, &problems);
    if (!relative.isEmpty()) {
        problems << QStringLiteral("includes relative to the including file, past the include roots "
                                   "(name the header from src/):");
        for (const QString &line : relative)
            problems << QStringLiteral("    ") + line;
    }
    if (graphRead)
        *graphRead = graph;
    return problems;
}

// Every problem of the engine's stages: cycles, includes against their order, and files
// standing outside the stages.
QStringList engineProblems(const QString &srcDir, FolderGraph *graphRead = nullptr)
{
    const QString engineDir = QDir(srcDir).filePath(QStringLiteral("engine"));
    QStringList problems;
    const FolderGraph graph = readIncludes(engineDir, &problems, QStringLiteral("engine/"));
    // Only sub-folders, the build list and the public headers stand in the engine's folder.
    const QStringList loose = QDir(engineDir).entryList({QStringLiteral("*.cpp")}, QDir::Files);
    if (!loose.isEmpty())
        problems << QStringLiteral("sources outside the stages: ") + loose.join(QStringLiteral(", "));
    const QStringList looseHeaders = looseEngineHeaders(srcDir, &problems);
    if (!looseHeaders.isEmpty())
        problems << QStringLiteral("headers outside the stages that the build does not publish: ") +
                        looseHeaders.join(QStringLiteral(", "));
    problems += cycleReport(graph);
    const QStringList upwards = againstOrder(graph, kEngineStages);
    if (!upwards.isEmpty()) {
        problems << QStringLiteral("includes against the order %1:").arg(orderText(kEngineStages));
        for (const QString &line : upwards)
            problems << QStringLiteral("    ") + line;
    }
    if (graphRead)
        *graphRead = graph;
    return problems;
}

// The part of a Markdown document under a heading, up to the next heading of the same or a
// higher level; with firstBlock, only the first fenced block in it (a drawing).
QString documentPart(const QString &text, const QString &heading, bool firstBlock)
{
    const qsizetype at = text.indexOf(u'\n' + heading + u'\n');
    if (at < 0)
        return {};
    const QString level = heading.section(u' ', 0, 0);
    QString part = text.mid(at + heading.size() + 2);
    static const QRegularExpression nextHeading(QStringLiteral("^#+ "), QRegularExpression::MultilineOption);
    for (auto m = nextHeading.globalMatch(part); m.hasNext();) {
        const QRegularExpressionMatch next = m.next();
        if (next.capturedLength() - 1 <= level.size()) {
            part.truncate(next.capturedStart());
            break;
        }
    }
    if (!firstBlock)
        return part;
    const qsizetype open = part.indexOf(QStringLiteral("```"));
    const qsizetype close = open < 0 ? -1 : part.indexOf(QStringLiteral("```"), open + 3);
    return close < 0 ? QString() : part.mid(open + 3, close - open - 3);
}

// The folders of the list that the text does not name as "name/".
QStringList foldersNotNamed(const QString &text, const QStringList &folders)
{
    QStringList missing;
    for (const QString &folder : folders) {
        const QRegularExpression named(QStringLiteral("(?<![\\w/])") + QRegularExpression::escape(folder) +
                                       u'/');
        if (!named.match(text).hasMatch())
            missing << folder;
    }
    return missing;
}

// The folder order a drawing of arrows gives ("a, b → c → d": d lowest), lowest group first,
// each group sorted.
FolderOrder drawnOrder(const QString &drawing)
{
    FolderOrder order;
    const QStringList groups = drawing.simplified().split(QStringLiteral("→"), Qt::SkipEmptyParts);
    for (auto it = groups.crbegin(); it != groups.crend(); ++it) {
        QStringList group;
        for (const QString &folder : it->split(u',', Qt::SkipEmptyParts))
            group << folder.trimmed();
        std::sort(group.begin(), group.end());
        order << group;
    }
    return order;
}

// The stages a drawing lists one a line, highest first ("exec/  sessions ..."), lowest first.
FolderOrder drawnStages(const QString &drawing)
{
    static const QRegularExpression stage(QStringLiteral("^([a-z]+)/"), QRegularExpression::MultilineOption);
    FolderOrder order;
    for (auto m = stage.globalMatch(drawing); m.hasNext();)
        order.prepend({m.next().captured(1)});
    return order;
}

FolderOrder sortedGroups(FolderOrder order)
{
    for (QStringList &group : order)
        std::sort(group.begin(), group.end());
    return order;
}

QStringList subFolders(const QString &dir)
{
    return QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Whether dir holds a source file, directly or in a sub-folder.
bool holdsSources(const QString &dir)
{
    QDirIterator it(dir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

// The folder notes that are missing under srcDir: each folder of src/, and each folder below
// one that holds sources, keeps a README.md with something in it beside its code; the map
// links those of src/'s folders ("../src/<folder>/README.md"), and the notes of a folder
// name each of its sub-folders that has notes ("table/").
QStringList notesMissing(const QString &srcDir, const QString &map)
{
    QStringList missing;
    const QDir src(srcDir);
    QStringList folders = subFolders(srcDir);
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString folder = folders.at(i);
        QStringList named;
        for (const QString &sub : subFolders(src.filePath(folder))) {
            if (holdsSources(src.filePath(folder + u'/' + sub))) {
                folders << folder + u'/' + sub;
                named << sub;
            }
        }
        const QString notes = folder + QStringLiteral("/README.md");
        const bool exists = QFileInfo::exists(src.filePath(notes));
        const QString text = exists ? readText(src.filePath(notes), &missing).trimmed() : QString();
        if (!exists)
            missing << notes;
        else if (text.isEmpty())
            missing << notes + QStringLiteral(" is empty");
        else if (!folder.contains(u'/') && !map.contains(QStringLiteral("../src/") + notes))
            missing << notes + QStringLiteral(" is not linked from the map");
        for (const QString &sub : text.isEmpty() ? QStringList() : foldersNotNamed(text, named))
            missing << notes + QStringLiteral(" does not name %1/").arg(sub);
    }
    return missing;
}

// The notes of a source tree: docs/*.md, the README and every README.md under src/.
QStringList notePaths(const QString &repoDir)
{
    QStringList notes;
    const QDir repo(repoDir);
    if (QFileInfo::exists(repo.filePath(QStringLiteral("README.md"))))
        notes << QStringLiteral("README.md");
    for (const QString &doc :
         QDir(repo.filePath(QStringLiteral("docs"))).entryList({QStringLiteral("*.md")}, QDir::Files))
        notes << QStringLiteral("docs/") + doc;
    QDirIterator it(repo.filePath(QStringLiteral("src")), {QStringLiteral("README.md")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        notes << repo.relativeFilePath(it.next());
    std::sort(notes.begin(), notes.end());
    return notes;
}

// What the notes can name: every file of the code's folders (its path from the tree's top and
// each tail of it), and those of the words asked for that their text holds, comments included.
struct CodeNames
{
    QSet<QString> files;
    QSet<QString> words;
};

CodeNames codeNames(const QString &repoDir, const QSet<QString> &wanted, QStringList *problems)
{
    static const QStringList codeFolders{QStringLiteral("src"),   QStringLiteral("tests"),
                                         QStringLiteral("bench"), QStringLiteral("fuzz"),
                                         QStringLiteral("cmake"), QStringLiteral("scripts")};
    static const QStringList textFiles{
        QStringLiteral(".h"),  QStringLiteral(".cpp"), QStringLiteral(".txt"), QStringLiteral(".cmake"),
        QStringLiteral(".sh"), QStringLiteral(".py"),  QStringLiteral(".map")};
    // Words are looked up as they stand in the files' bytes, without a copy or a decoding:
    // the code's text is megabytes, which a search for each word would take seconds over.
    QList<QByteArray> spelled;
    for (const QString &word : wanted)
        spelled << word.toUtf8();
    // Most words of the code are told apart by their first letter and length alone.
    std::unordered_set<std::string_view> asked;
    bool firstAsked[256] = {};
    bool lengthAsked[64] = {};
    for (const QByteArray &word : std::as_const(spelled)) {
        asked.insert(std::string_view(word.constData(), size_t(word.size())));
        firstAsked[static_cast<unsigned char>(word.front())] = true;
        lengthAsked[std::min<qsizetype>(word.size(), 63)] = true;
    }
    bool wordByte[256] = {};
    for (int c = 0; c < 256; ++c)
        wordByte[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    const QDir repo(repoDir);
    CodeNames names;
    for (const QString &folder : codeFolders) {
        QDirIterator it(repo.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // A note names a file from the top, from its folder or by its name alone.
            for (QString tail = repo.relativeFilePath(path);; tail = tail.section(u'/', 1)) {
                names.files.insert(tail);
                if (!tail.contains(u'/'))
                    break;
            }
            if (std::none_of(textFiles.cbegin(), textFiles.cend(),
                             [&path](const QString &suffix) { return path.endsWith(suffix); }))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                problems->append(path + QStringLiteral(": cannot be read"));
                continue;
            }
            const QByteArray text = file.readAll();
            for (const char *at = text.constData(), *end = at + text.size(); at < end;) {
                const char *word = at;
                while (at < end && wordByte[static_cast<unsigned char>(*at)])
                    ++at;
                if (at == word)
                    ++at;
                else if (firstAsked[static_cast<unsigned char>(*word)] &&
                         lengthAsked[std::min<qsizetype>(at - word, 63)] &&
                         asked.erase(std::string_view(word, size_t(at - word))) > 0)
                    names.words.insert(QString::fromLatin1(word, at - word));
            }
        }
    }
    return names;
}

// The code names the notes quote in backticks that the code does not have, as
// "note: name". A code name is a source file's path (".h", ".cpp"; "X.h/.cpp" for both), a
// qualified name ("a::b"), a function written with its brackets ("executing()") or an
// identifier written as code writes one and prose, SQL and Oracle do not: mixed case
// ("LoginUser", "dxExecute", "SQLChild") or lower-case words joined by "_" ("ora_number").
// A field's subscripts ("Results[k][r]") and a function's arguments are left off. Drawings
// (fenced blocks) are left out: they draw folders, not names.
QStringList staleNoteNames(const QString &repoDir, QStringList *problems)
{
    static const QRegularExpression fenced(QStringLiteral("```.*?```"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression sourcePath(QStringLiteral("^([\\w./-]*\\w)\\.(h/\\.cpp|h|cpp)$"));
    static const QRegularExpression call(QStringLiteral("\\(.*\\)$"));
    static const QRegularExpression subscripts(QStringLiteral("(\\[[^\\]]*\\])+$"));
    static const QRegularExpression qualified(QStringLiteral("^~?[A-Za-z_]\\w*(::~?[A-Za-z_]\\w*)*$"));
    static const QRegularExpression codeCase(QStringLiteral("[a-z][A-Z]|[A-Z]{2}[a-z]|[a-z0-9]_[a-z]"));
    static const QRegularExpression lower(QStringLiteral("[a-z]"));
    // Each quote as the note, the name shown and the words it needs (none for a file).
    struct Quote
    {
        QString note;
        QString name;
        QStringList words;
    };
    QList<Quote> quotes;
    QSet<QString> wanted;
    for (const QString &note : notePaths(repoDir)) {
        QString text = readText(QDir(repoDir).filePath(note), problems);
        text.remove(fenced);
        for (auto m = quoted.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1).simplified();
            if (const QRegularExpressionMatch path = sourcePath.match(name); path.hasMatch()) {
                if (path.captured(2) != QStringLiteral("h/.cpp")) {
                    quotes.append({note, name, {}});
                    continue;
                }
                quotes.append({note, path.captured(1) + QStringLiteral(".h"), {}});
                quotes.append({note, path.captured(1) + QStringLiteral(".cpp"), {}});
                continue;
            }
            const bool called = call.match(name).hasMatch();
            QString bare = name;
            bare.remove(call).remove(subscripts);
            if (!qualified.match(bare).hasMatch())
                continue;
            QStringList words = bare.split(QStringLiteral("::"));
            if (words.size() == 1 && !codeCase.match(bare).hasMatch() &&
                !(called && lower.match(bare).hasMatch()))
                continue;
            for (QString &word : words) {
                if (word.startsWith(u'~'))
                    word.remove(0, 1);
                wanted.insert(word);
            }
            quotes.append({note, bare, words});
        }
    }
    const CodeNames code = codeNames(repoDir, wanted, problems);
    QStringList stale;
    for (const Quote &quote : std::as_const(quotes)) {
        const bool missing =
            quote.words.isEmpty()
                ? !code.files.contains(quote.name)
                : std::any_of(quote.words.cbegin(), quote.words.cend(),
                              [&code](const QString &word) { return !code.words.contains(word); });
        if (missing)
            stale << quote.note + QStringLiteral(": ") + quote.name;
    }
    stale.removeDuplicates();
    return stale;
}

QString sourceDir()
{
    const QString source = qEnvironmentVariable("QUARNEL_SOURCE_DIR");
    return source.isEmpty() ? QString() : QDir(source).filePath(QStringLiteral("src"));
}

// A made-up tree from rows of "path|text".
bool writeListedTree(const QString &dir, const QStringList &files)
{
    QList<QPair<QString, QByteArray>> tree;
    for (const QString &file : files)
        tree.append({file.section(u'|', 0, 0), file.section(u'|', 1).toUtf8()});
    return writeTree(dir, tree);
}

// docs/ARCHITECTURE.md of the source tree; problems get what kept it from being read.
QString architectureText(QStringList *problems)
{
    const QString srcDir = sourceDir();
    if (srcDir.isEmpty()) {
        problems->append(QStringLiteral("QUARNEL_SOURCE_DIR is not set"));
        return QString();
    }
    return readText(QFileInfo(srcDir).dir().filePath(QStringLiteral("docs/ARCHITECTURE.md")), problems);
}

} // namespace

class TestFolderDeps : public QObject
{
    Q_OBJECT

private slots:
    void cycleFinder_data()
    {
        QTest::addColumn<QStringList>("edges");
        QTest::addColumn<QStringList>("cycles"); // each as "a,b,c"

        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("a chain") << QStringList{"a->b", "b->c", "a->c"} << QStringList();
        QTest::newRow("self loop is no cycle") << QStringList{"a->a", "a->b"} << QStringList();
        QTest::newRow("two folders") << QStringList{"a->b", "b->a"} << QStringList{"a,b"};
        QTest::newRow("through a third")
            << QStringList{"app->worksheet", "worksheet->results", "results->app"}
            << QStringList{"app,results,worksheet"};
        QTest::newRow("a cycle below a chain")
            << QStringList{"top->a", "a->b", "b->c", "c->b", "c->low"} << QStringList{"b,c"};
        QTest::newRow("two separate cycles")
            << QStringList{"a->b", "b->a", "c->d", "d->c", "b->c"} << QStringList{"a,b", "c,d"};
        QTest::newRow("diamond without cycle")
            << QStringList{"a->b", "a->c", "b->d", "c->d"} << QStringList();
        QTest::newRow("two loops joined in one")
            << QStringList{"a->b", "b->a", "b->c", "c->d", "d->b"} << QStringList{"a,b,c,d"};
    }

    void cycleFinder()
    {
        QFETCH(QStringList, edges);
        QFETCH(QStringList, cycles);
        QStringList found;
        const CycleFinder finder(graphOf(edges));
        for (const QStringList &cycle : finder.cycles())
            found << cycle.join(u',');
        QCOMPARE(found, cycles);
    }

    void includesRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("edges");

        QTest::newRow("another folder") << "a/X.cpp"
                                        << "#include \"b/Y.h\"\n"
                                        << QString() << QStringList{"a->b"};
        QTest::newRow("own folder and system headers")
            << "a/X.cpp"
            << "#include \"a/Y.h\"\n#include <QString>\n#include \"Local.h\"\n"
            << QString() << QStringList();
        QTest::newRow("angle brackets") << "a/X.cpp"
                                        << "#include <b/Y.h>\n#include <Qsci/qsciscintilla.h>\n"
                                        << QString() << QStringList{"a->b"};
        QTest::newRow("spaced directive") << "a/X.h"
                                          << "  #  include \"b/Y.h\"\n"
                                          << QString() << QStringList{"a->b"};
        QTest::newRow("relative to the including file")
            << "a/X.cpp"
            << "#include \"../b/Y.h\"\n#include \"./Z.h\"\n#include \"../a/../a/W.h\"\n"
            << QString() << QStringList{"a->b"};
        QTest::newRow("relative, between engine stages")
            << "a/X.cpp"
            << "#include \"../b/Y.h\"\n#include \"../../oradb/Q.h\"\n"
            << "engine/" << QStringList{"a->b"};
        QTest::newRow("not a folder of src") << "a/X.cpp"
                                             << "#include \"Qsci/qsciscintilla.h\"\n"
                                             << QString() << QStringList();
        QTest::newRow("the root may include anything") << "main.cpp"
                                                       << "#include \"a/X.h\"\n"
                                                       << QString() << QStringList();
        QTest::newRow("an engine stage") << "a/X.cpp"
                                         << "#include \"engine/b/Y.h\"\n"
                                         << "engine/" << QStringList{"a->b"};
        QTest::newRow("an engine stage, public header and other layers")
            << "a/X.cpp"
            << "#include \"engine/Engine.h\"\n#include \"b/Y.h\"\n#include \"engine/a/Z.h\"\n"
            << "engine/" << QStringList();
        QTest::newRow("the engine's public headers") << "Engine.h"
                                                     << "#include \"engine/a/X.h\"\n"
                                                     << "engine/" << QStringList();
    }

    void includesRead()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, prefix);
        QFETCH(QStringList, edges);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString src = dir.path();
        QVERIFY(QDir().mkpath(src + QStringLiteral("/a")));
        QVERIFY(QDir().mkpath(src + QStringLiteral("/b")));
        QFile out(src + u'/' + file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        out.close();
        QStringList problems;
        const FolderGraph graph = readIncludes(src, &problems, prefix);
        QVERIFY(problems.isEmpty());
        QStringList found;
        for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
            for (auto to = it.value().cbegin(); to != it.value().cend(); ++to)
                found << it.key() + QStringLiteral("->") + to.key();
        }
        QCOMPARE(found, edges);
    }

    // The real sources: no folder includes its way back to itself or up the order, and the
    // worksheet's companion files are the ones its header names.
    void foldersOneWay()
    {
        const QString srcDir = sourceDir();
        QVERIFY2(!srcDir.isEmpty(), "QUARNEL_SOURCE_DIR is not set");
        QVERIFY(QDir(srcDir).exists());
        FolderGraph graph;
        const QStringList problems = folderProblems(srcDir, &graph);
        // Enough edges that a broken reader cannot pass for a clean tree.
        QVERIFY(graph.value(QStringLiteral("worksheet")).contains(QStringLiteral("editor")));
        // Every folder of src/ has its place (a new folder is placed on purpose).
        for (const QString &folder : QDir(srcDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (folder != kRootFolder)
                QVERIFY2(groupOf(kFolderOrder, folder) >= 0,
                         qPrintable(folder + QStringLiteral(" has no place")));
        }
        if (!problems.isEmpty())
            QFAIL(qPrintable(problems.join(u'\n')));
    }

    // Made-up trees, each breaking one rule: the check names the line that breaks it.
    void madeUpBreakages_data()
    {
        QTest::addColumn<QStringList>("files"); // "path|text"
        QTest::addColumn<bool>("engine");       // the engine's check, else the folders'
        QTest::addColumn<QStringList>("problems");

        const QByteArray cmake = "set(QUARNEL_ENGINE_PUBLIC_HEADERS Engine.h OraError.h)\n";
        QTest::newRow("a project header in angle brackets, up the order")
            << QStringList{"editor/Lexer.cpp|#include <worksheet/SQLChild.h>\n", "worksheet/SQLChild.h|\n"}
            << false
            << QStringList{"includes against the order " + orderText(kFolderOrder) + ":",
                           "    editor/Lexer.cpp: worksheet/SQLChild.h"};
        QTest::newRow("up the order without a cycle")
            << QStringList{"results/Grid.cpp|#include \"app/SQLMain.h\"\n", "app/SQLMain.h|\n"} << false
            << QStringList{"includes against the order " + orderText(kFolderOrder) + ":",
                           "    results/Grid.cpp: app/SQLMain.h"};
        QTest::newRow("peers may use each other")
            << QStringList{"tools/Tool.cpp|#include \"browser/Tree.h\"\n", "browser/Tree.h|\n"} << false
            << QStringList();
        QTest::newRow("a cycle between sub-folders")
            << QStringList{"designers/code/View.cpp|#include \"designers/schema/Index.h\"\n",
                           "designers/schema/Index.h|#include \"designers/code/View.h\"\n",
                           "designers/code/View.h|\n"}
            << false
            << QStringList{"designers: the folders code, schema include each other:",
                           "    code/View.cpp: designers/schema/Index.h",
                           "    schema/Index.h: designers/code/View.h"};
        // A map naming the one companion file there is.
        const QStringList mapped{"worksheet/SQLChild.h|//   browser/Tree.cpp  the tree\n",
                                 "browser/Tree.cpp|void TfmSQLChild::ShowTree()\n{\n}\n"};
        QTest::newRow("a companion file the worksheet does not name")
            << mapped + QStringList{"tools/Tool.cpp|void TfmSQLChild::ShowTool()\n{\n    "
                                    "TfmSQLChild::ShowTree();\n}\n",
                                    "debugger/Debug.cpp|void run()\n{\n    TfmSQLChild::ShowTree();\n}\n"}
            << false
            << QStringList{
                   "tools/Tool.cpp defines members of TfmSQLChild, so the worksheet reaches tools: the "
                   "map of worksheet/SQLChild.h does not name it"};
        const QString toolsUnnamed = QStringLiteral(
            "tools/Tool.cpp defines members of TfmSQLChild, so the worksheet reaches tools: the "
            "map of worksheet/SQLChild.h does not name it");
        QTest::newRow("a companion definition with its return type on the line above")
            << mapped + QStringList{"tools/Tool.cpp|QString\nTfmSQLChild::ToolName(int kind) const\n{\n    "
                                    "return {};\n}\n"}
            << false << QStringList{toolsUnnamed};
        QTest::newRow("an indented companion definition")
            << mapped +
                   QStringList{
                       "tools/Tool.cpp|    void TfmSQLChild::ShowTool(\n        int kind) { run(kind); }\n"}
            << false << QStringList{toolsUnnamed};
        QTest::newRow("a companion constructor with its initialisers")
            << mapped + QStringList{"tools/Tool.cpp|TfmSQLChild::TfmSQLChild(QWidget *parent)\n    : "
                                    "QMdiSubWindow(parent)\n{\n}\n"}
            << false << QStringList{toolsUnnamed};
        QTest::newRow("calls, comments and texts define nothing")
            << mapped +
                   QStringList{"tools/Tool.cpp|// TfmSQLChild::ShowTree() { }\n/* TfmSQLChild::Old() {} */\n"
                               "void run(TfmSQLChild *w)\n{\n    if (w->TfmSQLChild::Check()) {\n    }\n"
                               "    auto f = &TfmSQLChild::ShowTree;\n    const char *t = \"TfmSQLChild::X() "
                               "{\";\n"
                               "    const char *r = R\"(TfmSQLChild::Y() { \")\";\n    int n = 1'000;\n"
                               "    ok = x ? TfmSQLChild::A() : 0;\n}\n"}
            << false << QStringList();
        QTest::newRow("a relative include up the order, past the include roots")
            << QStringList{"editor/Lexer.cpp|#include \"../worksheet/SQLChild.h\"\n",
                           "worksheet/SQLChild.h|\n"}
            << false
            << QStringList{"includes against the order " + orderText(kFolderOrder) + ":",
                           "    editor/Lexer.cpp: ../worksheet/SQLChild.h",
                           "includes relative to the including file, past the include roots (name the "
                           "header from src/):",
                           "    editor/Lexer.cpp: ../worksheet/SQLChild.h"};
        QTest::newRow("a relative include down to an engine internal")
            << QStringList{"oradb/OraSession.cpp|#include \"../engine/exec/Session.h\"\n",
                           "engine/exec/Session.h|\n"}
            << false
            << QStringList{"includes relative to the including file, past the include roots (name the "
                           "header from src/):",
                           "    oradb/OraSession.cpp: ../engine/exec/Session.h"};
        QTest::newRow("a relative include between stages, up their order")
            << QStringList{"CMakeLists.txt|" + QString::fromUtf8(cmake), "engine/Engine.h|\n",
                           "engine/OraError.h|\n",
                           "engine/values/Number.cpp|#include \"../exec/Session.h\"\n",
                           "engine/exec/Session.h|#include \"engine/values/Number.h\"\n"}
            << true
            << QStringList{"the folders exec, values include each other:",
                           "    exec/Session.h: engine/values/Number.h",
                           "    values/Number.cpp: ../exec/Session.h",
                           "includes against the order " + orderText(kEngineStages) + ":",
                           "    values/Number.cpp: ../exec/Session.h"};
        QTest::newRow("a name in the map that defines nothing")
            << QStringList{"worksheet/SQLChild.h|//   browser/Tree.cpp  the tree\n", "browser/Tree.cpp|\n"}
            << false
            << QStringList{"the map of worksheet/SQLChild.h names browser/Tree.cpp, which defines no member"};
        QTest::newRow("a loose engine header")
            << QStringList{"CMakeLists.txt|" + QString::fromUtf8(cmake), "engine/Engine.h|\n",
                           "engine/OraError.h|\n", "engine/Helpers.h|\n", "engine/exec/Session.cpp|\n"}
            << true << QStringList{"headers outside the stages that the build does not publish: Helpers.h"};
    }

    void madeUpBreakages()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, engine);
        QFETCH(QStringList, problems);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeListedTree(dir.path(), files));
        QCOMPARE(engine ? engineProblems(dir.path()) : folderProblems(dir.path()), problems);
    }

    void orderOfStages_data()
    {
        QTest::addColumn<QStringList>("edges");
        QTest::addColumn<QStringList>("against"); // the edges' lines that run upwards

        QTest::newRow("downwards") << QStringList{"exec->values", "plsql->catalog", "sql->values"}
                                   << QStringList();
        QTest::newRow("upwards") << QStringList{"catalog->exec", "exec->catalog"}
                                 << QStringList{"catalog->exec"};
        QTest::newRow("a stage without a place")
            << QStringList{"misc->values"} << QStringList{"the folder misc has no place in the order"};
    }

    void orderOfStages()
    {
        QFETCH(QStringList, edges);
        QFETCH(QStringList, against);
        QCOMPARE(againstOrder(graphOf(edges), kEngineStages), against);
    }

    // A made-up engine in which the value model reaches up into the executor: both checks
    // fail and name the include line that runs upwards.
    void madeUpEngineCycle()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString engine = dir.path();
        const QList<QPair<QString, QByteArray>> files{
            {QStringLiteral("values/Number.h"), "#include \"engine/exec/Session.h\"\n"},
            {QStringLiteral("exec/Session.cpp"), "#include \"engine/values/Number.h\"\n"},
            {QStringLiteral("Engine.h"), "#include \"engine/OraError.h\"\n"}};
        QVERIFY(writeTree(engine, files));
        QStringList problems;
        const FolderGraph graph = readIncludes(engine, &problems, QStringLiteral("engine/"));
        QVERIFY(problems.isEmpty());
        QCOMPARE(cycleReport(graph),
                 (QStringList{QStringLiteral("the folders exec, values include each other:"),
                              QStringLiteral("    exec/Session.cpp: engine/values/Number.h"),
                              QStringLiteral("    values/Number.h: engine/exec/Session.h")}));
        QCOMPARE(againstOrder(graph, kEngineStages),
                 QStringList{QStringLiteral("values/Number.h: engine/exec/Session.h")});
    }

    // The engine's stages: no cycle, and every include goes down the order of stages.
    void engineStagesOneWay()
    {
        const QString srcDir = sourceDir();
        QVERIFY2(!srcDir.isEmpty(), "QUARNEL_SOURCE_DIR is not set");
        FolderGraph graph;
        const QStringList problems = engineProblems(srcDir, &graph);
        // The stages are there and their includes were read.
        QVERIFY(graph.value(QStringLiteral("exec")).contains(QStringLiteral("catalog")));
        if (!problems.isEmpty())
            QFAIL(qPrintable(problems.join(u'\n')));
    }

    void documentReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("firstBlock");
        QTest::addColumn<QString>("part");

        const QString doc =
            QStringLiteral("# T\n\n## A\n\nx/\n\n```\na/ b/\n```\n\n### A.1\n\ny/\n\n## B\n\nz/\n");
        QTest::newRow("a section with its sub-sections")
            << doc << "## A" << false << "\nx/\n\n```\na/ b/\n```\n\n### A.1\n\ny/\n\n";
        QTest::newRow("its drawing") << doc << "## A" << true << "\na/ b/\n";
        QTest::newRow("the last section") << doc << "## B" << false << "\nz/\n";
        QTest::newRow("a heading that is not there") << doc << "## C" << false << QString();
        QTest::newRow("a section without a drawing") << doc << "## B" << true << QString();
    }

    void documentReading()
    {
        QFETCH(QString, text);
        QFETCH(QString, heading);
        QFETCH(bool, firstBlock);
        QFETCH(QString, part);
        QCOMPARE(documentPart(text, heading, firstBlock), part);
    }

    void drawingsRead_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<bool>("stages");
        QTest::addColumn<QStringList>("order"); // lowest first, each group as "a,b"

        QTest::newRow("arrows") << "b, a → c\n  → d" << false << QStringList{"d", "c", "a,b"};
        QTest::newRow("stages") << "exec/   top\n   │     more\nvalues/  bottom\n"
                                << true << QStringList{"values", "exec"};
    }

    void drawingsRead()
    {
        QFETCH(QString, drawing);
        QFETCH(bool, stages);
        QFETCH(QStringList, order);
        QStringList found;
        for (const QStringList &group : stages ? drawnStages(drawing) : drawnOrder(drawing))
            found << group.join(u',');
        QCOMPARE(found, order);
    }

    void foldersNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("missing");

        QTest::newRow("all named") << "`app/` (start-up), core/ and `tools/`" << QStringList();
        QTest::newRow("one left out") << "`app/` and core/" << QStringList{"tools"};
        QTest::newRow("a path's inner folder is no mention")
            << "app/ core/ src/tools/x and mytools/" << QStringList{"tools"};
    }

    void foldersNamed()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, missing);
        QCOMPARE(
            foldersNotNamed(text, {QStringLiteral("app"), QStringLiteral("core"), QStringLiteral("tools")}),
            missing);
    }

    // The lists of folders in the README and the drawings of docs/ARCHITECTURE.md name every
    // folder there is, so that a new folder cannot be left out of the map (the drawing of the
    // folder directions is held to the folder order itself, below).
    void documentsNameEveryFolder_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("firstBlock");
        QTest::addColumn<QString>("folder"); // whose sub-folders must be named
        QTest::addColumn<QStringList>("except");

        QTest::newRow("README, the folders of src")
            << "README.md"
            << "## Where things are" << false << "src" << QStringList();
        QTest::newRow("README, the engine's stages")
            << "README.md"
            << "## Where things are" << false << "src/engine" << QStringList();
        // The command-line client is a composition root, in no layer.
        QTest::newRow("the layers") << "docs/ARCHITECTURE.md"
                                    << "## Layers" << true << "src" << QStringList{kRootFolder};
        QTest::newRow("the engine's stages")
            << "docs/ARCHITECTURE.md"
            << "## Embedded database engine (`src/engine/`)" << true << "src/engine" << QStringList();
    }

    void documentsNameEveryFolder()
    {
        QFETCH(QString, document);
        QFETCH(QString, heading);
        QFETCH(bool, firstBlock);
        QFETCH(QString, folder);
        QFETCH(QStringList, except);
        const QString srcDir = sourceDir();
        QVERIFY2(!srcDir.isEmpty(), "QUARNEL_SOURCE_DIR is not set");
        const QDir root = QFileInfo(srcDir).dir();
        QStringList problems;
        const QString part = documentPart(readText(root.filePath(document), &problems), heading, firstBlock);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY2(!part.isEmpty(), qPrintable(document + QStringLiteral(" has no ") + heading));
        QStringList folders = subFolders(root.filePath(folder));
        QVERIFY(folders.size() > 1);
        for (const QString &left : except)
            folders.removeAll(left);
        const QStringList missing = foldersNotNamed(part, folders);
        QVERIFY2(missing.isEmpty(), qPrintable(document + QStringLiteral(" does not name: ") +
                                               missing.join(QStringLiteral(", "))));
    }

    // The orders the checks hold the tree to are the ones docs/ARCHITECTURE.md draws.
    void drawnOrdersAreChecked()
    {
        QStringList problems;
        const QString text = architectureText(&problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(drawnOrder(documentPart(text, QStringLiteral("## Folder directions"), true)),
                 sortedGroups(kFolderOrder));
        QCOMPARE(drawnStages(
                     documentPart(text, QStringLiteral("## Embedded database engine (`src/engine/`)"), true)),
                 kEngineStages);
    }

    void notesChecked_data()
    {
        QTest::addColumn<QStringList>("files"); // "path|text"
        QTest::addColumn<QStringList>("missing");

        const QStringList engine{"engine/README.md|The stages `sql/`.", "engine/sql/Parser.h|"};
        const QStringList designers{"designers/README.md|- [table/](table/README.md)\n- code/\n",
                                    "designers/table/Table.h|", "designers/code/View.h|"};
        QTest::newRow("every folder and stage has its notes")
            << QStringList{"core/README.md|Settings.", "engine/sql/README.md|The parser.",
                           "designers/table/README.md|Tables.", "designers/code/README.md|Code."} +
                   engine + designers
            << QStringList();
        QTest::newRow("a folder without notes")
            << QStringList{"core/X.h|", "engine/sql/README.md|The parser."} + engine
            << QStringList{"core/README.md"};
        QTest::newRow("a stage without notes")
            << QStringList{"core/README.md|Settings."} + engine << QStringList{"engine/sql/README.md"};
        QTest::newRow("notes the map does not link")
            << QStringList{"core/README.md|Settings.", "engine/sql/README.md|The parser.",
                           "tools/README.md|Tools."} +
                   engine
            << QStringList{"tools/README.md is not linked from the map"};
        QTest::newRow("a designers sub-folder without notes")
            << QStringList{"core/README.md|Settings.", "engine/sql/README.md|The parser.",
                           "designers/table/README.md|Tables."} +
                   engine + designers
            << QStringList{"designers/code/README.md"};
        QTest::newRow("emptied notes")
            << QStringList{"core/README.md|\n  \n", "engine/sql/README.md|The parser.",
                           "designers/table/README.md|Tables.", "designers/code/README.md|"} +
                   engine + designers
            << QStringList{"core/README.md is empty", "designers/code/README.md is empty"};
        QTest::newRow("a sub-folder its folder's notes leave out")
            << QStringList{"core/README.md|Settings.", "engine/sql/README.md|The parser.",
                           "designers/table/README.md|Tables.", "designers/code/README.md|Code.",
                           "designers/README.md|- [table/](table/README.md)\n- the code designers\n"} +
                   engine + designers.mid(1)
            << QStringList{"designers/README.md does not name code/"};
        QTest::newRow("a folder without sources needs no notes")
            << QStringList{"core/README.md|Settings.", "core/images/a.png|",
                           "engine/sql/README.md|The parser."} +
                   engine
            << QStringList();
    }

    // A made-up tree against a map that links the notes of core/, engine/ and designers/.
    void notesChecked()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, missing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeListedTree(dir.path(), files));
        const QString map = QStringLiteral("| `src/core/` | [notes](../src/core/README.md) |\n"
                                           "| `src/engine/` | [notes](../src/engine/README.md) |\n"
                                           "| `src/designers/` | [notes](../src/designers/README.md) |\n");
        QCOMPARE(notesMissing(dir.path(), map), missing);
    }

    void noteNames_data()
    {
        QTest::addColumn<QStringList>("files"); // "path|text", from the tree's top
        QTest::addColumn<QStringList>("stale");

        const QStringList code{
            "src/a/Sheet.h|struct ResultTab; extern QStringList TabEditors; int LoginUser;\n"
            "namespace dict { int quote(); } // ora_number\n",
            "src/a/Sheet.cpp|", "tests/a/tst_sheet.cpp|void dxExecuteClick();\n"};
        QTest::newRow("names the code has")
            << QStringList{"src/a/README.md|`LoginUser`, `TabEditors[k]`, `dict::quote()`, "
                           "`dict::quote(text)`, "
                           "`ora_number`, `dxExecuteClick`, `a/Sheet.h`, `Sheet.h/.cpp`, `src/a/Sheet.cpp`, "
                           "`tst_sheet.cpp`"} +
                   code
            << QStringList();
        QTest::newRow("fields the code no longer has")
            << QStringList{"docs/GLOSSARY.md|| `TabEditors`, `ResultGrids`, `ResultTables` | per tab |\n"
                           "`ResultGrids[k][r]` are views onto `ResultTab`"} +
                   code
            << QStringList{"docs/GLOSSARY.md: ResultGrids", "docs/GLOSSARY.md: ResultTables"};
        QTest::newRow("files that are not there")
            << QStringList{"README.md|See `a/Gone.cpp`, `b/Sheet.h` and `Sheet.h/.cpp`, `Old.h/.cpp`."} + code
            << QStringList{"README.md: a/Gone.cpp", "README.md: b/Sheet.h", "README.md: Old.h",
                           "README.md: Old.cpp"};
        QTest::newRow("a member or a namespace gone")
            << QStringList{"src/a/README.md|`dict::quoted()`, `sqltext::quote`, `~ResultTab()`"} + code
            << QStringList{"src/a/README.md: dict::quoted", "src/a/README.md: sqltext::quote"};
        QTest::newRow("a name quoted across a line end")
            << QStringList{"docs/X.md|the `Login\nUser` field and `ResultGrids`"} + code
            << QStringList{"docs/X.md: ResultGrids"};
        QTest::newRow("prose, SQL, Oracle names and captions are no code names")
            << QStringList{"docs/ENGINE.md|`SELECT`, `DBA_USERS`, `TO_CHAR(x)`, `Number`, `\"保存\"`, "
                           "`-Wl,-Bsymbolic`, `dx…`, `Tfm<X>`, `CONNECT user/password`, `v$session`"} +
                   code
            << QStringList();
        QTest::newRow("drawings are left out")
            << QStringList{"docs/ARCHITECTURE.md|```\nGoneFolder/ `GoneName`\n```\n`LoginUser`"} + code
            << QStringList();
    }

    // The names a made-up tree's notes quote, against its code.
    void noteNames()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, stale);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeListedTree(dir.path(), files));
        QStringList problems;
        QCOMPARE(staleNoteNames(dir.path(), &problems), stale);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // Every code name the notes quote is one the code has, so a renamed or removed name
    // cannot linger in the notes.
    void notesNameOnlyCode()
    {
        const QString srcDir = sourceDir();
        QVERIFY2(!srcDir.isEmpty(), "QUARNEL_SOURCE_DIR is not set");
        QStringList problems;
        const QStringList stale = staleNoteNames(QFileInfo(srcDir).path(), &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY2(stale.isEmpty(),
                 qPrintable(QStringLiteral("names the code does not have:\n") + stale.join(u'\n')));
    }

    // Every folder keeps its notes beside its code, and docs/ARCHITECTURE.md links them.
    void foldersKeepTheirNotes()
    {
        QStringList problems;
        const QString text = architectureText(&problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        const QString srcDir = sourceDir();
        const QString map = documentPart(text, QStringLiteral("## The folders and their notes"), false);
        QVERIFY(!map.isEmpty());
        const QStringList missing = notesMissing(srcDir, map);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("folder notes: ") + missing.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestFolderDeps)
#include "tst_folderdeps.moc"
