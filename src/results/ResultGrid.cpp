#include "results/ResultGrid.h"

#include "core/Settings.h"
#include "oradb/OraNumber.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "platform/InstalledFonts.h"
#include "platform/Registry.h"
#include "sqltext/SqlTokens.h"

#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>

namespace {

QString countText(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

void ResultGrid::setResultModel(OraResultModel *model)
{
    if (model)
        model->setEditable(m_editing);
    disconnect(m_rowsInserted);
    disconnect(m_modelReset);
    setModel(model);
    if (model) {
        // Rows that arrive later are filtered as well.
        m_rowsInserted =
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { applyFilter(first, last); });
        m_modelReset = connect(model, &QAbstractItemModel::modelReset, this, [this] { applyFilter(); });
        applyFilter();
    }
    emit currentCellChanged();
}

OraResultModel *ResultGrid::resultModel() const
{
    return qobject_cast<OraResultModel *>(model());
}

void ResultGrid::setEditing(bool on)
{
    m_editing = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    if (OraResultModel *m = resultModel())
        m->setEditable(on);
}

bool ResultGrid::editing() const
{
    return m_editing;
}

void ResultGrid::setEditActionsReadOnly(bool readOnly)
{
    m_editActionsReadOnly = readOnly;
}

bool ResultGrid::editActionEnabled(EditAction action) const
{
    return !m_editActionsReadOnly || action == EditAction::Copy || action == EditAction::SelectAll;
}

void ResultGrid::applyResultSettings()
{
    QFont f = font();
    if (!Settings.ResultFontName.isEmpty())
        f.setFamily(InstalledFonts::family(Settings.ResultFontName));
    if (Settings.ResultFontSize > 0)
        f.setPointSize(Settings.ResultFontSize);
    // Only the three stored styles change it; any other text keeps the style.
    const QString &style = Settings.ResultFontStyle;
    if (style == QLatin1String("[fsItalic]") || style == QLatin1String("[fsBold]") ||
        style == QLatin1String("[fsItalic,fsBold]")) {
        f.setBold(style != QLatin1String("[fsItalic]"));
        f.setItalic(style != QLatin1String("[fsBold]"));
    }
    setFont(f);
    horizontalHeader()->setFont(f);

    if (Settings.DefRowHeight > 0) {
        QHeaderView *rows = verticalHeader();
        if (rows->minimumSectionSize() > Settings.DefRowHeight)
            rows->setMinimumSectionSize(Settings.DefRowHeight);
        rows->setDefaultSectionSize(Settings.DefRowHeight);
    }
}

QString ResultGrid::positionText(bool hasRowId) const
{
    const QAbstractItemModel *m = model();
    if (!m || m->rowCount() == 0)
        return QStringLiteral("0 行, 0 列");
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() + 1 : 1;
    int column = current.isValid() ? current.column() + 1 : 1 + (hasRowId ? 1 : 0);
    if (hasRowId)
        column -= 1;
    return countText(row) + QStringLiteral(" 行, ") + countText(column) + QStringLiteral(" 列");
}

void ResultGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    emit currentCellChanged();
}

namespace {

// One condition of the local filter: a field and the value it must hold.
struct FilterCondition
{
    QString field;
    QString text;
    bool number = false;
    // Exact: NUMBER values beyond a double's 15 or so digits must not match their neighbours.
    OraNumber value;
};

// "A = 'x' AND B = 5"; an inner quote of a text is doubled. False when the text
// holds anything else.
bool parseFilter(const QString &filter, QList<FilterCondition> *conditions)
{
    using sqltext::TokenKind;
    QList<sqltext::Token> tokens;
    for (const sqltext::Token &t : sqltext::tokenize(filter)) {
        if (t.kind != TokenKind::Space && t.kind != TokenKind::LineEnd)
            tokens.append(t);
    }
    const auto piece = [&](const sqltext::Token &t) { return QStringView(filter).mid(t.start, t.length()); };
    // The text between the outer quotes with every doubled quote made one.
    const auto unquoted = [&](const sqltext::Token &t, QChar quote) {
        return piece(t).mid(1, t.length() - 2).toString().replace(QString(2, quote), QString(quote));
    };
    qsizetype k = 0;
    for (;;) {
        if (k + 3 > tokens.size())
            return false;
        const sqltext::Token &name = tokens[k];
        FilterCondition c;
        if (name.kind == TokenKind::Word)
            c.field = piece(name).toString();
        else if (name.kind == TokenKind::QuotedName && name.terminated && name.length() > 2)
            c.field = unquoted(name, u'"');
        else
            return false;
        if (piece(tokens[k + 1]) != u"=")
            return false;
        const sqltext::Token &value = tokens[k + 2];
        k += 3;
        if (value.kind == TokenKind::String) {
            if (!value.terminated || filter[value.start] != u'\'')
                return false;
            c.text = unquoted(value, u'\'');
        } else {
            // A sign belongs to the number right behind it.
            qsizetype end = value.end;
            if ((piece(value) == u"-" || piece(value) == u"+") && k < tokens.size() &&
                tokens[k].kind == TokenKind::Number && tokens[k].start == value.end)
                end = tokens[k++].end;
            else if (value.kind != TokenKind::Number)
                return false;
            const auto number = OraNumber::parse(QStringView(filter).mid(value.start, end - value.start));
            if (!number)
                return false;
            c.value = *number;
            c.number = true;
        }
        conditions->append(c);
        if (k == tokens.size())
            return true;
        if (tokens[k].kind != TokenKind::Word || piece(tokens[k]).compare(u"AND", Qt::CaseInsensitive) != 0)
            return false;
        ++k;
    }
}

} // namespace

void ResultGrid::saveLayout(const QString &registryKey) const
{
    const QAbstractItemModel *m = model();
    if (!m)
        return;
    const QHeaderView *header = horizontalHeader();
    Registry reg;
    if (!reg.openKey(registryKey, true))
        return;
    reg.writeInteger(QStringLiteral("ColumnCount"), header->count());
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        const QString n = QString::number(v);
        reg.writeString(QStringLiteral("Column") + n + QStringLiteral("Name"),
                        m->headerData(logical, Qt::Horizontal).toString());
        reg.writeInteger(QStringLiteral("Column") + n + QStringLiteral("Width"),
                         header->sectionSize(logical));
    }
    const int sorted = header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1;
    reg.writeString(QStringLiteral("SortColumn"), sorted >= 0 && sorted < m->columnCount()
                                                      ? m->headerData(sorted, Qt::Horizontal).toString()
                                                      : QString());
    reg.writeInteger(QStringLiteral("SortOrder"),
                     header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    reg.writeInteger(QStringLiteral("RowHeight"), verticalHeader()->defaultSectionSize());
}

bool ResultGrid::restoreLayout(const QString &registryKey)
{
    Registry reg;
    if (!reg.keyExists(registryKey) || !reg.openKey(registryKey, false))
        return false;
    const int count = reg.readInteger(QStringLiteral("ColumnCount"), -1);
    if (count < 0)
        return false;
    const int rowHeight = reg.readInteger(QStringLiteral("RowHeight"), 0);
    if (rowHeight > 0)
        verticalHeader()->setDefaultSectionSize(rowHeight);
    const QAbstractItemModel *m = model();
    if (!m)
        return true;
    auto logicalOf = [m](const QString &name) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == name)
                return c;
        return -1;
    };
    QHeaderView *header = horizontalHeader();
    // Columns that the new result no longer has are skipped; the saved order of the
    // others is kept among themselves.
    int target = 0;
    for (int v = 0; v < count; ++v) {
        const QString n = QString::number(v);
        const int logical = logicalOf(reg.readString(QStringLiteral("Column") + n + QStringLiteral("Name")));
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), target++);
        const int width = reg.readInteger(QStringLiteral("Column") + n + QStringLiteral("Width"), 0);
        if (width > 0)
            header->resizeSection(logical, width);
    }
    const int sorted = logicalOf(reg.readString(QStringLiteral("SortColumn")));
    const Qt::SortOrder order =
        reg.readInteger(QStringLiteral("SortOrder"), 0) == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    header->setSortIndicatorShown(sorted >= 0);
    header->setSortIndicator(sorted, order);
    return true;
}

void ResultGrid::setFilterText(const QString &text)
{
    m_filterText = text;
    applyFilter();
}

void ResultGrid::setFiltered(bool on)
{
    m_filtered = on;
    applyFilter();
}

void ResultGrid::applyFilter()
{
    if (model())
        applyFilter(0, model()->rowCount() - 1);
}

void ResultGrid::applyFilter(int first, int last)
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    QList<FilterCondition> conditions;
    const bool active =
        m_filtered && !m_filterText.trimmed().isEmpty() && parseFilter(m_filterText, &conditions);
    QList<int> columns;
    for (const FilterCondition &c : std::as_const(conditions)) {
        int found = -1;
        for (int col = 0; col < m->columnCount() && found < 0; ++col)
            if (m->headerData(col, Qt::Horizontal).toString().compare(c.field, Qt::CaseInsensitive) == 0)
                found = col;
        columns << found;
    }
    if (!active) {
        if (m_rowsHidden) {
            for (int row = 0; row < m->rowCount(); ++row)
                setRowHidden(row, false);
            m_rowsHidden = false;
        }
        return;
    }
    for (int row = qMax(0, first); row <= last && row < m->rowCount(); ++row) {
        bool keep = true;
        for (int i = 0; active && keep && i < conditions.size(); ++i) {
            const FilterCondition &c = conditions[i];
            if (columns[i] < 0) {
                keep = false;
                break;
            }
            const QString cell = m->data(m->index(row, columns[i]), Qt::DisplayRole).toString();
            if (c.number) {
                const auto value = OraNumber::parse(cell);
                keep = value && *value == c.value;
            } else {
                keep = cell == c.text;
            }
        }
        setRowHidden(row, !keep);
        m_rowsHidden = m_rowsHidden || !keep;
    }
}
