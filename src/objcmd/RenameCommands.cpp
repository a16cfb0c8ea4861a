// The table, index and view renames of the worksheet: the new name from an input
// box, checked before any statement, and the focused node renamed afterwards.

#include "core/Settings.h"
#include "dictionary/DropStatements.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropCommands.h"
#include "objcmd/DropRules.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "saved/ConditionFolders.h"
#include "worksheet/SQLChild.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace {

using objcmd::RenameKind;
using Col = TfmSQLChild::ObjTreeColumn;

// The focused object node, or nullptr when the focus is elsewhere.
QTreeWidgetItem *objectNode(TfmSQLChild *w)
{
    QTreeWidgetItem *node = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    return TfmSQLChild::objTreeLevel(node) == 2 ? node : nullptr;
}

// The new name as typed; nothing when the user cancelled, left it empty or kept
// the name, or after the warning on a name the server could not take.
std::optional<QString> askNewName(TfmSQLChild *w, RenameKind kind, const QString &current)
{
    QInputDialog box(w);
    box.setWindowTitle(objcmd::renameCaption(kind));
    box.setLabelText(objcmd::renamePrompt(kind));
    box.setTextValue(current);
    // Wide enough for the caption beside the title bar's buttons and for a name of
    // thirty characters.
    // The dialog sizes itself to its contents: the edit carries the width.
    const QFontMetrics metrics(box.font());
    const int wanted = std::max({320, metrics.horizontalAdvance(box.windowTitle()) + 120,
                                 metrics.horizontalAdvance(QString(30, u'W')) + 24});
    if (auto *edit = box.findChild<QLineEdit *>())
        edit->setMinimumWidth(wanted - 24);
    box.setMinimumWidth(wanted);
    QString typed = box.exec() == QDialog::Accepted ? box.textValue() : current;
    if (typed.isEmpty() || typed == current)
        return std::nullopt;
    const QString problem = objcmd::byteLimitProblem(typed, objcmd::kNameBytes, objcmd::renameTooLong(kind));
    if (!problem.isEmpty()) {
        MessageBoxes::warning(w, problem);
        return std::nullopt;
    }
    return typed;
}

bool hasAnyOrGrant(OraQuery *query, const QString &privilege, const QString &owner, const QString &name)
{
    return objcmd::hasSystemPrivilege(query, privilege) ||
           objcmd::hasObjectGrant(query, owner, name, QStringLiteral("ALTER"));
}

// The node takes the new name and is sorted into its folder and focused.
void showRenamed(TfmSQLChild *w, QTreeWidgetItem *node, const QString &newName)
{
    node->setText(Col::dxObjName, newName);
    w->SelectedObject = newName;
    w->SortAndSelectObjectNode(node->parent());
}

void renameTable(TfmSQLChild *w)
{
    QTreeWidgetItem *node = objectNode(w);
    if (!node)
        return;
    const QString owner = w->SelectedSchema;
    const QString oldName = w->SelectedObject;
    OraQuery *query = w->DictQuery;
    if (objcmd::readDictionary(query, dict::dropObjectExists(QStringLiteral("TABLE"), owner, oldName))
            .isEmpty()) {
        MessageBoxes::warning(w, objmsg::objectMissing(QStringLiteral("テーブル"), owner, oldName));
        return;
    }
    if (!hasAnyOrGrant(query, QStringLiteral("ALTER ANY TABLE"), owner, oldName)) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    const std::optional<QString> newName = askNewName(w, RenameKind::Table, oldName);
    if (!newName)
        return;
    if (!objcmd::readDictionary(query, dict::dropObjectExists(QStringLiteral("TABLE"), owner, *newName))
             .isEmpty()) {
        MessageBoxes::warning(w, objcmd::renameNameInUse(RenameKind::Table, *newName));
        return;
    }
    objcmd::SqlWaitCursor cursor;
    try {
        w->CollectDependents(owner, oldName, 0);
        objcmd::executeStatement(query, objcmd::renameTableStatement(owner, oldName, *newName));
        w->RefreshDependentStatus();
        ConditionFiles::moveConditions(w->ConnectHost, w->ConnectSID, owner, oldName, *newName);
        node->setText(Col::dxObjNameST, *newName);
        showRenamed(w, node, *newName);
        objcmd::beepAfterSuccess();
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, objcmd::renameFailureText(RenameKind::Table, objcmd::errorText(error)));
    }
}

void renameIndex(TfmSQLChild *w)
{
    QTreeWidgetItem *node = objectNode(w);
    if (!node)
        return;
    const QString owner = w->SelectedSchema;
    const QString oldName = w->SelectedObject;
    OraQuery *query = w->DictQuery;
    if (objcmd::readDictionary(query, dict::indexExists(owner, oldName)).isEmpty()) {
        MessageBoxes::warning(w, objmsg::objectMissing(QStringLiteral("インデックス"), owner, oldName));
        return;
    }
    const objcmd::DictRows constraint = objcmd::readDictionary(query, dict::constraintOfName(owner, oldName));
    QString constraintType = constraint.value(0, QStringLiteral("CONSTRAINT_TYPE"));
    QString table = constraint.value(0, QStringLiteral("TABLE_NAME"));
    // Only the key the index itself backs goes with it: a check or foreign key that
    // merely shares the name, or a key of another table, stays as it is.
    const objcmd::DictRows indexTable = objcmd::readDictionary(query, dict::indexTable(owner, oldName));
    const qsizetype last = indexTable.size() - 1;
    const bool ownKey = (constraintType == QLatin1String("P") || constraintType == QLatin1String("U")) &&
                        indexTable.value(last, QStringLiteral("TABLE_OWNER")) == owner &&
                        indexTable.value(last, QStringLiteral("TABLE_NAME")) == table;
    if (!ownKey) {
        constraintType.clear();
        table.clear();
    }
    if (!hasAnyOrGrant(query, QStringLiteral("ALTER ANY TABLE"), owner, table) ||
        !hasAnyOrGrant(query, QStringLiteral("ALTER ANY INDEX"), owner, oldName)) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    const std::optional<QString> newName = askNewName(w, RenameKind::Index, oldName);
    if (!newName)
        return;

    objcmd::SqlWaitCursor cursor;
    try {
        if (!objcmd::readDictionary(query, dict::indexExists(owner, *newName)).isEmpty()) {
            cursor.release();
            MessageBoxes::warning(w, objcmd::renameNameInUse(RenameKind::Index, *newName));
            return;
        }
        QStringList columns;
        if (ownKey) {
            if (!objcmd::readDictionary(query, dict::constraintExists(owner, *newName)).isEmpty()) {
                cursor.release();
                MessageBoxes::warning(w, objcmd::constraintNameInUse(*newName));
                return;
            }
            const objcmd::DictRows rows =
                objcmd::readDictionary(query, dict::renamedIndexColumns(owner, table, oldName));
            for (const QStringList &row : rows.rows)
                columns << row.value(0);
        }
        w->CollectDependents(owner, oldName, 1);
        objcmd::executeStatement(query, objcmd::renameIndexStatement(owner, oldName, *newName));
        if (ownKey) {
            const QStringList statements = objcmd::renameConstraintStatements(
                w->ServerMajorVersion, owner, table, oldName, *newName, constraintType, columns);
            for (const QString &sql : statements)
                objcmd::executeStatement(query, sql);
        }
        w->RefreshDependentStatus();
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, objcmd::renameFailureText(RenameKind::Index, objcmd::errorText(error)));
        return;
    }
    node->setText(Col::dxObjNameST, *newName);
    showRenamed(w, node, *newName);
    objcmd::beepAfterSuccess();
}

void renameView(TfmSQLChild *w)
{
    QTreeWidgetItem *node = objectNode(w);
    if (!node)
        return;
    const QString owner = w->SelectedSchema;
    const QString oldName = w->SelectedObject;
    OraQuery *query = w->DictQuery;
    if (objcmd::readDictionary(query, dict::dropObjectExists(QStringLiteral("VIEW"), owner, oldName))
            .isEmpty()) {
        MessageBoxes::warning(w, objmsg::objectMissing(QStringLiteral("ビュー"), owner, oldName));
        return;
    }
    // RENAME names no owner and acts in the login user's own schema: a view of another
    // schema cannot be renamed by it.
    const bool ownSchema = w->LoginUser == owner;
    const bool allowed = ownSchema &&
                         (objcmd::hasSystemPrivilege(query, QStringLiteral("CREATE ANY VIEW")) ||
                          objcmd::hasSystemPrivilege(query, QStringLiteral("CREATE VIEW"))) &&
                         objcmd::hasSystemPrivilege(query, QStringLiteral("DROP ANY VIEW"));
    if (!allowed) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    const std::optional<QString> newName = askNewName(w, RenameKind::View, oldName);
    if (!newName)
        return;
    if (!objcmd::readDictionary(query, dict::dropObjectExists(QStringLiteral("VIEW"), owner, *newName))
             .isEmpty()) {
        MessageBoxes::warning(w, objcmd::renameNameInUse(RenameKind::View, *newName));
        return;
    }
    objcmd::SqlWaitCursor cursor;
    try {
        w->CollectDependents(owner, oldName, 3);
        objcmd::executeStatement(query, objcmd::renameViewStatement(oldName, *newName));
        w->RefreshDependentStatus();
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, objcmd::renameFailureText(RenameKind::View, objcmd::errorText(error)));
        return;
    }
    const objcmd::DictRows status = objcmd::readDictionary(query, dict::viewStatus(owner, *newName));
    TfmSQLChild::markObjectStatus(node, *newName,
                                  status.value(0, QStringLiteral("STATUS")) == QLatin1String("VALID"));
    showRenamed(w, node, *newName);
    objcmd::beepAfterSuccess();
}

template <typename F>
void guarded(TfmSQLChild *w, F &&rename)
{
    try {
        rename();
    } catch (const std::exception &error) {
        if (w->DictQuery)
            w->DictQuery->close();
        w->AppException(error);
    }
}

} // namespace

void TfmSQLChild::RenameTable()
{
    guarded(this, [this] { renameTable(this); });
}

void TfmSQLChild::RenameIndex()
{
    guarded(this, [this] { renameIndex(this); });
}

void TfmSQLChild::RenameView()
{
    guarded(this, [this] { renameView(this); });
}
