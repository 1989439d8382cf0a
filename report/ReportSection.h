#pragma once

#include <string>

#include "core/DriveState.h"

namespace keldan {

// One section of the results file, numbered `variantNo`: the drive parameters, the loop
// configuration told in sentences, the regulator settings and the 100 rows of the transient.
// UTF-8 with "\n" line ends, as a person reads it. The section starts with the five line ends that
// close the previous one and ends without a line end of its own.
std::string ReportSectionText(const DriveState& state, int variantNo);

// The same section as the file holds it: CP866, every line end CR LF.
std::string BuildReportSection(const DriveState& state, int variantNo);

}  // namespace keldan
