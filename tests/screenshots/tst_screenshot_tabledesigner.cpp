// The table designer as it opens, at its default size: every column title of its grids
// shows whole inside the grid, and the grid widens with the window. The picture is kept
// in the build's screenshots folder.

#include "../designers/DesignerTestSupport.h"

#include "core/Settings.h"
#include "designers/table/Table.h"
#include "objcmd/DesignerFactory.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTabWidget>

using namespace worksheettest;
using namespace designertest;

namespace {

// The titles of the shown columns that are cut or lie outside the grid's viewport.
QStringList clippedTitles(QTableView *grid)
{
    QStringList clipped;
    QHeaderView *header = grid->horizontalHeader();
    const int room = grid->viewport()->width();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        const int left = header->sectionViewportPosition(c);
        const int width = header->sectionSize(c);
        if (left < 0 || left + width > room || width < header->sectionSizeHint(c))
            clipped << QStringLiteral("%1 (%2+%3 of %4, needs %5)")
                           .arg(title)
                           .arg(left)
                           .arg(width)
                           .arg(room)
                           .arg(header->sectionSizeHint(c));
    }
    return clipped;
}

} // namespace

class TestScreenshotTableDesigner : public QObject, private WorksheetTestState
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        TfmTable::registerCommands();
        m_sid = newDatabaseWithScott();
    }

    void cleanup() { closeCaseWorksheet(); }
    void cleanupTestCase() { releaseShell(); }

    void defaultSizeShowsEveryTitle()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        QTreeWidgetItem *scott = rootNamed(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(scott);
        focus(m_ws, scott);
        // The designer's own default size, whatever an earlier run kept.
        writeWindowSize(QStringLiteral("Table"), QStringLiteral("fmTable"), WindowSize{false, 679, 634}, 679,
                        634);
        QSize size;
        QStringList columns, constraints;
        int narrowWidth = 0, wideWidth = 0;
        QString path;
        bool saved = false;
        whenShown<TfmTable>([&](TfmTable *d) {
            QCoreApplication::processEvents();
            size = d->size();
            columns = clippedTitles(d->dxTable);
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            path = folder + QStringLiteral("/table_designer_default.png");
            saved = d->grab().save(path);
            d->pgcTable->setCurrentWidget(d->tabConstraint);
            QCoreApplication::processEvents();
            constraints = clippedTitles(d->dxConstCol);
            d->pgcTable->setCurrentWidget(d->tabTable);
            QCoreApplication::processEvents();
            // Wider, the grid's columns take the room.
            narrowWidth = d->dxTable->horizontalHeader()->length();
            d->resize(d->width() + 200, d->height());
            QCoreApplication::processEvents();
            wideWidth = d->dxTable->horizontalHeader()->length();
        });
        m_ws->OpenTableEditor(0);
        QCOMPARE(size.width(), 634);
        QVERIFY2(columns.isEmpty(), qPrintable(columns.join(QStringLiteral(", "))));
        QVERIFY2(constraints.isEmpty(), qPrintable(constraints.join(QStringLiteral(", "))));
        QVERIFY2(wideWidth >= narrowWidth + 150,
                 qPrintable(QStringLiteral("%1 -> %2").arg(narrowWidth).arg(wideWidth)));
        QVERIFY2(saved, qPrintable(path));
        QVERIFY(QFileInfo(path).size() > 0);
    }
};

QTEST_MAIN(TestScreenshotTableDesigner)
#include "tst_screenshot_tabledesigner.moc"
