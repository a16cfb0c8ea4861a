#include "saved/MyFavorite.h"

#include "core/Settings.h"
#include "editor/EditorScrollBars.h"
#include "platform/Cp932.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "saved/SavedEditor.h"
#include "saved/SavedMessages.h"

#include <QDir>
#include <QDropEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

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

const QString FolderType = QStringLiteral("0");
const QString ItemType = QStringLiteral("1");
const QString RootType = QStringLiteral("F");

// The title as last accepted, to tell an in-place edit from the program's own changes.
constexpr int AcceptedTitle = Qt::UserRole;

QTreeWidgetItem *newNode(const QString &title, const QString &body, const QString &type, int number)
{
    auto *item = new QTreeWidgetItem;
    item->setText(TfmMyFavorite::dxFTitle, title);
    item->setData(TfmMyFavorite::dxFTitle, AcceptedTitle, title);
    item->setText(TfmMyFavorite::dxFBody, body);
    item->setText(TfmMyFavorite::dxFType, type);
    item->setText(TfmMyFavorite::dxNodeNo, QString::number(number));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// Built apart from the tree, so that no signal takes it for an edit.
QTreeWidgetItem *buildNode(const SQLList::FavoriteNode &node)
{
    QTreeWidgetItem *item = newNode(node.title, node.body, node.type, node.number);
    for (const SQLList::FavoriteNode &child : node.children)
        item->addChild(buildNode(child));
    return item;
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

QTreeWidgetItem *findNode(QTreeWidgetItem *parent, const QString &number)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (child->text(TfmMyFavorite::dxNodeNo) == number)
            return child;
        if (QTreeWidgetItem *found = findNode(child, number))
            return found;
    }
    return nullptr;
}

// Leading and trailing blanks and control characters do not count as a change.
QString trimmedText(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

} // namespace

// The tree with the window's title lock and its own drop: moves follow the
// favourites' rules, never the view's.
class FavoriteTree : public QTreeWidget
{
public:
    FavoriteTree(TfmMyFavorite *owner, QWidget *parent) : QTreeWidget(parent), m_owner(owner) {}

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        if (m_owner->TitleLocked || index.column() != TfmMyFavorite::dxFTitle)
            return false;
        return QTreeWidget::edit(index, trigger, event);
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->source() == this)
            QTreeWidget::dragEnterEvent(event);
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        // The node under the pointer is the target, and it has the focus meanwhile.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    void dropEvent(QDropEvent *event) override
    {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        QTreeWidgetItem *dragged = currentItem();
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        m_owner->dropNode(dragged, target);
        // The move is done; the view must not remove the dragged rows itself.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }

private:
    TfmMyFavorite *m_owner;
};

TfmMyFavorite::TfmMyFavorite(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMyFavorite"));
    setWindowTitle(QStringLiteral("お気に入り"));
    menuBar()->setObjectName(QStringLiteral("dxFavoriteMenu"));
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QMenu *editMenu = menuBar()->addMenu(QStringLiteral("編集(&E)"));

    cxSplitter1 = new QSplitter(this);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    Panel1 = new QWidget(cxSplitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    auto *tree = new FavoriteTree(this, Panel1);
    dxFavorite = tree;
    dxFavorite->setObjectName(QStringLiteral("dxFavorite"));
    dxFavorite->setColumnCount(4);
    dxFavorite->setHeaderHidden(true);
    dxFavorite->setHeaderLabels({QStringLiteral("SQL文"), QString(), QString(), QString()});
    for (int c = dxFBody; c <= dxNodeNo; ++c)
        dxFavorite->setColumnHidden(c, true);
    QFont treeFont = dxFavorite->font();
    treeFont.setPointSize(10);
    dxFavorite->setFont(treeFont);
    dxFavorite->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    dxFavorite->setDragEnabled(true);
    dxFavorite->setAcceptDrops(true);
    dxFavorite->setDropIndicatorShown(true);
    dxFavorite->setDragDropMode(QAbstractItemView::InternalMove);
    panel->addWidget(dxFavorite);

    const SavedWindowParts parts =
        finishSavedWindow(this, FavoritesEditor, editMenu, cxSplitter1, QStringLiteral("MyFavorite"),
                          QStringLiteral("fmMyFavorite"), 513, 684);
    edtSQL = parts.edtSQL;
    dxPopUpEdt = parts.dxPopUpEdt;
    dxSetSQL = parts.dxSetSQL;
    m_editorHost = parts.host;
    cxSplitter1->setStretchFactor(0, 0);

    auto action = [this](const char *name, const QString &caption, void (TfmMyFavorite::*handler)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    dxSaveAsSQL = action("dxSaveAsSQL", QStringLiteral("名前を付けて保存"), &TfmMyFavorite::dxSaveAsSQLClick);
    dxSaveSQL = action("dxSaveSQL", QStringLiteral("SQLファイルを保存"), &TfmMyFavorite::dxSaveSQLClick);
    dxDeleteSQL =
        action("dxDeleteSQL", QStringLiteral("SQLファイルを削除"), &TfmMyFavorite::dxDeleteSQLClick);
    dxNewFolder = action("dxNewFolder", QStringLiteral("フォルダ作成"), &TfmMyFavorite::dxNewFolderClick);
    dxDelFolder = action("dxDelFolder", QStringLiteral("フォルダを削除"), &TfmMyFavorite::dxDelFolderClick);
    dxEnd = action("dxEnd", QStringLiteral("閉じる(&X)"), &TfmMyFavorite::dxEndClick);
    fileMenu->addActions({dxSaveAsSQL, dxSaveSQL, dxDeleteSQL});
    fileMenu->addSeparator();
    fileMenu->addActions({dxNewFolder, dxDelFolder});
    fileMenu->addSeparator();
    fileMenu->addAction(dxEnd);
    menuBar()->addAction(dxSetSQL);

    QToolBar *fileBar = addToolBar(QStringLiteral("ファイル"));
    fileBar->setObjectName(QStringLiteral("dxFileBar"));
    fileBar->addActions({dxSaveAsSQL, dxSaveSQL, dxDeleteSQL, dxNewFolder, dxDelFolder});
    fileBar->addSeparator();
    for (const char *name :
         {"dxCut", "dxCopy", "dxPaste", "dxDelete", "dxUndo", "dxRedo", "dxSearch", "dxReplace"})
        if (QAction *a = editMenu->findChild<QAction *>(QString::fromLatin1(name)))
            fileBar->addAction(a);
    setToolBarGlyphs(fileBar,
                     {{QStringLiteral("dxSaveAsSQL"), QStringLiteral("dxSaveAs")},
                      {QStringLiteral("dxSaveSQL"), QStringLiteral("dxSave")}},
                     {{QStringLiteral("dxDeleteSQL"), QStyle::SP_TrashIcon},
                      {QStringLiteral("dxNewFolder"), QStyle::SP_FileDialogNewFolder},
                      {QStringLiteral("dxDelFolder"), QStyle::SP_DialogDiscardButton}});

    dxFavoritePopup = new QMenu(this);
    dxFavoritePopup->setObjectName(QStringLiteral("dxFavoritePopup"));
    dxFavoritePopup->addActions({dxDeleteSQL, dxNewFolder, dxDelFolder});

    // The tree panel keeps its width (dxFavoriteL) between runs.
    int panelWidth = 145;
    {
        Registry reg;
        if (reg.openKey(Registry::ProductKey + QStringLiteral("\\FormSize\\MyFavorite"), false)) {
            const int stored = StoredForm::readInteger(reg, QStringLiteral("dxFavoriteL"), 0);
            if (stored > 0)
                panelWidth = stored;
        }
    }
    cxSplitter1->setSizes({panelWidth, std::max(1, width() - panelWidth)});
    m_createdPanelWidth = panelWidth;

    Paths::makeFolder(SQLList::folder());
    SQLList::Loaded loaded = SQLList::load(favoritesFile(), favoritesBackup());
    dxFavorite->clear();
    QTreeWidgetItem *root = newNode(QStringLiteral("お気に入り"), QString(), RootType, 0);
    dxFavorite->addTopLevelItem(root);
    QString tooDeep;
    setFavorites(SQLList::parseFavorites(loaded.text, &tooDeep));
    if (!tooDeep.isEmpty()) {
        // Read but not taken: kept from the write at shut-down as a file refused unread is.
        loaded.refusal = tooDeep;
        loaded.keptAs = TextFile::setAside(favoritesFile());
    }
    if (!loaded.refusal.isEmpty())
        MessageBoxes::warning(savedBoxParent(this), SavedMessages::favoritesNotRead(
                                                        favoritesFile(), loaded.refusal, loaded.keptAs));

    connect(dxFavorite, &QTreeWidget::currentItemChanged, this, &TfmMyFavorite::dxFavoriteChangeNode);
    connect(dxFavorite, &QTreeWidget::itemClicked, this, [this] { TitleLocked = false; });
    connect(dxFavorite, &QTreeWidget::itemChanged, this, &TfmMyFavorite::titleEdited);
    connect(dxFavorite, &QTreeWidget::itemExpanded, this, &TfmMyFavorite::updateStateImage);
    connect(dxFavorite, &QTreeWidget::itemCollapsed, this, &TfmMyFavorite::updateStateImage);
    dxFavorite->installEventFilter(this);
    dxFavorite->viewport()->installEventFilter(this);
    AdjustEditorScrollBars(edtSQL);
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
    m_quiet = true;
    qDeleteAll(root->takeChildren());
    for (const SQLList::FavoriteNode &node : nodes)
        root->addChild(buildNode(node));
    m_quiet = false;
    root->setExpanded(root->childCount() > 0);
    std::function<void(QTreeWidgetItem *)> images = [&](QTreeWidgetItem *item) {
        updateStateImage(item);
        for (int i = 0; i < item->childCount(); ++i)
            images(item->child(i));
    };
    images(root);
}

void TfmMyFavorite::RenumberFavorites()
{
    int counter = 0;
    if (QTreeWidgetItem *root = rootNode())
        renumber(root, &counter);
}

QTreeWidgetItem *TfmMyFavorite::FindFavoriteNode(int number) const
{
    QTreeWidgetItem *root = rootNode();
    return root ? findNode(root, QString::number(number)) : nullptr;
}

bool TfmMyFavorite::write(bool shutdown)
{
    const QList<SQLList::FavoriteNode> nodes = favorites();
    QString error;
    if (SQLList::writeFile(favoritesFile(), favoritesBackup(), SQLList::formatFavorites(nodes),
                           nodes.isEmpty(), !shutdown, &error))
        return true;
    // The shut-down write is the last chance: it is told even after an earlier one.
    if (!m_writeFailureTold || shutdown) {
        m_writeFailureTold = true;
        MessageBoxes::error(savedBoxParent(this), SavedMessages::favoritesNotSaved(error));
    }
    return false;
}

bool TfmMyFavorite::SaveFavorites()
{
    return write(true);
}

bool TfmMyFavorite::writeFavorites()
{
    return write(false);
}

void TfmMyFavorite::applyEditorSettings()
{
    applySavedEditorSettings(edtSQL);
}

EditorHost *TfmMyFavorite::editorHost() const
{
    return m_editorHost;
}

int TfmMyFavorite::treePanelWidth() const
{
    return m_laidOut ? Panel1->width() : m_createdPanelWidth;
}

void TfmMyFavorite::showEvent(QShowEvent *event)
{
    m_laidOut = true;
    QMainWindow::showEvent(event);
}

QTreeWidgetItem *TfmMyFavorite::placementParent(QTreeWidgetItem *root, QTreeWidgetItem *focused)
{
    if (!focused || focused == root)
        return root;
    if (focused->text(dxFType) == FolderType)
        return focused;
    return focused->parent() ? focused->parent() : root;
}

QTreeWidgetItem *TfmMyFavorite::placementParent() const
{
    return placementParent(rootNode(), dxFavorite->currentItem());
}

QTreeWidgetItem *TfmMyFavorite::addNode(QTreeWidgetItem *parent, const QString &title, const QString &body,
                                        const QString &type)
{
    QTreeWidgetItem *item = newNode(title, body, type, 0);
    parent->addChild(item);
    updateStateImage(item);
    return item;
}

void TfmMyFavorite::focusNewItem(QTreeWidgetItem *item)
{
    dxFavorite->setCurrentItem(item);
    item->setSelected(true);
}

bool TfmMyFavorite::acceptsText(const QString &text, QWidget *parent)
{
    const Cp932::Encoded encoded = Cp932::encode(text);
    if (encoded.ok())
        return true;
    MessageBoxes::warning(parent, Cp932::unencodableMessage(encoded.failedChar));
    return false;
}

int TfmMyFavorite::stateIndex(const QTreeWidgetItem *item)
{
    const QString type = item->text(dxFType);
    if (type == RootType)
        return 3;
    if (type == FolderType)
        return item->isExpanded() ? 1 : 0;
    return 2;
}

void TfmMyFavorite::updateStateImage(QTreeWidgetItem *item)
{
    static const QStyle::StandardPixmap images[] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon,
                                                    QStyle::SP_FileIcon, QStyle::SP_DirHomeIcon};
    item->setIcon(dxFTitle, Desktop::standardIcon(style(), images[stateIndex(item)]));
}

bool TfmMyFavorite::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxFavorite->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        dxFavoritePopup->popup(QCursor::pos());
    } else if (watched == dxFavorite && event->type() == QEvent::FocusIn &&
               dxFavorite->currentItem() == rootNode()) {
        TitleLocked = true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMyFavorite::titleEdited(QTreeWidgetItem *item, int column)
{
    if (column != dxFTitle || m_quiet)
        return;
    const QString accepted = item->data(dxFTitle, AcceptedTitle).toString();
    const QString title = item->text(dxFTitle);
    if (title == accepted)
        return;
    if (!acceptsText(title, this)) {
        item->setText(dxFTitle, accepted);
        return;
    }
    item->setData(dxFTitle, AcceptedTitle, title);
    // The root's title lives for this run only.
    if (item != rootNode())
        writeFavorites();
}

void TfmMyFavorite::dxFavoriteChangeNode(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_quiet)
        return;
    // Only an SQL item keeps text: what was typed while a folder or the root had the
    // focus stays in the editor for "名前を付けて保存".
    if (previous && previous->text(dxFType) == ItemType &&
        trimmedText(previous->text(dxFBody)) != trimmedText(edtSQL->text()) &&
        MessageBoxes::confirmYesNo(this, QStringLiteral("SQLファイルを保存しますか？")) ==
            MessageBoxes::Answer::Yes &&
        acceptsText(edtSQL->text(), this)) {
        previous->setText(dxFBody, edtSQL->text());
        if (Settings.Beep1)
            Desktop::beep();
        writeFavorites();
    }
    TitleLocked = true;
    if (current && current->text(dxFType) == ItemType)
        showSavedText(edtSQL, current->text(dxFBody) + QStringLiteral("\r\n"));
    else
        showSavedText(edtSQL, QString());
}

QString TfmMyFavorite::askName(const QString &title, const QString &prompt)
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
    return ok ? name : QString();
}

void TfmMyFavorite::dxSaveAsSQLClick()
{
    const QString text = edtSQL->text();
    if (text.isEmpty()) {
        MessageBoxes::warning(this, QStringLiteral("SQL文が入力されていません。"));
        return;
    }
    const QString name = askName(QStringLiteral("名前を付けて保存"), QStringLiteral("ファイル名？"));
    if (name.isEmpty() || !acceptsText(name + text, this))
        return;
    QTreeWidgetItem *item = addNode(placementParent(), name, text, ItemType);
    RenumberFavorites();
    focusNewItem(item);
    writeFavorites();
}

void TfmMyFavorite::dxSaveSQLClick()
{
    QTreeWidgetItem *item = dxFavorite->currentItem();
    if (!item || item->text(dxFType) != ItemType)
        return;
    if (MessageBoxes::confirmYesNo(this, QStringLiteral("SQLファイルを保存しますか？")) !=
            MessageBoxes::Answer::Yes ||
        !acceptsText(edtSQL->text(), this))
        return;
    item->setText(dxFBody, edtSQL->text());
    if (Settings.Beep1)
        Desktop::beep();
    writeFavorites();
}

void TfmMyFavorite::deleteFocused(QTreeWidgetItem *item)
{
    m_quiet = true;
    delete item;
    m_quiet = false;
    QTreeWidgetItem *now = dxFavorite->currentItem();
    if (now)
        now->setSelected(true);
    TitleLocked = true;
    showSavedText(edtSQL, now && now->text(dxFType) == ItemType ? now->text(dxFBody) : QString());
    if (Settings.Beep1)
        Desktop::beep();
}

void TfmMyFavorite::dxDeleteSQLClick()
{
    QTreeWidgetItem *item = dxFavorite->currentItem();
    if (!item || item->text(dxFType) != ItemType)
        return;
    if (MessageBoxes::confirmYesNo(this, QStringLiteral("SQLファイルを削除しますか？")) !=
        MessageBoxes::Answer::Yes)
        return;
    deleteFocused(item);
    RenumberFavorites();
    writeFavorites();
}

void TfmMyFavorite::dxNewFolderClick()
{
    const QString name = askName(QStringLiteral("フォルダ作成"), QStringLiteral("フォルダ名？"));
    if (name.isEmpty() || !acceptsText(name, this))
        return;
    addNode(placementParent(), name, QString(), FolderType);
    RenumberFavorites();
    writeFavorites();
}

void TfmMyFavorite::dxDelFolderClick()
{
    QTreeWidgetItem *item = dxFavorite->currentItem();
    if (!item || item->text(dxFType) != FolderType)
        return;
    const QString question = QStringLiteral("フォルダ'") + item->text(dxFTitle) +
                             QStringLiteral("'とフォルダ内のすべてのファイルを削除してもよろしいですか？");
    const bool yes = MessageBoxes::confirmYesNo(this, question) == MessageBoxes::Answer::Yes;
    if (yes)
        deleteFocused(item);
    RenumberFavorites();
    if (yes)
        writeFavorites();
}

void TfmMyFavorite::dxSetSQLClick()
{
    insertIntoWorksheet(this, edtSQL);
}

void TfmMyFavorite::dxEndClick()
{
    close();
}

bool TfmMyFavorite::dropNode(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    QTreeWidgetItem *root = rootNode();
    if (!dragged || !target || dragged == root || !dragged->parent())
        return false;
    // Never onto itself or into its own subtree.
    for (const QTreeWidgetItem *p = target; p; p = p->parent())
        if (p == dragged)
            return false;
    const bool draggedFolder = dragged->text(dxFType) == FolderType;
    const bool targetFolder = target->text(dxFType) == FolderType;
    QTreeWidgetItem *newParent = nullptr;
    bool inFront = false;
    if (target == root || (targetFolder && !draggedFolder)) {
        newParent = target; // its last child
    } else if (target->text(dxFType) == ItemType || targetFolder) {
        newParent = target->parent();
        inFront = true;
    }
    if (!newParent)
        return false;

    const bool wasFocused = dxFavorite->currentItem() == dragged;
    m_quiet = true;
    dragged->setSelected(false);
    dragged->parent()->removeChild(dragged);
    if (inFront)
        newParent->insertChild(newParent->indexOfChild(target), dragged);
    else
        newParent->addChild(dragged);
    dxFavorite->setCurrentItem(dragged);
    dragged->setSelected(true);
    m_quiet = false;
    TitleLocked = true;
    // The editor already shows the dragged item when it had the focus, edits included.
    if (!wasFocused)
        showSavedText(edtSQL, dragged->text(dxFType) == ItemType
                                  ? dragged->text(dxFBody) + QStringLiteral("\r\n")
                                  : QString());
    RenumberFavorites();
    writeFavorites();
    return true;
}
