#pragma once

// The saved conditions of a table or view follow it when it is dropped or a table is
// renamed. The folders are those of ConditionFiles::conditionFolder; nothing outside
// the SQLList folder is touched, and no failure is reported: a file that cannot go
// keeps its folder and those above it.

#include <QString>

namespace ConditionFiles {

// Deletes every file of the object's folder (hidden ones too; sub-folders are not
// entered), the folder, and then while each is empty the owner's folder, the
// <host>-<SID> folder and, for a view, the View folder.
void removeConditions(const QString &host, const QString &sid, const QString &owner, const QString &object,
                      bool isView);

// Carries a renamed table's conditions to its new name in the same owner folder. A
// folder already under the new name was left by a dropped table of that name: its
// files go, so that the renamed table keeps its own conditions.
void moveConditions(const QString &host, const QString &sid, const QString &owner, const QString &oldName,
                    const QString &newName);

} // namespace ConditionFiles
