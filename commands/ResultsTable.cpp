#include "commands/ResultsTable.h"

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {

ResultsTableContent MakeResultsTable(const DriveState& state, int var) {
    ResultsTableContent t;
    t.caption = "Результаты расчета";
    t.fullName = LoadString(str::FullNameFirst + var);
    t.timeHeading = "Время";
    t.valueHeading = LoadString(str::ShortNameFirst + var);
    const int column = ResultVarColumn(var);
    t.lines.reserve(kResultRows);
    for (const ResultRow& row : state.table)
        t.lines.push_back(FormatC("%12.4f    %10.7f", double(row.t), double(row.column(column))));
    return t;
}

int RowMarkOfSelection(int selectedLine) {
    return selectedLine >= 0 && selectedLine < kResultRows ? selectedLine : -1;
}

}  // namespace keldan
