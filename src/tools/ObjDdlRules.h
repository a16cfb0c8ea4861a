#pragma once

// The object source window's rules that need no widget: which kind and which objects
// a run covers, its caption, its name list and the warning when that list is empty,
// the name Save As proposes and the file's text.

#include "dictionary/DictStatements.h"

#include <QString>

namespace objddl {

inline const QString kWindowCaption = QStringLiteral("オブジェクトソース");
inline const QString kWaitText = QStringLiteral("オブジェクトソースを取得しています．．．．．");
inline const QString kSaveAsTitle = QStringLiteral("オブジェクトソースを別名で保存");
inline const QString kSaveAsFilter = QStringLiteral("SQL ファイル (*.sql)|*.sql|すべてのファイル (*.*)|*.*");
inline const QString kFileExists =
    QStringLiteral("指定したファイル名は既に存在します。別の名前を指定してください。");
// The wait box shows only when a run lasts this long.
constexpr int kWaitBoxDelayMs = 2000;

// One of the fifteen schema kinds, by its object tree kind string.
struct SchemaKind
{
    QString type;        // "TABLE" ... "DB LINK"
    QString captionWord; // " テーブル": after the schema in a folder's caption
    QString missing;     // "テーブルが存在しません。"
    QString fileWord;    // "テーブル.sql"; empty for the six kinds without one
};
// The kind of a tree kind string, in the order the kinds are tested; nullptr for any
// other text.
const SchemaKind *schemaKind(const QString &type);

// What the opener tells the window: ObjectSourceKind, the focused nodes.
struct RunInput
{
    int sourceKind = 0; // 0 schema objects, 1 role, 2 profile, 3 user
    // Object tree: the focused node's level (-1 none), its kind string, SelectedSchema
    // and SelectedObject.
    int treeLevel = -1;
    QString treeType;
    QString schema;
    QString object;
    // Security tree: the focused node's level (-1 none) and its name.
    int securityLevel = -1;
    QString securityName;
};

// What a run does.
struct RunPlan
{
    // The schema kind string, or "ROLE", "PROFILE", "USER"; empty: no kind matched,
    // nothing is read and the window opens empty.
    QString kind;
    bool security = false;
    // The schema the objects belong to (schema kinds).
    QString schema;
    QString caption = kWindowCaption;
    // The name list; the security kinds have no ALL_ form.
    dict::DictStatement names;
    // The warning when the list is empty.
    QString missing;
};
RunPlan planRun(const RunInput &input);

// The name Save As proposes: schema + the kind's file word at a kind folder (level
// 1), the previous name for the kinds without a file word, the object + ".sql"
// elsewhere.
QString proposedFileName(int treeLevel, const QString &treeType, const QString &schema, const QString &object,
                         const QString &previous);

// The file Save As writes: the editor's lines, each ended by CR LF.
QString fileText(const QString &editorText);

} // namespace objddl
