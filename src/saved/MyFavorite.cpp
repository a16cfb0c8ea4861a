#include "saved/MyFavorite.h"

#include "core/Settings.h"
#include "saved/SavedEditor.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

TfmMyFavorite *fmMyFavorite = nullptr;

namespace {

QString favoritesFile()
{
    return SQLList::folder() + QStringLiteral("/MyFavorite.xml");
}

QString favoritesBackup()
{
    return SQLList::folder() + QStringLiteral("/MyFavoriteBK.xml");
}

void addNodes(QTreeWidgetItem *parent, const QList<SQLList::FavoriteNode> &nodes)
{
    for (const SQLList::FavoriteNode &node : nodes) {
        auto *item = new QTreeWidgetItem(parent);
        item->setText(TfmMyFavorite::dxFTitle, node.title);
        item->setText(TfmMyFavorite::dxFBody, node.body);
        item->setText(TfmMyFavorite::dxFType, node.type);
        item->setText(TfmMyFavorite::dxNodeNo, QString::number(node.number));
        addNodes(item, node.children);
    }
}

QList<SQLList::FavoriteNode> nodesOf(const QTreeWidgetItem *parent)
{
    QList<SQLList::FavoriteNode> nodes;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem *item = parent->child(i);
        SQLList::FavoriteNode node;
        node.title = item->text(TfmMyFavorite::dxFTitle);
        node.body = item->text(TfmMyFavorite::dxFBody);
        node.type = item->text(TfmMyFavorite::dxFType);
        node.number = item->text(TfmMyFavorite::dxNodeNo).toInt();
        node.children = nodesOf(item);
        nodes.append(node);
    }
    return nodes;
}

void renumber(QTreeWidgetItem *item, int *counter)
{
    item->setText(TfmMyFavorite::dxNodeNo, QString::number(++*counter));
    for (int i = 0; i < item->childCount(); ++i)
        renumber(item->child(i), counter);
}

} // namespace

TfmMyFavorite::TfmMyFavorite(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMyFavorite"));
    setWindowTitle(QStringLiteral("お気に入り"));
    menuBar()->setObjectName(QStringLiteral("dxFavoriteMenu"));
    menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QMenu *editMenu = menuBar()->addMenu(QStringLiteral("編集(&E)"));

    auto *splitter = new QSplitter(this);
    dxFavorite = new QTreeWidget(splitter);
    dxFavorite->setObjectName(QStringLiteral("dxFavorite"));
    dxFavorite->setColumnCount(4);
    dxFavorite->setHeaderHidden(true);
    for (int c = dxFBody; c <= dxNodeNo; ++c)
        dxFavorite->setColumnHidden(c, true);
    const SavedWindowParts parts =
        finishSavedWindow(this, FavoritesEditor, editMenu, splitter, dxFavorite, dxFBody,
                          QStringLiteral("MyFavorite"), QStringLiteral("fmMyFavorite"), 513, 684);
    edtSQL = parts.edtSQL;
    dxPopUpEdt = parts.dxPopUpEdt;
    dxSetSQL = parts.dxSetSQL;
    m_editorHost = parts.host;

    QDir().mkpath(SQLList::folder());
    SQLList::makeBackup(favoritesFile(), favoritesBackup());
    dxFavorite->clear();
    auto *root = new QTreeWidgetItem(dxFavorite);
    root->setText(dxFTitle, QStringLiteral("お気に入り"));
    root->setText(dxFType, QStringLiteral("F"));
    setFavorites(SQLList::parseFavorites(SQLList::readFile(favoritesFile())));
}

QTreeWidgetItem *TfmMyFavorite::rootNode() const
{
    return dxFavorite->topLevelItem(0);
}

QList<SQLList::FavoriteNode> TfmMyFavorite::favorites() const
{
    return rootNode() ? nodesOf(rootNode()) : QList<SQLList::FavoriteNode>();
}

void TfmMyFavorite::setFavorites(const QList<SQLList::FavoriteNode> &nodes)
{
    QTreeWidgetItem *root = rootNode();
    qDeleteAll(root->takeChildren());
    addNodes(root, nodes);
    root->setExpanded(root->childCount() > 0);
}

void TfmMyFavorite::RenumberFavorites()
{
    int counter = 0;
    QTreeWidgetItem *root = rootNode();
    for (int i = 0; root && i < root->childCount(); ++i)
        renumber(root->child(i), &counter);
}

void TfmMyFavorite::SaveFavorites()
{
    const QList<SQLList::FavoriteNode> nodes = favorites();
    SQLList::writeFile(favoritesFile(), favoritesBackup(), SQLList::formatFavorites(nodes), nodes.isEmpty(),
                       false);
}

void TfmMyFavorite::applyEditorSettings()
{
    applySavedEditorSettings(edtSQL);
}

EditorHost *TfmMyFavorite::editorHost() const
{
    return m_editorHost;
}
