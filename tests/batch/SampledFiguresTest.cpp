/*
 * Compares the analysis of one start-up drive with Ts nonzero and with Ts zero, first as CSV cells
 * and then as figures JSON. The CSV test pairs header and cells by position, so both must be asked
 * for with the same flag; the JSON test pairs entries with the analysis's loops by index. The
 * expected margins are taken from the analysis itself, so the tests guard how margins are written
 * out, not how they are computed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/StudyAnalysis.h"
#include "support/CsvCells.h"
#include "support/StartupStudy.h"

namespace keldan::batch {
namespace {

using json = nlohmann::json;

using testing::CsvCells;

// Two results differ only through Ts, so whatever differs in their output comes from it. The
// transient figures are default ones, as no run is made here.
VariantAnalysis StartupWith(float Ts) {
    DriveState s = testing::TunedStartupStudy();
    s.realism.Ts = Ts;
    return AnalyseVariantFigures(s, TransientFigures{});
}

// A sweep of a digital controller gets each loop's sampled figures after all the others; a sweep
// without one keeps its columns.
TEST(SampledFigures, SweepColumnsCarryTheSampledMargins) {
    const std::vector<std::string> plain = CsvCells(AnalysisCsvHeader());
    EXPECT_EQ(CsvCells(AnalysisCsvHeader(false)), plain);
    const std::vector<std::string> header = CsvCells(AnalysisCsvHeader(true));
    ASSERT_EQ(header.size(), plain.size() + 9);
    // The new columns are appended, so an index into the plain header finds the same column in the
    // longer one.
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), header.begin()));
    EXPECT_EQ(CsvCells(EmptyAnalysisCsvCells(true)).size(), header.size());

    const VariantAnalysis digital = StartupWith(0.0005f), ideal = StartupWith(0);
    // Without the flag the row is the same text for both drives: sampled margins in the analysis
    // do not reach the CSV unasked.
    EXPECT_EQ(AnalysisCsvCells(digital), AnalysisCsvCells(ideal));
    const std::vector<std::string> cells = CsvCells(AnalysisCsvCells(digital, true));
    const std::vector<std::string> idealCells = CsvCells(AnalysisCsvCells(ideal, true));
    ASSERT_EQ(cells.size(), header.size());
    ASSERT_EQ(idealCells.size(), header.size());
    // A name not in the header gives header.size(), one past the last cell, so look up only
    // columns that exist.
    const auto column = [&](const std::string& name) {
        return std::size_t(std::find(header.begin(), header.end(), name) - header.begin());
    };
    for (const LoopResponse& r : digital.loops) {
        SCOPED_TRACE(LoopKey(r.loop));
        ASSERT_TRUE(r.sampled.has_value());
        const std::string key = LoopKey(r.loop);
        EXPECT_EQ(cells[column(key + ".sampledCrossover")], CsvNumber(r.sampled->crossover));
        EXPECT_EQ(cells[column(key + ".sampledPhaseMarginDeg")],
                  CsvNumber(r.sampled->phaseMarginDeg));
        EXPECT_EQ(cells[column(key + ".sampledGainMarginDb")],
                  CsvNumber(r.sampled->gainMarginDb, true));
        EXPECT_EQ(idealCells[column(key + ".sampledPhaseMarginDeg")], "");
    }
    // The start-up study has no position loop: its sampled cells are empty.
    EXPECT_EQ(cells[column("position.sampledPhaseMarginDeg")], "");
}

TEST(SampledFigures, FiguresJsonHasTheSampledLoopOnlyUnderADigitalController) {
    const json ideal = json::parse(FiguresJson({StartupWith(0)}));
    for (const json& loop : ideal.at(0).at("loops")) EXPECT_FALSE(loop.contains("sampled"));

    const VariantAnalysis a = StartupWith(0.0005f);
    const json digital = json::parse(FiguresJson({a}));
    const json& loops = digital.at(0).at("loops");
    ASSERT_EQ(loops.size(), a.loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        SCOPED_TRACE(i);
        const SampledMargins& m = *a.loops[i].sampled;
        const json& s = loops[i].at("sampled");
        // Ts is a float: widened to double, 0.0005f is not the double 0.0005, so the expected
        // value is widened the same way.
        EXPECT_EQ(s.at("Ts").get<double>(), double(0.0005f));
        EXPECT_EQ(s.at("nyquist").get<double>(), m.nyquist);
        EXPECT_EQ(s.at("stable").get<bool>(), !m.unstable);
        EXPECT_EQ(s.at("crossover").get<double>(), m.crossover);
        EXPECT_EQ(s.at("phaseMarginDeg").get<double>(), m.phaseMarginDeg);
        EXPECT_EQ(s.at("gainMarginDb").get<double>(), m.gainMarginDb);
        EXPECT_EQ(s.at("phaseCrossover").get<double>(), m.phaseCrossover);
        // The continuous figures stand beside them, as they were.
        EXPECT_EQ(loops[i].at("phaseMarginDeg"), ideal.at(0).at("loops")[i].at("phaseMarginDeg"));
    }
}

}  // namespace
}  // namespace keldan::batch
