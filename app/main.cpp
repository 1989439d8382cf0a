#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

#include "core/DriveState.h"
#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
    // Answered before QApplication, which would need a display first.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("keldan %s\n", KELDAN_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    // English where the system speaks English; Russian, the texts' own language, otherwise.
    QTranslator english;
    if (QLocale::system().language() == QLocale::English &&
        english.load(QStringLiteral(":/keldan/translations/keldan_en.qm")))
        app.installTranslator(&english);
    keldan::DriveState state = keldan::MakeStartupState();
    keldan::ui::MainWindow window(state);
    window.show();
    return app.exec();
}
