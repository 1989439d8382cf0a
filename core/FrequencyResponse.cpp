#include "core/FrequencyResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace keldan {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kRadToDeg = 57.29577951308232;
// The grid reaches this factor beyond the slowest and the fastest corner.
constexpr double kGridMargin = 100.0;
// Bisection steps on log(w) between two grid points: 2^-50 of a grid step.
constexpr int kRefineSteps = 50;
// A closed loop whose peak stands this far above its value at the grid's low end has no
// static gain to measure a peak or a bandwidth against.
constexpr double kNoStaticGainDb = 20.0;
// -3 dB as a ratio.
const double kHalfPower = 1.0 / std::sqrt(2.0);

double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

// The branch of arg g (degrees) nearest to `near`.
double PhaseNear(std::complex<double> g, double near) {
    double p = std::arg(g) * kRadToDeg;
    p += 360.0 * std::round((near - p) / 360.0);
    return p;
}

// Where f (continuous in log w) changes sign between w0 and w1.
template <class F>
double Bisect(F f, double w0, double w1) {
    double lo = std::log(w0), hi = std::log(w1);
    const bool rising = f(w0) < 0;
    for (int i = 0; i < kRefineSteps; ++i) {
        const double mid = 0.5 * (lo + hi);
        if ((f(std::exp(mid)) < 0) == rising)
            lo = mid;
        else
            hi = mid;
    }
    return std::exp(0.5 * (lo + hi));
}

double ReciprocalOrNothing(double x) {
    return std::isfinite(x) && x > 0 ? 1.0 / x : 0.0;
}

constexpr const char* kModular = "модульный оптимум";
constexpr const char* kSymmetric = "симметричный оптимум";
constexpr const char* kOscillation = "показатель колебательности";

// The speed loop's criterion, as the tuning chooses it for the configuration.
const char* SpeedCriterion(const LoopConfig& c) {
    if (!c.CurLoopOn || c.SpeedRegKind == kP) {
        if (c.CurLoopOn && c.CurRegKind == kRelay) return "частота среза";
        return kModular;
    }
    switch (c.CurRegKind) {
        case kRelay:
            return kOscillation;
        case kP:
            return c.SpeedTuneKind == 0 ? kOscillation : kModular;
        default:
            return c.SpeedTuneKind == 1 ? kSymmetric : kOscillation;
    }
}

}  // namespace

// An integrating loop starts near -90 or -180 degrees, never at +180.
std::vector<FrequencyPoint> OnGrid(const LinearSystem& sys, const std::vector<double>& grid) {
    std::vector<FrequencyPoint> out;
    out.reserve(grid.size());
    double phase = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const std::complex<double> g = Response(sys, grid[i]);
        if (i == 0) {
            phase = std::arg(g) * kRadToDeg;
            if (phase > 90.0) phase -= 360.0;
        } else {
            phase = PhaseNear(g, phase);
        }
        out.push_back({grid[i], Db(std::abs(g)), phase});
    }
    return out;
}

const char* LoopName(Loop loop) {
    switch (loop) {
        case Loop::Current:
            return "контур тока";
        case Loop::Speed:
            return "контур скорости";
        case Loop::Position:
            break;
    }
    return "контур положения";
}

std::vector<double> FrequencyGrid(const DriveState& state, int count) {
    const DriveParams& p = state.params;
    const LoopConfig& c = state.config;
    const RegulatorSettings& r = state.regs;
    std::vector<double> corners{ReciprocalOrNothing(p.Ty), ReciprocalOrNothing(p.Tm), r.InvTc,
                                state.design.Wcs};
    if (!UsesRelayCurrentModel(c)) corners.push_back(ReciprocalOrNothing(p.Te));
    if (c.CurLoopOn) {
        corners.push_back(r.InvTt);
        corners.push_back(state.gains.CurLoopGain);
    }
    if (c.PosLoopOn) {
        corners.push_back(r.InvTp);
        corners.push_back(state.design.Wcp);
        corners.push_back(state.design.Dobr);
    }
    if (c.ElasticLoadOn) {
        corners.push_back(std::sqrt(double(p.Cn) / p.Jn));
        corners.push_back(std::sqrt(double(p.Cn) * (1.0 / p.J + 1.0 / p.Jn)));
        corners.push_back(double(p.Xn) / p.Jn);
    }
    double lo = kInf, hi = 0;
    for (double w : corners) {
        if (!(std::isfinite(w) && w > 0)) continue;
        lo = std::min(lo, w);
        hi = std::max(hi, w);
    }
    if (hi == 0) lo = hi = 1.0;
    lo /= kGridMargin;
    hi *= kGridMargin;
    std::vector<double> grid(std::max(count, 2));
    const double step = std::log(hi / lo) / double(grid.size() - 1);
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = lo * std::exp(step * double(i));
    return grid;
}

LoopMargins MarginsOf(const LinearSystem& open, const std::vector<FrequencyPoint>& L,
                      const LinearSystem& closed, const std::vector<FrequencyPoint>& T) {
    LoopMargins m;
    m.crossover = m.phaseMarginDeg = kNaN;
    // Where |L| falls through 1 the loop's gain crossover lies; a rise through 1 (a loop whose
    // gain vanishes at low frequency, as the back-EMF makes a P current loop's) counts only when
    // there is no fall.
    bool falling = false;
    for (std::size_t i = 0; i + 1 < L.size(); ++i)
        if (L[i].magDb > 0 && L[i + 1].magDb <= 0) falling = true;
    for (std::size_t i = 0; i + 1 < L.size(); ++i) {
        if ((L[i].magDb > 0) == (L[i + 1].magDb > 0)) continue;
        if (falling && L[i].magDb <= 0) continue;
        const double w =
            Bisect([&](double x) { return std::abs(Response(open, x)) - 1.0; }, L[i].w, L[i + 1].w);
        const double phase = PhaseNear(Response(open, w), L[i].phaseDeg);
        double pm = std::fmod(180.0 + phase, 360.0);
        if (pm > 180.0) pm -= 360.0;
        if (pm <= -180.0) pm += 360.0;
        if (std::isnan(m.phaseMarginDeg) || pm < m.phaseMarginDeg) {
            m.phaseMarginDeg = pm;
            m.crossover = w;
        }
    }
    m.phaseCrossover = kNaN;
    m.gainMarginDb = kInf;
    for (std::size_t i = 0; i + 1 < L.size(); ++i) {
        const double a = L[i].phaseDeg, b = L[i + 1].phaseDeg;
        // Every level -180 - 360 k between the two phases.
        const double kFirst = std::ceil((-180.0 - std::max(a, b)) / 360.0);
        const double kLast = std::floor((-180.0 - std::min(a, b)) / 360.0);
        for (double k = kFirst; k <= kLast; ++k) {
            const double level = -180.0 - 360.0 * k;
            if (a == b) continue;
            const double w =
                Bisect([&](double x) { return PhaseNear(Response(open, x), a) - level; }, L[i].w,
                       L[i + 1].w);
            const double gm = -Db(std::abs(Response(open, w)));
            if (gm < m.gainMarginDb) {
                m.gainMarginDb = gm;
                m.phaseCrossover = w;
            }
        }
    }

    const double staticDb = T.front().magDb;
    std::size_t peak = 0;
    for (std::size_t i = 1; i < T.size(); ++i)
        if (T[i].magDb > T[peak].magDb) peak = i;
    m.Mr = m.MrFrequency = m.bandwidth = kNaN;
    // A closed loop that passes no static gain (the back-EMF cancels a P current loop's at
    // rest) has neither a resonance peak over it nor a bandwidth below it.
    if (T[peak].magDb - staticDb > kNoStaticGainDb) return m;
    const double staticGain = std::pow(10.0, staticDb / 20.0);
    m.Mr = 1.0;
    if (peak > 0 && peak + 1 < T.size()) {
        // Golden-section search for the peak between its neighbours.
        double lo = std::log(T[peak - 1].w), hi = std::log(T[peak + 1].w);
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        auto mag = [&](double lw) { return std::abs(Response(closed, std::exp(lw))); };
        for (int i = 0; i < kRefineSteps; ++i) {
            const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            if (mag(x1) < mag(x2))
                lo = x1;
            else
                hi = x2;
        }
        const double Mr = mag(0.5 * (lo + hi)) / staticGain;
        if (Mr > 1.0) {
            m.Mr = Mr;
            m.MrFrequency = std::exp(0.5 * (lo + hi));
        }
    }
    for (std::size_t i = 0; i + 1 < T.size(); ++i) {
        if (T[i + 1].magDb - staticDb >= Db(kHalfPower)) continue;
        m.bandwidth = Bisect(
            [&](double x) { return std::abs(Response(closed, x)) / staticGain - kHalfPower; },
            T[i].w, T[i + 1].w);
        break;
    }
    return m;
}

LoopDesign DesignOf(const DriveState& state, Loop loop) {
    const LoopConfig& c = state.config;
    LoopDesign d;
    d.crossover = d.M = d.Dobr = kNaN;
    switch (loop) {
        case Loop::Current:
            d.criterion = kModular;
            if (c.CurRegKind == kPI) d.crossover = state.gains.CurLoopGain;
            return d;
        case Loop::Speed:
            d.crossover = state.design.Wcs;
            d.criterion = SpeedCriterion(c);
            if (d.criterion == kOscillation) d.M = state.params.Msk;
            return d;
        case Loop::Position:
            break;
    }
    if (c.PosRegKind == kP) {
        d.criterion = "добротность";
        d.Dobr = state.design.Dobr;
    } else {
        d.criterion = "частота среза и показатель колебательности";
        d.crossover = state.design.Wcp;
        d.M = state.design.Mp;
    }
    return d;
}

std::vector<LoopResponse> AnalyseLoops(const DriveState& state, const std::vector<double>& grid) {
    std::vector<LoopResponse> out;
    for (Loop loop : {Loop::Current, Loop::Speed, Loop::Position}) {
        if (!LoopPresent(state.config, loop)) continue;
        LoopResponse r;
        r.loop = loop;
        r.design = DesignOf(state, loop);
        r.linear = LoopIsLinear(state.config, loop);
        if (r.linear) {
            const LinearSystem open = LinearLoop(state, loop, LoopView::Open);
            const LinearSystem closed = LinearLoop(state, loop, LoopView::Closed);
            r.open = OnGrid(open, grid);
            r.closed = OnGrid(closed, grid);
            r.margins = MarginsOf(open, r.open, closed, r.closed);
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace keldan
