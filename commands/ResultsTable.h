#pragma once

#include <string>
#include <vector>

#include "core/DriveState.h"

namespace keldan {

// Dialog 1113: the 100 samples of one result variable as lines of time and value.
inline constexpr int kResultsTableDialog = 1113;
// How often the open table tells the main window which row is selected.
inline constexpr int kRowMarkPeriodMs = 200;

struct ResultsTableContent {
    std::string caption;
    std::string fullName;            // the variable's full name, above the list
    std::string timeHeading;         // heading of the first column
    std::string valueHeading;        // the variable's short name, heading of the second column
    std::vector<std::string> lines;  // line k is row k of the result table
};

// The table of ResultVar `var` (0 <= var < kResultVarCount). The lines keep the rows' order
// whatever their texts, so the selected line is always the row of that number.
ResultsTableContent MakeResultsTable(const DriveState& state, int var);

// The row the main window marks for the list's selected line (-1: none selected).
int RowMarkOfSelection(int selectedLine);

}  // namespace keldan
