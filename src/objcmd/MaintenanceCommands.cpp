// The index rebuild and the table maintenance commands of the worksheet: rebuilding
// the focused index or every index of the schema, switching all constraints of a table
// on or off, emptying a table, opening a table's branches and copying the column
// names of a table or view; and the main window's handlers of these and the compiles.

#include "objcmd/MaintenanceCommands.h"

#include "app/SQLMain.h"
#include "dictionary/MaintenanceStatements.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropCommands.h"
#include "objcmd/MaintenanceRules.h"
#include "objcmd/Messages.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QApplication>
#include <QClipboard>
#include <QTreeWidget>

#include <exception>
#include <optional>

namespace {

using Col = TfmSQLChild::ObjTreeColumn;

constexpr int kFolderLevel = 1;
constexpr int kObjectLevel = 2;

const QString kIndexWord = QStringLiteral("インデックス");

bool askYes(QWidget *parent, const QString &text)
{
    return MessageBoxes::confirmYesNo(parent, text) == MessageBoxes::Answer::Yes;
}

// One index as a whole, or each of its partitions in the tablespace it already uses.
void rebuildOne(OraQuery *query, const QString &schema, const QString &index, bool partitioned)
{
    if (!partitioned) {
        objcmd::executeStatement(query, objcmd::rebuildIndexStatement(schema, index));
        return;
    }
    const objcmd::DictRows partitions =
        objcmd::readDictionary(query, dict::rebuiltIndexPartitions(schema, index));
    for (const QStringList &partition : partitions.rows)
        objcmd::executeStatement(
            query, objcmd::rebuildPartitionStatement(schema, index, partition.value(0), partition.value(1)));
}

void rebuildIndex(TfmSQLChild *w)
{
    QTreeWidgetItem *node = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    const int level = TfmSQLChild::objTreeLevel(node);
    if ((level != kFolderLevel && level != kObjectLevel) ||
        node->text(Col::dxObjType) != QLatin1String("INDEX"))
        return;
    const QString schema = w->SelectedSchema;
    const QString name = level == kObjectLevel ? w->SelectedObject : QString();
    OraQuery *query = w->DictQuery;

    if (objcmd::readDictionary(query, dict::rebuiltIndexes(schema, name)).isEmpty()) {
        MessageBoxes::warning(w, level == kObjectLevel ? objmsg::objectMissing(kIndexWord, schema, name)
                                                       : objmsg::kindMissing(schema, kIndexWord));
        return;
    }
    if (!objcmd::hasSystemPrivilege(query, QStringLiteral("ALTER ANY INDEX"))) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    if (!askYes(w, objcmd::kRebuildQuestion))
        return;

    objcmd::SqlWaitCursor cursor;
    QString current;
    try {
        if (level == kFolderLevel) {
            const objcmd::DictRows indexes = objcmd::readDictionary(query, dict::rebuiltIndexList(schema));
            for (const QStringList &index : indexes.rows) {
                current = index.value(0);
                rebuildOne(query, schema, current, index.value(1) == QLatin1String("YES"));
            }
        } else {
            current = name;
            const QString partitioned =
                objcmd::readDictionary(query, dict::indexPartitioned(schema, name)).first();
            rebuildOne(query, schema, name, partitioned == QLatin1String("YES"));
        }
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, objcmd::rebuildFailureText(objcmd::errorText(error), schema, current));
        return;
    }
    objcmd::beepAfterSuccess();
}

void setConstraintsEnabled(TfmSQLChild *w, int mode)
{
    const bool disable = mode == 1;
    if (!askYes(w, objcmd::constraintSwitchQuestion(disable)))
        return;
    const QString schema = w->SelectedSchema;
    const QString table = w->SelectedObject;
    OraQuery *query = w->DictQuery;
    std::optional<Desktop::WaitCursor> wait(std::in_place);
    try {
        w->Session->startTransaction();
        const objcmd::DictRows constraints =
            objcmd::readDictionary(query, dict::switchedConstraints(schema, table));
        for (const QStringList &constraint : constraints.rows)
            objcmd::executeStatement(
                query, objcmd::constraintSwitchStatement(schema, table, constraint.value(0), disable));
        w->Session->commit();
    } catch (const std::exception &error) {
        query->close();
        try {
            w->Session->rollback();
        } catch (const std::exception &) {
            // A session that cannot roll back has no work left to undo.
        }
        wait.reset();
        MessageBoxes::warning(w, objcmd::constraintSwitchFailure(disable, objcmd::errorText(error)));
        return;
    }
    objcmd::beepAfterSuccess();
    wait.reset();
    MessageBoxes::information(w, objcmd::constraintSwitchDone(disable));
}

void truncateTable(TfmSQLChild *w)
{
    QTreeWidgetItem *node = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    if (TfmSQLChild::objTreeLevel(node) != kObjectLevel ||
        node->text(Col::dxObjType) != QLatin1String("TABLE"))
        return;
    const QString schema = w->SelectedSchema;
    const QString table = w->SelectedObject;
    OraQuery *query = w->DictQuery;
    if (objcmd::readDictionary(query, dict::tableExists(schema, table)).isEmpty()) {
        MessageBoxes::warning(w, objmsg::objectMissing(QStringLiteral("テーブル"), schema, table));
        return;
    }
    // Two beeps whatever Beep1 says: the rows cannot come back.
    objcmd::beepTimes(2);
    if (!objcmd::askNoFocused(w, objcmd::truncateQuestion(schema, table), MessageBoxes::Icon::Question))
        return;
    objcmd::SqlWaitCursor cursor;
    try {
        objcmd::executeStatement(query, objcmd::truncateStatement(schema, table));
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, objcmd::truncateFailure(objcmd::errorText(error)));
        return;
    }
    objcmd::beepAfterSuccess();
}

void expandTableNodes(TfmSQLChild *w)
{
    QTreeWidgetItem *node = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    if (!node)
        return;
    const Desktop::WaitCursor wait;
    // Opening loads what is opened: the table's two branches, then their entries.
    if (node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
        node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        node->child(i)->setExpanded(true);
    w->dxObjTree->setCurrentItem(node);
    node->setSelected(true);
}

void copyFieldNames(TfmSQLChild *w)
{
    QTreeWidgetItem *node = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    const QTreeWidgetItem *folder = node ? node->parent() : nullptr;
    const bool table = folder && folder->text(Col::dxObjType) == QLatin1String("TABLE");
    const QString schema = w->SelectedSchema;
    const QString name = w->SelectedObject;
    const dict::DictStatement exists =
        table ? dict::tableExists(schema, name) : dict::viewExists(schema, name);
    if (objcmd::readDictionary(w->DictQuery, exists).isEmpty()) {
        MessageBoxes::warning(
            w, objmsg::objectMissing(table ? QStringLiteral("テーブル") : QStringLiteral("ビュー"), schema,
                                     name));
        return;
    }
    QApplication::clipboard()->setText(objcmd::fieldNamesText(w->tableColumnNames(schema, name)));
}

} // namespace

void TfmSQLChild::RebuildIndex()
{
    objcmd::runMaintenanceGuarded(this, [this] { rebuildIndex(this); });
}
void TfmSQLChild::SetConstraintsEnabled(int mode)
{
    objcmd::runMaintenanceGuarded(this, [this, mode] { setConstraintsEnabled(this, mode); });
}
void TfmSQLChild::TruncateTable()
{
    objcmd::runMaintenanceGuarded(this, [this] { truncateTable(this); });
}
void TfmSQLChild::ExpandTableNodes()
{
    objcmd::runMaintenanceGuarded(this, [this] { expandTableNodes(this); });
}
void TfmSQLChild::CopyFieldNames()
{
    objcmd::runMaintenanceGuarded(this, [this] { copyFieldNames(this); });
}

namespace objcmd {

void runMaintenanceGuarded(TfmSQLChild *w, const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &error) {
        if (w->DictQuery)
            w->DictQuery->close();
        w->AppException(error);
    }
}

void registerCompileAndMaintenanceCommands()
{
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    const auto set = [](const char *name, std::function<void()> handler) {
        fmSQLMain->setCommandHandler(QString::fromLatin1(name), std::move(handler));
    };
    set("dxCompileView", on([](TfmSQLChild *c) { c->CompileViews(); }));
    set("dxCompileFunc", on([](TfmSQLChild *c) { c->CompileFunctions(); }));
    set("dxCompileProc", on([](TfmSQLChild *c) { c->CompileProcedures(); }));
    set("dxCompileTrigger", on([](TfmSQLChild *c) { c->CompileTriggers(); }));
    set("dxCompilePkg", on([](TfmSQLChild *c) { c->CompilePackages(); }));
    set("dxCompilePkgBody", on([](TfmSQLChild *c) { c->CompilePackageBodies(); }));
    set("dxRebuildIndex", on([](TfmSQLChild *c) { c->RebuildIndex(); }));
    set("dxConstEffective", on([](TfmSQLChild *c) { c->SetConstraintsEnabled(0); }));
    set("dxConstInvalidity", on([](TfmSQLChild *c) { c->SetConstraintsEnabled(1); }));
    set("dxTruncateTbl", on([](TfmSQLChild *c) { c->TruncateTable(); }));
    set("dxTblExpand", on([](TfmSQLChild *c) { c->ExpandTableNodes(); }));
    set("dxCopyFieldName", on([](TfmSQLChild *c) { c->CopyFieldNames(); }));
    set("dxCopyVFieldName", on([](TfmSQLChild *c) { c->CopyFieldNames(); }));
    // The handlers are there now: the focused node decides again what is offered.
    if (TfmSQLChild *active = activeSQLChild())
        active->SetObjMenuEnabled();
}

} // namespace objcmd
