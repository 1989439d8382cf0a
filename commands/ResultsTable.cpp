/*
 * Turns the stored result rows into text for one chosen variable, in two forms: padded lines with
 * fixed decimals for the list, and separate cells with nine significant digits for copying and
 * export. Both walk state.table in order and take the same column, so a line number from the list
 * also picks the matching cell row. Names and units are looked up by var without a check, so the
 * caller must keep it in range.
 */
#include "commands/ResultsTable.h"

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// The unit of each result variable, in the results menu's order: the regulators' inputs and the
// armature voltage in volts, the current in amperes, speeds and angles of the motor and the load.
constexpr const char* kResultVarUnits[kResultVarCount] = {
    KELDAN_TEXT("В"),     KELDAN_TEXT("В"),   KELDAN_TEXT("В"),     KELDAN_TEXT("А"),
    KELDAN_TEXT("рад/с"), KELDAN_TEXT("рад"), KELDAN_TEXT("рад/с"), KELDAN_TEXT("рад")};

}  // namespace

ResultsTableContent MakeResultsTable(const DriveState& state, int var) {
    ResultsTableContent t;
    t.caption = KELDAN_TR("Результаты расчета");
    t.fullName = LoadString(TextId{str::FullNameFirst.value + var});
    t.timeHeading = KELDAN_TR("Время");
    t.valueHeading = LoadString(TextId{str::ShortNameFirst.value + var});
    const int column = ResultVarColumn(var);
    t.lines.reserve(kResultRows);
    for (const ResultRow& row : state.table)
        t.lines.push_back(FormatC("%12.4f    %10.7f", double(row.t), double(row.column(column))));
    t.cells = ResultsTableCells(state, var);
    return t;
}

TextTable ResultsTableCells(const DriveState& state, int var) {
    TextTable t;
    t.headings = {KELDAN_TR("Время, с"),
                  std::string(LoadString(TextId{str::ShortNameFirst.value + var})) + ", " +
                      Translated(kResultVarUnits[var])};
    const int column = ResultVarColumn(var);
    for (const ResultRow& row : state.table) {
        t.rows.push_back(
            {FormatC("%.9g", double(row.t)), FormatC("%.9g", double(row.column(column)))});
    }
    return t;
}

TextTable RowsToCopy(const TextTable& cells, int selectedLine) {
    if (selectedLine < 0 || selectedLine >= int(cells.rows.size())) return cells;
    return {cells.headings, {cells.rows[selectedLine]}};
}

int RowMarkOfSelection(int selectedLine) {
    return selectedLine >= 0 && selectedLine < kResultRows ? selectedLine : -1;
}

}  // namespace keldan
