#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The window's texts live in the string table, in the dialogs' contents, or in ui/ as the source
// text of a translation (tr, QCoreApplication::translate, QT_TRANSLATE_NOOP): a Russian string
// literal anywhere else in ui/ or app/ would stay Russian in the English window.
namespace keldan {
namespace {

namespace fs = std::filesystem;

// A string literal with a Cyrillic letter, and the call whose argument list it stands in.
struct RussianLiteral {
    int line;
    std::string call;
};

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// U+0400..U+04FF are exactly the UTF-8 sequences that lead with 0xD0..0xD3.
bool HasCyrillic(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0xD0 && c <= 0xD3) return true;
    return false;
}

// The name just before an opening parenthesis at `at` ("tr", "translate", "QStringLiteral").
std::string CallBefore(std::string_view src, size_t at) {
    size_t end = at;
    while (end > 0 && (src[end - 1] == ' ' || src[end - 1] == '\t' || src[end - 1] == '\n')) --end;
    size_t begin = end;
    while (begin > 0 && IsIdentifierChar(src[begin - 1])) --begin;
    return std::string(src.substr(begin, end - begin));
}

// Reads C++ as far as literals, comments and parentheses go: enough to tell where a literal
// stands, not a parser.
std::vector<RussianLiteral> RussianLiterals(std::string_view src) {
    std::vector<RussianLiteral> found;
    std::vector<std::string> calls;
    int line = 1;
    size_t i = 0;
    const auto literal = [&](size_t from, size_t to, int at) {
        if (HasCyrillic(src.substr(from, to - from)))
            found.push_back({at, calls.empty() ? std::string() : calls.back()});
    };
    while (i < src.size()) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (src.substr(i, 2) == "//") {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (src.substr(i, 2) == "/*") {
            const size_t end = src.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? src.size() : end + 2;
            for (; i < stop; ++i) line += src[i] == '\n';
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
                   (i == 0 || !IsIdentifierChar(src[i - 1]) || src[i - 1] == '8' ||
                    src[i - 1] == 'u' || src[i - 1] == 'U' || src[i - 1] == 'L')) {
            const size_t open = src.find('(', i + 2);
            if (open == std::string_view::npos) break;
            const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            const size_t end = src.find(close, open);
            const size_t stop = end == std::string_view::npos ? src.size() : end + close.size();
            const int at = line;
            for (size_t k = i; k < stop; ++k) line += src[k] == '\n';
            literal(open, stop, at);
            i = stop;
        } else if (c == '"' || c == '\'') {
            size_t k = i + 1;
            while (k < src.size() && src[k] != c && src[k] != '\n') k += src[k] == '\\' ? 2 : 1;
            if (c == '"') literal(i, k, line);
            i = k + 1;
        } else if (c == '(') {
            calls.push_back(CallBefore(src, i));
            ++i;
        } else if (c == ')') {
            if (!calls.empty()) calls.pop_back();
            ++i;
        } else {
            ++i;
        }
    }
    return found;
}

bool IsTranslation(const std::string& call) {
    return call == "tr" || call == "translate" || call == "QT_TRANSLATE_NOOP" ||
           call == "QT_TR_NOOP" || call == "QT_TRANSLATE_NOOP3";
}

// The lines of a source that hold a Russian literal outside a translation.
std::vector<int> UntranslatedLines(std::string_view src) {
    std::vector<int> lines;
    for (const RussianLiteral& l : RussianLiterals(src))
        if (!IsTranslation(l.call)) lines.push_back(l.line);
    return lines;
}

struct SnippetCase {
    const char* why;
    const char* code;
    std::vector<int> untranslated;
};

class UiTextRule : public ::testing::TestWithParam<SnippetCase> {};

// The rule on snippets that break it and snippets that keep it, so that a clean tree is evidence
// and not a scan that finds nothing.
TEST_P(UiTextRule, TellsTheRussianLiteralsOutsideATranslation) {
    const SnippetCase& c = GetParam();
    EXPECT_EQ(UntranslatedLines(c.code), c.untranslated) << c.why << ":\n" << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, UiTextRule,
    ::testing::Values(
        SnippetCase{"tr", "b->setText(tr(\"Отмена\"));", {}},
        SnippetCase{"translate with a context",
                    "QCoreApplication::translate(\"DialogButtons\", \"Отмена\")",
                    {}},
        SnippetCase{"a no-op mark", "{1, QT_TRANSLATE_NOOP(\"Ctx\", \"Отмена\")}", {}},
        SnippetCase{"continued over lines", "tr(\"Первая\\n\"\n   \"вторая\")", {}},
        SnippetCase{"a raw literal inside tr", "tr(R\"(Отмена \"в кавычках\")\")", {}},
        SnippetCase{"Latin text needs nothing", "setWindowTitle(\"OK\");", {}},
        SnippetCase{"comments", "// \"Отмена\"\n/* \"Справка\"\n */ int x;", {}},
        SnippetCase{"QStringLiteral", "auto s = QStringLiteral(\"Отмена\");", {1}},
        SnippetCase{"a bare literal", "x;\nsetWindowTitle(\"Интегрирование\");", {2}},
        SnippetCase{"a raw literal", "auto s = R\"x(Отмена)x\";", {1}},
        SnippetCase{"inside another call inside tr", "tr(Q(\"Отмена\"))", {1}},
        SnippetCase{"after a tr call has closed", "tr(\"OK\") + \"Отмена\"", {1}},
        SnippetCase{"a parenthesis in a literal opens nothing", "f(\"tr(\", \"Отмена\")", {1}},
        SnippetCase{
            "a quote in a character literal", "f('\"', \"Отмена\");\ng('(');\nh(\"Да\")", {1, 3}},
        SnippetCase{"an escaped quote", "f(\"\\\"\", \"Да\")", {1}},
        SnippetCase{"lines after a block comment", "/*\n\n*/\n\"Нет\"", {4}}));

fs::path SourceDir() {
    const char* dir = std::getenv("KELDAN_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

TEST(UiTexts, EveryRussianLiteralOfTheWindowIsATranslationsSource) {
    const fs::path root = SourceDir();
    ASSERT_TRUE(fs::is_directory(root / "ui")) << "KELDAN_SOURCE_DIR names no source tree";
    int files = 0, translated = 0;
    for (const char* folder : {"ui", "app"}) {
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string src = text.str();
            ++files;
            for (const RussianLiteral& l : RussianLiterals(src)) {
                if (IsTranslation(l.call)) {
                    ++translated;
                    continue;
                }
                ADD_FAILURE() << folder << "/" << entry.path().filename().string() << ":" << l.line
                              << ": a Russian text outside tr() / QCoreApplication::translate()";
            }
        }
    }
    EXPECT_GT(files, 20);
    EXPECT_GT(translated, 50) << "the window's texts are marked for translation";
}

}  // namespace
}  // namespace keldan
