#include "commands/HelpTopics.h"

namespace keldan {
namespace {

// The results menu's ids: 1021 to 1027 and 1029, in the menu's order of variables.
bool isResultItem(int id) {
    return (id >= 1021 && id <= 1027) || id == 1029;
}

bool isGraphItem(int id) {
    return id >= 1031 && id <= 1038;
}

}  // namespace

int HelpTopicOfDialog(int dialogId) {
    switch (dialogId) {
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
            return dialogId;
        default:
            return kHelpTopicMenu;
    }
}

int HelpTopicOfCommand(int commandId) {
    switch (commandId) {
        case 1001:  // setup
        case 1002:  // parameters
        case 1003:  // current values
        case 1004:  // tuning
        case 1005:  // adjustment
        case 1011:  // integration
        case 1020:  // save
        case 512:   // help index
            return commandId;
        case 513:  // using help: the same page as the index item, both are the help popup
            return 512;
        case 514:  // about: the about box's own page
            return 10002;
        default:
            break;
    }
    // One page for each of the two popups of variables: the eight items differ only by the
    // variable, and the variables have a page of their own.
    if (isResultItem(commandId)) return 1021;
    if (isGraphItem(commandId)) return 1031;
    return kHelpTopicMenu;  // Exit and everything else
}

}  // namespace keldan
