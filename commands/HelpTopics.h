#pragma once

namespace keldan {

// The help viewer's topics are numbered by what they explain: a menu command's topic is the
// command's id (1001 setup … 1038 graphs), a dialog's topic is the dialog's id (1101 parameters,
// 1102 setup …, 10006 adjustment). The menu as a whole, Exit, and every item without a page of
// its own share the menu's topic.
inline constexpr int kHelpTopicMenu = 258;
// The analysis of a run: its transient figures and the frequency responses of its loops. A menu
// item or a dialog that shows them carries one of these ids and so opens its page.
inline constexpr int kHelpTopicTransientFigures = 1041;
inline constexpr int kHelpTopicFrequencyResponse = 1042;

// The topic to open for a dialog's Help button or for F1 over a menu item.
int HelpTopicOfDialog(int dialogId);
int HelpTopicOfCommand(int commandId);

}  // namespace keldan
