/*
 * Ties two command names of the main window to handlers that open the matching tool for the
 * worksheet they are given.
 */
#include "tools/ToolCommands.h"

#include "app/SQLMain.h"
#include "tools/CreateCode.h"
#include "tools/DbInfo.h"
#include "worksheet/SQLChild.h"

namespace ToolCommands {

void registerCommands()
{
    // Must run after the main window exists; before that it registers nothing.
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    fmSQLMain->setCommandHandler(QStringLiteral("dxDbInfo"),
                                 on([](TfmSQLChild *c) { TfmDbInfo::showFor(c); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxCreateCode"),
                                 on([](TfmSQLChild *c) { TfmCreateCode::showFor(c); }));
}

} // namespace ToolCommands
