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

// The core's tests study the core alone, so their link line holds no command: they include the
// core, the resources and the test support written in the core's terms, never the commands nor
// the support that answers the commands' dialogs.
const std::vector<std::string_view> kCoreTestSupport = {"support/RuleStudies.h", "support/Bits.h",
                                                        "support/EliminationMargins.h",
                                                        "support/ReferenceDrive.h"};
const Layer kCoreTests{"tests/core", [] {
                           std::vector<std::string_view> allowed{"core/", "resources/"};
                           allowed.insert(allowed.end(), kCoreTestSupport.begin(),
                                          kCoreTestSupport.end());
                           return allowed;
                       }()};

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
    if (std::string_view(kCoreTests.folder) == c.folder) layer = &kCoreTests;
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
                      LineCase{"tests/core", "#include \"commands/RegulatorTuning.h\"", true},
                      LineCase{"tests/core", "#include \"support/ScriptedConversation.h\"", true},
                      LineCase{"tests/core", "#include \"support/TuningFixtures.h\"", true},
                      LineCase{"tests/core", "#include \"support/RuleStudies.h\"", false},
                      LineCase{"tests/core", "#include \"core/PositionRules.h\"", false},
                      LineCase{"report", "#include <sys/file.h>", false},
                      LineCase{"core", "// #include is how a header joins", false},
                      LineCase{"core", "const char* q = \"#include <QString>\";", false}));

fs::path SourceDir() {
    const char* dir = std::getenv("KELDAN_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(KELDAN_SOURCE_DIR_FALLBACK);
}

// Each #include of the file that `layer` may not include, as a failure naming file and line.
void CheckIncludes(const Layer& layer, const fs::path& file) {
    std::ifstream in(file);
    ASSERT_TRUE(in) << "cannot read " << file;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (const auto why = forbiddenInclude(layer, line))
            ADD_FAILURE() << fs::relative(file, SourceDir()).string() << ":" << n << ": " << line
                          << "\n  (" << *why << ")";
}

// The sources under the layer's folder, checked; how many there were.
int CheckFolder(const Layer& layer) {
    const fs::path root = SourceDir() / layer.folder;
    EXPECT_TRUE(fs::is_directory(root)) << root;
    if (!fs::is_directory(root)) return 0;
    int sources = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++sources;
        CheckIncludes(layer, entry.path());
    }
    EXPECT_GT(sources, 0) << "no sources under " << root;
    return sources;
}

class IncludeLayers : public ::testing::TestWithParam<Layer> {};

TEST_P(IncludeLayers, EverySourceIncludesOnlyTheLayersBelowIt) {
    CheckFolder(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Folders, IncludeLayers, ::testing::ValuesIn(kLayers),
                         [](const auto& info) { return std::string(info.param.folder); });

// The core's tests and the support they include, which is held to the same rule.
TEST(IncludeLayers, CoreTestsIncludeOnlyTheCoreAndItsTestSupport) {
    CheckFolder(kCoreTests);
    for (std::string_view header : kCoreTestSupport)
        CheckIncludes(kCoreTests, SourceDir() / "tests" / header);
}

}  // namespace
}  // namespace keldan
