// Re-marking the dependents of a changed object in the object tree: collecting the
// views and stored units that depend on it into RefObjList, then reading each one's
// status and marking its node where its folder is loaded.

#include "browser/RefObjects.h"
#include "dictionary/DependentStatements.h"
#include "oradb/OraQuery.h"
#include "worksheet/SQLChild.h"

#include <QTreeWidget>

#include <memory>
#include <optional>

namespace {

const QString kInvalidSuffix = QStringLiteral(" （無効）");
const QString kInvalidRemark = QStringLiteral("無効");

RefObjR rowAt(const OraQuery *query, int row)
{
    return {query->value(row, 0).toString(), query->value(row, 1).toString(),
            query->value(row, 2).toString()};
}

} // namespace

void TfmSQLChild::CollectDependents(const QString &owner, const QString &name, int kind)
{
    RefObjList.clear();
    openDictionaryQuery(dict::dependents(owner, name, refObjKindType(kind)));
    DictQuery->fetchRemaining();
    for (int row = 0; row < DictQuery->recordCount(); ++row)
        RefObjList.append(rowAt(DictQuery, row));
    DictQuery->close();

    // The deeper dependents, depth first behind the direct ones. The list only grows
    // behind them, so each entry is copied before the list changes.
    const qsizetype direct = RefObjList.size();
    for (qsizetype j = 0; j < direct; ++j) {
        const RefObjR entry = RefObjList.at(j);
        openDictionaryQuery(dict::dependents(entry.Owner, entry.Name, entry.Kind));
        DictQuery->fetchRemaining();
        for (int row = 0; row < DictQuery->recordCount(); ++row) {
            const RefObjR found = rowAt(DictQuery, row);
            // Also what ends a cycle of units that call each other.
            if (RefObjList.contains(found))
                continue;
            RefObjList.append(found);
            CollectIndirectDependents(found.Owner, found.Name, found.Kind);
        }
        DictQuery->close();
    }
}

void TfmSQLChild::CollectIndirectDependents(const QString &owner, const QString &name, const QString &kind)
{
    // DictQuery is still being read by the caller: this step has a query of its own.
    auto query = std::make_unique<OraQuery>(Session);
    query->setParamCheck(false);
    openDictionaryQuery(query.get(), dict::dependents(owner, name, kind));
    query->fetchRemaining();
    for (int row = 0; row < query->recordCount(); ++row) {
        const RefObjR found = rowAt(query.get(), row);
        if (RefObjList.contains(found))
            continue;
        RefObjList.append(found);
        CollectIndirectDependents(found.Owner, found.Name, found.Kind);
    }
    query->close();
}

void TfmSQLChild::RefreshDependentStatus()
{
    if (RefObjList.isEmpty() || !dxObjTree)
        return;
    // The list comes ordered by owner and type, so the schema node and the folder
    // found for one entry mostly serve the next ones too.
    std::optional<QString> currentOwner;
    std::optional<QString> currentKind;
    QTreeWidgetItem *schema = nullptr;
    QTreeWidgetItem *folder = nullptr;
    for (const RefObjR &entry : std::as_const(RefObjList)) {
        if (entry.Owner != currentOwner) {
            currentOwner = entry.Owner;
            currentKind.reset();
            schema = nullptr;
            for (int i = 0; i < dxObjTree->topLevelItemCount() && !schema; ++i)
                if (dxObjTree->topLevelItem(i)->text(dxObjName) == entry.Owner)
                    schema = dxObjTree->topLevelItem(i);
        }
        if (!schema)
            continue;
        if (entry.Kind != currentKind) {
            currentKind = entry.Kind;
            folder = objChildOfKind(schema, entry.Kind);
        }
        // A folder never opened holds only its placeholder: its nodes are marked
        // when it is first loaded.
        if (!folder || folder->childCount() == 0 || folder->child(0)->text(dxObjName).isEmpty())
            continue;
        for (int i = 0; i < folder->childCount(); ++i) {
            QTreeWidgetItem *node = folder->child(i);
            if (node->text(dxObjName) != entry.Name)
                continue;
            openDictionaryQuery(dict::objectStatus(entry.Owner, entry.Name, entry.Kind));
            // No row: the dependent went with the object it depended on (a trigger
            // with its table, a body with its package). The drop command removes its
            // node; until then it keeps what it shows.
            if (DictQuery->recordCount() > 0) {
                const QString objectName = DictQuery->value(0, 0).toString();
                const bool valid = DictQuery->value(0, 1).toString() == QLatin1String("VALID");
                node->setText(dxObjNameST, valid ? objectName : objectName + kInvalidSuffix);
                node->setText(dxObjRemarks1, valid ? QString() : kInvalidRemark);
            }
            DictQuery->close();
        }
    }
}
