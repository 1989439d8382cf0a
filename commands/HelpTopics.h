#pragma once

#include "resources/Ids.h"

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
// How each tuning formula follows from its loop and criterion, with a worked example on the
// start-up data: the structure, the current loop, the speed loop by the modular optimum, the
// symmetric optimum, the oscillation index and a relay current regulator, the position loop.
// The criteria pages, the glossary and the analysis pages link to them.
inline constexpr int kHelpTopicDerivations[] = {2210, 2211, 2214, 2212, 2213, 2215, 2216};
inline constexpr int kHelpTopicGlossary = 2220;
inline constexpr int kHelpTopicRealLoops = 2221;  // why the real loop differs from the criterion
inline constexpr int kHelpTopicExercises = 2222;

// The topic to open for a dialog's Help button or for F1 over a menu item.
int HelpTopicOfDialog(DialogId dialogId);
int HelpTopicOfCommand(CommandId commandId);

}  // namespace keldan
