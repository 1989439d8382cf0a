#include "batch/StudyRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "batch/OutputFile.h"
#include "batch/StudyConversation.h"
#include "commands/AdjustDialog.h"
#include "commands/IntegrationCommand.h"
#include "commands/ParamsDialog.h"
#include "commands/RealismDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SaveReport.h"
#include "commands/SetupCommand.h"
#include "commands/SystemReason.h"
#include "core/IntegrationRun.h"
#include "core/NumberText.h"
#include "report/ReportFile.h"
#include "resources/StringTable.h"

namespace keldan::batch {
namespace {

// The table's columns in the CSV's order: time first.
constexpr int kCsvColumns[kResultColumns] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr const char* kCsvHeader = "t,w,Ia,Ua,Urt,Urs,phi,wLoad,phiLoad\n";

std::string WrittenPath(const RunOptions& options) {
    std::error_code ec;
    const auto path = std::filesystem::absolute(options.reportPath, ec);
    return ec ? options.reportPath : path.lexically_normal().string();
}

// Every variant in turn; `saved` tells whether a section went into the results file.
int RunVariants(const Study& study, DriveState& state, ShellWorkingState& session,
                const RunOptions& options, ResultsFileSession& results, std::ostream& out,
                std::ostream& err, bool& saved) {
    for (size_t i = 0; i < study.variants.size(); ++i) {
        const Variant& v = study.variants[i];
        StudyConversation talk(v, out, options.quiet);
        const std::string variant =
            study.variants.size() > 1
                ? FormatC(std::string(LoadString(str::BatchVariantPrefix)).c_str(), int(i + 1))
                : "";
        auto refused = [&](TextId command) {
            err << variant << LoadString(command) << ": " << talk.reason() << "\n";
            return kCommandRefused;
        };
        if (!AnswerRealism(v, state, talk)) return refused(str::BatchStepRealism);
        if (RunSetupCommand(state.config, session.SetupDefaultsPending, talk) == 0) {
            err << variant << talk.reason() << "\n";
            return talk.studyFault() ? kBadStudy : kCommandRefused;
        }
        if (RunParamsCommand(state, talk) == 0) return refused(str::BatchStepParams);
        if (TuneRegulators(state, state, session.Choice, talk) == 0)
            return refused(str::BatchStepTuning);
        if (v.adjust && RunAdjustCommand(state, state, talk) == 0)
            return refused(str::BatchStepAdjust);
        TransientRecorder recorder;
        if (RunIntegration(state, state, state, session.Choice, talk,
                           options.analyses ? &recorder : nullptr) == 0)
            return refused(str::BatchStepIntegration);
        if (options.analyses)
            options.analyses->push_back(AnalyseVariant(state, recorder.figures()));
        // The sections go to the system's cache one by one and to the disk once, at the end.
        if (!SaveReport(state, session.VariantNo, talk, results))
            return refused(str::BatchStepSave);
        saved = true;
        // The window's confirmation names the program's own file; here the one written.
        if (!options.quiet)
            out << FormatC(std::string(LoadString(str::BatchReportWritten)).c_str(),
                           WrittenPath(options).c_str());
        // Standard output closed (a reader that went away): end quietly after what is written.
        if (!out.flush()) return kCommandRefused;
        if (options.progress && !options.progress(i + 1, study.variants.size()))
            return kCommandRefused;
    }
    if (options.csvPath) {
        std::string error;
        if (!WriteTableCsv(state.table, *options.csvPath, error)) {
            err << error << "\n";
            return kCommandRefused;
        }
    }
    return kStudyDone;
}

}  // namespace

// Each variant states its own drive as built, so that a variant means the same alone or after
// another.
bool AnswerRealism(const Variant& v, DriveDescription& drive, Conversation& talk) {
    drive.realism = RealismOptions{};
    return !v.realismGiven || RunRealismCommand(drive, talk) != 0;
}

int RunStudy(const Study& study, DriveState& state, ShellWorkingState& session,
             const RunOptions& options, std::ostream& out, std::ostream& err) {
    bool saved = false;
    ResultsFileSession own(options.reportPath);
    ResultsFileSession& results = options.results ? *options.results : own;
    const int code = RunVariants(study, state, session, options, results, out, err, saved);
    const int error = results.Finish();
    if (!saved) return code;
    if (error != 0) {
        err << FormatC(std::string(LoadString(str::BatchReportNotSynced)).c_str(),
                       options.reportPath.c_str(), SystemReasonText(error).c_str());
        return code == kStudyDone ? kCommandRefused : code;
    }
    return code;
}

bool WriteTableCsv(const ResultTable& table, const std::string& path, std::string& error) {
    std::string text = kCsvHeader;
    for (const ResultRow& row : table) {
        for (int c = 0; c < kResultColumns; ++c) {
            if (c) text += ',';
            text += FormatC("%.9g", static_cast<double>(row.column(kCsvColumns[c])));
        }
        text += '\n';
    }
    // A failure leaves the earlier CSV as it was.
    return WriteOutputFile(path, text, error);
}

}  // namespace keldan::batch
