#include "worksheet/WaitMsg.h"

#include "worksheet/SQLChild.h"

TfmWaitMsg *fmWaitMsg = nullptr;

TfmWaitMsg::TfmWaitMsg(QWidget *owner) : QDialog(owner)
{
    fmWaitMsg = this;
}

TfmWaitMsg::~TfmWaitMsg()
{
    if (fmWaitMsg == this)
        fmWaitMsg = nullptr;
}

void TfmWaitMsg::btnCancelClick()
{
    if (TfmSQLChild *child = activeSQLChild())
        child->WaitCancelRequested = true;
}

void TfmWaitMsg::reject()
{
    btnCancelClick();
}
