/*
 * Shell commands are run by their ids with scripted answers, and the StudyRecorder stands between
 * the shell and the script, so it sees each dialog and its answer. The study it builds is written
 * as text, parsed and run by RunStudy, and the results file must match the one the session saved,
 * byte for byte. The other direction is tested too: a study given to opened() supplies the initial
 * values of the dialogs. Each command has to be enclosed in beginCommand and endCommand, which
 * Session::key does.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "batch/SetupAnswers.h"
#include "batch/StudyRecorder.h"
#include "batch/StudyRunner.h"
#include "batch/StudyWriter.h"
#include "commands/AdjustDialog.h"
#include "commands/CommandAvailability.h"
#include "commands/IntegrationDialog.h"
#include "commands/PositionDialogs.h"
#include "commands/RelayDialog.h"
#include "commands/Shell.h"
#include "core/ParamLabels.h"
#include "core/RealismLabels.h"
#include "support/ScratchFiles.h"
#include "support/ScriptedConversation.h"

namespace keldan::batch {
namespace {

namespace fs = std::filesystem;
using keldan::testing::ScriptedConversation;

// The shell needs a view to be constructed. This one ignores the calls, so the tests depend on the
// drive's state, the dialogs and the results file, and no window is needed.
class NoView : public ShellView {
    void repaintGraph() override {}
    void openResultsTable(int) override {}
    void showAbout() override {}
    void showHelpIndex() override {}
    void showHelpOnHelp() override {}
    void showHelpTopic(int) override {}
    void closeWindow() override {}
    void showTransientFigures(const RunAnalysis&) override {}
    void showFrequencyResponse() override {}
};

using testing::ReadBytes;

// The window's session: the shell's commands by their keys, each seen by the recorder as the
// window sees it.
struct Session {
    // Members are initialised in the order of declaration, and that order matters: the recorder is
    // built on person, and the shell on state, recorder and view.
    DriveState state = MakeStartupState();
    ScriptedConversation person;
    StudyRecorder recorder{person};
    NoView view;
    // The shell is given the recorder as its conversation and not person. Passing person directly
    // would still run the commands, but the recorder would see no answers.
    Shell shell{state, recorder, view};

    // A true result from run() does not mean that the dialogs were confirmed: the tuning cancelled
    // in the last test passes this assertion too. The outcome comes from lastCommandDone(), and
    // endCommand needs it to tell answers to keep from answers to drop.
    void key(CommandId id) {
        recorder.beginCommand(id);
        ASSERT_TRUE(shell.run(id)) << id;
        recorder.endCommand(id, shell.lastCommandDone());
    }
};

ScriptedConversation::SetupAnswer SetupOf(const Variant& v) {
    // The variant is captured by copy because the answer is called later, when the local variants
    // of Sessions() no longer exist. The lambda returns true even if AnswerSetup fails; the
    // failure is then already recorded by the EXPECT.
    return [v](SetupDialog& dialog) {
        std::string error;
        EXPECT_TRUE(AnswerSetup(dialog, v, error)) << error;
        return true;
    };
}

struct ByKeys {
    const char* name;
    // The person's answers, scripted before the keys are pressed.
    std::function<void(ScriptedConversation&)> script;
    // The order must agree with the script, since answers are taken one after another by whichever
    // dialog opens next. Save has no scripted answer in these sessions.
    std::vector<CommandId> keys;
    // The first attempt is included, so 1 stands also for studies without a position loop.
    size_t attempts;  // of the position design in the saved study
};

std::vector<ByKeys> Sessions() {
    Variant position;
    position.setup[kPosLoopOn] = 1;
    Variant relay;
    relay.setup[kCurLoopOn] = 1;
    // 2 is the relay regulator, the number that "relay" has in a study file.
    relay.setup[kCurRegKind] = 2;
    Variant elastic;
    elastic.setup[kPosLoopOn] = 1;
    elastic.setup[kElasticLoadOn] = 1;
    return {
        {"the start-up study",
         [](ScriptedConversation& p) { p.setupWith(SetupOf(Variant{})).ok().yes().ok(); },
         {cmd::Setup, cmd::Params, cmd::Tuning, cmd::Integration, cmd::Save},
         1},
        {"a position design retried once after its warning",
         [position](ScriptedConversation& p) {
             // One Tuning key consumes both rounds: the quality factor 250 draws the warning, the
             // command asks for the mode again, and 31.4 is accepted. That gives two attempts from
             // a single command.
             p.setupWith(SetupOf(position))
                 .ok({{param::Jn.control(), "0.1"}})
                 .yes()
                 .okChoice(0)
                 .ok({{kQualityFactorField, "250"}})
                 .okChoice(0)
                 .ok({{kQualityFactorField, "31.4"}})
                 .ok({{kIntTimeField, "0.1"}}, 1);
         },
         {cmd::Setup, cmd::Params, cmd::Tuning, cmd::Integration, cmd::Save},
         2},
        {"a PI position design by its crossover, then by its index, adjusted",
         [elastic](ScriptedConversation& p) {
             // Here the retry resumes at the choice between crossover and oscillation index. The
             // error and the speed are not asked for again, so the script answers them once.
             p.setupWith(SetupOf(elastic))
                 .ok({{param::Cn.control(), "25000"}})
                 .yes()
                 .okChoice(1)
                 .ok({{kErrorField, "0.02"}, {kMaxSpeedField, "5"}})
                 .okChoice(0)
                 .ok({{kCrossoverField, "1"}})
                 .okChoice(1)
                 .ok({{kOscillationIndexField, "1.3"}})
                 .ok({{adjust::Kpp, "2.5"}})
                 .ok();
         },
         {cmd::Setup, cmd::Params, cmd::Tuning, cmd::Adjust, cmd::Integration, cmd::Save},
         2},
        {"a relay current regulator, tuned twice, parameters changed between",
         [relay](ScriptedConversation& p) {
             // Two Tuning commands still make one attempt, because attempts are the rounds within
             // a single command. The saved variant has to carry the later answers, such as the
             // band 700 in place of 500.
             p.setupWith(SetupOf(relay))
                 .ok()
                 .yes()
                 .ok({{kRelayBandField, "500"}})
                 .ok({{param::Jn.control(), "0.08"}, {param::Mv.control(), "35"}})
                 .yes()
                 .ok({{kRelayBandField, "700"}})
                 .ok({}, 1);
         },
         {cmd::Setup, cmd::Params, cmd::Tuning, cmd::Params, cmd::Tuning, cmd::Integration,
          cmd::Save},
         1},
        {"the drive as it is built: a limited converter, a digital controller, an encoder",
         [](ScriptedConversation& p) {
             p.setupWith(SetupOf(Variant{}))
                 .ok({{realism::Ud.id, "440"},
                      {realism::Ts.id, "0.0001"},
                      {realism::N.id, "4096"},
                      {realism::noise.id, "0.0005"},
                      {realism::kSeedField, "7"}})
                 .ok()
                 .yes()
                 .ok();
         },
         {cmd::Setup, cmd::Realism, cmd::Params, cmd::Tuning, cmd::Integration, cmd::Save},
         1},
    };
}

// What the window saves, run by the batch runner, writes the bytes the window's F2 wrote; the
// saved study opened and saved again is the same file.
TEST(StudyRecorder, SavedStudyRunsToTheWindowsResultsBytes) {
    for (const ByKeys& c : Sessions()) {
        SCOPED_TRACE(c.name);
        const testing::ScratchDir dir("keldan-recorder");
        const fs::path windowRes = dir / "window.res", batchRes = dir / "batch.res";
        Session w;
        w.shell.setResultsFile(windowRes.string());
        c.script(w.person);
        for (CommandId id : c.keys) w.key(id);
        // Both checks are needed: the first finds answers that no dialog took, the second dialogs
        // that had no answer. Either would mean that the session differs from the one the row
        // describes.
        EXPECT_TRUE(w.person.scriptDone());
        EXPECT_EQ(w.person.unscripted, 0);

        const std::string text = WriteStudy(w.recorder.study(w.state, w.shell.working()));
        std::string error;
        const auto study = ParseStudy(text, error);
        ASSERT_TRUE(study) << error << text;
        ASSERT_EQ(study->variants.size(), 1u);
        EXPECT_EQ(study->variants[0].laterAttempts.size() + 1, c.attempts) << text;
        // The options the drive was studied with are in the study, or none is.
        EXPECT_EQ(study->variants[0].realismGiven, w.state.realism != RealismOptions{}) << text;

        RunOptions options;
        options.reportPath = batchRes.string();
        options.quiet = true;
        // The batch run starts from a new state, so equal files prove that the study's text alone
        // carries what the session's results depend on.
        DriveState fresh = MakeStartupState();
        ShellWorkingState working;
        std::ostringstream out, err;
        EXPECT_EQ(RunStudy(*study, fresh, working, options, out, err), kStudyDone)
            << err.str() << text;
        const std::string windowBytes = ReadBytes(windowRes);
        // Without this, two missing or empty files would compare as equal.
        EXPECT_FALSE(windowBytes.empty());
        EXPECT_TRUE(ReadBytes(batchRes) == windowBytes) << text;

        Session again;
        // No command runs in this session, so the text can come back unchanged only if the
        // recorder keeps opened answers whose dialogs were never shown.
        again.recorder.opened(*study);
        EXPECT_EQ(WriteStudy(again.recorder.study(again.state, again.shell.working())), text);
    }
}

// An opened study's answers stand in the dialogs as they open, each attempt's in its turn; what
// the person confirms is then the window's answer.
TEST(StudyRecorder, OpenedAnswersAreTheDialogsInitialValues) {
    Session w;
    std::string error;
    const auto study = ParseStudy(
        R"({"setup": {"PosLoopOn": 1}, "tuning": {"attempts": [{"mode": "quality", "Dobr": 250},
            {"Dobr": "31.4"}]}, "integration": {"IntTime": "0.1", "method": "rk4"}})",
        error);
    ASSERT_TRUE(study) << error;
    w.recorder.opened(*study);
    // An ok() without fields confirms a dialog as it opened. After the yes() there are five: mode
    // and quality factor of the first attempt, the same pair for the second, and the integration.
    w.person.setupWith(SetupOf(study->variants[0])).ok().yes().ok().ok().ok().ok().ok();
    for (CommandId id : {cmd::Setup, cmd::Params, cmd::Tuning, cmd::Integration}) w.key(id);
    EXPECT_TRUE(w.person.scriptDone());
    std::vector<std::string> dobr;
    for (const Form& f : w.person.shown)
        if (f.id == kQualityFactorDialog) dobr.push_back(f.field(kQualityFactorField)->text);
    EXPECT_EQ(dobr, (std::vector<std::string>{"250", "31.4"}));
    const Form& integration = w.person.shown.back();
    ASSERT_EQ(integration.id, kIntegrationDialog);
    EXPECT_EQ(integration.field(kIntTimeField)->text, "0.1");
    ASSERT_TRUE(integration.choice);
    EXPECT_EQ(integration.choice->selected, 1);

    // Confirmed as they stood, they are the window's answers again.
    const Study saved = w.recorder.study(w.state, w.shell.working());
    // The first of the two listed attempts is held by the variant itself, so one is left in
    // laterAttempts.
    EXPECT_EQ(saved.variants[0].laterAttempts.size(), 1u);
    EXPECT_EQ(saved.variants[0].position.Dobr, "250");
    EXPECT_EQ(saved.variants[0].laterAttempts[0].position.Dobr, "31.4");
    EXPECT_EQ(saved.variants[0].method, 1);
}

// A cancelled tuning is no answer: the study keeps the design that stands.
TEST(StudyRecorder, CancelledCommandLeavesTheAnswersBefore) {
    Variant position;
    position.setup[kPosLoopOn] = 1;
    Session w;
    // The script covers two tunings: the first is confirmed with 20, the second is cancelled at
    // its quality factor dialog after the mode was already chosen.
    w.person.setupWith(SetupOf(position))
        .ok()
        .yes()
        .okChoice(0)
        .ok({{kQualityFactorField, "20"}})
        .yes()
        .okChoice(0)
        .cancel();
    for (CommandId id : {cmd::Setup, cmd::Params, cmd::Tuning, cmd::Tuning}) w.key(id);
    const Study saved = w.recorder.study(w.state, w.shell.working());
    EXPECT_EQ(saved.variants[0].position.Dobr, "20");
    // The abandoned round must not turn the study into a list of attempts either.
    EXPECT_FALSE(saved.variants[0].attemptsListed);
}

}  // namespace
}  // namespace keldan::batch
