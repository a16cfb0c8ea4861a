/*
 * Fills a modal dialog with three lists read from Oracle's V$ views and copies them as text. The
 * constructor builds the controls and then calls FormCreate, which clones the worksheet's session,
 * runs the three readers over one shared OraQuery and closes the clone before the window appears.
 * From then on the tree items are the only store: pageText collects the rows from them.
 * buildControls has to run first because the readers write into its widgets, and finishSessionPage
 * has to follow readSessions because it measures and selects the rows added there.
 */
#include "tools/DbInfo.h"

#include "core/ApplicationErrors.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "sqltext/SqlQuote.h"
#include "tools/DbInfoText.h"
#include "worksheet/SQLChild.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// Does not own the window: showFor holds it in a unique_ptr, and the destructor clears this
// pointer.
TfmDbInfo *fmDbInfo = nullptr;

namespace {

constexpr int kListFontSize = 10;

// Gives the page a layout without margins and puts the list in it; buildControls later adds the
// session status bar to that same layout.
QTreeWidget *makeList(QWidget *page, const QStringList &headers, bool headerShown, bool rootLines)
{
    auto *list = new QTreeWidget(page);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setHeaderHidden(!headerShown);
    list->setRootIsDecorated(rootLines);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAlternatingRowColors(false);
    // Grid lines; a rule of its own for the selection, which a styled item no longer
    // paints by itself.
    list->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); "
                                       "border-right: 1px solid palette(mid); }"
                                       "QTreeView::item:selected { background: palette(highlight); "
                                       "color: palette(highlighted-text); }"));
    QFont font = list->font();
    font.setPointSize(kListFontSize);
    list->setFont(font);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(list);
    return list;
}

// A read-only row: the lists show a snapshot and offer nothing to change.
QTreeWidgetItem *readOnlyItem(const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(texts);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The whole result of a query: the dictionary rows the window reads are few.
void openAll(OraQuery &query, const QString &sql)
{
    // One query object serves statement after statement, so the previous result is closed first
    // and its rows are gone after this call.
    query.close();
    query.setSql(sql);
    query.open();
    // The readers loop up to recordCount() straight afterwards, so all rows have to be fetched by
    // then.
    query.fetchRemaining();
}

// The field's text, a RAW field as its bytes in hexadecimal.
QString fieldText(const OraQuery &query, int row, int column)
{
    if (query.fields().at(column).kind == OraField::Kind::Bytes) {
        if (query.isNull(row, column))
            return QString();
        return DbInfoText::rawText(query.value(row, column).toByteArray());
    }
    return query.displayText(row, column);
}

} // namespace

TfmDbInfo::TfmDbInfo(TfmSQLChild *worksheet, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDbInfo"));
    setWindowTitle(QStringLiteral("データベース情報"));
    setModal(true);
    buildControls();
    FormCreate(worksheet);
}

TfmDbInfo::~TfmDbInfo()
{
    // A window given up in showFor after a failed connection was never stored in fmDbInfo and must
    // not clear it.
    if (fmDbInfo == this)
        fmDbInfo = nullptr;
}

QString TfmDbInfo::captionFor(TfmSQLChild *worksheet)
{
    const OraSession *session = worksheet ? worksheet->Session : nullptr;
    if (!session)
        return QStringLiteral("データベース情報");
    return QStringLiteral("データベース情報 - ") + session->username() + u'@' + session->server();
}

void TfmDbInfo::showFor(TfmSQLChild *worksheet)
{
    if (!worksheet || !worksheet->Session)
        return;
    // The constructor does the whole reading, so this line takes as long as the connection and the
    // queries. The unique_ptr destroys the window once exec() returns.
    auto window = std::make_unique<TfmDbInfo>(worksheet, worksheet->window());
    if (!window->opened())
        return;
    window->setWindowTitle(captionFor(worksheet));
    fmDbInfo = window.get();
    window->exec();
}

void TfmDbInfo::buildControls()
{
    // Wide enough for the longest session label beside its value.
    resize(600, 480);
    auto *layout = new QVBoxLayout(this);
    pgcSessionInfo = new QTabWidget(this);
    pgcSessionInfo->setObjectName(QStringLiteral("pgcSessionInfo"));
    layout->addWidget(pgcSessionInfo, 1);

    tabSeverInfo = new QWidget(pgcSessionInfo);
    tabSeverInfo->setObjectName(QStringLiteral("tabSeverInfo"));
    dxServerInfo = makeList(tabSeverInfo, {QStringLiteral("名前"), QStringLiteral("値")}, false, false);
    dxServerInfo->setObjectName(QStringLiteral("dxServerInfo"));
    dxServerInfo->setColumnWidth(dxName1, 180);
    pgcSessionInfo->addTab(tabSeverInfo, QStringLiteral("データベース情報"));

    tabIniParameter = new QWidget(pgcSessionInfo);
    tabIniParameter->setObjectName(QStringLiteral("tabIniParameter"));
    dxIniParameter = makeList(tabIniParameter,
                              {QStringLiteral("パラメータ名"), QStringLiteral("値"),
                               QStringLiteral("デフォルト"), QStringLiteral("動的"), QStringLiteral("備考")},
                              true, false);
    dxIniParameter->setObjectName(QStringLiteral("dxIniParameter"));
    dxIniParameter->setColumnWidth(dxName, 160);
    dxIniParameter->setColumnWidth(dxDefault, 62);
    dxIniParameter->setColumnWidth(dxModifiable, 56);
    pgcSessionInfo->addTab(tabIniParameter, QStringLiteral("初期化パラメータ"));

    tabSessionInfo = new QWidget(pgcSessionInfo);
    tabSessionInfo->setObjectName(QStringLiteral("tabSessionInfo"));
    dxSessionInfo = makeList(
        tabSessionInfo, {QStringLiteral("名前"), QStringLiteral("値"), QStringLiteral("SID")}, false, true);
    dxSessionInfo->setObjectName(QStringLiteral("dxSessionInfo"));
    // Column 0 shows the SID joined to the user name; the bare SID is kept in this hidden column
    // for readSessions and finishSessionPage to use as the key.
    dxSessionInfo->setColumnHidden(dxSID, true);
    dxSessionInfo->setColumnWidth(dxName2, 180);
    sbSession = new QStatusBar(tabSessionInfo);
    sbSession->setObjectName(QStringLiteral("sbSession"));
    sbSession->setSizeGripEnabled(false);
    sbSessionPanel = new QLabel(sbSession);
    sbSession->addWidget(sbSessionPanel, 1);
    // makeList has already given the page its vertical layout, so the bar lands below the list.
    tabSessionInfo->layout()->addWidget(sbSession);
    pgcSessionInfo->addTab(tabSessionInfo, QStringLiteral("セッション情報"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("キャンセル"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // QDialog would otherwise make its one push button the default, and Enter would close the
    // window.
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &TfmDbInfo::btnCloseClick);

    // One shortcut for the window and its three lists, so the lists' own copy of a
    // single cell never runs.
    auto *copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &TfmDbInfo::CopyPageText);
}

void TfmDbInfo::FormCreate(TfmSQLChild *worksheet)
{
    if (!worksheet || !worksheet->Session)
        return;
    std::unique_ptr<OraSession> session;
    try {
        session = worksheet->Session->clone();
    } catch (const OraDbException &e) {
        // The box belongs to the parent widget because this dialog is still being constructed and
        // is not on screen.
        MessageBoxes::warning(parentWidget(),
                              QStringLiteral("サーバーへの接続に失敗しました。\n\n") + e.message());
        return;
    }
    // The worksheet's hook belongs to the worksheet; this session reports its own errors.
    session->setOnError({});
    // Set as soon as the session exists: a reader that fails below costs its own page at most, and
    // the window is still shown.
    m_opened = true;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    OraQuery query(session.get());
    // Whatever happens below, the session goes and the cursor comes back.
    auto release = qScopeGuard([&] {
        // The guard is declared after session and query, so it runs before either is destroyed,
        // and the query is closed ahead of the session it uses.
        query.close();
        // An exception leaving the guard's destructor would end the program, so a failed close is
        // caught here.
        try {
            session->close();
        } catch (const OraDbException &) {
            // The session is dropped with its object in any case.
        }
        QApplication::restoreOverrideCursor();
    });
    if (worksheet->DictQuery) {
        query.setAutoCommit(worksheet->DictQuery->autoCommit());
        query.setParamCheck(worksheet->DictQuery->paramCheck());
    }

    // Each reader has its own try block, so one view that cannot be read does not stop the others.
    // A failed version read is reported and its page stays; the other two pages are hidden without
    // a message.
    try {
        readVersions(query);
    } catch (const OraDbException &e) {
        reportApplicationError(e.error());
    }
    try {
        readParameters(query);
    } catch (const OraDbException &) {
        hidePage(tabIniParameter);
    }
    dxIniParameter->resizeColumnToContents(dxRemarks);
    try {
        readSessions(query);
    } catch (const OraDbException &) {
        hidePage(tabSessionInfo);
    }
    // Also runs after readSessions has failed, on whatever rows had been added by then.
    finishSessionPage(worksheet->SessionSID);
}

void TfmDbInfo::readVersions(OraQuery &query)
{
    openAll(query, QStringLiteral("SELECT BANNER FROM V$VERSION "));
    for (int row = 0; row < query.recordCount(); ++row) {
        const QString banner = query.displayText(row, 0);
        // The name and the value come from the same banner: one that starts with CORE and a tab is
        // listed as COREバージョン, with the whole banner, its tab made a blank, beside it.
        dxServerInfo->addTopLevelItem(
            readOnlyItem({DbInfoText::bannerName(banner), DbInfoText::bannerValue(banner)}));
    }
    // Measured while the column can still be resized, then fixed at that width; the value column
    // takes the rest.
    dxServerInfo->resizeColumnToContents(dxName1);
    dxServerInfo->header()->setSectionResizeMode(dxName1, QHeaderView::Fixed);
    dxServerInfo->header()->setStretchLastSection(true);
}

void TfmDbInfo::readParameters(OraQuery &query)
{
    // The order of the selected columns is the order of IniParameterColumn, and the loop reads
    // them by position 0 to 4. A column moved here has to be moved in both places.
    openAll(query, QStringLiteral("SELECT ") + QStringLiteral("NAME, ") + QStringLiteral("VALUE, ") +
                       QStringLiteral("ISDEFAULT, ") + QStringLiteral("ISSES_MODIFIABLE, ") +
                       QStringLiteral("DESCRIPTION ") + QStringLiteral("FROM V$PARAMETER ") +
                       QStringLiteral("ORDER BY NAME "));
    for (int row = 0; row < query.recordCount(); ++row) {
        const QString isDefault = query.displayText(row, 2);
        const QString modifiable = query.displayText(row, 3);
        auto *item = readOnlyItem({query.displayText(row, 0), query.displayText(row, 1), QString(), QString(),
                                   query.displayText(row, 4)});
        // The tick columns show the value; the copied text keeps it as read.
        item->setData(dxDefault, Qt::UserRole, isDefault);
        item->setData(dxModifiable, Qt::UserRole, modifiable);
        item->setCheckState(dxDefault, DbInfoText::isTicked(isDefault) ? Qt::Checked : Qt::Unchecked);
        item->setCheckState(dxModifiable, DbInfoText::isTicked(modifiable) ? Qt::Checked : Qt::Unchecked);
        // Without Qt::ItemIsUserCheckable the ticks are drawn from the check state, but a click
        // does not change them.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        dxIniParameter->addTopLevelItem(item);
    }
}

void TfmDbInfo::readSessions(OraQuery &query)
{
    // SYS_CONTEXT returns the audit id of the session that runs the statement, here the clone, so
    // the window's own connection is not listed.
    openAll(query, QStringLiteral("SELECT SID, USERNAME FROM V$SESSION WHERE AUDSID <> 0 ") +
                       QStringLiteral("AND AUDSID <> SYS_CONTEXT('USERENV','SESSIONID') ") +
                       QStringLiteral("AND STATUS <> 'KILLED' "));
    for (int row = 0; row < query.recordCount(); ++row) {
        const QString sid = query.displayText(row, 0);
        // SID 12 of user SCOTT becomes the root 12-SCOTT.
        auto *root = readOnlyItem({sid + u'-' + query.displayText(row, 1), QString(), sid});
        dxSessionInfo->addTopLevelItem(root);
    }
    // The details need a second pass: openAll reuses the query and drops the list of sessions, so
    // that list has to be complete in the tree first.
    for (int i = 0; i < dxSessionInfo->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = dxSessionInfo->topLevelItem(i);
        openAll(query, QStringLiteral("SELECT * FROM V$SESSION ") + QStringLiteral("WHERE SID = ") +
                           sqltext::quoteLiteral(root->text(dxSID)) + QStringLiteral(" "));
        // A session that has ended since the first read returns no row here; its root stays in the
        // list without children.
        for (int row = 0; row < query.recordCount(); ++row) {
            for (int column = 0; column < query.fields().size(); ++column) {
                root->addChild(readOnlyItem({DbInfoText::sessionColumnLabel(query.fields().at(column).name),
                                             fieldText(query, row, column)}));
            }
        }
    }
}

void TfmDbInfo::finishSessionPage(const QString &worksheetSid)
{
    // The width counts only rows that are shown: the labels of every session first.
    dxSessionInfo->expandAll();
    dxSessionInfo->resizeColumnToContents(dxName2);
    dxSessionInfo->collapseAll();
    dxSessionInfo->header()->setSectionResizeMode(dxName2, QHeaderView::Fixed);
    dxSessionInfo->header()->setStretchLastSection(true);
    for (int i = 0; i < dxSessionInfo->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = dxSessionInfo->topLevelItem(i);
        // An empty worksheet SID matches no session, and then no row is selected or opened.
        if (worksheetSid.isEmpty() || root->text(dxSID) != worksheetSid)
            continue;
        dxSessionInfo->setCurrentItem(root);
        root->setSelected(true);
        if (root->childCount() > 0)
            root->setExpanded(true);
        break;
    }
    sbSessionPanel->setText(DbInfoText::connectionCount(dxSessionInfo->topLevelItemCount()));
}

void TfmDbInfo::hidePage(QWidget *page)
{
    // The tab is made invisible, not removed: indexOf still finds the page for pageShown, and its
    // list stays in place for pageText.
    pgcSessionInfo->setTabVisible(pgcSessionInfo->indexOf(page), false);
}

bool TfmDbInfo::pageShown(QWidget *page) const
{
    return pgcSessionInfo->isTabVisible(pgcSessionInfo->indexOf(page));
}

QString TfmDbInfo::pageText() const
{
    // Built from the lists because the session behind them is closed by now. Hidden pages are
    // included too, with the rows they received before their read failed.
    DbInfoText::Pages pages;
    for (int i = 0; i < dxServerInfo->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxServerInfo->topLevelItem(i);
        pages.versions.append({item->text(dxName1), item->text(dxValue1)});
    }
    for (int i = 0; i < dxIniParameter->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxIniParameter->topLevelItem(i);
        pages.parameters.append({item->text(dxName), item->text(dxValue),
                                 item->data(dxDefault, Qt::UserRole).toString(),
                                 item->data(dxModifiable, Qt::UserRole).toString(), item->text(dxRemarks)});
    }
    for (int i = 0; i < dxSessionInfo->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *root = dxSessionInfo->topLevelItem(i);
        // Only the child rows are taken; the root's own text is left out, so a session is
        // identified by its SID and USERNAME rows.
        QList<QPair<QString, QString>> rows;
        for (int c = 0; c < root->childCount(); ++c)
            rows.append({root->child(c)->text(dxName2), root->child(c)->text(dxValue2)});
        pages.sessions.append(rows);
    }
    return DbInfoText::copyText(pages);
}

void TfmDbInfo::CopyPageText()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QApplication::clipboard()->setText(pageText());
}

void TfmDbInfo::btnCloseClick()
{
    reject();
}
