#pragma once

#include <string>

namespace keldan {

// Why the system refused a file operation, for a warning shown to the person: our own short
// Russian texts for the failures a results file usually meets, the system's text for the rest.
std::string SystemReasonText(int error);

}  // namespace keldan
