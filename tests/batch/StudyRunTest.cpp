/*
 * The batch runner is called inside the test process through the fixture's run(), which returns
 * the exit code and leaves the printed text in out_ and err_. Studies and reports live in the
 * fixture's directory dir_. Results are compared with those of the window's own commands, called
 * directly with scripted answers, and with a stored results file. The tests also fix the exit
 * codes: 0 for a finished study, 1 when a command refuses its data after earlier variants were
 * saved, and 2 for bad options or a bad file, before any variant runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchMain.h"
#include "commands/IntegrationCommand.h"
#include "commands/ParamsDialog.h"
#include "commands/RegulatorTuning.h"
#include "commands/SaveReport.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/IntegrationRun.h"
#include "report/Cp866.h"
#include "support/BatchRun.h"
#include "support/ScriptedConversation.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::SourceDir;

// The section heading's word, Latin letters in it as the results file writes them.
std::string Cp866(std::string_view utf8) {
    // Results files are written in CP866 while this source is UTF-8, so a Cyrillic text has to be
    // encoded before it is searched for in their bytes.
    return EncodeCp866(utf8).value();
}

size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    // The search moves on by one character after a hit, so overlapping hits count: "aa" is found
    // twice in "aaa". The section headings searched for here cannot overlap.
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

class StudyRun : public testing::BatchRunTest {
  protected:
    StudyRun() : BatchRunTest("keldan-batch") {}
};

// The start-up study as a person runs it in the window: F3, F4, F6, F8, F2, each confirmed.
std::string StartupSectionByHand(const fs::path& report) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    // Stands for the setup dialog confirmed unchanged; the other steps call the commands
    // themselves.
    ApplySetupDefaults(s.config);
    testing::ScriptedConversation talk;
    // One answer for each command that asks: ok for the parameters, yes for the question whether
    // to calculate the tuning, ok for the integration. The calls below must keep this order, also
    // because tuning works from the parameters and integration from the tuned regulators.
    talk.ok().yes().ok();
    EXPECT_EQ(RunParamsCommand(s, talk), 1);
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 1);
    EXPECT_TRUE(SaveReport(s, working.VariantNo, talk, report.string()));
    return ReadBytes(report);
}

TEST_F(StudyRun, ExampleStudyReproducesTheStartupStudySection) {
    const fs::path report = dir_ / "batch.res";
    ASSERT_EQ(run({(SourceDir() / "examples/startup-study.json").string(), "--report",
                   report.string(), "--quiet"}),
              0)
        << err_.str();
    EXPECT_TRUE(out_.str().empty());
    const std::string bytes = ReadBytes(report);
    // The two comparisons catch different changes. This one shows that the batch runner and the
    // commands agree; the stored file below also reveals a change that moves both of them
    // together.
    EXPECT_EQ(bytes, StartupSectionByHand(dir_ / "byhand.res"));
    EXPECT_EQ(bytes, ReadBytes(SourceDir() / "tests/report/fixtures/startup_integrated.res"));
    // A section opens with five empty lines, and their CR LF pairs must reach the file untouched.
    EXPECT_EQ(bytes.substr(0, 10), "\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(StudyRun, PrintsEveryMessageBoxUnlessQuiet) {
    const fs::path study = write("s.json", "{}");
    ASSERT_EQ(run({study.string(), "--report", (dir_ / "k.res").string()}), 0) << err_.str();
    const std::string out = out_.str();
    // Position 0 means that nothing is printed before this question: the setup and parameters
    // dialogs show no message box when their answers are accepted.
    EXPECT_EQ(out.find("[Внимание]\nРассчитывать настройку ?\n\n"), 0u);
    EXPECT_NE(out.find("[Информация]\nПриведенный момент инерции Jp = 0.0601000 кг*м^2\n"
                       "Электромеханическая постоянная времени Tm = 0.0439510 c\n\n"),
              std::string::npos);
    EXPECT_NE(out.find("[Информация]\nСистема проинтегрирована.\n\n"), std::string::npos);
    EXPECT_NE(out.find("[Информация]\nРезультаты сохранены в файле 'Keldan.res'.\n\n"),
              std::string::npos);
    // Printed messages end their lines with LF alone, unlike the report, which uses CR LF.
    EXPECT_EQ(out.find('\r'), std::string::npos);
}

TEST_F(StudyRun, VariantsRunInOneSessionAndNumberTheirSections) {
    const fs::path study = write("s.json", R"([{}, {"integration": {"method": "rk4"}}, {}])");
    const fs::path report = dir_ / "k.res";
    ASSERT_EQ(run({study.string(), "--report", report.string(), "--quiet"}), 0) << err_.str();
    const std::string bytes = ReadBytes(report);
    const std::string heading = std::string(31, ' ') + Cp866("Bapиaнт");
    EXPECT_EQ(Count(bytes, heading), 3u);
    // The line end belongs to the search text: without it, "1" would also match the start of a
    // longer number.
    EXPECT_NE(bytes.find(heading + "   1\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(heading + "   3\r\n"), std::string::npos);
    // A second run appends and counts from 1 again.
    ASSERT_EQ(run({study.string(), "--report", report.string(), "--quiet"}), 0);
    EXPECT_EQ(Count(ReadBytes(report), heading + "   1\r\n"), 2u);
}

TEST_F(StudyRun, RefusedCommandStopsAfterTheSectionsWritten) {
    // Criterion 0 is the oscillation index, whose formulas need Msk - 1 to be nonzero. Msk = 1 is
    // a valid number, so the file passes its checks and the refusal comes from the tuning of the
    // second variant.
    const fs::path study =
        write("s.json", R"([{}, {"setup": {"SpeedTuneKind": 0}, "params": {"Msk": 1}}, {}])");
    const fs::path report = dir_ / "k.res";
    EXPECT_EQ(run({study.string(), "--report", report.string(), "--quiet"}), 1);
    EXPECT_EQ(err_.str(),
              "вариант 2: расчет настройки: Величина Mск - 1 равна нулю или не является "
              "числом.\nРасчет настройки невозможен.\n");
    // The first variant was saved before the second began, and the third never ran.
    EXPECT_EQ(Count(ReadBytes(report), Cp866("Bapиaнт")), 1u);
}

// Data the commands refuse as outside their rules end the batch run with 1, after the
// sections already written, as a refused divisor does.
TEST_F(StudyRun, RunsThatWouldBlowUpExitWithOneAfterTheSectionsWritten) {
    struct Case {
        const char* variant;
        const char* reason;
    };
    // Three ways to be refused at run time: an integration that diverges on its way, an
    // integration time that is not positive, and an oscillation index of 0.5. The last differs
    // from the zero divisor above: Msk - 1 is -0.5 there, and the rule that the index exceeds 1
    // refuses it.
    const Case cases[] = {
        {R"({"integration": {"IntParam": 0.15, "method": "trapezoid"}})",
         "вариант 2: интегрирование: Интегрирование расходится: к моменту 0.0746667 с величина "
         "\"Напряжение якоря двигателя\" по модулю превысила 1.125e+10\n"},
        {R"({"integration": {"IntTime": 0}})",
         "вариант 2: интегрирование: Время интегрирования 0.0000000 с не является положительным "
         "числом.\nИнтегрирование невозможно.\n"},
        {R"({"setup": {"SpeedTuneKind": 0}, "params": {"Msk": 0.5}})",
         "вариант 2: расчет настройки: Показатель колебательности Mск = 0.5000000 должен быть "
         "больше 1:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const fs::path study = write("s.json", std::string("[{}, ") + c.variant + "]");
        const fs::path report = dir_ / "k.res";
        // Reports are appended to, so a file left by the previous case would add its section and
        // the count below would be 2.
        fs::remove(report);
        EXPECT_EQ(run({study.string(), "--report", report.string(), "--quiet"}), 1);
        // rfind with position 0 tests for a prefix. The reasons in the table give the start of the
        // message, not the whole of it.
        EXPECT_EQ(err_.str().rfind(c.reason, 0), 0u) << err_.str();
        EXPECT_EQ(Count(ReadBytes(report), Cp866("Bapиaнт")), 1u);
    }
}

TEST_F(StudyRun, PositionDesignThatCannotBeMetEndsWithItsWarning) {
    // The limit is a third of the speed loop's crossover: 636.376 / 3 is about 212.1, so 250 is
    // too much. The study holds no further attempt, so the run ends with the warning instead of
    // asking again.
    const fs::path study =
        write("s.json", R"({"setup": {"PosLoopOn": 1}, "tuning": {"mode": "quality",
                             "Dobr": 250}})");
    const fs::path report = dir_ / "k.res";
    EXPECT_EQ(run({study.string(), "--report", report.string(), "--quiet"}), 1);
    EXPECT_NE(err_.str().find("расчет настройки: Частота среза скоростного контура = "
                              "636.3762817 рад/с.\nВеличина добротности д.б. не более 1/3"),
              std::string::npos)
        << err_.str();
    // The first variant already fails, so no section is written and the report is not even
    // created.
    EXPECT_FALSE(fs::exists(report));
}

TEST_F(StudyRun, PositionDesignAnswersReachTheirDialogs) {
    struct Path {
        const char* tuning;
        const char* shows;  // a line only this path's result message holds
    };
    // Vmax/Epos = 125 passes Wcs/3 and the P design by the dynamic error is accepted; 250
    // fails it, and the PI design by the answers for the additional data follows.
    const Path paths[] = {
        {R"("mode": "error", "Epos": 0.02, "Vmax": 2.5, "Amax": 1)",
         "Добротность = 125.0000000.\n"},
        {R"("mode": "error", "Epos": 0.02, "Vmax": 5, "Amax": 1, "additional": "crossover",
            "Wcp": 31.4)",
         "Показатель колебательности = 1.0534211.\nУ Вас будет ПИ-регулятор в контуре "
         "положения.\n"},
        {R"("mode": "error", "Epos": 0.02, "Vmax": 5, "Amax": 1, "additional": "oscillation",
            "Mp": 1.1)",
         "Частота среза  контура положения = 23.4520760 рад/с.\nУ Вас  ПИ-регулятор в контуре "
         "положения.\n"},
        {R"("mode": "quality", "Dobr": 31.4)",
         "Коэффициент усиления регулятора положения Kрп = 1.5072000\n"},
    };
    // With the limit near 212.1, 2.5 / 0.02 = 125 passes and 5 / 0.02 = 250 does not. The two PI
    // rows mirror each other: the second gives the crossover and gets the oscillation index, the
    // third gives the index and gets the crossover.
    for (const Path& p : paths) {
        SCOPED_TRACE(p.tuning);
        const fs::path study = write(
            "s.json", std::string(R"({"setup": {"PosLoopOn": 1}, "tuning": {)") + p.tuning + "}}");
        // Run without --quiet, since the expected lines appear in the message boxes printed to
        // out_.
        ASSERT_EQ(run({study.string(), "--report", (dir_ / "k.res").string()}), 0) << err_.str();
        EXPECT_NE(out_.str().find(p.shows), std::string::npos) << out_.str();
    }
}

TEST_F(StudyRun, AdjustmentReachesTheReportAndAClosedFieldIsRefused) {
    const fs::path study = write("s.json", R"({"adjust": {"Kpc": 50}})");
    const fs::path report = dir_ / "k.res";
    ASSERT_EQ(run({study.string(), "--report", report.string(), "--quiet"}), 0) << err_.str();
    // The adjusted gain replaces the calculated one in the report. The trailing spaces keep a
    // longer number such as 500 from matching.
    EXPECT_NE(ReadBytes(report).find("Kpc = 50   "), std::string::npos);

    const fs::path closed = write("c.json", R"({"adjust": {"Kpp": 2}})");
    // The position regulator's gain is closed while there is no position loop. This is noticed
    // when the dialog is answered, after the variant has started, so the exit code is 1 and not
    // the 2 of a faulty file.
    EXPECT_EQ(run({closed.string(), "--report", report.string(), "--quiet"}), 1);
    EXPECT_EQ(err_.str(),
              "подстройка регуляторов: Поле \"Kрп =\" диалога \"Подстройка регуляторов\" "
              "закрыто для ввода в этой настройке.\n");
}

TEST_F(StudyRun, CsvHoldsTheLastTableSoThatItReadsBackExactly) {
    // The two methods give different tables, so the CSV shows which run it came from. It also
    // shows that the integration method is not carried over: the empty second variant returns to
    // the trapezoid rule after rk4.
    const fs::path study = write("s.json", R"([{"integration": {"method": "rk4"}}, {}])");
    const fs::path csv = dir_ / "t.csv";
    ASSERT_EQ(run({study.string(), "--report", (dir_ / "k.res").string(), "--csv", csv.string(),
                   "--quiet"}),
              0);
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    testing::ScriptedConversation talk;
    talk.ok().yes().ok();
    RunParamsCommand(s, talk);
    TuneRegulators(s, s, working.Choice, talk);
    RunIntegration(s, s, s, working.Choice, talk);  // the last variant's trapezoid run
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "t,w,Ia,Ua,Urt,Urs,phi,wLoad,phiLoad");
    // Maps a CSV column to a column of the results table. Time is column 8 of the table but comes
    // first in the file, and the rest keep their order.
    const int order[kResultColumns] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
    int rows = 0;
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::string cell;
        for (int c = 0; c < kResultColumns; ++c) {
            ASSERT_TRUE(std::getline(cells, cell, ','));
            float value = 0;  // the CSV's C form, read whatever the test's locale
            std::from_chars(cell.data(), cell.data() + cell.size(), value);
            // Compared without tolerance: the text must hold enough digits to give back the very
            // same float.
            EXPECT_EQ(value, s.table[rows].column(order[c])) << "row " << rows << " column " << c;
        }
        ++rows;
    }
    EXPECT_EQ(rows, kResultRows);
}

// Texts a person never means as a number once ran the study with NaN or infinity in the fields
// and every row after them; now they are faults of the file, found before anything runs.
TEST_F(StudyRun, WordsAndNumbersBeyondTheFloatRangeAreFaultsOfTheFile) {
    const fs::path report = dir_ / "k.res";
    // The elements are pasted into the JSON as they stand, so those with inner quotes arrive as
    // strings and the bare 1e39 and 1e-50 as numbers. Both forms must be refused.
    for (const char* typed :
         {R"("nan")", R"("inf")", R"("Infinity")", R"("1e39")", "1e39", R"("7abc")", R"("2,53 Нм")",
          R"("0x10")", R"("1e-50")", "1e-50", R"(" ")"}) {
        const fs::path study =
            write("s.json",
                  std::string(R"({"setup": {"ExtTorqueOn": 1}, "params": {"Mv": )") + typed + "}}");
        EXPECT_EQ(run({study.string(), "--report", report.string()}), 2) << typed;
        EXPECT_NE(err_.str().find("params.Mv: "), std::string::npos) << err_.str();
        // The run is not quiet, so a single variant that had started would have printed its tuning
        // question here.
        EXPECT_TRUE(out_.str().empty()) << typed;
        EXPECT_FALSE(fs::exists(report)) << typed;
    }
}

// A decimal comma in a study's text is the number a person means: the same report as the JSON
// number, and not the report of the digits before the comma.
TEST_F(StudyRun, ADecimalCommaInATextIsTheNumber) {
    // Numbers the results files. A shared file would grow with each run, and the comparisons would
    // then see earlier sections too.
    int runs = 0;
    // Both arguments are JSON fragments, so the caller decides by the inner quotes whether a value
    // is a text or a number.
    const auto report = [&](const std::string& ra, const std::string& intTime) {
        const fs::path res = dir_ / ("k" + std::to_string(++runs) + ".res");
        const fs::path study =
            write("s.json", R"({"params": {"Ra": )" + ra + R"(}, "integration": {"IntTime": )" +
                                intTime + "}}");
        EXPECT_EQ(run({study.string(), "--report", res.string()}), 0) << err_.str();
        return ReadBytes(res);
    };
    const std::string comma = report(R"("2,6")", R"(" 0,1 ")");
    EXPECT_EQ(comma, report("2.6", "0.1"));
    // These two show that the report depends on both values. Without them the equality above would
    // also hold if the fields were ignored or cut at the comma, 2,6 being read as 2.
    EXPECT_NE(comma, report("2", "0.1"));
    EXPECT_NE(comma, report("2.6", "0.2"));
}

TEST_F(StudyRun, BadOptionsAndBadFilesExitWithTwoBeforeAnythingIsWritten) {
    const fs::path report = dir_ / "k.res";
    EXPECT_EQ(run({"--verbose", "x.json"}), 2);
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({(dir_ / "missing.json").string(), "--report", report.string()}), 2);
    EXPECT_NE(err_.str().find("файл исследования не открыт"), std::string::npos);
    // A directory has a message of its own, because on Linux opening one for reading can succeed
    // and the failure would come later and be less clear.
    EXPECT_EQ(run({dir_.string(), "--report", report.string()}), 2);
    EXPECT_EQ(err_.str(), dir_.string() + ": это каталог, а не файл исследования.\n");
    // A fault in a later variant stops the study before the first one runs.
    const fs::path bad = write("b.json", R"([{}, {"params": {"Ra": "x"}}])");
    EXPECT_EQ(run({bad.string(), "--report", report.string()}), 2);
    EXPECT_EQ(err_.str(), bad.string() +
                              ": вариант 2: params.Ra: текст \"x\" не принят: это не "
                              "число.\n");
    EXPECT_TRUE(out_.str().empty());
    // None of the runs above was allowed to create the report, so this one check covers the
    // missing file and the directory as well.
    EXPECT_FALSE(fs::exists(report));
}

}  // namespace
}  // namespace keldan::batch
