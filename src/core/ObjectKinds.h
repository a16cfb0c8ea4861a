#pragma once

// The kinds of schema objects and security principals as the object tree, the
// object commands and the designers name them.
//
// The one list of kinds is QUARNEL_OBJECT_KINDS: one row per designer, the schema
// kinds in the order of their folders, then the security kinds. The designers' kind
// (objcmd::DesignerKind), the drops' (objcmd::DropKind) and the trees' double-click
// targets are this enum or made from the list; the tables keyed by kind elsewhere
// either hold a row per kind that the compiler checks (oneRowPerKind,
// oneRowPerTreeKind) or are checked by their tests against treeKinds(). The recipe
// "A new object kind" of docs/ARCHITECTURE.md names every one of them.
//
// Beside the list: the tree's kind strings in their folder order, each with its
// folder caption (which is also the kind word of captions and messages), its state
// image and the code its dependents are collected under.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>

// X(enumerator, kind text): the kind text is what the existence queries of the
// dictionary ask for ("TYPE" for the type designer, whose tree kinds are three).
#define QUARNEL_SCHEMA_OBJECT_KINDS(X)                                                                       \
    X(Table, "TABLE")                                                                                        \
    X(Index, "INDEX")                                                                                        \
    X(Sequence, "SEQUENCE")                                                                                  \
    X(View, "VIEW")                                                                                          \
    X(Synonym, "SYNONYM")                                                                                    \
    X(Function, "FUNCTION")                                                                                  \
    X(Procedure, "PROCEDURE")                                                                                \
    X(Trigger, "TRIGGER")                                                                                    \
    X(Package, "PACKAGE")                                                                                    \
    X(PackageBody, "PACKAGE BODY")                                                                           \
    X(Type, "TYPE")                                                                                          \
    X(Cluster, "CLUSTER")                                                                                    \
    X(DbLink, "DB LINK")
#define QUARNEL_SECURITY_OBJECT_KINDS(X)                                                                     \
    X(User, "USER")                                                                                          \
    X(Role, "ROLE")                                                                                          \
    X(Profile, "PROFILE")
#define QUARNEL_OBJECT_KINDS(X) QUARNEL_SCHEMA_OBJECT_KINDS(X) QUARNEL_SECURITY_OBJECT_KINDS(X)

namespace objkind {

#define QUARNEL_KIND_ENUMERATOR(name, text) name,
#define QUARNEL_KIND_ONE(name, text) +1
#define QUARNEL_KIND_TEXT(name, text) text,

enum class ObjectKind
{
    QUARNEL_OBJECT_KINDS(QUARNEL_KIND_ENUMERATOR)
};
inline constexpr int kSchemaObjectKindCount = 0 QUARNEL_SCHEMA_OBJECT_KINDS(QUARNEL_KIND_ONE);
inline constexpr int kObjectKindCount = 0 QUARNEL_OBJECT_KINDS(QUARNEL_KIND_ONE);

namespace detail {
inline constexpr const char *kKindTexts[] = {QUARNEL_OBJECT_KINDS(QUARNEL_KIND_TEXT)};
} // namespace detail

#undef QUARNEL_KIND_ENUMERATOR
#undef QUARNEL_KIND_ONE
#undef QUARNEL_KIND_TEXT

// Whether the kind's objects live in the security tree (users, roles, profiles).
constexpr bool isSecurityKind(ObjectKind kind)
{
    return static_cast<int>(kind) >= kSchemaObjectKindCount;
}
// "TABLE", ..., "TYPE", "CLUSTER", "DB LINK", "USER", "ROLE", "PROFILE".
constexpr const char *kindText(ObjectKind kind)
{
    return detail::kKindTexts[static_cast<int>(kind)];
}
// Whether the kind's designer has an edit mode: an index, a synonym and a database
// link are made anew instead, their designers open for reference only.
constexpr bool hasEditMode(ObjectKind kind)
{
    return kind != ObjectKind::Index && kind != ObjectKind::Synonym && kind != ObjectKind::DbLink;
}
// The kind at a place of the list (0 .. kObjectKindCount - 1).
constexpr ObjectKind kindAt(int index)
{
    return static_cast<ObjectKind>(index);
}

// The number of tree kinds of a kind: the type designer's three, one for the others.
inline constexpr int kTypeKindCount = 3;
constexpr int treeKindCount(ObjectKind kind)
{
    return kind == ObjectKind::Type ? kTypeKindCount : 1;
}
// The tree kind strings of a kind: "VARRAY", "NESTED TABLE" and "OBJECT TYPE" for the
// type, "USER", "ROLE" and "PROFILE" for the principals, the kind text otherwise.
QStringList treeKinds(ObjectKind kind);
// One tree kind of a kind: the type's by typeKind (0 .. 2; empty for any other number).
QString treeKind(ObjectKind kind, int typeKind = 0);

// Whether a table's rows, each naming its kind in `kind`, are one per kind of the list
// in its order (the first `count` kinds: kSchemaObjectKindCount for a table of the
// schema kinds). For a static_assert beside the table.
template <typename Row, std::size_t N>
constexpr bool oneRowPerKind(const Row (&rows)[N], int count = kObjectKindCount)
{
    if (N != static_cast<std::size_t>(count))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].kind) != i)
            return false;
    return true;
}
// The same for a table with a row per tree kind: the type's three rows follow each other.
template <typename Row, std::size_t N>
constexpr bool oneRowPerTreeKind(const Row (&rows)[N], int count = kObjectKindCount)
{
    std::size_t at = 0;
    for (int k = 0; k < count; ++k)
        for (int t = 0; t < treeKindCount(kindAt(k)); ++t, ++at)
            if (at >= N || static_cast<int>(rows[at].kind) != k)
                return false;
    return at == N;
}

struct Kind
{
    QString kind;    // "TABLE", ...
    QString caption; // "テーブル", ...: the folder caption and the kind word
    int image;       // the state image of its objects
    // The kind code of CollectDependents (0 TABLE ... 10 TYPE); -1 when the kind
    // has no dependents to re-mark.
    int dependentsCode = -1;
};

// The fifteen folder kinds, in the order their folders appear under a schema: the
// tree kinds of the schema kinds of the list.
const QList<Kind> &folderKinds();
// The position of a folder kind in that order; -1 for any other text.
int folderKindOrder(const QString &kind);
// The folder caption of a kind; empty for any other text.
QString folderCaption(const QString &kind);
// The dependents code of a folder kind; -1 for a kind without one or any other text.
int dependentsCode(const QString &kind);

// The kind word of captions and messages: the folder caption of a folder kind,
// "ユーザー", "ロール" or "プロファイル" for "USER", "ROLE" and "PROFILE"; empty for
// any other text.
QString kindWord(const QString &kind);
// The folder kind of a type designer's TypeKind: 0 "VARRAY", 1 "NESTED TABLE",
// 2 "OBJECT TYPE"; empty for any other number.
QString typeKindString(int typeKind);

} // namespace objkind
