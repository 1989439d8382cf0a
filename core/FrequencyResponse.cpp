#include "core/FrequencyResponse.h"
#include "resources/StringTable.h"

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
// The root finder stops within this of log(w), beside its relative 2 eps: far below the 1e-9
// the figures are read to.
constexpr double kRootTolerance = 1e-15;
constexpr int kMostRootSteps = 100;
// -3 dB as a ratio.
const double kHalfPower = 1.0 / std::sqrt(2.0);

double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

// The branch of arg g (degrees) nearest to `near`.
double PhaseNear(std::complex<double> g, double near) {
    double p = std::arg(g) * kRadToDeg;
    p += 360.0 * RoundHalfAway((near - p) / 360.0);
    return p;
}

// Where f (continuous in log w) changes sign between w0 and w1, by Brent's method: inverse
// quadratic interpolation, secant and bisection steps, the bracket kept. A smooth response
// gives the root to rounding in about ten evaluations, where bisection takes fifty.
template <class F>
double RootBetween(F f, double w0, double w1) {
    double a = std::log(w0), b = std::log(w1);
    double fa = f(w0), fb = f(w1);
    if (fa == 0) return w0;
    if (fb == 0) return w1;
    double c = a, fc = fa, d = b - a, e = d;
    for (int step = 0; step < kMostRootSteps; ++step) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol =
            2 * std::numeric_limits<double>::epsilon() * std::fabs(b) + 0.5 * kRootTolerance;
        const double half = 0.5 * (c - b);
        if (std::fabs(half) <= tol || fb == 0) break;
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2 * half * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2 * half * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0)
                q = -q;
            else
                p = -p;
            if (2 * p < std::min(3 * half * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = e = half;
            }
        } else {
            d = e = half;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol ? d : std::copysign(tol, half);
        fb = f(std::exp(b));
    }
    return std::exp(b);
}

double ReciprocalOrNothing(double x) {
    return std::isfinite(x) && x > 0 ? 1.0 / x : 0.0;
}

// What of a response on the grid the figures read: a closed loop's gains alone; an open
// loop's phases and only the sign of its gains, where it crosses 0 dB.
enum class OnGridParts { GainsAndPhases, Gains, PhasesAndGainSigns };

// The sign of 10 lg x as its value's comparisons with 0 see it: lg is increasing and lg 1 = 0.
double GainSign(double x) {
    if (std::isnan(x)) return x;
    return double(x > 1) - double(x < 1);
}

// The response on the grid; a phase left out is 0.
std::vector<FrequencyPoint> ResponseOnGrid(const LoopEvaluator& g, const std::vector<double>& grid,
                                           OnGridParts parts) {
    const bool phases = parts != OnGridParts::Gains;
    std::vector<FrequencyPoint> out;
    out.reserve(grid.size());
    double phase = 0;
    std::complex<double> responses[64];
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const std::size_t block = i % std::size(responses);
        if (block == 0)
            g(grid.data() + i, responses, std::min(std::size(responses), grid.size() - i));
        const std::complex<double> r = responses[block];
        if (phases && i == 0) {
            // An integrating loop starts near -90 or -180 degrees, never at +180.
            phase = std::arg(r) * kRadToDeg;
            if (phase > 90.0) phase -= 360.0;
        } else if (phases) {
            phase = PhaseNear(r, phase);
        }
        // 20 lg |r| as 10 lg |r|^2: the modulus's overflow guard costs more than the solve of a
        // small loop, and the responses stay far inside the range where |r|^2 is exact enough.
        const double power = std::norm(r);
        out.push_back(
            {grid[i],
             parts == OnGridParts::PhasesAndGainSigns ? GainSign(power) : 10.0 * std::log10(power),
             phase});
    }
    return out;
}

// An open loop's response on the grid, as ResponseOnGrid gives it for the margins, from values
// known only to a few digits where the reduced form is not trusted to its last ones (far down
// the grid, where an integrating loop's gain is huge), and phases from QuickArg: MarginsOf reads
// of each point only the gain's side of 0 dB, the branch of the phase and the -180 degree
// levels it lies between, and none of them moves while the value and its phase stay within
// kDecisionMargin times their estimates of where they were taken. A point whose side or level
// is not that clear is taken as operator() and std::arg give it; false, when the phase's branch
// is not that clear (a step of nearly half a turn).
constexpr double kRoughShare = 1e-6;
constexpr double kDecisionMargin = 1e3;
bool RoughSignsAndPhases(const LoopEvaluator& g, const std::vector<double>& grid,
                         std::vector<FrequencyPoint>& out) {
    out.clear();
    out.reserve(grid.size());
    // The phase taken, and how far, in degrees, it may stand from the exact one, times the
    // margin.
    double phase = 0, previousSlack = 0;
    std::complex<double> responses[64];
    double relError[64];
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const std::size_t block = i % std::size(responses);
        if (block == 0)
            g.approximate(grid.data() + i, responses, relError,
                          std::min(std::size(responses), grid.size() - i), kRoughShare);
        std::complex<double> r = responses[block];
        double error = relError[block];
        double raw = QuickArg(r) * kRadToDeg;
        double slack = kDecisionMargin * (error + kQuickArgError) * kRadToDeg;
        // The phase's distance from -180 degrees (mod 360), and |r|^2's from 1, which is known
        // to about twice the share of |r|.
        const double power = std::norm(r);
        const double turns180 = (raw + 180.0) / 360.0;  // nearly exact: far inside the margin
        if (!(std::fabs(turns180 - RoundHalfAway(turns180)) * 360.0 > slack) ||
            (error > 0 && !(std::fabs(power - 1.0) > kDecisionMargin * 2.0 * error * power))) {
            if (error > 0) r = g(grid[i]);
            error = 0;
            raw = std::arg(r) * kRadToDeg;
            slack = 0;
        }
        const double both = slack + previousSlack;
        if (i == 0) {
            phase = raw;
            if (both > 0 && std::fabs(phase - 90.0) <= both) return false;
            if (phase > 90.0) phase -= 360.0;
        } else {
            // PhaseNear's branch, from the phase already taken.
            const double turns = (phase - raw) / 360.0;
            const double k = RoundHalfAway(turns);
            if (both > 0 && (0.5 - std::fabs(turns - k)) * 360.0 <= both) return false;
            phase = raw + 360.0 * k;
        }
        out.push_back({grid[i], GainSign(std::norm(r)), phase});
        previousSlack = slack;
    }
    return true;
}

}  // namespace

std::vector<FrequencyPoint> OnGrid(const LoopEvaluator& g, const std::vector<double>& grid) {
    return ResponseOnGrid(g, grid, OnGridParts::GainsAndPhases);
}

const char* LoopName(Loop loop) {
    switch (loop) {
        case Loop::Current:
            return KELDAN_TEXT("контур тока");
        case Loop::Speed:
            return KELDAN_TEXT("контур скорости");
        case Loop::Position:
            break;
    }
    return KELDAN_TEXT("контур положения");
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

LoopMargins MarginsOf(const LoopEvaluator& open, const std::vector<FrequencyPoint>& L,
                      const LoopEvaluator& closed, const std::vector<FrequencyPoint>& T,
                      double staticGain) {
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
            RootBetween([&](double x) { return std::norm(open(x)) - 1.0; }, L[i].w, L[i + 1].w);
        const double phase = PhaseNear(open(w), L[i].phaseDeg);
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
            const double w = RootBetween([&](double x) { return PhaseNear(open(x), a) - level; },
                                         L[i].w, L[i + 1].w);
            const double gm = -Db(std::abs(open(w)));
            if (gm < m.gainMarginDb) {
                m.gainMarginDb = gm;
                m.phaseCrossover = w;
            }
        }
    }

    m.staticGain = staticGain;
    m.Mr = m.MrFrequency = m.bandwidth = kNaN;
    // A closed loop that passes no static gain (the back-EMF cancels a P current loop's at
    // rest) has neither a resonance peak over it nor a bandwidth below it.
    if (std::isnan(staticGain) || T.empty()) return m;
    const double gain = std::fabs(staticGain);
    const double staticDb = Db(gain);
    std::size_t peak = 0;
    for (std::size_t i = 1; i < T.size(); ++i)
        if (T[i].magDb > T[peak].magDb) peak = i;
    m.Mr = 1.0;
    if (peak > 0 && peak + 1 < T.size()) {
        // The peak is where d|T|^2/dw = 2 Re(conj T dT/dw) changes sign from + to -, found to
        // rounding; the grid's largest point and a neighbour bracket it.
        auto slope = [&](double w) {
            const ResponseAndSlope r = ResponseWithSlope(closed.reduced(), w);
            return std::real(std::conj(r.G) * r.dGdw);
        };
        double lo = T[peak - 1].w, hi = T[peak + 1].w;
        const double mid = T[peak].w;
        const double sMid = slope(mid);
        if (sMid < 0)
            hi = mid;
        else
            lo = mid;
        double w = mid;
        if (slope(lo) > 0 && slope(hi) < 0) w = RootBetween(slope, lo, hi);
        const double Mr = std::abs(closed(w)) / gain;
        if (Mr > 1.0) {
            m.Mr = Mr;
            m.MrFrequency = w;
        }
    }
    const double level = Db(kHalfPower);
    for (std::size_t i = 0; i + 1 < T.size(); ++i) {
        if (T[i + 1].magDb - staticDb >= level) continue;
        if (T[i].magDb - staticDb < level) break;  // below already where the grid starts
        m.bandwidth =
            RootBetween([&](double x) { return std::norm(closed(x)) / (gain * gain) - 0.5; },
                        T[i].w, T[i + 1].w);
        break;
    }
    return m;
}

double SignChangeBetween(const std::function<double(double)>& f, double w0, double w1) {
    return RootBetween(f, w0, w1);
}

LoopDesign DesignOf(const DriveState& state, Loop loop) {
    const LoopConfig& c = state.config;
    LoopDesign d;
    d.crossover = d.M = d.Dobr = kNaN;
    switch (loop) {
        case Loop::Current:
            // A relay regulator is set by its pass band, by no criterion.
            if (UsesRelayCurrentModel(c)) return d;
            d.criterion = TuningCriterion::ModularOptimum;
            if (c.CurRegKind == kPI) d.crossover = state.gains.CurLoopGain;
            return d;
        case Loop::Speed:
            d.crossover = state.design.Wcs;
            d.criterion = SpeedLoopCriterion(c);
            if (d.criterion == TuningCriterion::OscillationIndex) d.M = state.params.Msk;
            return d;
        case Loop::Position:
            break;
    }
    if (c.PosRegKind == kP) {
        d.criterion = TuningCriterion::QualityFactor;
        d.Dobr = state.design.Dobr;
    } else {
        d.criterion = TuningCriterion::CrossoverAndOscillationIndex;
        d.crossover = state.design.Wcp;
        d.M = state.design.Mp;
    }
    return d;
}

namespace {

// Every loop; its responses on the grid kept when `responses`.
std::vector<LoopResponse> Analyse(const DriveState& state, const std::vector<double>& grid,
                                  bool responses) {
    std::vector<LoopResponse> out;
    for (Loop loop : {Loop::Current, Loop::Speed, Loop::Position}) {
        if (!LoopPresent(state.config, loop)) continue;
        LoopResponse r;
        r.loop = loop;
        r.design = DesignOf(state, loop);
        r.linear = LoopIsLinear(state.config, loop);
        if (r.linear) {
            const LinearSystem openLoop = LinearLoop(state, loop, LoopView::Open);
            const LinearSystem closedLoop = LinearLoop(state, loop, LoopView::Closed);
            const LoopEvaluator open(openLoop), closed(closedLoop);
            const LoopTransfer& minimal = closed.reduced();
            // MarginsOf reads the open loop's gains only against 0 dB, and the closed loop's
            // phases not at all.
            if (responses)
                r.open = ResponseOnGrid(open, grid, OnGridParts::GainsAndPhases);
            else if (!RoughSignsAndPhases(open, grid, r.open))
                r.open = ResponseOnGrid(open, grid, OnGridParts::PhasesAndGainSigns);
            r.closed = ResponseOnGrid(closed, grid,
                                      responses ? OnGridParts::GainsAndPhases : OnGridParts::Gains);
            const std::vector<std::complex<double>> poles = Poles(minimal);
            const Stability stability = StabilityOf(minimal, poles);
            r.margins = MarginsOf(open, r.open, closed, r.closed, StaticGain(minimal, poles));
            if (!responses) {
                r.open = {};
                r.closed = {};
            }
            r.margins.rightmostPole = stability.rightmostPole;
            if (stability.unstable) {
                // Margins, a bandwidth and a peak describe a loop that settles; this one runs
                // away, and only its crossover is a fact of it.
                LoopMargins& m = r.margins;
                m.unstable = true;
                m.phaseMarginDeg = m.phaseCrossover = m.gainMarginDb = kNaN;
                m.bandwidth = m.Mr = m.MrFrequency = kNaN;
            }
            r.sampled = SampledLoopMargins(state, loop, grid.empty() ? 0.0 : grid.front());
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

std::vector<LoopResponse> AnalyseLoops(const DriveState& state, const std::vector<double>& grid) {
    return Analyse(state, grid, true);
}

std::vector<LoopResponse> AnalyseLoopFigures(const DriveState& state,
                                             const std::vector<double>& grid) {
    return Analyse(state, grid, false);
}

}  // namespace keldan
