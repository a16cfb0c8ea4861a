#include "saved/SQLHistory.h"

#include "core/Settings.h"
#include "editor/EditorScrollBars.h"
#include "platform/Cp932.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistoryOP.h"
#include "saved/SavedEditor.h"
#include "saved/SavedMessages.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <algorithm>

TfmSQLHistory *fmSQLHistory = nullptr;

namespace {

QString historyFile()
{
    return SQLList::folder() + QStringLiteral("/History.xml");
}

QString historyBackup()
{
    return SQLList::folder() + QStringLiteral("/HistoryBK.xml");
}

QString searchKey()
{
    return Registry::ProductKey + QStringLiteral("\\SQLHistory");
}

constexpr int RowHeight = 19;

// Rows 19 pixels high; the "No." cells on the button face, keeping the normal text
// colour while selected.
class HistoryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(RowHeight);
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != TfmSQLHistory::dxHNo)
            return;
        option->backgroundBrush = option->palette.brush(QPalette::Button);
        option->state &= ~QStyle::State_Selected;
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

TfmSQLHistory::TfmSQLHistory(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmSQLHistory"));
    setWindowTitle(QStringLiteral("実行履歴"));
    menuBar()->setObjectName(QStringLiteral("dxHistoryMenu"));
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QMenu *editMenu = menuBar()->addMenu(QStringLiteral("編集(&E)"));

    cxSplitter1 = new QSplitter(Qt::Vertical, this);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    pnlSQLList = new QWidget(cxSplitter1);
    pnlSQLList->setObjectName(QStringLiteral("pnlSQLList"));
    auto *pane = new QVBoxLayout(pnlSQLList);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    pnlHistorySearch = new QWidget(pnlSQLList);
    pnlHistorySearch->setObjectName(QStringLiteral("pnlHistorySearch"));
    auto *bar = new QHBoxLayout(pnlHistorySearch);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(new QLabel(QStringLiteral("SQL文検索 ： "), pnlHistorySearch));
    edtSearchStr = new QLineEdit(pnlHistorySearch);
    edtSearchStr->setObjectName(QStringLiteral("edtSearchStr"));
    bar->addWidget(edtSearchStr, 1);
    btnSearch = new QPushButton(QStringLiteral("検索"), pnlHistorySearch);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    bar->addWidget(btnSearch);
    pane->addWidget(pnlHistorySearch);

    dxHistory = new QTreeWidget(pnlSQLList);
    dxHistory->setObjectName(QStringLiteral("dxHistory"));
    dxHistory->setColumnCount(6);
    dxHistory->setHeaderLabels({QStringLiteral("No."), QString(), QStringLiteral("実行日時"),
                                QStringLiteral("SQL文"), QString(), QString()});
    QHeaderView *header = dxHistory->header();
    // The hidden columns go last: one left between shown sections after a move keeps
    // its width in the positions of the sections after it.
    header->moveSection(header->visualIndex(dxHName), header->count() - 1);
    header->moveSection(header->visualIndex(dxHTitle), 1);
    for (int c : {dxHName, dxHType, dxHBody})
        dxHistory->setColumnHidden(c, true);
    header->setStretchLastSection(false);
    dxHistory->setColumnWidth(dxHNo, 36);
    dxHistory->setColumnWidth(dxHTitle, 240);
    dxHistory->setColumnWidth(dxHTime, 116);
    header->setSectionResizeMode(dxHNo, QHeaderView::Fixed);
    header->setSectionResizeMode(dxHTime, QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignCenter);
    QFont listFont = dxHistory->font();
    listFont.setPointSize(10);
    dxHistory->setFont(listFont);
    header->setFont(listFont);
    dxHistory->setItemDelegate(new HistoryDelegate(dxHistory));
    dxHistory->setUniformRowHeights(true);
    dxHistory->setRootIsDecorated(false);
    dxHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pane->addWidget(dxHistory, 1);

    const SavedWindowParts parts =
        finishSavedWindow(this, HistoryEditor, editMenu, cxSplitter1, QStringLiteral("SQLHistory"),
                          QStringLiteral("fmSQLHistory"), 513, 528);
    edtSQL = parts.edtSQL;
    dxPopUpEdt = parts.dxPopUpEdt;
    dxSetSQL = parts.dxSetSQL;
    m_editorHost = parts.host;
    // The selection stays visible while the search box has the focus.
    QPalette editorPalette = edtSQL->palette();
    editorPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                           editorPalette.color(QPalette::Active, QPalette::Highlight));
    edtSQL->setPalette(editorPalette);

    auto action = [this](const char *name, const QString &caption, void (TfmSQLHistory::*handler)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    dxToFavorite =
        action("dxToFavorite", QStringLiteral("お気に入りへ移動"), &TfmSQLHistory::dxToFavoriteClick);
    dxDelHistory = action("dxDelHistory", QStringLiteral("削除"), &TfmSQLHistory::dxDelHistoryClick);
    dxDelHistoryAll =
        action("dxDelHistoryAll", QStringLiteral("全削除"), &TfmSQLHistory::dxDelHistoryAllClick);
    dxEnd = action("dxEnd", QStringLiteral("閉じる(&X)"), &TfmSQLHistory::dxEndClick);
    dxOption = action("dxOption", QStringLiteral("オプション"), &TfmSQLHistory::dxOptionClick);
    fileMenu->addActions({dxToFavorite, dxDelHistory, dxDelHistoryAll});
    fileMenu->addSeparator();
    fileMenu->addAction(dxEnd);
    menuBar()->addAction(dxSetSQL);
    menuBar()->addAction(dxOption);

    QToolBar *fileBar = addToolBar(QStringLiteral("ファイル"));
    fileBar->setObjectName(QStringLiteral("dxFileBar"));
    fileBar->addActions({dxToFavorite, dxDelHistory});
    QToolBar *sqlBar = addToolBar(QStringLiteral("SQL"));
    sqlBar->setObjectName(QStringLiteral("dxSQLBar"));
    for (const char *name :
         {"dxCut", "dxCopy", "dxPaste", "dxDelete", "dxUndo", "dxRedo", "dxSearch", "dxReplace"})
        if (QAction *a = editMenu->findChild<QAction *>(QString::fromLatin1(name)))
            sqlBar->addAction(a);
    for (QToolBar *bar : {fileBar, sqlBar})
        setToolBarGlyphs(bar, {}, {{QStringLiteral("dxDelHistory"), QStyle::SP_TrashIcon}});

    dxHistoryPopup = new QMenu(this);
    dxHistoryPopup->setObjectName(QStringLiteral("dxHistoryPopup"));
    dxHistoryPopup->addActions({dxToFavorite, dxDelHistory});

    connect(btnSearch, &QPushButton::clicked, this, &TfmSQLHistory::btnSearchClick);
    connect(edtSearchStr, &QLineEdit::returnPressed, this, &TfmSQLHistory::btnSearchClick);
    connect(dxHistory, &QTreeWidget::itemDoubleClicked, this, [this] { dxSetSQLClick(); });
    dxHistory->installEventFilter(this);
    dxHistory->viewport()->installEventFilter(this);

    // The list pane keeps its height (dxHistoryH) between runs.
    int paneHeight = 189;
    {
        Registry reg;
        if (reg.openKey(Registry::ProductKey + QStringLiteral("\\FormSize\\SQLHistory"), false)) {
            const int stored = StoredForm::readInteger(reg, QStringLiteral("dxHistoryH"), 0);
            if (stored > 0)
                paneHeight = stored;
        }
        if (reg.openKey(searchKey(), false))
            edtSearchStr->setText(reg.readString(QStringLiteral("SearchString")));
    }
    cxSplitter1->setSizes({paneHeight, std::max(1, height() - paneHeight)});
    m_createdPaneHeight = paneHeight;

    const SQLList::Loaded loaded = SQLList::load(historyFile(), historyBackup());
    setRows(SQLList::parseHistory(loaded.text));
    if (!loaded.refusal.isEmpty())
        MessageBoxes::warning(savedBoxParent(this),
                              SavedMessages::historyNotRead(historyFile(), loaded.refusal, loaded.keptAs));
}

int TfmSQLHistory::listPaneHeight() const
{
    return m_laidOut ? pnlSQLList->height() : m_createdPaneHeight;
}

void TfmSQLHistory::showEvent(QShowEvent *event)
{
    m_laidOut = true;
    QMainWindow::showEvent(event);
}

QList<SQLList::HistoryRow> TfmSQLHistory::rows() const
{
    QList<SQLList::HistoryRow> result;
    result.reserve(dxHistory->topLevelItemCount());
    for (int i = 0; i < dxHistory->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxHistory->topLevelItem(i);
        SQLList::HistoryRow row;
        row.number = item->text(dxHNo);
        row.name = item->text(dxHName);
        row.time = item->text(dxHTime);
        row.title = item->text(dxHTitle);
        row.type = item->text(dxHType);
        row.body = item->text(dxHBody);
        result.append(row);
    }
    return result;
}

void TfmSQLHistory::setRows(const QList<SQLList::HistoryRow> &rows)
{
    dxHistory->clear();
    for (const SQLList::HistoryRow &row : rows) {
        auto *item = new QTreeWidgetItem(dxHistory);
        item->setText(dxHNo, row.number);
        item->setText(dxHName, row.name);
        item->setText(dxHTime, row.time);
        item->setText(dxHTitle, row.title);
        item->setText(dxHType, row.type);
        item->setText(dxHBody, row.body);
    }
    if (dxHistory->topLevelItemCount() > 0) {
        selectOnly(dxHistory->topLevelItem(0));
        showBody(dxHistory->topLevelItem(0), true);
    } else {
        showSavedText(edtSQL, QString());
    }
}

void TfmSQLHistory::selectOnly(QTreeWidgetItem *item)
{
    dxHistory->clearSelection();
    dxHistory->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TfmSQLHistory::showBody(QTreeWidgetItem *item, bool emptyLineAfter)
{
    QString text = item ? item->text(dxHBody) : QString();
    if (item && emptyLineAfter)
        text += QStringLiteral("\r\n");
    showSavedText(edtSQL, text);
}

void TfmSQLHistory::renumber()
{
    for (int i = 0; i < dxHistory->topLevelItemCount(); ++i)
        dxHistory->topLevelItem(i)->setText(dxHNo, QString::number(i + 1));
}

void TfmSQLHistory::trimTo(int limit)
{
    while (dxHistory->topLevelItemCount() > std::max(0, limit))
        delete dxHistory->takeTopLevelItem(dxHistory->topLevelItemCount() - 1);
}

namespace {

// The texts are usually the very strings the record was made from; comparing their
// buffers first spares comparing 20 KB per row.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameRow(const SQLList::HistoryRow &a, const SQLList::HistoryRow &b)
{
    return a.name == b.name && a.time == b.time && sameText(a.title, b.title) && sameText(a.body, b.body);
}

} // namespace

bool TfmSQLHistory::SaveHistory(int keepBackup)
{
    QHash<const QTreeWidgetItem *, EncodedRecord> records;
    records.reserve(dxHistory->topLevelItemCount());
    qsizetype size = 0;
    for (int i = 0; i < dxHistory->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxHistory->topLevelItem(i);
        SQLList::HistoryRow row;
        row.name = item->text(dxHName);
        row.time = item->text(dxHTime);
        row.title = item->text(dxHTitle);
        row.body = item->text(dxHBody);
        const auto known = m_records.constFind(item);
        if (known != m_records.cend() && sameRow(known->row, row)) {
            records.insert(item, *known);
        } else {
            const Cp932::Encoded encoded = Cp932::encode(SQLList::HistoryForm::recordRest(row));
            records.insert(item, {row, encoded.bytes, encoded.error});
        }
        size += records.value(item).bytes.size() + 64;
    }
    m_records = records;

    QByteArray bytes = SQLList::HistoryForm::opening().toLatin1();
    bytes.reserve(size + 256);
    int written = 0;
    QString firstError;
    for (int i = 0; i < dxHistory->topLevelItemCount(); ++i) {
        const EncodedRecord &record = *m_records.constFind(dxHistory->topLevelItem(i));
        // An entry the file cannot hold stays in the list only.
        if (!record.error.isEmpty()) {
            if (firstError.isEmpty())
                firstError = record.error;
            continue;
        }
        bytes += SQLList::HistoryForm::recordStart(++written).toLatin1();
        bytes += record.bytes;
    }
    bytes += SQLList::HistoryForm::closing().toLatin1();
    if (!firstError.isEmpty() && !m_unencodableTold) {
        m_unencodableTold = true;
        MessageBoxes::warning(savedBoxParent(this), SavedMessages::historyEntryNotSaved(firstError));
    }
    QString error;
    if (SQLList::writeBytes(historyFile(), historyBackup(), bytes, written == 0, keepBackup != 0, &error))
        return true;
    // The shut-down write is the last chance: it is told even after an earlier one.
    if (!m_writeFailureTold || keepBackup == 0) {
        m_writeFailureTold = true;
        MessageBoxes::error(savedBoxParent(this), SavedMessages::historyNotSaved(error));
    }
    return false;
}

void TfmSQLHistory::applyEditorSettings()
{
    applySavedEditorSettings(edtSQL);
}

EditorHost *TfmSQLHistory::editorHost() const
{
    return m_editorHost;
}

bool TfmSQLHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxHistory && event->type() == QEvent::KeyRelease) {
        showRow();
    } else if (watched == dxHistory->viewport() && event->type() == QEvent::MouseButtonRelease) {
        showRow(static_cast<QMouseEvent *>(event)->button());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmSQLHistory::showRow(Qt::MouseButton button)
{
    if (dxHistory->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *focused = dxHistory->currentItem();
    const int index = focused ? dxHistory->indexOfTopLevelItem(focused) : 0;
    if (index != SearchPosition)
        SearchPosition = index;
    if (dxHistory->selectedItems().size() == 1)
        showBody(focused, true);
    else
        showSavedText(edtSQL, QString());
    if (button == Qt::RightButton)
        dxHistoryPopup->popup(QCursor::pos());
}

void TfmSQLHistory::dxSetSQLClick()
{
    insertIntoWorksheet(this, edtSQL);
}

void TfmSQLHistory::btnSearchClick()
{
    const QString needle = edtSearchStr->text();
    if (needle.isEmpty())
        return;
    {
        Registry reg;
        if (reg.openKey(searchKey(), true))
            reg.writeString(QStringLiteral("SearchString"), needle);
    }
    const int count = dxHistory->topLevelItemCount();
    if (SearchPosition > count - 1)
        return;
    const QLocale locale = QLocale::system();
    const QString upper = locale.toUpper(needle);
    for (int i = SearchPosition; i < count; ++i) {
        QTreeWidgetItem *item = dxHistory->topLevelItem(i);
        if (!locale.toUpper(item->text(dxHTitle)).contains(upper)) {
            ++SearchPosition;
            continue;
        }
        selectOnly(item);
        const QString body = item->text(dxHBody);
        showSavedText(edtSQL, body);
        SearchPosition = i + 1 < count ? i + 1 : 0;
        SearchFound = true;
        // The title joins lines with blanks, so the text may not hold the match.
        const qsizetype at = std::max<qsizetype>(0, locale.toUpper(body).indexOf(upper));
        const long start = long(body.left(at).toUtf8().size());
        const long end = long(body.left(at + needle.size()).toUtf8().size());
        edtSQL->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
        return;
    }
    SearchPosition = 0;
    if (SearchFound)
        SearchFound = false;
    else
        MessageBoxes::information(this, QStringLiteral("文字列が見つかりませんでした。"));
}

void TfmSQLHistory::dxDelHistoryClick()
{
    if (dxHistory->topLevelItemCount() == 0)
        return;
    if (MessageBoxes::confirmYesNo(this, QStringLiteral("実行履歴を削除しますか？")) !=
        MessageBoxes::Answer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = dxHistory->topLevelItemCount() - 1; i >= 0; --i)
        if (dxHistory->topLevelItem(i)->isSelected())
            delete dxHistory->takeTopLevelItem(i);
    renumber();
    showBody(dxHistory->currentItem(), false);
    if (Settings.Beep1)
        Desktop::beep();
    QApplication::restoreOverrideCursor();
}

void TfmSQLHistory::dxDelHistoryAllClick()
{
    if (!QFile::exists(historyFile()))
        return;
    if (MessageBoxes::confirmYesNo(this, QStringLiteral("実行履歴をすべて削除しますか？"),
                                   MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes)
        return;
    // The backup goes too: it would bring the deleted history back at the next start
    // after a failed write.
    QFile::remove(historyFile());
    QFile::remove(historyBackup());
    dxHistory->clear();
    showSavedText(edtSQL, QString());
    if (Settings.Beep1)
        Desktop::beep();
}

void TfmSQLHistory::dxToFavoriteClick()
{
    if (!fmMyFavorite)
        return;
    QList<QTreeWidgetItem *> selected = dxHistory->selectedItems();
    if (selected.isEmpty())
        return;
    // A row the favourites file could not hold is refused before anything moves.
    for (const QTreeWidgetItem *item : std::as_const(selected))
        if (!fmMyFavorite->acceptsText(item->text(dxHName) + item->text(dxHBody), this))
            return;
    std::sort(selected.begin(), selected.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return dxHistory->indexOfTopLevelItem(a) < dxHistory->indexOfTopLevelItem(b);
    });
    QTreeWidgetItem *place = fmMyFavorite->placementParent();
    // From the bottom up: the oldest selected row becomes the first new item.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        QTreeWidgetItem *row = *it;
        fmMyFavorite->focusNewItem(
            fmMyFavorite->addNode(place, row->text(dxHName), row->text(dxHBody), QStringLiteral("1")));
        delete dxHistory->takeTopLevelItem(dxHistory->indexOfTopLevelItem(row));
        showBody(dxHistory->currentItem(), false);
    }
    fmMyFavorite->RenumberFavorites();
    fmMyFavorite->writeFavorites();
    renumber();
    AdjustEditorScrollBars(edtSQL);
}

void TfmSQLHistory::dxEndClick()
{
    close();
}

void TfmSQLHistory::dxOptionClick()
{
    fmSQLHistoryOP = new TfmSQLHistoryOP(this);
    fmSQLHistoryOP->exec();
}
