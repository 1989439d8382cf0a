#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "resources/EnglishTexts.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

// Sets the texts' language for one test and puts Russian back after it.
class InLanguage {
  public:
    explicit InLanguage(TextLanguage language) { SetTextLanguage(language); }
    ~InLanguage() { SetTextLanguage(TextLanguage::Russian); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

// The printf conversions of a format in their order ("%7.7f", "%s", "%lld", "%%" ...).
std::vector<std::string> Conversions(std::string_view format) {
    static const std::regex kConversion(
        R"(%[-+ #0]*[0-9]*(\.[0-9]+)?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn%])");
    std::vector<std::string> out;
    const std::string text(format);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kConversion);
         it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// The line-end characters of a text in their order: "\r\n" and "\n\r" differ.
std::string LineEnds(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c == '\r' || c == '\n') out += c;
    return out;
}

// The blanks a fragment that is joined to others begins and ends with.
std::pair<std::string, std::string> EdgeBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {std::string(text), ""};
    const auto last = text.find_last_not_of(' ');
    return {std::string(text.substr(0, first)), std::string(text.substr(last + 1))};
}

// The menu accelerators of a text: each single '&' (a doubled one shows an ampersand).
int Accelerators(std::string_view text) {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (i + 1 < text.size() && text[i + 1] == '&')
            ++i;
        else
            ++n;
    }
    return n;
}

TEST(EnglishTexts, EveryFormKeepsItsSourcesConversionsLineEndsBlanksAndAccelerators) {
    ASSERT_FALSE(EnglishTexts().empty());
    for (const TextTranslation& t : EnglishTexts()) {
        SCOPED_TRACE(std::string(t.russian));
        EXPECT_FALSE(t.english.empty());
        EXPECT_EQ(Conversions(t.english), Conversions(t.russian));
        EXPECT_EQ(LineEnds(t.english), LineEnds(t.russian));
        EXPECT_EQ(EdgeBlanks(t.english), EdgeBlanks(t.russian));
        EXPECT_EQ(Accelerators(t.english), Accelerators(t.russian));
        // The key names after a tab ("\tF2", "\tAlt-X") stay as they are.
        const auto tab = t.russian.find('\t');
        if (tab != std::string_view::npos) {
            const auto englishTab = t.english.find('\t');
            ASSERT_NE(englishTab, std::string_view::npos);
            EXPECT_EQ(t.english.substr(englishTab), t.russian.substr(tab));
        }
    }
}

TEST(EnglishTexts, AreSortedSoThatAHalvingSearchFindsEach) {
    const auto table = EnglishTexts();
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].russian, table[i].russian) << table[i].russian;
}

// An English form holds no Cyrillic letter: a text left half translated shows.
bool HasCyrillic(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0xD0 || c == 0xD1) return true;  // the lead bytes of U+0400..U+047F
    }
    return false;
}

TEST(EnglishTexts, HoldNoCyrillicLetter) {
    for (const TextTranslation& t : EnglishTexts())
        EXPECT_FALSE(HasCyrillic(t.english)) << t.russian << " -> " << t.english;
}

TEST(EnglishTexts, EveryStringTableEntryHasAnEnglishForm) {
    InLanguage english(TextLanguage::English);
    int entries = 0;
    for (int id = 1000; id < 2000; ++id) {
        const std::string_view russian = LoadString(TextId{id}, TextLanguage::Russian);
        if (russian.empty()) continue;
        ++entries;
        const std::string_view shown = LoadString(TextId{id});
        EXPECT_EQ(shown, LoadString(TextId{id}, TextLanguage::English)) << id;
        EXPECT_FALSE(HasCyrillic(shown)) << id << ": " << shown;
    }
    EXPECT_GT(entries, 200);
}

TEST(EnglishTexts, TheLanguageChoosesTheFormAndRussianCanBeAskedForExplicitly) {
    EXPECT_EQ(LoadString(str::Attention), "Внимание");
    EXPECT_EQ(Translated("Внимание"), std::string_view("Внимание"));
    {
        InLanguage english(TextLanguage::English);
        EXPECT_EQ(LoadString(str::Attention), "Attention");
        EXPECT_EQ(LoadString(str::Attention, TextLanguage::Russian), "Внимание");
        EXPECT_STREQ(Translated("Внимание"), "Attention");
        EXPECT_EQ(Translated(std::string_view("Информация")), "Information");
        // A text without an English form shows as it is, and an unknown id stays empty.
        EXPECT_STREQ(Translated("нет такого текста"), "нет такого текста");
        EXPECT_TRUE(LoadString(TextId{1209}).empty());
    }
    EXPECT_EQ(LoadString(str::Attention), "Внимание");
}

struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    TextLanguage expected;
};

TEST(EnglishTexts, TheLocaleChoosesEnglishForALanguageOtherThanRussian) {
    constexpr auto R = TextLanguage::Russian;
    constexpr auto E = TextLanguage::English;
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, R},
        {"", "", "", R},
        {nullptr, nullptr, "C", R},
        {nullptr, nullptr, "C.UTF-8", R},
        {nullptr, nullptr, "POSIX", R},
        {nullptr, nullptr, "ru_RU.UTF-8", R},
        {nullptr, nullptr, "ru", R},
        {nullptr, nullptr, "en_US.UTF-8", E},
        {nullptr, nullptr, "en_GB", E},
        {nullptr, nullptr, "de_DE.UTF-8@euro", E},
        // LC_ALL before LC_MESSAGES before LANG; an empty one does not count.
        {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", R},
        {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", E},
        {"", "en_US.UTF-8", "ru_RU.UTF-8", E},
        {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", R},
        {nullptr, "", "en_US.UTF-8", E},
        {"C", nullptr, "en_US.UTF-8", R},
    };
    for (const LocaleCase& c : cases)
        EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

}  // namespace
}  // namespace keldan
