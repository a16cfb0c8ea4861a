// The worksheet as the query builder sees it: the schema roots of its object tree
// and the statement the builder hands over for execution.

#include "worksheet/SQLChild.h"

#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

QStringList TfmSQLChild::objectTreeRootNames() const
{
    QStringList names;
    for (int i = 0; dxObjTree && i < dxObjTree->topLevelItemCount(); ++i)
        names << dxObjTree->topLevelItem(i)->text(dxObjName);
    return names;
}

void TfmSQLChild::handOverQuery(const QString &sql)
{
    PendingSQL = sql;
    // The activation that follows the builder's hiding runs the statement. Hiding a
    // tool window does not always activate the worksheet again (it may never have
    // lost its place as the active child), so it is run from the event loop as well;
    // whichever comes first finds it, and OpenTableData leaves PendingSQL empty.
    QPointer<TfmSQLChild> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->PendingSQL.isEmpty() && !self->ExecutingSQL && activeSQLChild() == self)
            self->OpenTableData();
    });
}
