// The floor under the program's cold start: a bare Qt window shown and nothing else.
// bench_gui_start.sh times the first window each maps beside the program's.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    return app.exec();
}
