/*
 * Writes a table as one text in a single walk over the headings and then the rows; the two public
 * functions differ just in the separator and in how a cell is made fit for it. Rows are written at
 * their own length, not padded to the headings.
 */
#include "commands/TableText.h"

namespace keldan {
namespace {

std::string TabCell(const std::string& cell) {
    std::string out = cell;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

std::string CommaCell(const std::string& cell) {
    const bool quoted = cell.find_first_of(",\"\n\r") != std::string::npos ||
                        (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
    if (!quoted) return cell;
    // Each inner quote is preceded by a second one, so the cell a"b leaves as "a""b" and a reader
    // can tell it from the closing quote.
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

template <typename CellText>
std::string Joined(const TextTable& table, char separator, CellText cellText) {
    std::string text;
    auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += separator;
            text += cellText(cells[i]);
        }
        text += '\n';
    };
    line(table.headings);
    for (const auto& row : table.rows) line(row);
    return text;
}

}  // namespace

std::string TabSeparated(const TextTable& table) {
    return Joined(table, '\t', TabCell);
}

std::string CommaSeparated(const TextTable& table) {
    return Joined(table, ',', CommaCell);
}

}  // namespace keldan
