#pragma once

// The trigger designer's rules, free of windows and of the database: the trigger as the
// form holds it, its CREATE TRIGGER and ALTER TRIGGER statements and the statements of a
// save, the rows of the schema and database event lists, and the readings of a
// DBA_TRIGGERS row into the form's controls.

#include "objcmd/DesignerSteps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace TriggerRules {

// The window size the designer opens at by default.
constexpr int kDefaultHeight = 679;
constexpr int kDefaultWidth = 560;

// The refusals of the save that only this designer has.
inline const QString kSysTableRefused = QStringLiteral("SYSスキーマ表へのトリガー作成はできません。");
inline const QString kNoEventSelected = QStringLiteral("イベントが選択されていません。");

// What the trigger is defined on (rbTriggerOn1 to rbTriggerOn4).
enum class Target
{
    Table,
    View,
    Schema,
    Database
};

// rbTiming1 (BEFORE), rbTiming2 (AFTER), or neither checked.
enum class Timing
{
    None,
    Before,
    After
};

// The trigger as the form holds it.
struct TriggerDefinition
{
    int mode = 0;         // the designer's EditorMode
    bool replace = false; // 置換
    QString owner;        // cmbTrSchema
    QString name;         // edtTrName: may stand between double quotes
    Target target = Target::Table;
    QString targetOwner; // cmbTSchema or cmbVSchema
    QString targetName;  // cmbTName or cmbVName
    QString schema;      // cmbSchema
    Timing timing = Timing::Before;
    bool insert = false; // 挿入
    bool remove = false; // 削除
    // フィールドの更新 of a table, 更新 of a view.
    bool update = false;
    // The "Y" rows of the column grid in grid order (a table's UPDATE OF).
    QStringList updateColumns;
    // The ticked rows of the target's event list in grid order (schema and database).
    QStringList events;
    bool rowTrigger = false;
    QString refOld;
    QString refNew;
    QString when;         // the condition editor's whole text
    QString body;         // the body editor's text, lines ended by CR LF or LF
    bool enabled = false; // 使用可能
    bool operator==(const TriggerDefinition &other) const = default;
};

// The trigger name: the name edit's text without one pair of enclosing double quotes
// (a lone double quote leaves nothing); neither trimmed nor case-converted.
QString triggerName(const QString &typed);

// The CREATE [OR REPLACE] TRIGGER statement: owner and name, timing, events, target,
// the row-level part of a table or view trigger, then the body's lines, each ended by
// CR LF.
QString createStatement(const TriggerDefinition &trigger);
// ALTER TRIGGER "owner"."name" ENABLE (always in create mode) or DISABLE, with the
// trailing blank.
QString alterStatement(const TriggerDefinition &trigger);
// The statements a save sends: the CREATE (it creates the trigger), left out when
// createRan is that very text (it ran in a save whose ALTER then failed), and the ALTER.
DesignerSteps saveSteps(const TriggerDefinition &trigger, const QString &createRan);

// ---- the event lists ----

// One row of the schema or database event list.
struct EventRow
{
    QString name;
    QString type; // "Database" or "DDL"
    bool operator==(const EventRow &other) const = default;
};
// The rows of the schema (target Schema) or database (target Database) event list for
// a timing (BEFORE unless After); none for a table or view.
QList<EventRow> eventRows(Target target, Timing timing);

// ---- the loading of a DBA_TRIGGERS row ----

// BASE_OBJECT_TYPE: TABLE, VIEW, SCHEMA, or DATABASE once its blanks are trimmed;
// nullopt for anything else.
std::optional<Target> targetOfBaseObjectType(const QString &baseObjectType);
// TRIGGER_TYPE names AFTER (rbTiming2; BEFORE and INSTEAD OF take rbTiming1).
bool isAfterTrigger(const QString &triggerType);
// TRIGGER_TYPE names a row trigger.
bool isRowTrigger(const QString &triggerType);

// The NEW and OLD names of REFERENCING_NAMES (empty when the text has none).
struct ReferencingNames
{
    QString newName;
    QString oldName;
    bool operator==(const ReferencingNames &other) const = default;
};
ReferencingNames referencingNames(const QString &text);

// The table or view events TRIGGERING_EVENT names.
struct DmlEvents
{
    bool insert = false;
    bool remove = false;
    bool update = false;
    bool operator==(const DmlEvents &other) const = default;
};
DmlEvents dmlEvents(const QString &triggeringEvent);

// The schema or database events of TRIGGERING_EVENT: split at " OR ", each name's double
// quotes removed and its blanks trimmed; empty names left out.
QStringList splitEvents(const QString &triggeringEvent);

} // namespace TriggerRules
