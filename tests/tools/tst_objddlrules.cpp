// The object source window's rules without a window: the kind and scope of a run,
// its caption, name list and warning; the name Save As proposes; the file's lines.

#include "core/ObjectKinds.h"
#include "dictionary/ObjectSourceNameStatements.h"
#include "tools/ObjDdlRules.h"

#include <QtTest>

using objddl::RunInput;

class TestObjDdlRules : public QObject
{
    Q_OBJECT

private slots:
    // Each schema kind of the list has its row.
    void everyKindOfTheList()
    {
        for (int k = 0; k < objkind::kSchemaObjectKindCount; ++k)
            for (const QString &kind : objkind::treeKinds(objkind::kindAt(k)))
                QVERIFY2(objddl::schemaKind(kind), qPrintable(kind));
    }

    void plans_data()
    {
        QTest::addColumn<int>("sourceKind");
        QTest::addColumn<int>("treeLevel");
        QTest::addColumn<QString>("treeType");
        QTest::addColumn<int>("securityLevel");
        QTest::addColumn<QString>("securityName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("namesObject"); // the one name the list asks for
        const QString head = QStringLiteral("オブジェクトソース - ");
        QTest::newRow("table folder") << 0 << 1 << "TABLE" << -1 << ""
                                      << "TABLE" << head + "SCOTT テーブル"
                                      << "テーブルが存在しません。"
                                      << "";
        QTest::newRow("table") << 0 << 2 << "TABLE" << -1 << ""
                               << "TABLE" << head + "SCOTT.EMP"
                               << "テーブルが存在しません。"
                               << "EMP";
        QTest::newRow("index folder") << 0 << 1 << "INDEX" << -1 << ""
                                      << "INDEX" << head + "SCOTT インデックス"
                                      << "インデックスが存在しません。"
                                      << "";
        QTest::newRow("package body") << 0 << 2 << "PACKAGE BODY" << -1 << ""
                                      << "PACKAGE BODY" << head + "SCOTT.EMP"
                                      << "パッケージ本体が存在しません。"
                                      << "EMP";
        QTest::newRow("nested table folder") << 0 << 1 << "NESTED TABLE" << -1 << ""
                                             << "NESTED TABLE" << head + "SCOTT ネストしたテーブル型"
                                             << "ネストしたテーブル型が存在しません。"
                                             << "";
        QTest::newRow("db link folder") << 0 << 1 << "DB LINK" << -1 << ""
                                        << "DB LINK" << head + "SCOTT データベースリンク"
                                        << "データベースリンクが存在しません。"
                                        << "";
        // A schema node, a column and anything else match no kind: nothing is read.
        QTest::newRow("schema node") << 0 << 0 << "SCHEMA" << -1 << ""
                                     << ""
                                     << "オブジェクトソース"
                                     << ""
                                     << "";
        QTest::newRow("column") << 0 << 3 << "COLUMN" << -1 << ""
                                << ""
                                << "オブジェクトソース"
                                << ""
                                << "";
        QTest::newRow("roles") << 1 << 2 << "TABLE" << 1 << "ロール"
                               << "ROLE" << head + "ロール"
                               << "ロールが存在しません。"
                               << "";
        QTest::newRow("one role") << 1 << 2 << "TABLE" << 2 << "DBA"
                                  << "ROLE" << head + "DBA"
                                  << "ロールが存在しません。"
                                  << "DBA";
        QTest::newRow("profiles") << 2 << 1 << "INDEX" << 1 << ""
                                  << "PROFILE" << head + "プロファイル"
                                  << "プロファイルが存在しません。"
                                  << "";
        QTest::newRow("one user") << 3 << -1 << "" << 2 << "SCOTT"
                                  << "USER" << head + "SCOTT"
                                  << "ユーザーが存在しません。"
                                  << "SCOTT";
        QTest::newRow("users") << 3 << -1 << "" << 1 << "ユーザー"
                               << "USER" << head + "ユーザー"
                               << "ユーザーが存在しません。"
                               << "";
        QTest::newRow("unknown source kind") << 4 << 1 << "TABLE" << 1 << ""
                                             << ""
                                             << "オブジェクトソース"
                                             << ""
                                             << "";
    }

    void plans()
    {
        RunInput input;
        QFETCH(int, sourceKind);
        QFETCH(int, treeLevel);
        QFETCH(QString, treeType);
        QFETCH(int, securityLevel);
        QFETCH(QString, securityName);
        input.sourceKind = sourceKind;
        input.treeLevel = treeLevel;
        input.treeType = treeType;
        input.schema = QStringLiteral("SCOTT");
        input.object = treeLevel == 2 ? QStringLiteral("EMP") : QString();
        input.securityLevel = securityLevel;
        input.securityName = securityName;
        const objddl::RunPlan plan = objddl::planRun(input);
        QTEST(plan.kind, "kind");
        QTEST(plan.caption, "caption");
        QTEST(plan.missing, "missing");
        QFETCH(QString, namesObject);
        QFETCH(QString, kind);
        if (kind.isEmpty()) {
            QVERIFY(plan.names.dba.isEmpty());
        } else if (sourceKind == 0) {
            QVERIFY(!plan.security);
            QCOMPARE(plan.schema, QStringLiteral("SCOTT"));
            QCOMPARE(plan.names, dict::objectSourceNames(kind, QStringLiteral("SCOTT"), namesObject));
        } else {
            QVERIFY(plan.security);
            QCOMPARE(plan.names.dba, dict::securitySourceNames(sourceKind, namesObject));
            QVERIFY(plan.names.all.isEmpty());
        }
    }

    // The kinds are tested in table order; the lookup is exact.
    void kindsAreExact()
    {
        QVERIFY(objddl::schemaKind(QStringLiteral("PACKAGE")));
        QCOMPARE(objddl::schemaKind(QStringLiteral("PACKAGE"))->captionWord, QStringLiteral(" パッケージ"));
        QVERIFY(!objddl::schemaKind(QStringLiteral("package")));
        QVERIFY(!objddl::schemaKind(QStringLiteral("PACKAGE ")));
    }

    void proposals_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("index folder") << 1 << "INDEX"
                                      << "/x/old.sql"
                                      << "SCOTTインデックス.sql";
        QTest::newRow("package body folder") << 1 << "PACKAGE BODY"
                                             << ""
                                             << "SCOTTパッケージ本体.sql";
        QTest::newRow("synonym folder, first") << 1 << "SYNONYM"
                                               << ""
                                               << "";
        QTest::newRow("synonym folder, again") << 1 << "SYNONYM"
                                               << "/x/old.sql"
                                               << "/x/old.sql";
        QTest::newRow("db link folder") << 1 << "DB LINK"
                                        << "/x/l.sql"
                                        << "/x/l.sql";
        QTest::newRow("cluster folder") << 1 << "CLUSTER"
                                        << ""
                                        << "";
        QTest::newRow("object") << 2 << "INDEX"
                                << "/x/old.sql"
                                << "PK_EMP.sql";
        QTest::newRow("synonym") << 2 << "SYNONYM"
                                 << "/x/old.sql"
                                 << "PK_EMP.sql";
    }

    void proposals()
    {
        QFETCH(int, level);
        QFETCH(QString, type);
        QFETCH(QString, previous);
        QTEST(objddl::proposedFileName(level, type, QStringLiteral("SCOTT"),
                                       level == 2 ? QStringLiteral("PK_EMP") : QString(), previous),
              "proposed");
    }

    void fileText_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("file");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one line") << "/"
                                  << "/\r\n";
        QTest::newRow("script") << "A;\r\n/\r\n\r\n\r\nB;\r\n/"
                                << "A;\r\n/\r\n\r\n\r\nB;\r\n/\r\n";
        QTest::newRow("bare line feeds") << "A\nB\n"
                                         << "A\r\nB\r\n";
        QTest::newRow("ends in an empty line") << "A\r\n\r\n"
                                               << "A\r\n\r\n";
    }

    void fileText()
    {
        QFETCH(QString, editor);
        QTEST(objddl::fileText(editor), "file");
    }
};

QTEST_GUILESS_MAIN(TestObjDdlRules)
#include "tst_objddlrules.moc"
