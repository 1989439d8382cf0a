/*
 * Checks that C++ sources hold no Russian string literal outside the places allowed for one.
 * UnmarkedTexts walks a source once, stepping over comments and character literals, and gives the
 * starting line of a run of literals that has Cyrillic in it and no mark right before it. The
 * first suite pins that scanner on short sources; the second runs it over the .h and .cpp files of
 * the listed folders. The scanner keeps no state between calls, so a file is judged by its own
 * text alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace keldan {
namespace {

namespace fs = std::filesystem;

// Where a text the program shows lives, below the window: in the string table, or beside the
// dialog or message that shows it, marked for translation (KELDAN_TEXT, KELDAN_TR), or in the
// results file's own texts (report/ReportTexts.h, its format) and the values of a file's
// columns (KELDAN_DATA). A Russian string literal anywhere else has no English form.
constexpr std::string_view kMarks[] = {"KELDAN_TEXT(", "KELDAN_TR(", "KELDAN_DATA("};
constexpr std::string_view kReportTexts = "report/ReportTexts.h";

// In UTF-8 these four values are lead bytes and cannot turn up inside another character, whose
// later bytes lie in 0x80..0xBF, so a plain byte scan is enough. Greek ω is CF 89 and does not
// count. The bound is written i + 1 so that an empty text does not wrap round.
bool HasCyrillic(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0xD0 || c == 0xD1 || c == 0xD2 || c == 0xD3) return true;  // U+0400..U+04FF
    }
    return false;
}

// The length of the literal at `at` ("..." or R"d(...)d"), 0 when none starts there.
std::size_t LiteralLength(std::string_view s, std::size_t at) {
    if (s.substr(at, 2) == "R\"") {
        const std::size_t open = s.find('(', at + 2);
        if (open == std::string_view::npos) return 0;
        // A raw literal ends only at its own delimiter; quotes and backslashes inside it mean
        // nothing. For R"(ab)" the delimiter is empty, )" is found at 5, and the length is 5 + 2 =
        // 7.
        const std::string close = ")" + std::string(s.substr(at + 2, open - at - 2)) + "\"";
        const std::size_t end = s.find(close, open);
        return end == std::string_view::npos ? s.size() - at : end + close.size() - at;
    }
    if (s[at] != '"') return 0;
    std::size_t i = at + 1;
    while (i < s.size() && s[i] != '"' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
    // Here i is on the closing quote, so "a\"b" gives 5 + 1 = 6. The bound matters when a
    // backslash ends the source: the step of 2 then passes the end.
    return std::min(i + 1, s.size()) - at;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The line numbers of the Russian literals of a source that are not marked: a run of adjacent
// literals counts as one, marked when the mark's parenthesis opens just before it.
std::vector<int> UnmarkedTexts(std::string_view s) {
    std::vector<int> lines;
    std::string code;  // the source so far without its comments, for the look back
    int line = 1;
    for (std::size_t i = 0; i < s.size();) {
        if (s.substr(i, 2) == "//") {
            while (i < s.size() && s[i] != '\n') ++i;
            // The line end stays unread, so the plain-code step at the bottom counts it.
            continue;
        }
        if (s.substr(i, 2) == "/*") {
            const std::size_t end = s.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end + 2;
            for (; i < stop; ++i)
                if (s[i] == '\n') ++line;
            continue;
        }
        if (s[i] == '\'') {  // a character literal, '"' among them
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != '\'' && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            code.append(s.substr(i, j + 1 - i));
            i = j + 1;
            continue;
        }
        const bool rawStart = s[i] == 'R' && s.substr(i, 2) == "R\"" &&
                              (i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1]))));
        if (s[i] == '"' || rawStart) {
            // A run is reported at the line it begins on, even when its Cyrillic comes in a later
            // piece.
            const int first = line;
            std::size_t end = i;
            bool russian = false;
            for (;;) {
                const std::size_t n = LiteralLength(s, end);
                if (n == 0) break;
                const std::string_view literal = s.substr(end, n);
                russian = russian || HasCyrillic(literal);
                for (char c : literal)
                    if (c == '\n') ++line;
                end += n;
                std::size_t next = end;
                // Line ends after a literal are added to the count only if another literal
                // follows. Otherwise i goes back to the literal's end and the main loop counts
                // them; adding them here too would count them twice.
                int breaks = 0;
                while (next < s.size() && IsBlank(s[next])) breaks += s[next++] == '\n';
                if (next < s.size() && (s[next] == '"' || s.substr(next, 2) == "R\"")) {
                    line += breaks;
                    end = next;
                } else {
                    break;
                }
            }
            std::size_t back = code.size();
            while (back > 0 && IsBlank(code[back - 1])) --back;
            // This view points into code, so it must be used up before the append below, which may
            // move the buffer.
            const std::string_view before = std::string_view(code).substr(0, back);
            bool marked = false;
            for (std::string_view mark : kMarks)
                marked = marked || (before.size() >= mark.size() &&
                                    before.substr(before.size() - mark.size()) == mark);
            if (russian && !marked) lines.push_back(first);
            // The contents stay out of code, so a mark's name inside a literal is not taken for a
            // mark. The empty pair holds the literal's place, so a mark covers only the run right
            // after its parenthesis.
            code.append("\"\"");
            i = end;
            continue;
        }
        if (s[i] == '\n') ++line;
        code.push_back(s[i]);
        ++i;
    }
    return lines;
}

struct TextCase {
    const char* source;
    std::vector<int> unmarked;
};

class TextRule : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRule, FindsTheRussianLiteralsThatAreNotMarked) {
    EXPECT_EQ(UnmarkedTexts(GetParam().source), GetParam().unmarked) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, TextRule,
    ::testing::Values(TextCase{"const char* a = \"Внимание\";", {1}},
                      TextCase{"const char* a = KELDAN_TEXT(\"Внимание\");", {}},
                      TextCase{"f(KELDAN_TR( \"Время\" ));", {}},
                      TextCase{"f(KELDAN_DATA(\"отказ,\"));", {}},
                      TextCase{"// \"Внимание\" in a comment\nint a;", {}},
                      TextCase{"/* \"Внимание\"\n */ const char* b = \"Время\";", {2}},
                      TextCase{"x = KELDAN_TEXT(\"Поле \"\n    \"второе\");\ny = \"Latin\";", {}},
                      TextCase{"x = \"first \"\n    \"второе\";\ny = \"Время\";", {1, 3}},
                      TextCase{"char q = '\"'; const char* a = \"Время\";", {1}},
                      TextCase{"a = \"say \\\"Время\\\"\";", {1}},
                      TextCase{"a = R\"(Время)\";", {1}},
                      TextCase{"a = KELDAN_TEXT(R\"(Время)\");", {}},
                      TextCase{"a = \"Latin only\"; b = KELDAN_TEXT(\"x\") + \"Время\";", {1}},
                      TextCase{"a = std::string(KELDAN_TR(\"Время\")) + \"ω, rad/s\";", {}}));

fs::path SourceDir() {
    const char* dir = std::getenv("KELDAN_SOURCE_DIR");
    // A variable that is set but empty still wins over the fallback, and the folders are then
    // looked up from the current directory.
    return dir ? fs::path(dir) : fs::path(KELDAN_SOURCE_DIR_FALLBACK);
}

// The ui's texts follow the same rule with Qt's tr() (checked beside the ui).
constexpr const char* kFolders[] = {"resources", "core", "report", "commands", "view", "batch"};

class TextPlaces : public ::testing::TestWithParam<const char*> {};

TEST_P(TextPlaces, EveryRussianTextOfTheFolderIsMarkedOrPartOfTheResultsFile) {
    const fs::path root = SourceDir() / GetParam();
    // Stops here because the directory iterator below would throw on a missing folder.
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int sources = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        // The generic form has forward slashes on every platform, as kReportTexts does.
        const std::string name = fs::relative(entry.path(), SourceDir()).generic_string();
        if (name == kReportTexts) continue;
        ++sources;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The temporary string is gone once the loop starts, which is fine as the result holds
        // only line numbers. ADD_FAILURE does not stop the test, so one run lists all the places.
        for (int line : UnmarkedTexts(text.str()))
            ADD_FAILURE() << name << ":" << line
                          << ": a Russian text outside the string table and not marked for "
                             "translation (KELDAN_TEXT, KELDAN_TR) nor as a file's format "
                             "(KELDAN_DATA)";
    }
    // Without this, a folder with nothing to scan would pass.
    EXPECT_GT(sources, 0) << "no sources under " << root;
}

INSTANTIATE_TEST_SUITE_P(Folders, TextPlaces, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace keldan
