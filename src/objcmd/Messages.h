#pragma once

// The texts of the object commands and the designers, in one place: the refusals,
// questions and captions every designer shares, and those of each designer.

#include <QString>

namespace objmsg {

// ---- refusals of the openers and the save step ----
inline const QString kPrivilegeMissing = QStringLiteral("権限が不足しています。");
inline const QString kDictionaryPrivilegeMissing = QStringLiteral("ディクショナリ参照権限が不足しています。");
inline const QString kNameEmpty = QStringLiteral("名前が入力されていません。");
inline const QString kNameTooLong = QStringLiteral("名前は30バイト以内で指定してください。");
// No identifier holds a double quote: written between quotes, it would end the name
// early and the rest of it would become part of the statement.
inline const QString kNameQuote = QStringLiteral("名前に二重引用符は使用できません。");
// The stored unit designers' source editor holds nothing but blanks.
inline const QString kSourceEmpty = QStringLiteral("ソースが入力されていません。");
// The view designer's query editor holds nothing but blanks.
inline const QString kQueryEmpty = QStringLiteral("問合せテキストが入力されていません。");
inline const QString kCommentTooLong = QStringLiteral("備考は4000バイト以内で指定してください。");
// The view designer's check-option constraint name belongs to another view.
inline const QString kConstraintInUse = QStringLiteral("既存の制約によって既に使用されている名前です。");
// The designer could not read its object: it shows what it has and saves nothing.
inline const QString kHalfLoaded = QStringLiteral("定義の読み込みに失敗したため、保存できません。");

// The kind word + "\"owner\".\"name\"は存在しません。"
QString objectMissing(const QString &kindWord, const QString &owner, const QString &name);
// The kind word + "\"name\"は存在しません。" (users, roles, profiles).
QString principalMissing(const QString &kindWord, const QString &name);
// "スキーマ\"schema\"に" + the kind word + "は存在しません。"
QString kindMissing(const QString &schema, const QString &kindWord);
// The kind word + "\"name\"は存在しています。"
QString nameExists(const QString &kindWord, const QString &name);
// "名前\"name\"は既に使用されています。" (the sequence designer)
QString nameInUse(const QString &name);

// ---- the user designer ----
inline const QString kPasswordEmpty = QStringLiteral("パスワードが入力されていません。");
inline const QString kConfirmEmpty = QStringLiteral("パスワード確認が入力されていません。");
inline const QString kConfirmWrong = QStringLiteral("パスワード確認が正しくありません。");
// Written between double quotes, a quote would end the password early.
inline const QString kPasswordQuote = QStringLiteral("パスワードに二重引用符は使用できません。");
// A quota of "値" whose number was emptied.
inline const QString kQuotaSizeEmpty = QStringLiteral("割当て制限サイズが入力されていません。");
inline const QString kAlreadyAdded = QStringLiteral("は追加済です。");

// ---- questions ----
QString confirmCreate(const QString &kindWord); // "…を作成しますか？"
QString confirmUpdate(const QString &kindWord); // "…を更新しますか？"
QString confirmSaveChanges(const QString &kindWord); // "…の定義が変更されています。保存しますか？"

// ---- a save that failed after some of its statements ran ----
// The server's message; when earlier statements ran, followed by the failing
// statement's first line and that the statements before it were executed.
QString saveFailed(const QString &serverMessage, const QString &failedSql, bool earlierStepsRan);

// ---- the preview ----
inline const QString kShowSQL = QStringLiteral("SQL表示");
inline const QString kHideSQL = QStringLiteral("SQL非表示");

} // namespace objmsg
