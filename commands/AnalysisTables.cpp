/*
 * Turns the figures of a run or of a loop's frequency response into tables of text, with a
 * caption, notes, and rows that set the obtained value beside the one the tuning criterion
 * promises. AnalysisOfRun gathers the figures, the design and the unstable loops, and
 * TransientFiguresTable prints them; LoopFiguresTable prints a loop response and, where there is
 * one, its sampled counterpart. NaN marks a figure that does not exist and has to survive up to
 * the text helpers, which turn it into a word or a dash. FigureTitle separately maps column keys
 * to readable titles.
 */
#include "commands/AnalysisTables.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "core/LinearLoops.h"
#include "core/LoopTransfer.h"
#include "core/NumberText.h"
#include "resources/StringTable.h"

namespace keldan {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Fills the promised column where the criterion says nothing; a missing obtained figure gets a
// word instead.
constexpr const char* kNothing = "—";

bool Is(const LoopDesign& d, TuningCriterion criterion) {
    return d.criterion == criterion;
}

// Four significant digits: the figures are read, not copied into fields.
std::string Num(double v, const char* missing = KELDAN_TR("нет")) {
    // The caller picks the word for NaN, so the same absence can read as "did not settle" in one
    // row and as a mark of instability in another.
    if (std::isnan(v)) return missing;
    if (std::isinf(v)) return v > 0 ? "∞" : "−∞";
    // 1234.56 becomes 1235 and 0.0123456 becomes 0.01235; from 10000 up the text turns to exponent
    // form, 123456 to 1.235e+05.
    return FormatC("%.4g", v);
}

std::string At(double v, double t, const char* unit) {
    // Only the value decides: without it the time and the unit are dropped too, since an instant
    // of nothing would mislead.
    if (std::isnan(v)) return KELDAN_TR("нет");
    return Num(v) + " " + unit + KELDAN_TR(" при t = ") + Num(t) + KELDAN_TR(" с");
}

std::string Promise(double v) {
    return std::isnan(v) ? kNothing : Num(v);
}

const char* VariableText(GovernedVariable v) {
    // No default label, so a compiler can point out an enumerator added later; the speed leaves by
    // the return after the switch.
    switch (v) {
        case GovernedVariable::MotorAngle:
            return KELDAN_TR("угол поворота вала двигателя φ");
        case GovernedVariable::LoadAngle:
            return KELDAN_TR("угол поворота упругой нагрузки φн");
        case GovernedVariable::MotorSpeed:
            break;
    }
    return KELDAN_TR("скорость вала двигателя ω");
}

const char* UnitOf(GovernedVariable v) {
    return v == GovernedVariable::MotorSpeed ? KELDAN_TR("рад/с") : KELDAN_TR("рад");
}

std::string CriterionNote(Loop loop, const LoopDesign& d) {
    // The current loop without a criterion gets a whole sentence of its own; the other loops keep
    // the usual pattern and print the name of None.
    if (d.criterion == TuningCriterion::None && loop == Loop::Current)
        return std::string(LoadString(str::RelayCurrentNoCriterion));
    return std::string(KELDAN_TR("Критерий настройки (")) + Translated(LoopName(loop)) +
           "): " + std::string(CriterionName(d.criterion));
}

// A string-table text with %s in it, each filled in turn.
std::string Filled(TextId id, const std::string& first, const std::string& second = "",
                   const std::string& third = "", const std::string& fourth = "") {
    // Texts may hold up to four %s and no other conversion; printf-style formatting ignores the
    // arguments left over, so a text with one %s can leave the rest empty.
    const std::string format(LoadString(id));
    return FormatC(format.c_str(), first.c_str(), second.c_str(), third.c_str(), fourth.c_str());
}

// The loop under the digital controller, in rows named as the continuous ones with the period.
void AddSampledRows(AnalysisTable& t, const SampledMargins& m) {
    const std::string Ts = Num(m.Ts);
    t.notes.push_back(Filled(
        str::SampledNote, Ts, Num(m.nyquist),
        std::string(LoadString(m.rule == DiscretisationRule::Forward ? str::SampledRuleForward
                                                                     : str::SampledRuleTustin)),
        std::string(LoadString(m.computationDelay ? str::SampledDelay : str::SampledNoDelay))));
    const char* missing = KELDAN_TR("нет");
    if (!m.readable) t.notes.push_back(Filled(str::SampledUnreadable, Ts));
    // Has to come before the margin rows: it changes the word they show for a missing margin from
    // "none" to the mark of instability.
    if (m.unstable) {
        t.notes.push_back(Filled(str::SampledUnstable, Num(m.largestPoleModulus)));
        missing = LoadString(str::UnstableMark).data();
    }
    // These rows join a table that already holds the continuous loop's rows of the same names; the
    // suffix is what tells them apart.
    const std::string suffix = Filled(str::SampledRowSuffix, Ts);
    // The crossover keeps the default word even for an unstable loop, because it is read from the
    // open loop; the two margins below take the chosen mark.
    t.rows.push_back({KELDAN_TR("Частота среза ωср, рад/с") + suffix, Num(m.crossover), kNothing});
    t.rows.push_back(
        {KELDAN_TR("Запас по фазе, град") + suffix, Num(m.phaseMarginDeg, missing), kNothing});
    std::string gain = Num(m.gainMarginDb, missing);
    // An infinite or missing gain margin has no phase crossover to quote, so the frequency is
    // added to a finite one only.
    if (std::isfinite(m.gainMarginDb)) gain += KELDAN_TR(" при ω = ") + Num(m.phaseCrossover);
    t.rows.push_back({KELDAN_TR("Запас по амплитуде, дБ") + suffix, gain, kNothing});
}

}  // namespace

const char* NoLinearModelNote() {
    return KELDAN_TR(
        "Релейный регулятор тока переключается и не имеет линейной модели: частотные "
        "характеристики контура тока не строятся. Контуры скорости и положения видят его "
        "идеальным.");
}

const char* DesignedCrossoverName(Loop loop) {
    // Gives the symbol printed before the designed value, as in "Wcs = 12.5", not the value
    // itself. The current loop's symbol is a formula in Ty.
    switch (loop) {
        case Loop::Current:
            return "1/(2·Ty)";
        case Loop::Speed:
            return "Wcs";
        case Loop::Position:
            break;
    }
    return "Wcp";
}

RunAnalysis AnalysisOfRun(const DriveState& state, const TransientFigures& figures) {
    RunAnalysis run;
    run.figures = figures;
    // The outermost loop governs the run, so its design is the one the transient figures are
    // compared with.
    run.loop = state.config.PosLoopOn ? Loop::Position : Loop::Speed;
    run.design = DesignOf(state, run.loop);
    for (Loop loop : {Loop::Current, Loop::Speed, Loop::Position}) {
        // A loop without a linear model has no poles to examine and is passed over, so its absence
        // from the unstable list does not mean it was found stable.
        if (!LoopIsLinear(state.config, loop)) continue;
        const Stability s =
            StabilityOf(MinimalTransferOf(LinearLoop(state, loop, LoopView::Closed)));
        // Kept in order from the inner loop to the outer, with the pole that the note will quote.
        if (s.unstable) run.unstable.push_back({loop, s.rightmostPole});
    }
    return run;
}

// The second-order loop of the modular optimum (damping 1/sqrt 2) overshoots 4.3 %; the
// symmetric optimum with a = 2, without a reference filter, 43.4 %.
double PromisedOvershootPct(const LoopDesign& design) {
    // For damping 1/sqrt 2 the overshoot is exp(-pi) = 0.0432, rounded here to the customary 4.3.
    if (Is(design, TuningCriterion::ModularOptimum)) return 4.3;
    if (Is(design, TuningCriterion::SymmetricOptimum)) return 43.4;
    return kNaN;
}

// The same loops' phase margins: the modular optimum's open loop 1/(2 T p (T p + 1)) crosses
// 0 dB at 0.455/T with 65.53 degrees; the symmetric optimum with a = 2 has
// asin((a^2 - 1)/(a^2 + 1)) = 36.87 degrees.
double PromisedPhaseMarginDeg(const LoopDesign& design) {
    // At the crossing w T = 0.455 the integrator takes 90 degrees and the lag atan(0.455) = 24.47,
    // which leaves 180 - 90 - 24.47 = 65.53.
    if (Is(design, TuningCriterion::ModularOptimum)) return 65.53;
    if (Is(design, TuningCriterion::SymmetricOptimum)) return 36.87;
    return kNaN;
}

namespace {

// A textbook loop's step response figures in units of its T, from its closed form in tau = t/T:
// the modular optimum's poles are (-1 +- j)/2; the symmetric optimum's denominator is
// (2p + 1)(4p^2 + 2p + 1).
StepFigures TextbookStepInT(bool modular) {
    // Both forms start from 0 and tend to 1. In the symmetric one the pole -1/2 gives the plain
    // exponential and the pair (-1 +- j sqrt 3)/4 the cosine, so tau = 0 yields 1 + 1 - 2 = 0.
    const auto y = [modular](double tau) {
        if (modular) return 1 - std::exp(-tau / 2) * (std::cos(tau / 2) + std::sin(tau / 2));
        return 1 + std::exp(-tau / 2) - 2 * std::exp(-tau / 4) * std::cos(std::sqrt(3.0) * tau / 4);
    };
    // 40 T holds the symmetric optimum's settling into 2 % (16.5 T) with room for the rule that
    // a settled response rests in its band for the last tenth; samples T/1000 apart put the
    // interpolated crossings within 1e-5 T.
    constexpr int kSamples = 40001;
    constexpr double kSpan = 40;
    std::vector<float> t(kSamples), v(kSamples);
    for (int k = 0; k < kSamples; ++k) {
        // 40001 samples leave 40000 intervals, so k = 2000 falls on tau = 2 and the last sample on
        // 40. Computing tau from k keeps rounding errors from adding up.
        const double tau = kSpan * k / (kSamples - 1);
        t[k] = float(tau);
        v[k] = float(y(tau));
    }
    return StepResponseFigures(t.data(), v.data(), t.size(), 1.0);
}

}  // namespace

StepFigures PromisedStep(const LoopDesign& design) {
    const bool modular = Is(design, TuningCriterion::ModularOptimum);
    const bool textbook = modular || Is(design, TuningCriterion::SymmetricOptimum);
    // Written as !(x > 0) so that a NaN crossover is refused together with zero and negative ones;
    // an infinite one would shrink T to 0 and is refused as well.
    if (!textbook || !(design.crossover > 0) || !std::isfinite(design.crossover)) {
        StepFigures none;
        // Each of these fields becomes NaN, which the table shows as a dash in the promised
        // column.
        none.initial = none.finalValue = none.ideal = none.steadyStateErrorPct = none.overshootPct =
            none.peakValue = none.peakTime = none.riseTime = none.settling5 = none.settling2 = kNaN;
        return none;
    }
    // The figures in units of T are the criterion's own; a design only scales their times.
    static const StepFigures kModularInT = TextbookStepInT(true);
    // Both sets are computed on the first call that gets this far and then reused, so later
    // designs cost a copy and a few multiplications.
    static const StepFigures kSymmetricInT = TextbookStepInT(false);
    StepFigures f = modular ? kModularInT : kSymmetricInT;
    // Both textbook loops are designed with the crossover at 1/(2T). For 50 rad/s T is 0.01 s, and
    // the modular peak at tau = 2 pi comes at 0.0628 s.
    const double T = 0.5 / design.crossover;
    // Only times scale with T. The levels stay those of a step of one and the percentages hold for
    // any T.
    f.peakTime *= T;
    f.riseTime *= T;
    f.settling5 *= T;
    f.settling2 *= T;
    return f;
}

AnalysisTable TransientFiguresTable(const RunAnalysis& run) {
    const TransientFigures& f = run.figures;
    const StepFigures& r = f.reference;
    const char* unit = UnitOf(f.variable);
    AnalysisTable t;
    t.caption = KELDAN_TR("Показатели переходного процесса");
    t.notes.push_back(std::string(KELDAN_TR("Регулируемая величина: ")) + VariableText(f.variable) +
                      ", " + unit);
    if (f.variable != GovernedVariable::MotorSpeed)
        t.notes.push_back(std::string(LoadString(str::AngleBasis)));
    t.notes.push_back(CriterionNote(run.loop, run.design));
    for (const RunAnalysis::UnstableLoop& u : run.unstable)
        t.notes.push_back(
            Filled(str::RunLoopUnstable, Translated(LoopName(u.loop)), Num(u.rightmostPole)));

    // Taken from the rounded constant, not from the computed step, so the cell reads 4.3. It also
    // does not depend on the crossover: with an unusable one the overshoot is still promised while
    // the times turn to dashes.
    const double overshoot = PromisedOvershootPct(run.design);
    const StepFigures promised = PromisedStep(run.design);
    t.rows.push_back({std::string(KELDAN_TR("Задание, ")) + unit, Num(r.ideal), kNothing});
    t.rows.push_back(
        {std::string(KELDAN_TR("Установившееся значение, ")) + unit, Num(r.finalValue), kNothing});
    t.rows.push_back({KELDAN_TR("Статическая ошибка, %"), Num(r.steadyStateErrorPct), kNothing});
    t.rows.push_back({KELDAN_TR("Перерегулирование, %"), Num(r.overshootPct), Promise(overshoot)});
    // Only the time of the peak is promised here: promised.peakValue belongs to a step of one and
    // cannot be set beside a peak in the run's own units.
    t.rows.push_back({KELDAN_TR("Пик"), At(r.peakValue, r.peakTime, unit),
                      std::isnan(promised.peakTime)
                          ? kNothing
                          : KELDAN_TR("при t = ") + Num(promised.peakTime) + KELDAN_TR(" с")});
    t.rows.push_back(
        {KELDAN_TR("Время нарастания 10–90 %, с"), Num(r.riseTime), Promise(promised.riseTime)});
    // For settling a NaN is itself a result, so the cell says the response did not settle instead
    // of giving the general word.
    t.rows.push_back({KELDAN_TR("Время установления ±5 %, с"),
                      Num(r.settling5, KELDAN_TR("не установился")), Promise(promised.settling5)});
    t.rows.push_back({KELDAN_TR("Время установления ±2 %, с"),
                      Num(r.settling2, KELDAN_TR("не установился")), Promise(promised.settling2)});
    const DisturbanceFigures& d = f.disturbance;
    // Without a load step in the run there is nothing to recover from, so the rows are left out
    // altogether.
    if (d.present) {
        t.rows.push_back({KELDAN_TR("Момент нагрузки включен, с"), Num(d.stepTime), kNothing});
        t.rows.push_back(
            {KELDAN_TR("Наибольшее отклонение под нагрузкой"),
             At(d.maxDeviation, d.maxDeviationTime, unit) + " (" + Num(d.maxDeviationPct) + " %)",
             kNothing});
        t.rows.push_back({KELDAN_TR("Время восстановления ±2 %, с"),
                          Num(d.recoveryTime, KELDAN_TR("не вернулась")), kNothing});
    }
    t.rows.push_back({KELDAN_TR("Наибольший ток Iя"),
                      At(f.maxCurrent, f.maxCurrentTime, KELDAN_TR("А")), kNothing});
    t.rows.push_back({KELDAN_TR("Наибольшее напряжение Uя"),
                      At(f.maxVoltage, f.maxVoltageTime, KELDAN_TR("В")), kNothing});
    // The current and speed limiting times are printed for each run; the converter's row below
    // appears only when that limit is switched on.
    t.rows.push_back({KELDAN_TR("Работа токоограничения, с"), Num(f.currentLimitTime), kNothing});
    t.rows.push_back(
        {KELDAN_TR("Работа ограничения скорости, с"), Num(f.speedLimitTime), kNothing});
    if (f.converterLimitOn)
        t.rows.push_back({std::string(LoadString(str::ConverterLimitTime)),
                          Num(f.converterLimitTime), kNothing});
    return t;
}

AnalysisTable LoopFiguresTable(const LoopResponse& response) {
    const LoopDesign& d = response.design;
    const LoopMargins& m = response.margins;
    AnalysisTable t;
    t.caption =
        std::string(KELDAN_TR("Частотные характеристики: ")) + Translated(LoopName(response.loop));
    t.notes.push_back(CriterionNote(response.loop, d));
    // A loop without a linear model ends here with its notes and no rows, so none of the margins
    // below are read for it.
    if (!response.linear) {
        t.notes.push_back(NoLinearModelNote());
        return t;
    }
    // An unstable loop's margins are not shown as if it settled: they say it runs away.
    const char* missing = KELDAN_TR("нет");
    if (m.unstable) {
        t.notes.push_back(Filled(str::ClosedLoopUnstable, Num(m.rightmostPole)));
        missing = LoadString(str::UnstableMark).data();
    }
    // Stays a dash when the design has no crossover; otherwise the symbol goes with the number,
    // since the symbol differs from loop to loop.
    std::string designed = kNothing;
    if (!std::isnan(d.crossover))
        designed = std::string(DesignedCrossoverName(response.loop)) + " = " + Num(d.crossover);
    t.rows.push_back({KELDAN_TR("Частота среза ωср, рад/с"), Num(m.crossover), designed});
    t.rows.push_back({KELDAN_TR("Запас по фазе, град"), Num(m.phaseMarginDeg, missing),
                      Promise(PromisedPhaseMarginDeg(d))});
    std::string gain = Num(m.gainMarginDb, missing);
    if (std::isfinite(m.gainMarginDb)) gain += KELDAN_TR(" при ω = ") + Num(m.phaseCrossover);
    t.rows.push_back({KELDAN_TR("Запас по амплитуде, дБ"), gain, kNothing});
    t.rows.push_back(
        {KELDAN_TR("Полоса пропускания (−3 дБ), рад/с"), Num(m.bandwidth, missing), kNothing});
    std::string peak = Num(m.Mr, missing);
    // A response that does not rise above 1 has no resonance to locate: 1.3 is followed by its
    // frequency, 1 is not.
    if (!std::isnan(m.Mr) && m.Mr > 1) peak += KELDAN_TR(" при ω = ") + Num(m.MrFrequency);
    std::string promisedPeak = kNothing;
    // A bound M set by the design goes first. The modular optimum has no peak because its squared
    // gain is 1/(1 + 4 (w T)^4), which only falls from 1 as w grows.
    if (!std::isnan(d.M))
        promisedPeak = KELDAN_TR("не больше M = ") + Num(d.M);
    else if (Is(d, TuningCriterion::ModularOptimum))
        promisedPeak = KELDAN_TR("1 (без подъема)");
    t.rows.push_back({KELDAN_TR("Резонансный пик Mr"), peak, promisedPeak});
    // A loop with one integrator: its quality factor is w |L(jw)| where the integrator alone
    // speaks, at the grid's low end.
    if (!std::isnan(d.Dobr) && !response.open.empty()) {
        // There L is close to D/(jw), so w times its magnitude gives D back: at w = 0.01 and 60
        // dB, 0.01 * 1000 = 10. This needs the grid to start well below the loop's other corner
        // frequencies.
        const FrequencyPoint& low = response.open.front();
        t.rows.push_back({KELDAN_TR("Добротность, 1/с"),
                          Num(low.w * std::pow(10.0, low.magDb / 20)), Num(d.Dobr)});
    }
    if (response.sampled) AddSampledRows(t, *response.sampled);
    return t;
}

std::string FigureTitle(std::string_view column, GovernedVariable variable) {
    const std::string unit = UnitOf(variable);
    struct Title {
        std::string_view column;
        std::string text;
    };
    // Built anew on each call because some titles carry the unit of the governed variable, which
    // may differ between calls.
    const Title transient[] = {
        {"finalValue", KELDAN_TR("Установившееся значение, ") + unit},
        {"idealValue", KELDAN_TR("Задание, ") + unit},
        {"steadyStateErrorPct", KELDAN_TR("Статическая ошибка, %")},
        {"overshootPct", KELDAN_TR("Перерегулирование, %")},
        {"peakValue", KELDAN_TR("Пик, ") + unit},
        {"peakTime", std::string(LoadString(str::FigurePeakTime))},
        {"riseTime", KELDAN_TR("Время нарастания 10–90 %, с")},
        {"settlingTime5", KELDAN_TR("Время установления ±5 %, с")},
        {"settlingTime2", KELDAN_TR("Время установления ±2 %, с")},
        {"torqueMaxDeviation", KELDAN_TR("Наибольшее отклонение под нагрузкой, ") + unit},
        {"torqueMaxDeviationPct", KELDAN_TR("Наибольшее отклонение под нагрузкой, %")},
        {"torqueRecoveryTime", KELDAN_TR("Время восстановления ±2 %, с")},
        {"maxCurrent", KELDAN_TR("Наибольший ток Iя, А")},
        {"maxVoltage", KELDAN_TR("Наибольшее напряжение Uя, В")},
        {"currentLimitTime", KELDAN_TR("Работа токоограничения, с")},
        {"speedLimitTime", KELDAN_TR("Работа ограничения скорости, с")},
        {"Kpt", "Kpt"},
        {"Tt", KELDAN_TR("Tt, с")},
        {"Kpc", "Kpc"},
        {"Tc", KELDAN_TR("Tc, с")},
        {"Kpp", "Kpp"},
        {"Tp", KELDAN_TR("Tp, с")},
        {"Wcs", KELDAN_TR("Wcs, рад/с")},
        {"Wn", KELDAN_TR("Wn, рад/с")},
    };
    // Plain keys are compared whole, before the keys with a loop prefix are tried.
    for (const Title& t : transient)
        if (t.column == column) return t.text;
    for (Loop loop : {Loop::Current, Loop::Speed, Loop::Position}) {
        // The dot is part of the prefix, so a loop key matches only as a complete first part. A
        // column shorter than the prefix simply fails the comparison, as substr clips its length.
        const std::string key = std::string(LoopKey(loop)) + ".";
        if (column.substr(0, key.size()) != key) continue;
        const std::string_view figure = column.substr(key.size());
        // Made only once the loop is known, since the title of the designed crossover depends on
        // it.
        const Title loopFigures[] = {
            {"crossover", KELDAN_TR("Частота среза ωср, рад/с")},
            {"phaseMarginDeg", KELDAN_TR("Запас по фазе, град")},
            {"phaseCrossover", std::string(LoadString(str::FigurePhaseCrossover))},
            {"gainMarginDb", KELDAN_TR("Запас по амплитуде, дБ")},
            {"bandwidth", KELDAN_TR("Полоса пропускания (−3 дБ), рад/с")},
            {"Mr", KELDAN_TR("Резонансный пик Mr")},
            {"designedCrossover", std::string(DesignedCrossoverName(loop)) + KELDAN_TR(", рад/с")},
            {"designedM", std::string(LoadString(str::FigureDesignedM))},
            {"designedDobr", std::string(LoadString(str::FigureDesignedDobr))},
        };
        for (const Title& t : loopFigures)
            if (t.column == figure) return t.text + " (" + Translated(LoopName(loop)) + ")";
        // The same figures of the loop under the digital controller.
        const Title sampledFigures[] = {
            {"sampledCrossover", KELDAN_TR("Частота среза ωср, рад/с")},
            {"sampledPhaseMarginDeg", KELDAN_TR("Запас по фазе, град")},
            {"sampledGainMarginDb", KELDAN_TR("Запас по амплитуде, дБ")},
        };
        // Tried last; the suffix goes inside the brackets after the loop's name, so the title
        // differs from the continuous figure's.
        for (const Title& t : sampledFigures)
            if (t.column == figure)
                return t.text + " (" + Translated(LoopName(loop)) +
                       std::string(LoadString(str::SampledFigureSuffix)) + ")";
    }
    // An unknown column, or a known loop prefix with an unknown figure, gives an empty title.
    return {};
}

}  // namespace keldan
