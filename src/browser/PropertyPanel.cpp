// The property panel below the trees: which view the focused node gets, and what a
// header click, a double-click, the resting pointer and Ctrl+C do on its list.

#include "worksheet/SQLChild.h"

#include "browser/ObjectTreeRules.h"
#include "browser/PropertyRules.h"
#include "browser/PropertyViews.h"
#include "core/ApplicationErrors.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>

#include <optional>

namespace {

constexpr int kColumns = 5;
constexpr int kRowNumberColumn = 4;
// The security tree's columns.
constexpr int kSecurityType = 1;

bool securityPageShown(const TfmSQLChild &w)
{
    return w.pgcObject && w.pgcObject->currentWidget() == w.tabSecurity;
}

// The focused node of the tree page shown and where the panel stands for it.
propview::ViewPlace placeOf(const TfmSQLChild &w, QTreeWidgetItem **node = nullptr)
{
    propview::ViewPlace place;
    place.security = securityPageShown(w);
    QTreeWidgetItem *focused = place.security ? w.dxSecurity->currentItem() : w.dxObjTree->currentItem();
    if (node)
        *node = focused;
    if (!focused)
        return place;
    place.level = TfmSQLChild::objTreeLevel(focused);
    place.kind = focused->text(place.security ? kSecurityType : int(TfmSQLChild::dxObjType));
    return place;
}

// The busy cursor and the list's stopped repainting, both given back on every way out.
class PanelUpdate
{
public:
    explicit PanelUpdate(QTreeWidget *list) : m_list(list) { m_list->setUpdatesEnabled(false); }
    ~PanelUpdate() { m_list->setUpdatesEnabled(true); }
    PanelUpdate(const PanelUpdate &) = delete;
    PanelUpdate &operator=(const PanelUpdate &) = delete;

private:
    Desktop::WaitCursor m_wait;
    QTreeWidget *m_list;
};

// Sort and locate act on the lists of a schema or kind folder of the object page;
// on the security page the list holds users, roles or profiles, which are no
// objects of the object tree.
bool objectListShown(const TfmSQLChild &w)
{
    if (securityPageShown(w) || w.dxObjProperty->topLevelItemCount() == 0)
        return false;
    const int level = TfmSQLChild::objTreeLevel(w.dxObjTree->currentItem());
    return level == objtree::SchemaLevel || level == objtree::FolderLevel;
}

// The list's events, passed to the worksheet's handlers.
class PropertyEvents : public QObject
{
public:
    PropertyEvents(TfmSQLChild *worksheet, QTreeWidget *list)
        : QObject(list), m_worksheet(worksheet), m_list(list)
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool copy = (key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_C;
            if (event->type() == QEvent::ShortcutOverride) {
                // Ctrl+C here copies the panel's rows, not whatever the main
                // window's copy command would copy.
                if (copy)
                    event->accept();
                return false;
            }
            return m_worksheet->dxObjPropertyKeyDown(key->key(), key->modifiers());
        }
        if (watched == m_list->viewport() && event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QString hint = m_worksheet->dxObjPropertyHint(help->pos());
            m_list->setToolTip(hint);
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, m_list->viewport());
            return true;
        }
        return false;
    }

private:
    TfmSQLChild *m_worksheet;
    QTreeWidget *m_list;
};

} // namespace

void TfmSQLChild::bindPropertyPanel()
{
    // The sort state is the program's: the first worksheet sizes it, later ones keep it.
    propview::initPropertySortDirections();
    dxObjProperty->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxObjProperty->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxObjProperty->setAllColumnsShowFocus(true);
    dxObjProperty->setSortingEnabled(false);
    QHeaderView *header = dxObjProperty->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setStretchLastSection(true);
    for (int c = 0; c < kColumns; ++c)
        dxObjProperty->setColumnHidden(c, true);
    new PropertyEvents(this, dxObjProperty);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { dxObjPropertyColumnClick(column); });
    connect(dxObjProperty, &QTreeWidget::itemDoubleClicked, this, [this] { dxObjPropertyDblClick(); });
}

void TfmSQLChild::ShowObjProperty()
{
    if (!dxObjProperty || !splObjProperty)
        return;
    // A collapsed panel reads nothing and keeps its last view.
    if (splObjProperty->sizes().value(1) <= 0 || pnlObjProperty->isHidden())
        return;
    QTreeWidgetItem *node = nullptr;
    const propview::ViewPlace place = placeOf(*this, &node);
    // Below a role's folders the panel keeps what it shows.
    if (place.security && place.level >= 3)
        return;
    // The security page before any of its nodes has the focus: nothing of the object
    // page stays on show.
    if (place.security && !node) {
        dxObjProperty->clear();
        for (int c = 0; c < kColumns; ++c)
            dxObjProperty->setColumnHidden(c, true);
        GroupBox1->setTitle(QStringLiteral(" プロパティ "));
        sbObjProperty->clear();
        sbObjProperty->hide();
        return;
    }
    std::optional<OraDbError> failure;
    {
        const PanelUpdate update(dxObjProperty);
        for (int c = 0; c < kColumns; ++c)
            dxObjProperty->setColumnHidden(c, true);
        try {
            propertyviews::show(*this, place, node);
        } catch (const OraDbException &e) {
            DictQuery->close();
            failure = e.error();
        }
    }
    if (failure)
        reportApplicationError(*failure);
}

void TfmSQLChild::dxObjPropertyColumnClick(int column)
{
    if (!objectListShown(*this) || column < 0 || column >= kColumns)
        return;
    const Desktop::WaitCursor wait;
    QTreeWidgetItem *current = dxObjProperty->currentItem();
    const std::optional<QString> focusedNumber =
        current ? std::optional<QString>(current->text(kRowNumberColumn)) : std::nullopt;
    propview::PropertySortNumeric = column == kRowNumberColumn;
    QList<QStringList> rows = propertyviews::rowsOf(*this);
    propview::initPropertySortDirections();
    propview::PropertySortColumn = column;
    int &direction = propview::PropertySortDirections[column];
    direction = direction == 0 ? 1 : 0;
    propview::sortPropertyRows(rows);
    QTreeWidgetItem *refocus = nullptr;
    {
        const PanelUpdate update(dxObjProperty);
        for (int i = 0; i < rows.size(); ++i) {
            QTreeWidgetItem *item = dxObjProperty->topLevelItem(i);
            for (int c = 0; c < kColumns; ++c)
                item->setText(c, rows[i][c]);
            if (focusedNumber && !refocus && rows[i][kRowNumberColumn] == *focusedNumber)
                refocus = item;
        }
    }
    if (refocus) {
        dxObjProperty->setCurrentItem(refocus);
        dxObjProperty->scrollToItem(refocus);
    }
}

void TfmSQLChild::dxObjPropertyDblClick()
{
    if (!objectListShown(*this))
        return;
    QTreeWidgetItem *row = dxObjProperty->currentItem();
    QTreeWidgetItem *node = dxObjTree->currentItem();
    if (!row || !node)
        return;
    const QString name = row->text(0);
    // The object list names each row's folder; a kind list is the folder's own.
    const QString folder = objTreeLevel(node) == objtree::SchemaLevel ? row->text(1) : node->text(dxObjName);
    LocateObjectNode(SelectedSchema, folder, name);
}

QString TfmSQLChild::dxObjPropertyHint(const QPoint &pos)
{
    const QTreeWidgetItem *item = dxObjProperty->itemAt(pos);
    if (!item)
        return QString();
    QStringList captions;
    QStringList cells;
    int lastVisible = -1;
    for (int c = 0; c < kColumns; ++c) {
        captions << dxObjProperty->headerItem()->text(c);
        cells << item->text(c);
        if (!dxObjProperty->isColumnHidden(c))
            lastVisible = c;
    }
    return propview::hintText(placeOf(*this), captions, cells, lastVisible);
}

bool TfmSQLChild::dxObjPropertyKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (!(shift & Qt::ControlModifier) || key != Qt::Key_C)
        return false;
    const Desktop::WaitCursor wait;
    const propview::CopyShape shape = propview::copyShape(placeOf(*this));
    QGuiApplication::clipboard()->setText(propview::copyText(shape, propertyviews::rowsOf(*this)));
    return true;
}
