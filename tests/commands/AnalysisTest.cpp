#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "commands/AnalysisTables.h"
#include "commands/CommandAvailability.h"
#include "commands/SetupDialog.h"
#include "commands/Shell.h"
#include "resources/StringTable.h"
#include "support/ScriptedConversation.h"
#include "support/StartupStudy.h"
#include "support/TuningFixtures.h"

namespace keldan {
namespace {

using testing::ScriptedConversation;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- The tables' contents ---------------------------------------------------------------------

const AnalysisRow* Row(const AnalysisTable& t, const std::string& start) {
    for (const AnalysisRow& r : t.rows)
        if (r.name.rfind(start, 0) == 0) return &r;
    return nullptr;
}

struct PromiseCase {
    TuningCriterion criterion;
    const char* name;       // as the footer names it
    const char* overshoot;  // in the table's "По критерию" column
    const char* phaseMargin;
};

TEST(AnalysisTables, TheCriterionsTextbookFiguresStandBesideTheComputedOnes) {
    const PromiseCase cases[] = {
        {TuningCriterion::ModularOptimum, "модульный оптимум", "4.3", "65.53"},
        {TuningCriterion::SymmetricOptimum, "симметричный оптимум", "43.4", "36.87"},
        {TuningCriterion::OscillationIndex, "показатель колебательности", "—", "—"},
        {TuningCriterion::QualityFactor, "добротность", "—", "—"},
    };
    for (const PromiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunAnalysis run;
        run.design.criterion = c.criterion;
        run.figures.reference.overshootPct = 12.5;
        const AnalysisTable t = TransientFiguresTable(run);
        const AnalysisRow* overshoot = Row(t, "Перерегулирование");
        ASSERT_NE(overshoot, nullptr);
        EXPECT_EQ(overshoot->value, "12.5");
        EXPECT_EQ(overshoot->promised, c.overshoot);
        EXPECT_NE(t.notes.back().find(c.name), std::string::npos);

        LoopResponse r;
        r.design.criterion = c.criterion;
        r.design.crossover = r.design.M = r.design.Dobr = kNaN;
        r.margins.phaseMarginDeg = 50;
        const AnalysisTable loop = LoopFiguresTable(r);
        const AnalysisRow* pm = Row(loop, "Запас по фазе");
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(pm->promised, c.phaseMargin);
    }
}

// The two optimums' step responses as the literature tabulates them, in units of the small time
// constant T = 1/(2 * crossover): the modular optimum peaks at 2*pi*T (its damped frequency is
// 1/(2T)) by 100 e^-pi % and settles into 2 % at 8.4 T; the symmetric optimum overshoots 43.4 %
// and settles into 2 % at 16.5 T. The settling times are published to a tenth of T (16.55 T is
// printed 16.5), hence their tolerance of 0.1 T; the closed forms' figures are met to the
// samples' 1e-5 T.
struct PromisedStepCase {
    TuningCriterion criterion;
    double overshootPct, overshootTol;
    double peakTimeT, peakTol;  // NaN: not checked
    double settling2T;
};

TEST(AnalysisTables, TheOptimumsPromiseTheTextbooksStepResponseScaledByTheCrossover) {
    const double pi = std::acos(-1.0);
    const PromisedStepCase cases[] = {
        {TuningCriterion::ModularOptimum, 100 * std::exp(-pi), 1e-3, 2 * pi, 1e-3, 8.4},
        {TuningCriterion::SymmetricOptimum, 43.4, 0.05, kNaN, 0, 16.5},
    };
    for (const PromisedStepCase& c : cases) {
        for (double crossover : {0.5, 50.0}) {
            SCOPED_TRACE(std::string(CriterionName(c.criterion)) + " at " +
                         std::to_string(crossover));
            LoopDesign d;
            d.criterion = c.criterion;
            d.crossover = crossover;
            const double T = 0.5 / crossover;
            const StepFigures f = PromisedStep(d);
            EXPECT_NEAR(f.overshootPct, c.overshootPct, c.overshootTol);
            if (!std::isnan(c.peakTimeT)) {
                EXPECT_NEAR(f.peakTime / T, c.peakTimeT, c.peakTol);
            }
            EXPECT_NEAR(f.settling2 / T, c.settling2T, 0.1);
            EXPECT_LT(f.riseTime, f.peakTime);
            EXPECT_LT(f.settling5, f.settling2);
        }
    }
    // No textbook loop, or no crossover to scale it: nothing promised.
    LoopDesign none;
    none.criterion = TuningCriterion::OscillationIndex;
    none.crossover = 10;
    EXPECT_TRUE(std::isnan(PromisedStep(none).settling2));
    none.criterion = TuningCriterion::ModularOptimum;
    none.crossover = kNaN;
    EXPECT_TRUE(std::isnan(PromisedStep(none).riseTime));

    // The table sets the times beside the run's.
    RunAnalysis run;
    run.design.criterion = TuningCriterion::ModularOptimum;
    run.design.crossover = 50;
    const AnalysisTable t = TransientFiguresTable(run);
    const StepFigures f = PromisedStep(run.design);
    EXPECT_EQ(Row(t, "Время нарастания")->promised, FormatC("%.4g", f.riseTime));
    EXPECT_EQ(Row(t, "Время установления ±2")->promised, FormatC("%.4g", f.settling2));
    EXPECT_EQ(Row(t, "Пик")->promised, "при t = " + FormatC("%.4g", f.peakTime) + " с");
    run.design.criterion = TuningCriterion::QualityFactor;
    EXPECT_EQ(Row(TransientFiguresTable(run), "Время установления ±5")->promised, "—");
}

TEST(AnalysisTables, AFigureThatDoesNotExistIsNamedSoAndNotGivenANumber) {
    RunAnalysis run;
    run.design.criterion = TuningCriterion::ModularOptimum;
    StepFigures& r = run.figures.reference;
    r.settling5 = 0.25;
    r.settling2 = kNaN;
    r.riseTime = kNaN;
    run.figures.disturbance.present = true;
    run.figures.disturbance.recoveryTime = kNaN;
    const AnalysisTable t = TransientFiguresTable(run);
    EXPECT_EQ(Row(t, "Время установления ±5")->value, "0.25");
    EXPECT_EQ(Row(t, "Время установления ±2")->value, "не установился");
    EXPECT_EQ(Row(t, "Время нарастания")->value, "нет");
    EXPECT_EQ(Row(t, "Время восстановления")->value, "не вернулась");

    // Without a torque step there is no load part to show.
    run.figures.disturbance.present = false;
    EXPECT_EQ(Row(TransientFiguresTable(run), "Время восстановления"), nullptr);
}

TEST(AnalysisTables, ARelayLoopGetsItsNoteAndNoFigures) {
    LoopResponse r;
    r.loop = Loop::Current;
    r.linear = false;
    r.design.criterion = TuningCriterion::ModularOptimum;
    const AnalysisTable t = LoopFiguresTable(r);
    EXPECT_TRUE(t.rows.empty());
    ASSERT_EQ(t.notes.size(), 2u);
    EXPECT_EQ(t.notes[1], NoLinearModelNote());
}

TEST(AnalysisTables, MarginsAndDesignOfALoopAsComputed) {
    LoopResponse r;
    r.loop = Loop::Position;
    r.design.criterion = TuningCriterion::CrossoverAndOscillationIndex;
    r.design.crossover = 50;
    r.design.M = 1.3;
    r.design.Dobr = kNaN;
    r.margins = {48.2, 41.5, 210, std::numeric_limits<double>::infinity(), 80.3, 1.27, 44};
    const AnalysisTable t = LoopFiguresTable(r);
    EXPECT_EQ(Row(t, "Частота среза")->value, "48.2");
    EXPECT_EQ(Row(t, "Частота среза")->promised, "Wcp = 50");
    EXPECT_EQ(Row(t, "Запас по амплитуде")->value, "∞");
    EXPECT_EQ(Row(t, "Полоса пропускания")->value, "80.3");
    EXPECT_EQ(Row(t, "Резонансный пик")->value, "1.27 при ω = 44");
    EXPECT_EQ(Row(t, "Резонансный пик")->promised, "не больше M = 1.3");
    EXPECT_EQ(Row(t, "Добротность"), nullptr);
}

TEST(AnalysisTables, APositionLoopTunedForAQualityFactorHasIt) {
    // The position design opens on the quality factor; OK takes the 31.4 1/s it offers.
    DriveState s = testing::WithPositionLoop(testing::kC2);
    ShellWorkingState working;
    ScriptedConversation talk;
    testing::AnswerCurrentSpeedTuning(talk, testing::kC2).okChoice(0).ok();
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    ASSERT_EQ(s.config.PosRegKind, kP);
    const std::vector<LoopResponse> loops = AnalyseLoops(s, FrequencyGrid(s, 400));
    ASSERT_EQ(loops.back().loop, Loop::Position);
    const AnalysisTable t = LoopFiguresTable(loops.back());
    const AnalysisRow* dobr = Row(t, "Добротность");
    ASSERT_NE(dobr, nullptr);
    EXPECT_EQ(dobr->promised, FormatC("%.4g", double(s.design.Dobr)));
    // The open loop's velocity gain, read where its integrator alone speaks, is the designed one:
    // the loops inside pass the grid's low end with their static gain.
    double shown = 0;  // the table's C form, read whatever the test's locale
    std::from_chars(dobr->value.data(), dobr->value.data() + dobr->value.size(), shown);
    EXPECT_NEAR(shown, s.design.Dobr, 0.01 * s.design.Dobr);
}

bool HasNote(const AnalysisTable& t, std::string_view start) {
    for (const std::string& n : t.notes)
        if (n.rfind(start, 0) == 0) return true;
    return false;
}

// A relay current regulator is set by its pass band: its footer names no criterion.
TEST(AnalysisTables, ARelayCurrentLoopNamesNoCriterion) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    s.config.CurRegKind = kRelay;
    ScriptedConversation talk;
    testing::AnswerCurrentSpeedTuning(talk, testing::kD2);
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    const std::vector<LoopResponse> loops = AnalyseLoops(s, FrequencyGrid(s, 400));
    ASSERT_EQ(loops.front().loop, Loop::Current);
    const AnalysisTable t = LoopFiguresTable(loops.front());
    ASSERT_FALSE(t.notes.empty());
    EXPECT_EQ(t.notes.front(), LoadString(str::RelayCurrentNoCriterion));
    for (const std::string& n : t.notes) EXPECT_EQ(n.find("оптимум"), std::string::npos) << n;
}

// The start-up speed loop with four times its gain (past its 9.4 dB gain margin): both views
// say the closed loop is unstable, and the margins' rows say so in place of a number.
TEST(AnalysisTables, AnUnstableLoopIsNamedAndGetsNoMargins) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    ScriptedConversation talk;
    testing::AnswerCurrentSpeedTuning(talk, testing::kC2);
    ASSERT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    const std::string unstableRow(LoadString(str::UnstableMark));
    const std::string loopNote(LoadString(str::ClosedLoopUnstable));
    const std::string runNote(LoadString(str::RunLoopUnstable));
    const std::string loopNoteStart = loopNote.substr(0, loopNote.find('%'));
    const std::string runNoteStart = runNote.substr(0, runNote.find('%'));
    for (float factor : {1.0f, 4.0f}) {
        SCOPED_TRACE(factor);
        DriveState tuned = s;
        tuned.regs.Kpc *= factor;
        const bool unstable = factor > 1;
        const AnalysisTable t = LoopFiguresTable(AnalyseLoops(tuned, FrequencyGrid(tuned, 400))[1]);
        EXPECT_EQ(HasNote(t, loopNoteStart), unstable);
        for (const char* row :
             {"Запас по фазе", "Запас по амплитуде", "Полоса пропускания", "Резонансный пик"})
            EXPECT_EQ(Row(t, row)->value == unstableRow, unstable) << row;
        EXPECT_NE(Row(t, "Частота среза")->value, unstableRow);
        const RunAnalysis run = AnalysisOfRun(tuned, TransientFigures{});
        ASSERT_EQ(run.unstable.size(), unstable ? 1u : 0u);
        EXPECT_EQ(HasNote(TransientFiguresTable(run), runNoteStart + "контур скорости"), unstable);
    }
}

// A figure's title on a plot is its row's name in the tables, with the unit its value has there
// and the loop it belongs to; a column that is no figure has none.
TEST(AnalysisTables, FigureTitlesAreTheTablesNamesWithTheirUnits) {
    struct TitleCase {
        const char* column;
        GovernedVariable variable;
        const char* title;
    };
    const TitleCase cases[] = {
        {"overshootPct", GovernedVariable::MotorSpeed, "Перерегулирование, %"},
        {"finalValue", GovernedVariable::MotorSpeed, "Установившееся значение, рад/с"},
        {"finalValue", GovernedVariable::LoadAngle, "Установившееся значение, рад"},
        {"peakValue", GovernedVariable::MotorAngle, "Пик, рад"},
        {"settlingTime2", GovernedVariable::MotorSpeed, "Время установления ±2 %, с"},
        {"maxCurrent", GovernedVariable::MotorAngle, "Наибольший ток Iя, А"},
        {"Tc", GovernedVariable::MotorSpeed, "Tc, с"},
        {"Kpc", GovernedVariable::MotorSpeed, "Kpc"},
        {"speed.phaseMarginDeg", GovernedVariable::MotorSpeed,
         "Запас по фазе, град (контур скорости)"},
        {"current.crossover", GovernedVariable::MotorSpeed,
         "Частота среза ωср, рад/с (контур тока)"},
        {"position.designedCrossover", GovernedVariable::MotorAngle,
         "Wcp, рад/с (контур положения)"},
        {"position.Mr", GovernedVariable::MotorAngle, "Резонансный пик Mr (контур положения)"},
        {"status", GovernedVariable::MotorSpeed, ""},
        {"Jn", GovernedVariable::MotorSpeed, ""},
        {"speed.overshootPct", GovernedVariable::MotorSpeed, ""},
        {"torque.crossover", GovernedVariable::MotorSpeed, ""},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(FigureTitle(c.column, c.variable), c.title) << c.column;

    // Every figure the tables show by name gets that name: the two cannot drift apart.
    RunAnalysis run;
    run.design.criterion = TuningCriterion::ModularOptimum;
    run.figures.disturbance.present = true;
    const AnalysisTable transient = TransientFiguresTable(run);
    for (const char* column : {"finalValue", "idealValue", "steadyStateErrorPct", "overshootPct",
                               "riseTime", "settlingTime5", "settlingTime2", "torqueRecoveryTime",
                               "currentLimitTime", "speedLimitTime"}) {
        const std::string title = FigureTitle(column, run.figures.variable);
        const AnalysisRow* row = Row(transient, title);
        ASSERT_NE(row, nullptr) << column;
        EXPECT_EQ(row->name, title);
    }
    for (const auto& [column, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"peakValue", "Пик"},
             {"torqueMaxDeviation", "Наибольшее отклонение под нагрузкой"},
             {"maxCurrent", "Наибольший ток Iя"},
             {"maxVoltage", "Наибольшее напряжение Uя"}}) {
        ASSERT_NE(Row(transient, value), nullptr) << value;
        EXPECT_EQ(FigureTitle(column, run.figures.variable).rfind(std::string(value) + ", ", 0), 0u)
            << column;
    }
    const DriveState s = keldan::testing::TunedStartupStudy();
    const AnalysisTable loop = LoopFiguresTable(AnalyseLoops(s, FrequencyGrid(s, 400))[1]);
    for (const char* figure : {"crossover", "phaseMarginDeg", "gainMarginDb", "bandwidth", "Mr"}) {
        const std::string title =
            FigureTitle(std::string("speed.") + figure, GovernedVariable::MotorSpeed);
        const std::string name = title.substr(0, title.rfind(" (контур скорости)"));
        ASSERT_NE(Row(loop, name), nullptr) << figure;
        EXPECT_EQ(Row(loop, name)->name, name);
    }
}

// An angle's figures say they are in the table's units; the speed's need no such line.
TEST(AnalysisTables, AnAnglesFiguresStateTheirBasis) {
    const std::string basis(LoadString(str::AngleBasis));
    for (GovernedVariable v : {GovernedVariable::MotorSpeed, GovernedVariable::MotorAngle,
                               GovernedVariable::LoadAngle}) {
        RunAnalysis run;
        run.design.criterion = TuningCriterion::QualityFactor;
        run.figures.variable = v;
        EXPECT_EQ(HasNote(TransientFiguresTable(run), basis), v != GovernedVariable::MotorSpeed);
    }
}

// ---- The analysis commands in the shell -------------------------------------------------------

class AnalysisView : public ShellView {
  public:
    void repaintGraph() override {}
    void openResultsTable(int) override {}
    void showAbout() override {}
    void showHelpIndex() override {}
    void showHelpOnHelp() override {}
    void showHelpTopic(int) override {}
    void closeWindow() override {}
    void showTransientFigures(const RunAnalysis& run) override { figures.push_back(run); }
    void showFrequencyResponse() override { ++responses; }

    std::vector<RunAnalysis> figures;
    int responses = 0;
};

class AnalysisSession : public ::testing::Test {
  protected:
    AnalysisSession() : shell(state, talk, view) {}
    bool setup(bool posLoop) {
        talk.setupWith([posLoop](SetupDialog& d) {
            d.check(SetupPair::PosLoop, posLoop);
            d.tick();
            return true;
        });
        return shell.run(cmd::Setup);
    }
    bool tune() {
        talk.yes();
        if (state.config.PosLoopOn) talk.okChoice(0).ok();
        return shell.run(cmd::Tuning);
    }
    bool enabled(CommandId id) const { return shell.availability().isEnabled(id); }

    DriveState state = MakeStartupState();
    ScriptedConversation talk;
    AnalysisView view;
    Shell shell;
};

TEST_F(AnalysisSession, EachItemOpensOnlyOnceThereIsSomethingToShow) {
    for (CommandId id : {cmd::TransientFigures, cmd::FrequencyResponse}) {
        EXPECT_FALSE(enabled(id));
        EXPECT_FALSE(shell.run(id));
    }
    ASSERT_TRUE(setup(false));
    talk.ok();
    ASSERT_TRUE(shell.run(cmd::Params));
    EXPECT_FALSE(enabled(cmd::FrequencyResponse));
    ASSERT_TRUE(tune());
    EXPECT_TRUE(enabled(cmd::FrequencyResponse));
    EXPECT_FALSE(enabled(cmd::TransientFigures));
    EXPECT_TRUE(shell.run(cmd::FrequencyResponse));
    EXPECT_EQ(view.responses, 1);
    EXPECT_TRUE(view.figures.empty());

    talk.okChoice(0);
    ASSERT_TRUE(shell.run(cmd::Integration));
    EXPECT_TRUE(enabled(cmd::TransientFigures));
    EXPECT_TRUE(shell.run(cmd::TransientFigures));
    ASSERT_EQ(view.figures.size(), 1u);

    // A new description greys both: what they showed belongs to the old drive.
    ASSERT_TRUE(setup(true));
    for (CommandId id : {cmd::TransientFigures, cmd::FrequencyResponse}) EXPECT_FALSE(enabled(id));
    EXPECT_FALSE(shell.lastRun());
    EXPECT_EQ(talk.unscripted, 0);
}

TEST_F(AnalysisSession, TheFiguresAreThoseOfTheLastCompletedRunWithItsCriterion) {
    ASSERT_TRUE(setup(false));
    talk.ok();
    ASSERT_TRUE(shell.run(cmd::Params));
    ASSERT_TRUE(tune());
    talk.okChoice(0);
    ASSERT_TRUE(shell.run(cmd::Integration));
    ASSERT_TRUE(shell.lastRun());
    const RunAnalysis first = *shell.lastRun();
    // The start-up study's speed rises to about 15.4 from a reference of 10.
    EXPECT_EQ(first.figures.variable, GovernedVariable::MotorSpeed);
    EXPECT_NEAR(first.figures.reference.peakValue, 15.4, 0.1);
    EXPECT_NEAR(first.figures.reference.overshootPct, 54, 1.5);
    EXPECT_EQ(first.design.criterion, TuningCriterion::SymmetricOptimum);
    EXPECT_GT(first.figures.steps, 100);  // every step, not the 100 rows

    // A cancelled run leaves the figures of the one before.
    talk.cancel();
    ASSERT_TRUE(shell.run(cmd::Integration));
    ASSERT_TRUE(shell.run(cmd::TransientFigures));
    ASSERT_EQ(view.figures.size(), 1u);
    EXPECT_EQ(view.figures[0].figures.reference.peakValue, first.figures.reference.peakValue);
    EXPECT_EQ(view.figures[0].figures.steps, first.figures.steps);

    // A second run on the same data gives the same figures from the kept recorder.
    talk.okChoice(0);
    ASSERT_TRUE(shell.run(cmd::Integration));
    EXPECT_EQ(shell.lastRun()->figures.reference.peakValue, first.figures.reference.peakValue);
    EXPECT_EQ(shell.lastRun()->figures.maxCurrent, first.figures.maxCurrent);
    EXPECT_EQ(talk.unscripted, 0);
}

}  // namespace
}  // namespace keldan
