#pragma once

#include <QString>

// One table of the table definition document: chosen in the table selection dialog
// (owner and name, SameNameNo -1), numbered and named by the document writer.
struct TeigiTblR
{
    QString Owner;
    QString TableName;
    // The table's comment without line breaks and TABs, kept by the writer.
    QString Comments;
    // The number among the chosen tables of the same name; -1 not yet numbered.
    qint32 SameNameNo = -1;
    QString SheetName;
};
