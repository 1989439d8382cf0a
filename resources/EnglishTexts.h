#pragma once

#include <span>
#include <string_view>

namespace keldan {

// A text the program shows, in Russian as its sources spell it, and its English form.
struct TextTranslation {
    std::string_view russian;
    std::string_view english;
};

// The English forms of every text marked for translation in the Qt-free sources, sorted by the
// Russian text's bytes. Built from translations/keldan_en.ts.
std::span<const TextTranslation> EnglishTexts();

}  // namespace keldan
