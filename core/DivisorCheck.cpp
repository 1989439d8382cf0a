#include "core/DivisorCheck.h"

#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {

std::string RefusalText(const Refusal& refusal) {
    if (!refusal.outOfRange.empty()) return refusal.outOfRange;
    const std::string format(
        LoadString(refusal.infinite ? str::InfiniteValue : str::DegenerateValue));
    return FormatC(format.c_str(), refusal.value.c_str());
}

namespace {

Refusal OutOfRange(std::string_view name, std::string text) {
    return Refusal{std::string(name), false, std::move(text)};
}

}  // namespace

Refusal NegativeValueRefusal(std::string_view name, double value) {
    const std::string format(LoadString(str::NegativeValue));
    return OutOfRange(name, FormatC(format.c_str(), std::string(name).c_str(), value));
}

Refusal IndexNotAboveOneRefusal(std::string_view name, double index) {
    const std::string format(LoadString(str::IndexNotAboveOne));
    return OutOfRange(name, FormatC(format.c_str(), std::string(name).c_str(), index));
}

Refusal SettingRuleRefusal(std::string_view setting, double value, std::string_view condition) {
    const std::string format(LoadString(str::SettingRuleFails));
    return OutOfRange(setting, FormatC(format.c_str(), std::string(setting).c_str(), value,
                                       std::string(condition).c_str()));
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
