#include <QTest>

class TestEditorCommands : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TestEditorCommands)
#include "tst_editorcommands.moc"
