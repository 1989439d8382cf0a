// The speed loop's tuning criterion in a study file: by its index in the setup dialog's list or
// by its name, each valid only where the dialog offers it for the configuration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/BatchMain.h"
#include "batch/SetupAnswers.h"
#include "batch/Study.h"
#include "batch/StudyCheck.h"
#include "commands/WorkingState.h"
#include "core/DriveState.h"

namespace keldan::batch {
namespace {

struct CriterionCase {
    const char* setup;  // the study's setup group
    int tuneKind;       // the configuration's SpeedTuneKind after OK; -1: refused
};

// The lists of the dialog: PI current and PI speed regulators offer the oscillation index and
// the symmetric optimum, a P current regulator with a PI speed one the oscillation index and the
// modular optimum, a relay current regulator with a PI speed one the oscillation index alone,
// a P speed regulator or no current loop the modular optimum alone.
constexpr const char* kPiPi =
    "в этой настройке список критериев содержит только 0 \"oscillation\" (пок-ль "
    "колебательности), 1 \"symmetric\" (симметричный оптимум).";
constexpr const char* kPPi =
    "в этой настройке список критериев содержит только 0 \"oscillation\" (пок-ль "
    "колебательности), 1 \"modular\" (модульный оптимум).";
constexpr const char* kModularOnly =
    "в этой настройке список критериев содержит только 0 \"modular\" (модульный оптимум).";
constexpr const char* kRelayPi =
    "в этой настройке список критериев содержит только 0 \"oscillation\" (пок-ль "
    "колебательности).";

std::string NotInTheList(const char* name, const char* list) {
    return std::string("ключ setup.SpeedTuneKind: критерия \"") + name + "\" нет в списке; " + list;
}

TEST(SpeedCriterion, ByNameOrIndexWhereTheDialogOffersIt) {
    const CriterionCase cases[] = {
        {R"("SpeedTuneKind": "oscillation")", 0},
        {R"("SpeedTuneKind": "symmetric")", 1},
        {R"("SpeedTuneKind": 1)", 1},
        {R"("SpeedTuneKind": 0)", 0},
        {R"("CurRegKind": "P", "SpeedTuneKind": "modular")", 1},
        {R"("CurRegKind": "P", "SpeedTuneKind": "oscillation")", 0},
        {R"("CurRegKind": "relay", "SpeedTuneKind": "oscillation")", 0},
        {R"("SpeedRegKind": "P", "SpeedTuneKind": "modular")", 0},
        {R"("CurLoopOn": 0, "SpeedTuneKind": "modular")", 0},
        // Names the list of the configuration does not hold, and names of no criterion.
        {R"("SpeedTuneKind": "modular")", -1},
        {R"("CurRegKind": "P", "SpeedTuneKind": "symmetric")", -1},
        {R"("CurRegKind": "relay", "SpeedTuneKind": "modular")", -1},
        {R"("SpeedRegKind": "P", "SpeedTuneKind": "symmetric")", -1},
        {R"("CurLoopOn": 0, "SpeedTuneKind": "oscillation")", -1},
        {R"("SpeedTuneKind": "P")", -1},
        {R"("SpeedTuneKind": "PI")", -1},
        {R"("SpeedTuneKind": "crossover")", -1},
        {R"("SpeedTuneKind": "Symmetric")", -1},
        {R"("SpeedTuneKind": "симметричный оптимум")", -1},
        {R"("SpeedTuneKind": "")", -1},
    };
    for (const CriterionCase& c : cases) {
        SCOPED_TRACE(c.setup);
        std::string error;
        const auto study = ParseStudy(std::string(R"({"setup": {)") + c.setup + "}}", error);
        ASSERT_TRUE(study) << error;
        DriveState s = MakeStartupState();
        ShellWorkingState working;
        const bool answered =
            AnswerSetupDialog(s.config, working.SetupDefaultsPending, study->variants[0], error);
        EXPECT_EQ(answered, c.tuneKind >= 0) << error;
        if (answered) {
            EXPECT_EQ(s.config.SpeedTuneKind, c.tuneKind);
        }
    }
}

// A refusal names what was asked and every criterion the list offers, by index and by name.
TEST(SpeedCriterion, RefusalNamesTheCriteriaOffered) {
    const std::pair<const char*, std::string> cases[] = {
        {R"("SpeedTuneKind": "P")", NotInTheList("P", kPiPi)},
        {R"("SpeedTuneKind": "modular")", NotInTheList("modular", kPiPi)},
        {R"("SpeedTuneKind": 2)", std::string("ключ setup.SpeedTuneKind: ") + kPiPi},
        {R"("SpeedTuneKind": -1)", std::string("ключ setup.SpeedTuneKind: ") + kPiPi},
        {R"("CurRegKind": "P", "SpeedTuneKind": "symmetric")", NotInTheList("symmetric", kPPi)},
        {R"("SpeedRegKind": "P", "SpeedTuneKind": "crossover")",
         NotInTheList("crossover", kModularOnly)},
        {R"("CurRegKind": "relay", "SpeedTuneKind": 1)",
         std::string("ключ setup.SpeedTuneKind: ") + kRelayPi},
    };
    for (const auto& [setup, message] : cases) {
        SCOPED_TRACE(setup);
        std::string error;
        const auto study = ParseStudy(std::string(R"({"setup": {)") + setup + "}}", error);
        ASSERT_TRUE(study) << error;
        EXPECT_FALSE(CheckStudyAgainstDialogs(*study, error));
        EXPECT_EQ(error, message);
    }
    std::string error;
    EXPECT_FALSE(ParseStudy(R"({"setup": {"SpeedTuneKind": 0.5}})", error));
    EXPECT_EQ(error,
              "setup.SpeedTuneKind: значение должно быть номером критерия в списке или его "
              "названием (modular, symmetric, oscillation).");
}

// From the command line: a criterion the list does not offer is a fault of the file, and
// nothing runs; a name the list offers runs the study.
TEST(SpeedCriterion, StudyFileAskingForAnotherCriterionIsNotRun) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "keldan-criterion-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path report = dir / "k.res";
    auto runWith = [&](const std::string& setup, std::ostringstream& err) {
        const fs::path study = dir / "s.json";
        std::ofstream(study) << R"({"setup": {)" + setup + "}}";
        const std::string s = study.string(), r = report.string();
        const char* argv[] = {"keldan-batch", s.c_str(), "--report", r.c_str(), "--quiet"};
        std::ostringstream out;
        return BatchMain(5, argv, out, err);
    };
    std::ostringstream refused, ran;
    EXPECT_EQ(runWith(R"("SpeedTuneKind": "P")", refused), 2);
    EXPECT_EQ(refused.str(), (dir / "s.json").string() + ": " + NotInTheList("P", kPiPi) + "\n");
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(runWith(R"("SpeedTuneKind": "symmetric")", ran), 0) << ran.str();
    EXPECT_TRUE(fs::exists(report));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace keldan::batch
