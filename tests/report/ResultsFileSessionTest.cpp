// The results file held open for a run of saves: the same promises as one save at a time, the
// file opened and locked once.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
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
using testing::WriteBytes;

TEST(ResultsFileSession, CutsATornTailOnceThenAppendsEverySectionInOrder) {
    ScratchDir dir;
    const std::string file = dir / "keldan.res";
    const std::string earlier = "whole section\r\n";
    WriteBytes(file, earlier + "torn");
    WriteBytes(InFlightRecordPath(file), "keldan-inflight 15 9000\n");

    ResultsFileSession session(file);
    ASSERT_EQ(session.Open(), 0);
    const AppendOutcome first = session.Append("one");
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.tornBytesRemoved, 4);
    // Between saves the record is there and announces nothing a later save could cut.
    const std::string record = ReadBytes(InFlightRecordPath(file));
    long long before = 0, after = 0;
    ASSERT_EQ(std::sscanf(record.c_str(), "keldan-inflight %lld %lld\n", &before, &after), 2);
    EXPECT_EQ(before, 18);
    EXPECT_EQ(after, 18);
    const AppendOutcome second = session.Append("two");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.tornBytesRemoved, 0);
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_EQ(ReadBytes(file), earlier + "onetwo");
    EXPECT_FALSE(fs::exists(InFlightRecordPath(file))) << "the record outlived the run";
}

TEST(ResultsFileSession, AnAbsentFileIsCreatedOnlyByTheFirstAppend) {
    ScratchDir dir;
    const std::string file = dir / "keldan.res";
    {
        ResultsFileSession unused(file);
        EXPECT_EQ(unused.Open(), 0);
        EXPECT_FALSE(unused.isOpen());
        EXPECT_EQ(unused.Finish(), 0);
    }
    EXPECT_FALSE(fs::exists(file));
    ResultsFileSession session(file);
    ASSERT_EQ(session.Open(), 0);
    ASSERT_TRUE(session.Append("one").ok());
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_EQ(ReadBytes(file), "one");
}

// A file replaced between the check before the run and the first save: the save goes to the
// file the path names then, as a single save would.
TEST(ResultsFileSession, AFileRenamedAwayBeforeTheFirstSaveIsNotWrittenTo) {
    ScratchDir dir;
    const std::string file = dir / "keldan.res";
    WriteBytes(file, "old");
    ResultsFileSession session(file);
    ASSERT_EQ(session.Open(), 0);
    fs::rename(file, dir / "moved.res");
    WriteBytes(file, "new");
    ASSERT_TRUE(session.Append("+").ok());
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_EQ(ReadBytes(file), "new+");
    EXPECT_EQ(ReadBytes(dir / "moved.res"), "old");
}

TEST(ResultsFileSession, AFailedWriteLeavesTheFileAndTheNextSaveGoesOn) {
    ResultsFileSession full("/dev/full");
    ASSERT_EQ(full.Open(), 0);
    const AppendOutcome out = full.Append("section");
    EXPECT_EQ(out.failure, AppendOutcome::Failure::Write);
    EXPECT_EQ(out.error, ENOSPC);
    EXPECT_TRUE(out.restored);
    EXPECT_EQ(full.Append("again").failure, AppendOutcome::Failure::Write);
}

TEST(ResultsFileSession, OpenGivesTheSystemsReason) {
    ScratchDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ResultsFileSession noReader(fifo);
    EXPECT_EQ(noReader.Open(), ENXIO);  // a FIFO nobody reads fails at once, never hangs
    ResultsFileSession directory(dir / "");
    EXPECT_EQ(directory.Open(), EISDIR);
}

}  // namespace
}  // namespace keldan
