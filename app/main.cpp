#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <cstring>

#include "core/DriveState.h"
#include "resources/StringTable.h"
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
    // English where the system's locale names a language other than Russian; Russian, the
    // texts' own language, otherwise.
    keldan::SetTextLanguage(keldan::LocaleTextLanguage());
    // The window's own texts, and those from below it (the same forms the window's Translated
    // reads), for whatever asks Qt's translators.
    QTranslator english, englishBelow;
    if (keldan::CurrentTextLanguage() == keldan::TextLanguage::English) {
        if (english.load(QStringLiteral(":/keldan/translations/keldan_ui_en.qm")))
            app.installTranslator(&english);
        if (englishBelow.load(QStringLiteral(":/keldan/translations/keldan_en.qm")))
            app.installTranslator(&englishBelow);
    }
    keldan::DriveState state = keldan::MakeStartupState();
    keldan::ui::MainWindow window(state);
    window.show();
    return app.exec();
}
