// Sweeps that stream and shard: the rows leave in the points' order through a bounded window,
// a shard K/N is the K-th contiguous part, and the parts run as separate processes join into
// the whole sweep byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/Study.h"
#include "batch/StudyAnalysis.h"
#include "batch/Sweep.h"
#include "support/BatchRun.h"

extern char** environ;

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::SourceDir;

// Starts `program` with `args`, its standard output and error into the files given.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const fs::path& out,
            const fs::path& err) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SweepStream : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty()) << "no scratch directory";
        study_ = (SourceDir() / "examples/startup-study.json").string();
        std::string error;
        startup_ = ParseStudy(ReadBytes(study_), error).value();
    }

    SweepAxis axis(const std::string& text) {
        std::string error;
        return ParseSweepAxis(text, error).value();
    }

    testing::ScratchDir scratch_{"keldan-stream"};
    const fs::path dir_ = scratch_.path();
    std::string study_;
    Study startup_;
};

// Four shards of a grid run at once as four processes; their rows, K = 1 to 4, headers aside,
// are the whole sweep's. 23 points do not split evenly: the parts are 5, 6, 6 and 6 long.
TEST_F(SweepStream, FourShardsAsFourProcessesJoinIntoTheWholeSweep) {
    const std::vector<std::string> grid = {"--sweep", "Jn=0.01:0.2:23", "--threads", "2"};
    std::vector<pid_t> pids;
    for (int k = 1; k <= 4; ++k) {
        std::vector<std::string> args = grid;
        args.insert(args.end(), {"--shard", std::to_string(k) + "/4", study_});
        pids.push_back(Spawn(KELDAN_BATCH_EXE, args, dir_ / ("part" + std::to_string(k)),
                             dir_ / ("err" + std::to_string(k))));
        ASSERT_GT(pids.back(), 0);
    }
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Wait(pids[k - 1]), 0) << ReadBytes(dir_ / ("err" + std::to_string(k)));

    const std::string whole = SweepCsv(startup_, {axis("Jn=0.01:0.2:23")}, 3);
    const std::string header = whole.substr(0, whole.find('\n') + 1);
    std::string joined = header;
    for (int k = 1; k <= 4; ++k) {
        const std::string part = ReadBytes(dir_ / ("part" + std::to_string(k)));
        ASSERT_EQ(part.compare(0, header.size(), header), 0) << "part " << k << " lacks the header";
        joined += part.substr(header.size());
        const auto rows = std::count(part.begin(), part.end(), '\n') - 1;
        EXPECT_EQ(rows, k == 1 ? 5 : 6) << "part " << k;
    }
    EXPECT_TRUE(joined == whole);
}

TEST(SweepShard, PartsAreContiguousCoverEveryPointOnceAndDifferByAtMostOne) {
    for (std::size_t points : {1u, 2u, 7u, 23u, 1000u, 999983u})
        for (long parts : {1L, 2L, 3L, 4L, 7L, 64L, 1000L}) {
            std::size_t next = 0, least = points, most = 0;
            for (long k = 1; k <= parts; ++k) {
                const auto [first, last] = ShardRange(points, {k, parts});
                EXPECT_EQ(first, next) << points << " " << k << "/" << parts;
                next = last;
                least = std::min(least, last - first);
                most = std::max(most, last - first);
            }
            EXPECT_EQ(next, points);
            EXPECT_LE(most - least, 1u) << points << " in " << parts;
        }
}

struct ShardText {
    const char* text;
    bool valid;
    long part, parts;
};

class SweepShardText : public ::testing::TestWithParam<ShardText> {};

TEST_P(SweepShardText, IsKOfNOrRefusedWithItsForm) {
    const ShardText& c = GetParam();
    std::string error;
    const auto shard = ParseSweepShard(c.text, error);
    ASSERT_EQ(shard.has_value(), c.valid) << c.text;
    if (shard) {
        EXPECT_EQ(shard->part, c.part);
        EXPECT_EQ(shard->parts, c.parts);
    } else {
        EXPECT_NE(error.find("K/N"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SweepShardText,
    ::testing::Values(ShardText{"1/1", true, 1, 1}, ShardText{"3/4", true, 3, 4},
                      ShardText{"4/4", true, 4, 4}, ShardText{"0/4", false, 0, 0},
                      ShardText{"5/4", false, 0, 0}, ShardText{"1/0", false, 0, 0},
                      ShardText{"-1/4", false, 0, 0}, ShardText{"1/4x", false, 0, 0},
                      ShardText{"1", false, 0, 0}, ShardText{"1/2/3", false, 0, 0},
                      ShardText{" 1/2", false, 0, 0}, ShardText{"", false, 0, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A sink that takes no more (a reader that went away) stops the sweep: a million points, and
// the run ends after the few rows already taken.
TEST_F(SweepStream, ASinkThatTakesNoMoreStopsTheSweep) {
    std::vector<std::string> pieces;
    const bool written =
        RunSweep(startup_, {axis("Jn=0.01:0.2:1000000")}, 2, {}, [&](std::string_view piece) {
            pieces.emplace_back(piece);
            return pieces.size() < 4;
        });
    EXPECT_FALSE(written);
    ASSERT_EQ(pieces.size(), 4u);  // the header and three rows, in the points' order
    const SweepAxis jn = axis("Jn=0.01:0.2:1000000");
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(pieces[i].substr(0, pieces[i].find(',')), CsvNumber(jn.values[i - 1]));
}

// 10^5 points on four threads: the process's own peak resident memory stays flat, far below
// the 100 MB the rows alone would take if they were kept until the end.
TEST_F(SweepStream, AHundredThousandPointsKeepResidentMemoryFlat) {
#ifdef KELDAN_SANITIZED
    GTEST_SKIP() << "resident memory under the sanitizers is their shadow and quarantine";
#endif
    constexpr long kBoundKb = 32 * 1024;
    const pid_t pid = Spawn(KELDAN_PEAK_MEMORY_BATCH_EXE,
                            {"--sweep", "Jn=0.01:0.2:100000", "--threads", "4", "--sweep-csv",
                             (dir_ / "rows.csv").string(), study_},
                            dir_ / "out", dir_ / "err");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Wait(pid), 0) << ReadBytes(dir_ / "err");
    const std::string err = ReadBytes(dir_ / "err");
    const auto at = err.rfind("VmHWM:");
    ASSERT_NE(at, std::string::npos) << err;
    const long peakKb = std::strtol(err.c_str() + at + 6, nullptr, 10);
    RecordProperty("peak_resident_kb", static_cast<int>(peakKb));
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, kBoundKb);
    // Every point has its row.
    const std::string rows = ReadBytes(dir_ / "rows.csv");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 100001);
}

}  // namespace
}  // namespace keldan::batch
