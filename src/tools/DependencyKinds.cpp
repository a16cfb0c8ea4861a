/*
 * Answers the dependency trees' questions about a kind from its code string alone: which folder
 * caption, position and image it gets, and which dictionary read opening it calls for. Captions,
 * order and images come from one table, searched by exact code, while the read choices are plain
 * tests on the kind. The firstLevel flag separates the window's subject from a node opened further
 * down, since the same kind can load different things in each place. The report text is put
 * together here too, from entries the caller has gathered. Nothing here keeps state or runs a
 * query.
 */
#include "tools/DependencyKinds.h"

#include "dictionary/DependencyStatements.h"

#include <QStringList>

#include <iterator>

namespace dependency {

namespace {

struct Kind
{
    // Compared as Latin-1, so codes must stay plain ASCII; captions are decoded as UTF-8.
    const char *code;
    const char *caption;
    // Independent of the row's position: DB LINK is the 15th row but has image 12.
    int image;
};

// The numbered kinds in folder order (TABLE is 1), then the two that follow them.
const Kind kKinds[] = {
    {"TABLE", "テーブル", 2},
    {"INDEX", "インデックス", 3},
    {"SEQUENCE", "順序", 4},
    {"VIEW", "ビュー", 5},
    {"SYNONYM", "シノニム", 6},
    {"FUNCTION", "ファンクション", 7},
    {"PROCEDURE", "プロシージャ", 8},
    {"TRIGGER", "トリガー", 9},
    {"PACKAGE", "パッケージ", 10},
    {"PACKAGE BODY", "パッケージ本体", 11},
    {"VARRAY", "VARRAY型", 14},
    {"NESTED TABLE", "ネストしたテーブル型", 15},
    {"OBJECT TYPE", "オブジェクト型", 16},
    {"CLUSTER", "クラスタ", 17},
    {"DB LINK", "データベースリンク", 12},
    {"PROFILE", "プロファイル", 19},
    {"TABLESPACE", "表領域", 21},
    {"DATA FILE", "データファイル", 20},
    {"SCHEMA", "ユーザー", 18},
};
// Must equal the number of rows before DATA FILE; a numbered kind added to the table has to go
// above that row and raise this count.
constexpr int kNumberedKinds = 17;
constexpr int kConstraintIndexImage = 13;

// The index of a kind in kKinds, or -1.
int kindIndex(const QString &kind)
{
    for (int i = 0; i < int(std::size(kKinds)); ++i) {
        if (kind == QLatin1String(kKinds[i].code))
            return i;
    }
    // Matching is case-sensitive, so "table" ends up here as well as an unknown kind.
    return -1;
}

bool isOneOf(const QString &kind, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds) {
        if (kind == QLatin1String(k))
            return true;
    }
    return false;
}

// The report's caption of a kind: the folder captions without those of tablespaces
// and data files, and in the dependents' part without the profile's either. A kind
// outside the table gets none.
QString reportCaption(const QString &kind, bool dependentsPart)
{
    if (isOneOf(kind, {"TABLESPACE", "DATA FILE"}) || (dependentsPart && kind == QLatin1String("PROFILE")))
        return {};
    const int i = kindIndex(kind);
    return i < 0 ? QString() : QString::fromUtf8(kKinds[i].caption);
}

QString reportPart(const QString &title, const QList<ReportEntry> &entries, bool dependentsPart)
{
    // A tree without entries drops its whole part, title and column heading included.
    if (entries.isEmpty())
        return {};
    const QString eol = QStringLiteral("\r\n");
    QString out = title + eol + QStringLiteral("オブジェクトタイプ\tオブジェクトタイプ") + eol;
    for (const ReportEntry &entry : entries)
        out += entry.text + u'\t' + reportCaption(entry.kind, dependentsPart) + eol;
    return out;
}

} // namespace

QString folderCaption(const QString &kind)
{
    const int i = kindIndex(kind);
    // An unknown kind is captioned with its own code, unlike in the report, where it stays blank.
    return i < 0 ? kind : QString::fromUtf8(kKinds[i].caption);
}

int folderOrder(const QString &kind)
{
    const int i = kindIndex(kind);
    // Turns the zero-based row into a position from 1: TABLE gives 1, TABLESPACE 17. DATA FILE,
    // SCHEMA and unknown kinds all give 0, so 0 does not identify a kind.
    return i >= 0 && i < kNumberedKinds ? i + 1 : 0;
}

int nodeImage(const QString &kind, bool constraintIndex)
{
    // Tested before the table, which would give the ordinary index image 3; the flag has no effect
    // on other kinds.
    if (kind == QLatin1String("INDEX") && constraintIndex)
        return kConstraintIndexImage;
    const int i = kindIndex(kind);
    return i < 0 ? -1 : kKinds[i].image;
}

ReferencedRead referencedRead(const QString &kind, bool firstLevel)
{
    if (kind == QLatin1String("SCHEMA"))
        return ReferencedRead::User;
    if (isOneOf(kind, {"TABLE", "VIEW", "FUNCTION", "PROCEDURE", "TRIGGER", "PACKAGE", "PACKAGE BODY",
                       "VARRAY", "NESTED TABLE", "OBJECT TYPE", "CLUSTER"}))
        return ReferencedRead::Object;
    if (kind == QLatin1String("INDEX"))
        return ReferencedRead::Index;
    if (kind == QLatin1String("SYNONYM"))
        return ReferencedRead::Synonym;
    // A tablespace is never a subject; as a node it lists its data files.
    if (kind == QLatin1String("TABLESPACE") && !firstLevel)
        return ReferencedRead::DataFiles;
    return ReferencedRead::None;
}

bool referencedLeaf(const QString &kind)
{
    return isOneOf(kind, {"SEQUENCE", "DB LINK", "DATA FILE"});
}

bool referencedUserFolder(const QString &kind, bool firstLevel)
{
    if (isOneOf(kind, {"SCHEMA", "PROFILE", "TABLESPACE", "DATA FILE"}))
        return false;
    // A leaf node loads nothing, the user folder included; as a subject it shows its owner.
    return firstLevel || !referencedLeaf(kind);
}

DependentRead dependentRead(const QString &kind, bool firstLevel)
{
    if (kind == QLatin1String("PROFILE"))
        return firstLevel ? DependentRead::ProfileUsers : DependentRead::None;
    if (kind == QLatin1String("SCHEMA"))
        return firstLevel ? DependentRead::UserObjects : DependentRead::UserNodeObjects;
    // Covers INDEX and TRIGGER, which must be stopped before the catch-all Object read below; that
    // read also takes unknown kinds.
    if (dependentLeaf(kind))
        return DependentRead::None;
    if (kind == QLatin1String("DB LINK"))
        return DependentRead::LinkSynonyms;
    return DependentRead::Object;
}

bool dependentLeaf(const QString &kind)
{
    return isOneOf(kind, {"INDEX", "TRIGGER"});
}

int dependentParts(const QString &kind, bool firstLevel)
{
    // The result is a set of bit flags. A table asks for the same three parts at both levels, a
    // cluster adds synonyms only below the first level, and a VIEW gives 0 as subject but synonyms
    // as a node.
    if (kind == QLatin1String("TABLE"))
        return dict::DependentSynonyms | dict::DependentIndexes | dict::DependentChildTables;
    if (kind == QLatin1String("CLUSTER"))
        return firstLevel ? int(dict::DependentClusterMembers)
                          : dict::DependentSynonyms | dict::DependentClusterMembers;
    return firstLevel ? 0 : int(dict::DependentSynonyms);
}

QString dependencyReport(const QString &subjectText, const QList<ReportEntry> &referenced,
                         const QList<ReportEntry> &dependents)
{
    return subjectText + QStringLiteral(" - 依存、依存状態") + QStringLiteral("\n\n") +
           reportPart(QStringLiteral("依存状態"), referenced, false) +
           reportPart(QStringLiteral("依存"), dependents, true);
}

} // namespace dependency
