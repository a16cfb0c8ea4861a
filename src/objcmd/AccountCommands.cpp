// The user account commands on the focused user of the security tree: unlock, lock
// and expire the password, one family that differs in its texts, its statement and
// whether the account status is read back into the node's remark.

#include "dictionary/DropStatements.h"
#include "dictionary/NameListStatements.h"
#include "objcmd/AccountNameListRules.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropCommands.h"
#include "objcmd/Messages.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QTreeWidget>

#include <exception>

namespace {

using objcmd::AccountAction;

// The security tree's columns: the name and the account status of a user.
constexpr int kSecurityName = 0;
constexpr int kSecurityRemarks = 2;

QTreeWidgetItem *focusedPrincipal(TfmSQLChild *w)
{
    return w->dxSecurity ? w->dxSecurity->currentItem() : nullptr;
}

// The status read back after a lock or an unlock; a failure keeps the old remark.
void readBackStatus(TfmSQLChild *w, const QString &user)
{
    try {
        const objcmd::DictRows rows = objcmd::readDictionary(w->DictQuery, dict::userAccountStatus(user));
        QTreeWidgetItem *node = focusedPrincipal(w);
        for (const QStringList &row : rows.rows)
            if (node)
                node->setText(kSecurityRemarks, row.value(0));
    } catch (const std::exception &) {
        w->DictQuery->close();
    }
}

void changeAccount(TfmSQLChild *w, AccountAction action)
{
    // The command state offers these commands on user nodes only; the level is not
    // checked again here.
    if (!w->dxSecurity || w->dxSecurity->topLevelItemCount() == 0 || !focusedPrincipal(w))
        return;
    const QString user = focusedPrincipal(w)->text(kSecurityName);
    OraQuery *query = w->DictQuery;
    if (objcmd::readDictionary(query, dict::dropUserExists(user)).isEmpty()) {
        MessageBoxes::warning(w, objmsg::principalMissing(QStringLiteral("ユーザー"), user));
        return;
    }
    if (!objcmd::hasSystemPrivilege(query, QStringLiteral("ALTER USER"))) {
        MessageBoxes::warning(w, objmsg::kPrivilegeMissing);
        return;
    }
    if (MessageBoxes::confirmYesNo(w, objcmd::accountQuestion(action, user)) != MessageBoxes::Answer::Yes)
        return;

    objcmd::SqlWaitCursor cursor;
    try {
        objcmd::executeStatement(query, objcmd::accountStatement(action, user));
    } catch (const std::exception &error) {
        query->close();
        cursor.release();
        MessageBoxes::warning(w, objcmd::accountFailureText(action) + objcmd::errorText(error));
        return;
    }
    query->close();
    if (objcmd::accountStatusReadBack(action) && focusedPrincipal(w))
        readBackStatus(w, focusedPrincipal(w)->text(kSecurityName));
    objcmd::beepAfterSuccess();
    w->SetObjMenuEnabled();
}

void accountGuarded(TfmSQLChild *w, AccountAction action)
{
    try {
        changeAccount(w, action);
    } catch (const std::exception &error) {
        if (w->DictQuery)
            w->DictQuery->close();
        w->AppException(error);
    }
}

} // namespace

void TfmSQLChild::UnlockUserAccount()
{
    accountGuarded(this, AccountAction::Unlock);
}

void TfmSQLChild::LockUserAccount()
{
    accountGuarded(this, AccountAction::Lock);
}

void TfmSQLChild::ExpireUserPassword()
{
    accountGuarded(this, AccountAction::ExpirePassword);
}
