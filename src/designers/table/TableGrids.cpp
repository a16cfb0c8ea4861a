#include "designers/table/TableGrids.h"

#include "designers/table/Table.h"
#include "designers/table/TableDefinition.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>

#include <utility>

using namespace TableDesign;

namespace tabledesign {

namespace {

const QStringList kConstTypes{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3")};

QString tableCaption(Col column)
{
    switch (column) {
    case Col::ColNo:
        return QStringLiteral("No.");
    case Col::ColName:
        return QStringLiteral("名前");
    case Col::Schema:
        return QStringLiteral("スキーマ");
    case Col::DataType:
        return QStringLiteral("データ型");
    case Col::DataSize:
        return QStringLiteral("サイズ");
    case Col::DataScale:
        return QStringLiteral("小数");
    case Col::Reference:
        return QStringLiteral("参照");
    case Col::Null:
        return QStringLiteral("Not Null");
    case Col::DefaultData:
        return QStringLiteral("デフォルト値");
    case Col::UsefulSchema:
        return QStringLiteral("スキーマの有効範囲");
    case Col::UsefulTable:
        return QStringLiteral("テーブルの有効範囲");
    case Col::Comments:
        return QStringLiteral("コメント");
    case Col::ColID:
        return QStringLiteral("COLUMN_ID");
    default:
        return QString();
    }
}

QString constCaption(ConstCol column)
{
    switch (column) {
    case ConstCol::Name:
        return QStringLiteral("制約名");
    case ConstCol::Type:
        return QStringLiteral("タイプ");
    case ConstCol::Status:
        return QStringLiteral("無効化");
    case ConstCol::RefSchema:
        return QStringLiteral("参照スキーマ");
    case ConstCol::RefTable:
        return QStringLiteral("参照テーブル");
    case ConstCol::RefDel:
        return QStringLiteral("参照行も削除");
    case ConstCol::Check:
        return QStringLiteral("チェック条件");
    case ConstCol::Deferrable:
        return QStringLiteral("遅延可能");
    case ConstCol::Deferred:
        return QStringLiteral("初期遅延");
    case ConstCol::Validated:
        return QStringLiteral("検証を実行");
    case ConstCol::Rely:
        return QStringLiteral("RELY（強制しない）");
    default:
        return QString();
    }
}

} // namespace

// ---- GridModel ----

GridModel::GridModel(TfmTable *form, Grid grid, QObject *parent)
    : QAbstractTableModel(parent), m_form(form), m_grid(grid)
{
    m_rows = rowCount();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const TableDefinition &d = m_form->definition();
    switch (m_grid) {
    case Grid::Table:
        return int(d.columns.size());
    case Grid::Const:
        return int(d.constraints.size());
    case Grid::ConstCol:
        return int(d.constColumns.size());
    case Grid::Cluster:
        return int(d.clusterRows.size());
    }
    return 0;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    switch (m_grid) {
    case Grid::Table:
        return int(Col::Count);
    case Grid::Const:
        return int(ConstCol::Count);
    case Grid::ConstCol:
    case Grid::Cluster:
        return 2;
    }
    return 0;
}

QString GridModel::cellText(int row, int column) const
{
    const TableDefinition &d = m_form->definition();
    switch (m_grid) {
    case Grid::Table:
        return row < d.columns.size() ? d.columns.at(row).cell(Col(column)) : QString();
    case Grid::Const:
        return row < d.constraints.size() ? d.constraints.at(row).cell(ConstCol(column)) : QString();
    case Grid::ConstCol:
        if (row >= d.constColumns.size())
            return QString();
        return column == 0 ? d.constColumns.at(row).column : d.constColumns.at(row).refColumn;
    case Grid::Cluster:
        if (row >= d.clusterRows.size())
            return QString();
        return column == 0 ? d.clusterRows.at(row).tblCol : d.clusterRows.at(row).clusterCol;
    }
    return QString();
}

bool GridModel::isCheckColumn(int column) const
{
    if (m_grid == Grid::Table)
        return Col(column) == Col::Reference || Col(column) == Col::Null;
    if (m_grid == Grid::Const) {
        switch (ConstCol(column)) {
        case ConstCol::Status:
        case ConstCol::RefDel:
        case ConstCol::Deferrable:
        case ConstCol::Deferred:
        case ConstCol::Validated:
        case ConstCol::Rely:
            return true;
        default:
            return false;
        }
    }
    return false;
}

QString GridModel::checkedText(int column) const
{
    return m_grid == Grid::Table && Col(column) == Col::Null ? QStringLiteral("N") : kTrue;
}

QString GridModel::uncheckedText(int column) const
{
    return m_grid == Grid::Table && Col(column) == Col::Null ? QStringLiteral("Y") : kFalse;
}

bool GridModel::isPickColumn(int column) const
{
    switch (m_grid) {
    case Grid::Table:
        switch (Col(column)) {
        case Col::Schema:
        case Col::DataType:
        case Col::UsefulSchema:
        case Col::UsefulTable:
            return true;
        default:
            return false;
        }
    case Grid::Const:
        return ConstCol(column) == ConstCol::Type || ConstCol(column) == ConstCol::RefSchema ||
               ConstCol(column) == ConstCol::RefTable;
    case Grid::ConstCol:
        return true;
    case Grid::Cluster:
        return column == 0;
    }
    return false;
}

QStringList GridModel::pickList(int column) const
{
    const TableDefinition &d = m_form->definition();
    switch (m_grid) {
    case Grid::Table:
        switch (Col(column)) {
        case Col::Schema:
            return d.typeSchemas;
        case Col::DataType:
            return d.dataTypes;
        case Col::UsefulSchema:
            return d.usefulSchemas;
        case Col::UsefulTable:
            return d.usefulTables;
        default:
            return {};
        }
    case Grid::Const:
        if (ConstCol(column) == ConstCol::Type)
            return kConstTypes;
        if (ConstCol(column) == ConstCol::RefSchema)
            return d.refSchemas;
        if (ConstCol(column) == ConstCol::RefTable)
            return d.refTables;
        return {};
    case Grid::ConstCol:
        return column == 0 ? d.columnNames : d.refColumns;
    case Grid::Cluster:
        return column == 0 ? d.columnNames : QStringList();
    }
    return {};
}

QString GridModel::description(int column, const QString &value) const
{
    if (m_grid == Grid::Const && ConstCol(column) == ConstCol::Type)
        return value.isEmpty() ? QString() : constraintTypeWord(value);
    return value;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    const QString text = cellText(row, column);
    switch (role) {
    case Qt::DisplayRole:
        if (isCheckColumn(column))
            return QVariant();
        return description(column, text);
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        // The row for a new entry shows no check boxes until it has a name.
        if (!isCheckColumn(column) || row == rowCount() - 1)
            return QVariant();
        return text == checkedText(column) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        if (m_grid == Grid::Table && row < m_form->definition().columns.size() &&
            m_form->definition().columns.at(row).delFlg == kFlag)
            return QApplication::palette().color(QPalette::Button);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (m_grid) {
    case Grid::Table:
        return tableCaption(Col(section));
    case Grid::Const:
        return constCaption(ConstCol(section));
    case Grid::ConstCol:
        return section == 0 ? QStringLiteral("フィールド名") : QStringLiteral("参照フィールド");
    case Grid::Cluster:
        return section == 0 ? QStringLiteral("フィールド名") : QStringLiteral("クラスタ列");
    }
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || !m_form->cellEditable(m_grid, index.row(), index.column()))
        return f;
    if (isCheckColumn(index.column()))
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    QString text;
    if (role == Qt::CheckStateRole) {
        if (!isCheckColumn(index.column()))
            return false;
        text = value.toInt() == Qt::Checked ? checkedText(index.column()) : uncheckedText(index.column());
    } else if (role == Qt::EditRole) {
        text = value.toString();
    } else {
        return false;
    }
    m_form->cellEdited(m_grid, index.row(), index.column(), text);
    return true;
}

void GridModel::refresh()
{
    const int rows = rowCount();
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

// ---- GridDelegate ----

GridDelegate::GridDelegate(TfmTable *form, GridModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_form(form), m_model(model)
{
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The values the edit handler compares with are those of the cell as its editor
    // starts, whether it was reached by the mouse, Tab or the arrows.
    m_form->editStarting(m_model->grid(), index.row(), index.column());
    if (m_model->isPickColumn(index.column())) {
        auto *combo = new QComboBox(parent);
        for (const QString &value : m_model->pickList(index.column()))
            combo->addItem(m_model->description(index.column(), value), value);
        combo->setMaxVisibleItems(20);
        connect(combo, &QComboBox::activated, this,
                [this, combo] { emit const_cast<GridDelegate *>(this)->commitData(combo); });
        return combo;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (m_model->grid() == Grid::Table &&
        (Col(index.column()) == Col::DataSize || Col(index.column()) == Col::DataScale)) {
        editor->setProperty("digitsOnly", true);
        editor->installEventFilter(const_cast<GridDelegate *>(this));
    }
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int at = combo->findData(m_model->cellText(index.row(), index.column()));
        combo->setCurrentIndex(at);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->currentIndex() < 0)
            return;
        const QString value = combo->currentData().toString();
        if (value == m_model->cellText(index.row(), index.column()))
            return;
        model->setData(index, value, Qt::EditRole);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // An editor closed without a change is no edit.
        if (line->text() == m_model->cellText(index.row(), index.column()))
            return;
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Size and scale take digits only: every other character typed is dropped,
    // Backspace included, and a paste brings only the clipboard's digits.
    if (event->type() == QEvent::KeyPress && watched->property("digitsOnly").toBool()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            if (auto *line = qobject_cast<QLineEdit *>(watched)) {
                QString digits = QGuiApplication::clipboard()->text();
                digits.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
                line->insert(digits);
            }
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && !(text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9') &&
            (text.at(0).isPrint() || key->key() == Qt::Key_Backspace))
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// ---- GridView ----

GridView::GridView(QWidget *parent) : QTableView(parent) {}

void GridView::endEdit()
{
    const QModelIndex current = currentIndex();
    if (state() != QAbstractItemView::EditingState || !current.isValid())
        return;
    if (QWidget *editor = indexWidget(current)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool GridView::tabLeaves(bool next)
{
    const QModelIndex from = currentIndex();
    if (!from.isValid())
        return true;
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid() || to == from)
        return true;
    const auto place = [this](const QModelIndex &index) {
        return std::pair{verticalHeader()->visualIndex(index.row()),
                         horizontalHeader()->visualIndex(index.column())};
    };
    // The move wrapped round: from the last cell to the first, or the other way.
    return next ? place(to) < place(from) : place(from) < place(to);
}

bool GridView::focusNextPrevChild(bool next)
{
    if (tabKeyNavigation() && tabLeaves(next))
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    emit mousePressed(indexAt(event->position().toPoint()), event->button());
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const auto *grid = qobject_cast<const GridModel *>(model());
    if (event->matches(QKeySequence::Paste) && state() != QAbstractItemView::EditingState && grid &&
        current.isValid() && (current.flags() & Qt::ItemIsEditable) &&
        !grid->isPickColumn(current.column())) {
        // The editor opens on the whole text selected, and the key pastes over it.
        if (edit(current, QAbstractItemView::AllEditTriggers, nullptr)) {
            if (QWidget *editor = indexWidget(current)) {
                if (auto *line = qobject_cast<QLineEdit *>(editor)) {
                    line->selectAll();
                    QCoreApplication::sendEvent(line, event);
                }
            }
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    emit mouseReleased(event->button(), event->globalPosition().toPoint());
}

} // namespace tabledesign
