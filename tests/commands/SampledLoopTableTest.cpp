/*
 * Checks how the loop figures table and the column titles present a loop closed through a digital
 * controller. The table tests set a sampling period on a tuned study, run the loop analysis over a
 * frequency grid and format a LoopResponse with LoopFiguresTable, then look rows up by name and
 * notes by full text. Expected margins are formatted from the same LoopResponse that the table was
 * built from, so the presentation is pinned here and not the numerical analysis.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/AnalysisTables.h"
#include "core/FrequencyResponse.h"
#include "core/NumberText.h"
#include "resources/StringTable.h"
#include "support/StartupStudy.h"

namespace keldan {
namespace {

constexpr int kGridPoints = 400;

// The grid is built from the same state that is analysed, so a changed sampling period reaches
// both calls.
std::vector<LoopResponse> LoopsOf(const DriveState& s) {
    return AnalyseLoops(s, FrequencyGrid(s, kGridPoints));
}

// Gives the first row with exactly this name, or nullptr. The pointer leads into t.rows, so the
// table must outlive it.
const AnalysisRow* Row(const AnalysisTable& t, const std::string& name) {
    for (const AnalysisRow& r : t.rows)
        if (r.name == name) return &r;
    return nullptr;
}

// Compares whole notes, so one changed character in the wording or in a number counts as missing.
bool HasNote(const AnalysisTable& t, const std::string& note) {
    for (const std::string& n : t.notes)
        if (n == note) return true;
    return false;
}

// The tables under a digital controller: the continuous rows as they were, then the sampled
// loop's under the same names with the period, and a note on the controller.
TEST(SampledLoopTable, SampledRowsFollowTheContinuousOnes) {
    struct Case {
        float Ts;
        DiscretisationRule rule;
        bool delay;
        const char* note;  // of the current loop
    };
    // The Nyquist figures follow from the periods: π/0.0005 = 6283, while π/0.0001 = 31416 has
    // five digits before the point, so four significant digits turn it into 3.142e+04.
    const Case cases[] = {
        {0.0005f, DiscretisationRule::Tustin, false,
         "Цифровой регулятор: Ts = 0.0005 с, частота Найквиста π/Ts = 6283 рад/с; интеграл по "
         "правилу трапеций (Тастина), выход в момент отсчета"},
        {0.0001f, DiscretisationRule::Forward, true,
         "Цифровой регулятор: Ts = 0.0001 с, частота Найквиста π/Ts = 3.142e+04 рад/с; интеграл "
         "по правилу прямоугольников (прямой разности), выход на такт позже отсчета"},
    };
    const DriveState ideal = testing::TunedStartupStudy();
    // Analysed before a period is set, as the baseline for both cases.
    const std::vector<LoopResponse> continuous = LoopsOf(ideal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ts);
        // A new copy for each case keeps one case's settings out of the next.
        DriveState s = ideal;
        s.realism.Ts = c.Ts;
        s.realism.rule = c.rule;
        s.realism.computationDelay = c.delay;
        const std::vector<LoopResponse> loops = LoopsOf(s);
        // Must hold before continuous[i] is read with the index of loops.
        ASSERT_EQ(loops.size(), continuous.size());
        for (std::size_t i = 0; i < loops.size(); ++i) {
            SCOPED_TRACE(LoopName(loops[i].loop));
            const AnalysisTable before = LoopFiguresTable(continuous[i]);
            const AnalysisTable t = LoopFiguresTable(loops[i]);
            // The three extra rows are the sampled crossover, phase margin and gain margin.
            // Checking the count first also keeps t.rows[k] in range.
            ASSERT_EQ(t.rows.size(), before.rows.size() + 3);
            for (std::size_t k = 0; k < before.rows.size(); ++k) {
                EXPECT_EQ(t.rows[k].name, before.rows[k].name);
                EXPECT_EQ(t.rows[k].value, before.rows[k].value);
            }
            ASSERT_TRUE(loops[i].sampled.has_value());
            const SampledMargins& m = *loops[i].sampled;
            const std::string suffix =
                " (цифровой регулятор, Ts = " + FormatC("%.4g", c.Ts) + " с)";
            const AnalysisRow* wc = Row(t, "Частота среза ωср, рад/с" + suffix);
            const AnalysisRow* pm = Row(t, "Запас по фазе, град" + suffix);
            const AnalysisRow* gm = Row(t, "Запас по амплитуде, дБ" + suffix);
            // A name that differs anywhere, suffix included, gives nullptr, so the pointers are
            // checked before they are read.
            ASSERT_TRUE(wc && pm && gm);
            EXPECT_EQ(wc->value, FormatC("%.4g", m.crossover));
            EXPECT_EQ(pm->value, FormatC("%.4g", m.phaseMarginDeg));
            // The gain margin shares its cell with the frequency it was read at.
            EXPECT_EQ(gm->value, FormatC("%.4g", m.gainMarginDb) +
                                     " при ω = " + FormatC("%.4g", m.phaseCrossover));
            EXPECT_EQ(pm->promised, "—");
            EXPECT_EQ(t.notes.size(), before.notes.size() + 1);
        }
        // Case::note holds the current loop's text, so only the first loop is compared with it.
        EXPECT_TRUE(HasNote(LoopFiguresTable(loops[0]), c.note));
    }
}

// Sampled too slowly for its crossover and a period late, the current loop runs away: the note
// says so with its pole, the margins are marked, and only the crossover stands.
TEST(SampledLoopTable, UnstableSampledLoopIsMarked) {
    DriveState s = testing::TunedStartupStudy();
    s.realism.Ts = 0.001f;
    s.realism.computationDelay = true;
    const LoopResponse current = LoopsOf(s).front();
    ASSERT_EQ(current.loop, Loop::Current);
    ASSERT_TRUE(current.sampled && current.sampled->unstable);
    // The continuous loop must stay stable, so that the marks below can come only from the
    // sampling.
    ASSERT_FALSE(current.margins.unstable);
    const AnalysisTable t = LoopFiguresTable(current);
    EXPECT_TRUE(HasNote(t, "Цифровой контур неустойчив: полюс замкнутого контура |z| = " +
                               FormatC("%.4g", current.sampled->largestPoleModulus) +
                               " вне единичной окружности"));
    const std::string suffix = " (цифровой регулятор, Ts = 0.001 с)";
    // Taken from the string table, so the test follows the mark if its text is changed there.
    const std::string mark(LoadString(str::UnstableMark));
    EXPECT_EQ(Row(t, "Запас по фазе, град" + suffix)->value, mark);
    EXPECT_EQ(Row(t, "Запас по амплитуде, дБ" + suffix)->value, mark);
}

// A period the loop cannot be read at: the note says so, the rows say there is nothing.
TEST(SampledLoopTable, UnreadablePeriodIsSaid) {
    DriveState s = testing::TunedStartupStudy();
    s.realism.Ts = 1e-30f;
    const LoopResponse current = LoopsOf(s).front();
    // A tiny period still counts as a digital controller: sampled has a value and only its
    // readable flag is false.
    ASSERT_TRUE(current.sampled && !current.sampled->readable);
    const AnalysisTable t = LoopFiguresTable(current);
    EXPECT_TRUE(HasNote(t,
                        "Цифровой контур при Ts = 1e-30 с не рассчитывается: период "
                        "несоизмерим с постоянными времени привода"));
    const std::string suffix = " (цифровой регулятор, Ts = 1e-30 с)";
    // The rows keep their suffixed names even without figures.
    for (const char* row :
         {"Частота среза ωср, рад/с", "Запас по фазе, град", "Запас по амплитуде, дБ"})
        EXPECT_EQ(Row(t, row + suffix)->value, "нет") << row;
}

// A dotted column name, the loop and then the figure, becomes the figure's wording with the loop
// and the controller in brackets. The cases take each loop once and each figure once.
TEST(SampledLoopTable, SampledColumnsAreTitled) {
    struct Case {
        const char* column;
        const char* title;
    };
    const Case cases[] = {
        {"current.sampledCrossover", "Частота среза ωср, рад/с (контур тока, цифровой регулятор)"},
        {"speed.sampledPhaseMarginDeg",
         "Запас по фазе, град (контур скорости, цифровой регулятор)"},
        {"position.sampledGainMarginDb",
         "Запас по амплитуде, дБ (контур положения, цифровой регулятор)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FigureTitle(c.column, GovernedVariable::MotorSpeed), c.title) << c.column;
}

}  // namespace
}  // namespace keldan
