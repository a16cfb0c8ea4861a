#pragma once

// The messages and captions of the commands that take a result out of its grid, kept in
// one place so that their wording stays consistent. Each command group keeps its texts in
// a block of its own.

#include <QString>

namespace ResultTexts {

// ---- Result output (export to a workbook or a text file) ----
QString saveResultTitle();
QString saveResultFilter();
QString exportFailed();
QString xlsRefused();
QString lockedFileHint();
QString exportingWait();
QString savingWait();
QString exportDone();
// The encoding failure (which names the character) with the record and field it is in.
QString cannotEncode(const QString &encodingError, qint64 record, const QString &field);

// ---- Tables and views made from a result; return to the display conditions ----
// view: the view command's words, else the table command's.
QString privilegesMissing();
QString createCaption(bool view);
QString createQuestion(bool view);
QString schemaLabel();
QString nameLabel();
QString yesButton();
QString noButton();
QString nameEmpty();
QString nameTooLong();
QString nameInUse(const QString &name);
QString createFailed(bool view);
// The final message; schema is named first when it is not empty.
QString created(bool view, const QString &schema, const QString &name);
QString invalidSuffix();
QString invalidRemark();
// A table or view (kind "VIEW") that is gone: テーブル"OWNER"."NAME"は存在しません。
QString objectMissing(const QString &kind, const QString &owner, const QString &name);

// ---- Editing in the grid ----
// A value the field refuses: 項目"NAME"の値として不正です
QString invalidFieldValue(const QString &field);

} // namespace ResultTexts
