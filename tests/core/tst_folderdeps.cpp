// The folders of src/ include each other in one direction only: no folder reaches,
// through its includes, a folder that includes it. The check reads the include
// lines of every source file, so a new cycle fails here before it sets.
#include <QDir>
#include <QDirIterator>
#include <QFile>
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
// executable's main.cpp, the composition root) may include anything and are left
// out; includes within a folder do not count.
FolderGraph readIncludes(const QString &srcDir, QStringList *problems)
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
            const QString header = matches.next().captured(1);
            const qsizetype headerSlash = header.indexOf(u'/');
            if (headerSlash < 0)
                continue;
            const QString to = header.left(headerSlash);
            if (to == from || !folders.contains(to))
                continue;
            graph[from][to].append(relative + QStringLiteral(": ") + header);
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
        QTest::addColumn<QStringList>("edges");

        QTest::newRow("another folder") << "a/X.cpp"
                                        << "#include \"b/Y.h\"\n"
                                        << QStringList{"a->b"};
        QTest::newRow("own folder and system headers")
            << "a/X.cpp"
            << "#include \"a/Y.h\"\n#include <QString>\n#include \"Local.h\"\n"
            << QStringList();
        QTest::newRow("spaced directive") << "a/X.h"
                                          << "  #  include \"b/Y.h\"\n"
                                          << QStringList{"a->b"};
        QTest::newRow("not a folder of src") << "a/X.cpp"
                                             << "#include \"Qsci/qsciscintilla.h\"\n"
                                             << QStringList();
        QTest::newRow("the root may include anything") << "main.cpp"
                                                       << "#include \"a/X.h\"\n"
                                                       << QStringList();
    }

    void includesRead()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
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
        const FolderGraph graph = readIncludes(src, &problems);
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
        const QString source = qEnvironmentVariable("QUARNEL_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "QUARNEL_SOURCE_DIR is not set");
        const QString srcDir = QDir(source).filePath(QStringLiteral("src"));
        QVERIFY(QDir(srcDir).exists());
        QStringList problems;
        const FolderGraph graph = readIncludes(srcDir, &problems);
        // Enough edges that a broken reader cannot pass for a clean tree.
        QVERIFY(graph.value(QStringLiteral("worksheet")).contains(QStringLiteral("editor")));
        const CycleFinder finder(graph);
        for (const QStringList &cycle : finder.cycles()) {
            problems
                << QStringLiteral("the folders %1 include each other:").arg(cycle.join(QStringLiteral(", ")));
            for (const QString &line : edgesWithin(graph, cycle))
                problems << QStringLiteral("    ") + line;
        }
        if (!problems.isEmpty())
            QFAIL(qPrintable(problems.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestFolderDeps)
#include "tst_folderdeps.moc"
