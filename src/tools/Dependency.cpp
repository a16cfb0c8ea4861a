/*
 * Shows in two trees what a database object, profile or user refers to and what depends on it,
 * loading a level when its node is opened. The constructor fills the referenced tree through
 * FormCreate; the dependent tree waits for BuildDependentTree, started by a tab change or by the
 * copy. Both take the subject from the worksheet's selection, open a statement on its shared
 * DictQuery and hand the rows to AddDependencyRow, which sorts them into a folder per kind. A
 * LoadScope spans each such load and supplies the second query used for look-ups while DictQuery's
 * rows are being walked.
 */
#include "tools/Dependency.h"

#include "app/SQLMain.h"
#include "browser/SecurityTreeRules.h"
#include "dictionary/DependencyStatements.h"
#include "objcmd/ToolWindows.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "tools/DependencyKinds.h"
#include "worksheet/SQLChild.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The window's texts.
const QString kCaption = QStringLiteral("オブジェクト間の依存関係");
const QString kReferencedPage = QStringLiteral("参照オブジェクト");
const QString kDependentPage = QStringLiteral("依存オブジェクト");
const QString kCloseButton = QStringLiteral("キャンセル");

// Values of the kind column. They are compared letter for letter with the types the dictionary
// reads deliver, so their spelling matters.
const QString kSchema = QStringLiteral("SCHEMA");
const QString kProfile = QStringLiteral("PROFILE");
const QString kTablespace = QStringLiteral("TABLESPACE");
const QString kDataFile = QStringLiteral("DATA FILE");
const QString kIndex = QStringLiteral("INDEX");
const QString kType = QStringLiteral("TYPE");

constexpr int kClientWidth = 416;
constexpr int kClientHeight = 509;
constexpr int kRowHeight = 18;
constexpr int kFontSize = 10;
constexpr int kImageCount = 22;
// The subject's image, kept on the subject node: its own columns do not give it.
constexpr int kSubjectImageRole = Qt::UserRole + 1;

// Columns shared by both trees' node records.
enum Column
{
    // This column is the visible one; makeTree hides the rest, which carry the node's record for
    // the next read.
    cText,
    cOwner,
    cName,
    cKind,
    // Not empty on an index that backs a constraint; stateIndex passes this on to choose the
    // image.
    cRemarks,
    cCount
};

// Every row the same height, as the trees' default row height.
class FixedRowHeight : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kRowHeight);
        return size;
    }
};

bool isFolder(const QTreeWidgetItem *node)
{
    // A folder has a parent and no name. The parent test keeps the subject out, whose name can be
    // empty when nothing is selected in the worksheet.
    return node->parent() && node->text(cName).isEmpty();
}

// The kinds whose nodes show their name alone.
bool showsNameAlone(const QString &kind)
{
    return kind == kProfile || kind == kTablespace || kind == kDataFile || kind == kSchema;
}

void setHasChildren(QTreeWidgetItem *node, bool on)
{
    // With the indicator forced on, a node that has no children yet can still be opened, which is
    // what starts its load. The other policy hides the indicator only as long as the node is
    // childless.
    node->setChildIndicatorPolicy(on ? QTreeWidgetItem::ShowIndicator
                                     : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem *newNode(const QString &text, const QString &owner, const QString &name, const QString &kind)
{
    auto *node = new QTreeWidgetItem;
    node->setText(cText, text);
    node->setText(cOwner, owner);
    node->setText(cName, name);
    node->setText(cKind, kind);
    return node;
}

void focusNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->setCurrentItem(node);
    node->setSelected(true);
}

// A tablespace as a pie: the one picture the object and security trees lack.
QIcon pieIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(40, 40, 40));
    painter.setBrush(QColor(90, 140, 210));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setBrush(QColor(240, 190, 60));
    // Angles count in sixteenths of a degree, so this slice spans 100 degrees counter-clockwise
    // from three o'clock.
    painter.drawPie(QRectF(1.5, 1.5, 13, 13), 0, 100 * 16);
    painter.end();
    return QIcon(pixmap);
}

// The state images, taken from the pictures the object and security trees show for
// the same things.
QList<QIcon> stateImages()
{
    auto tree = [](int i) {
        // The number is padded to two digits: 5 gives :/tree/state05.png.
        return QIcon(QStringLiteral(":/tree/state%1.png").arg(i, 2, 10, QLatin1Char('0')));
    };
    auto security = [](int i) {
        return QIcon(QStringLiteral(":/security/security%1.png").arg(i, 2, 10, QLatin1Char('0')));
    };
    // The position in this list is the image number refreshImage looks up, not the number in the
    // file name: position 3 shows state05.png. Inserting or moving an entry shifts the pictures of
    // those behind it.
    QList<QIcon> images{
        tree(1),     // 0 closed folder
        tree(2),     // 1 open folder
        tree(3),     // 2 table
        tree(5),     // 3 index
        tree(6),     // 4 sequence
        tree(4),     // 5 view
        tree(16),    // 6 synonym
        tree(11),    // 7 function
        tree(10),    // 8 procedure
        tree(7),     // 9 trigger
        tree(13),    // 10 package
        tree(14),    // 11 package body
        tree(15),    // 12 database link
        tree(9),     // 13 index backing a constraint
        tree(19),    // 14 VARRAY
        tree(17),    // 15 nested table
        tree(18),    // 16 object type
        tree(20),    // 17 cluster
        security(4), // 18 user
        security(5), // 19 profile
        tree(8),     // 20 data file
        pieIcon(),   // 21 tablespace
    };
    Q_ASSERT(images.size() == kImageCount);
    return images;
}

} // namespace

// One load: the tree locked, the loading flag set, the look-up query open and the
// hourglass shown, each undone however the load ends.
class TfmDependency::LoadScope
{
public:
    LoadScope(TfmDependency *window, QTreeWidget *tree, bool *loadingFlag, bool withLookups)
        : m_window(window), m_tree(tree), m_flag(loadingFlag)
    {
        // The flag is null for a load started by opening a node, which does not open its new
        // folders itself.
        if (m_flag)
            *m_flag = true;
        // Keeps the tree from repainting for each row added.
        m_tree->setUpdatesEnabled(false);
        if (withLookups && window->m_worksheet && window->m_worksheet->Session) {
            // A second query is needed because addQueryRows is still walking the rows of DictQuery
            // when AddDependencyRow asks about a single type or index; running the look-up on
            // DictQuery would lose those rows.
            window->m_lookup = std::make_unique<OraQuery>(window->m_worksheet->Session);
            window->m_lookup->setParamCheck(false);
        }
    }
    ~LoadScope()
    {
        // DictQuery belongs to the worksheet and is used by it too, so it is left closed even when
        // a read has thrown halfway.
        if (m_window->m_worksheet && m_window->m_worksheet->DictQuery)
            m_window->m_worksheet->DictQuery->close();
        m_window->m_lookup.reset();
        m_tree->setUpdatesEnabled(true);
        if (m_flag)
            *m_flag = false;
    }
    LoadScope(const LoadScope &) = delete;
    LoadScope &operator=(const LoadScope &) = delete;

private:
    // Held as a member so that the hourglass lasts exactly as long as the scope; it goes only
    // after the destructor's body has run.
    objcmd::HourglassCursor m_cursor;
    TfmDependency *m_window;
    QTreeWidget *m_tree;
    bool *m_flag;
};

// The kind of subject is fixed when the window is created: 1 is a profile and 2 a user, both taken
// from the security tree, and 0 is an object from the object tree.
TfmDependency::TfmDependency(TfmSQLChild *worksheet, QWidget *owner)
    : QDialog(owner), m_worksheet(worksheet), m_subjectKind(DependencySubjectKind)
{
    setObjectName(QStringLiteral("fmDependency"));
    setWindowTitle(kCaption);
    setModal(true);
    // Has to be filled before FormCreate, since refreshImage turns an image number into an icon as
    // soon as a node is added.
    ImageList1 = stateImages();
    buildControls();
    FormCreate();
}

TfmDependency::~TfmDependency() = default;

void TfmDependency::registerWindow()
{
    objcmd::registerToolWindow(objcmd::ToolWindowKind::Dependency,
                               [](TfmSQLChild *worksheet, QWidget *owner) -> QDialog * {
                                   return new TfmDependency(worksheet, owner);
                               });
    // Without a main window there are no commands to connect, but the factory above is registered
    // already.
    if (!fmSQLMain)
        return;
    // Each stem completes a command name: "Table" gives dxDependencyTable. These commands pass 0
    // as the kind of subject; the profile and user commands below pass 1 and 2, the values
    // readSubject tests for.
    static const char *const schemaObjects[] = {"Table",  "Index",   "Sequence", "View",    "Synonym",
                                                "Func",   "Proc",    "Trigger",  "Pkg",     "PkgBody",
                                                "VArray", "NestTbl", "UType",    "Cluster", "DbLink"};
    for (const char *stem : schemaObjects)
        fmSQLMain->setCommandHandler(QStringLiteral("dxDependency") + QLatin1String(stem),
                                     objcmd::dependencyHandler(0));
    fmSQLMain->setCommandHandler(QStringLiteral("dxDependencyProfile"), objcmd::dependencyHandler(1));
    fmSQLMain->setCommandHandler(QStringLiteral("dxDependencyUser"), objcmd::dependencyHandler(2));
}

// ---- controls ----

QTreeWidget *TfmDependency::makeTree(QWidget *page, const QString &name)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tree = new QTreeWidget(page);
    tree->setObjectName(name);
    tree->setColumnCount(cCount);
    tree->setHeaderHidden(true);
    for (int c = cOwner; c < cCount; ++c)
        tree->setColumnHidden(c, true);
    tree->header()->setStretchLastSection(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setAllColumnsShowFocus(true);
    tree->setUniformRowHeights(true);
    tree->setItemDelegate(new FixedRowHeight(tree));
    tree->setIconSize(QSize(16, 16));
    // Sends the tree's key presses through eventFilter first, where "*" is swallowed.
    tree->installEventFilter(this);
    layout->addWidget(tree);
    return tree;
}

void TfmDependency::buildControls()
{
    resize(kClientWidth, kClientHeight);
    auto *layout = new QVBoxLayout(this);
    pgcDependency = new QTabWidget(this);
    pgcDependency->setObjectName(QStringLiteral("pgcDependency"));
    layout->addWidget(pgcDependency, 1);

    tabDependency = new QWidget(pgcDependency);
    tabDependency->setObjectName(QStringLiteral("tabDependency"));
    dxDependency = makeTree(tabDependency, QStringLiteral("dxDependency"));
    pgcDependency->addTab(tabDependency, kReferencedPage);

    tabDependence = new QWidget(pgcDependency);
    tabDependence->setObjectName(QStringLiteral("tabDependence"));
    dxDependence = makeTree(tabDependence, QStringLiteral("dxDependence"));
    pgcDependency->addTab(tabDependence, kDependentPage);
    pgcDependency->setCurrentIndex(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnClose = new QPushButton(kCloseButton, this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Keeps Enter in a tree from pressing the button and closing the window.
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(btnClose, &QPushButton::clicked, this, &TfmDependency::btnCloseClick);
    // Connected after the pages have been added and the first one chosen: adding the first tab
    // already emits currentChanged, which would start the dependent load before FormCreate has
    // run.
    connect(pgcDependency, &QTabWidget::currentChanged, this, &TfmDependency::pgcDependencyChange);
    // itemExpanded also fires when code calls setExpanded, which is why the loads below work under
    // a loading flag.
    connect(dxDependency, &QTreeWidget::itemExpanded, this, &TfmDependency::dxDependencyExpanding);
    connect(dxDependence, &QTreeWidget::itemExpanded, this, &TfmDependency::dxDependenceExpanding);
    for (QTreeWidget *tree : {dxDependency, dxDependence}) {
        // Collapsing a node focuses it, so the focus never hides in a closed branch.
        connect(tree, &QTreeWidget::itemCollapsed, this, [this, tree](QTreeWidgetItem *node) {
            focusNode(tree, node);
            // A closed folder has a different picture from an open one, so collapsing has to renew
            // the icon as well.
            refreshImage(tree, node);
        });
    }
    // One shortcut for the window and both trees: the trees' own copy of a single
    // cell never runs.
    auto *copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &TfmDependency::CopyReport);

    if (QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
}

// ---- keys and events ----

bool TfmDependency::eventFilter(QObject *watched, QEvent *event)
{
    // "*" would open every level below the node, loading each on the way.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Asterisk || key->text() == QLatin1String("*"))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmDependency::btnCloseClick()
{
    close();
}

void TfmDependency::pgcDependencyChange()
{
    // Runs on a change to either tab; BuildDependentTree returns at once when its tree is filled.
    // Exceptions end here because a slot must not let them pass through Qt's event loop.
    try {
        BuildDependentTree();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void TfmDependency::reportError(const std::exception &error)
{
    if (m_worksheet)
        m_worksheet->AppException(error);
}

// ---- subject ----

TfmDependency::Subject TfmDependency::readSubject() const
{
    // Read again by BuildDependentTree, possibly much later. Both trees show the same subject
    // because the window is modal and the user cannot change the worksheet's selection meanwhile.
    Subject s;
    TfmSQLChild *w = m_worksheet;
    if (!w)
        return s;
    if (m_subjectKind == 1 || m_subjectKind == 2) {
        const QTreeWidgetItem *node = w->dxSecurity ? w->dxSecurity->currentItem() : nullptr;
        // Profiles and users have no owner, so that field stays empty and the name alone is the
        // text.
        s.name = node ? node->text(sectree::dxName) : QString();
        s.text = s.name;
        s.kind = m_subjectKind == 1 ? kProfile : kSchema;
        s.image = dependency::nodeImage(s.kind);
        return s;
    }
    s.owner = w->SelectedSchema;
    s.name = w->SelectedObject;
    // Table EMP of schema SCOTT is shown as SCOTT.EMP.
    s.text = s.owner + QLatin1Char('.') + s.name;
    // Without a current node the kind stays empty and the image keeps the default of Subject.
    const QTreeWidgetItem *node = w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    if (node) {
        s.kind = node->text(TfmSQLChild::dxObjType);
        s.image = dependency::nodeImage(s.kind, !node->text(TfmSQLChild::dxObjRemarks1).isEmpty());
    }
    return s;
}

QTreeWidgetItem *TfmDependency::addSubjectNode(QTreeWidget *tree, const Subject &subject)
{
    QTreeWidgetItem *node = newNode(subject.text, subject.owner, subject.name, subject.kind);
    // Has to be stored before refreshImage runs, because stateIndex takes the image of a top-level
    // node from this role.
    node->setData(cText, kSubjectImageRole, subject.image);
    tree->addTopLevelItem(node);
    refreshImage(tree, node);
    focusNode(tree, node);
    return node;
}

// ---- state images ----

int TfmDependency::stateIndex(const QTreeWidgetItem *node) const
{
    if (!node)
        return -1;
    // A node without a parent is taken for the subject, so the icon of any other node may be set
    // only after it has been added to its parent.
    if (!node->parent())
        return node->data(cText, kSubjectImageRole).toInt();
    if (isFolder(node))
        return node->isExpanded() ? dependency::kOpenFolderImage : dependency::kClosedFolderImage;
    return dependency::nodeImage(node->text(cKind), !node->text(cRemarks).isEmpty());
}

int TfmDependency::dxDependencyGetStateIndex(const QTreeWidgetItem *node) const
{
    return stateIndex(node);
}

int TfmDependency::dxDependenceGetStateIndex(const QTreeWidgetItem *node) const
{
    return stateIndex(node);
}

void TfmDependency::refreshImage(QTreeWidget *, QTreeWidgetItem *node)
{
    const int image = stateIndex(node);
    // A number outside the list, -1 included, clears the icon.
    node->setIcon(cText, image >= 0 && image < ImageList1.size() ? ImageList1[image] : QIcon());
}

// ---- rows ----

void TfmDependency::openLookup(const QString &dba, const QString &all, Lookups lookups)
{
    // LoadScope usually has the query ready. For a load begun without look-ups it is created here
    // on first need, and the scope's destructor drops it all the same.
    if (!m_lookup) {
        m_lookup = std::make_unique<OraQuery>(m_worksheet->Session);
        m_lookup->setParamCheck(false);
    }
    m_lookup->close();
    m_lookup->setSql(dba);
    // The first statement is tried, and a database error switches to the second. With
    // Lookups::DbaOnly that error goes on to the caller instead, and an error from the second
    // statement is not caught at all.
    try {
        m_lookup->open();
    } catch (const OraDbException &) {
        if (lookups == Lookups::DbaOnly)
            throw;
        m_lookup->close();
        m_lookup->setSql(all);
        m_lookup->open();
    }
}

QString TfmDependency::ResolveTypeKind(const QString &owner, const QString &name, Lookups lookups)
{
    // The rows say just TYPE for object types and collections alike, so up to two look-ups tell
    // them apart. A type code of OBJECT ends the search with OBJECT TYPE; otherwise VARYING ARRAY
    // gives VARRAY, and any other answer gives NESTED TABLE.
    const dict::DictStatement code = dict::typeCode(owner, name);
    openLookup(code.dba, code.all, lookups);
    const bool objectType =
        m_lookup->recordCount() > 0 && m_lookup->displayText(0, 0) == QLatin1String("OBJECT");
    m_lookup->close();
    if (objectType)
        return QStringLiteral("OBJECT TYPE");
    const dict::DictStatement collection = dict::collectionKind(owner, name);
    openLookup(collection.dba, collection.all, lookups);
    // No row at all counts as a nested table too.
    const bool varray =
        m_lookup->recordCount() > 0 && m_lookup->displayText(0, 0) == QLatin1String("VARYING ARRAY");
    m_lookup->close();
    return varray ? QStringLiteral("VARRAY") : QStringLiteral("NESTED TABLE");
}

bool TfmDependency::backsConstraint(const QString &owner, const QString &name, Lookups lookups)
{
    // One matching row is enough; what the constraint is does not matter, since the answer only
    // decides the mark in cRemarks.
    const dict::DictStatement s = dict::constraintNamed(owner, name);
    openLookup(s.dba, s.all, lookups);
    const bool found = m_lookup->recordCount() > 0;
    m_lookup->close();
    return found;
}

QTreeWidgetItem *TfmDependency::AddDependencyRow(QTreeWidget *tree, QTreeWidgetItem *parent,
                                                 const QString &owner, const QString &name,
                                                 const QString &rowKind, Lookups lookups)
{
    QString kind = rowKind;
    // Resolved before the folder is looked up, so that object types, VARRAYs and nested tables
    // each get a folder of their own instead of sharing one for TYPE.
    if (kind == kType)
        kind = ResolveTypeKind(owner, name, lookups);

    QTreeWidgetItem *folder = nullptr;
    // The existing folders are searched for each row, so the rows may come in any order and a kind
    // still gets a single folder.
    for (int i = 0; i < parent->childCount() && !folder; ++i) {
        if (parent->child(i)->text(cKind) == kind)
            folder = parent->child(i);
    }
    if (!folder) {
        folder = newNode(dependency::folderCaption(kind), QString(), QString(), kind);
        // A numbered kind goes before every sibling that is not a numbered kind of a
        // lower number; any other kind stays last.
        int at = parent->childCount();
        const int order = dependency::folderOrder(kind);
        if (order > 0) {
            // Walks back from the end. With folders of order 1, 3 and 0 and a new kind of order 2,
            // the position goes from 3 past the 0 and the 3 down to 1 and stops at the folder of
            // order 1, so the new folder becomes the second one.
            while (at > 0) {
                const int before = dependency::folderOrder(parent->child(at - 1)->text(cKind));
                if (before > 0 && before < order)
                    break;
                --at;
            }
        }
        parent->insertChild(at, folder);
        refreshImage(tree, folder);
    }
    // A row without a name asks for the folder alone, which may therefore be returned empty.
    if (name.isEmpty())
        return folder;

    // A table reads SCOTT.EMP, while a tablespace owned by no one reads just USERS.
    const QString text = showsNameAlone(kind) ? name : owner + QLatin1Char('.') + name;
    QTreeWidgetItem *node = newNode(text, owner, name, kind);
    folder->addChild(node);
    // Costs one look-up per index row. The mark has to be set before refreshImage below, because
    // the image depends on it.
    if (kind == kIndex && backsConstraint(owner, name, lookups))
        node->setText(cRemarks, QStringLiteral("1"));
    // Whether anything lies below is not known yet. The node is offered as expandable, and the
    // expanding slot takes the indicator away again if the read brings no rows.
    setHasChildren(node, true);
    refreshImage(tree, node);
    return folder;
}

QTreeWidgetItem *TfmDependency::appendUserFolder(QTreeWidget *tree, QTreeWidgetItem *parent,
                                                 const QString &text, const QString &owner,
                                                 const QString &name)
{
    // Unlike AddDependencyRow, this neither searches for a folder of the same kind nor orders it:
    // the new folder goes last and holds this one user.
    QTreeWidgetItem *folder = newNode(dependency::folderCaption(kSchema), QString(), QString(), kSchema);
    parent->addChild(folder);
    refreshImage(tree, folder);
    QTreeWidgetItem *user = newNode(text, owner, name, kSchema);
    folder->addChild(user);
    setHasChildren(user, true);
    refreshImage(tree, user);
    return folder;
}

int TfmDependency::addQueryRows(QTreeWidget *tree, QTreeWidgetItem *parent, bool referenced, Lookups lookups,
                                bool expandFolders)
{
    OraQuery *q = m_worksheet->DictQuery;
    // openReferencedRead can return with the query closed after an error it has swallowed; that
    // counts as no rows.
    if (!q->isActive())
        return 0;
    // recordCount() is the limit of the loop below, so the rows still on the server are fetched
    // first.
    q->fetchRemaining();
    // The two directions differ in their field names: REFERENCED_OWNER, REFERENCED_NAME and
    // REFERENCED_TYPE for the referenced tree, OWNER, NAME and TYPE for the dependent one. A
    // statement opened for either tree has to deliver these names.
    const QString prefix = referenced ? QStringLiteral("REFERENCED_") : QString();
    const int owner = q->fieldIndex(prefix + QStringLiteral("OWNER"));
    const int name = q->fieldIndex(prefix + QStringLiteral("NAME"));
    const int kind = q->fieldIndex(prefix + QStringLiteral("TYPE"));
    const int rows = q->recordCount();
    for (int r = 0; r < rows; ++r) {
        QTreeWidgetItem *folder = AddDependencyRow(tree, parent, q->displayText(r, owner),
                                                   q->displayText(r, name), q->displayText(r, kind), lookups);
        // AddDependencyRow hands back the folder, not the new node, so this opens the level that
        // shows the row.
        if (expandFolders && folder->childCount() > 0)
            folder->setExpanded(true);
    }
    // The expanding slots turn a node into a leaf when this is 0.
    return rows;
}

// ---- the reads ----

namespace {

// A read with one form (the views no ALL_ form stands in for).
void openOneForm(OraQuery *query, const QString &sql)
{
    query->close();
    query->setSql(sql);
    query->open();
}

} // namespace

// ---- the referenced tree ----

bool TfmDependency::openReferencedRead(const QString &kind, const QString &owner, const QString &name,
                                       bool firstLevel)
{
    OraQuery *q = m_worksheet->DictQuery;
    q->close();
    // False means that there is nothing to read for this kind. A read whose error is swallowed
    // below still returns true and leaves the query closed, so addQueryRows adds nothing.
    switch (dependency::referencedRead(kind, firstLevel)) {
    case dependency::ReferencedRead::None:
        return false;
    case dependency::ReferencedRead::User:
        // Below the first level the error is passed on, and dxDependencyExpanding reports it.
        if (!firstLevel) {
            openOneForm(q, dict::userReferences(name));
            return true;
        }
        // The subject of a user who may not read DBA_USERS just shows no rows.
        try {
            openOneForm(q, dict::userReferences(name));
        } catch (const OraDbException &) {
            q->close();
        }
        return true;
    case dependency::ReferencedRead::Object:
        TfmSQLChild::openDictionaryQuery(q, dict::objectReferences(kind, owner, name));
        return true;
    case dependency::ReferencedRead::Index:
        TfmSQLChild::openDictionaryQuery(q, dict::indexReferences(owner, name));
        return true;
    case dependency::ReferencedRead::Synonym:
        TfmSQLChild::openDictionaryQuery(q, dict::synonymReferences(owner, name));
        return true;
    case dependency::ReferencedRead::DataFiles:
        // A tablespace whose files cannot be read becomes a leaf.
        try {
            openOneForm(q, dict::tablespaceDataFiles(name));
        } catch (const OraDbException &) {
            q->close();
        }
        return true;
    }
    return false;
}

void TfmDependency::FormCreate()
{
    for (QTreeWidget *tree : {dxDependency, dxDependence}) {
        QFont font = tree->font();
        font.setPointSize(kFontSize);
        tree->setFont(font);
        tree->header()->setFont(font);
    }
    // Without a dictionary query the window opens with two empty trees; CopyReport allows for the
    // missing root.
    if (!m_worksheet || !m_worksheet->DictQuery)
        return;
    const Subject subject = readSubject();
    if (m_subjectKind == 1) {
        // A profile refers to nothing.
        addSubjectNode(dxDependency, subject);
        return;
    }
    // setExpanded calls dxDependencyExpanding directly, and while this flag is set that slot
    // renews the icon and loads nothing.
    ReferencedLoading = true;
    QTreeWidgetItem *root = addSubjectNode(dxDependency, subject);
    try {
        LoadScope load(this, dxDependency, &ReferencedLoading, true);
        // The result needs no check: the query is closed before the kind is looked at, so when
        // there is nothing to read addQueryRows finds it inactive and adds no rows.
        openReferencedRead(subject.kind, subject.owner, subject.name, true);
        addQueryRows(dxDependency, root, true, Lookups::WithFallback, true);
        m_worksheet->DictQuery->close();
        // For some kinds the schema that owns the subject is listed as a reference of its own,
        // after the rows the query gave.
        if (dependency::referencedUserFolder(subject.kind, true)) {
            QTreeWidgetItem *users =
                appendUserFolder(dxDependency, root, subject.owner, subject.owner, subject.owner);
            users->setExpanded(true);
        }
        if (root->childCount() > 0)
            root->setExpanded(true);
        focusNode(dxDependency, root);
    } catch (const std::exception &error) {
        reportError(error);
    }
    ReferencedLoading = false;
}

void TfmDependency::dxDependencyExpanding(QTreeWidgetItem *node)
{
    // Comes before the early returns, so that a folder gets its open picture although there is
    // nothing to load for it.
    refreshImage(dxDependency, node);
    // The subject and the folders receive their children when they are created, so only object
    // nodes below them are loaded here.
    if (ReferencedLoading || !node->parent() || isFolder(node) || !m_worksheet || !m_worksheet->DictQuery)
        return;
    const QString kind = node->text(cKind);
    if (dependency::referencedLeaf(kind)) {
        setHasChildren(node, false);
        return;
    }
    // Children found here come from an earlier opening; reading again would add them twice.
    if (node->childCount() > 0)
        return;
    try {
        LoadScope load(this, dxDependency, nullptr, true);
        const bool read = openReferencedRead(kind, node->text(cOwner), node->text(cName), false);
        const int rows = read ? addQueryRows(dxDependency, node, true, Lookups::WithFallback, false) : 0;
        if (rows == 0)
            setHasChildren(node, false);
        else
            focusNode(dxDependency, node->child(0));
        m_worksheet->DictQuery->close();
        // Applies even when the read gave no rows: setHasChildren(node, false) hides the indicator
        // only while the node is childless, so the added folder makes it appear again.
        if (dependency::referencedUserFolder(kind, false))
            appendUserFolder(dxDependency, node, node->text(cOwner), QString(), node->text(cOwner));
    } catch (const std::exception &error) {
        reportError(error);
    }
}

// ---- the dependent tree ----

bool TfmDependency::openDependentRead(const QString &kind, const QString &owner, const QString &name,
                                      bool firstLevel)
{
    OraQuery *q = m_worksheet->DictQuery;
    q->close();
    // No error is caught here, unlike in openReferencedRead: it travels up to the slot that
    // started the load and is reported there.
    switch (dependency::dependentRead(kind, firstLevel)) {
    case dependency::DependentRead::None:
        return false;
    case dependency::DependentRead::ProfileUsers:
        openOneForm(q, dict::profileUserDependents(name));
        return true;
    case dependency::DependentRead::UserObjects:
        openOneForm(q, dict::userDependents(name, true));
        return true;
    case dependency::DependentRead::UserNodeObjects:
        openOneForm(q, dict::userDependents(name, false));
        return true;
    case dependency::DependentRead::Object:
        TfmSQLChild::openDictionaryQuery(
            q, dict::objectDependents(kind, owner, name, dependency::dependentParts(kind, firstLevel)));
        return true;
    case dependency::DependentRead::LinkSynonyms:
        TfmSQLChild::openDictionaryQuery(q, dict::linkSynonyms(name));
        return true;
    }
    return false;
}

void TfmDependency::BuildDependentTree()
{
    // The root node marks the tree as built, so tab changes and copies can call this as often as
    // they like and the subject is read once.
    if (dxDependence->topLevelItemCount() > 0 || !m_worksheet || !m_worksheet->DictQuery)
        return;
    const Subject subject = readSubject();
    // Look-ups are not prepared for a profile; openLookup would still create the query if a row
    // called for one. An exception leaves through this scope, which clears the flag, and is
    // reported by pgcDependencyChange or CopyReport.
    LoadScope load(this, dxDependence, &DependentsLoading, m_subjectKind != 1);
    QTreeWidgetItem *root = addSubjectNode(dxDependence, subject);
    // An index or a trigger is shown alone.
    if (m_subjectKind == 0 && dependency::dependentLeaf(subject.kind))
        return;
    openDependentRead(subject.kind, subject.owner, subject.name, true);
    // For a user as subject the look-ups may not fall back to the second statement, so a failing
    // one ends the load with an error instead.
    addQueryRows(dxDependence, root, false, m_subjectKind == 2 ? Lookups::DbaOnly : Lookups::WithFallback,
                 false);
    m_worksheet->DictQuery->close();
    if (root->childCount() > 0) {
        root->setExpanded(true);
        // The folders are opened after all rows are in, which is why addQueryRows was told not to
        // do it. DependentsLoading is still set, so dxDependenceExpanding loads nothing meanwhile.
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->childCount() > 0)
                root->child(i)->setExpanded(true);
        }
    }
    focusNode(dxDependence, root);
}

void TfmDependency::dxDependenceExpanding(QTreeWidgetItem *node)
{
    refreshImage(dxDependence, node);
    // Same rule as in the referenced tree: the flag holds off nodes opened by code, and the
    // subject and the folders already have their children.
    if (DependentsLoading || !node->parent() || isFolder(node) || !m_worksheet || !m_worksheet->DictQuery)
        return;
    const QString kind = node->text(cKind);
    if (dependency::dependentLeaf(kind)) {
        setHasChildren(node, false);
        return;
    }
    if (node->childCount() > 0)
        return;
    // Focused before the read, so that the focus is on this node if no rows come; otherwise it
    // moves to the first folder below.
    focusNode(dxDependence, node);
    try {
        LoadScope load(this, dxDependence, nullptr, true);
        // A user under a profile is asked by the name it shows.
        const QString name = kind == kSchema ? node->text(cText) : node->text(cName);
        const bool read = openDependentRead(kind, node->text(cOwner), name, false);
        const int rows = read ? addQueryRows(dxDependence, node, false, Lookups::WithFallback, false) : 0;
        if (rows == 0)
            setHasChildren(node, false);
        else
            focusNode(dxDependence, node->child(0));
    } catch (const std::exception &error) {
        reportError(error);
    }
}

// ---- the report ----

void TfmDependency::CopyReport()
{
    try {
        objcmd::HourglassCursor hourglass;
        // Takes the nodes directly inside the root's folders, as text and kind. Levels the user
        // has opened further down are not part of the report, and a tree without a root gives an
        // empty list.
        auto entries = [](QTreeWidget *tree) {
            QList<dependency::ReportEntry> list;
            QTreeWidgetItem *root = tree->topLevelItem(0);
            for (int f = 0; root && f < root->childCount(); ++f) {
                QTreeWidgetItem *folder = root->child(f);
                for (int i = 0; i < folder->childCount(); ++i)
                    list.append({folder->child(i)->text(cText), folder->child(i)->text(cKind)});
            }
            return list;
        };
        const QList<dependency::ReportEntry> referenced = entries(dxDependency);
        // The second tab may not have been visited yet, so its tree is loaded now. If that fails,
        // the error is reported and the clipboard keeps its content.
        BuildDependentTree();
        const QList<dependency::ReportEntry> dependents = entries(dxDependence);
        const QTreeWidgetItem *subject = dxDependency->topLevelItem(0);
        QGuiApplication::clipboard()->setText(
            dependency::dependencyReport(subject ? subject->text(cText) : QString(), referenced, dependents));
    } catch (const std::exception &error) {
        reportError(error);
    }
}
