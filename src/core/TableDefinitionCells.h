#pragma once

// The cells of a table definition workbook's table sheet that are read back: the
// definition documents write them and the table designer's import reads them, so both
// take their places and labels from here.

#include <QString>
#include <QStringList>

namespace definition {

// The cells the table designer reads back (rows 1-based, columns 0-based as A = 0).
namespace TableDefinitionCells {
inline constexpr int TableNameRow = 3; // C3: the table name
inline constexpr int TableNameColumn = 2;
inline constexpr int FieldTitleRow = 10; // A10: "フィールド"
inline constexpr int FieldHeaderRow = 11;
inline constexpr int FirstFieldRow = 12;
inline constexpr int NumberColumn = 0;   // A
inline constexpr int NameColumn = 1;     // B: field, constraint or index name
inline constexpr int DataTypeColumn = 3; // D; the constraint's type too
inline constexpr int SizeColumn = 4;     // E; the constraint's key columns too
inline constexpr int ScaleColumn = 5;    // F
inline constexpr int NotNullColumn = 6;  // G
inline constexpr int DefaultColumn = 7;  // H
inline constexpr int CommentColumn = 8;  // I
// The constraint title lies this many rows below the last field row, its first row
// two rows below the title.
inline constexpr int ConstraintTitleOffset = 2;
inline constexpr int ConstraintFirstRowOffset = 2;
inline constexpr int TemplateRows = 50;
} // namespace TableDefinitionCells

// The labels the designer checks.
inline QString fieldTitle()
{
    return QStringLiteral("フィールド");
}

// A11 to I11, C11 empty.
inline QStringList fieldHeaderLabels()
{
    return {QStringLiteral("No"),       QStringLiteral("フィールド名"), QString(),
            QStringLiteral("データ型"), QStringLiteral("サイズ"),       QStringLiteral("小数"),
            QStringLiteral("Not Null"), QStringLiteral("デフォルト値"), QStringLiteral("コメント")};
}

inline QString constraintTitle()
{
    return QStringLiteral("制約");
}

inline QString coverSheetName()
{
    return QStringLiteral("表紙");
}

} // namespace definition
