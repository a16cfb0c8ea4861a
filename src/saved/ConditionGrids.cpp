#include "saved/ConditionGrids.h"

#include "platform/Cp932.h"
#include "saved/ConditionTree.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace ConditionGrid {

namespace {

CodeList numbered(const QStringList &descriptions)
{
    CodeList codes;
    for (int i = 0; i < descriptions.size(); ++i)
        codes.append({QString::number(i), descriptions[i]});
    return codes;
}

} // namespace

const CodeList &connectorCodes()
{
    static const CodeList codes{{Conditions::kAnd, Conditions::connectorDescription(Conditions::kAnd)},
                                {Conditions::kOr, Conditions::connectorDescription(Conditions::kOr)}};
    return codes;
}

const CodeList &operatorCodes()
{
    static const CodeList codes = numbered(Conditions::operatorDescriptions());
    return codes;
}

const CodeList &sortKindCodes()
{
    static const CodeList codes = numbered(Conditions::sortKindDescriptions());
    return codes;
}

const CodeList &sortNullCodes()
{
    static const CodeList codes = numbered(Conditions::sortNullDescriptions());
    return codes;
}

QString describe(const CodeList &codes, const QString &cell)
{
    for (const auto &[code, description] : codes)
        if (code == cell)
            return description;
    return cell;
}

bool isNullOperator(const QString &op)
{
    return Conditions::isNullTest(op);
}

namespace {

// The message for a text the data files cannot hold; empty when they can.
QString unencodable(const QString &text)
{
    const Cp932::Encoded encoded = Cp932::encode(text);
    return encoded.ok() ? QString() : Cp932::unencodableMessage(encoded.failedChar);
}

QVariant centredHeader(const QString &caption, Qt::Orientation orientation, int role)
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

} // namespace

// ---- the WHERE tree ----

struct WhereModel::Node
{
    Node *parent = nullptr;
    QString cells[ColumnCount];
    std::vector<std::unique_ptr<Node>> children;

    int row() const
    {
        if (!parent)
            return 0;
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return int(i);
        return 0;
    }
};

WhereModel::WhereModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

WhereModel::~WhereModel() = default;

WhereModel::Node *WhereModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex WhereModel::indexOf(Node *node, int column) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row(), column, node);
}

QModelIndex WhereModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *p = nodeOf(parent);
    if (row < 0 || column < 0 || column >= ColumnCount || size_t(row) >= p->children.size())
        return {};
    return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex WhereModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent, 0);
}

int WhereModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int WhereModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant WhereModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString &text = nodeOf(index)->cells[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == Connector)
            return describe(connectorCodes(), text);
        if (index.column() == Operator)
            return describe(operatorCodes(), text);
        return text;
    case Qt::EditRole:
        return text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(index.column() == Operator
                                       ? Qt::Alignment(Qt::AlignCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant WhereModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QString captions[ColumnCount] = {QStringLiteral("演算子"), QStringLiteral("フィールド名"),
                                                  QStringLiteral("演算子"), QStringLiteral("値"), QString()};
    if (section < 0 || section >= ColumnCount)
        return {};
    return centredHeader(captions[section], orientation, role);
}

Qt::ItemFlags WhereModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Node *node = nodeOf(index);
    switch (index.column()) {
    case Connector:
        if (node->parent == m_root.get() && node->row() == 0)
            return shown;
        break;
    case Value:
        if (isNullOperator(node->cells[Operator]))
            return shown;
        break;
    case NodeNo:
        return shown;
    default:
        break;
    }
    return shown | Qt::ItemIsEditable;
}

bool WhereModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    const QString refusal = unencodable(text);
    if (!refusal.isEmpty()) {
        if (m_refused)
            m_refused(refusal);
        return false;
    }
    QString &cell = nodeOf(index)->cells[index.column()];
    if (cell == text)
        return true;
    cell = text;
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(ColumnCount - 1));
    emit cellEdited(index);
    return true;
}

QString WhereModel::cell(const QModelIndex &index, int column) const
{
    if (!index.isValid() || column < 0 || column >= ColumnCount)
        return {};
    return nodeOf(index)->cells[column];
}

void WhereModel::setCell(const QModelIndex &index, int column, const QString &text)
{
    if (!index.isValid() || column < 0 || column >= ColumnCount)
        return;
    nodeOf(index)->cells[column] = text;
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(ColumnCount - 1));
}

QModelIndex WhereModel::appendRow(const QModelIndex &parent, const QString &connector, const QString &field,
                                  const QString &op, const QString &value, const QString &nodeNo)
{
    const QModelIndex parentIndex = parent.isValid() ? parent.siblingAtColumn(0) : QModelIndex();
    Node *p = nodeOf(parentIndex);
    const int row = int(p->children.size());
    beginInsertRows(parentIndex, row, row);
    auto node = std::make_unique<Node>();
    node->parent = p;
    node->cells[Connector] = connector;
    node->cells[Field] = field;
    node->cells[Operator] = op;
    node->cells[Value] = value;
    node->cells[NodeNo] = nodeNo;
    p->children.push_back(std::move(node));
    endInsertRows();
    return index(row, 0, parentIndex);
}

void WhereModel::removeRowAt(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    Node *node = nodeOf(index);
    Node *p = node->parent;
    const int row = node->row();
    beginRemoveRows(indexOf(p, 0), row, row);
    p->children.erase(p->children.begin() + row);
    endRemoveRows();
}

bool WhereModel::moveUp(const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    Node *node = nodeOf(index);
    Node *p = node->parent;
    const int row = node->row();
    if (row == 0)
        return false;
    const QModelIndex parentIndex = indexOf(p, 0);
    if (!beginMoveRows(parentIndex, row, row, parentIndex, row - 1))
        return false;
    std::swap(p->children[size_t(row)], p->children[size_t(row - 1)]);
    endMoveRows();
    return true;
}

void WhereModel::clear()
{
    beginResetModel();
    m_root->children.clear();
    endResetModel();
}

QList<QModelIndex> WhereModel::depthFirst() const
{
    QList<QModelIndex> out;
    // Explicit stack: a pasted or loaded tree may nest deeply.
    std::vector<const Node *> stack;
    for (auto it = m_root->children.rbegin(); it != m_root->children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const Node *node = stack.back();
        stack.pop_back();
        out.append(indexOf(const_cast<Node *>(node), 0));
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

QList<Conditions::ConditionRow> WhereModel::rows() const
{
    // Each node's copy is filled before its parent's list takes it, so the walk keeps
    // the pending nodes on an explicit stack instead of recursing.
    struct Pending
    {
        const Node *node;
        Conditions::ConditionRow row;
        size_t next = 0;
    };
    QList<Conditions::ConditionRow> out;
    std::vector<Pending> stack;
    auto start = [](const Node *node) {
        Conditions::ConditionRow row;
        row.connector = node->cells[Connector];
        row.field = node->cells[Field];
        row.op = node->cells[Operator];
        row.value = node->cells[Value];
        row.nodeNo = node->cells[NodeNo];
        return Pending{node, std::move(row)};
    };
    for (const auto &top : m_root->children) {
        stack.push_back(start(top.get()));
        while (!stack.empty()) {
            Pending &p = stack.back();
            if (p.next < p.node->children.size()) {
                const Node *child = p.node->children[p.next++].get();
                stack.push_back(start(child));
                continue;
            }
            Conditions::ConditionRow done = std::move(p.row);
            stack.pop_back();
            if (stack.empty())
                out.append(std::move(done));
            else
                stack.back().row.children.append(std::move(done));
        }
    }
    return out;
}

void WhereModel::setRows(const QList<Conditions::ConditionRow> &rows)
{
    beginResetModel();
    m_root->children.clear();
    std::vector<std::pair<Node *, const Conditions::ConditionRow *>> stack;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        stack.emplace_back(m_root.get(), &*it);
    // Pushed in reverse, popped in order: each parent's children arrive first to last.
    while (!stack.empty()) {
        auto [parent, row] = stack.back();
        stack.pop_back();
        auto node = std::make_unique<Node>();
        node->parent = parent;
        node->cells[Connector] = row->connector;
        node->cells[Field] = row->field;
        node->cells[Operator] = row->op;
        node->cells[Value] = row->value;
        node->cells[NodeNo] = row->nodeNo;
        Node *made = node.get();
        parent->children.push_back(std::move(node));
        for (auto it = row->children.crbegin(); it != row->children.crend(); ++it)
            stack.emplace_back(made, &*it);
    }
    endResetModel();
}

// ---- the ORDER BY list ----

OrderModel::OrderModel(QObject *parent) : QAbstractTableModel(parent) {}

int OrderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OrderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OrderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString &text = m_rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == SortKind)
            return describe(sortKindCodes(), text);
        if (index.column() == SortNull)
            return describe(sortNullCodes(), text);
        return text;
    case Qt::EditRole:
        return text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant OrderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QString captions[ColumnCount] = {QStringLiteral("フィールド名"), QStringLiteral("昇順/降順"),
                                                  QStringLiteral("Null値の表示")};
    if (section < 0 || section >= ColumnCount)
        return {};
    return centredHeader(captions[section], orientation, role);
}

Qt::ItemFlags OrderModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool OrderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    const QString text = value.toString();
    const QString refusal = unencodable(text);
    if (!refusal.isEmpty()) {
        if (m_refused)
            m_refused(refusal);
        return false;
    }
    QString &cell = m_rows[index.row()][index.column()];
    if (cell == text)
        return true;
    cell = text;
    emit dataChanged(index, index);
    emit cellEdited(index);
    return true;
}

QString OrderModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount)
        return {};
    return m_rows[row][column];
}

void OrderModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount)
        return;
    m_rows[row][column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

int OrderModel::appendRow(const QString &field, const QString &sortKind, const QString &sortNull)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append({field, sortKind, sortNull});
    endInsertRows();
    return row;
}

void OrderModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

bool OrderModel::moveUp(int row)
{
    if (row <= 0 || row >= m_rows.size())
        return false;
    if (!beginMoveRows({}, row, row, {}, row - 1))
        return false;
    m_rows.swapItemsAt(row, row - 1);
    endMoveRows();
    return true;
}

QList<Conditions::OrderRow> OrderModel::rows() const
{
    QList<Conditions::OrderRow> out;
    for (const QStringList &row : m_rows)
        out.append(Conditions::OrderRow{row[Field], row[SortKind], row[SortNull]});
    return out;
}

void OrderModel::setRows(const QList<Conditions::OrderRow> &rows)
{
    beginResetModel();
    m_rows.clear();
    for (const Conditions::OrderRow &row : rows)
        m_rows.append({row.field, row.sortKind, row.sortNull});
    endResetModel();
}

void OrderModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// ---- delegates ----

namespace {

constexpr int RowHeight = 19;
constexpr int DropDownRows = 20;

// Ends an edit from inside its editor, as leaving the cell would.
void postAndClose(const QStyledItemDelegate *delegate, QWidget *editor)
{
    auto *self = const_cast<QStyledItemDelegate *>(delegate);
    emit self->commitData(editor);
    emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace

QSize CellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(RowHeight);
    return size;
}

CodeDelegate::CodeDelegate(const CodeList &codes, QObject *parent) : CellDelegate(parent), m_codes(codes) {}

QWidget *CodeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new ListBox(parent);
    for (const auto &[code, description] : m_codes)
        box->addItem(description, code);
    connect(box, &QComboBox::activated, this, [this, box] {
        if (box->takePick())
            postAndClose(this, box);
    });
    return box;
}

void CodeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    const QString cell = index.data(Qt::EditRole).toString();
    int at = box->findData(cell);
    if (at < 0)
        at = box->findText(cell);
    box->setCurrentIndex(at);
    box->setProperty("shownAt", at);
}

void CodeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    if (box->currentIndex() < 0 || box->currentIndex() == box->property("shownAt").toInt())
        return;
    model->setData(index, box->currentData().toString(), Qt::EditRole);
}

ListBox::ListBox(QWidget *parent) : QComboBox(parent)
{
    setMaxVisibleItems(DropDownRows);
}

void ListBox::showPopup()
{
    m_beforePopup = currentText();
    QComboBox::showPopup();
}

void ListBox::hidePopup()
{
    // The box also asks to hide a drop-down that is not open (as its line loses the focus).
    const bool open = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (!open)
        return;
    m_closingList = true;
    QTimer::singleShot(0, this, [this] { m_closingList = false; });
}

PickBox::PickBox(QWidget *parent) : ListBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

PickDelegate::PickDelegate(std::function<QStringList()> items, bool keepTypedText, QObject *parent)
    : CellDelegate(parent), m_items(std::move(items)), m_keepTypedText(keepTypedText)
{
}

QWidget *PickDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new PickBox(parent);
    const QStringList items = m_items ? m_items() : QStringList();
    box->addItems(items);
    connect(box, &QComboBox::activated, this, [this, box, items](int at) {
        if (!box->takePick())
            return;
        if (m_keepTypedText) {
            const QString typed = box->textBeforePopup();
            box->setEditText(typed.isEmpty() || items.contains(typed) ? box->itemText(at) : typed);
        }
        postAndClose(this, box);
    });
    return box;
}

void PickDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<PickBox *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void PickDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<PickBox *>(editor)->currentText(), Qt::EditRole);
}

// ---- the view ----

GridView::GridView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click opens the editor at once (mouseReleaseEvent); the view's own click-on-the-selected-
    // cell trigger would wait for a double click first and refuse that opening.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new CellDelegate(this));
    setAllColumnsShowFocus(false);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignCenter);
    header()->setStretchLastSection(false);
    // The selection keeps the highlight colours while another control has the focus.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

void GridView::endEdit()
{
    if (m_committing || state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridView::commitData(QWidget *editor)
{
    if (m_committing)
        return;
    m_committing = true;
    QTreeView::commitData(editor);
    m_committing = false;
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!tabKeyNavigation() || !current.isValid() ||
        (cursorAction != MoveNext && cursorAction != MovePrevious))
        return QTreeView::moveCursor(cursorAction, modifiers);
    const bool forward = cursorAction == MoveNext;
    QModelIndex at = current;
    // Every cell of the grid at most once.
    for (int steps = model()->rowCount() * model()->columnCount() + 64; steps > 0; --steps) {
        const int columns = model()->columnCount(at.parent());
        int column = at.column() + (forward ? 1 : -1);
        QModelIndex row = at.siblingAtColumn(0);
        if (column >= columns) {
            row = indexBelow(row);
            column = 0;
        } else if (column < 0) {
            row = indexAbove(row);
            column = model()->columnCount(row.parent()) - 1;
        }
        if (!row.isValid())
            return current;
        at = row.siblingAtColumn(column);
        if (at.isValid() && !isColumnHidden(column) && (at.flags() & Qt::ItemIsEditable))
            return at;
    }
    return current;
}

bool GridView::focusNextPrevChild(bool next)
{
    // Tab inside an editor (also the line of a drop-down) reaches the grid here.
    if (tabKeyNavigation() && state() == QAbstractItemView::EditingState && !m_committing) {
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor,
                        next ? QAbstractItemDelegate::EditNextItem : QAbstractItemDelegate::EditPreviousItem);
            return true;
        }
    }
    return QTreeView::focusNextPrevChild(next);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if ((hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) &&
        moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier) ==
            currentIndex())
        hint = QAbstractItemDelegate::NoHint;
    QTreeView::closeEditor(editor, hint);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const QString text = event->text();
    const bool typed = state() != QAbstractItemView::EditingState && !text.isEmpty() &&
                       text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed && current.isValid() && (current.flags() & Qt::ItemIsEditable) &&
        edit(current, QAbstractItemView::AllEditTriggers, nullptr)) {
        auto *box = qobject_cast<QComboBox *>(indexWidget(current));
        if (box && box->lineEdit()) {
            box->lineEdit()->selectAll();
            QCoreApplication::sendEvent(box->lineEdit(), event);
        } else if (QWidget *editor = indexWidget(current)) {
            QCoreApplication::sendEvent(editor, event);
        }
        return;
    }
    QTreeView::keyPressEvent(event);
}

void GridView::fitColumn(int column)
{
    resizeColumnToContents(column);
}

void GridView::setDropHandlers(std::function<bool(const QDropEvent *)> accept,
                               std::function<void(QDropEvent *)> drop)
{
    m_acceptDrop = std::move(accept);
    m_drop = std::move(drop);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        emit rightReleased(event->globalPosition().toPoint());
        return;
    }
    // The editor opens on the first click.
    if (event->button() == Qt::LeftButton && state() != QAbstractItemView::EditingState) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && at == currentIndex() && (at.flags() & Qt::ItemIsEditable))
            edit(at);
    }
}

void GridView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_acceptDrop && m_acceptDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_acceptDrop && m_acceptDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GridView::dropEvent(QDropEvent *event)
{
    if (!m_acceptDrop || !m_acceptDrop(event) || !m_drop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_drop(event);
}

void GridView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    for (int section = 0; section < header()->count(); ++section) {
        if (header()->isSectionHidden(section))
            continue;
        const int right = header()->sectionViewportPosition(section) + header()->sectionSize(section) - 1;
        painter->drawLine(right, row.top(), right, row.bottom());
    }
    painter->restore();
}

} // namespace ConditionGrid
