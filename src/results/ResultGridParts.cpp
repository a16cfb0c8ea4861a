// The parts of a result grid beyond the plain table view: the titles with their sort
// indicator and filter drop-down buttons, the cell painting, the selection kinds and
// the frozen columns.

#include "results/FilterDialog.h"
#include "results/ResultFilter.h"
#include "results/ResultGrid.h"
#include "results/ResultTexts.h"

#include "oradb/OraNumber.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "platform/MessageBoxes.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeaderV2>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// The drop-down button sits left of the title's right edge, clear of the edge where
// the width is dragged and the 3 pixels that fit the width.
constexpr int kButtonWidth = 14;
constexpr int kButtonGap = 5;

} // namespace

class ResultGridHeader : public QHeaderView
{
public:
    explicit ResultGridHeader(ResultGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

    QRect buttonRect(int logical) const
    {
        const int left = sectionViewportPosition(logical);
        const int size = sectionSize(logical);
        return QRect(left + size - kButtonGap - kButtonWidth, 2, kButtonWidth, height() - 4);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        if (!rect.isValid())
            return;
        // The title with its sort indicator takes what the button leaves.
        const int buttonSpace = kButtonGap + kButtonWidth;
        if (rect.width() <= buttonSpace + 4) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        // The section as the header would draw it, its title and sort indicator
        // moved left of the button: drawn over, the indicator at the right edge
        // would be lost under the button.
        QStyleOptionHeaderV2 section;
        initStyleOption(&section);
        initStyleOptionForIndex(&section, logical);
        section.rect = rect;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &section, painter, this);
        QStyleOptionHeaderV2 title = section;
        title.rect = rect.adjusted(0, 0, -buttonSpace, 0);
        QStyleOptionHeaderV2 label = title;
        label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &title, this);
        style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
        if (title.sortIndicator != QStyleOptionHeader::None) {
            QStyleOptionHeaderV2 arrow = title;
            arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &title, this);
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
        }
        painter->restore();
        const QRect button(rect.right() + 1 - buttonSpace, rect.top() + 2, kButtonWidth, rect.height() - 4);
        const bool filtered = !m_grid->columnFilter(logical).isEmpty();
        if (filtered)
            painter->fillRect(button, palette().color(QPalette::Highlight));
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = button.adjusted(2, button.height() / 2 - 5, -2, -(button.height() / 2 - 5));
        if (filtered)
            arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressPos = event->position().toPoint();
        const int logical = logicalIndexAt(m_pressPos);
        if (event->button() == Qt::LeftButton && logical >= 0 && buttonRect(logical).contains(m_pressPos)) {
            // The list opens instead of a title click: no sort, no column selection.
            m_swallowed = true;
            event->accept();
            emit m_grid->filterListRequested(logical);
            return;
        }
        m_swallowed = false;
        QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_swallowed)
            QHeaderView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_swallowed) {
            m_swallowed = false;
            event->accept();
            return;
        }
        QHeaderView::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton ||
            (event->position().toPoint() - m_pressPos).manhattanLength() > 1)
            return;
        const int x = m_pressPos.x();
        for (int v = 0; v < count(); ++v) {
            const int logical = logicalIndex(v);
            if (isSectionHidden(logical))
                continue;
            const int inCell = x - sectionViewportPosition(logical);
            const int width = sectionSize(logical);
            if (inCell >= width - 3 && inCell <= width) {
                emit m_grid->titleEdgeClicked(logical);
                return;
            }
        }
    }

private:
    ResultGrid *m_grid;
    QPoint m_pressPos;
    bool m_swallowed = false;
};

class ResultGridDelegate : public QStyledItemDelegate
{
public:
    explicit ResultGridDelegate(ResultGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    std::function<void(const QModelIndex &, ResultGrid::CellParams &)> *handler = nullptr;

    // A date-time cell is edited as the grid shows it, in the session's format: a date
    // editor of its own would show and read it in another form.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (!dateTimeField(index))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit || !dateTimeField(index)) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        const std::optional<QString> refused = m_grid->takeRefusedText(index);
        edit->setText(refused ? *refused : index.data(Qt::DisplayRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit || !dateTimeField(index)) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString text = edit->text();
        // Left as shown, the value keeps what its text does not show (a finer fraction).
        if (text == index.data(Qt::DisplayRole).toString())
            return;
        if (text.trimmed().isEmpty()) {
            model->setData(index, QVariant());
            return;
        }
        const std::optional<QDateTime> value = query(index)->dateTimeFromText(index.column(), text.trimmed());
        if (!value) {
            m_grid->refuseCellText(index, text);
            return;
        }
        model->setData(index, *value);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!handler || !*handler)
            return;
        ResultGrid::CellParams params;
        (*handler)(index, params);
        if (params.background.isValid())
            option->backgroundBrush = params.background;
        if (params.text.isValid())
            option->palette.setColor(QPalette::Text, params.text);
    }

private:
    static OraQuery *query(const QModelIndex &index)
    {
        const auto *model = qobject_cast<const OraResultModel *>(index.model());
        return model ? model->query() : nullptr;
    }
    static bool dateTimeField(const QModelIndex &index)
    {
        const OraQuery *q = query(index);
        return q && index.column() >= 0 && index.column() < q->fields().size() &&
               q->fields()[index.column()].kind == OraField::Kind::DateTime;
    }

    ResultGrid *m_grid;
};

void ResultGrid::refuseCellText(const QModelIndex &index, const QString &text)
{
    // The editor may commit twice on its way out (Enter, then the focus it loses).
    if (m_refusedCell.isValid())
        return;
    m_refusedCell = index;
    m_refusedText = text;
    // The box waits until the view has done with the editor: opened while it commits, it
    // would take the editor's focus and have it commit again.
    QTimer::singleShot(0, this, [this] {
        const QPersistentModelIndex cell = m_refusedCell;
        MessageBoxes::warning(this, ResultTexts::invalidFieldValue(fieldName(cell.column())));
        m_refusedCell = QPersistentModelIndex();
        if (!cell.isValid())
            return;
        // The refused cell is shown current, and its text comes back to be corrected.
        m_reopenCell = cell;
        showRefusedCell(cell.row(), cell.column());
        edit(cell);
        m_reopenCell = QPersistentModelIndex();
    });
}

void ResultGrid::showRefusedCell(int row, int column)
{
    QAbstractItemModel *m = model();
    if (!m || row < 0 || row >= m->rowCount())
        return;
    int at = column;
    if (at < 0 && currentIndex().isValid())
        at = currentIndex().column();
    for (int c = 0; at < 0 && c < m->columnCount(); ++c)
        if (!isColumnHidden(c))
            at = c;
    const QModelIndex cell = m->index(row, std::max(at, 0));
    scrollTo(cell);
    selectionModel()->setCurrentIndex(
        cell, QItemSelectionModel::ClearAndSelect |
                  (column < 0 ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

std::optional<QString> ResultGrid::takeRefusedText(const QModelIndex &index)
{
    if (!m_reopenCell.isValid() || m_reopenCell != index)
        return std::nullopt;
    m_reopenCell = QPersistentModelIndex();
    return m_refusedText;
}

void ResultGrid::installTitleAndPainting()
{
    m_header = new ResultGridHeader(this);
    setHorizontalHeader(m_header);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setSectionsMovable(true);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(true);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    // Connected before anyone else, so that handlers of the change can read the
    // indicator it replaced.
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        m_previousSortColumn = m_sortColumn;
        m_previousSortOrder = m_sortOrder;
        m_sortColumn = column;
        m_sortOrder = order;
    });
    m_delegate = new ResultGridDelegate(this);
    m_delegate->handler = &m_cellParams;
    setItemDelegate(m_delegate);
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (m_frozenCount > 0)
            syncFrozenColumns();
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        if (m_frozenCount > 0)
            syncFrozenColumns();
    });
}

void ResultGrid::setCellParamsHandler(std::function<void(const QModelIndex &, CellParams &)> handler)
{
    m_cellParams = std::move(handler);
    viewport()->update();
}

// ---- record numbers over the rows the filter shows ----

void ResultGrid::numberShownRows(int from)
{
    const QAbstractItemModel *m = model();
    if (!m || !m_rowsHidden) {
        m_shownNumbers.clear();
        if (m_frozen && m) {
            for (int row = from; row < m->rowCount(); ++row)
                m_frozen->setRowHidden(row, false);
        }
        return;
    }
    const int rows = m->rowCount();
    if (from > m_shownNumbers.size())
        from = int(m_shownNumbers.size());
    m_shownNumbers.resize(rows);
    int number = 0;
    for (int row = from - 1; row >= 0 && number == 0; --row)
        number = m_shownNumbers[row];
    for (int row = from; row < rows; ++row) {
        const bool hidden = isRowHidden(row);
        m_shownNumbers[row] = hidden ? 0 : ++number;
        if (m_frozen)
            m_frozen->setRowHidden(row, hidden);
    }
}

int ResultGrid::recordNumber(int row) const
{
    if (row < 0)
        return 0;
    if (m_shownNumbers.isEmpty() || !m_rowsHidden)
        return row + 1;
    return row < m_shownNumbers.size() ? m_shownNumbers[row] : 0;
}

int ResultGrid::rowOfRecordNumber(int number) const
{
    if (number <= 0 || !model())
        return -1;
    if (m_shownNumbers.isEmpty() || !m_rowsHidden)
        return number <= model()->rowCount() ? number - 1 : -1;
    // Hidden rows hold 0 between the numbers.
    const qsizetype row = m_shownNumbers.indexOf(number);
    return row < 0 ? -1 : int(row);
}

// ---- selection kinds ----

ResultCopy::GridSelection ResultGrid::classifiedSelection() const
{
    const QAbstractItemModel *m = model();
    if (!m || !selectionModel())
        return {};
    ResultCopy::GridExtent e;
    e.firstColumn = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        if (e.firstColumn < 0)
            e.firstColumn = c;
        e.lastColumn = c;
    }
    e.firstRow = -1;
    for (int r = 0; r < m->rowCount() && e.firstRow < 0; ++r)
        if (!isRowHidden(r))
            e.firstRow = r;
    for (int r = m->rowCount() - 1; r >= 0 && e.lastRow < 0; --r)
        if (!isRowHidden(r))
            e.lastRow = r;
    if (e.firstColumn < 0 || e.firstRow < 0)
        return {};
    e.rowHidden = [this](int row) { return isRowHidden(row); };
    e.columnHidden = [this](int column) { return isColumnHidden(column); };
    return ResultCopy::classify(selectionModel()->selection(), e);
}

ResultGrid::SelectionKind ResultGrid::selectionKind() const
{
    return classifiedSelection().kind;
}

QList<int> ResultGrid::selectedRowList() const
{
    QList<int> rows = classifiedSelection().rows;
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<int> ResultGrid::selectedColumnList() const
{
    return classifiedSelection().columns;
}

QRect ResultGrid::selectedRectangle() const
{
    const ResultCopy::GridSelection selection = classifiedSelection();
    if (selection.kind != SelectionKind::Rectangle)
        return QRect();
    return QRect(QPoint(selection.left, selection.top), QPoint(selection.right, selection.bottom));
}

// ---- frozen columns ----

void ResultGrid::setFrozenColumnCount(int count)
{
    m_frozenCount = std::max(0, count);
    if (m_frozenCount == 0) {
        if (m_frozen)
            m_frozen->hide();
        return;
    }
    if (!m_frozen) {
        m_frozen = new QTableView(this);
        m_frozen->setObjectName(QStringLiteral("FrozenColumns"));
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->verticalHeader()->hide();
        m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollMode(verticalScrollMode());
        m_frozen->setSelectionMode(selectionMode());
        m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_frozen->setFrameShape(QFrame::NoFrame);
        // A delegate of its own: a view takes every editor signal of its delegate
        // as its own, so a shared one has each view refuse the other's editors.
        auto *frozenDelegate = new ResultGridDelegate(this);
        frozenDelegate->handler = &m_cellParams;
        m_frozen->setItemDelegate(frozenDelegate);
        m_frozen->setStyleSheet(QStringLiteral("QTableView { border-right: 2px solid palette(mid); }"));
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
                &QScrollBar::setValue);
        // A click on a frozen cell makes it the grid's current cell.
        connect(m_frozen, &QTableView::pressed, this, [this](const QModelIndex &index) {
            setCurrentIndex(index);
            setFocus();
        });
    }
    syncFrozenColumns();
    m_frozen->show();
    m_frozen->raise();
}

void ResultGrid::syncFrozenColumns()
{
    if (!m_frozen)
        return;
    QAbstractItemModel *m = model();
    if (m_frozen->model() != m) {
        m_frozen->setModel(m);
        if (m)
            m_frozen->setSelectionModel(selectionModel());
    }
    if (!m)
        return;
    m_frozen->setFont(font());
    m_frozen->horizontalHeader()->setFont(horizontalHeader()->font());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    QHeaderView *header = horizontalHeader();
    QHeaderView *frozenHeader = m_frozen->horizontalHeader();
    int shown = 0;
    int width = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        frozenHeader->moveSection(frozenHeader->visualIndex(logical), v);
        const bool frozen = !isColumnHidden(logical) && shown < m_frozenCount;
        if (frozen) {
            ++shown;
            width += columnWidth(logical);
            m_frozen->setColumnWidth(logical, columnWidth(logical));
        }
        m_frozen->setColumnHidden(logical, !frozen);
    }
    // Without a filter no row is hidden on either view: a million rows cost nothing here.
    if (m_rowsHidden)
        for (int row = 0; row < m->rowCount(); ++row)
            m_frozen->setRowHidden(row, isRowHidden(row));
    m_frozenWidth = width;
    updateFrozenGeometry();
}

void ResultGrid::updateFrozenGeometry()
{
    if (!m_frozen || m_frozenCount == 0)
        return;
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), m_frozenWidth + 2,
                          viewport()->height() + horizontalHeader()->height());
}

void ResultGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

// ---- sort indicator and title filters ----

void ResultGrid::clearSortIndicator()
{
    const QSignalBlocker block(horizontalHeader());
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_sortColumn = m_previousSortColumn = -1;
    horizontalHeader()->viewport()->update();
}

void ResultGrid::restoreSortIndicator(int column, Qt::SortOrder order)
{
    const QSignalBlocker block(horizontalHeader());
    horizontalHeader()->setSortIndicator(column, order);
    m_sortColumn = column;
    m_sortOrder = order;
    horizontalHeader()->viewport()->update();
}

QString ResultGrid::fieldName(int column) const
{
    return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString ResultGrid::columnFilter(int column) const
{
    return m_columnFilters.value(fieldName(column));
}

void ResultGrid::setColumnFilter(int column, const QString &condition)
{
    const QString name = fieldName(column);
    if (name.isEmpty())
        return;
    if (condition.isEmpty())
        m_columnFilters.remove(name);
    else
        m_columnFilters.insert(name, condition);
    horizontalHeader()->viewport()->update();
    emit titleFiltersChanged();
}

void ResultGrid::clearColumnFilters()
{
    m_columnFilters.clear();
    horizontalHeader()->viewport()->update();
    emit titleFiltersChanged();
}

QString ResultGrid::titleFilterText() const
{
    QStringList parts;
    if (const QAbstractItemModel *m = model()) {
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString condition = m_columnFilters.value(fieldName(c));
            if (!condition.isEmpty())
                parts << condition;
        }
    } else {
        parts = m_columnFilters.values();
    }
    return parts.join(QLatin1String(" AND "));
}

QRect ResultGrid::filterButtonRect(int column) const
{
    return m_header->buttonRect(column);
}

void ResultGrid::openFilterList(int column, const QStringList &values)
{
    if (m_filterList)
        m_filterList->close();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TitleFilterList"));
    m_filterList = menu;
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        if (m_filterList == menu)
            m_filterList = nullptr;
        menu->deleteLater();
    });
    const QString field = fieldName(column);
    bool numeric = false;
    if (OraResultModel *m = resultModel(); m && m->query()) {
        const OraField::Kind kind = m->query()->fields().value(column).kind;
        numeric = kind == OraField::Kind::Integer || kind == OraField::Kind::Float;
    }
    const auto sortBy = [this, column](Qt::SortOrder order) {
        // The indicator's change is what re-sorts on the server.
        horizontalHeader()->setSortIndicator(column, order);
    };
    connect(menu->addAction(QStringLiteral("昇順に並べ替え")), &QAction::triggered, this,
            [sortBy] { sortBy(Qt::AscendingOrder); });
    connect(menu->addAction(QStringLiteral("降順に並べ替え")), &QAction::triggered, this,
            [sortBy] { sortBy(Qt::DescendingOrder); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("(全フィルターをクリア)")), &QAction::triggered, this,
            [this] { clearColumnFilters(); });
    connect(menu->addAction(QStringLiteral("(フィルターを外す)")), &QAction::triggered, this,
            [this, column] { setColumnFilter(column, QString()); });
    const auto condition = [field](ResultFilter::Op op, const QString &value, bool number) {
        ResultFilter::Condition c;
        c.field = field;
        c.op = op;
        c.value = value;
        c.number = number;
        return ResultFilter::conditionText(c);
    };
    connect(menu->addAction(QStringLiteral("(値が空)")), &QAction::triggered, this,
            [this, column, condition] {
                setColumnFilter(column, condition(ResultFilter::Op::IsNull, {}, false));
            });
    connect(menu->addAction(QStringLiteral("(値が空でない)")), &QAction::triggered, this,
            [this, column, condition] {
                setColumnFilter(column, condition(ResultFilter::Op::IsNotNull, {}, false));
            });
    connect(menu->addAction(QStringLiteral("(カスタムフィルター)")), &QAction::triggered, this,
            [this, column] { openCustomFilter(column); });
    for (const QString &value : values) {
        QAction *action = menu->addAction(value);
        // A value holding "&" shows as typed, not as a shortcut mark.
        action->setText(QString(value).replace(QLatin1Char('&'), QLatin1String("&&")));
        const bool number = numeric && OraNumber::parse(value).has_value();
        connect(action, &QAction::triggered, this, [this, column, condition, value, number] {
            setColumnFilter(column, condition(ResultFilter::Op::Equal, value, number));
        });
    }
    const int left = horizontalHeader()->sectionViewportPosition(column);
    menu->popup(horizontalHeader()->viewport()->mapToGlobal(QPoint(left, horizontalHeader()->height())));
}

void ResultGrid::openCustomFilter(int column)
{
    bool numeric = false;
    if (OraResultModel *m = resultModel(); m && m->query()) {
        const OraField::Kind kind = m->query()->fields().value(column).kind;
        numeric = kind == OraField::Kind::Integer || kind == OraField::Kind::Float;
    }
    TfmResultFilter dialog(fieldName(column), numeric, this);
    if (!dialog.run())
        return;
    const QString condition = dialog.conditionText();
    if (!condition.isEmpty())
        setColumnFilter(column, condition);
}
