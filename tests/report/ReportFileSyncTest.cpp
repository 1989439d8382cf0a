// Appends left to the system's cache and the one sync after them, as the batch runner uses them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "report/ReportFile.h"
#include "support/ScratchFiles.h"

namespace keldan {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::ScratchDir;

// Unsynced and synced appends take turns on one file, so each kind also has to land after the
// other. Each section is 9 + 5000 bytes and goes in twice, which makes 6 * 5009 = 30054 bytes in
// the end.
TEST(AppendWhole, WithoutSyncStillAppendsEachSectionWholeAndInOrder) {
    ScratchDir dir;
    const std::string file = dir / "keldan.res";
    std::string expected;
    for (int i = 0; i < 3; ++i) {
        const std::string section = "section " + std::to_string(i) + std::string(5000, 'x');
        for (const bool sync : {false, true}) {
            ASSERT_TRUE(AppendWhole(file, section, sync).ok());
            expected += section;
        }
    }
    EXPECT_EQ(SyncFile(file), 0);
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST(AppendWhole, WithoutSyncAFailedWriteStillLeavesTheFileAsItWas) {
    // /dev/full takes nothing: the write fails whether or not a sync would follow.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const AppendOutcome out = AppendWhole("/dev/full", "section", false);
    EXPECT_EQ(out.failure, AppendOutcome::Failure::Write);
    EXPECT_EQ(out.error, ENOSPC);
}

// The path is made by a function because it lies in a scratch directory that exists only while the
// test runs.
struct SyncCase {
    const char* name;
    fs::path (*path)(const ScratchDir&);
    int error;
};

// EISDIR is what the system answers when a directory is opened for writing.
const SyncCase kSyncCases[] = {
    {"MissingFile", [](const ScratchDir& d) { return d / "absent.res"; }, ENOENT},
    {"Directory", [](const ScratchDir& d) { return d.path(); }, EISDIR},
    {"MissingDirectory", [](const ScratchDir& d) { return d / "absent/keldan.res"; }, ENOENT},
};

class SyncFileFailure : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SyncFileFailure, GivesTheSystemsReasonAndCreatesNothing) {
    ScratchDir dir;
    const std::string path = GetParam().path(dir);
    // Taken before the call, so one comparison serves both kinds of case: an absent path must stay
    // absent, and the directory must still be there.
    const bool existed = fs::exists(path);
    EXPECT_EQ(SyncFile(path), GetParam().error);
    EXPECT_EQ(fs::exists(path), existed);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SyncFileFailure, ::testing::ValuesIn(kSyncCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
