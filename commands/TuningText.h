#pragma once

#include <string>
#include <string_view>

#include "commands/Conversation.h"
#include "core/DivisorCheck.h"

namespace keldan {

// Message texts are assembled from string-table entries; an entry holding "%7.7f" is formatted
// with the value named, the float widened to double (or a double result printed as it is).
void AppendText(std::string& message, TextId id);
void AppendValue(std::string& message, TextId id, double value);

// The warning with which the tuning refuses data it would divide by zero with: names the value
// and changes nothing.
void RefuseTuning(Conversation& talk, const Refusal& refusal);

}  // namespace keldan
