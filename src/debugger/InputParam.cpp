/*
 * Collects values for the parameters of a stored unit and turns them into the text of a debug
 * block. Argument rows read from a query reach the grid through setRows, the user edits the value
 * cells, and rows reads them back when the start command runs. That command tests BOOLEAN text
 * locally, then executes a check block on the server, and only after both hands the block to the
 * worksheet and accepts the dialog. Choosing another subprogram of a package queries its arguments
 * and refills the grid. ParamQuery serves both the argument query and the check block, so each use
 * closes it first.
 */
#include "debugger/InputParam.h"

#include "core/ApplicationErrors.h"
#include "dictionary/DebugLaunchStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmInputParam *fmInputParam = nullptr;

using debugger::ParamRow;

namespace {

// setRows gives this background to exactly the value cells it makes editable, so colour and
// editability must change together.
const QColor kMoneyGreen(192, 220, 192);

// The grid: an open editor's text is taken over before the rows are read, since the start
// command is pressed on the tool bar while the editor may still be open.
class ParameterGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    // state(), commitData() and closeEditor() are protected in Qt's item views, hence the
    // subclass. Without an open editor the call does nothing.
    void commitOpenEditor()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        // The editor is found through the keyboard focus and accepted only if it lies inside the
        // viewport, so a focused tool bar or combo box is never committed as cell text.
        QWidget *editor = QApplication::focusWidget();
        if (editor && viewport()->isAncestorOf(editor)) {
            // The text goes into the model before the editor is closed. NoHint keeps the view from
            // opening an editor in a neighbouring cell.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// A negative column stands for a field the query lacks and yields 0. Text that is not a number
// also yields 0, because toInt returns 0 on failure.
int intField(OraQuery *query, int row, int column)
{
    return column < 0 ? 0 : query->displayText(row, column).toInt();
}

QString textField(OraQuery *query, int row, int column)
{
    return column < 0 ? QString() : query->displayText(row, column);
}

} // namespace

QList<debugger::ArgumentRow> readArgumentRows(OraQuery *query)
{
    // The column positions are looked up once by name, so the order of the select list does not
    // matter and an absent column gives empty text or 0 in every row.
    const int name = query->fieldIndex(QStringLiteral("ARGUMENT_NAME"));
    const int type = query->fieldIndex(QStringLiteral("DATA_TYPE"));
    const int inOut = query->fieldIndex(QStringLiteral("IN_OUT"));
    const int level = query->fieldIndex(QStringLiteral("DATA_LEVEL"));
    const int position = query->fieldIndex(QStringLiteral("POSITION"));
    const int plsType = query->fieldIndex(QStringLiteral("PLS_TYPE"));
    // The remaining rows are fetched first because recordCount bounds the loop below.
    query->fetchRemaining();
    QList<debugger::ArgumentRow> rows;
    for (int r = 0; r < query->recordCount(); ++r) {
        debugger::ArgumentRow a;
        a.argumentName = textField(query, r, name);
        a.dataType = textField(query, r, type);
        a.inOut = textField(query, r, inOut);
        a.dataLevel = intField(query, r, level);
        a.position = intField(query, r, position);
        a.plsType = textField(query, r, plsType);
        rows.append(a);
    }
    return rows;
}

TfmInputParam::TfmInputParam(TfmSQLChild *worksheet) : QDialog(worksheet), m_worksheet(worksheet)
{
    setObjectName(QStringLiteral("fmInputParam"));
    setWindowTitle(QStringLiteral("デバッグ実行 - パラメータ入力"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The newest dialog takes over the global pointer; the destructor gives it up only if it still
    // points to the same dialog.
    fmInputParam = this;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dxToolBar = new QToolBar(QStringLiteral("パラメータ入力"), this);
    dxToolBar->setObjectName(QStringLiteral("dxToolBar"));
    dxToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    dxStart = dxToolBar->addAction(QStringLiteral("デバッグ開始"));
    dxStart->setObjectName(QStringLiteral("dxStart"));
    dxClose = dxToolBar->addAction(QStringLiteral("閉じる"));
    dxClose->setObjectName(QStringLiteral("dxClose"));
    layout->addWidget(dxToolBar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    body->addWidget(Label1);
    auto *choice = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("サブプログラム ： "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbSubProgram = new QComboBox(this);
    cmbSubProgram->setObjectName(QStringLiteral("cmbSubProgram"));
    cmbSubProgram->setEditable(false);
    cmbSubProgram->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    choice->addWidget(Label2);
    choice->addWidget(cmbSubProgram, 1);
    body->addLayout(choice);

    // The grid must be a ParameterGrid even though the member is a plain QTableWidget pointer:
    // commitOpenEditor casts it back without a check. The eight columns match the Column
    // enumeration.
    auto *grid = new ParameterGrid(0, 8, this);
    dxParameter = grid;
    dxParameter->setObjectName(QStringLiteral("dxParameter"));
    dxParameter->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("データ型"),
                                            QStringLiteral("値"), QStringLiteral("IN/OUT"),
                                            QStringLiteral("dxName2"), QStringLiteral("dxDataLevel"),
                                            QStringLiteral("dxPosition"), QStringLiteral("dxPlsType")});
    // The hidden columns carry the rest of each argument's description, so rows() can rebuild a
    // complete ParamRow from the grid alone.
    for (int c = dxName2; c <= dxPlsType; ++c)
        dxParameter->setColumnHidden(c, true);
    dxParameter->verticalHeader()->hide();
    dxParameter->verticalHeader()->setMinimumSectionSize(10);
    dxParameter->verticalHeader()->setDefaultSectionSize(19);
    dxParameter->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dxParameter->setShowGrid(true);
    dxParameter->setTabKeyNavigation(true);
    dxParameter->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every trigger opens an editor, but only on cells with the editable flag, which setRows
    // grants per row.
    dxParameter->setEditTriggers(QAbstractItemView::AllEditTriggers);
    QHeaderView *header = dxParameter->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(dxValue, QHeaderView::Stretch);
    header->setSectionResizeMode(dxInOut, QHeaderView::Fixed);
    dxParameter->setColumnWidth(dxName1, 116);
    dxParameter->setColumnWidth(dxType, 140);
    dxParameter->setColumnWidth(dxInOut, 63);
    body->addWidget(dxParameter, 1);
    layout->addLayout(body, 1);

    // FormCreate
    ParamQuery = std::make_unique<OraQuery>(worksheet ? worksheet->Session : nullptr);
    ParamQuery->setAutoCommit(false);
    ParamQuery->setParamCheck(false);
    if (worksheet) {
        // These are starting values that a caller may overwrite after construction, as
        // StartDebugRun does. Without a worksheet they stay empty, and isPackage counts an empty
        // kind as a package.
        ParamOwner = worksheet->SelectedSchema;
        ParamObject = worksheet->SelectedObject;
        if (worksheet->dxObjTree && worksheet->dxObjTree->currentItem())
            ParamObjectKind = worksheet->dxObjTree->currentItem()->text(TfmSQLChild::dxObjType);
    }

    resize(456, 548);
    if (QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());

    connect(dxStart, &QAction::triggered, this, &TfmInputParam::dxStartClick);
    connect(dxClose, &QAction::triggered, this, &TfmInputParam::dxCloseClick);
    // The combo box also emits this signal when code fills it. Loading suppresses those changes,
    // so setSubprograms starts no argument query.
    connect(cmbSubProgram, &QComboBox::currentIndexChanged, this, [this] {
        if (!Loading)
            cmbSubProgramChange();
    });
}

TfmInputParam::~TfmInputParam()
{
    // FormClose
    ParamQuery.reset();
    if (fmInputParam == this)
        fmInputParam = nullptr;
}

// Any kind other than these two counts as a package, so package bodies need no case of their own.
bool TfmInputParam::isPackage() const
{
    return ParamObjectKind != QLatin1String("PROCEDURE") && ParamObjectKind != QLatin1String("FUNCTION");
}

void TfmInputParam::commitOpenEditor() const
{
    static_cast<ParameterGrid *>(dxParameter)->commitOpenEditor();
}

QList<ParamRow> TfmInputParam::rows() const
{
    // This must come before the cells are read, or the text still being typed would be missing
    // from the result.
    commitOpenEditor();
    QList<ParamRow> out;
    const auto text = [this](int row, int column) {
        const QTableWidgetItem *item = dxParameter->item(row, column);
        // A cell without an item reads as empty text, which becomes 0 in the numeric fields.
        return item ? item->text() : QString();
    };
    for (int r = 0; r < dxParameter->rowCount(); ++r) {
        ParamRow p;
        p.name = text(r, dxName1);
        p.dataType = text(r, dxType);
        p.value = text(r, dxValue);
        p.inOut = text(r, dxInOut);
        p.argumentName = text(r, dxName2);
        p.dataLevel = text(r, dxDataLevel).toInt();
        p.position = text(r, dxPosition).toInt();
        p.plsType = text(r, dxPlsType);
        out.append(p);
    }
    return out;
}

// Replaces the whole grid: each row gets new items in all eight columns, so nothing of the former
// subprogram remains. The column order here must mirror the one in rows().
void TfmInputParam::setRows(const QList<ParamRow> &rows)
{
    dxParameter->clearContents();
    dxParameter->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ParamRow &p = rows[r];
        // Cells start out read-only. setItem passes ownership to the table, and the returned
        // pointer serves only for further formatting.
        const auto put = [this, r](int column, const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            dxParameter->setItem(r, column, item);
            return item;
        };
        put(dxName1, p.name);
        put(dxType, p.dataType);
        QTableWidgetItem *value = put(dxValue, p.value);
        // Only what the unit reads can be given; those cells are marked.
        if (p.inOut != QLatin1String("OUT")) {
            value->setFlags(value->flags() | Qt::ItemIsEditable);
            value->setBackground(kMoneyGreen);
        }
        put(dxInOut, p.inOut)->setTextAlignment(Qt::AlignCenter);
        put(dxName2, p.argumentName);
        put(dxDataLevel, QString::number(p.dataLevel));
        put(dxPosition, QString::number(p.position));
        put(dxPlsType, p.plsType);
    }
    // The first value cell becomes current, ready for input; an empty list has no such cell.
    if (!rows.isEmpty())
        dxParameter->setCurrentCell(0, dxValue);
}

void TfmInputParam::setSubprograms(const QList<debugger::Subprogram> &subprograms)
{
    Loading = true;
    cmbSubProgram->clear();
    // Names are counted before any entry is added, since the first overload must already know of
    // the second. CALC with overloads 1 and 2 plus a single INIT appear as "CALC (1)", "CALC (2)"
    // and "INIT".
    QHash<QString, int> count;
    for (const debugger::Subprogram &s : subprograms)
        ++count[s.name];
    for (const debugger::Subprogram &s : subprograms) {
        // Overloads share a name; their number tells them apart.
        const QString shown = count.value(s.name) > 1 && !s.overload.isEmpty()
                                  ? s.name + QStringLiteral(" (") + s.overload + QStringLiteral(")")
                                  : s.name;
        // Name and overload travel as item data, so chosenSubprogram never has to take the
        // displayed label apart.
        cmbSubProgram->addItem(shown, QVariant::fromValue(QStringList{s.name, s.overload}));
    }
    cmbSubProgram->setCurrentIndex(subprograms.isEmpty() ? -1 : 0);
    Loading = false;
}

void TfmInputParam::hideSubprogramChoice()
{
    Label2->hide();
    cmbSubProgram->hide();
}

// Reads the pair stored by setSubprograms. With no entry chosen both parts are empty, and value()
// also returns an empty string for a missing element.
debugger::Subprogram TfmInputParam::chosenSubprogram() const
{
    if (!isPackage() || cmbSubProgram->currentIndex() < 0)
        return {};
    const QStringList data = cmbSubProgram->currentData().toStringList();
    return {data.value(0), data.value(1)};
}

void TfmInputParam::cmbSubProgramChange()
{
    const debugger::Subprogram chosen = chosenSubprogram();
    QList<debugger::ArgumentRow> arguments;
    try {
        ParamQuery->close();
        ParamQuery->setSql(dict::subprogramArguments(ParamOwner, ParamObject, chosen.name, chosen.overload));
        ParamQuery->open();
        arguments = readArgumentRows(ParamQuery.get());
        ParamQuery->close();
    } catch (const OraDbException &e) {
        // The query is closed on the failure path too, before the report, so the next choice
        // starts from a closed query.
        ParamQuery->close();
        reportApplicationError(e.error());
        return;
    }
    if (debugger::firstNonScalarArgument(arguments) >= 0) {
        // The grid still shows the former subprogram's rows here, so starting is blocked until a
        // choice with scalar arguments only enables it again.
        dxStart->setEnabled(false);
        MessageBoxes::warning(this, debugger::launchtexts::nonScalarParameter());
        return;
    }
    dxStart->setEnabled(true);
    setRows(debugger::gridRows(arguments));
}

QString TfmInputParam::RandomVariableName() const
{
    return debugger::randomVariableName(debugger::randomDraw());
}

void TfmInputParam::dxStartClick()
{
    // One snapshot feeds the BOOLEAN test, the check block and the debug block, so all three work
    // on the same values.
    const QList<ParamRow> grid = rows();
    // A BOOLEAN value is written into the blocks as a keyword: only TRUE and FALSE can be.
    if (const int bad = debugger::firstInvalidBooleanInput(grid); bad >= 0) {
        dxParameter->setCurrentCell(bad, dxValue);
        MessageBoxes::warning(this, debugger::launchtexts::invalidBoolean(grid[bad].name));
        return;
    }
    const QStringList check = debugger::checkBlock(grid);
    // An empty check block means there is nothing for the server to test. If execution fails, the
    // server's message is shown and the dialog stays open with the input intact.
    if (!check.isEmpty()) {
        try {
            ParamQuery->close();
            ParamQuery->setSql(check.join(u'\n'));
            ParamQuery->execute();
            ParamQuery->close();
        } catch (const OraDbException &e) {
            ParamQuery->close();
            MessageBoxes::warning(this, debugger::launchtexts::invalidParameter(e.message()));
            return;
        }
    }
    const QString variable = debugger::resultVariableName(grid, debugger::randomDraw());
    // For a procedure or function the subprogram name is empty, and the owner and object name
    // identify the unit.
    const debugger::DebugBlockText block =
        debugger::debugBlock(grid, ParamOwner, ParamObject, chosenSubprogram().name, variable);
    // m_worksheet is a QPointer and turns null if the worksheet is destroyed. The lines are
    // appended, which relies on StartDebugRun having cleared DebugBlock before showing the dialog.
    if (m_worksheet) {
        m_worksheet->DebugCallLine = block.callLine;
        m_worksheet->DebugBlock.append(block.lines);
    }
    // Accepting comes last because the caller reads the block as soon as exec returns.
    accept();
}

// Nothing is handed to the worksheet on this path, and StartDebugRun ends without opening the
// debugger.
void TfmInputParam::dxCloseClick()
{
    reject();
}
