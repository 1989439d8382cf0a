// Runs on data at the edge of what the drive can mean: limits of 0 over outputs of 0, and steps
// far too long for the schemes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/IntegrationRun.h"
#include "support/RuleStudies.h"

namespace keldan {
namespace {

constexpr IntegrationMethod kMethods[] = {IntegrationMethod::Trapezoid,
                                          IntegrationMethod::RungeKutta4};

struct ZeroLimitStudy {
    const char* name;
    void (*configure)(DriveState&);
    float ResultRow::*pinned;  // the limited output, pinned at +0 in row 0
};

// A current limit of 0 with a speed reference of 0, and a speed limit of 0 with a position
// reference of 0: each limiter starts saturated over an output of 0, and the load torque from
// row 51 on drives it away from 0.
const ZeroLimitStudy kZeroLimitStudies[] = {
    {"CurrentLimitOverZeroSpeedReference",
     [](DriveState& s) {
         s.config.CurLimitOn = 1;
         s.params.Upt = 0;
         s.params.Upc = 0;
     },
     &ResultRow::Urt},
    {"SpeedLimitOverZeroPositionReference",
     [](DriveState& s) {
         s.config.PosLoopOn = 1;
         s.config.SpeedLimitOn = 1;
         s.regs.Kpp = 5.0f;
         s.regs.InvTp = 4.0f;
         s.params.Upc = 0;
         s.params.Upp = 0;
     },
     &ResultRow::Urs},
};

class ZeroLimitRun : public ::testing::TestWithParam<ZeroLimitStudy> {};

TEST_P(ZeroLimitRun, GivesADefinedTable) {
    DriveState s = testing::rules::TunedStartupStudy();
    GetParam().configure(s);
    UpdateDerivedQuantities(s.params);
    for (const IntegrationMethod method : kMethods) {
        StepPlan plan;
        ASSERT_EQ(PlanSteps(s, method, plan), PlanRefusal::None);
        ResultTable table{};
        const RunOutcome out = IntegrateRows(s, method, plan, table, nullptr);
        EXPECT_TRUE(out.completed);
        EXPECT_FALSE(out.diverged);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(table[0].*GetParam().pinned), 0u);
        for (int r = 0; r < kResultRows; ++r)
            for (int c = 0; c < kResultColumns; ++c)
                ASSERT_TRUE(std::isfinite(table[r].column(c))) << "row " << r << " column " << c;
        // The torque has moved the drive: the table is a transient, not a table of zeros.
        EXPECT_NE(table[kResultRows - 1].w, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Studies, ZeroLimitRun, ::testing::ValuesIn(kZeroLimitStudies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keldan
