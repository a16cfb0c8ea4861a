#include "worksheet/SQLChild.h"

#include "dictionary/DictStatements.h"
#include "oradb/OraQuery.h"

#include <QTreeWidget>

QStringList TfmSQLChild::readUserNames()
{
    QStringList users;
    openDictionaryQuery(dict::userNames());
    for (int row = 0; row < DictQuery->recordCount(); ++row)
        users << DictQuery->displayText(row, 0);
    DictQuery->close();
    return users;
}

void TfmSQLChild::loadSchemaRoots()
{
    dxObjTree->clear();
    QStringList users = readUserNames();
    users << QStringLiteral("PUBLIC");

    for (const QString &user : std::as_const(users)) {
        auto *root = new QTreeWidgetItem(dxObjTree);
        root->setText(dxObjNameST, user);
        root->setText(dxObjName, user);
        // The kind folders under a root are read when it is expanded.
        root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    dxObjTree->sortItems(dxObjNameST, Qt::AscendingOrder);

    // Incremental search: the first root that begins with the login user's name.
    QTreeWidgetItem *own = nullptr;
    for (int i = 0; i < dxObjTree->topLevelItemCount() && !own; ++i) {
        QTreeWidgetItem *root = dxObjTree->topLevelItem(i);
        if (root->text(dxObjNameST).startsWith(LoginUser, Qt::CaseInsensitive))
            own = root;
    }
    if (own) {
        dxObjTree->setCurrentItem(own);
        own->setExpanded(true);
    }
}

void TfmSQLChild::RefreshSchemaTree()
{
    if (!WorksheetConnected || !DictQuery)
        return;
    QTreeWidgetItem *current = dxObjTree->currentItem();
    while (current && current->parent())
        current = current->parent();
    const QString schema = current ? current->text(dxObjName) : QString();
    loadSchemaRoots();
    if (schema.isEmpty())
        return;
    for (int i = 0; i < dxObjTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = dxObjTree->topLevelItem(i);
        if (root->text(dxObjName) == schema) {
            dxObjTree->setCurrentItem(root);
            break;
        }
    }
}

void TfmSQLChild::GetSelectedObject()
{
    QTreeWidgetItem *node = dxObjTree->currentItem();
    SelectedSchema.clear();
    SelectedObject.clear();
    if (!node)
        return;
    QTreeWidgetItem *root = node;
    int level = 0;
    while (root->parent()) {
        root = root->parent();
        ++level;
    }
    SelectedSchema = root->text(dxObjName);
    if (level == 2)
        SelectedObject = node->text(dxObjName);
}

void TfmSQLChild::ShowObjProperty()
{
    // The roots carry no properties of their own.
    dxObjProperty->clear();
}
