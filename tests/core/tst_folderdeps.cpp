// The folders of src/ include each other in one direction only: no folder reaches,
// through its includes, a folder that includes it. The check reads the include
// lines of every source file, so a new cycle fails here before it sets. The engine's
// stages (the sub-folders of src/engine/) are held to the same rule and to their order.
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
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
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

// The engine's stages, lowest first: a stage may include the stages before it, never one
// after it (docs/ARCHITECTURE.md draws the same order).
const QStringList kEngineStages{QStringLiteral("values"),    QStringLiteral("sql"),
                                QStringLiteral("functions"), QStringLiteral("translate"),
                                QStringLiteral("catalog"),   QStringLiteral("security"),
                                QStringLiteral("plsql"),     QStringLiteral("exec")};

// The include lines that run against the order of stages, and the folders the order
// does not place.
QStringList againstOrder(const FolderGraph &graph, const QStringList &order)
{
    QStringList lines;
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        const qsizetype from = order.indexOf(it.key());
        if (from < 0) {
            lines << QStringLiteral("the folder %1 has no place in the order").arg(it.key());
            continue;
        }
        for (auto to = it.value().cbegin(); to != it.value().cend(); ++to) {
            const qsizetype target = order.indexOf(to.key());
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

QString sourceDir()
{
    const QString source = qEnvironmentVariable("QUARNEL_SOURCE_DIR");
    return source.isEmpty() ? QString() : QDir(source).filePath(QStringLiteral("src"));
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

    // The real sources: no folder includes its way back to itself.
    void noCycleBetweenFolders()
    {
        const QString srcDir = sourceDir();
        QVERIFY2(!srcDir.isEmpty(), "QUARNEL_SOURCE_DIR is not set");
        QVERIFY(QDir(srcDir).exists());
        QStringList problems;
        const FolderGraph graph = readIncludes(srcDir, &problems);
        // Enough edges that a broken reader cannot pass for a clean tree.
        QVERIFY(graph.value(QStringLiteral("worksheet")).contains(QStringLiteral("editor")));
        problems += cycleReport(graph);
        if (!problems.isEmpty())
            QFAIL(qPrintable(problems.join(u'\n')));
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
        for (const auto &[name, text] : files) {
            QVERIFY(QDir().mkpath(QFileInfo(engine + u'/' + name).path()));
            QFile out(engine + u'/' + name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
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
        const QString engineDir = QDir(srcDir).filePath(QStringLiteral("engine"));
        QStringList problems;
        const FolderGraph graph = readIncludes(engineDir, &problems, QStringLiteral("engine/"));
        // The stages are there and their includes were read.
        QVERIFY(graph.value(QStringLiteral("exec")).contains(QStringLiteral("catalog")));
        // Only sub-folders, the build list and the public headers stand in the engine's folder.
        const QStringList loose = QDir(engineDir).entryList({QStringLiteral("*.cpp")}, QDir::Files);
        if (!loose.isEmpty())
            problems << QStringLiteral("sources outside the stages: ") + loose.join(QStringLiteral(", "));
        problems += cycleReport(graph);
        const QStringList upwards = againstOrder(graph, kEngineStages);
        if (!upwards.isEmpty()) {
            problems << QStringLiteral("includes against the order %1:")
                            .arg(kEngineStages.join(QStringLiteral(" < ")));
            for (const QString &line : upwards)
                problems << QStringLiteral("    ") + line;
        }
        if (!problems.isEmpty())
            QFAIL(qPrintable(problems.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestFolderDeps)
#include "tst_folderdeps.moc"
