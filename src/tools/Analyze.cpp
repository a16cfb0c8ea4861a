#include "tools/Analyze.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "dictionary/StatisticsStatements.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropCommands.h"
#include "objcmd/ToolWindows.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "tools/ListSheetExport.h"
#include "tools/StatisticsRules.h"
#include "tools/StatisticsWidgets.h"
#include "worksheet/SQLChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmAnalyze *fmAnalyze = nullptr;

namespace {

const QString kCaption = QStringLiteral("統計情報");
const QString kKeyName = QStringLiteral("Analyze");
const QString kFormName = QStringLiteral("fmAnalyze");
constexpr int kDefaultHeight = 372;
constexpr int kDefaultWidth = 612;
constexpr int kFontSize = 10;
constexpr int kCheckWidth = 28;
const char *const kTag = "Tag";

void chooseListed(QComboBox *combo, const QString &text)
{
    const int at = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0)
        return;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(at);
}

std::optional<QString> choiceOf(const QComboBox *combo)
{
    const QString text = combo->currentText();
    if (text == statistics::kAll)
        return std::nullopt;
    return text;
}

// The statements of DBMS_STATS take the names as binds; DictQuery checks no binds
// otherwise.
class BindScope
{
public:
    explicit BindScope(OraQuery *query) : m_query(query) { m_query->setParamCheck(true); }
    ~BindScope()
    {
        m_query->close();
        m_query->setParamCheck(false);
    }
    BindScope(const BindScope &) = delete;
    BindScope &operator=(const BindScope &) = delete;

private:
    OraQuery *m_query;
};

} // namespace

TfmAnalyze::TfmAnalyze(TfmSQLChild *worksheet, QWidget *owner) : QDialog(owner), m_worksheet(worksheet)
{
    setObjectName(kFormName);
    setWindowTitle(kCaption);
    setModal(true);
    fmAnalyze = this;
    buildControls();
    FormCreate();
}

TfmAnalyze::~TfmAnalyze()
{
    if (fmAnalyze == this)
        fmAnalyze = nullptr;
}

void TfmAnalyze::registerWindow()
{
    objcmd::registerToolWindow(
        objcmd::ToolWindowKind::Analyze,
        [](TfmSQLChild *worksheet, QWidget *owner) -> QDialog * { return new TfmAnalyze(worksheet, owner); });
    if (!fmSQLMain)
        return;
    fmSQLMain->setCommandHandler(QStringLiteral("dxAnalyzeTable"), objcmd::analyzeHandler());
    fmSQLMain->setCommandHandler(QStringLiteral("dxAnalyzeIndex"), objcmd::analyzeHandler());
}

bool TfmAnalyze::tableLayout() const
{
    return statistics::isTableLayout(ObjectKind);
}

// ---- controls ----

void TfmAnalyze::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("スキーマ ： "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbSchema = statistics::makeNameCombo(this, QStringLiteral("cmbSchema"), 14);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbObjName = statistics::makeNameCombo(this, QStringLiteral("cmbObjName"), 14);
    top->addWidget(Label1);
    top->addWidget(cmbSchema, 1);
    top->addWidget(Label2);
    top->addWidget(cmbObjName, 1);
    layout->addLayout(top);

    dxObjList = new QTreeWidget(this);
    dxObjList->setObjectName(QStringLiteral("dxObjList"));
    dxObjList->setRootIsDecorated(false);
    dxObjList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dxObjList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxObjList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxObjList->setAllColumnsShowFocus(true);
    dxObjList->setUniformRowHeights(true);
    dxObjList->setItemDelegate(new statistics::FixedRowHeight(dxObjList));
    QFont font = dxObjList->font();
    font.setPointSize(kFontSize);
    dxObjList->setFont(font);
    dxObjList->header()->setFont(font);
    dxObjList->header()->setDefaultAlignment(Qt::AlignCenter);
    dxObjList->viewport()->installEventFilter(this);
    layout->addWidget(dxObjList, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    dxCheckOn = PopupMenu1->addAction(QStringLiteral("すべてチェックする"));
    dxCheckOn->setObjectName(QStringLiteral("dxCheckOn"));
    dxCheck = PopupMenu1->addAction(QStringLiteral("すべてのチェックをはずす"));
    dxCheck->setObjectName(QStringLiteral("dxCheck"));
    connect(dxCheckOn, &QAction::triggered, this, &TfmAnalyze::dxCheckOnClick);
    connect(dxCheck, &QAction::triggered, this, &TfmAnalyze::dxCheckClick);

    auto *bottom = new QHBoxLayout;
    cbDbmsStats = new QCheckBox(QStringLiteral("DBMS_STATSパッケージ使用"), this);
    cbDbmsStats->setObjectName(QStringLiteral("cbDbmsStats"));
    bottom->addWidget(cbDbmsStats);
    bottom->addStretch(1);
    const auto button = [this, bottom](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    btnExcel = button(QStringLiteral("Excel出力"), QStringLiteral("btnExcel"));
    btnAnalyze = button(QStringLiteral("統計情報を取得"), QStringLiteral("btnAnalyze"));
    btnDelAnalyze = button(QStringLiteral("統計情報を削除"), QStringLiteral("btnDelAnalyze"));
    btnCancel = button(QStringLiteral("キャンセル"), QStringLiteral("btnCancel"));
    btnAnalyze->setProperty(kTag, 0);
    btnDelAnalyze->setProperty(kTag, 1);
    layout->addLayout(bottom);

    connect(btnExcel, &QPushButton::clicked, this, &TfmAnalyze::btnExcelClick);
    connect(btnAnalyze, &QPushButton::clicked, this, [this] { btnAnalyzeClick(btnAnalyze); });
    connect(btnDelAnalyze, &QPushButton::clicked, this, [this] { btnAnalyzeClick(btnDelAnalyze); });
    connect(btnCancel, &QPushButton::clicked, this, &TfmAnalyze::btnCancelClick);
    connect(cmbSchema, &QComboBox::currentTextChanged, this, &TfmAnalyze::cmbSchemaChange);
    connect(cmbObjName, &QComboBox::currentTextChanged, this, &TfmAnalyze::cmbObjNameChange);
}

void TfmAnalyze::buildColumns()
{
    QStringList captions{QString()};
    captions << statistics::statisticsCaptions(tableLayout());
    dxObjList->setColumnCount(ColumnCount);
    dxObjList->setHeaderLabels(captions);
    dxObjList->setColumnWidth(CheckColumn, kCheckWidth);
    dxObjList->header()->setSectionResizeMode(CheckColumn, QHeaderView::Fixed);
    Label2->setText(tableLayout() ? QStringLiteral("テーブル名 ： ") : QStringLiteral("インデックス名 ： "));
}

// ---- opening ----

void TfmAnalyze::FormCreate()
{
    objcmd::HourglassCursor hourglass;
    m_loading = true;
    TfmSQLChild *w = m_worksheet;
    const QTreeWidgetItem *node = w && w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
    const QTreeWidgetItem *root = node;
    while (root && root->parent())
        root = root->parent();
    const statistics::AnalyzeContext context = statistics::analyzeContext(
        node ? node->text(TfmSQLChild::dxObjType) : QString(), node ? TfmSQLChild::objTreeLevel(node) : 0,
        node ? node->text(TfmSQLChild::dxObjName) : QString(),
        root ? root->text(TfmSQLChild::dxObjName) : QString());
    ObjectKind = context.objectKind;
    buildColumns();
    // The schemas as the tree has them, by their plain names: a displayed name carries
    // remarks that no dictionary view knows.
    QStringList schemas;
    for (int i = 0; w && w->dxObjTree && i < w->dxObjTree->topLevelItemCount(); ++i)
        schemas << w->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
    statistics::fillNameCombo(cmbSchema, schemas);
    chooseListed(cmbSchema, context.schema);
    try {
        if (w) {
            fillObjectCombo();
            chooseListed(cmbObjName, context.object);
            LoadStatistics();
        }
    } catch (const std::exception &error) {
        reportError(error);
    }
    const WindowSize size = readWindowSize(kKeyName, kFormName, kDefaultHeight, kDefaultWidth);
    resize(size.width > 0 ? size.width : kDefaultWidth, size.height > 0 ? size.height : kDefaultHeight);
    if (QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
    if (size.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    m_loading = false;
}

std::optional<QString> TfmAnalyze::schemaChoice() const
{
    return choiceOf(cmbSchema);
}

std::optional<QString> TfmAnalyze::objectChoice() const
{
    return choiceOf(cmbObjName);
}

void TfmAnalyze::fillObjectCombo()
{
    const dict::DictStatement list = tableLayout() ? dict::statisticsTableNames(schemaChoice())
                                                   : dict::statisticsIndexNames(schemaChoice());
    QStringList names;
    for (const QStringList &row : objcmd::readDictionary(m_worksheet->DictQuery, list).rows)
        names << row.value(0);
    statistics::fillNameCombo(cmbObjName, names);
}

void TfmAnalyze::reportError(const std::exception &error)
{
    if (m_worksheet) {
        if (m_worksheet->DictQuery)
            m_worksheet->DictQuery->close();
        m_worksheet->AppException(error);
    }
}

// ---- the list ----

void TfmAnalyze::LoadStatistics()
{
    if (!m_worksheet)
        return;
    objcmd::HourglassCursor hourglass;
    dxObjList->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { dxObjList->setUpdatesEnabled(true); });
    dxObjList->clear();
    const dict::DictStatement read = tableLayout() ? dict::tableStatistics(schemaChoice(), objectChoice())
                                                   : dict::indexStatistics(schemaChoice(), objectChoice());
    const objcmd::DictRows rows = objcmd::readDictionary(m_worksheet->DictQuery, read);
    QList<QTreeWidgetItem *> items;
    for (const QStringList &row : rows.rows) {
        auto *item = new QTreeWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(CheckColumn, Qt::Unchecked);
        item->setText(NameColumn, row.value(1));
        item->setText(OwnerColumn, row.value(0));
        for (int c = 2; c < row.size() && c + 1 < ColumnCount; ++c)
            item->setText(c + 1, row.value(c));
        items << item;
    }
    dxObjList->addTopLevelItems(items);
    for (int c = NameColumn; c < ColumnCount; ++c)
        dxObjList->resizeColumnToContents(c);
}

void TfmAnalyze::cmbSchemaChange()
{
    if (m_loading || !m_worksheet)
        return;
    try {
        objcmd::HourglassCursor hourglass;
        fillObjectCombo();
        LoadStatistics();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void TfmAnalyze::cmbObjNameChange()
{
    if (m_loading || !m_worksheet)
        return;
    try {
        LoadStatistics();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

// ---- checks ----

void TfmAnalyze::setAllChecks(bool on)
{
    for (int i = 0; i < dxObjList->topLevelItemCount(); ++i)
        dxObjList->topLevelItem(i)->setCheckState(CheckColumn, on ? Qt::Checked : Qt::Unchecked);
}

void TfmAnalyze::dxCheckOnClick()
{
    setAllChecks(true);
}

void TfmAnalyze::dxCheckClick()
{
    setAllChecks(false);
}

bool TfmAnalyze::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxObjList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            PopupMenu1->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- gathering and deleting ----

void TfmAnalyze::runOne(bool gather, bool withPackage, const QString &owner, const QString &name)
{
    OraQuery *query = m_worksheet->DictQuery;
    if (!withPackage) {
        objcmd::executeStatement(query, statistics::analyzeStatement(tableLayout(), gather, owner, name));
        query->close();
        return;
    }
    const statistics::StatsBlock block = statistics::statsBlock(tableLayout(), gather, owner, name);
    query->close();
    BindScope binds(query);
    query->setSql(block.sql);
    query->setParamValue(block.ownerBind, block.ownerValue);
    query->setParamValue(block.nameBind, block.nameValue);
    query->execute();
}

void TfmAnalyze::btnAnalyzeClick(QPushButton *button)
{
    if (!m_worksheet)
        return;
    const bool gather = button->property(kTag).toInt() == 0;
    const bool withPackage = cbDbmsStats->isChecked();
    TfmSQLChild *w = m_worksheet;
    try {
        if (!objcmd::hasSystemPrivilege(w->DictQuery, QStringLiteral("ANALYZE ANY"))) {
            MessageBoxes::warning(this, statistics::kPrivilegeMissing);
            return;
        }
        if (withPackage && objcmd::readDictionary(w->DictQuery, dict::statsPackageExists()).isEmpty()) {
            MessageBoxes::warning(this, statistics::kNoStatsPackage);
            return;
        }
    } catch (const std::exception &error) {
        reportError(error);
        return;
    }
    QList<QPair<QString, QString>> checked;
    for (int i = 0; i < dxObjList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxObjList->topLevelItem(i);
        if (item->checkState(CheckColumn) == Qt::Checked)
            checked.append({item->text(OwnerColumn), item->text(NameColumn)});
    }
    if (checked.isEmpty()) {
        MessageBoxes::warning(this,
                              tableLayout() ? statistics::kNoTableChecked : statistics::kNoIndexChecked);
        return;
    }
    if (MessageBoxes::confirmYesNo(this, gather ? statistics::kGatherConfirm : statistics::kDeleteConfirm,
                                   MessageBoxes::Answer::Yes) != MessageBoxes::Answer::Yes)
        return;
    objcmd::SqlWaitCursor wait;
    try {
        for (const auto &[owner, name] : checked)
            runOne(gather, withPackage, owner, name);
    } catch (const std::exception &error) {
        w->DictQuery->close();
        wait.release();
        MessageBoxes::warning(this, (gather ? statistics::kGatherFailed : statistics::kDeleteFailed) +
                                        objcmd::errorText(error));
        // The rows done before the failure keep their new state: the list shows it.
        try {
            LoadStatistics();
        } catch (const std::exception &readError) {
            reportError(readError);
        }
        return;
    }
    try {
        LoadStatistics();
    } catch (const std::exception &error) {
        reportError(error);
    }
    objcmd::beepAfterSuccess();
}

// ---- Excel ----

void TfmAnalyze::btnExcelClick()
{
    QList<xlsx::ListColumn> columns;
    for (int c = NameColumn; c < ColumnCount; ++c)
        columns.append(
            {dxObjList->headerItem()->text(c), c <= 3 ? QStringLiteral("@") : QStringLiteral("#,##0")});
    QList<QStringList> rows;
    for (int i = 0; i < dxObjList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxObjList->topLevelItem(i);
        QStringList cells;
        for (int c = NameColumn; c < ColumnCount; ++c)
            cells << item->text(c);
        rows << cells;
    }
    tools::WriteListSheet(
        this, tableLayout() ? QStringLiteral("テーブル統計情報") : QStringLiteral("インデックス統計情報"),
        columns, rows);
}

// ---- closing ----

void TfmAnalyze::btnCancelClick()
{
    close();
}

void TfmAnalyze::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfmAnalyze::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    writeWindowSize(kKeyName, kFormName, WindowSize{isMaximized(), height(), width()}, kDefaultHeight,
                    kDefaultWidth);
    if (fmAnalyze == this)
        fmAnalyze = nullptr;
}
