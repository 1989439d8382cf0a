#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keldan {
namespace {

namespace fs = std::filesystem;

// What a folder's sources may include from the program's own folders. Nothing outside ui/ and
// app/ includes a Qt header, whatever its folder.
struct Layer {
    const char* folder;
    std::vector<std::string_view> mayInclude;
    bool usesQt = false;
};

const Layer kLayers[] = {
    {"resources", {"resources/"}},
    {"core", {"core/", "resources/"}},
    {"report", {"report/", "core/", "resources/"}},
    {"commands", {"commands/", "report/", "core/", "resources/"}},
    {"view", {"view/", "core/", "resources/"}},
    // The batch runner works without a window: it reaches the commands, never the view or ui/.
    {"batch", {"batch/", "commands/", "report/", "core/", "resources/"}},
    {"ui", {"ui/", "view/", "batch/", "commands/", "report/", "core/", "resources/"}, true},
    {"app", {"app/", "ui/", "core/", "resources/"}, true},
};

// The target of an #include line, with its brackets: "<QString>" or "\"core/Rounding.h\"".
std::optional<std::string_view> includeTarget(std::string_view line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '#') return std::nullopt;
    at = line.find_first_not_of(" \t", at + 1);
    constexpr std::string_view kInclude = "include";
    if (at == std::string_view::npos || line.substr(at, kInclude.size()) != kInclude)
        return std::nullopt;
    at = line.find_first_not_of(" \t", at + kInclude.size());
    if (at == std::string_view::npos) return std::nullopt;
    const char close = line[at] == '<' ? '>' : line[at] == '"' ? '"' : '\0';
    if (close == '\0') return std::nullopt;
    const size_t end = line.find(close, at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return line.substr(at, end - at + 1);
}

bool isQtHeader(std::string_view path) {
    return (path.size() >= 2 && path[0] == 'Q' && (path[1] >= 'A' && path[1] <= 'Z')) ||
           path.substr(0, 2) == "Qt" || path.substr(0, 2) == "qt" || path == "qglobal.h";
}

// Why `layer` may not include what `line` includes, or nothing when it may (or the line is no
// #include).
std::optional<std::string> forbiddenInclude(const Layer& layer, std::string_view line) {
    const auto target = includeTarget(line);
    if (!target) return std::nullopt;
    const std::string_view path = target->substr(1, target->size() - 2);
    if (isQtHeader(path) && !layer.usesQt)
        return std::string("a Qt header in ") + layer.folder + "/: only ui/ and app/ use Qt";
    if ((*target)[0] == '<') return std::nullopt;  // the standard and system libraries
    for (std::string_view allowed : layer.mayInclude)
        if (path.substr(0, allowed.size()) == allowed) return std::nullopt;
    std::string why = std::string(layer.folder) + "/ may include only";
    for (std::string_view allowed : layer.mayInclude) why += " " + std::string(allowed) + ",";
    return why + " and the standard library";
}

struct LineCase {
    const char* folder;
    const char* line;
    bool forbidden;
};

class IncludeRule : public ::testing::TestWithParam<LineCase> {};

// The rule itself, on lines that break it and lines that keep it, so that a clean tree is
// evidence and not a scan that finds nothing.
TEST_P(IncludeRule, TellsTheLinesThatBreakTheLayers) {
    const LineCase& c = GetParam();
    const Layer* layer = nullptr;
    for (const Layer& l : kLayers)
        if (std::string_view(l.folder) == c.folder) layer = &l;
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(forbiddenInclude(*layer, c.line).has_value(), c.forbidden) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IncludeRule,
    ::testing::Values(LineCase{"core", "#include <QString>", true},
                      LineCase{"core", "#include <QtWidgets/QDialog>", true},
                      LineCase{"report", "  #  include <QByteArray>  // spaced", true},
                      LineCase{"commands", "#include \"ui/FormDialog.h\"", true},
                      LineCase{"commands", "#include \"batch/Study.h\"", true},
                      LineCase{"core", "#include \"commands/Form.h\"", true},
                      LineCase{"core", "#include \"report/ReportTexts.h\"", true},
                      LineCase{"report", "#include \"commands/SaveReport.h\"", true},
                      LineCase{"resources", "#include \"core/DriveState.h\"", true},
                      LineCase{"view", "#include \"commands/Shell.h\"", true},
                      LineCase{"view", "#include <QPainter>", true},
                      LineCase{"view", "#include \"core/RunTrace.h\"", false},
                      LineCase{"view", "#include \"batch/Study.h\"", true},
                      LineCase{"batch", "#include <QString>", true},
                      LineCase{"batch", "#include \"ui/MainWindow.h\"", true},
                      LineCase{"batch", "#include \"view/RunStore.h\"", true},
                      LineCase{"batch", "#include \"commands/Shell.h\"", false},
                      LineCase{"ui", "#include <QDialog>", false},
                      LineCase{"ui", "#include \"batch/StudyWriter.h\"", false},
                      LineCase{"ui", "#include \"app/Main.h\"", true},
                      LineCase{"app", "#include <QApplication>", false},
                      LineCase{"app", "#include \"batch/Study.h\"", true},
                      LineCase{"core", "#include \"core/Rounding.h\"", false},
                      LineCase{"core", "#include \"resources/StringTable.h\"", false},
                      LineCase{"commands", "#include \"report/ReportFile.h\"", false},
                      LineCase{"core", "#include <cmath>", false},
                      LineCase{"report", "#include <sys/file.h>", false},
                      LineCase{"core", "// #include is how a header joins", false},
                      LineCase{"core", "const char* q = \"#include <QString>\";", false}));

fs::path SourceDir() {
    const char* dir = std::getenv("KELDAN_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(KELDAN_SOURCE_DIR_FALLBACK);
}

class IncludeLayers : public ::testing::TestWithParam<Layer> {};

TEST_P(IncludeLayers, EverySourceIncludesOnlyTheLayersBelowIt) {
    const Layer& layer = GetParam();
    const fs::path root = SourceDir() / layer.folder;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int sources = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++sources;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (const auto why = forbiddenInclude(layer, line))
                ADD_FAILURE() << fs::relative(entry.path(), SourceDir()).string() << ":" << n
                              << ": " << line << "\n  (" << *why << ")";
    }
    EXPECT_GT(sources, 0) << "no sources under " << root;
}

INSTANTIATE_TEST_SUITE_P(Folders, IncludeLayers, ::testing::ValuesIn(kLayers),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace keldan
