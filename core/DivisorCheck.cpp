#include "core/DivisorCheck.h"

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {

std::string RefusalText(const Refusal& refusal) {
    const std::string format(
        LoadString(refusal.infinite ? str::InfiniteValue : str::DegenerateValue));
    return FormatC(format.c_str(), refusal.value.c_str());
}

std::string SymbolInText(int textId) {
    const std::string_view text = LoadString(textId);
    const std::size_t equals = text.find(" =");
    if (equals == std::string_view::npos) return std::string(text);
    const std::size_t start = text.rfind(' ', equals - 1);
    return std::string(text.substr(start == std::string_view::npos ? 0 : start + 1,
                                   equals - (start == std::string_view::npos ? 0 : start + 1)));
}

}  // namespace keldan
