#include <QTest>

class TestWorksheetOpen : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestWorksheetOpen)
#include "tst_worksheet_open.moc"
