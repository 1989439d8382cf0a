#pragma once

class QWidget;

namespace keldan::ui {

// The help of the program: an index, a page on using help and numbered topics
// (commands/HelpTopics.h), in one viewer window that stays open beside the main window.
void ShowHelpIndex(QWidget* owner);
void ShowHelpOnHelp(QWidget* owner);
void ShowHelpTopic(QWidget* owner, int topic);

}  // namespace keldan::ui
