// The results file under faults, kills and concurrent appenders: whatever happens it holds only
// whole sections, every section a save confirmed is in it, nothing that was there is lost, and
// the person is warned where there is something to say.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/SaveReport.h"
#include "commands/SystemReason.h"
#include "commands/WorkingState.h"
#include "core/NumberText.h"
#include "report/Cp866.h"
#include "report/ReportFile.h"
#include "report/ReportSection.h"
#include "resources/StringTable.h"
#include "support/ReportFixtures.h"
#include "support/ScratchFiles.h"
#include "support/ScriptedConversation.h"

namespace keldan {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedConversation;
using Kind = ScriptedConversation::Kind;

constexpr const char kSaved[] = "Результаты сохранены в файле 'Keldan.res'.";

// A fresh directory per test that an unprivileged child may enter, removed with its content.
class ScratchDir : public testing::ScratchDir {
  public:
    ScratchDir() : testing::ScratchDir("keldan-faults") { letOthersEnter(); }
};

using testing::ReadBytes;
using testing::WriteBytes;

// The study of writer `w`: the start-up study with its own armature resistance, so that every
// section tells which writer saved it.
DriveState WriterStudy(int w) {
    DriveState s = testing::ReportFixtures().front().make();
    s.params.Ra = static_cast<float>(1 + w);
    return s;
}

// What a child process said and how it ended.
struct ChildEnd {
    int exitCode = -1;  // -1 when it was ended by a signal
    int signal = 0;
    std::string said;
};

ChildEnd Wait(pid_t pid, int readFd) {
    ChildEnd end;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(readFd, buf, sizeof buf)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        end.said.append(buf, static_cast<size_t>(n));
    }
    ::close(readFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

// Starts `body` in a child process; what it writes to the descriptor it is given comes back.
pid_t Start(const std::function<int(int)>& body, int& readFd) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const int rc = body(fds[1]);
        ::_exit(rc);
    }
    ::close(fds[1]);
    readFd = fds[0];
    return pid;
}

ChildEnd InChild(const std::function<int(int)>& body) {
    int fd = -1;
    const pid_t pid = Start(body, fd);
    if (pid < 0) return {};
    return Wait(pid, fd);
}

void Say(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

// Drops root in a child: the tests of permissions must not run with the power to ignore them.
bool BecomeNobody() {
    if (::getuid() != 0) return true;
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// The file from `from` on, cut into the sections it holds. A section starts with the five line
// ends and the heading's word, and counts when its bytes are exactly a section some writer saved.
struct SectionScan {
    struct Found {
        int writer;
        int number;
    };
    std::vector<Found> sections;  // the whole ones, in file order
    size_t foreign = 0;           // pieces between headings that are no whole section
    size_t leadingBytes = 0;      // bytes before the first heading
    size_t tornTail = 0;          // bytes after the last whole section
};

std::string HeadingStart() {
    return "\r\n\r\n\r\n\r\n\r\n" + std::string(31, ' ') + EncodeCp866("Bapиaнт").value() + " ";
}

SectionScan Scan(const std::string& bytes, int writers, size_t from = 0) {
    static std::map<std::pair<int, int>, std::string> built;
    SectionScan scan;
    const std::string heading = HeadingStart();
    size_t at = bytes.find(heading, from);
    scan.leadingBytes = (at == std::string::npos ? bytes.size() : at) - from;
    size_t wholeEnd = from;
    while (at != std::string::npos) {
        const size_t next = bytes.find(heading, at + 1);
        const size_t pieceEnd = next == std::string::npos ? bytes.size() : next;
        const int number = std::atoi(bytes.c_str() + at + heading.size());
        bool whole = false;
        for (int w = 0; w < writers && !whole; ++w) {
            auto [it, fresh] = built.try_emplace({w, number});
            if (fresh) it->second = BuildReportSection(WriterStudy(w), number);
            const std::string& section = it->second;
            // The last piece may be a whole section followed by the start of a torn one.
            whole = pieceEnd - at >= section.size() &&
                    bytes.compare(at, section.size(), section) == 0 &&
                    (at + section.size() == pieceEnd || next == std::string::npos);
            if (whole) {
                scan.sections.push_back({w, number});
                wholeEnd = at + section.size();
            }
        }
        if (!whole && next != std::string::npos) ++scan.foreign;
        at = next;
    }
    scan.tornTail = bytes.size() - wholeEnd;
    return scan;
}

// Holds what every writer's sections must show: each writer's numbered 1, 2, 3, … in the order
// saved, and every confirmed one there.
void ExpectSectionsInOrder(const SectionScan& scan, const std::vector<int>& confirmed) {
    EXPECT_EQ(scan.foreign, 0u) << "a piece of the file is no section anyone saved";
    std::vector<int> seen(confirmed.size(), 0);
    for (size_t i = 0; i < scan.sections.size(); ++i) {
        const auto& s = scan.sections[i];
        EXPECT_EQ(s.number, seen[s.writer] + 1) << "writer " << s.writer << ", section " << i;
        seen[s.writer] = s.number;
    }
    for (size_t w = 0; w < confirmed.size(); ++w)
        EXPECT_GE(seen[w], confirmed[w]) << "a confirmed section of writer " << w << " is gone";
}

// ---------------------------------------------------------------------------------------------
// A torn tail left by a killed save, as the record beside the file describes it.

struct TornCase {
    const char* name;
    size_t tornBytes;       // bytes after the whole sections
    const char* record;     // the record's text; %lld: size before, size the write would leave
    size_t recordAfterAdd;  // added to the size before for the record's second number
    bool cut;               // the tail is cut back, with the warning
};

void PrintTo(const TornCase& c, std::ostream* os) {
    *os << c.name;
}

class TornTail : public ::testing::TestWithParam<TornCase> {};

TEST_P(TornTail, IsCutBackOnlyWhereTheRecordShowsAWriteCutShort) {
    const TornCase& k = GetParam();
    ScratchDir dir;
    const fs::path file = dir / "keldan.res";
    const std::string earlier = BuildReportSection(WriterStudy(0), 1);
    const std::string tail = BuildReportSection(WriterStudy(0), 2).substr(0, k.tornBytes);
    WriteBytes(file, earlier + tail);
    const long long before = static_cast<long long>(earlier.size());
    WriteBytes(InFlightRecordPath(file.string()),
               FormatC(k.record, before, before + static_cast<long long>(k.recordAfterAdd)));

    DriveState s = WriterStudy(0);
    ShellWorkingState working;
    working.VariantNo = 2;
    ScriptedConversation talk;
    ASSERT_TRUE(SaveReport(s, working.VariantNo, talk, file.string()));

    const std::string section = BuildReportSection(WriterStudy(0), 2);
    EXPECT_TRUE(ReadBytes(file) == (k.cut ? earlier : earlier + tail) + section);
    EXPECT_FALSE(fs::exists(InFlightRecordPath(file.string()))) << "the record outlived the save";
    ASSERT_EQ(talk.messages.size(), k.cut ? 2u : 1u);
    if (k.cut) {
        EXPECT_EQ(talk.messages[0].kind, Kind::Warn);
        EXPECT_EQ(talk.messages[0].caption, "Внимание");
        EXPECT_EQ(talk.messages[0].text, "В конце файла результатов '" + file.string() +
                                             "' остался неполный раздел прерванного сохранения (" +
                                             std::to_string(k.tornBytes) +
                                             " байт).\r\nОн удален; разделы перед ним "
                                             "сохранены.");
    }
    EXPECT_EQ(talk.messages.back().kind, Kind::Tell);
    EXPECT_EQ(talk.messages.back().text, kSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TornTail,
    ::testing::Values(
        TornCase{"WriteCutShort", 777, "keldan-inflight %lld %lld\n", 5000, true},
        TornCase{"OneByteWritten", 1, "keldan-inflight %lld %lld\n", 5000, true},
        // Killed after the write but before the record was removed: the section is whole.
        TornCase{"WriteWasWhole", 5000, "keldan-inflight %lld %lld\n", 5000, false},
        // The record itself was torn: the write it announced had not begun.
        TornCase{"RecordTorn", 0, "keldan-inflight %lld %lld", 5000, false},
        TornCase{"RecordOfSomethingElse", 300, "a note %lld %lld\n", 5000, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TornTail, ShortenedFileIsLeftAsThePersonLeftIt) {
    ScratchDir dir;
    const fs::path file = dir / "keldan.res";
    WriteBytes(file, "short");
    WriteBytes(InFlightRecordPath(file.string()), "keldan-inflight 9000 19000\n");
    DriveState s = WriterStudy(0);
    ShellWorkingState working;
    ScriptedConversation talk;
    ASSERT_TRUE(SaveReport(s, working.VariantNo, talk, file.string()));
    EXPECT_TRUE(ReadBytes(file) == "short" + BuildReportSection(WriterStudy(0), 1));
    ASSERT_EQ(talk.messages.size(), 1u);
    EXPECT_EQ(talk.messages[0].kind, Kind::Tell);
}

// Every spelling of the path finds the same record: a save through a symbolic link rolls back
// what a save through the file's own name left torn.
TEST(TornTail, SymbolicLinkAndTargetShareTheRecord) {
    ScratchDir dir;
    const fs::path file = dir / "keldan.res";
    const fs::path link = dir / "link.res";
    const std::string earlier = BuildReportSection(WriterStudy(0), 1);
    WriteBytes(file, earlier + "torn");
    fs::create_symlink(file, link);
    EXPECT_EQ(InFlightRecordPath(link.string()), InFlightRecordPath(file.string()));
    WriteBytes(InFlightRecordPath(file.string()),
               FormatC("keldan-inflight %zu %zu\n", earlier.size(), earlier.size() + 9000));

    DriveState s = WriterStudy(0);
    ShellWorkingState working;
    working.VariantNo = 2;
    ScriptedConversation talk;
    ASSERT_TRUE(SaveReport(s, working.VariantNo, talk, link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(ReadBytes(file) == earlier + BuildReportSection(WriterStudy(0), 2));
    ASSERT_EQ(talk.messages.size(), 2u);
    EXPECT_EQ(talk.messages[0].kind, Kind::Warn);
}

// ---------------------------------------------------------------------------------------------
// Faults of the file and the system, each in a child process where the fault needs one.

struct SaveInChild {
    bool saved = false;
    int variantNo = 0;
    std::vector<std::string> warnings;
};

// Saves writer 0's study numbered 5 in a child prepared by `prepare`; gives what it reported.
ChildEnd SaveFromChild(const std::string& path, const std::function<bool()>& prepare) {
    return InChild([&](int fd) {
        if (!prepare()) return 99;
        DriveState s = WriterStudy(0);
        ShellWorkingState working;
        working.VariantNo = 5;
        ScriptedConversation talk;
        const bool saved = SaveReport(s, working.VariantNo, talk, path);
        for (const auto& m : talk.messages)
            if (m.kind == Kind::Warn) Say(fd, m.text + "\n---\n");
        if (working.VariantNo != (saved ? 6 : 5)) return 98;
        return saved ? 0 : 1;
    });
}

bool Unchanged() {
    return true;
}

bool LimitFileSize(rlim_t bytes) {
    rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

std::string OpenWarning(const fs::path& p, const std::string& reason) {
    return "Не удается открыть файл результатов '" + p.string() + "':\r\n" + reason +
           ".\r\nРезультаты не сохранены.\n---\n";
}
std::string WriteWarning(const fs::path& p, const std::string& reason) {
    return "Не удается записать результаты в файл '" + p.string() + "':\r\n" + reason +
           ".\r\nРезультаты не сохранены, файл остался прежним.\n---\n";
}

TEST(ResultsFileFaults, ReadOnlyDirectoryAndFileRefuseAPersonWhoIsNotRoot) {
    ScratchDir dir;
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    const fs::path kept = locked / "kept.res";
    const std::string earlier = BuildReportSection(WriterStudy(1), 1);
    WriteBytes(kept, earlier);
    ::chmod(kept.c_str(), 0444);
    ::chmod(locked.c_str(), 0555);

    const ChildEnd absent = SaveFromChild((locked / "keldan.res").string(), BecomeNobody);
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_EQ(absent.said, OpenWarning(locked / "keldan.res", "Доступ запрещен"));
    EXPECT_FALSE(fs::exists(locked / "keldan.res"));

    const ChildEnd readOnly = SaveFromChild(kept.string(), BecomeNobody);
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_EQ(readOnly.said, OpenWarning(kept, "Доступ запрещен"));
    EXPECT_TRUE(ReadBytes(kept) == earlier);

    // A writable file in a directory that takes no new files: the save goes on without the
    // record of its write in flight.
    const fs::path open = locked / "open.res";
    ::chmod(locked.c_str(), 0755);
    WriteBytes(open, earlier);
    ::chmod(open.c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    const ChildEnd writable = SaveFromChild(open.string(), BecomeNobody);
    EXPECT_EQ(writable.exitCode, 0);
    EXPECT_EQ(writable.said, "");
    EXPECT_TRUE(ReadBytes(open) == earlier + BuildReportSection(WriterStudy(0), 5));
    ::chmod(locked.c_str(), 0755);
}

// The process keeps SIGXFSZ as it starts, at its default: the save itself must keep the limit
// from ending the process.
TEST(ResultsFileFaults, FileSizeLimitFailsTheWriteAndKillsNothing) {
    ScratchDir dir;
    const fs::path file = dir / "keldan.res";
    const std::string earlier = BuildReportSection(WriterStudy(1), 1);
    WriteBytes(file, earlier);
    const ChildEnd end = SaveFromChild(file.string(), [&] {
        ::signal(SIGXFSZ, SIG_DFL);
        return LimitFileSize(earlier.size() + 1000);
    });
    EXPECT_EQ(end.signal, 0) << "ended by signal " << end.signal;
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(end.said, WriteWarning(file, SystemReasonText(EFBIG)));
    EXPECT_TRUE(ReadBytes(file) == earlier);
    EXPECT_FALSE(fs::exists(InFlightRecordPath(file.string())));
}

TEST(ResultsFileFaults, FileOfSeveralHundredMegabytesGrowsOrStaysByteForByte) {
    ScratchDir dir;
    const fs::path file = dir / "keldan.res";
    constexpr off_t kLarge = 300LL << 20;
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
        ASSERT_EQ(::ftruncate(fd, kLarge), 0);  // sparse: takes no disk
        ::close(fd);
    }
    auto tailOf = [&](size_t n) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(-static_cast<std::streamoff>(n), std::ios::end);
        std::string s(n, '\0');
        in.read(s.data(), static_cast<std::streamsize>(n));
        return s;
    };

    // A limit just above the present size: the section does not fit, the size stays.
    const ChildEnd limited = SaveFromChild(file.string(), [&] {
        ::signal(SIGXFSZ, SIG_DFL);
        return LimitFileSize(kLarge + 1000);
    });
    EXPECT_EQ(limited.exitCode, 1);
    EXPECT_EQ(limited.said, WriteWarning(file, SystemReasonText(EFBIG)));
    EXPECT_EQ(fs::file_size(file), static_cast<uintmax_t>(kLarge));

    const ChildEnd saved = SaveFromChild(file.string(), Unchanged);
    EXPECT_EQ(saved.exitCode, 0);
    const std::string section = BuildReportSection(WriterStudy(0), 5);
    EXPECT_EQ(fs::file_size(file), static_cast<uintmax_t>(kLarge) + section.size());
    EXPECT_TRUE(tailOf(section.size()) == section);
    std::ifstream in(file, std::ios::binary);
    char head[5] = {};
    in.read(head, 4);
    EXPECT_STREQ(head, "head");
}

TEST(ResultsFileFaults, SymbolicLinkIsFollowedAndStaysALink) {
    ScratchDir dir;
    const fs::path target = dir / "real.res";
    const fs::path link = dir / "keldan.res";
    const std::string earlier = BuildReportSection(WriterStudy(1), 1);
    WriteBytes(target, earlier);
    fs::create_symlink(target, link);
    EXPECT_EQ(SaveFromChild(link.string(), Unchanged).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(ReadBytes(target) == earlier + BuildReportSection(WriterStudy(0), 5));

    // A link to a place that does not exist yet creates the file there.
    const fs::path dangling = dir / "dangling.res";
    fs::create_symlink(dir / "new.res", dangling);
    EXPECT_EQ(SaveFromChild(dangling.string(), Unchanged).exitCode, 0);
    EXPECT_TRUE(ReadBytes(dir / "new.res") == BuildReportSection(WriterStudy(0), 5));
}

TEST(ResultsFileFaults, FullDeviceWarnsAndKeepsTheNumber) {
    const ChildEnd end = SaveFromChild("/dev/full", Unchanged);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(end.said, WriteWarning("/dev/full", "Нет места на диске"));
}

// The heading's three places hold a number past 32767 as it is.
TEST(ResultsFileFaults, SectionNumbersGoOnPastSixteenBits) {
    ScratchDir dir;
    const fs::path file = dir / "keldan.res";
    DriveState s = WriterStudy(0);
    ShellWorkingState working;
    working.VariantNo = 32767;
    ScriptedConversation talk;
    ASSERT_TRUE(SaveReport(s, working.VariantNo, talk, file.string()));
    ASSERT_TRUE(SaveReport(s, working.VariantNo, talk, file.string()));
    EXPECT_EQ(working.VariantNo, 32769);
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find(HeadingStart() + "32767\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(HeadingStart() + "32768\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("-32768"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Eight processes appending to one file at once.

constexpr int kWriters = 8;

struct Crowd {
    const char* name;
    int savesEach;
    enum class Room { Plenty, SmallTmpfs, FileSizeLimit } room;
    // Each writer saves through one session of its own, as a batch run does, instead of
    // opening the file for every save as the window does.
    bool session = false;
};

void PrintTo(const Crowd& c, std::ostream* os) {
    *os << c.name;
}

class EightAppenders : public ::testing::TestWithParam<Crowd> {};

// The small disk: a tmpfs of its own where the system lets us mount one, else the same room as
// a file-size limit in every writer.
constexpr size_t kRoom = 200 * 1024;

TEST_P(EightAppenders, KeepEveryConfirmedSectionWholeAndInOrder) {
    const Crowd& k = GetParam();
    ScratchDir dir;
    fs::path home = dir.path();
    bool mounted = false;
    if (k.room == Crowd::Room::SmallTmpfs) {
        home = dir / "small";
        fs::create_directory(home);
        mounted =
            ::mount("tmpfs", home.c_str(), "tmpfs", 0, FormatC("size=%zu", kRoom).c_str()) == 0;
    }
    const bool limited =
        k.room == Crowd::Room::FileSizeLimit || (k.room == Crowd::Room::SmallTmpfs && !mounted);
    const fs::path file = home / "keldan.res";
    const std::string earlier = "\r\n   earlier content, kept\r\n";
    WriteBytes(file, earlier);

    // Each writer says "w n" for every save it confirmed and "w -" for every warning.
    std::vector<pid_t> pids;
    std::vector<int> fds;
    for (int w = 0; w < kWriters; ++w) {
        int fd = -1;
        pids.push_back(Start(
            [&, w](int out) {
                ::signal(SIGXFSZ, SIG_DFL);
                if (limited && !LimitFileSize(kRoom)) return 99;
                DriveState s = WriterStudy(w);
                ShellWorkingState working;
                ResultsFileSession session(file.string());
                for (int i = 0; i < k.savesEach; ++i) {
                    ScriptedConversation talk;
                    const int number = working.VariantNo;
                    const bool saved = k.session
                                           ? SaveReport(s, working.VariantNo, talk, session)
                                           : SaveReport(s, working.VariantNo, talk, file.string());
                    Say(out,
                        std::to_string(w) + (saved ? " " + std::to_string(number) : " -") + "\n");
                }
                if (session.Finish() != 0) return 97;
                return 0;
            },
            fd));
        fds.push_back(fd);
    }
    std::vector<int> confirmed(kWriters, 0);
    int warned = 0;
    for (int w = 0; w < kWriters; ++w) {
        const ChildEnd end = Wait(pids[w], fds[w]);
        EXPECT_EQ(end.exitCode, 0) << "writer " << w << " ended by signal " << end.signal;
        std::istringstream lines(end.said);
        int who;
        std::string what;
        while (lines >> who >> what) {
            if (what == "-") {
                ++warned;
            } else {
                EXPECT_EQ(std::stoi(what), confirmed[who] + 1);
                confirmed[who] = std::stoi(what);
            }
        }
    }
    const std::string bytes = ReadBytes(file);
    if (mounted) ::umount(home.c_str());

    EXPECT_TRUE(bytes.compare(0, earlier.size(), earlier) == 0) << "earlier content changed";
    const SectionScan scan = Scan(bytes, kWriters, earlier.size());
    EXPECT_EQ(scan.leadingBytes, 0u);
    EXPECT_EQ(scan.tornTail, 0u);
    ExpectSectionsInOrder(scan, confirmed);
    int total = 0;
    for (int c : confirmed) total += c;
    EXPECT_EQ(scan.sections.size(), static_cast<size_t>(total)) << "an unconfirmed section";
    EXPECT_EQ(total + warned, kWriters * k.savesEach);
    if (k.room == Crowd::Room::Plenty) {
        EXPECT_EQ(warned, 0);
    } else {
        EXPECT_GT(warned, 0) << "the room was never filled";
        EXPECT_LE(bytes.size(), kRoom);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, EightAppenders,
    ::testing::Values(Crowd{"PlentyOfRoom", 12, Crowd::Room::Plenty},
                      Crowd{"SmallDisk", 6, Crowd::Room::SmallTmpfs},
                      Crowd{"FileSizeLimit", 6, Crowd::Room::FileSizeLimit},
                      Crowd{"PlentyOfRoomOneSessionEach", 12, Crowd::Room::Plenty, true},
                      Crowd{"SmallDiskOneSessionEach", 6, Crowd::Room::SmallTmpfs, true},
                      Crowd{"FileSizeLimitOneSessionEach", 6, Crowd::Room::FileSizeLimit, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Kills in the middle of a run of saves, then one more save.

// Whether the record beside the file, if it is there, announces no write in flight.
bool NoWriteAnnounced(const fs::path& file) {
    const std::string record = ReadBytes(InFlightRecordPath(file.string()));
    long long before = -1, after = -2;
    return record.empty() ||
           (std::sscanf(record.c_str(), "keldan-inflight %lld %lld", &before, &after) == 2 &&
            before == after);
}

// The saves of the window (the file opened for each) or of a batch run (one session).
class KilledWhileSaving : public ::testing::TestWithParam<bool> {};

TEST_P(KilledWhileSaving, OneMoreSaveLeavesOnlyWholeSectionsAndEveryConfirmedOne) {
    const bool session = GetParam();
    ScratchDir dir;
    const fs::path file = dir / "keldan.res";
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayUs(500, 30000);
    int torn = 0;  // rounds whose kill tore a write, for the record of the run
    for (int round = 0; round < 16; ++round) {
        const int signal = round % 2 == 0 ? SIGKILL : SIGTERM;
        SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal));
        const std::string before = ReadBytes(file);
        int fd = -1;
        const pid_t pid = Start(
            [&](int out) {
                DriveState s = WriterStudy(0);
                ShellWorkingState working;
                ResultsFileSession batch(file.string());
                for (;;) {
                    ScriptedConversation talk;
                    const int number = working.VariantNo;
                    if (session ? SaveReport(s, working.VariantNo, talk, batch)
                                : SaveReport(s, working.VariantNo, talk, file.string()))
                        Say(out, std::to_string(number) + "\n");
                }
                return 0;
            },
            fd);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, signal);
        const ChildEnd end = Wait(pid, fd);
        EXPECT_EQ(end.signal, signal);
        int confirmed = 0;
        std::istringstream lines(end.said);
        for (int n; lines >> n;) confirmed = n;

        // The sections of this round follow what the file held before, untouched.
        const std::string after = ReadBytes(file);
        ASSERT_TRUE(after.compare(0, before.size(), before) == 0) << "earlier sections changed";
        const SectionScan killed = Scan(after, 1, before.size());
        if (signal == SIGTERM) {
            EXPECT_EQ(killed.tornTail, 0u) << "SIGTERM tore a section";
            // It waited for the whole save, to the removal of the record of the write (a
            // session keeps its record between saves, announcing nothing).
            if (session)
                EXPECT_TRUE(NoWriteAnnounced(file));
            else
                EXPECT_FALSE(fs::exists(InFlightRecordPath(file.string())));
        }
        if (killed.tornTail > 0) ++torn;
        ExpectSectionsInOrder(killed, {confirmed});
        if (killed.tornTail == 0) {
            EXPECT_EQ(killed.leadingBytes, 0u);
        }

        DriveState last = WriterStudy(0);
        ShellWorkingState working;
        working.VariantNo = 9999;
        ScriptedConversation talk;
        ASSERT_TRUE(SaveReport(last, working.VariantNo, talk, file.string()));
        ASSERT_EQ(talk.messages.size(), killed.tornTail > 0 ? 2u : 1u);
        if (killed.tornTail > 0) {
            EXPECT_EQ(talk.messages[0].kind, Kind::Warn);
            EXPECT_NE(talk.messages[0].text.find("(" + std::to_string(killed.tornTail) + " байт)"),
                      std::string::npos);
        }
        const SectionScan saved = Scan(ReadBytes(file), 1, before.size());
        EXPECT_EQ(saved.tornTail, 0u);
        EXPECT_EQ(saved.foreign, 0u);
        ASSERT_EQ(saved.sections.size(), killed.sections.size() + 1);
        EXPECT_EQ(saved.sections.back().number, 9999);
    }
    RecordProperty("torn_by_kill", torn);
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledWhileSaving, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "OneSession" : "EachSaveOnItsOwn");
                         });

}  // namespace
}  // namespace keldan
