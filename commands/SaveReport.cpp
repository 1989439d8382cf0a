#include "commands/SaveReport.h"

#include <cstring>

#include "core/NumberText.h"
#include "report/ReportFile.h"
#include "report/ReportSection.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// String-table texts of the save's warnings: the file's name, then the system's reason.
constexpr int kReportNotOpened = 1420;
constexpr int kReportNotWritten = 1421;
constexpr int kReportPartlyWritten = 1422;
constexpr int kReportNotClosed = 1423;

int failureText(const AppendOutcome& outcome) {
    switch (outcome.failure) {
        case AppendOutcome::Failure::Open:
            return kReportNotOpened;
        case AppendOutcome::Failure::Write:
            return outcome.restored ? kReportNotWritten : kReportPartlyWritten;
        default:
            return kReportNotClosed;
    }
}

}  // namespace

bool SaveReport(DriveState& state, Conversation& talk, const std::string& path, bool sync) {
    // The whole section is built first, so the file receives it in one write or not at all.
    const std::string section = BuildReportSection(state, state.VariantNo);
    const AppendOutcome outcome = AppendWhole(path, section, sync);
    if (!outcome.ok()) {
        const std::string format(LoadString(failureText(outcome)));
        talk.warn(LoadString(str::Attention),
                  FormatC(format.c_str(), path.c_str(), std::strerror(outcome.error)));
        return false;
    }
    ++state.VariantNo;
    talk.tell(LoadString(str::Information), LoadString(str::ReportSaved));
    return true;
}

}  // namespace keldan
