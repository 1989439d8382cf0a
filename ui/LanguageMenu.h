#pragma once

#include <QObject>
#include <QString>
#include <map>

#include "ui/Language.h"

class QAction;
class QActionGroup;
class QMenu;

namespace keldan {
class Conversation;
}

namespace keldan::ui {

// "Язык / Language": the system's language, Russian or English for the window, kept in the
// settings. The window speaks the language it started in; a new choice takes effect at the next
// start, and the person is told so in both languages.
class LanguageMenu : public QObject {
    Q_OBJECT
  public:
    LanguageMenu(QObject* owner, Conversation& talk, TextLanguage running);

    // The submenu at the end of `menu`, after a separator.
    void addTo(QMenu* menu);
    // Where the choice is kept: the user's settings, or a file a test names.
    void setStore(const QString& iniPath);
    void setLocale(const LocaleEnvironment& env) { locale_ = env; }

    QAction* action(LanguageChoice choice) const { return actions_.at(choice); }
    QMenu* menu() const { return menu_; }

  private:
    void choose(LanguageChoice choice);
    void showStored();

    Conversation& talk_;
    TextLanguage running_;
    LocaleEnvironment locale_ = LocaleEnvironment::OfProcess();
    QString store_;
    QActionGroup* group_;
    std::map<LanguageChoice, QAction*> actions_;
    QMenu* menu_ = nullptr;
};

}  // namespace keldan::ui
