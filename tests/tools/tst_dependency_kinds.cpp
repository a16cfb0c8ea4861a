// The dependency viewer's rules without its window: folder captions and order, node
// images, which read each subject and node takes, and the report Ctrl+C copies.

#include "core/ObjectKinds.h"
#include "dictionary/DependencyStatements.h"
#include "tools/DependencyKinds.h"

#include <QtTest>

using dependency::DependentRead;
using dependency::ReferencedRead;
using dependency::ReportEntry;

Q_DECLARE_METATYPE(dependency::ReferencedRead)
Q_DECLARE_METATYPE(dependency::DependentRead)
Q_DECLARE_METATYPE(dependency::ReportEntry)

class TestDependencyKinds : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of the list that the dependency viewer opens on (all but the role) has
    // its numbered folder; a user is a "SCHEMA".
    void everyKindOfTheList()
    {
        for (int k = 0; k < objkind::kObjectKindCount; ++k) {
            const objkind::ObjectKind kind = objkind::kindAt(k);
            if (kind == objkind::ObjectKind::Role)
                continue;
            if (kind == objkind::ObjectKind::User) {
                QCOMPARE(dependency::folderCaption(QStringLiteral("SCHEMA")), QStringLiteral("ユーザー"));
                continue;
            }
            for (const QString &treeKind : objkind::treeKinds(kind))
                QVERIFY2(dependency::folderOrder(treeKind) > 0, qPrintable(treeKind));
        }
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("image");
        QTest::newRow("TABLE") << "TABLE"
                               << "テーブル" << 1 << 2;
        QTest::newRow("INDEX") << "INDEX"
                               << "インデックス" << 2 << 3;
        QTest::newRow("SEQUENCE") << "SEQUENCE"
                                  << "順序" << 3 << 4;
        QTest::newRow("VIEW") << "VIEW"
                              << "ビュー" << 4 << 5;
        QTest::newRow("SYNONYM") << "SYNONYM"
                                 << "シノニム" << 5 << 6;
        QTest::newRow("FUNCTION") << "FUNCTION"
                                  << "ファンクション" << 6 << 7;
        QTest::newRow("PROCEDURE") << "PROCEDURE"
                                   << "プロシージャ" << 7 << 8;
        QTest::newRow("TRIGGER") << "TRIGGER"
                                 << "トリガー" << 8 << 9;
        QTest::newRow("PACKAGE") << "PACKAGE"
                                 << "パッケージ" << 9 << 10;
        QTest::newRow("PACKAGE BODY") << "PACKAGE BODY"
                                      << "パッケージ本体" << 10 << 11;
        QTest::newRow("VARRAY") << "VARRAY"
                                << "VARRAY型" << 11 << 14;
        QTest::newRow("NESTED TABLE") << "NESTED TABLE"
                                      << "ネストしたテーブル型" << 12 << 15;
        QTest::newRow("OBJECT TYPE") << "OBJECT TYPE"
                                     << "オブジェクト型" << 13 << 16;
        QTest::newRow("CLUSTER") << "CLUSTER"
                                 << "クラスタ" << 14 << 17;
        QTest::newRow("DB LINK") << "DB LINK"
                                 << "データベースリンク" << 15 << 12;
        QTest::newRow("PROFILE") << "PROFILE"
                                 << "プロファイル" << 16 << 19;
        QTest::newRow("TABLESPACE") << "TABLESPACE"
                                    << "表領域" << 17 << 21;
        QTest::newRow("DATA FILE") << "DATA FILE"
                                   << "データファイル" << 0 << 20;
        QTest::newRow("SCHEMA") << "SCHEMA"
                                << "ユーザー" << 0 << 18;
        // Kinds the viewer does not know: captioned with their code, after the known
        // ones, without an image.
        QTest::newRow("TYPE BODY") << "TYPE BODY"
                                   << "TYPE BODY" << 0 << -1;
        QTest::newRow("raw TYPE") << "TYPE"
                                  << "TYPE" << 0 << -1;
        QTest::newRow("lower case") << "table"
                                    << "table" << 0 << -1;
    }

    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(int, order);
        QFETCH(int, image);
        QCOMPARE(dependency::folderCaption(kind), caption);
        QCOMPARE(dependency::folderOrder(kind), order);
        QCOMPARE(dependency::nodeImage(kind), image);
    }

    // An index that backs a constraint has its own image; no other kind changes.
    void constraintIndexImage()
    {
        QCOMPARE(dependency::nodeImage(QStringLiteral("INDEX"), true), 13);
        QCOMPARE(dependency::nodeImage(QStringLiteral("INDEX"), false), 3);
        QCOMPARE(dependency::nodeImage(QStringLiteral("TABLE"), true), 2);
        QCOMPARE(dependency::nodeImage(QStringLiteral("TYPE BODY"), true), -1);
    }

    void referenced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("firstLevel");
        QTest::addColumn<ReferencedRead>("read");
        QTest::addColumn<bool>("leaf");
        QTest::addColumn<bool>("userFolder");
        for (bool first : {true, false}) {
            const char *level = first ? "first" : "expanded";
            QTest::addRow("SCHEMA %s", level) << "SCHEMA" << first << ReferencedRead::User << false << false;
            for (const char *kind : {"TABLE", "VIEW", "FUNCTION", "PROCEDURE", "TRIGGER", "PACKAGE",
                                     "PACKAGE BODY", "VARRAY", "NESTED TABLE", "OBJECT TYPE", "CLUSTER"}) {
                QTest::addRow("%s %s", kind, level)
                    << QString::fromLatin1(kind) << first << ReferencedRead::Object << false << true;
            }
            QTest::addRow("INDEX %s", level) << "INDEX" << first << ReferencedRead::Index << false << true;
            QTest::addRow("SYNONYM %s", level)
                << "SYNONYM" << first << ReferencedRead::Synonym << false << true;
            // A sequence or link subject shows its owner; as a node it is a leaf.
            QTest::addRow("SEQUENCE %s", level)
                << "SEQUENCE" << first << ReferencedRead::None << true << first;
            QTest::addRow("DB LINK %s", level) << "DB LINK" << first << ReferencedRead::None << true << first;
            QTest::addRow("PROFILE %s", level)
                << "PROFILE" << first << ReferencedRead::None << false << false;
            QTest::addRow("TYPE BODY %s", level)
                << "TYPE BODY" << first << ReferencedRead::None << false << true;
        }
        QTest::newRow("TABLESPACE expanded")
            << "TABLESPACE" << false << ReferencedRead::DataFiles << false << false;
        QTest::newRow("DATA FILE expanded") << "DATA FILE" << false << ReferencedRead::None << true << false;
    }

    void referenced()
    {
        QFETCH(QString, kind);
        QFETCH(bool, firstLevel);
        QFETCH(ReferencedRead, read);
        QFETCH(bool, leaf);
        QFETCH(bool, userFolder);
        QCOMPARE(dependency::referencedRead(kind, firstLevel), read);
        QCOMPARE(dependency::referencedLeaf(kind), leaf);
        QCOMPARE(dependency::referencedUserFolder(kind, firstLevel), userFolder);
    }

    void dependent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("firstLevel");
        QTest::addColumn<DependentRead>("read");
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("leaf");
        const int s = dict::DependentSynonyms;
        const int sif = dict::DependentSynonyms | dict::DependentIndexes | dict::DependentChildTables;
        const int c = dict::DependentClusterMembers;
        QTest::newRow("profile subject") << "PROFILE" << true << DependentRead::ProfileUsers << 0 << false;
        QTest::newRow("user subject") << "SCHEMA" << true << DependentRead::UserObjects << 0 << false;
        QTest::newRow("user under a profile")
            << "SCHEMA" << false << DependentRead::UserNodeObjects << 0 << false;
        QTest::newRow("TABLE first") << "TABLE" << true << DependentRead::Object << sif << false;
        QTest::newRow("TABLE expanded") << "TABLE" << false << DependentRead::Object << sif << false;
        QTest::newRow("CLUSTER first") << "CLUSTER" << true << DependentRead::Object << c << false;
        QTest::newRow("CLUSTER expanded") << "CLUSTER" << false << DependentRead::Object << (s | c) << false;
        for (const char *kind : {"SEQUENCE", "VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "PACKAGE",
                                 "PACKAGE BODY", "VARRAY", "NESTED TABLE", "OBJECT TYPE"}) {
            QTest::addRow("%s first", kind)
                << QString::fromLatin1(kind) << true << DependentRead::Object << 0 << false;
            QTest::addRow("%s expanded", kind)
                << QString::fromLatin1(kind) << false << DependentRead::Object << s << false;
        }
        QTest::newRow("DB LINK first") << "DB LINK" << true << DependentRead::LinkSynonyms << 0 << false;
        QTest::newRow("DB LINK expanded") << "DB LINK" << false << DependentRead::LinkSynonyms << s << false;
        QTest::newRow("INDEX first") << "INDEX" << true << DependentRead::None << 0 << true;
        QTest::newRow("INDEX expanded") << "INDEX" << false << DependentRead::None << s << true;
        QTest::newRow("TRIGGER first") << "TRIGGER" << true << DependentRead::None << 0 << true;
        QTest::newRow("TRIGGER expanded") << "TRIGGER" << false << DependentRead::None << s << true;
        QTest::newRow("unknown expanded") << "TYPE BODY" << false << DependentRead::Object << s << false;
    }

    void dependent()
    {
        QFETCH(QString, kind);
        QFETCH(bool, firstLevel);
        QFETCH(DependentRead, read);
        QFETCH(int, parts);
        QFETCH(bool, leaf);
        QCOMPARE(dependency::dependentRead(kind, firstLevel), read);
        if (read == DependentRead::Object)
            QCOMPARE(dependency::dependentParts(kind, firstLevel), parts);
        QCOMPARE(dependency::dependentLeaf(kind), leaf);
    }

    void report_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QList<ReportEntry>>("referenced");
        QTest::addColumn<QList<ReportEntry>>("dependents");
        QTest::addColumn<QString>("text");
        const QString title = QStringLiteral(" - 依存、依存状態\n\n");
        const QString header = QStringLiteral("オブジェクトタイプ\tオブジェクトタイプ\r\n");

        QTest::newRow("profile with two users")
            << "APP_PROF" << QList<ReportEntry>{}
            << QList<ReportEntry>{{"ALICE", "SCHEMA"}, {"BOB", "SCHEMA"}}
            << "APP_PROF" + title + "依存\r\n" + header + "ALICE\tユーザー\r\nBOB\tユーザー\r\n";
        QTest::newRow("profile without users")
            << "APP_PROF" << QList<ReportEntry>{} << QList<ReportEntry>{} << "APP_PROF" + title;
        // Tablespaces and data files have no caption in the report.
        QTest::newRow("table that references nothing")
            << "SCOTT.T" << QList<ReportEntry>{{"USERS", "TABLESPACE"}, {"SCOTT", "SCHEMA"}}
            << QList<ReportEntry>{}
            << "SCOTT.T" + title + "依存状態\r\n" + header + "USERS\t\r\nSCOTT\tユーザー\r\n";
        // A profile is captioned among what a user refers to, not among dependents;
        // an unknown kind has no caption in either part.
        QTest::newRow("both parts")
            << "SCOTT" << QList<ReportEntry>{{"DEFAULT", "PROFILE"}, {"DATA.DBF", "DATA FILE"}}
            << QList<ReportEntry>{{"SCOTT.EMP", "TABLE"}, {"SCOTT.T_B", "TYPE BODY"}, {"P", "PROFILE"}}
            << "SCOTT" + title + "依存状態\r\n" + header + "DEFAULT\tプロファイル\r\nDATA.DBF\t\r\n" +
                   "依存\r\n" + header + "SCOTT.EMP\tテーブル\r\nSCOTT.T_B\t\r\nP\t\r\n";
        QTest::newRow("every caption")
            << "S.X" << QList<ReportEntry>{{"a", "INDEX"},   {"b", "SEQUENCE"},     {"c", "VIEW"},
                                           {"d", "SYNONYM"}, {"e", "FUNCTION"},     {"f", "PROCEDURE"},
                                           {"g", "TRIGGER"}, {"h", "PACKAGE"},      {"i", "PACKAGE BODY"},
                                           {"j", "VARRAY"},  {"k", "NESTED TABLE"}, {"l", "OBJECT TYPE"},
                                           {"m", "CLUSTER"}, {"n", "DB LINK"}}
            << QList<ReportEntry>{{"o", "TABLESPACE"}, {"p", "SCHEMA"}}
            << "S.X" + title + "依存状態\r\n" + header +
                   "a\tインデックス\r\nb\t順序\r\nc\tビュー\r\nd\tシノニム\r\ne\tファンクション\r\n"
                   "f\tプロシージャ\r\ng\tトリガー\r\nh\tパッケージ\r\ni\tパッケージ本体\r\nj\tVARRAY型\r\n"
                   "k\tネストしたテーブル型\r\nl\tオブジェクト型\r\nm\tクラスタ\r\nn\tデータベースリンク\r"
                   "\n" +
                   "依存\r\n" + header + "o\t\r\np\tユーザー\r\n";
    }

    void report()
    {
        QFETCH(QString, subject);
        QFETCH(QList<ReportEntry>, referenced);
        QFETCH(QList<ReportEntry>, dependents);
        QFETCH(QString, text);
        QCOMPARE(dependency::dependencyReport(subject, referenced, dependents), text);
    }
};

QTEST_GUILESS_MAIN(TestDependencyKinds)
#include "tst_dependency_kinds.moc"
