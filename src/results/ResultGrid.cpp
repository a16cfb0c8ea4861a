#include "results/ResultGrid.h"

#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"

ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent) {}

void ResultGrid::setResultModel(OraResultModel *model)
{
    setModel(model);
}

OraResultModel *ResultGrid::resultModel() const
{
    return qobject_cast<OraResultModel *>(model());
}

void ResultGrid::setEditing(bool on)
{
    Q_UNUSED(on);
}

bool ResultGrid::editing() const
{
    return false;
}

void ResultGrid::setEditActionsReadOnly(bool readOnly)
{
    Q_UNUSED(readOnly);
}

void ResultGrid::applyResultSettings() {}

QString ResultGrid::positionText(bool hasRowId) const
{
    Q_UNUSED(hasRowId);
    return QStringLiteral("0 行, 0 列");
}
