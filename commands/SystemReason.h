#pragma once

#include <string>

namespace keldan {

// Why the system refused a file operation, for a warning shown to the person: a Russian text for
// every failure a file operation can report, "код ошибки N" for any other.
std::string SystemReasonText(int error);

}  // namespace keldan
