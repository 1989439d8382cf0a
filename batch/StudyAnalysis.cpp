/*
 * Turns a variant's drive state and transient figures into text: a JSON array of figures, a CSV
 * table of frequency responses, and the header and cells of a sweep's rows. AnalyseVariant or
 * AnalyseVariantFigures first gathers a VariantAnalysis, which the writers then only read, keeping
 * nothing between calls. A figure that is NaN becomes null in JSON through Number and an empty
 * cell in CSV through CsvNumber. Header, cells and the row of empty cells are built by separate
 * functions that agree on one order: settings, transient figures, loops, then sampled loops; a
 * column changed in one has to change in the others.
 */
#include "batch/StudyAnalysis.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "batch/OutputFile.h"
#include "core/NumberText.h"
#include "core/RealismLabels.h"
#include "core/SettingLabels.h"

namespace keldan::batch {
namespace {

using json = nlohmann::ordered_json;

// MotorSpeed leaves the switch for the shared return, which also gives a value outside the
// enumerators the key "w". With no default label, a compiler that checks switches can still point
// out a new enumerator.
const char* VariableKey(GovernedVariable v) {
    switch (v) {
        case GovernedVariable::MotorAngle:
            return "phi";
        case GovernedVariable::LoadAngle:
            return "phiLoad";
        case GovernedVariable::MotorSpeed:
            break;
    }
    return "w";
}

// JSON has no literal for NaN or infinity, and the library would write both as null. Infinities
// therefore go out as strings, so that an infinite gain margin stays distinct from a figure that
// does not exist.
json Number(double v) {
    if (std::isnan(v)) return nullptr;
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

// The pointer refers into `loops` and holds only while that vector lives unchanged; null means the
// variant has no such loop.
const LoopResponse* Find(const std::vector<LoopResponse>& loops, Loop loop) {
    for (const LoopResponse& r : loops)
        if (r.loop == loop) return &r;
    return nullptr;
}

// Wn is not a number for a rigid load (null); the regulator settings and Wcs are always finite,
// and go out as the floats they are.
json settingValue(const SettingLabel& s, const VariantAnalysis& a) {
    // The label is recognised by its address, so the list walked by the caller has to point at
    // setting::Wn itself, not at a copy. A float is widened to double inside the JSON value, so
    // 0.1f prints as 0.10000000149011612.
    const float v = s.valueIn(a.regs, a.design);
    if (&s == &setting::Wn) return Number(v);
    return v;
}

json TransientJson(const TransientFigures& f) {
    const StepFigures& r = f.reference;
    const DisturbanceFigures& d = f.disturbance;
    json j;
    j["variable"] = VariableKey(f.variable);
    j["finalValue"] = Number(r.finalValue);
    j["idealValue"] = Number(r.ideal);
    j["steadyStateErrorPct"] = Number(r.steadyStateErrorPct);
    j["overshootPct"] = Number(r.overshootPct);
    j["peakValue"] = Number(r.peakValue);
    j["peakTime"] = Number(r.peakTime);
    j["riseTime"] = Number(r.riseTime);
    j["settlingTime5"] = Number(r.settling5);
    j["settlingTime2"] = Number(r.settling2);
    // Without a torque step the whole group is one null rather than an object of nulls, so a
    // reader tests a single key.
    if (d.present) {
        j["torque"] = {{"stepTime", Number(d.stepTime)},
                       {"maxDeviation", Number(d.maxDeviation)},
                       {"maxDeviationPct", Number(d.maxDeviationPct)},
                       {"maxDeviationTime", Number(d.maxDeviationTime)},
                       {"recoveryTime", Number(d.recoveryTime)}};
    } else {
        j["torque"] = nullptr;
    }
    j["maxCurrent"] = Number(f.maxCurrent);
    j["maxCurrentTime"] = Number(f.maxCurrentTime);
    j["maxVoltage"] = Number(f.maxVoltage);
    j["maxVoltageTime"] = Number(f.maxVoltageTime);
    j["currentLimitTime"] = Number(f.currentLimitTime);
    j["speedLimitTime"] = Number(f.speedLimitTime);
    // This key is left out, not null, when the converter limit is off; the CSV columns have no
    // counterpart for it.
    if (f.converterLimitOn) j["converterLimitTime"] = Number(f.converterLimitTime);
    j["steps"] = f.steps;
    return j;
}

json LoopJson(const LoopResponse& r) {
    json j;
    j["loop"] = LoopKey(r.loop);
    j["linear"] = r.linear;
    if (r.design.criterion != TuningCriterion::None)
        // A value of the file, the same in every language.
        j["criterion"] = std::string(CriterionName(r.design.criterion, TextLanguage::Russian));
    else
        j["criterion"] = nullptr;  // a relay current regulator: set by its band
    // The design targets are written before the linear test, so a loop without a linear model
    // still reports them.
    j["designedCrossover"] = Number(r.design.crossover);
    j["designedM"] = Number(r.design.M);
    j["designedDobr"] = Number(r.design.Dobr);
    // A loop with no linear model ends here: its margin keys are absent, whereas a linear loop has
    // them all, null where there is no figure.
    if (!r.linear) return j;
    const LoopMargins& m = r.margins;
    // An unstable closed loop has no margins, bandwidth or peak (null), only its crossover.
    j["stable"] = !m.unstable;
    j["rightmostPole"] = Number(m.rightmostPole);
    j["staticGain"] = Number(m.staticGain);
    j["crossover"] = Number(m.crossover);
    j["phaseMarginDeg"] = Number(m.phaseMarginDeg);
    j["phaseCrossover"] = Number(m.phaseCrossover);
    j["gainMarginDb"] = Number(m.gainMarginDb);
    j["bandwidth"] = Number(m.bandwidth);
    j["Mr"] = Number(m.Mr);
    j["MrFrequency"] = Number(m.MrFrequency);
    if (r.sampled) {
        // The same loop under the digital controller; unstable, it has only its crossover, and
        // at a period it cannot be read at, nothing (null).
        const SampledMargins& s = *r.sampled;
        // Each inner pair starts with a string, which makes the library build an object and not an
        // array of arrays. "stable" has three states: true, false, and null when the loop could
        // not be read at this period.
        j["sampled"] = {{"Ts", s.Ts},
                        {"nyquist", s.nyquist},
                        {"stable", s.readable ? json(!s.unstable) : json(nullptr)},
                        {"largestPoleModulus", Number(s.largestPoleModulus)},
                        {"crossover", Number(s.crossover)},
                        {"phaseMarginDeg", Number(s.phaseMarginDeg)},
                        {"phaseCrossover", Number(s.phaseCrossover)},
                        {"gainMarginDb", Number(s.gainMarginDb)}};
    }
    return j;
}

// The figures of one loop as cells, empty when the loop is absent or has no linear model.
constexpr int kLoopCells = 9;
void AppendLoopCells(std::string& out, const LoopResponse* r) {
    if (r == nullptr) {
        // Each cell carries its own leading comma, so an absent loop still takes up nine columns
        // and the loops after it stay under their headings.
        for (int i = 0; i < kLoopCells; ++i) out += ',';
        return;
    }
    const LoopMargins& m = r->margins;
    const bool lin = r->linear;
    // The order is that of kLoopColumns, and index 3, the gain margin, is the one cell allowed to
    // print "inf". The last three are design targets and are kept even for a loop that is not
    // linear.
    const double cells[] = {lin ? m.crossover : NAN,
                            lin ? m.phaseMarginDeg : NAN,
                            lin ? m.phaseCrossover : NAN,
                            lin ? m.gainMarginDb : NAN,
                            lin ? m.bandwidth : NAN,
                            lin ? m.Mr : NAN,
                            r->design.crossover,
                            r->design.M,
                            r->design.Dobr};
    for (int i = 0; i < kLoopCells; ++i) {
        out += ',';
        out += CsvNumber(cells[i], i == 3);
    }
}

// The sampled loop's figures as cells, empty when the loop has none.
constexpr int kSampledCells = 3;
void AppendSampledCells(std::string& out, const LoopResponse* r) {
    // The null test comes first, and each conditional below evaluates only its chosen branch, so
    // neither a null loop nor an empty `sampled` is dereferenced.
    const bool none = r == nullptr || !r->sampled;
    const double cells[] = {none ? NAN : r->sampled->crossover,
                            none ? NAN : r->sampled->phaseMarginDeg,
                            none ? NAN : r->sampled->gainMarginDb};
    for (int i = 0; i < kSampledCells; ++i) {
        out += ',';
        out += CsvNumber(cells[i], i == 2);
    }
}

// These names pair by position with the `transient` array in AnalysisCsvCells, sixteen entries in
// each; a name added here needs its value at the same place there.
constexpr const char* kTransientColumns[] = {"finalValue",
                                             "idealValue",
                                             "steadyStateErrorPct",
                                             "overshootPct",
                                             "peakValue",
                                             "peakTime",
                                             "riseTime",
                                             "settlingTime5",
                                             "settlingTime2",
                                             "torqueMaxDeviation",
                                             "torqueMaxDeviationPct",
                                             "torqueRecoveryTime",
                                             "maxCurrent",
                                             "maxVoltage",
                                             "currentLimitTime",
                                             "speedLimitTime"};
constexpr const char* kLoopColumns[] = {"crossover",         "phaseMarginDeg", "phaseCrossover",
                                        "gainMarginDb",      "bandwidth",      "Mr",
                                        "designedCrossover", "designedM",      "designedDobr"};
constexpr const char* kSampledColumns[] = {"sampledCrossover", "sampledPhaseMarginDeg",
                                           "sampledGainMarginDb"};
static_assert(std::size(kSampledColumns) == kSampledCells);

}  // namespace

std::string CsvNumber(double v, bool infinite) {
    // With `infinite` false an infinity falls through to the next test and gives an empty cell,
    // like NaN.
    if (std::isinf(v) && infinite) return v > 0 ? "inf" : "-inf";
    if (!std::isfinite(v)) return "";
    // printf's "%.9g" in the C locale, digit for digit, without its locale switch and its
    // format parsing: a sweep point writes some forty of these.
    char buf[32];
    // Nine significant digits are enough to restore any float. For example, 1.0/3 gives
    // 0.333333333 and 1234567890 gives 1.23456789e+09. The result is not null-terminated, so the
    // string is built from the end pointer; the longest such text fits easily in 32 characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
    return std::string(buf, r.ptr);
}

VariantAnalysis AnalyseVariant(const DriveState& state, const TransientFigures& transient) {
    VariantAnalysis a;
    a.regs = state.regs;
    a.design = state.design;
    a.realism = state.realism;
    a.transient = transient;
    a.loops = AnalyseLoops(state, FrequencyGrid(state, kBatchGridPoints));
    return a;
}

// `realism` is not copied, since AnalysisCsvCells does not read it. FiguresJson and BodeCsv need
// the result of AnalyseVariant instead.
VariantAnalysis AnalyseVariantFigures(const DriveState& state, const TransientFigures& transient) {
    VariantAnalysis a;
    a.regs = state.regs;
    a.design = state.design;
    a.transient = transient;
    a.loops = AnalyseLoopFigures(state, FrequencyGrid(state, kBatchGridPoints));
    return a;
}

std::string FiguresJson(const std::vector<VariantAnalysis>& variants) {
    json all = json::array();
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const VariantAnalysis& a = variants[i];
        json j;
        j["variant"] = i + 1;
        json settings = json::object();
        for (const SettingLabel* s : kReportedSettings)
            settings[std::string(s->key)] = settingValue(*s, a);
        j["settings"] = std::move(settings);
        // The drive as it was built, where it was not the ideal one.
        if (a.realism != RealismOptions{}) {
            json realism = json::object();
            // Each label holds a pointer to a member of RealismOptions, so the table decides both
            // the key and the field read.
            for (const RealismLabel* r : kRealismParams)
                realism[std::string(r->key)] = Number(a.realism.*(r->field));
            realism["twoMassLoad"] = a.realism.twoMassLoad;
            // The local variable `realism` does not hide the namespace here: a name before `::` is
            // looked up among namespaces and types only.
            realism[std::string(realism::kSeedKey)] = a.realism.seed;
            realism[std::string(realism::kRuleKey)] =
                a.realism.rule == DiscretisationRule::Forward ? "forward" : "tustin";
            realism[std::string(realism::kDelayKey)] = a.realism.computationDelay;
            j["realism"] = std::move(realism);
        }
        j["transient"] = TransientJson(a.transient);
        // Set up as an array first, so a variant without loops writes [] and not a missing key.
        j["loops"] = json::array();
        for (const LoopResponse& r : a.loops) j["loops"].push_back(LoopJson(r));
        all.push_back(j);
    }
    return all.dump(2) + "\n";
}

std::string BodeCsv(const std::vector<VariantAnalysis>& variants) {
    std::string out = "variant,loop,response,w,magDb,phaseDeg\n";
    for (std::size_t i = 0; i < variants.size(); ++i) {
        for (const LoopResponse& r : variants[i].loops) {
            // Walking pointers to the two members lets the address tell open from closed. A
            // response without points adds no lines.
            for (const auto* response : {&r.open, &r.closed}) {
                const char* kind = response == &r.open ? "open" : "closed";
                for (const FrequencyPoint& p : *response)
                    out += std::to_string(i + 1) + ',' + LoopKey(r.loop) + ',' + kind + ',' +
                           CsvNumber(p.w) + ',' + CsvNumber(p.magDb) + ',' + CsvNumber(p.phaseDeg) +
                           '\n';
            }
        }
    }
    return out;
}

// The line has no trailing newline and no leading comma; the caller joins it to its own columns
// and ends the row.
std::string AnalysisCsvHeader(bool sampled) {
    std::string out;
    for (const SettingLabel* s : kReportedSettings)
        out += std::string(out.empty() ? "" : ",") + std::string(s->key);
    for (const char* c : kTransientColumns) out += std::string(",") + c;
    for (Loop loop : kLoops)
        for (const char* c : kLoopColumns) out += std::string(",") + LoopKey(loop) + "." + c;
    // Sampled columns come after those of all loops, so asking for them moves none of the others.
    if (sampled)
        for (Loop loop : kLoops)
            for (const char* c : kSampledColumns) out += std::string(",") + LoopKey(loop) + "." + c;
    return out;
}

std::string AnalysisCsvCells(const VariantAnalysis& a, bool sampled) {
    std::string out;
    for (const SettingLabel* s : kReportedSettings) {
        if (!out.empty()) out += ',';
        out += CsvNumber(s->valueIn(a.regs, a.design));
    }
    const TransientFigures& f = a.transient;
    const StepFigures& s = f.reference;
    const DisturbanceFigures& d = f.disturbance;
    // Torque figures are read only when a torque step is present; otherwise NaN leaves their cells
    // empty.
    const double transient[] = {s.finalValue,
                                s.ideal,
                                s.steadyStateErrorPct,
                                s.overshootPct,
                                s.peakValue,
                                s.peakTime,
                                s.riseTime,
                                s.settling5,
                                s.settling2,
                                d.present ? d.maxDeviation : NAN,
                                d.present ? d.maxDeviationPct : NAN,
                                d.present ? d.recoveryTime : NAN,
                                f.maxCurrent,
                                f.maxVoltage,
                                f.currentLimitTime,
                                f.speedLimitTime};
    for (double v : transient) {
        out += ',';
        out += CsvNumber(v);
    }
    // The walk follows kLoops, not the order of a.loops, which keeps each loop under its own
    // heading whatever the variant contains.
    for (Loop loop : kLoops) AppendLoopCells(out, Find(a.loops, loop));
    if (sampled)
        for (Loop loop : kLoops) AppendSampledCells(out, Find(a.loops, loop));
    return out;
}

// N empty cells are N - 1 commas. A loop accounts for 9 columns, or 12 with `sampled`; the sixteen
// transient columns alone keep the subtraction from wrapping.
std::string EmptyAnalysisCsvCells(bool sampled) {
    const std::size_t columns =
        kReportedSettings.size() + std::size(kTransientColumns) +
        std::size(kLoops) * (std::size(kLoopColumns) + (sampled ? std::size(kSampledColumns) : 0));
    return std::string(columns - 1, ',');
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    return WriteOutputFile(path, text, error);
}

}  // namespace keldan::batch
