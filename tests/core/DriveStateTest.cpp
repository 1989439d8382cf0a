#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/DriveState.h"
#include "core/NumberText.h"
#include "core/ParamLabels.h"

namespace keldan {
namespace {

TEST(StartupState, DerivedQuantitiesAreComputedBeforeAnyDialog) {
    const DriveState s = MakeStartupState();
    EXPECT_EQ(s.params.Kw, s.params.Km);
    EXPECT_EQ(s.params.Kw, 1.86f);
    // The derived values are products and sums rounded once; they print as the defaults.
    EXPECT_EQ(FormatC("%.7g", s.params.J), "0.0601");
    EXPECT_EQ(FormatC("%.7g", s.params.Tm), "0.04395104");
    EXPECT_EQ(FormatC("%.7g", s.params.UpcKc), "0.48");
    EXPECT_EQ(FormatC("%.7g", s.params.UptKt), "1.88");
    EXPECT_EQ(FormatField(s.params.J), "0.0601000");
    EXPECT_EQ(FormatField(s.params.Tm), "0.0439510");
}

TEST(StartupState, ConfigurationSettingsAndSharedStateDefaults) {
    const DriveState s = MakeStartupState();
    const LoopConfig& c = s.config;
    for (bool on :
         {c.PosLoopOn, c.CurLoopOn, c.ExtTorqueOn, c.ElasticLoadOn, c.CurLimitOn, c.SpeedLimitOn})
        EXPECT_FALSE(on);
    for (std::int16_t kind : {c.CurRegKind, c.SpeedRegKind, c.SpeedTuneKind, c.PosRegKind})
        EXPECT_EQ(kind, 0);
    const RegulatorSettings& r = s.regs;
    for (float v : {r.Kpt, r.Tt, r.Kpc, r.Tc, r.Kpp, r.Tp, r.InvTt, r.InvTc, r.InvTp})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(s.design.Wcs, 628.0f);
    EXPECT_EQ(s.design.Dobr, 31.4f);
    EXPECT_EQ(s.design.Epos, 0.02f);
    EXPECT_EQ(s.design.Wcp, 31.4f);
    EXPECT_EQ(s.design.Mp, 1.1f);
    EXPECT_EQ(s.design.Wn, 0.0f);
    EXPECT_EQ(s.integration.IntTime, 0.05f);
    EXPECT_EQ(s.integration.IntParam, 3.0f);
    // The graph's selection starts beside the drive, not in it.
    const GraphSelection shown;
    EXPECT_EQ(shown.PlotVar, -1);
    EXPECT_EQ(shown.MarkRow, -1);
    for (const ResultRow& row : s.table)
        for (int c = 0; c < kResultColumns; ++c) EXPECT_EQ(row.column(c), 0.0f);
}

TEST(UpdateDerivedQuantities, UsesTheStoredJAndLeavesKwAlone) {
    DriveParams p;
    p.Kw = 2.0f;  // differs from Km: Tm must follow Kw
    p.Jd = 0.02f;
    p.Upt = 5.0f;
    UpdateDerivedQuantities(p);
    EXPECT_EQ(p.Kw, 2.0f);
    EXPECT_EQ(p.J, static_cast<float>(double(0.02f) + double(0.0461f)));
    EXPECT_EQ(p.Tm, static_cast<float>(double(p.J) * 2.53f / (1.86 * 2.0)));
    EXPECT_EQ(p.UptKt, static_cast<float>(5.0 * double(0.188f)));
}

TEST(ResultVar, MapsMenuPositionsToColumns) {
    const int expected[kResultVarCount] = {4, 3, 2, 1, 0, 5, 6, 7};
    for (int v = 0; v < kResultVarCount; ++v) EXPECT_EQ(ResultVarColumn(v), expected[v]) << v;
    EXPECT_EQ(ResultVar(1).menuText, "Uрт");
    EXPECT_EQ(ResultVar(1).shortName, "Upт");  // Latin p in the heading only
    EXPECT_NE(ResultVar(1).menuText, ResultVar(1).shortName);
    EXPECT_EQ(ResultVar(4).fullName, "Скорость вала двигателя");
}

TEST(ResultRow, ColumnsFollowTheRowLayout) {
    ResultRow r;
    for (int c = 0; c < kResultColumns; ++c) r.column(c) = static_cast<float>(c + 1);
    EXPECT_EQ(r.w, 1.0f);
    EXPECT_EQ(r.Urt, 4.0f);
    EXPECT_EQ(r.phiLoad, 8.0f);
    EXPECT_EQ(r.t, 9.0f);
}

// The one parameter list serves the dialog, the study files and the warnings: each of the
// eighteen entered fields once, each control id and study key once, and the key is the field's
// own name, so a study's "Jn" can only ever reach J'н.
TEST(ParamTable, NamesEachEnteredFieldOnce) {
    DriveParams marked;
    float* first = &marked.Ra;
    std::set<ParamId> ids;
    std::set<std::string_view> keys;
    std::set<const float*> fields;
    for (const ParamLabel* p : kParamsInTabOrder) {
        SCOPED_TRACE(std::string(p->key));
        EXPECT_TRUE(ids.insert(p->id).second);
        EXPECT_TRUE(keys.insert(p->key).second);
        const float* field = &(marked.*(p->field));
        EXPECT_TRUE(fields.insert(field).second);
        EXPECT_LT(field - first, kParamCount) << "a derived quantity is not entered";
        EXPECT_FALSE(p->name().empty());
        EXPECT_NE(p->name().back(), ' ');
    }
    EXPECT_EQ(fields.size(), size_t(kParamCount));
    // The order of the dialog's two columns: Ra over Km on the left, Te over Kw on the right.
    EXPECT_EQ(kParamsInTabOrder[0], &param::Ra);
    EXPECT_EQ(kParamsInTabOrder[1], &param::Te);
    EXPECT_EQ(kParamsInTabOrder[2], &param::Km);
    EXPECT_EQ(kParamsInTabOrder[17], &param::Msk);
    EXPECT_EQ(param::Jn.key, "Jn");
    EXPECT_EQ(&(marked.*(param::Jn.field)), &marked.Jn);
    EXPECT_EQ(InertiaSumName(), "Jд + J'н");
}

}  // namespace
}  // namespace keldan
