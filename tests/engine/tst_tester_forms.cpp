// The engine tester's list of forms (fuzz/tester/forms.tsv) against the engine: every built-in
// function of the registry, every subprogram of the seeded SYS packages and every statement and
// expression kind the parsers know is named in it, and each relation a row names really writes
// the form (its source holds the row's "seen" text), so that a form the engine gains, or a
// relation that stops writing one, fails here rather than going unchecked by the tester.
#include "EngineTestSupport.h"
#include "engine/Engine.h"
#include "engine/functions/BuiltinFunctions.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace enginetest;

namespace {

struct Row
{
    QString kind, name, seen, relations, shapes, note, key;
};

QString sourceDir()
{
    return qEnvironmentVariable("QUARNEL_SOURCE_DIR");
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QList<Row> formRows()
{
    QList<Row> out;
    const QString text = readText(sourceDir() + QStringLiteral("/fuzz/tester/forms.tsv"));
    for (const QString &line : text.split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList p = line.split(u'\t');
        Row r;
        r.kind = p.value(0);
        r.name = p.value(1);
        r.seen = p.value(2);
        r.relations = p.value(3);
        r.shapes = p.value(4);
        r.note = p.value(5);
        r.key = p.value(6);
        out << r;
    }
    return out;
}

// C++ source without its comments: // and /* */ outside string, character and raw string
// literals, so that a form named only in a comment is not taken for one a relation writes. A
// block comment leaves a space, as the compiler reads it; a line comment leaves its line's end.
QString withoutComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    const auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out += u' ';
            continue;
        }
        if (c == u'"' || c == u'\'') {
            // the token the quote ends: R"delimiter( ... )delimiter" after R, u8R, uR, UR or LR
            qsizetype start = i;
            while (start > 0 && (word(text[start - 1]) || text[start - 1] == u'\''))
                --start;
            const QString prefix = text.mid(start, i - start);
            if (c == u'\'' && start < i && text[start].isDigit()) {
                out += c; // a digit separator: 1'000
                ++i;
                continue;
            }
            static const QStringList raw = {QStringLiteral("R"), QStringLiteral("u8R"), QStringLiteral("uR"),
                                            QStringLiteral("UR"), QStringLiteral("LR")};
            if (c == u'"' && raw.contains(prefix)) {
                const qsizetype open = text.indexOf(u'(', i + 1);
                if (open >= 0) {
                    const QString close = u')' + text.mid(i + 1, open - i - 1) + u'"';
                    const qsizetype end = text.indexOf(close, open + 1);
                    const qsizetype stop = end < 0 ? n : end + close.size();
                    out += text.mid(i, stop - i);
                    i = stop;
                    continue;
                }
            }
            qsizetype j = i + 1;
            while (j < n && text[j] != c && text[j] != u'\n')
                j += text[j] == u'\\' ? 2 : 1;
            j = std::min(j + 1, n);
            out += text.mid(i, j - i);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The enumerators of `enum class name` in a header, as the parsers declare them.
QStringList enumerators(const QString &header, const QString &name)
{
    const QString text = readText(sourceDir() + header);
    const qsizetype at = text.indexOf(QStringLiteral("enum class %1\n").arg(name));
    if (at < 0)
        return {};
    const qsizetype open = text.indexOf(u'{', at), close = text.indexOf(u'}', at);
    QStringList out;
    for (QString line : text.mid(open + 1, close - open - 1).split(u'\n')) {
        line = line.section(QStringLiteral("//"), 0, 0).trimmed();
        for (const QString &part : line.split(u',', Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                out << part.trimmed().section(u' ', 0, 0);
    }
    return out;
}

} // namespace

class TestTesterForms : public QObject
{
    Q_OBJECT

    QList<Row> m_rows;
    QSet<QString> m_keys;

    bool listed(const QString &kind, const QString &key) const
    {
        return m_keys.contains(kind + u'\x1f' + key);
    }

private slots:
    void initTestCase()
    {
        engine::PasswordHash::setIterations(1000);
        m_rows = formRows();
        QVERIFY2(!m_rows.isEmpty(), "fuzz/tester/forms.tsv is missing or empty");
        for (const Row &r : std::as_const(m_rows))
            m_keys.insert(r.kind + u'\x1f' + (r.key.isEmpty() ? r.name : r.key));
    }

    // Each built-in function the registry offers, or refuses by name (ORA-03001), has its row;
    // a function row names a function the registry has.
    void namesEveryBuiltinFunction()
    {
        QSet<QString> registry;
        for (const engine::fn::BuiltinFunction &f : engine::fn::builtinFunctions()) {
            const QString name = QString::fromLatin1(f.name);
            registry.insert(name);
            QVERIFY2(listed(QStringLiteral("function"), name),
                     qPrintable(QStringLiteral("the function %1 is not in fuzz/tester/forms.tsv").arg(name)));
        }
        for (const Row &r : std::as_const(m_rows))
            if (r.kind == QLatin1String("function"))
                QVERIFY2(registry.contains(r.name),
                         qPrintable(QStringLiteral("forms.tsv names %1, no built-in function").arg(r.name)));
    }

    // Each subprogram of the SYS packages a database is seeded with, as the dictionary lists it.
    void namesEveryPackageSubprogram()
    {
        auto s = engine::connect(
            connectParams(QStringLiteral("FORMS1"), QStringLiteral("system"), QStringLiteral("manager")));
        const QStringList calls =
            rows(*s, QStringLiteral(
                         "SELECT DISTINCT OBJECT_NAME || '.' || PROCEDURE_NAME FROM SYS.ALL_PROCEDURES "
                         "WHERE OWNER = 'SYS' AND PROCEDURE_NAME IS NOT NULL AND OBJECT_TYPE = 'PACKAGE' "
                         "ORDER BY 1"));
        QVERIFY(calls.size() > 20);
        for (const QString &call : calls)
            QVERIFY2(
                listed(QStringLiteral("package-call"), call),
                qPrintable(QStringLiteral("the package call %1 is not in fuzz/tester/forms.tsv").arg(call)));
    }

    // Each kind of statement the SQL parser hands the dispatcher, each kind of SQL expression,
    // each PL/SQL statement and expression kind: a row whose key names it.
    void namesEveryStatementAndExpressionKind_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("enumName");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("SQL statements")
            << QStringLiteral("/src/engine/sql/Ast.h") << QStringLiteral("StatementKind")
            << QStringLiteral("StatementKind::");
        QTest::newRow("SQL expressions") << QStringLiteral("/src/engine/sql/Ast.h")
                                         << QStringLiteral("ExprKind") << QStringLiteral("ExprKind::");
        QTest::newRow("PL/SQL statements")
            << QStringLiteral("/src/engine/plsql/PlsqlAst.h") << QStringLiteral("StmtKind")
            << QStringLiteral("plsql::StmtKind::");
        QTest::newRow("PL/SQL expressions")
            << QStringLiteral("/src/engine/plsql/PlsqlAst.h") << QStringLiteral("ExprKind")
            << QStringLiteral("plsql::ExprKind::");
        QTest::newRow("PL/SQL declarations")
            << QStringLiteral("/src/engine/plsql/PlsqlAst.h") << QStringLiteral("DeclKind")
            << QStringLiteral("plsql::DeclKind::");
    }
    void namesEveryStatementAndExpressionKind()
    {
        QFETCH(QString, header);
        QFETCH(QString, enumName);
        QFETCH(QString, prefix);
        const QStringList kinds = enumerators(header, enumName);
        QVERIFY2(kinds.size() > 5,
                 qPrintable(QStringLiteral("no enum class %1 in %2").arg(enumName, header)));
        QSet<QString> keyed;
        for (const Row &r : std::as_const(m_rows))
            for (const QString &k : r.key.split(u' ', Qt::SkipEmptyParts))
                keyed.insert(k);
        for (const QString &k : kinds)
            QVERIFY2(
                keyed.contains(prefix + k),
                qPrintable(QStringLiteral("no row of fuzz/tester/forms.tsv is keyed %1%2").arg(prefix, k)));
    }

    // The comments go and the literals stay, whatever comment marks or quotes they hold: a
    // literal cut short would let a comment's text count as written, or the rest of a file not.
    void stripsCommentsOnly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("line comment") << QStringLiteral("a // IN (SELECT\nb") << QStringLiteral("a \nb");
        QTest::newRow("block comment") << QStringLiteral("a /* x\ny */b") << QStringLiteral("a  b");
        QTest::newRow("line marks in a block comment")
            << QStringLiteral("/* // */ a") << QStringLiteral("  a");
        QTest::newRow("unterminated block comment") << QStringLiteral("a /* b") << QStringLiteral("a  ");
        QTest::newRow("comment marks in a string")
            << QStringLiteral("f(\"// x /* y */\") // z") << QStringLiteral("f(\"// x /* y */\") ");
        QTest::newRow("escaped quote in a string")
            << QStringLiteral("\"a\\\" // b\" // c") << QStringLiteral("\"a\\\" // b\" ");
        QTest::newRow("escaped backslash ends a string")
            << QStringLiteral("\"a\\\\\" // c") << QStringLiteral("\"a\\\\\" ");
        QTest::newRow("quote in a character")
            << QStringLiteral("c == '\"' // x \"") << QStringLiteral("c == '\"' ");
        QTest::newRow("slash in a prefixed character")
            << QStringLiteral("u'/' // c") << QStringLiteral("u'/' ");
        QTest::newRow("raw string") << QStringLiteral("R\"(-- // x \"q\" /* y */)\" // z")
                                    << QStringLiteral("R\"(-- // x \"q\" /* y */)\" ");
        QTest::newRow("raw string with a delimiter")
            << QStringLiteral("QStringLiteral(R\"x(a )\" // b)x\") c")
            << QStringLiteral("QStringLiteral(R\"x(a )\" // b)x\") c");
        QTest::newRow("digit separator") << QStringLiteral("1'000 // a'b") << QStringLiteral("1'000 ");
        QTest::newRow("a name ending in R before a string")
            << QStringLiteral("FOR\"(\" // x") << QStringLiteral("FOR\"(\" ");
    }
    void stripsCommentsOnly()
    {
        QFETCH(QString, source);
        QFETCH(QString, stripped);
        QCOMPARE(withoutComments(source), stripped);
    }

    // A row names relations the list declares; each writes the row's text in its files; a row
    // with no relation says why.
    void relationsWriteWhatTheyClaim()
    {
        QMap<QString, QString> sources; // relation → its files' text
        for (const Row &r : std::as_const(m_rows))
            if (r.kind == QLatin1String("relation"))
                for (const QString &file : r.seen.split(u' ', Qt::SkipEmptyParts))
                    sources[r.name] +=
                        withoutComments(readText(sourceDir() + QStringLiteral("/fuzz/tester/") + file));
        QVERIFY(sources.size() > 5);
        QStringList missing;
        for (const Row &r : std::as_const(m_rows)) {
            if (r.kind == QLatin1String("relation"))
                continue;
            if (r.relations == QLatin1String("-")) {
                QVERIFY2(
                    !r.note.isEmpty(),
                    qPrintable(QStringLiteral("%1 %2 has no relation and no reason").arg(r.kind, r.name)));
                continue;
            }
            const bool call = r.kind == QLatin1String("function");
            const auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
            const QString pattern =
                (word(r.seen.front()) ? QStringLiteral("(?<![A-Za-z0-9_$])") : QString()) +
                QRegularExpression::escape(r.seen) +
                (call ? QStringLiteral("\\s*\\(")
                      : (word(r.seen.back()) ? QStringLiteral("(?![A-Za-z0-9_$])") : QString()));
            const QRegularExpression re(pattern);
            for (const QString &relation : r.relations.split(u',')) {
                QVERIFY2(sources.contains(relation),
                         qPrintable(
                             QStringLiteral("%1 %2 names the relation '%3', which the list does not declare")
                                 .arg(r.kind, r.name, relation)));
                if (!re.match(sources[relation]).hasMatch())
                    missing << QStringLiteral("%1 %2: the relation '%3' does not write '%4'")
                                   .arg(r.kind, r.name, relation, r.seen);
            }
        }
        // all of them at once, each on its line: one mended at a time would hide the rest
        for (const QString &m : std::as_const(missing))
            qWarning().noquote() << m;
        QVERIFY2(missing.isEmpty(), "relations do not write what fuzz/tester/forms.tsv says of them (above)");
    }
};

QTEST_GUILESS_MAIN(TestTesterForms)
#include "tst_tester_forms.moc"
