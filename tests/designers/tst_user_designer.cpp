#include <QtTest>
class TestUserDesigner : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestUserDesigner)
#include "tst_user_designer.moc"
