#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "batch/ProgressLine.h"
#include "batch/StudyRunner.h"

namespace keldan::batch {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

TEST(ProgressLine, TellsDoneOfAllTheRateAndTheTimeLeft) {
    struct Case {
        std::size_t done, total;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, 40, 0.0, "Вариант 0 из 40"},
        {10, 40, 2.0, "Вариант 10 из 40, 5 в секунду, осталось 0:06"},
        {3, 1000, 1.5, "Вариант 3 из 1000, 2 в секунду, осталось 8:19"},
        {1, 20000, 3.0, "Вариант 1 из 20000, 0.333 в секунду, осталось 16:39:57"},
        {40, 40, 8.0, "Вариант 40 из 40, 5 в секунду, осталось 0:00"},
        {2834, 3000, 0.9, "Вариант 2834 из 3000, 3149 в секунду, осталось 0:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressLine::text("Вариант", c.done, c.total, c.seconds), c.text);
}

// A short run shows nothing; a long one redraws its line in place, at most five times a second,
// blanking what a shorter line leaves, and ends it with a line end.
TEST(ProgressLine, SilentAtFirstThenRedrawnInPlace) {
    Time now{};
    std::ostringstream term;
    {
        ProgressLine line(term, "Точка", [&now] { return now; });
        now += 100ms;
        line.update(1, 100);
        EXPECT_EQ(term.str(), "");
        now = Time{} + 1s;
        line.update(10, 100);
        EXPECT_EQ(term.str(), "\rТочка 10 из 100, 10 в секунду, осталось 0:09");
        now += 100ms;
        line.update(11, 100);  // too soon after the last
        EXPECT_EQ(term.str(), "\rТочка 10 из 100, 10 в секунду, осталось 0:09");
        term.str("");
        now = Time{} + 10s;
        line.update(100, 100);
        EXPECT_EQ(term.str(), "\rТочка 100 из 100, 10 в секунду, осталось 0:00");
        term.str("");
        now = Time{} + 30s;
        line.update(9, 10);  // shorter than the line standing: its tail is blanked
        EXPECT_EQ(term.str(),
                  "\rТочка 9 из 10, 0.3 в секунду, осталось 0:03" + std::string(2, ' '));
        term.str("");
    }
    EXPECT_EQ(term.str(), "\n");

    std::ostringstream quick;
    {
        Time t{};
        ProgressLine line(quick, "Точка", [&t] { return t; });
        line.update(5, 5);
    }
    EXPECT_EQ(quick.str(), "");
}

// A run that is told to stop after a variant writes no more sections.
TEST(ProgressLine, RunnerReportsEachVariantAndStopsWhenTold) {
    std::string error;
    const auto study = ParseStudy("[{}, {}, {}]", error);
    ASSERT_TRUE(study) << error;
    RunOptions options;
    options.reportPath = ::testing::TempDir() + "keldan-progress.res";
    options.quiet = true;
    std::vector<std::pair<std::size_t, std::size_t>> told;
    options.progress = [&told](std::size_t done, std::size_t all) {
        told.emplace_back(done, all);
        return done < 2;
    };
    DriveState state = MakeStartupState();
    ShellWorkingState working;
    std::ostringstream out, err;
    EXPECT_EQ(RunStudy(*study, state, working, options, out, err), kCommandRefused);
    EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}}));
    EXPECT_EQ(working.VariantNo, 3);
    std::remove(options.reportPath.c_str());
}

}  // namespace
}  // namespace keldan::batch
