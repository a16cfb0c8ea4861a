#include "querybuilder/QueryBuilder.h"

#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "platform/Registry.h"

#include <QMenuBar>
#include <QSplitter>

TfmQueryBuilder *fmQueryBuilder = nullptr;

TfmQueryBuilder::TfmQueryBuilder(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmQueryBuilder"));
    setWindowTitle(QStringLiteral("クエリービルダー"));
    menuBar()->setObjectName(QStringLiteral("dxQBuilderMenu"));

    auto *vertical = new QSplitter(Qt::Vertical, this);
    auto *top = new QSplitter(Qt::Horizontal, vertical);
    pnlLeftTree = new QWidget(top);
    pnlLeftTree->setObjectName(QStringLiteral("pnlLeftTree"));
    pnlObject = new QWidget(top);
    pnlObject->setObjectName(QStringLiteral("pnlObject"));
    pnlFrom1 = new QWidget(vertical);
    pnlFrom1->setObjectName(QStringLiteral("pnlFrom1"));
    setCentralWidget(vertical);

    if (const ShellWindow *shell = ShellWindow::current())
        shell->applyMenuLookTo(this);
    const WindowSize size =
        readWindowSize(QStringLiteral("QueryBuilder"), QStringLiteral("fmQueryBuilder"), 743, 787);
    resize(size.width, size.height);
    if (size.maximized)
        setWindowState(Qt::WindowMaximized);

    int objectH = 296, leftW = 169, fromH = 161;
    Registry reg;
    if (reg.openKey(Registry::ProductKey + QStringLiteral("\\FormSize\\QueryBuilder"), true)) {
        objectH = StoredForm::readInteger(reg, QStringLiteral("pnlObjectH"), objectH);
        leftW = StoredForm::readInteger(reg, QStringLiteral("pnlLeftTreeW"), leftW);
        fromH = StoredForm::readInteger(reg, QStringLiteral("pnlFrom1H"), fromH);
    }
    top->setSizes({leftW, std::max(1, size.width - leftW)});
    vertical->setSizes({objectH, fromH});
}
