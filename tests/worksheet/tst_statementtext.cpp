#include "worksheet/StatementText.h"

#include <QTest>

class TestStatementText : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(TestStatementText)
#include "tst_statementtext.moc"
