// The results table's rows as exact numbers, for the clipboard and the CSV export.
#include <gtest/gtest.h>

#include "commands/ResultsTable.h"
#include "core/NumberText.h"

namespace keldan {
namespace {

// Times that "%12.4f" rounds (0.0005f is not 0.0005) and values of every sign.
DriveState SmallTable() {
    DriveState s = MakeStartupState();
    for (int r = 0; r < kResultRows; ++r) {
        s.table[r].t = float(r) * 0.0005f;
        // Negative up to row 11, zero at row 12 and positive after it: row 2 gives -2.5 and row 99
        // gives 21.75, the values the copy test expects.
        s.table[r].Urt = float(r) * 0.25f - 3.0f;
        s.table[r].Ia = 1.0f / float(r + 3);
    }
    return s;
}

TEST(ResultsTableCells, HeadTheColumnsWithTimeAndTheVariableWithItsUnit) {
    const DriveState s = SmallTable();
    struct Case {
        int var;
        const char* heading;
    };
    for (const Case& c :
         {Case{0, "Uрс, В"}, Case{1, "Upт, В"}, Case{3, "Iя, А"}, Case{4, "Ск., рад/с"},
          Case{5, "Уг., рад"}, Case{6, "Ск.н., рад/с"}, Case{7, "Уг.н., рад"}}) {
        const TextTable t = ResultsTableCells(s, c.var);
        // Fatal on failure, because the next two checks index both headings.
        ASSERT_EQ(t.headings.size(), 2u);
        EXPECT_EQ(t.headings[0], "Время, с");
        EXPECT_EQ(t.headings[1], c.heading) << c.var;
    }
}

TEST(ResultsTableCells, EveryRowInOrderReadsBackToTheStoredFloats) {
    const DriveState s = SmallTable();
    const TextTable t = ResultsTableCells(s, 3);
    ASSERT_EQ(t.rows.size(), std::size_t(kResultRows));
    // Nine significant digits are enough to bring any finite float back exactly; row 0 holds 1/3,
    // which a shorter "0.333333" would turn into a different float.
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"0", "0.333333343"}));
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"0.000500000024", "0.25"}));
    for (int r = 0; r < kResultRows; ++r) {
        // Compared without a tolerance: the text has to read back to the very float stored in the
        // row, not to a near one.
        EXPECT_EQ(ReadField(t.rows[r][0]).value, s.table[r].t) << r;
        EXPECT_EQ(ReadField(t.rows[r][1]).value, s.table[r].Ia) << r;
    }
}

TEST(ResultsTableCells, CopyTheSelectedRowOrEveryRowWhenNoneIsSelected) {
    const DriveState s = SmallTable();
    const TextTable all = ResultsTableCells(s, 1);
    EXPECT_EQ(TabSeparated(RowsToCopy(all, 2)), "Время, с\tUpт, В\n0.00100000005\t-2.5\n");
    // Row 99 is the last valid index, and a one-row copy still starts with the heading line.
    EXPECT_EQ(TabSeparated(RowsToCopy(all, 99)), "Время, с\tUpт, В\n0.0495000035\t21.75\n");
    // One below the first row and one past the last both count as no selection, so the copy holds
    // the whole table.
    for (int none : {-1, kResultRows}) {
        const TextTable copied = RowsToCopy(all, none);
        EXPECT_EQ(copied.rows.size(), std::size_t(kResultRows)) << none;
        EXPECT_EQ(TabSeparated(copied), TabSeparated(all));
    }
    // The content the dialog opens with carries the same cells.
    EXPECT_EQ(TabSeparated(MakeResultsTable(s, 1).cells), TabSeparated(all));
}

}  // namespace
}  // namespace keldan
