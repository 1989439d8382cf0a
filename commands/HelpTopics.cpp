#include "commands/HelpTopics.h"

#include "commands/CommandAvailability.h"

namespace keldan {

int HelpTopicOfDialog(DialogId dialogId) {
    switch (dialogId.value) {
        case 1101:   // parameters
        case 1102:   // setup
        case 1103:   // position loop: dynamic error
        case 1104:   // current values
        case 1105:   // position loop: design mode
        case 1106:   // position loop: quality factor
        case 1108:   // relay current regulator
        case 1109:   // position loop: crossover frequency
        case 1111:   // position loop: oscillation index
        case 1112:   // position loop: additional data
        case 1113:   // results table
        case 1116:   // integration
        case 10002:  // about box
        case 10006:  // adjustment
        case 1940:   // the drive as it is built
        case kHelpTopicTransientFigures:
        case kHelpTopicFrequencyResponse:
            return dialogId.value;
        default:
            return kHelpTopicMenu;
    }
}

int HelpTopicOfCommand(CommandId commandId) {
    switch (commandId.value) {
        case cmd::Setup.value:
        case cmd::Params.value:
        case cmd::CurrentValues.value:
        case cmd::Tuning.value:
        case cmd::Adjust.value:
        case cmd::Realism.value:
        case cmd::Integration.value:
        case cmd::Save.value:
        case cmd::HelpIndex.value:
        case kHelpTopicTransientFigures:
        case kHelpTopicFrequencyResponse:
            return commandId.value;
        case cmd::HelpOnHelp.value:  // the help popup has one page for both its items
            return cmd::HelpIndex.value;
        case cmd::About.value:  // the about box's own page
            return 10002;
        default:
            break;
    }
    // One page for each popup of variables: its eight items differ only by the variable, and
    // the variables have a page of their own.
    if (ResultVarOfResultItem(commandId)) return ResultItemId(0).value;
    if (ResultVarOfGraphItem(commandId)) return GraphItemId(0).value;
    return kHelpTopicMenu;  // Exit and everything else
}

}  // namespace keldan
