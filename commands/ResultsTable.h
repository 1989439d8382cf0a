#pragma once

#include <string>
#include <vector>

#include "commands/TableText.h"
#include "core/DriveState.h"
#include "resources/Ids.h"

namespace keldan {

// Dialog 1113: the 100 samples of one result variable as lines of time and value.
inline constexpr DialogId kResultsTableDialog{1113};
// How often the open table tells the main window which row is selected.
inline constexpr int kRowMarkPeriodMs = 200;

struct ResultsTableContent {
    std::string caption;
    std::string fullName;            // the variable's full name, above the list
    std::string timeHeading;         // heading of the first column
    std::string valueHeading;        // the variable's short name, heading of the second column
    std::vector<std::string> lines;  // line k is row k of the result table
    TextTable cells;                 // the same rows as exact numbers, for copy and export
};

// The table of ResultVar `var` (0 <= var < kResultVarCount). The lines keep the rows' order
// whatever their texts, so the selected line is always the row of that number.
ResultsTableContent MakeResultsTable(const DriveState& state, int var);

// The table's rows as numbers that read back exactly ("%.9g"), under the headings "Время, с"
// and the variable's short name with its unit: what the CSV export writes.
TextTable ResultsTableCells(const DriveState& state, int var);

// What Ctrl+C copies: the selected line's row under the headings, or every row when no line is
// selected.
TextTable RowsToCopy(const TextTable& cells, int selectedLine);

// The row the main window marks for the list's selected line (-1: none selected).
int RowMarkOfSelection(int selectedLine);

}  // namespace keldan
