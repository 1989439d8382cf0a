#include "commands/SaveReport.h"

#include <cmath>
#include <optional>
#include <string>

#include "commands/SystemReason.h"
#include "core/DivisorCheck.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "report/ReportFile.h"
#include "report/ReportSection.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// The save's warning for a failure: the file's name, then the system's reason.
TextId failureText(const AppendOutcome& outcome) {
    switch (outcome.failure) {
        case AppendOutcome::Failure::Open:
            return str::ReportNotOpened;
        case AppendOutcome::Failure::Write:
            return outcome.restored ? str::ReportNotWritten : str::ReportPartlyWritten;
        default:
            return str::ReportNotClosed;
    }
}

// The section prints J and Tm, which the parameters dialog computes from typed values: where
// those leave them undefined (Km or Kw = 0, a product past the float range) the section would
// print "inf". The typed values are named before the derived ones.
std::optional<Refusal> CheckPrintedMechanics(const DriveParams& p) {
    DivisorCheck check;
    check.requireFinite(p.Jd, param::Jd.name());
    check.requireFinite(p.Jn, param::Jn.name());
    check.requireFinite(p.J, InertiaSumName());
    if (!std::isfinite(p.Tm)) {
        check.requireFinite(p.Ra, param::Ra.name());
        check.require(p.Km, param::Km.name());
        check.require(p.Kw, param::Kw.name());
        check.requireFinite(p.Tm, "Tm");
    }
    if (check.ok()) return std::nullopt;
    return check.failed();
}

// The save with the append it is given: the check, the section, the warnings and the number.
template <class Append>
bool saveWith(const DriveState& state, std::int32_t& variantNo, Conversation& talk,
              const std::string& path, Append append) {
    if (const std::optional<Refusal> refused = CheckPrintedMechanics(state.params)) {
        talk.warn(LoadString(str::Attention),
                  RefusalText(*refused) + std::string(LoadString(str::ReportNotSaved)));
        return false;
    }
    // The whole section is built first, so the file receives it in one write or not at all.
    const std::string section = BuildReportSection(state, variantNo);
    const AppendOutcome outcome = append(section);
    if (outcome.tornBytesRemoved > 0) {
        const std::string format(LoadString(str::TornSectionRemoved));
        talk.warn(LoadString(str::Attention),
                  FormatC(format.c_str(), path.c_str(), outcome.tornBytesRemoved));
    }
    if (!outcome.ok()) {
        const std::string format(LoadString(failureText(outcome)));
        talk.warn(LoadString(str::Attention),
                  FormatC(format.c_str(), path.c_str(), SystemReasonText(outcome.error).c_str()));
        return false;
    }
    ++variantNo;
    talk.tell(LoadString(str::Information), LoadString(str::ReportSaved));
    return true;
}

}  // namespace

bool SaveReport(const DriveState& state, std::int32_t& variantNo, Conversation& talk,
                const std::string& path, bool sync) {
    return saveWith(state, variantNo, talk, path,
                    [&](std::string_view section) { return AppendWhole(path, section, sync); });
}

bool SaveReport(const DriveState& state, std::int32_t& variantNo, Conversation& talk,
                ResultsFileSession& file) {
    return saveWith(state, variantNo, talk, file.path(),
                    [&](std::string_view section) { return file.Append(section); });
}

}  // namespace keldan
