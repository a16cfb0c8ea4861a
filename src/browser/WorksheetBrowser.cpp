#include "worksheet/SQLChild.h"

#include "dictionary/DictStatements.h"
#include "oradb/OraQuery.h"

#include <QTreeWidget>

QStringList TfmSQLChild::readUserNames()
{
    QStringList users;
    openDictionaryQuery(dict::userNames());
    DictQuery->fetchRemaining();
    for (int row = 0; row < DictQuery->recordCount(); ++row)
        users << DictQuery->displayText(row, 0);
    DictQuery->close();
    return users;
}

QTreeWidgetItem *TfmSQLChild::newSchemaRoot(const QString &user)
{
    auto *root = new QTreeWidgetItem;
    root->setText(dxObjNameST, user);
    root->setText(dxObjName, user);
    // The kind folders under a root are read when it is expanded.
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return root;
}

void TfmSQLChild::loadSchemaRoots()
{
    dxObjTree->clear();
    QStringList users = readUserNames();
    users << QStringLiteral("PUBLIC");

    for (const QString &user : std::as_const(users))
        dxObjTree->addTopLevelItem(newSchemaRoot(user));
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
    if (level > 4)
        return;
    SelectedSchema = root->text(dxObjName);
    // Below an object (a table's branches and their members) the object is the table.
    QTreeWidgetItem *object = node;
    for (int up = level; up > 2; --up)
        object = object->parent();
    if (level >= 2)
        SelectedObject = object->text(dxObjName);
}
