// The folders of src/ include each other in one direction only: no folder reaches,
// through its includes, a folder that includes it, and every include goes down the order
// that docs/ARCHITECTURE.md draws. The check reads the include lines (both forms) of every
// source file, so a new cycle or an upward include fails here before it sets. The engine's
// stages (the sub-folders of src/engine/) are held to the same rules and to their order,
// the sub-folders of any other folder to the cycle rule; the worksheet class's companion
// files above the worksheet are the one written exception.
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

// The include edges between the folders of srcDir. Files directly in srcDir (the
// executable's main.cpp, the composition root; the engine's public headers) may include
// anything and are left out; includes within a folder do not count. Includes are read
// below prefix: "" for src/, "engine/" for the engine's stages.
FolderGraph readIncludes(const QString &srcDir, QStringList *problems, const QString &prefix = {})
{
    // A project header written in angle brackets is still a project header.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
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
            const QString written = matches.next().captured(1);
            if (!written.startsWith(prefix))
                continue;
            const QString header = written.mid(prefix.size());
            const qsizetype headerSlash = header.indexOf(u'/');
            if (headerSlash < 0)
                continue;
            const QString to = header.left(headerSlash);
            if (to == from || !folders.contains(to))
                continue;
            graph[from][to].append(relative + QStringLiteral(": ") + written);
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

// The worksheet class (TfmSQLChild) has its members defined in companion files, some in
// folders above the worksheet, since the object commands are the worksheet's operations.
// Such a file makes the worksheet reach its folder at link level, against the folder
// order: the written exception is the map at the top of worksheet/SQLChild.h, which must
// name every companion file, and only those.
QStringList companionFileReport(const QString &srcDir, QStringList *problems)
{
    // A definition starts its line; a call is indented or follows an assignment.
    static const QRegularExpression definition(
        QStringLiteral("^[^\\s/#][^;{}=\\n]*\\bTfmSQLChild::~?\\w+\\s*\\("),
        QRegularExpression::MultilineOption);
    static const QRegularExpression entry(QStringLiteral("^//\\s+(\\w+/[\\w/]+\\.cpp)\\s"),
                                          QRegularExpression::MultilineOption);
    const QDir root(srcDir);
    QSet<QString> defining;
    QDirIterator it(srcDir, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        // The composition root may do anything.
        if (relative.contains(u'/') && definition.match(readText(path, problems)).hasMatch())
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

// The folder notes that are missing under srcDir (each folder of src/ and each engine
// stage keeps a README.md beside its code), and those of src/'s folders that the map does
// not link ("../src/<folder>/README.md").
QStringList notesMissing(const QString &srcDir, const QString &map)
{
    QStringList missing;
    const QDir src(srcDir);
    for (const QString &folder : subFolders(srcDir)) {
        const QString notes = folder + QStringLiteral("/README.md");
        if (!QFileInfo::exists(src.filePath(notes)))
            missing << notes;
        else if (!map.contains(QStringLiteral("../src/") + notes))
            missing << notes + QStringLiteral(" is not linked from the map");
    }
    for (const QString &stage : subFolders(src.filePath(QStringLiteral("engine")))) {
        const QString notes = QStringLiteral("engine/") + stage + QStringLiteral("/README.md");
        if (!QFileInfo::exists(src.filePath(notes)))
            missing << notes;
    }
    return missing;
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
        QTest::newRow("a companion file the worksheet does not name")
            << QStringList{"worksheet/SQLChild.h|//   browser/Tree.cpp  the tree\n",
                           "browser/Tree.cpp|void TfmSQLChild::ShowTree()\n{\n}\n",
                           "tools/Tool.cpp|void TfmSQLChild::ShowTool()\n{\n    "
                           "TfmSQLChild::ShowTree();\n}\n",
                           "debugger/Debug.cpp|void run()\n{\n    TfmSQLChild::ShowTree();\n}\n"}
            << false
            << QStringList{
                   "tools/Tool.cpp defines members of TfmSQLChild, so the worksheet reaches tools: the "
                   "map of worksheet/SQLChild.h does not name it"};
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

        QTest::newRow("every folder and stage has its notes")
            << QStringList{"core/README.md|", "engine/README.md|", "engine/sql/README.md|"} << QStringList();
        QTest::newRow("a folder without notes")
            << QStringList{"core/X.h|", "engine/README.md|", "engine/sql/README.md|"}
            << QStringList{"core/README.md"};
        QTest::newRow("a stage without notes")
            << QStringList{"core/README.md|", "engine/README.md|", "engine/sql/Parser.h|"}
            << QStringList{"engine/sql/README.md"};
        QTest::newRow("notes the map does not link")
            << QStringList{"core/README.md|", "engine/README.md|", "engine/sql/README.md|",
                           "tools/README.md|"}
            << QStringList{"tools/README.md is not linked from the map"};
    }

    // A made-up tree against a map that links the notes of core/ and engine/.
    void notesChecked()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, missing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeListedTree(dir.path(), files));
        const QString map = QStringLiteral("| `src/core/` | [notes](../src/core/README.md) |\n"
                                           "| `src/engine/` | [notes](../src/engine/README.md) |\n");
        QCOMPARE(notesMissing(dir.path(), map), missing);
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
