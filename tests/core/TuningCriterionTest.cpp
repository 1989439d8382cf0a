/*
 * Checks which tuning criterion the speed loop gets for a given pair of regulators and list index.
 * One table of configurations drives two tests: the first asks the rule directly, the second puts
 * the same configuration into a start-up drive state and compares the loop's analysis, the
 * report's sentences and the tuned Tc with the same expected value. A separate table pins the name
 * and key of each criterion and checks that none repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/ConfigurationSentences.h"
#include "core/CurrentSpeedTuning.h"
#include "core/FrequencyResponse.h"
#include "core/TuningCriterion.h"

namespace keldan {
namespace {

using C = TuningCriterion;

// The expected criterion is the speed loop's, even in rows where the current loop is off.
struct CriterionCase {
    bool curLoopOn;
    std::int16_t curRegKind, speedRegKind, speedTuneKind;
    C expected;
};

// Every configuration of the current and speed loops, with each index the setup dialog's list
// can hold and one it cannot.
const CriterionCase kCases[] = {
    {false, kPI, kPI, 0, C::ModularOptimum},     {false, kPI, kP, 1, C::ModularOptimum},
    {true, kP, kP, 0, C::ModularOptimum},        {true, kP, kP, 1, C::ModularOptimum},
    {true, kP, kPI, 0, C::OscillationIndex},     {true, kP, kPI, 1, C::ModularOptimum},
    {true, kP, kPI, -1, C::ModularOptimum},      {true, kPI, kP, 0, C::ModularOptimum},
    {true, kPI, kPI, 0, C::OscillationIndex},    {true, kPI, kPI, 1, C::SymmetricOptimum},
    {true, kPI, kPI, -1, C::OscillationIndex},   {true, kPI, kPI, 2, C::OscillationIndex},
    {true, kRelay, kP, 1, C::Crossover},         {true, kRelay, kPI, 0, C::OscillationIndex},
    {true, kRelay, kPI, 1, C::OscillationIndex},
};

// Fields not set here keep LoopConfig's defaults, so a row decides only these four.
LoopConfig ConfigOf(const CriterionCase& k) {
    LoopConfig c;
    c.CurLoopOn = k.curLoopOn;
    c.CurRegKind = k.curRegKind;
    c.SpeedRegKind = k.speedRegKind;
    c.SpeedTuneKind = k.speedTuneKind;
    return c;
}

std::string Trace(const CriterionCase& k) {
    return "current loop " + std::to_string(k.curLoopOn) + ", current " +
           std::to_string(k.curRegKind) + ", speed " + std::to_string(k.speedRegKind) + ", index " +
           std::to_string(k.speedTuneKind);
}

// With a PI speed regulator the fallback depends on the current loop: over P, index 0 gives the
// oscillation index and -1 the modular optimum; over PI, index 1 gives the symmetric optimum and
// both -1 and 2 the oscillation index.
TEST(TuningCriterion, TheSpeedLoopsCriterionFollowsTheRegulatorsAndTheListIndex) {
    for (const CriterionCase& k : kCases) {
        SCOPED_TRACE(Trace(k));
        EXPECT_EQ(SpeedLoopCriterion(ConfigOf(k)), k.expected);
    }
}

// The analysis, the report's sentence and the tuning's time constant tell the same criterion,
// an index the list cannot hold included.
TEST(TuningCriterion, AnalysisSentencesAndTuningAgreeOnTheCriterion) {
    for (const CriterionCase& k : kCases) {
        SCOPED_TRACE(Trace(k));
        DriveState s = MakeStartupState();
        // Replaces the whole start-up configuration but keeps the start-up parameters, from which
        // Ty and Msk are read below.
        s.config = ConfigOf(k);
        EXPECT_EQ(DesignOf(s, Loop::Speed).criterion, k.expected);

        const std::vector<ConfigSentence> said = DescribeConfiguration(s.config);
        auto has = [&](ConfigSentence x) {
            return std::find(said.begin(), said.end(), x) != said.end();
        };
        // Each sentence is checked for absence as well as presence, so a configuration described
        // by two criteria at once fails too.
        if (k.curLoopOn && k.speedRegKind == kPI && k.curRegKind != kRelay) {
            const bool oscillation = k.expected == C::OscillationIndex;
            EXPECT_EQ(has(ConfigSentence::PCurrentOscillationIndex) ||
                          has(ConfigSentence::PiCurrentOscillationIndex),
                      oscillation);
            EXPECT_EQ(has(ConfigSentence::PiCurrentSymmetricOptimum),
                      k.expected == C::SymmetricOptimum);
            EXPECT_EQ(has(ConfigSentence::PCurrentModularOptimum), k.expected == C::ModularOptimum);
        }

        // Over a PI current loop the symmetric optimum's Tc is 8 Ty, the oscillation index's
        // 4 Msk Ty/(Msk - 1).
        if (k.curLoopOn && k.curRegKind == kPI && k.speedRegKind == kPI) {
            const auto tuned = TuneCurrentAndSpeedLoops(s);
            // A fatal check: it leaves the test before std::get could throw on the other
            // alternative, and the remaining rows are not run.
            ASSERT_TRUE(std::holds_alternative<CurrentSpeedSettings>(tuned));
            const double Ty = s.params.Ty, Msk = s.params.Msk;
            // The two formulas meet at Msk = 2, where both give 8 Ty, so Tc tells the criteria
            // apart only at another Msk: 1.5 gives 12 Ty.
            const double Tc = k.expected == C::SymmetricOptimum ? 8 * Ty : 4 * Msk * Ty / (Msk - 1);
            EXPECT_FLOAT_EQ(std::get<CurrentSpeedSettings>(tuned).regs.Tc, float(Tc));
        }
    }
}

struct NameCase {
    C criterion;
    const char* name;
    const char* key;
};

TEST(TuningCriterion, EachCriterionHasOneNameAndOneStudyKey) {
    const NameCase cases[] = {
        {C::None, "", ""},
        {C::ModularOptimum, "модульный оптимум", "modular"},
        {C::SymmetricOptimum, "симметричный оптимум", "symmetric"},
        {C::OscillationIndex, "показатель колебательности", "oscillation"},
        {C::Crossover, "частота среза", "crossover"},
        {C::QualityFactor, "добротность", "quality"},
        {C::CrossoverAndOscillationIndex, "частота среза и показатель колебательности",
         "crossover-oscillation"},
    };
    // Sets drop duplicates, so their sizes match the table's only if no two criteria share a name
    // or a key.
    std::set<std::string> names, keys;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CriterionName(c.criterion), c.name);
        EXPECT_EQ(CriterionKey(c.criterion), c.key);
        names.insert(std::string(CriterionName(c.criterion)));
        keys.insert(std::string(CriterionKey(c.criterion)));
    }
    EXPECT_EQ(names.size(), std::size(cases));
    EXPECT_EQ(keys.size(), std::size(cases));
}

}  // namespace
}  // namespace keldan
