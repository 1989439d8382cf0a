#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/AdjustDialog.h"
#include "commands/Form.h"
#include "commands/HelpTopics.h"
#include "commands/IntegrationDialog.h"
#include "commands/MainMenu.h"
#include "commands/ParamsDialog.h"
#include "commands/PositionDialogs.h"
#include "commands/RelayDialog.h"
#include "core/DriveState.h"
#include "resources/StringTable.h"
#include "support/HtmlTags.h"

namespace keldan {
namespace {

namespace fs = std::filesystem;

fs::path HelpDir() {
    const char* root = std::getenv("KELDAN_SOURCE_DIR");
    if (root == nullptr) return {};
    return fs::path(root) / "resources" / "help";
}

std::string PageName(int topic) {
    return "topic-" + std::to_string(topic) + ".html";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every page of the help, by file name.
std::map<std::string, std::string> AllPages() {
    std::map<std::string, std::string> pages;
    const fs::path dir = HelpDir();
    if (dir.empty() || !fs::is_directory(dir)) return pages;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".html")
            pages[e.path().filename().string()] = ReadFile(e.path());
    return pages;
}

class HelpPages : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(HelpDir().empty()) << "KELDAN_SOURCE_DIR is not set";
        pages_ = AllPages();
        ASSERT_TRUE(pages_.count("index.html")) << HelpDir();
        ASSERT_TRUE(pages_.count("using-help.html"));
    }
    bool hasPage(int topic) const { return pages_.count(PageName(topic)) != 0; }
    const std::string& page(int topic) const { return pages_.at(PageName(topic)); }
    std::map<std::string, std::string> pages_;
};

// --- What a page is made of -------------------------------------------------------------------

// The length of the UTF-8 sequence at s[i], 0 when it is not a valid one (overlong forms,
// surrogates and code points above U+10FFFF included).
size_t Utf8Length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// The offset of the first byte that does not start a valid UTF-8 sequence, or npos.
size_t FirstInvalidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8Length(s, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string::npos;
}

struct Markup {
    std::string error;                 // empty when the markup is sound
    std::string title;                 // text of <title>
    std::vector<std::string> hrefs;    // every <a href>, in order
    std::vector<std::string> anchors;  // every <a name>
    int h1 = 0;
};

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

using testing::AttributeOf;

// Reads the page as the strict subset of HTML the help is written in: every element closed in
// order (only br, hr and meta stand alone), entities limited to the five that QTextBrowser and
// every reader know, no script, no style sheet, no images but the figures the viewer paints
// ("figure:NAME"; tests/ui holds that each of them paints).
Markup ReadMarkup(const std::string& s) {
    static const std::set<std::string> kVoid = {"br", "hr", "meta", "img"};
    static const std::set<std::string> kAllowed = {
        "html", "head",  "title", "meta", "body", "h1", "h2",   "h3",    "p",    "ul", "ol",
        "li",   "table", "tr",    "th",   "td",   "b",  "i",    "a",     "br",   "hr", "tt",
        "pre",  "sub",   "sup",   "dl",   "dt",   "dd", "code", "small", "span", "img"};
    static const std::set<std::string> kEntities = {"amp", "lt", "gt", "quot", "nbsp"};
    Markup m;
    std::vector<std::string> open;
    size_t titleStart = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            const size_t semi = s.find(';', i);
            const std::string name = semi == std::string::npos ? "" : s.substr(i + 1, semi - i - 1);
            if (!kEntities.count(name)) {
                m.error = "unknown entity at " + std::to_string(i);
                return m;
            }
            continue;
        }
        if (s[i] == '>') {
            m.error = "stray '>' at " + std::to_string(i);
            return m;
        }
        if (s[i] != '<') continue;
        if (s.compare(i, 4, "<!--") == 0) {
            const size_t end = s.find("-->", i);
            if (end == std::string::npos) {
                m.error = "open comment";
                return m;
            }
            i = end + 2;
            continue;
        }
        if (s.compare(i, 9, "<!DOCTYPE") == 0) {
            i = s.find('>', i);
            if (i == std::string::npos) break;
            continue;
        }
        const size_t end = s.find('>', i);
        if (end == std::string::npos) {
            m.error = "open tag at " + std::to_string(i);
            return m;
        }
        const std::string tag = s.substr(i + 1, end - i - 1);
        const bool closing = !tag.empty() && tag[0] == '/';
        std::string name =
            Lower(tag.substr(closing ? 1 : 0, tag.find_first_of(" /", 1) - (closing ? 1 : 0)));
        if (!kAllowed.count(name)) {
            m.error = "element <" + name + "> at " + std::to_string(i);
            return m;
        }
        if (closing) {
            if (open.empty() || open.back() != name) {
                m.error = "</" + name + "> closes <" + (open.empty() ? "" : open.back()) + "> at " +
                          std::to_string(i);
                return m;
            }
            open.pop_back();
            if (name == "title" && titleStart != std::string::npos)
                m.title = s.substr(titleStart, i - titleStart);
        } else {
            if (name == "a") {
                const std::string href = AttributeOf(tag, "href");
                const std::string anchor = AttributeOf(tag, "name");
                if (href.empty() && anchor.empty()) {
                    m.error = "<a> without href or name at " + std::to_string(i);
                    return m;
                }
                if (!href.empty()) m.hrefs.push_back(href);
                if (!anchor.empty()) m.anchors.push_back(anchor);
            }
            if (name == "img" && AttributeOf(tag, "src").rfind("figure:", 0) != 0) {
                m.error = "<img> that is not a figure at " + std::to_string(i);
                return m;
            }
            if (name == "h1") ++m.h1;
            if (name == "title") titleStart = end + 1;
            if (!kVoid.count(name)) open.push_back(name);
        }
        i = end;
    }
    if (!open.empty() && m.error.empty()) m.error = "<" + open.back() + "> is never closed";
    return m;
}

// The page the link leads to and the anchor within it ("" for the top of the page).
std::pair<std::string, std::string> SplitLink(const std::string& href) {
    const size_t hash = href.find('#');
    if (hash == std::string::npos) return {href, ""};
    return {href.substr(0, hash), href.substr(hash + 1)};
}

// --- The maps
// -------------------------------------------------------------------------------------

TEST_F(HelpPages, EveryTopicTheMapsCanGiveHasItsPage) {
    // Every id a dialog or a menu item could carry, and more.
    std::set<int> topics;
    for (int id = -1; id <= 20000; ++id) {
        topics.insert(HelpTopicOfDialog(DialogId{id}));
        topics.insert(HelpTopicOfCommand(CommandId{id}));
    }
    for (int topic : topics) EXPECT_TRUE(hasPage(topic)) << PageName(topic) << " is missing";
}

// The derivations, the glossary, the page on real loops and the exercises are reached from every
// criterion page, and each of them leads to the glossary and to the analysis pages.
TEST_F(HelpPages, TheCriteriaAndTheirDerivationsLinkToEachOtherAndToTheGlossary) {
    const auto linksTo = [&](int from, const std::string& to) {
        for (const std::string& href : ReadMarkup(page(from)).hrefs)
            if (SplitLink(href).first == to) return true;
        return false;
    };
    std::vector<int> derivations(std::begin(kHelpTopicDerivations),
                                 std::end(kHelpTopicDerivations));
    for (int topic : derivations) ASSERT_TRUE(hasPage(topic)) << topic;
    for (int topic : {kHelpTopicGlossary, kHelpTopicRealLoops, kHelpTopicExercises})
        ASSERT_TRUE(hasPage(topic)) << topic;
    const int criteria[] = {2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208};
    for (int topic : criteria) {
        SCOPED_TRACE(PageName(topic));
        for (int to :
             {kHelpTopicGlossary, kHelpTopicTransientFigures, kHelpTopicFrequencyResponse, 2501})
            EXPECT_TRUE(linksTo(topic, PageName(to))) << "no link to " << to;
        bool derivation = false;
        for (int d : derivations) derivation = derivation || linksTo(topic, PageName(d));
        EXPECT_TRUE(derivation) << "no link to its derivation";
    }
    for (int topic : derivations) {
        SCOPED_TRACE(PageName(topic));
        for (int to : {kHelpTopicGlossary, kHelpTopicTransientFigures, kHelpTopicFrequencyResponse})
            EXPECT_TRUE(linksTo(topic, PageName(to))) << "no link to " << to;
    }
    // And back: the analysis pages lead to the criteria.
    for (int from : {kHelpTopicTransientFigures, kHelpTopicFrequencyResponse})
        for (int to : {2202, 2203, 2204})
            EXPECT_TRUE(linksTo(from, PageName(to))) << from << " to " << to;
    // The menu's page lists every popup, the analysis included.
    EXPECT_NE(page(kHelpTopicMenu).find("<td>Анализ</td>"), std::string::npos);
}

TEST(HelpTopicMaps, EveryMenuItemOpensThePageOfWhatItDoes) {
    struct Case {
        int command;
        int topic;
    };
    // The menu's items in the menu's order. Exit has no page of its own: F1 on it shows the menu.
    const Case cases[] = {
        {1020, 1020}, {515, kHelpTopicMenu}, {1001, 1001}, {1002, 1002}, {1003, 1003},
        {1004, 1004}, {1005, 1005},          {1011, 1011}, {1021, 1021}, {1022, 1021},
        {1023, 1021}, {1024, 1021},          {1025, 1021}, {1029, 1021}, {1026, 1021},
        {1027, 1021}, {1031, 1031},          {1032, 1031}, {1033, 1031}, {1034, 1031},
        {1035, 1031}, {1036, 1031},          {1037, 1031}, {1038, 1031}, {512, 512},
        {513, 512},   {514, 10002},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpTopicOfCommand(CommandId{c.command}), c.topic) << "command " << c.command;
    // Ids around the results and graph popups that are no menu items.
    for (int none : {1028, 1030, 1039, 1000, 1012, 1019, 516, 0})
        EXPECT_EQ(HelpTopicOfCommand(CommandId{none}), kHelpTopicMenu) << "id " << none;
}

TEST(HelpTopicMaps, EveryDialogOpensItsOwnPage) {
    const int dialogs[] = {1101, 1102, 1103, 1104, 1105, 1106,  1108,
                           1109, 1111, 1112, 1113, 1116, 10002, 10006};
    for (int d : dialogs) EXPECT_EQ(HelpTopicOfDialog(DialogId{d}), d) << "dialog " << d;
    for (int none : {1100, 1107, 1110, 1114, 1115, 1117, 10001, 10003, 0, -1})
        EXPECT_EQ(HelpTopicOfDialog(DialogId{none}), kHelpTopicMenu) << "id " << none;
}

// --- The pages
// ------------------------------------------------------------------------------------

TEST_F(HelpPages, EveryPageIsSoundUtf8MarkupWithATitleAndAHeading) {
    for (const auto& [name, text] : pages_) {
        SCOPED_TRACE(name);
        const size_t bad = FirstInvalidUtf8(text);
        EXPECT_EQ(bad, std::string::npos) << "invalid UTF-8 at byte " << bad;
        EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos)
            << "the page does not say it is UTF-8";
        const Markup m = ReadMarkup(text);
        EXPECT_EQ(m.error, "");
        EXPECT_FALSE(m.title.empty());
        EXPECT_EQ(m.h1, 1) << "one heading per page";
        // A message quoted from the program must show what the person sees, not its format.
        std::smatch format;
        EXPECT_FALSE(std::regex_search(text, format, std::regex("%[-+#0-9.]*l?[dfgs]")))
            << "unfilled format " << format.str();
    }
}

TEST_F(HelpPages, EveryLinkLeadsToAPageOfTheHelpAndToAnAnchorOnIt) {
    std::map<std::string, std::set<std::string>> anchors;
    for (const auto& [name, text] : pages_) {
        const Markup m = ReadMarkup(text);
        anchors[name].insert(m.anchors.begin(), m.anchors.end());
    }
    for (const auto& [name, text] : pages_) {
        SCOPED_TRACE(name);
        for (const std::string& href : ReadMarkup(text).hrefs) {
            const auto [target, anchor] = SplitLink(href);
            const std::string page = target.empty() ? name : target;
            ASSERT_TRUE(pages_.count(page)) << "link to " << href;
            if (!anchor.empty()) {
                EXPECT_TRUE(anchors[page].count(anchor)) << "link to " << href;
            }
        }
    }
}

TEST_F(HelpPages, TheIndexReachesEveryPageAndEveryPageLeadsBackToIt) {
    const Markup index = ReadMarkup(pages_.at("index.html"));
    std::set<std::string> listed;
    for (const std::string& href : index.hrefs) listed.insert(SplitLink(href).first);
    for (const auto& [name, text] : pages_) {
        if (name == "index.html") continue;
        EXPECT_TRUE(listed.count(name)) << name << " is not in the index";
        bool back = false;
        for (const std::string& href : ReadMarkup(text).hrefs)
            back = back || SplitLink(href).first == "index.html";
        EXPECT_TRUE(back) << name << " has no link to the index";
    }
}

// --- What the pages say -------------------------------------------------------------------------

// F1 over a menu item opens a page that names the item as the menu shows it, without its
// mnemonic mark and key column.
TEST_F(HelpPages, EveryMenuItemsPageNamesTheItem) {
    for (const MenuPopup& popup : MainMenu()) {
        for (const MenuItem& item : popup.items) {
            if (item.id == CommandId{}) continue;  // separator
            std::string text(item.text);
            text = text.substr(0, text.find_first_of("\t\b"));
            text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
            const int topic = HelpTopicOfCommand(item.id);
            ASSERT_TRUE(hasPage(topic)) << text;
            EXPECT_NE(page(topic).find(text), std::string::npos)
                << PageName(topic) << " does not name \"" << text << "\"";
        }
    }
}

// A dialog's page names its caption and every field and button as the dialog shows them, so that
// what the person reads in the help is what they see (labels mix Latin letters into Cyrillic
// ones, and a retyped label would not be found).
TEST_F(HelpPages, EveryDialogPageNamesTheDialogsControlsAsTheDialogShowsThem) {
    DriveState s = MakeStartupState();
    const std::vector<std::function<Form(DriveState&)>> builders = {
        [](DriveState& d) { return MakeParamsForm(d); },
        [](DriveState& d) { return MakeIntegrationForm(d.integration, 0); },
        [](DriveState& d) { return MakeAdjustForm(d, d); },
        [](DriveState& d) { return MakeRelayForm(d); },
        [](DriveState&) { return MakePositionModeForm(0); },
        [](DriveState& d) { return MakeQualityFactorForm(d); },
        [](DriveState& d) { return MakeDynamicErrorForm(d); },
        [](DriveState&) { return MakeAdditionalDataForm(0); },
        [](DriveState& d) { return MakeCrossoverForm(d); },
        [](DriveState& d) { return MakeOscillationIndexForm(d); },
    };
    for (const auto& build : builders) {
        const Form f = build(s);
        SCOPED_TRACE("dialog " + std::to_string(f.id.value));
        const int topic = HelpTopicOfDialog(f.id);
        ASSERT_NE(topic, kHelpTopicMenu);
        ASSERT_TRUE(hasPage(topic));
        const std::string& text = page(topic);
        std::vector<std::string> names = {f.caption};
        for (const FormField& field : f.fields) {
            names.push_back(field.label);
            if (!field.unit.empty()) names.push_back(field.unit);
        }
        if (f.choice)
            names.insert(names.end(), {f.choice->heading, f.choice->first, f.choice->second});
        names.insert(names.end(), f.statics.begin(), f.statics.end());
        for (const std::string& n : names)
            EXPECT_NE(text.find(n), std::string::npos) << "\"" << n << "\" is not named";
    }
}

TEST_F(HelpPages, TheSetupPageNamesEveryRegulatorAndCriterionOfItsLists) {
    ASSERT_TRUE(hasPage(1102));
    for (int id = 1201; id <= 1208; ++id) {
        const std::string entry(LoadString(TextId{id}));
        if (entry.empty()) continue;
        EXPECT_NE(page(1102).find(entry), std::string::npos) << "\"" << entry << "\"";
    }
}

// The results pages name each variable by the short name that heads the table's column and by
// the full name that titles the table and the graph.
TEST_F(HelpPages, TheVariablesAreNamedAsTheTableAndTheGraphNameThem) {
    for (int topic : {1021, 1113}) {
        ASSERT_TRUE(hasPage(topic));
        for (int v = 0; v < 8; ++v) {
            const std::string shortName(LoadString(TextId{str::ShortNameFirst.value + v}));
            const std::string fullName(LoadString(TextId{str::FullNameFirst.value + v}));
            ASSERT_FALSE(shortName.empty());
            EXPECT_NE(page(topic).find(shortName), std::string::npos)
                << PageName(topic) << ": \"" << shortName << "\"";
            EXPECT_NE(page(topic).find(fullName), std::string::npos)
                << PageName(topic) << ": \"" << fullName << "\"";
        }
    }
}

// The refusals the person may meet are explained where they happen, in the program's own words.
TEST_F(HelpPages, TheRefusalsArePresentedInTheProgramsOwnWords) {
    struct Case {
        int topic;
        TextId text;
    };
    const Case cases[] = {
        {1004, str::TuningImpossible},
        {1011, str::IntegrationImpossible},
        {1011, str::TimeNotFinite},
        {1011, str::TimeStalls},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(hasPage(c.topic));
        std::string text(LoadString(c.text));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        ASSERT_FALSE(text.empty());
        EXPECT_NE(page(c.topic).find(text), std::string::npos)
            << PageName(c.topic) << ": \"" << text << "\"";
    }
}

}  // namespace
}  // namespace keldan
