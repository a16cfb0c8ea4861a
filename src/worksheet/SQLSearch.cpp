#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "editor/Search.h"

void TfmSQLChild::SearchAgain()
{
    // searchAgainIn focuses the active SQL tab's editor and clicks the hidden
    // dialog's find button with the worksheet as the target.
    searchAgainIn(editorHost());
}

void TfmSQLChild::registerSearchCommands()
{
    if (!fmSQLMain)
        return;
    fmSQLMain->setCommandHandler(QStringLiteral("dxSearch"), [] {
        if (TfmSQLChild *child = activeSQLChild())
            openSearchDialog(child->editorHost(), false);
    });
    fmSQLMain->setCommandHandler(QStringLiteral("dxReplace"), [] {
        if (TfmSQLChild *child = activeSQLChild())
            openSearchDialog(child->editorHost(), true);
    });
}
