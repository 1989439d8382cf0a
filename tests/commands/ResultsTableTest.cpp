/*
 * Checks the text that the results table shows for a chosen variable: its headings and full name,
 * the fixed-width line of each row, and the mapping from a selected line to a row mark. The states
 * are synthetic, filled by formula instead of by a calculation, so an expected line can be worked
 * out by hand from its row and column.
 */
#include "commands/ResultsTable.h"

#include <gtest/gtest.h>

#include "resources/StringTable.h"

namespace keldan {
namespace {

// Every column of row r holds a value of its own, so a table of the wrong column shows.
DriveState TableOfDistinctColumns() {
    DriveState s = MakeStartupState();
    for (int r = 0; r < kResultRows; ++r) {
        // Stops short of the time column, which is set below. Neighbouring columns differ by 0.5
        // within a row: row 3 holds 2.5 in column 0 and 2.0 in column 1.
        for (int c = 0; c < kTimeColumn; ++c)
            s.table[r].column(c) = float(c + 1) * -0.5f + float(r);
        s.table[r].t = float(r) * 0.0005f;
    }
    return s;
}

TEST(ResultsTable, HeadingsAndNamesComeFromTheStringTable) {
    const DriveState s = TableOfDistinctColumns();
    for (int v = 0; v < kResultVarCount; ++v) {
        const ResultsTableContent t = MakeResultsTable(s, v);
        EXPECT_EQ(t.caption, "Результаты расчета");
        EXPECT_EQ(t.timeHeading, "Время");
        // Headings and full names sit in two runs of consecutive string ids, both indexed by the
        // variable: variable 1 takes 1312 and 1320.
        EXPECT_EQ(t.valueHeading, LoadString(TextId{1311 + v}));
        EXPECT_EQ(t.fullName, LoadString(TextId{1319 + v}));
    }
    // The current regulator's input is headed with a Latin p, unlike its menu item.
    EXPECT_EQ(MakeResultsTable(s, 1).valueHeading, "U\x70т");
    EXPECT_EQ(MakeResultsTable(s, 1).fullName, "Напряжение на входе рег-ра тока");
}

// The variable number is not the column index: variable 4 reads column 0, and variable 0 reads
// column 4. The name becomes the test's suffix, so it must be unique and a valid identifier part.
struct LineCase {
    const char* name;
    int var;
    int row;
    const char* line;
};

class ResultsTableLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ResultsTableLines, ShowTimeAndValueOfTheVariablesColumn) {
    const LineCase& k = GetParam();
    const ResultsTableContent t = MakeResultsTable(TableOfDistinctColumns(), k.var);
    ASSERT_EQ(t.lines.size(), 100u);
    EXPECT_EQ(t.lines[k.row], k.line);
}

// Each value follows from (c + 1) * -0.5 + r. Variable 3 at row 99 reads column 1, so -1 + 99
// gives 98. The time takes 12 characters and the value 14, padding included.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResultsTableLines,
    ::testing::Values(LineCase{"FirstRowAtTimeZero", 0, 0, "      0.0000    -2.5000000"},
                      LineCase{"SpeedColumn", 4, 3, "      0.0015     2.5000000"},
                      LineCase{"CurrentColumn", 3, 99, "      0.0495    98.0000000"},
                      LineCase{"LoadAngleColumn", 7, 10, "      0.0050     6.0000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows whose times print alike keep their order: line k is row k.
TEST(ResultsTable, LinesKeepRowOrderWhenTimesPrintAlike) {
    DriveState s = TableOfDistinctColumns();
    for (int r = 0; r < kResultRows; ++r) {
        // Integer division gives ten rows in a run the same time, while the values fall from 100
        // to 1, so sorting by value would reverse the lines.
        s.table[r].t = 0.00001f * float(r / 10);
        s.table[r].w = float(kResultRows - r);
    }
    const ResultsTableContent t = MakeResultsTable(s, 4);
    for (int r = 0; r < kResultRows; ++r) {
        // The leading space keeps a longer number from passing: without it "95.0000000" would also
        // match an expected 5.
        EXPECT_TRUE(t.lines[r].ends_with(" " + std::to_string(kResultRows - r) + ".0000000"))
            << r << ": " << t.lines[r];
    }
}

TEST(ResultsTable, RowMarkIsTheSelectedLineOrNone) {
    const std::pair<int, int> cases[] = {{-1, -1}, {0, 0}, {57, 57}, {99, 99}, {100, -1}, {-7, -1}};
    for (auto [line, mark] : cases) EXPECT_EQ(RowMarkOfSelection(line), mark) << line;
}

}  // namespace
}  // namespace keldan
