#pragma once

#include <QString>
#include <string_view>

namespace keldan::ui {

// A message of the program as the screen shows it: the string table's line ends ("\r\n", and
// in a few texts "\n\r") become line breaks; the line end after the last line is dropped.
QString MessageText(std::string_view text);

}  // namespace keldan::ui
