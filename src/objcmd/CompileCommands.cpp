// The six compiles of the worksheet: the focused object, or every object of the
// focused kind folder, compiled one after another under the wait box, with the
// validity of each one's dependents shown anew and the focused branch reloaded at the
// end.

#include "core/Settings.h"
#include "dictionary/MaintenanceStatements.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropCommands.h"
#include "objcmd/MaintenanceCommands.h"
#include "objcmd/MaintenanceRules.h"
#include "objcmd/Messages.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WaitMsg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>
#include <optional>

namespace {

using objcmd::CompileKind;
using Col = TfmSQLChild::ObjTreeColumn;

constexpr int kFolderLevel = 1;
constexpr int kObjectLevel = 2;
constexpr int kCompileBoxHeight = 112;
// The statement, the dependents collected, their validity shown.
constexpr int kStepsPerName = 3;

// The box repaints; no input is taken meanwhile, the main window's commands included,
// so nothing can close the worksheet or start another command under the batch.
void repaintOnly()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void stepBar(TfmWaitMsg *box)
{
    box->pbWait->setValue(box->pbWait->value() + 1);
}

// The loaded body node of a compiled package shows the body's validity at once: the
// compile of the package heading may have made it invalid, or valid again.
void markPackageBody(TfmSQLChild *w, const QString &schema, const QString &name)
{
    QTreeWidgetItem *folder =
        objcmd::kindFolder(objcmd::schemaRoot(w->dxObjTree, schema), QStringLiteral("PACKAGE BODY"));
    QTreeWidgetItem *body = nullptr;
    for (int i = 0; folder && i < folder->childCount() && !body; ++i)
        if (folder->child(i)->text(Col::dxObjName) == name)
            body = folder->child(i);
    if (!body)
        return;
    const objcmd::DictRows status =
        objcmd::readDictionary(w->DictQuery, dict::packageBodyStatus(schema, name));
    TfmSQLChild::markObjectStatus(body, name,
                                  status.value(0, QStringLiteral("STATUS")) == QLatin1String("VALID"));
}

// The batch over names; the failure text when CmplErrStp stopped it.
std::optional<QString> compileBatch(TfmSQLChild *w, CompileKind kind, const QString &schema,
                                    const QStringList &names, TfmWaitMsg *box)
{
    OraQuery *query = w->DictQuery;
    for (const QString &name : names) {
        box->Label1->setText(schema + u'.' + name);
        repaintOnly();
        try {
            // A unit the compile leaves invalid is no refusal: the server completes the
            // statement with a warning, and the refreshed tree shows the mark.
            objcmd::executeStatement(query, objcmd::compileStatement(kind, schema, name, Settings.CmplDbg));
            stepBar(box);
            w->CollectDependents(schema, name, objcmd::compileDependentsCode(kind));
            stepBar(box);
            w->RefreshDependentStatus();
            stepBar(box);
            if (kind == CompileKind::Package)
                markPackageBody(w, schema, name);
        } catch (const std::exception &error) {
            query->close();
            if (Settings.CmplErrStp)
                return objcmd::compileFailureText(kind, objcmd::errorText(error));
        }
    }
    return std::nullopt;
}

void compileObjects(TfmSQLChild *w, CompileKind kind)
{
    QTreeWidgetItem *node = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    const int level = TfmSQLChild::objTreeLevel(node);
    if (level != kFolderLevel && level != kObjectLevel)
        return;
    const QString schema = w->SelectedSchema;
    const QString name = level == kObjectLevel ? w->SelectedObject : QString();
    const QString nodeKind = objcmd::compileNodeKind(kind);
    const QString word = objcmd::compileKindWord(kind);
    OraQuery *query = w->DictQuery;

    const objcmd::DictRows found = objcmd::readDictionary(
        query, dict::compiledObjects(nodeKind, schema, name, objcmd::compileExistenceSkipsRecycled(kind)));
    if (found.isEmpty()) {
        MessageBoxes::warning(w, level == kObjectLevel ? objmsg::objectMissing(word, schema, name)
                                                       : objmsg::kindMissing(schema, word));
        return;
    }
    if (!objcmd::hasSystemPrivilege(query, objcmd::compilePrivilege(kind))) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    if (MessageBoxes::confirmYesNo(w, objcmd::compileQuestion(kind, schema, name)) !=
        MessageBoxes::Answer::Yes)
        return;

    QStringList names;
    if (level == kObjectLevel) {
        names << name;
    } else {
        const objcmd::DictRows rows = objcmd::readDictionary(
            query, dict::compiledObjects(nodeKind, schema, QString(), objcmd::compileIsStoredCode(kind)));
        for (const QStringList &row : rows.rows)
            names << row.value(0);
    }

    objcmd::SqlWaitCursor cursor;
    w->setEnabled(false);
    auto *box = new TfmWaitMsg(w);
    box->btnCancel->hide();
    box->resize(box->width(), kCompileBoxHeight);
    box->pbWait->setRange(0, kStepsPerName * int(names.size()));
    box->pbWait->setValue(0);
    box->Label1->setText(names.isEmpty() ? QString() : schema + u'.' + names.first());
    box->Label2->setText(objcmd::kCompileRunning);
    box->show();
    repaintOnly();

    std::optional<QString> failure;
    try {
        failure = compileBatch(w, kind, schema, names, box);
    } catch (...) {
        // Only the labels and the bar run outside the batch's own guard; the worksheet
        // must not stay disabled whatever happens.
        delete box;
        w->setEnabled(true);
        throw;
    }

    box->hide();
    box->close();
    delete box;
    w->setEnabled(true);
    w->setFocus();
    w->RefreshSchemaTree();
    cursor.release();
    if (failure)
        MessageBoxes::warning(w, *failure);
}

} // namespace

void TfmSQLChild::CompileViews()
{
    objcmd::runMaintenanceGuarded(this, [this] { compileObjects(this, CompileKind::View); });
}
void TfmSQLChild::CompileFunctions()
{
    objcmd::runMaintenanceGuarded(this, [this] { compileObjects(this, CompileKind::Function); });
}
void TfmSQLChild::CompileProcedures()
{
    objcmd::runMaintenanceGuarded(this, [this] { compileObjects(this, CompileKind::Procedure); });
}
void TfmSQLChild::CompileTriggers()
{
    objcmd::runMaintenanceGuarded(this, [this] { compileObjects(this, CompileKind::Trigger); });
}
void TfmSQLChild::CompilePackages()
{
    objcmd::runMaintenanceGuarded(this, [this] { compileObjects(this, CompileKind::Package); });
}
void TfmSQLChild::CompilePackageBodies()
{
    objcmd::runMaintenanceGuarded(this, [this] { compileObjects(this, CompileKind::PackageBody); });
}
