/*
 * Words the refusal of a calculation's value as warning text. A zero, infinite or not-a-number
 * value arrives with only its name, and RefusalText builds the sentence when it is called. The
 * three builders for finite values format theirs at once, number included, and RefusalText later
 * returns that text unchanged. On both paths ShownName puts the name into the language current at
 * that moment.
 */
#include "core/DivisorCheck.h"

#include <algorithm>
#include <array>

#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// A refused value's name in the current language: a name of its own ("Тэ + Ty"), or a formula
// of the parameters' symbols ("Rя * Тэ"), each symbol put as its dialog label shows it.
std::string ShownName(std::string_view name) {
    const std::string_view whole = Translated(name);
    if (whole != name) return std::string(whole);
    std::string shown(name);
    if (CurrentTextLanguage() == TextLanguage::Russian) return shown;
    // The longer symbols first, so that no symbol is replaced inside a longer one.
    std::array<const ParamLabel*, kParamCount> bySize = kParamsInTabOrder;
    std::stable_sort(bySize.begin(), bySize.end(), [](const ParamLabel* a, const ParamLabel* b) {
        return a->name().size() > b->name().size();
    });
    for (const ParamLabel* p : bySize) {
        const std::string_view symbol = p->name();
        const ParamLabel translated{ParamId{}, Translated(p->label), ""};
        const std::string_view english = translated.name();
        if (symbol == english) continue;
        // The search resumes after the inserted text, so a replacement that contains the symbol
        // itself is not replaced again without end.
        for (std::size_t at = shown.find(symbol); at != std::string::npos;
             at = shown.find(symbol, at + english.size()))
            shown.replace(at, symbol.size(), english);
    }
    return shown;
}

}  // namespace

std::string RefusalText(const Refusal& refusal) {
    if (!refusal.outOfRange.empty()) return refusal.outOfRange;
    // Copied into a string because FormatC takes a C string and a string_view does not promise a
    // terminating zero.
    const std::string format(
        LoadString(refusal.infinite ? str::InfiniteValue : str::DegenerateValue));
    return FormatC(format.c_str(), ShownName(refusal.value).c_str());
}

namespace {

Refusal OutOfRange(std::string_view name, std::string text) {
    return Refusal{std::string(name), false, std::move(text)};
}

}  // namespace

Refusal NegativeValueRefusal(std::string_view name, double value) {
    const std::string format(LoadString(str::NegativeValue));
    return OutOfRange(name, FormatC(format.c_str(), ShownName(name).c_str(), value));
}

Refusal IndexNotAboveOneRefusal(std::string_view name, double index) {
    const std::string format(LoadString(str::IndexNotAboveOne));
    return OutOfRange(name, FormatC(format.c_str(), ShownName(name).c_str(), index));
}

Refusal SettingRuleRefusal(std::string_view setting, double value, std::string_view condition) {
    const std::string format(LoadString(str::SettingRuleFails));
    // The arguments follow the text's placeholders: name, value, condition. The temporary strings
    // live until FormatC returns.
    return OutOfRange(setting, FormatC(format.c_str(), ShownName(setting).c_str(), value,
                                       std::string(Translated(condition)).c_str()));
}

std::string SymbolInText(TextId textId) {
    const std::string_view text = LoadString(textId);
    const std::size_t equals = text.find(" =");
    if (equals == std::string_view::npos) return std::string(text);
    // Starts before the space of " =", which would otherwise be the one found. In "Gain Kpc = %f"
    // equals is 8 and start is 4, so 3 characters from 5 give "Kpc"; with no earlier space the
    // symbol begins at 0.
    const std::size_t start = text.rfind(' ', equals - 1);
    return std::string(text.substr(start == std::string_view::npos ? 0 : start + 1,
                                   equals - (start == std::string_view::npos ? 0 : start + 1)));
}

}  // namespace keldan
