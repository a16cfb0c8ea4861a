// The engine tester's census of shapes against its list of forms (fuzz/tester/forms.tsv): the
// generators of the relation "every shape" (functions, triggers, sequences, grouping, stored values)
// and of the SYS packages' calls, drawn a fixed number of times for each entry from a fixed seed
// without running a statement, must write each shape the list declares for an entry, and declare
// each shape they write, so that a form the list says is checked at its bounds, from PL/SQL or in a
// CHECK is in fact written so.
#include <QtTest>

namespace {

// Checks drawn for each entry: enough that a shape drawn at one chance in a few hundred shows.
constexpr int kDraws = 500;

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

struct Entry
{
    QString kind, name;
    QSet<QString> declared;
};

// The rows whose shapes the census answers for: those of "every shape" that name their shapes (not
// in words, as the clauses every modelled function stands in do), and the package calls of
// "PL/SQL forms" that name theirs.
QList<Entry> censusedEntries()
{
    QList<Entry> out;
    const QString text =
        readText(qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/fuzz/tester/forms.tsv"));
    for (const QString &line : text.split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList p = line.split(u'\t');
        Entry e{p.value(0), p.value(1), {}};
        const QStringList relations = p.value(3).split(u',');
        const QString shapes = p.value(4);
        for (const QString &shape : shapes.split(u',')) {
            if (shape.startsWith(QLatin1String("args:")))
                for (const QString &n : shape.mid(5).split(u'/'))
                    e.declared.insert(QStringLiteral("args:") + n);
            else
                e.declared.insert(shape);
        }
        const bool everyShape = relations.contains(QStringLiteral("every shape")) && !shapes.contains(u' ');
        const bool packageCall = e.kind == QLatin1String("package-call") &&
                                 relations.contains(QStringLiteral("PL/SQL forms")) &&
                                 shapes != QLatin1String("as its relations write");
        if (everyShape || packageCall)
            out << e;
    }
    return out;
}

} // namespace

class TestTesterCensus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QHash<QString, QSet<QString>> m_written; // kind and name → the shapes the census saw

    void addRows()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("declared");
        const QList<Entry> entries = censusedEntries();
        QVERIFY2(entries.size() > 100, "fuzz/tester/forms.tsv is missing or lists few entries");
        for (const Entry &e : entries) {
            QStringList declared(e.declared.begin(), e.declared.end());
            declared.sort();
            QTest::newRow(qPrintable(e.kind + u' ' + e.name)) << e.kind << e.name << declared;
        }
    }

private slots:
    void initTestCase()
    {
        const QString tester = qEnvironmentVariable("QUARNEL_ENGINE_TESTER");
        QVERIFY2(QFileInfo(tester).isExecutable(), "QUARNEL_ENGINE_TESTER names no engine_tester");
        const QString path = m_dir.filePath(QStringLiteral("census.tsv"));
        QProcess p;
        p.start(tester, {QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--census"), path,
                         QStringLiteral("--census-draws"), QString::number(kDraws)});
        QVERIFY(p.waitForFinished(-1));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(QString::fromUtf8(p.readAllStandardError())));
        for (const QString &line : readText(path).split(u'\n')) {
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList f = line.split(u'\t');
            QCOMPARE(f.size(), 4);
            m_written[f[0] + u'\t' + f[1]].insert(f[2]);
        }
        QVERIFY(!m_written.isEmpty());
    }

    // Each shape the list declares for an entry, the generators write.
    void declaredShapesAreWritten_data() { addRows(); }
    void declaredShapesAreWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, declared);
        const auto it = m_written.constFind(kind + u'\t' + name);
        QVERIFY2(it != m_written.cend(),
                 qPrintable(QStringLiteral("the tester never writes %1 %2").arg(kind, name)));
        QStringList missing;
        for (const QString &shape : declared)
            if (!it->contains(shape))
                missing << shape;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("forms.tsv declares %1 %2 in the shapes %3, which "
                                           "the tester never writes")
                                .arg(kind, name, missing.join(QStringLiteral(", ")))));
    }

    // Each shape the generators write of an entry, the list declares.
    void writtenShapesAreDeclared_data() { addRows(); }
    void writtenShapesAreDeclared()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, declared);
        QStringList undeclared;
        for (const QString &shape : m_written.value(kind + u'\t' + name))
            if (shape != QLatin1String("written") && !declared.contains(shape))
                undeclared << shape;
        undeclared.sort();
        QVERIFY2(undeclared.isEmpty(),
                 qPrintable(QStringLiteral(
                                "the tester writes %1 %2 in the shapes %3, which forms.tsv does not declare")
                                .arg(kind, name, undeclared.join(QStringLiteral(", ")))));
    }
};

QTEST_GUILESS_MAIN(TestTesterCensus)
#include "tst_tester_census.moc"
