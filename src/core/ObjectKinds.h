#pragma once

// The kinds of schema objects and security principals as the object tree, the
// object commands and the designers name them: the tree's kind strings in their
// folder order, each with its folder caption (which is also the kind word of
// captions and messages), its state image and the code its dependents are collected
// under. The object tree and the designers share this one table.

#include <QList>
#include <QString>

namespace objkind {

struct Kind
{
    QString kind;    // "TABLE", ...
    QString caption; // "テーブル", ...: the folder caption and the kind word
    int image;       // the state image of its objects
    // The kind code of CollectDependents (0 TABLE ... 10 TYPE); -1 when the kind
    // has no dependents to re-mark.
    int dependentsCode = -1;
};

// The fifteen folder kinds, in the order their folders appear under a schema.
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
