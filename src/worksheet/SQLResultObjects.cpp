// A table or view made from the statement behind a result, shown in the object tree;
// and the way back from a result of the display conditions to the dialog.

#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/ApplicationErrors.h"
#include "core/Settings.h"
#include "dictionary/DependentStatements.h"
#include "dictionary/DictStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "results/ResultObjects.h"
#include "results/ResultTexts.h"
#include "results/SelSchema.h"
#include "worksheet/StatementText.h"
#include "worksheet/WorksheetRun.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace WorksheetRun;

namespace {

// The hourglass until the end of the scope or until released earlier.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { release(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

std::optional<bool> TfmSQLChild::holdsPrivilege(const QString &privilege)
{
    try {
        DictQuery->close();
        DictQuery->setSql(StatementText::privilegeTestSql(privilege));
        DictQuery->open();
        const bool held = DictQuery->recordCount() > 0;
        DictQuery->close();
        return held;
    } catch (const OraDbException &e) {
        DictQuery->close();
        reportApplicationError(e.error());
        return std::nullopt;
    }
}

void TfmSQLChild::CreateTableFromResult()
{
    createObjectFromResult(false);
}

void TfmSQLChild::CreateViewFromResult()
{
    createObjectFromResult(true);
}

void TfmSQLChild::createObjectFromResult(bool view)
{
    ResultTab *tab = resultTab(currentTabIndex(), currentResultIndex());
    if (!tab || !tab->sqlMemo || !DictQuery || ReadOnlyConnection)
        return;
    const QString source = tab->sqlMemo->toPlainText().trimmed();
    const QString kind = view ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
    const QString anyPrivilege =
        view ? QStringLiteral("CREATE ANY VIEW") : QStringLiteral("CREATE ANY TABLE");
    const QString plainPrivilege = view ? QStringLiteral("CREATE VIEW") : QStringLiteral("CREATE TABLE");

    // The ANY privilege lets the object go into any schema. Without it the object
    // may only go into the own schema, which the plain privilege must allow; that is
    // decided on the schema the object goes into, known only after the naming.
    const std::optional<bool> any = holdsPrivilege(anyPrivilege);
    if (!any)
        return;
    const auto mayCreateIn = [&](const QString &schema) {
        if (*any)
            return true;
        if (schema == LoginUser) {
            const std::optional<bool> plain = holdsPrivilege(plainPrivilege);
            if (!plain)
                return false;
            if (*plain)
                return true;
        }
        MessageBoxes::warning(this, ResultTexts::privilegesMissing());
        return false;
    };

    TargetSchema.clear();
    TargetName.clear();

    const bool chosen = Settings.SelSchema;
    if (chosen) {
        // The user names the schema and the object; a name in use is refused in the dialog.
        QStringList roots;
        for (int i = 0; dxObjTree && i < dxObjTree->topLevelItemCount(); ++i)
            roots << dxObjTree->topLevelItem(i)->text(dxObjName);
        TfmSelSchema dialog(
            roots, LoginUser, view,
            [this](const QString &schema, const QString &name,
                   const QString &objectKind) -> std::optional<bool> {
                try {
                    openDictionaryQuery(dict::objectNameInUse(schema, name, objectKind));
                    const bool taken = DictQuery->recordCount() > 0;
                    DictQuery->close();
                    return taken;
                } catch (const OraDbException &e) {
                    DictQuery->close();
                    reportApplicationError(e.error());
                    return std::nullopt;
                }
            },
            this);
        if (dialog.run()) {
            TargetSchema = dialog.TargetSchema;
            TargetName = dialog.TargetName;
        }
        if (TargetSchema.isEmpty() || TargetName.isEmpty())
            return;
        if (!mayCreateIn(TargetSchema))
            return;
    } else {
        // In the own schema, under a name made from the time that no object has yet.
        TargetSchema = LoginUser;
        if (!mayCreateIn(TargetSchema))
            return;
        if (MessageBoxes::confirmYesNo(this, ResultTexts::createQuestion(view)) != MessageBoxes::Answer::Yes)
            return;
        const QString prefix = view ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        for (;;) {
            const QString name = ResultObjects::automaticName(prefix, QDateTime::currentDateTime());
            try {
                openDictionaryQuery(view ? dict::viewExists(TargetSchema, name)
                                         : dict::tableExists(TargetSchema, name));
            } catch (const OraDbException &e) {
                DictQuery->close();
                reportApplicationError(e.error());
                return;
            }
            const bool taken = DictQuery->recordCount() > 0;
            DictQuery->close();
            if (!taken) {
                TargetName = name;
                break;
            }
        }
    }

    // The CREATE ... AS of the result's statement.
    BusyCursor busy;
    const QString statement = ResultObjects::creationStatement(view, TargetSchema, TargetName, source);
    TargetName = ResultObjects::withoutSurroundingQuotes(TargetName);
    try {
        DictQuery->close();
        DictQuery->setSql(statement);
        DictQuery->execute();
        DictQuery->close();
    } catch (const OraDbException &e) {
        DictQuery->close();
        busy.release();
        MessageBoxes::warning(this, ResultTexts::createFailed(view) + u'\n' + e.message());
        return;
    }

    // The tree's after-save sequence puts the node into its loaded folder (made
    // and moved into place when the schema had none) or reloads an unloaded schema.
    ShowSavedObject(TargetSchema, kind, TargetName);
    if (view && dxObjTree) {
        QTreeWidgetItem *root = nullptr;
        for (int i = 0; i < dxObjTree->topLevelItemCount() && !root; ++i)
            if (dxObjTree->topLevelItem(i)->text(dxObjName) == TargetSchema)
                root = dxObjTree->topLevelItem(i);
        QTreeWidgetItem *folder = TfmSQLChild::objChildOfKind(root, kind);
        QTreeWidgetItem *node = nullptr;
        for (int i = 0; folder && i < folder->childCount() && !node; ++i)
            if (folder->child(i)->text(dxObjName) == TargetName)
                node = folder->child(i);
        if (node) {
            try {
                openDictionaryQuery(dict::objectStatus(TargetSchema, TargetName, kind));
                if (DictQuery->recordCount() > 0) {
                    const QString objectName = DictQuery->fieldText(0);
                    const bool valid = DictQuery->fieldText(1) == QLatin1String("VALID");
                    node->setText(dxObjNameST,
                                  valid ? objectName : objectName + ResultTexts::invalidSuffix());
                    node->setText(dxObjRemarks1, valid ? QString() : ResultTexts::invalidRemark());
                }
                DictQuery->close();
            } catch (const OraDbException &e) {
                DictQuery->close();
                reportApplicationError(e.error());
            }
            if (dxObjTree->currentItem() == node)
                ShowObjProperty();
        }
    }
    if (Settings.Beep1)
        Desktop::beep();

    busy.release();
    MessageBoxes::information(this,
                              ResultTexts::created(view, chosen ? QString() : TargetSchema, TargetName));
}

void TfmSQLChild::ReturnToCondition()
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    ResultTab *tab = resultTab(k, r);
    if (!tab || !DictQuery || tab->condition.Owner.isEmpty())
        return;
    // Unapplied edits would go with the re-run: asked before anything else.
    if (!ConfirmDiscardResultEdits(k, r, ResultStatusText::kUnappliedEditsCondition))
        return;

    // The conditions dialog opens on the object the result came from.
    const ConditionObjR object = tab->condition;
    ConditionOwner = object.Owner;
    ConditionName = object.Name;
    ConditionKind = object.Kind;
    const auto clearConditions = [this] {
        ConditionOwner.clear();
        ConditionName.clear();
        ConditionKind.clear();
    };

    // The object must still be there.
    const bool table = object.Kind == QLatin1String("TABLE");
    bool found = false;
    try {
        openDictionaryQuery(table ? dict::tableExists(object.Owner, object.Name)
                                  : dict::viewExists(object.Owner, object.Name));
        found = DictQuery->recordCount() > 0;
        DictQuery->close();
    } catch (const OraDbException &e) {
        DictQuery->close();
        clearConditions();
        reportApplicationError(e.error());
        return;
    }
    if (!found) {
        MessageBoxes::warning(this, ResultTexts::objectMissing(object.Kind, object.Owner, object.Name));
        clearConditions();
        return;
    }

    {
        const BusyCursor busy;
        if (ConditionDialogOpener)
            ConditionDialogOpener(this);
    }

    // The statement the dialog built replaces the result's own and runs at once.
    if (!PendingSQL.isEmpty()) {
        // The tab may have gone while the dialog was open.
        tab = resultTab(k, r);
        const QString pending = PendingSQL;
        PendingSQL.clear();
        if (tab) {
            tab->textView->setText(pending);
            tab->sqlMemo->setPlainText(pending);
            QString shown = pending;
            shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
            tab->sqlEdit->setText(shown);
            tab->sqlEdit->setCursorPosition(0);
            QStringList columns;
            try {
                // Views list their columns in the same dictionary view as tables.
                columns = tableColumnNames(object.Owner, object.Name);
            } catch (const OraDbException &e) {
                DictQuery->close();
                clearConditions();
                reportApplicationError(e.error());
                return;
            }
            const ResultObjects::ConditionStatement rewritten =
                ResultObjects::conditionStatementWithRowId(pending, columns);
            tab->sql = rewritten.sql;
            tab->table->setKeyFields(rewritten.editable ? QStringLiteral("ROWID") : QString());
            // The user let the edits go above; the re-run must not ask again.
            if (tab->table->isActive()) {
                if (tab->table->modified())
                    tab->table->cancel();
                if (tab->table->updatesPending())
                    tab->table->cancelUpdates();
            }
            RequeryResult();
        }
    }

    clearConditions();
}

void TfmSQLChild::showReturnToCondition(int k, int r)
{
    const ResultTab *tab = resultTab(k, r);
    const bool fromConditions = tab && !tab->condition.Owner.isEmpty();
    setCommand(QStringLiteral("dxRtnCondition"), fromConditions, fromConditions);
}

void TfmSQLChild::registerResultObjectCommands()
{
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    fmSQLMain->setCommandHandler(QStringLiteral("dxResultToTbl"),
                                 on([](TfmSQLChild *c) { c->CreateTableFromResult(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxResultToView"),
                                 on([](TfmSQLChild *c) { c->CreateViewFromResult(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxRtnCondition"),
                                 on([](TfmSQLChild *c) { c->ReturnToCondition(); }));
}
