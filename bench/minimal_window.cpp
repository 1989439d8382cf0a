// The baseline of the start-up benchmark: the least a Qt Widgets program does to show a main
// window, with nothing in it.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal window"));
    window.resize(960, 680);
    window.show();
    return app.exec();
}
