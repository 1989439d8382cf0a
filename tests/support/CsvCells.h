#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace keldan::testing {

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Cells of a CSV row as the program writes them: a quoted cell holds no line end and doubles its
// quotes.
inline std::vector<std::string> CsvCells(const std::string& row) {
    std::vector<std::string> cells{""};
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (c == '"' && quoted && i + 1 < row.size() && row[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

}  // namespace keldan::testing
