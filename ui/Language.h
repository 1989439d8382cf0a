#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "resources/StringTable.h"

class QCoreApplication;
class QSettings;
class QTranslator;

namespace keldan::ui {

// What the person chose under "Язык / Language": the system's language, or one of the two.
enum class LanguageChoice { System, Russian, English };

// The language the system's locale asks for, as keldan-batch reads it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. Russian when that names Russian or nothing
// (unset, C, POSIX); English for any other language, which reads English more readily than
// Russian.
struct LocaleEnvironment {
    QString lcAll, lcMessages, lang;
    static LocaleEnvironment OfProcess();
};
TextLanguage LanguageOfLocale(const LocaleEnvironment& env);
TextLanguage LanguageOf(LanguageChoice choice, const LocaleEnvironment& env);

// The choice as the settings keep it (key "language": "ru", "en"; anything else is the system's).
LanguageChoice StoredLanguageChoice(const QSettings& settings);
void StoreLanguageChoice(QSettings& settings, LanguageChoice choice);

// The translators of one language, installed into the application while this lives: in English
// the window's own texts (keldan_ui_en.qm) and the Qt-free ones (keldan_en.qm), compiled into
// the program under :/keldan/translations/; in Russian Qt's own texts (the file dialogs' buttons),
// qtbase_ru.qm from Qt's translations when it is installed. The Qt-free texts are told the
// language too (SetTextLanguage).
class WindowTranslators {
  public:
    WindowTranslators(QCoreApplication& app, TextLanguage language,
                      const QString& qtTranslations = DefaultQtTranslations());
    ~WindowTranslators();
    WindowTranslators(const WindowTranslators&) = delete;
    WindowTranslators& operator=(const WindowTranslators&) = delete;

    // The files that loaded, by name (keldan_ui_en.qm, qtbase_ru.qm …).
    const QStringList& loaded() const { return loaded_; }
    static QString DefaultQtTranslations();

  private:
    void install(QCoreApplication& app, const QString& file, const QString& dir);
    std::vector<std::unique_ptr<QTranslator>> translators_;
    QStringList loaded_;
};

// The settings the window keeps its language in (the user's, unless a test names a file).
std::unique_ptr<QSettings> LanguageSettings(const QString& iniPath = {});

}  // namespace keldan::ui
