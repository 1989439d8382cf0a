#pragma once

#include <string>
#include <vector>

namespace keldan {

// A table as the person takes it out of a dialog: a line of headings, then the rows, every cell
// already a text.
struct TextTable {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};

// Tab-separated lines for the clipboard, each ending in a line feed. A tab or a line break inside
// a cell becomes a space, so that a cell never splits into two columns or two rows.
std::string TabSeparated(const TextTable& table);

// Comma-separated lines, each ending in a line feed. A cell holding a comma, a quote, a line
// break or an edge blank is quoted, its quotes doubled, so that "ωср, рад/с" stays one cell.
std::string CommaSeparated(const TextTable& table);

}  // namespace keldan
