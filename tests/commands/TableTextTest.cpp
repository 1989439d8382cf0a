// Tables taken out of the dialogs as text: tab-separated for the clipboard, CSV for a file.
#include "commands/TableText.h"

#include <gtest/gtest.h>

#include <cctype>

namespace keldan {
namespace {

// Pairs one table with the exact text expected from each joiner, so a case shows where the two
// formats differ on the same cells.
struct JoinCase {
    const char* what;
    TextTable table;
    // Each line ends in a line break, the last one too. Quotes stay as they are here, and an empty
    // cell still gets its tab: "a", "", "b" would read a, two tabs, b.
    const char* tabs;
    // Cells with a comma, quote, line break or leading space are expected in quotes; a tab or an
    // empty cell stays bare.
    const char* commas;
};

class TableText : public ::testing::TestWithParam<JoinCase> {};

TEST_P(TableText, JoinsHeadingsAndRowsLineByLine) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(TabSeparated(c.table), c.tabs);
    EXPECT_EQ(CommaSeparated(c.table), c.commas);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableText,
    ::testing::Values(JoinCase{"plain",
                               {{"Время, с", "Iя, А"}, {{"0", "1.5"}, {"0.000500000024", "-2"}}},
                               "Время, с\tIя, А\n0\t1.5\n0.000500000024\t-2\n",
                               "\"Время, с\",\"Iя, А\"\n0,1.5\n0.000500000024,-2\n"},
                      JoinCase{"headings only", {{"a", "b", "c"}, {}}, "a\tb\tc\n", "a,b,c\n"},
                      // A tab or a line break would split the cell; a quote in CSV is doubled.
                      JoinCase{"awkward cells",
                               {{"x"}, {{"a\tb"}, {"two\nlines"}, {"say \"hi\""}, {" edge"}, {""}}},
                               "x\na b\ntwo lines\nsay \"hi\"\n edge\n\n",
                               "x\na\tb\n\"two\nlines\"\n\"say \"\"hi\"\"\"\n\" edge\"\n\n"},
                      JoinCase{"empty cells keep their columns",
                               {{"Показатель", "Процесс", "По критерию"},
                                {{"Перерегулирование, %", "", "—"}}},
                               "Показатель\tПроцесс\tПо критерию\nПеререгулирование, %\t\t—\n",
                               "Показатель,Процесс,По критерию\n\"Перерегулирование, %\",,—\n"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so "headings only" becomes "headingsonly"; labels differing only in spaces would
        // clash.
        std::string name;
        // The cast matters because isalnum is undefined for negative char values.
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

}  // namespace
}  // namespace keldan
