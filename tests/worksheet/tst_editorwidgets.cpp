// The editor's colouring and scroll bars, the result grid and status bar, and the
// wait box.

#include "TestHome.h"

#include <QtTest>

class TestEditorWidgets : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() {}
};

QTEST_MAIN(TestEditorWidgets)
#include "tst_editorwidgets.moc"
