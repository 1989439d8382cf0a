#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "commands/SaveReport.h"
#include "commands/SystemReason.h"
#include "commands/WorkingState.h"
#include "report/ReportSection.h"
#include "support/ReportFixtures.h"
#include "support/ScratchFiles.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedConversation;
using Kind = ScriptedConversation::Kind;

constexpr const char kSaved[] = "Результаты сохранены в файле 'Keldan.res'.";

using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

DriveState StartupStudy() {
    return testing::ReportFixtures().front().make();
}

TEST(SaveReport, NumbersSectionsFromOneInEveryRun) {
    ScratchDir dir;
    const std::string file = (dir / "keldan.res").string();
    const std::string first = testing::ReadFixture("startup");
    ASSERT_FALSE(first.empty());

    DriveState run1 = StartupStudy();
    ShellWorkingState session1;
    ScriptedConversation talk;
    EXPECT_TRUE(SaveReport(run1, session1.VariantNo, talk, file));
    EXPECT_EQ(ReadBytes(file), first) << "a new file holds the first section only";
    EXPECT_TRUE(SaveReport(run1, session1.VariantNo, talk, file));
    EXPECT_EQ(session1.VariantNo, 3);

    // A new run starts from the defaults again and appends to the same file.
    DriveState run2 = StartupStudy();
    ShellWorkingState session2;
    EXPECT_TRUE(SaveReport(run2, session2.VariantNo, talk, file));
    EXPECT_EQ(session2.VariantNo, 2);

    const std::string second = BuildReportSection(run1, 2);
    EXPECT_NE(second.find(std::string(31, ' ') + "Bap\xA8"
                                                 "a\xAD\xE2   2\r\n"),
              std::string::npos);
    EXPECT_TRUE(ReadBytes(file) == first + second + first);

    ASSERT_EQ(talk.messages.size(), 3u);
    for (const auto& m : talk.messages) {
        EXPECT_EQ(m.kind, Kind::Tell);
        EXPECT_EQ(m.caption, "Информация");
        EXPECT_EQ(m.text, kSaved);
    }
}

// J and Tm are printed in every section. Where the typed values leave them undefined the save is
// refused naming what was typed, and the file and the numbering stay as they were.
TEST(SaveReport, RefusesASectionThatWouldPrintAnUndefinedTmOrJ) {
    struct Case {
        const char* what;
        void (*spoil)(DriveParams&);
        std::string warning;
    };
    const Case cases[] = {
        {"Km zero", [](DriveParams& p) { p.Km = 0; },
         "Величина Кm равна нулю или не является числом.\r\n"},
        {"Kw zero", [](DriveParams& p) { p.Kw = 0; },
         "Величина Kw равна нулю или не является числом.\r\n"},
        {"J overflows", [](DriveParams& p) { p.Jd = p.Jn = 3e38f; },
         "Величина Jд + J'н не является конечным числом.\r\n"},
        {"Tm overflows", [](DriveParams& p) { p.Ra = 1e30f, p.Jd = 1e30f; },
         "Величина Tm не является конечным числом.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string file = (dir / "keldan.res").string();
        DriveState s = StartupStudy();
        ShellWorkingState working;
        ScriptedConversation talk;
        ASSERT_TRUE(SaveReport(s, working.VariantNo, talk, file));
        const std::string before = ReadBytes(file);
        c.spoil(s.params);
        UpdateDerivedQuantities(s.params);
        EXPECT_FALSE(SaveReport(s, working.VariantNo, talk, file));
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_EQ(working.VariantNo, 2);
        ASSERT_EQ(talk.messages.size(), 2u);
        EXPECT_EQ(talk.messages[1].kind, Kind::Warn);
        EXPECT_EQ(talk.messages[1].text, c.warning + "Результаты не сохранены.");
    }
}

TEST(SaveReport, WritesKeldanResInTheCurrentDirectory) {
    ScratchDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir / "");
    DriveState s = StartupStudy();
    ShellWorkingState working;
    ScriptedConversation talk;
    const bool saved = SaveReport(s, working.VariantNo, talk);
    fs::current_path(before);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(ReadBytes(dir / "keldan.res") == testing::ReadFixture("startup"));
}

// Sets a file-size limit for the lifetime of the guard, with SIGXFSZ ignored so that passing it
// fails the write instead of ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit previous_{};
    sighandler_t oldHandler_;
    bool ok_ = false;
};

// What the failure cases share: a file whose earlier content must survive, and the warning.
struct FailureCase {
    const char* name;
    // Prepares the scratch directory; gives the path to save to and the file whose earlier
    // content must stay as it is (empty when the target holds none).
    std::function<std::pair<std::string, fs::path>(const ScratchDir&)> prepare;
    const char* warning;  // %s: the path; the system's reason in the C locale is in the text
    bool underFileSizeLimit = false;
};

constexpr const char kEarlier[] = "\r\n\r\n\r\n\r\n\r\n   earlier section\r\n";

void PrintTo(const FailureCase& k, std::ostream* os) {
    *os << k.name;
}

class SaveReportFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveReportFailure, WarnsAndLeavesTheFileAsItWas) {
    const FailureCase& k = GetParam();
    ScratchDir dir;
    const auto [path, kept] = k.prepare(dir);
    const std::string keptBefore = kept.empty() ? std::string() : ReadBytes(kept);

    DriveState s = StartupStudy();
    ShellWorkingState working;
    working.VariantNo = 7;
    ScriptedConversation talk;
    bool saved = true;
    if (k.underFileSizeLimit) {
        // Room for part of the section only: the first write is cut short, the next one fails.
        FileSizeLimit limit(fs::file_size(kept) + 1000);
        ASSERT_TRUE(limit.ok());
        saved = SaveReport(s, working.VariantNo, talk, path);
    } else {
        saved = SaveReport(s, working.VariantNo, talk, path);
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(working.VariantNo, 7);
    if (!kept.empty()) {
        EXPECT_TRUE(ReadBytes(kept) == keptBefore) << "earlier content changed";
    }
    ASSERT_EQ(talk.messages.size(), 1u) << "a warning and no confirmation";
    EXPECT_EQ(talk.messages[0].kind, Kind::Warn);
    EXPECT_EQ(talk.messages[0].caption, "Внимание");
    std::string expected = k.warning;
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(talk.messages[0].text, expected);
}

std::pair<std::string, fs::path> MissingDirectory(const ScratchDir& dir) {
    return {(dir / "missing/keldan.res").string(), {}};
}

std::pair<std::string, fs::path> PathIsADirectory(const ScratchDir& dir) {
    fs::create_directory(dir / "keldan.res");
    return {(dir / "keldan.res").string(), {}};
}

// The person moved the results file away between two saves and put a directory in its place.
std::pair<std::string, fs::path> FileReplacedByADirectory(const ScratchDir& dir) {
    const fs::path file = dir / "keldan.res";
    DriveState s = StartupStudy();
    ShellWorkingState working;
    ScriptedConversation talk;
    EXPECT_TRUE(SaveReport(s, working.VariantNo, talk, file.string()));
    fs::rename(file, dir / "moved.res");
    fs::create_directory(file);
    return {file.string(), dir / "moved.res"};
}

std::pair<std::string, fs::path> FullDevice(const ScratchDir&) {
    return {"/dev/full", {}};
}

std::pair<std::string, fs::path> FileWithEarlierContent(const ScratchDir& dir) {
    WriteBytes(dir / "keldan.res", kEarlier);
    return {(dir / "keldan.res").string(), dir / "keldan.res"};
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveReportFailure,
    ::testing::Values(
        FailureCase{"MissingDirectory", MissingDirectory,
                    "Не удается открыть файл результатов '%s':\r\nНет такого файла или папки.\r\n"
                    "Результаты не сохранены."},
        FailureCase{"PathIsADirectory", PathIsADirectory,
                    "Не удается открыть файл результатов '%s':\r\nЭто папка.\r\n"
                    "Результаты не сохранены."},
        FailureCase{"FileReplacedByADirectory", FileReplacedByADirectory,
                    "Не удается открыть файл результатов '%s':\r\nЭто папка.\r\n"
                    "Результаты не сохранены."},
        FailureCase{"FullDevice", FullDevice,
                    "Не удается записать результаты в файл '%s':\r\nНет места на диске.\r\n"
                    "Результаты не сохранены, файл остался прежним."},
        FailureCase{"FileSizeLimitPartWay", FileWithEarlierContent,
                    "Не удается записать результаты в файл '%s':\r\nФайл слишком велик.\r\n"
                    "Результаты не сохранены, файл остался прежним.",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// After a refused save the number is still free: the next save that succeeds uses it.
TEST(SaveReport, AFailedSaveKeepsItsNumberForTheNextOne) {
    ScratchDir dir;
    DriveState s = StartupStudy();
    ShellWorkingState working;
    ScriptedConversation talk;
    EXPECT_FALSE(SaveReport(s, working.VariantNo, talk, (dir / "missing/keldan.res").string()));
    EXPECT_TRUE(SaveReport(s, working.VariantNo, talk, (dir / "keldan.res").string()));
    EXPECT_TRUE(ReadBytes(dir / "keldan.res") == testing::ReadFixture("startup"));
    ASSERT_EQ(talk.messages.size(), 2u);
    EXPECT_EQ(talk.messages[0].kind, Kind::Warn);
    EXPECT_EQ(talk.messages[1].kind, Kind::Tell);
}

}  // namespace
}  // namespace keldan
