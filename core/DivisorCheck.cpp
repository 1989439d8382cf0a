#include "core/DivisorCheck.h"

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {

std::string RefusalText(const Refusal& refusal) {
    const std::string format(
        LoadString(refusal.infinite ? str::InfiniteValue : str::DegenerateValue));
    return FormatC(format.c_str(), refusal.value.c_str());
}

}  // namespace keldan
