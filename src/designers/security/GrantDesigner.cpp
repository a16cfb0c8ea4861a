/*
 * Builds the grant tabs of a designer and carries names between the available lists and the
 * granted grids. A derived designer calls buildGrantTabs first, since the controls and the browser
 * are null until then, and fills in the move records before the user can press an arrow. Each
 * arrow handler passes its list, grid and record to moveIn or moveOut; the object grid has its own
 * way in, because its rows come from the node and privilege focused in the browser. Changes go
 * through recordChange or inputChanged, and nothing moves or toggles in reference mode or while
 * the form is half-loaded.
 */
#include "designers/security/GrantDesigner.h"

#include "designers/security/GrantRules.h"
#include "designers/security/ObjectPrivilegeBrowser.h"
#include "designers/security/ObjectPrivilegeRules.h"
#include "objcmd/DictReader.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using GrantRules::kNo;
using GrantRules::kYes;

namespace {

constexpr int kRowHeight = 19;

// A tab of an available list and a granted grid, each named for the designers' tests
// and settings.
QWidget *pairTab(const char *tabName, const char *listName, const char *downName, const char *upName,
                 const char *gridName, const QString &gridLabel, QTreeWidget *&list, QPushButton *&down,
                 QPushButton *&up, QTreeWidget *&grid, const QStringList &headers, int shown)
{
    // The call fills list, down and up, so they can be named only after it. The grid is made
    // separately and then added to the finished tab.
    QWidget *tab = grantwidgets::pairTab(QStringLiteral("使用可能"), list, down, up, gridLabel);
    tab->setObjectName(QString::fromLatin1(tabName));
    list->setObjectName(QString::fromLatin1(listName));
    down->setObjectName(QString::fromLatin1(downName));
    up->setObjectName(QString::fromLatin1(upName));
    grid = grantwidgets::newGrid(tab, gridName, headers, shown, kRowHeight);
    grantwidgets::addGrid(tab, grid);
    return tab;
}

} // namespace

TfmGrantDesigner::TfmGrantDesigner(TfmSQLChild *worksheet, const DesignerFrame &frame, QWidget *owner)
    : TfmDesigner(worksheet, frame, owner)
{
}

TfmGrantDesigner::~TfmGrantDesigner() = default;

// The role, system and object tabs are left in their members and the consumer tab is returned.
// None of them has a parent yet; each gets one when the designer adds it to its pages.
QWidget *TfmGrantDesigner::buildGrantTabs(const GridColumns &roles, const GridColumns &system,
                                          const GridColumns &objects, const GridColumns &consumers)
{
    const QString granted = QStringLiteral("権限付与");
    tabRole = pairTab("tabRole", "dxRoleList", "btnDownRole", "btnUpRole", "dxGrantRole", granted, dxRoleList,
                      btnDownRole, btnUpRole, dxGrantRole, roles.headers, roles.shown);
    tabSystem = pairTab("tabSystem", "dxPrivilegeList", "btnDownPrivs", "btnUpPrivs", "dxSysPrivs", granted,
                        dxPrivilegeList, btnDownPrivs, btnUpPrivs, dxSysPrivs, system.headers, system.shown);

    // The object privileges: the browser and its privilege list above the grid.
    tabObject = new QWidget;
    tabObject->setObjectName(QStringLiteral("tabObject"));
    {
        auto *v = new QVBoxLayout(tabObject);
        auto *top = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        left->addWidget(new QLabel(QStringLiteral("オブジェクト"), tabObject));
        dxObject = grantwidgets::newList(tabObject, "dxObject");
        // The object list is a tree of several levels, so its top nodes need the expand marks.
        dxObject->setRootIsDecorated(true);
        left->addWidget(dxObject, 1);
        auto *right = new QVBoxLayout;
        right->addWidget(new QLabel(QStringLiteral("使用可能な権限"), tabObject));
        dxObjPrivilege = grantwidgets::newList(tabObject, "dxObjPrivilege");
        right->addWidget(dxObjPrivilege, 1);
        top->addLayout(left, 3);
        top->addLayout(right, 2);
        v->addLayout(top, 1);
        auto *buttons = new QHBoxLayout;
        btnDownObjPrivs = new QPushButton(QStringLiteral("↓"), tabObject);
        btnDownObjPrivs->setObjectName(QStringLiteral("btnDownObjPrivs"));
        btnUpObjPrivs = new QPushButton(QStringLiteral("↑"), tabObject);
        btnUpObjPrivs->setObjectName(QStringLiteral("btnUpObjPrivs"));
        buttons->addStretch(1);
        buttons->addWidget(btnDownObjPrivs);
        buttons->addWidget(btnUpObjPrivs);
        buttons->addStretch(1);
        v->addLayout(buttons);
        v->addWidget(new QLabel(granted, tabObject));
        dxObjPrivs =
            grantwidgets::newGrid(tabObject, "dxObjPrivs", objects.headers, objects.shown, kRowHeight);
        v->addWidget(dxObjPrivs, 1);
    }
    // The browser works on the two lists just made, so it has to come after them. Its callbacks
    // ask for the worksheet at each call instead of keeping the pointer: without a worksheet a
    // query yields no rows and an error is dropped.
    browser = new TObjectPrivilegeBrowser(
        dxObject, dxObjPrivilege,
        [this](const QString &sql) {
            TfmSQLChild *ws = worksheet();
            return ws ? objcmd::readDictionary(ws->DictQuery, sql) : objcmd::DictRows{};
        },
        [this](const std::exception &error) {
            if (TfmSQLChild *ws = worksheet())
                ws->AppException(error);
        },
        this);

    QWidget *tabConsumer =
        pairTab("tabConsumer", "dxConsumerList", "btnDownConsumer", "btnUpConsumer", "dxConsumerPrivs",
                QStringLiteral("付与されたスイッチ権限"), dxConsumerList, btnDownConsumer, btnUpConsumer,
                dxConsumerPrivs, consumers.headers, consumers.shown);

    // Inside a dialog a push button is auto-default, and Enter could then press an arrow and move
    // rows.
    for (QPushButton *b : {btnDownRole, btnUpRole, btnDownPrivs, btnUpPrivs, btnDownObjPrivs, btnUpObjPrivs,
                           btnDownConsumer, btnUpConsumer})
        b->setAutoDefault(false);
    // The handlers read the move records at the click, not here, so the designer may set them
    // after this method returns.
    connect(btnDownRole, &QPushButton::clicked, this, [this] { btnDownRoleClick(); });
    connect(btnUpRole, &QPushButton::clicked, this, [this] { btnUpRoleClick(); });
    connect(btnDownPrivs, &QPushButton::clicked, this, [this] { btnDownPrivsClick(); });
    connect(btnUpPrivs, &QPushButton::clicked, this, [this] { btnUpPrivsClick(); });
    connect(btnDownObjPrivs, &QPushButton::clicked, this, [this] { btnDownObjPrivsClick(); });
    connect(btnUpObjPrivs, &QPushButton::clicked, this, [this] { btnUpObjPrivsClick(); });
    // This handler uses browser, so it is connected only once the browser exists.
    connect(dxObject, &QTreeWidget::currentItemChanged, this, [this] { GetPrivilegeObject(); });
    connect(btnDownConsumer, &QPushButton::clicked, this, [this] { btnDownConsumerClick(); });
    connect(btnUpConsumer, &QPushButton::clicked, this, [this] { btnUpConsumerClick(); });
    return tabConsumer;
}

// ---- check cells ----

void TfmGrantDesigner::toggleOnClick(QTreeWidget *grid, const QList<int> &columns)
{
    connect(grid, &QTreeWidget::itemClicked, this, [this, grid, columns](QTreeWidgetItem *row, int column) {
        if (columns.contains(column))
            toggleCheck(grid, row, column);
    });
}

// The default fixes nothing. An override gets the state before the click, so it can, for example,
// refuse to clear a YES while still allowing a NO to be set.
bool TfmGrantDesigner::checkFixed(QTreeWidget *, int, bool) const
{
    return false;
}

void TfmGrantDesigner::toggleCheck(QTreeWidget *grid, QTreeWidgetItem *row, int column)
{
    if (EditorMode == objcmd::ReferenceMode || HalfLoaded)
        return;
    // Any text other than kYes counts as no, so an empty cell becomes kYes at the first click.
    const bool yes = row->text(column) == kYes;
    if (checkFixed(grid, column, yes))
        return;
    row->setText(column, yes ? kNo : kYes);
    dxGrantRoleEdited();
}

void TfmGrantDesigner::dxGrantRoleEdited()
{
    inputChanged();
}

// ---- moves ----

void TfmGrantDesigner::recordChange()
{
    if (!Loading && !HalfLoaded) {
        Modified = true;
        btnCreate->setEnabled(true);
    }
}

// The shared helper moves the rows and calls back into this class: recordChange to mark the form,
// newRow to fill the other columns, and restore to take back a removal record. It returns the
// names it found in the grid already, which are reported after the move.
void TfmGrantDesigner::moveIn(QTreeWidget *list, QTreeWidget *grid, const GrantMoves &moves)
{
    // Without a selection the method ends here, so neither the box nor a rebuild of the statement
    // follows.
    if (EditorMode == objcmd::ReferenceMode || HalfLoaded || list->selectedItems().isEmpty())
        return;
    const QStringList duplicates = grantwidgets::moveIn(
        list, grid, [this] { recordChange(); }, moves.newRow, moves.restore);
    if (!duplicates.isEmpty())
        MessageBoxes::information(this,
                                  GrantRules::duplicateMessage(moves.heading, moves.separator, duplicates));
    // The preview is rebuilt even when every selected name was a duplicate.
    MakeSQL();
}

// remember sees the row that leaves, so that the designer can keep a removal record of it. Unlike
// moveIn, the statement is rebuilt only when the helper reports true.
void TfmGrantDesigner::moveOut(QTreeWidget *grid, const std::function<void(QTreeWidgetItem *row)> &remember)
{
    if (EditorMode == objcmd::ReferenceMode || HalfLoaded)
        return;
    if (grantwidgets::moveOut(
            grid, [this] { recordChange(); }, remember))
        MakeSQL();
}

void TfmGrantDesigner::btnDownRoleClick()
{
    moveIn(dxRoleList, dxGrantRole, m_roleMoves);
}

void TfmGrantDesigner::btnUpRoleClick()
{
    moveOut(dxGrantRole, m_roleMoves.remember);
}

void TfmGrantDesigner::btnDownPrivsClick()
{
    moveIn(dxPrivilegeList, dxSysPrivs, m_systemMoves);
}

void TfmGrantDesigner::btnUpPrivsClick()
{
    moveOut(dxSysPrivs, m_systemMoves.remember);
}

void TfmGrantDesigner::btnDownConsumerClick()
{
    moveIn(dxConsumerList, dxConsumerPrivs, m_consumerMoves);
}

void TfmGrantDesigner::btnUpConsumerClick()
{
    moveOut(dxConsumerPrivs, m_consumerMoves.remember);
}

void TfmGrantDesigner::btnUpObjPrivsClick()
{
    moveOut(dxObjPrivs, m_objectMoves.remember);
}

// The browser works out the focused object first and its results are then copied, so
// PrivilegeOwner and PrivilegeObject are only as fresh as the last call of this method.
void TfmGrantDesigner::GetPrivilegeObject()
{
    browser->GetPrivilegeObject();
    PrivilegeOwner = browser->PrivilegeOwner;
    PrivilegeObject = browser->PrivilegeObject;
}

// Grants one privilege on one object: the focused node and the focused privilege count, not a
// selection as in the other lists. The row is built here and not by moveIn, because it needs
// privilege, owner, object and type instead of a single name.
void TfmGrantDesigner::btnDownObjPrivsClick()
{
    if (EditorMode == objcmd::ReferenceMode || HalfLoaded)
        return;
    QTreeWidgetItem *node = browser->focusedNode();
    const QString privilege = browser->focusedPrivilege();
    if (!node || privilege.isEmpty())
        return;
    const int level = TObjectPrivilegeBrowser::level(node);
    const QString kind = node->text(TObjectPrivilegeBrowser::dxObjectType);
    // These nodes only group others and name nothing to grant on. At schema level just the kind
    // SCHEMA is refused; nodes of another kind there go on.
    if (level == objpriv::RootLevel || level == objpriv::FolderLevel || level == objpriv::ColumnFolderLevel ||
        (level == objpriv::SchemaLevel && kind == QLatin1String("SCHEMA")))
        return;
    // Owner and object are read again from the browser here, before the lines below use them.
    GetPrivilegeObject();
    // A workspace has no owner; the grid's name, owner and object columns come first.
    const QString owner = kind == QLatin1String("WORKSPACE") ? QString() : PrivilegeOwner;
    for (int i = 0; i < dxObjPrivs->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = dxObjPrivs->topLevelItem(i);
        if (row->text(0) == privilege && row->text(1) == PrivilegeOwner && row->text(2) == PrivilegeObject) {
            MessageBoxes::information(
                this, GrantRules::objectDuplicateMessage(privilege, PrivilegeOwner, PrivilegeObject));
            return;
        }
    }
    recordChange();
    // A column grant carries its column in the name: UPDATE on the column SAL shows as
    // UPDATE(SAL).
    const QString name = level == objpriv::ColumnLevel
                             ? privilege + u'(' + node->text(TObjectPrivilegeBrowser::dxObjectName) + u')'
                             : privilege;
    QTreeWidgetItem *row =
        grantwidgets::addRow(dxObjPrivs, m_objectMoves.newRow(name, owner, PrivilegeObject, kind));
    // The row has to exist before this call, since restore may write values into it.
    m_objectMoves.restore(privilege, PrivilegeOwner, PrivilegeObject, row);
    // Under single selection, making the new row current drops any other selected rows. Extended
    // selection then returns, so several rows can again be moved out together, while pressing the
    // up arrow now takes out just this one.
    dxObjPrivs->setSelectionMode(QAbstractItemView::SingleSelection);
    dxObjPrivs->setCurrentItem(row);
    dxObjPrivs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MakeSQL();
}

// m_directories is mutable, so the test can keep what it has read although this method is const.
bool TfmGrantDesigner::isDirectory(const QString &owner, const QString &object, const QString &type) const
{
    return m_directories.isDirectory(worksheet(), owner, object, type);
}
