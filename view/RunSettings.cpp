/*
 * Gathers the settings a simulation run depends on into one value and lists, as text, how two such
 * values differ. SettingsOfRun picks the parts out of the drive state and adds the integration
 * method; ChangesBetween compares two results part by part. Numeric settings and flags go through
 * Note, which appends a line only for a difference, while the two enumerations are compared
 * directly and written as words.
 */
#include "view/RunSettings.h"

#include <string_view>

#include "core/NumberText.h"
#include "core/ParamLabels.h"
#include "core/RealismLabels.h"
#include "core/SettingLabels.h"

namespace keldan {
namespace {

constexpr std::string_view kArrow = " \u2192 ";

std::string NumberText(double v) {
    // "%g" keeps six significant digits, so 1234567 reads "1.23457e+06".
    return FormatC("%g", v);
}

// Flags and kinds arrive here converted to double, so a switch turned on reads "PosLoopOn 0 → 1".
void Note(std::vector<std::string>& out, std::string_view name, double a, double b) {
    // Bits, not values: a run with a parameter moved from 0 to -0 is another run.
    if (a == b && std::signbit(a) == std::signbit(b)) return;
    out.push_back(std::string(name) + " " + NumberText(a) + std::string(kArrow) + NumberText(b));
}

std::string_view MethodName(IntegrationMethod m) {
    // Any value other than RungeKutta4 reads "trapezoid", so a further method needs its own case
    // here.
    return m == IntegrationMethod::RungeKutta4 ? "rk4" : "trapezoid";
}

std::string RuleName(DiscretisationRule r) {
    return r == DiscretisationRule::Forward ? "forward" : "tustin";
}

}  // namespace

RunSettings SettingsOfRun(const DriveState& state, IntegrationMethod method) {
    // The values are matched by position, so their order must follow RunSettings.
    return {state.params, state.realism,     state.config, state.regs,
            state.design, state.integration, method};
}

// The left side of each arrow comes from `a`, the right from `b`; the order of the lines is fixed
// by the code and the label tables. Without differences the list is empty.
std::vector<std::string> ChangesBetween(const RunSettings& a, const RunSettings& b) {
    std::vector<std::string> out;
    const LoopConfig &ca = a.config, &cb = b.config;
    Note(out, "PosLoopOn", ca.PosLoopOn, cb.PosLoopOn);
    Note(out, "CurLoopOn", ca.CurLoopOn, cb.CurLoopOn);
    Note(out, "ExtTorqueOn", ca.ExtTorqueOn, cb.ExtTorqueOn);
    Note(out, "ElasticLoadOn", ca.ElasticLoadOn, cb.ElasticLoadOn);
    Note(out, "CurRegKind", ca.CurRegKind, cb.CurRegKind);
    Note(out, "SpeedRegKind", ca.SpeedRegKind, cb.SpeedRegKind);
    Note(out, "SpeedTuneKind", ca.SpeedTuneKind, cb.SpeedTuneKind);
    Note(out, "CurLimitOn", ca.CurLimitOn, cb.CurLimitOn);
    Note(out, "SpeedLimitOn", ca.SpeedLimitOn, cb.SpeedLimitOn);
    Note(out, "PosRegKind", ca.PosRegKind, cb.PosRegKind);
    // Each label carries both the printed key and the member pointer, so a parameter added to the
    // table is compared without a change here.
    for (const ParamLabel* p : kParamsInTabOrder)
        Note(out, p->key, a.params.*(p->field), b.params.*(p->field));
    // The drive as it is built, by its study keys.
    const RealismOptions &ra = a.realism, &rb = b.realism;
    for (const RealismLabel* r : kRealismParams) Note(out, r->key, ra.*(r->field), rb.*(r->field));
    Note(out, "twoMassLoad", ra.twoMassLoad, rb.twoMassLoad);
    Note(out, realism::kSeedKey, ra.seed, rb.seed);
    if (ra.rule != rb.rule)
        out.push_back(std::string(realism::kRuleKey) + " " + RuleName(ra.rule) +
                      std::string(kArrow) + RuleName(rb.rule));
    Note(out, realism::kDelayKey, ra.computationDelay, rb.computationDelay);
    for (const SettingLabel* d : kTuningAnswerSettings)
        Note(out, d->key, a.design.*(d->design), b.design.*(d->design));
    for (const SettingLabel* r : kAdjustedSettings)
        Note(out, r->key, a.regs.*(r->regulator), b.regs.*(r->regulator));
    Note(out, "IntTime", a.integration.IntTime, b.integration.IntTime);
    Note(out, "IntParam", a.integration.IntParam, b.integration.IntParam);
    if (a.method != b.method)
        out.push_back("method " + std::string(MethodName(a.method)) + std::string(kArrow) +
                      std::string(MethodName(b.method)));
    return out;
}

}  // namespace keldan
