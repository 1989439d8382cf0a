#include "batch/BatchMain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/ProgressLine.h"
#include "batch/Study.h"
#include "batch/StudyCheck.h"
#include "batch/StudyFile.h"
#include "batch/StudyRunner.h"
#include "batch/Sweep.h"
#include "commands/SystemReason.h"
#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

// A message of the runner's own, its %s and %d filled in turn.
template <typename... Args>
std::string Said(TextId id, Args... args) {
    return FormatC(std::string(LoadString(id)).c_str(), args...);
}

// A sweep: the study checked at its first point, then every point of the shard, the rows
// written as they are done.
int RunSweepOption(const Study& study, const std::vector<SweepAxis>& axes, int threads,
                   SweepShard shard, const std::optional<std::string>& csvPath, std::ostream& out,
                   std::ostream& err) {
    std::string error;
    if (!CheckStudyAgainstDialogs(StudyAtPoint(study, axes, SweepPoint(axes, 0)), error)) {
        err << "--sweep: " << error << "\n";
        return kBadStudy;
    }
    std::optional<ProgressLine> line;
    if (&err == &std::cerr && ProgressLineWanted(!csvPath))
        line.emplace(err, std::string(LoadString(str::BatchProgressPoint)));
    const SweepProgress progress = [&](std::size_t done, std::size_t all) {
        if (line) line->update(done, all);
    };
    if (!csvPath) {
        const bool written = RunSweep(
            study, axes, threads, shard,
            [&](std::string_view piece) {
                out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                return static_cast<bool>(out);
            },
            progress);
        if (line) line->finish();
        return written && out.flush() ? kStudyDone : kCommandRefused;
    }
    const bool written = WriteSweepFile(study, axes, threads, shard, *csvPath, error, progress);
    if (line) line->finish();
    if (!written) {
        err << error << "\n";
        return kCommandRefused;
    }
    return kStudyDone;
}

// Where a path that names no file yet leads: through its links (a link to a file not made yet
// names that file), as an absolute path.
std::filesystem::path FollowLinks(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    for (int hop = 0; hop < 40 && fs::is_symlink(p, ec); ++hop) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.lexically_normal();
}

// What a run writes: each output with the option that names it.
struct Output {
    std::string option;
    std::string path;
};

// No output may be another or the study file: one would overwrite the other, or the study.
bool OutputsDistinct(const std::vector<Output>& outputs, const std::string& studyPath,
                     std::ostream& err) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (SameFile(outputs[i].path, studyPath)) {
            err << Said(str::BatchOutputIsStudy, outputs[i].option.c_str(),
                        outputs[i].path.c_str());
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (SameFile(outputs[j].path, outputs[i].path)) {
                err << Said(str::BatchOutputsSame, outputs[j].option.c_str(),
                            outputs[i].option.c_str(), outputs[i].path.c_str());
                return false;
            }
        }
    }
    return true;
}

// What the command line asked to be written, and whether the report and threads were named.
struct Asked {
    const RunOptions& options;
    bool reportGiven, threadsGiven;
    const std::optional<std::string>&figures, &bode, &sweep;
};

// A study writes the results file and the outputs asked besides, a sweep its rows only: an
// option the run would not use is refused rather than ignored, and no output may overwrite
// another or the study file. Checked before the study file is read, so nothing runs.
bool OptionsFitTheRun(const Asked& a, const std::vector<SweepAxis>& axes,
                      const std::string& studyPath, std::ostream& err) {
    std::vector<Output> outputs;
    if (axes.empty()) {
        const std::pair<const char*, bool> sweepOnly[] = {{"--sweep-csv", bool(a.sweep)},
                                                          {"--threads", a.threadsGiven}};
        for (const auto& [option, given] : sweepOnly) {
            if (given) {
                err << Said(str::BatchOnlyWithSweep, option);
                return false;
            }
        }
        outputs.push_back(
            {a.reportGiven ? "--report" : std::string(LoadString(str::BatchReportByDefault)),
             a.options.reportPath});
        if (a.options.csvPath) outputs.push_back({"--csv", *a.options.csvPath});
        if (a.figures) outputs.push_back({"--figures", *a.figures});
        if (a.bode) outputs.push_back({"--bode", *a.bode});
    } else {
        const std::pair<const char*, bool> notSwept[] = {{"--report", a.reportGiven},
                                                         {"--csv", bool(a.options.csvPath)},
                                                         {"--figures", bool(a.figures)},
                                                         {"--bode", bool(a.bode)}};
        for (const auto& [option, given] : notSwept) {
            if (given) {
                err << Said(str::BatchNotWithSweep, option);
                return false;
            }
        }
        std::string error;
        if (!SweepGridWithinCap(axes, error)) {
            err << error << "\n";
            return false;
        }
        if (a.sweep) outputs.push_back({"--sweep-csv", *a.sweep});
    }
    return OutputsDistinct(outputs, studyPath, err);
}

// --threads N: a whole decimal number from 1 to kMaxSweepThreads.
bool ReadThreads(const std::string& text, int& threads, std::ostream& err) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, threads);
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc{} && ptr == end && threads > kMaxSweepThreads)) {
        err << Said(str::BatchTooManyThreads, text.c_str(), kMaxSweepThreads);
        return false;
    }
    if (ec != std::errc{} || ptr != end || threads < 1) {
        err << Said(str::BatchThreadsNotACount, text.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    const bool aExists = ::stat(a.c_str(), &sa) == 0;
    const bool bExists = ::stat(b.c_str(), &sb) == 0;
    if (aExists && bExists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (aExists != bExists) return false;
    std::error_code ea, eb;
    const auto pa = std::filesystem::weakly_canonical(FollowLinks(a), ea);
    const auto pb = std::filesystem::weakly_canonical(FollowLinks(b), eb);
    return !ea && !eb ? pa == pb : a == b;
}

bool ResultsFileWritable(ResultsFileSession& file, std::string& error) {
    // An existing file is opened as the save will open it, without creating or changing it.
    if (const int e = file.Open(); e != 0) {
        error = SystemReasonText(e);
        return false;
    }
    if (file.isOpen()) return true;
    // An absent one must be creatable: its directory exists and takes new files.
    const std::string& path = file.path();
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        error = SystemReasonText(errno);
        return false;
    }
    return true;
}

int BatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    RunOptions options;
    std::string studyPath;
    std::optional<std::string> figuresPath, bodePath, sweepPath;
    std::vector<SweepAxis> axes;
    int threads = DefaultSweepThreads();
    bool reportGiven = false, threadsGiven = false;
    SweepShard shard;
    bool sharded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--report" || arg == "--csv") && i + 1 < argc) {
            (arg == "--report" ? options.reportPath : options.csvPath.emplace()) = argv[++i];
            reportGiven = reportGiven || arg == "--report";
        } else if ((arg == "--figures" || arg == "--bode" || arg == "--sweep-csv") &&
                   i + 1 < argc) {
            (arg == "--figures" ? figuresPath
             : arg == "--bode"  ? bodePath
                                : sweepPath)
                .emplace(argv[++i]);
        } else if (arg == "--sweep" && i + 1 < argc) {
            std::string error;
            const auto axis = ParseSweepAxis(argv[++i], error);
            if (!axis) {
                err << error << "\n";
                return kBadStudy;
            }
            axes.push_back(*axis);
        } else if (arg == "--threads" && i + 1 < argc) {
            if (!ReadThreads(argv[++i], threads, err)) return kBadStudy;
            threadsGiven = true;
        } else if (arg == "--shard" && i + 1 < argc) {
            std::string error;
            const auto part = ParseSweepShard(argv[++i], error);
            if (!part) {
                err << error << "\n";
                return kBadStudy;
            }
            shard = *part;
            sharded = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            out << LoadString(str::BatchUsage);
            return kStudyDone;
        } else if (arg == "--version") {
            out << "keldan-batch " << KELDAN_VERSION << "\n";
            return kStudyDone;
        } else if (!arg.empty() && arg[0] != '-' && studyPath.empty()) {
            studyPath = arg;
        } else {
            err << Said(str::BatchUnknownOption, arg.c_str()) << LoadString(str::BatchUsage);
            return kBadStudy;
        }
    }
    if (studyPath.empty()) {
        err << LoadString(str::BatchUsage);
        return kBadStudy;
    }
    std::string error;
    const Asked asked{options, reportGiven, threadsGiven, figuresPath, bodePath, sweepPath};
    if (!OptionsFitTheRun(asked, axes, studyPath, err)) return kBadStudy;
    const auto text = ReadStudyFile(studyPath, error);
    if (!text) {
        err << studyPath << ": " << error << "\n";
        return kBadStudy;
    }
    const auto study = ParseStudy(*text, error);
    if (!study || !CheckStudyAgainstDialogs(*study, error)) {
        err << studyPath << ": " << error << "\n";
        return kBadStudy;
    }
    if (sharded && axes.empty()) {
        err << LoadString(str::BatchShardWithoutSweep);
        return kBadStudy;
    }
    if (!axes.empty()) return RunSweepOption(*study, axes, threads, shard, sweepPath, out, err);
    // Found now rather than after the first variant has run.
    ResultsFileSession results(options.reportPath);
    options.results = &results;
    if (!ResultsFileWritable(results, error)) {
        err << Said(str::BatchReportNotWritable, options.reportPath.c_str(), error.c_str());
        return kBadStudy;
    }
    std::vector<VariantAnalysis> analyses;
    if (figuresPath || bodePath) options.analyses = &analyses;
    DriveState state = MakeStartupState();
    ShellWorkingState session;
    // A long list says how far it has got where a person watches the terminal.
    std::optional<ProgressLine> line;
    if (&err == &std::cerr && study->variants.size() > 1 && ProgressLineWanted(!options.quiet)) {
        line.emplace(err, std::string(LoadString(str::BatchProgressVariant)));
        options.progress = [&line](std::size_t done, std::size_t all) {
            line->update(done, all);
            return true;
        };
    }
    // The run's messages end it: held until the line is done, they stand on lines of their own.
    std::ostringstream held;
    const int done = RunStudy(*study, state, session, options, out, line ? held : err);
    if (line) {
        line->finish();
        err << held.str();
    }
    // What was integrated is written even when a later variant was refused.
    if (figuresPath && !WriteTextFile(*figuresPath, FiguresJson(analyses), error)) {
        err << error << "\n";
        return kCommandRefused;
    }
    if (bodePath && !WriteTextFile(*bodePath, BodeCsv(analyses), error)) {
        err << error << "\n";
        return kCommandRefused;
    }
    return done;
}

}  // namespace keldan::batch
