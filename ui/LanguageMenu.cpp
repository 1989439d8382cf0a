/*
 * Offers the language choice as a group of checkable actions and keeps it in the settings. The
 * constructor makes the actions and checks the stored one; addTo later puts them into a submenu.
 * Picking one stores it first, then compares the language it resolves to with the running one to
 * decide whether to tell the person about a restart.
 */
#include "ui/LanguageMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>

#include "commands/Conversation.h"

namespace keldan::ui {

LanguageMenu::LanguageMenu(QObject* owner, Conversation& talk, TextLanguage running)
    : QObject(owner), talk_(talk), running_(running), group_(new QActionGroup(this)) {
    // Each language by its own name, so that the person finds the one they read.
    const std::pair<LanguageChoice, QString> items[] = {
        {LanguageChoice::System,
         QCoreApplication::translate("LanguageMenu", "Как в системе / As the system")},
        {LanguageChoice::Russian, QCoreApplication::translate("LanguageMenu", "Русский")},
        {LanguageChoice::English, QStringLiteral("English")},
    };
    // Matched to items by position, so both arrays must keep the same order.
    const char* names[] = {"languageSystem", "languageRussian", "languageEnglish"};
    int n = 0;
    for (const auto& [choice, text] : items) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(names[n++]));
        a->setCheckable(true);
        group_->addAction(a);
        actions_[choice] = a;
        const LanguageChoice c = choice;
        // Connected to triggered, which setChecked does not emit, so showStored can check an
        // action without storing it again or showing the message.
        connect(a, &QAction::triggered, this, [this, c] { choose(c); });
    }
    showStored();
}

void LanguageMenu::addTo(QMenu* menu) {
    menu->addSeparator();
    menu_ = menu->addMenu(QCoreApplication::translate("LanguageMenu", "Язык / Language"));
    menu_->setObjectName(QStringLiteral("language"));
    // The map iterates in the enum's order: System, Russian, English.
    for (const auto& [choice, a] : actions_) menu_->addAction(a);
}

void LanguageMenu::setStore(const QString& iniPath) {
    store_ = iniPath;
    showStored();
}

void LanguageMenu::showStored() {
    // The group is exclusive, so checking this action unchecks the previous one.
    actions_.at(StoredLanguageChoice(*LanguageSettings(store_)))->setChecked(true);
}

void LanguageMenu::choose(LanguageChoice choice) {
    StoreLanguageChoice(*LanguageSettings(store_), choice);
    // Languages are compared, not choices: with Russian running under a ru_RU locale, going from
    // Russian to System is stored but needs no message.
    if (LanguageOf(choice, locale_) == running_) return;
    // Told in both languages: the person may not read the one the window speaks now.
    talk_.tell(QCoreApplication::translate("LanguageMenu", "Язык / Language").toStdString(),
               QCoreApplication::translate(
                   "LanguageMenu",
                   "Язык окна сменится при следующем запуске программы.\n"
                   "The window's language changes when the program is started again.")
                   .toStdString());
}

}  // namespace keldan::ui
