#include "batch/BatchMain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/Study.h"
#include "batch/StudyFile.h"
#include "batch/StudyRunner.h"
#include "batch/Sweep.h"
#include "commands/SystemReason.h"

namespace keldan::batch {
namespace {

constexpr const char* kUsage =
    "Использование: keldan-batch [--report ФАЙЛ] [--csv ФАЙЛ] [--quiet] ИССЛЕДОВАНИЕ.json\n"
    "  --report ФАЙЛ  файл результатов (по умолчанию keldan.res в текущем каталоге)\n"
    "  --csv ФАЙЛ     таблица последнего варианта в формате CSV\n"
    "  --quiet        не печатать сообщения расчета\n"
    "  --figures ФАЙЛ показатели переходного процесса и частотные характеристики (JSON)\n"
    "  --bode ФАЙЛ    частотные характеристики контуров (CSV)\n"
    "  --sweep ИМЯ=НАЧАЛО:КОНЕЦ:ЧИСЛО[:log]\n"
    "                 расчет исследования в каждой точке (параметр окна параметров;\n"
    "                 несколько --sweep задают сетку); отчет не пишется\n"
    "  --sweep-csv ФАЙЛ строки точек (по умолчанию на стандартный вывод)\n"
    "  --threads N    потоков для точек (по умолчанию по числу ядер)\n"
    "  --shard K/N    только K-я из N последовательных частей точек\n";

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
    if (!csvPath) {
        const bool written = RunSweep(study, axes, threads, shard, [&](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
        });
        return written && out.flush() ? kStudyDone : kCommandRefused;
    }
    if (!WriteSweepFile(study, axes, threads, shard, *csvPath, error)) {
        err << error << "\n";
        return kCommandRefused;
    }
    return kStudyDone;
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
    const auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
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
    SweepShard shard;
    bool sharded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--report" || arg == "--csv") && i + 1 < argc) {
            (arg == "--report" ? options.reportPath : options.csvPath.emplace()) = argv[++i];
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
            const std::string n = argv[++i];
            threads = std::atoi(n.c_str());
            if (threads < 1 || n.find_first_not_of("0123456789") != std::string::npos) {
                err << "--threads " << n << ": нужно целое число потоков не меньше 1.\n";
                return kBadStudy;
            }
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
            out << kUsage;
            return kStudyDone;
        } else if (!arg.empty() && arg[0] != '-' && studyPath.empty()) {
            studyPath = arg;
        } else {
            err << "Неизвестный параметр командной строки: " << arg << "\n" << kUsage;
            return kBadStudy;
        }
    }
    if (studyPath.empty()) {
        err << kUsage;
        return kBadStudy;
    }
    std::string error;
    if (options.csvPath && SameFile(options.reportPath, *options.csvPath)) {
        err << "Файл результатов и файл CSV -- один и тот же файл: " << *options.csvPath << "\n";
        return kBadStudy;
    }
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
        err << "--shard делит точки --sweep: без --sweep он не нужен.\n";
        return kBadStudy;
    }
    if (!axes.empty()) return RunSweepOption(*study, axes, threads, shard, sweepPath, out, err);
    // Found now rather than after the first variant has run.
    ResultsFileSession results(options.reportPath);
    options.results = &results;
    if (!ResultsFileWritable(results, error)) {
        err << "Файл результатов '" << options.reportPath
            << "' нельзя открыть для записи: " << error << ". Исследование не начато.\n";
        return kBadStudy;
    }
    std::vector<VariantAnalysis> analyses;
    if (figuresPath || bodePath) options.analyses = &analyses;
    DriveState state = MakeStartupState();
    const int done = RunStudy(*study, state, options, out, err);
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
