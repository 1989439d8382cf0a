#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstring>

#include "core/DriveState.h"
#include "ui/Language.h"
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
    // The person's choice in the window, else the system's language; fixed before the first text
    // is made.
    const keldan::TextLanguage language =
        keldan::ui::LanguageOf(keldan::ui::StoredLanguageChoice(*keldan::ui::LanguageSettings()),
                               keldan::ui::LocaleEnvironment::OfProcess());
    keldan::ui::WindowTranslators translators(app, language);
    keldan::DriveState state = keldan::MakeStartupState();
    keldan::ui::MainWindow window(state);
    window.show();
    return app.exec();
}
