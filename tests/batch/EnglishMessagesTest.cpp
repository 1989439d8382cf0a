/*
 * Checks that the language of the messages follows the user's choice while the files written stay
 * byte for byte the same. Two tests run studies inside this process: they set the language with
 * SetTextLanguage, call run and read what it left in out_ and err_. The last test starts
 * keldan-batch as a child process under a named locale and reads its two streams back from files.
 * Both ways compare the results file with one and the same fixture.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "resources/StringTable.h"
#include "support/BatchRun.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::SourceDir;

class EnglishMessages : public testing::BatchRunTest {
  protected:
    EnglishMessages() : BatchRunTest("keldan-batch-english") {}
    // The language is state of the whole process, so it is put back to Russian lest a test that
    // follows inherit English.
    void TearDown() override { SetTextLanguage(TextLanguage::Russian); }

    // keldan-batch itself under the locale named, its standard output and error in files.
    int runUnder(const char* locale, const std::vector<std::string>& args) {
        // The redirected streams and the changed environment stay in the child; the test process
        // keeps its own. LC_ALL outranks LC_MESSAGES, which outranks LANG, so the first two are
        // removed for LANG to decide.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Mode "w" empties both files, so output() and errors() tell of the latest run only. A
            // failed redirection ends the child with 126, which matches neither the 0 nor the 1
            // the tests expect.
            if (!std::freopen((dir_ / "out.txt").c_str(), "w", stdout) ||
                !std::freopen((dir_ / "err.txt").c_str(), "w", stderr))
                ::_exit(126);
            ::unsetenv("LC_MESSAGES");
            ::setenv("LANG", locale, 1);
            ::unsetenv("LC_ALL");
            testing::ExecBatch(args, locale);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code; -1 then fails either expected value.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string output() { return ReadBytes(dir_ / "out.txt"); }
    std::string errors() { return ReadBytes(dir_ / "err.txt"); }
};

const fs::path kFixture = "tests/report/fixtures/startup_integrated.res";

TEST_F(EnglishMessages, TheStartupStudyTellsInEnglishAndWritesTheRussianResultsFile) {
    SetTextLanguage(TextLanguage::English);
    const fs::path report = dir_ / "k.res";
    ASSERT_EQ(
        run({(SourceDir() / "examples/startup-study.json").string(), "--report", report.string()}),
        0)
        << err_.str();
    const std::string out = out_.str();
    // Position 0 means the output begins with the question; the later searches accept their text
    // at any place.
    EXPECT_EQ(out.find("[Attention]\nCalculate the tuning?\n\n"), 0u) << out;
    EXPECT_NE(out.find("[Information]\nTotal moment of inertia J = 0.0601000 kg*m^2\n"
                       "Electromechanical time constant Tm = 0.0439510 s\n\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[Information]\nThe system has been integrated.\n\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(report), ReadBytes(SourceDir() / kFixture));
}

// The figures file is data: its criterion names are the same in either language.
TEST_F(EnglishMessages, TheFiguresFileIsTheSameInEitherLanguage) {
    const std::string study = (SourceDir() / "examples/startup-study.json").string();
    std::string figures[2];
    for (TextLanguage language : {TextLanguage::Russian, TextLanguage::English}) {
        SetTextLanguage(language);
        const fs::path path = dir_ / (language == TextLanguage::English ? "en.json" : "ru.json");
        ASSERT_EQ(run({study, "--report", (dir_ / "k.res").string(), "--figures", path.string(),
                       "--quiet"}),
                  0)
            << err_.str();
        // The comparison serves as the index: Russian goes to 0, English to 1.
        figures[language == TextLanguage::English] = ReadBytes(path);
    }
    // Equality alone would also hold for two empty files or two English ones, so the Russian name
    // is looked for first.
    EXPECT_NE(figures[0].find("\"criterion\": \"симметричный оптимум\""), std::string::npos)
        << figures[0];
    EXPECT_EQ(figures[1], figures[0]);
}

struct LocaleRun {
    const char* locale;
    const char* asked;    // the question of the tuning in the locale's language
    const char* refusal;  // the refusal of an integration time of -1
    const char* unknown;  // the runner's own refusal of an unknown option
};

TEST_F(EnglishMessages, KeldanBatchFollowsTheLocaleAndKeepsTheResultsFile) {
    // The C locale is expected to give the same Russian texts as ru_RU.UTF-8.
    const LocaleRun runs[] = {
        {"en_US.UTF-8", "[Attention]\nCalculate the tuning?\n\n",
         "The integration time -1.0000000 s is not a positive number.",
         "Unknown command-line option: --fast\nUsage: keldan-batch [--report FILE]"},
        {"ru_RU.UTF-8", "[Внимание]\nРассчитывать настройку ?\n\n",
         "Время интегрирования -1.0000000 с не является положительным числом.",
         "Неизвестный параметр командной строки: --fast\nИспользование: keldan-batch [--report "
         "ФАЙЛ]"},
        {"C", "[Внимание]\nРассчитывать настройку ?\n\n",
         "Время интегрирования -1.0000000 с не является положительным числом.",
         "Неизвестный параметр командной строки: --fast\nИспользование: keldan-batch [--report "
         "ФАЙЛ]"},
    };
    const std::string example = (SourceDir() / "examples/startup-study.json").string();
    const fs::path refused = write("refused.json", R"({"integration": {"IntTime": -1}})");
    for (const LocaleRun& r : runs) {
        SCOPED_TRACE(r.locale);
        // Each locale gets its own file, such as en_US.UTF-8.res: runs append their sections, and
        // a shared file would no longer equal the fixture.
        const fs::path report = dir_ / (std::string(r.locale) + ".res");
        ASSERT_EQ(runUnder(r.locale, {example, "--report", report.string()}), 0) << errors();
        EXPECT_EQ(output().find(r.asked), 0u) << output();
        EXPECT_EQ(ReadBytes(report), ReadBytes(SourceDir() / kFixture));

        const fs::path none = dir_ / (std::string(r.locale) + "-refused.res");
        EXPECT_EQ(runUnder(r.locale, {refused.string(), "--report", none.string()}), 1);
        // The streams are joined, so the refusal may come on either one.
        EXPECT_NE((output() + errors()).find(r.refusal), std::string::npos) << output() << errors();
    }
}

}  // namespace
}  // namespace keldan::batch
