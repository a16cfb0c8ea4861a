/*
 * Builds the frame common to the transfer dialogs and hands its widgets back through the reference
 * parameters, overwriting what they held.
 */
#include "transfer/TransferWidgets.h"

#include "transfer/TransferTexts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace transfer {

QVBoxLayout *addBodyWithTableRow(QDialog *dialog, QWidget *&body, QLabel *&tableName, QLabel *&recordCount)
{
    body = new QWidget(dialog);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(body);
    auto *layout = new QVBoxLayout(body);

    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(new QLabel(TransferTexts::tableLabel(), body));
    tableName = new QLabel(body);
    tableName->setObjectName(QStringLiteral("lblTableName"));
    // The stretch of 1 gives the name all spare width, which pushes the record count to the right
    // edge.
    tableRow->addWidget(tableName, 1);
    recordCount = new QLabel(body);
    recordCount->setObjectName(QStringLiteral("lblRecCnt"));
    tableRow->addWidget(recordCount);
    layout->addLayout(tableRow);
    // Callers add their own controls to this layout, below the table row.
    return layout;
}

} // namespace transfer
