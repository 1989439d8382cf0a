#pragma once

#include <string_view>
#include <vector>

#include "resources/Ids.h"

namespace keldan {

// The keys of the main window's key table.
enum class Key { None, F2, F3, F4, F5, F6, F7, F8, AltX, ShiftF1 };

// One item of a popup; id 0 (the empty CommandId) is a separator. Texts are the menu's own: "&"
// before the mnemonic letter, "\t" before the key name of the right-hand column, "\b" before what
// stands at the right edge.
struct MenuItem {
    CommandId id;
    std::string_view text;
    Key key;
};

struct MenuPopup {
    std::string_view title;
    std::vector<MenuItem> items;
};

// The main menu, popups and items in order.
const std::vector<MenuPopup>& MainMenu();

}  // namespace keldan
