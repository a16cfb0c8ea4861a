// The display-conditions dialog as the worksheet's opener: it works on the worksheet
// it is handed, whose condition fields the openers have set.

#include "worksheet/SQLChild.h"

#include "saved/SQLCondition.h"

void TfmSQLChild::installConditionDialog()
{
    ConditionDialogOpener = [](TfmSQLChild *worksheet) {
        worksheet->PendingSQL.clear();
        ConditionTarget target;
        target.owner = worksheet->ConditionOwner;
        target.name = worksheet->ConditionName;
        target.kind = worksheet->ConditionKind;
        target.host = worksheet->ConnectHost;
        target.sid = worksheet->ConnectSID;
        target.dictQuery = worksheet->DictQuery;
        worksheet->PendingSQL = TfmSQLCondition::showFor(target, worksheet);
    };
}
