#include <QApplication>

#include "core/DriveState.h"
#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    keldan::DriveState state = keldan::MakeStartupState();
    keldan::ui::MainWindow window(state);
    window.show();
    return app.exec();
}
