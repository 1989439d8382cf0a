#include "core/SampledLoop.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unsupported/Eigen/MatrixFunctions>

#include "core/FrequencyResponse.h"

namespace keldan {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;
// The response is solved at every frequency read: on the stack, a loop's discrete state being
// at most the plant's six states, three integrals, the delay and the encoder's previous angle.
constexpr int kMostSampledStates = 16;
using ResponseMatrix = Eigen::Matrix<std::complex<double>, Eigen::Dynamic, Eigen::Dynamic, 0,
                                     kMostSampledStates, kMostSampledStates>;
using ResponseVector =
    Eigen::Matrix<std::complex<double>, Eigen::Dynamic, 1, 0, kMostSampledStates, 1>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
// A closed loop is unstable when a pole lies this far outside the unit circle. Some loops have
// a pole at z = 1 exactly, which the eigenvalue solver returns to within rounding: a PI current
// loop holds any speed (its integral takes up the back-EMF), and a speed loop around an elastic
// load leaves the common angle of motor and load free.
constexpr double kUnitCircleTolerance = 1e-7;
// The periods a sampled loop is read at, in units of the plant's fastest rate (its largest
// coefficient): below, e^{A Ts} - I keeps fewer than seven of a double's digits; above, the
// hold's integral of e^{A t} B over the period runs out of range.
constexpr double kFinestReadablePeriod = 1e-9;
constexpr double kCoarsestReadablePeriod = 1e9;
// With a lowest frequency at or beyond the Nyquist frequency, the reading starts this factor
// below it.
constexpr double kLowestBelowNyquist = 1e-3;

// The branch of arg g (degrees) nearest to `near`.
double PhaseNear(std::complex<double> g, double near) {
    double p = std::arg(g) * kRadToDeg;
    p += 360.0 * std::round((near - p) / 360.0);
    return p;
}

// The plant's states that reach a measured one, through the rates that read them: the others
// (an angle no regulator reads) cannot change the loop, and are left out.
std::vector<int> StatesThatReach(const LinearSystem& plant, const SampledChain& chain) {
    std::vector<bool> needed(plant.n, false);
    for (const SampledStage& s : chain.stages) needed[s.measured] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < plant.n; ++i) {
            if (!needed[i]) continue;
            for (int j = 0; j < plant.n; ++j)
                if (!needed[j] && plant.a(i, j) != 0) needed[j] = grew = true;
        }
    }
    std::vector<int> states;
    for (int i = 0; i < plant.n; ++i)
        if (needed[i]) states.push_back(i);
    return states;
}

// Where each part of the discrete state lies: the plant's kept states, then each stage's
// integral (a P regulator has none), the held input awaiting its period when delayed, and the
// previous sample of each differenced measurement.
struct Layout {
    std::vector<int> plantStates;
    std::vector<int> integral, previous;  // per stage, -1 none
    int delay = -1;
    int n = 0;
};

Layout LayoutOf(const LinearSystem& plant, const SampledChain& chain) {
    Layout l;
    l.plantStates = StatesThatReach(plant, chain);
    l.n = int(l.plantStates.size());
    for (const SampledStage& s : chain.stages) {
        const bool integrates = s.weights.reference != 0 || s.weights.feedback != 0;
        l.integral.push_back(integrates ? l.n++ : -1);
    }
    if (chain.computationDelay) l.delay = l.n++;
    for (const SampledStage& s : chain.stages) l.previous.push_back(s.differenced ? l.n++ : -1);
    return l;
}

// One period of the controller and the plant: X[k], v[k] -> X[k+1], and the output -u[k].
struct Period {
    const DiscretePlant& plant;
    const SampledChain& chain;
    const Layout& layout;
    std::vector<int> kept;  // a plant state's place in the kept ones, -1 left out

    double step(const VectorXd& X, double v, VectorXd& next) const {
        const double Ts = chain.Ts;
        const double half = chain.rule == DiscretisationRule::Tustin ? 0.5 * Ts : 0.0;
        next = VectorXd::Zero(layout.n);
        double out = 0;
        double reference = 0;  // the broken loop's own regulator reads none
        for (std::size_t i = 0; i < chain.stages.size(); ++i) {
            const SampledStage& s = chain.stages[i];
            const RegulatorWeights& a = s.weights;
            const double x = X[kept[s.measured]];
            double y = x;
            if (s.differenced) {
                y = (x - X[layout.previous[i]]) / Ts;
                next[layout.previous[i]] = x;
            }
            const double e = double(a.reference) * reference + double(a.feedback) * y;
            double u = double(a.referenceRate) * reference + double(a.feedbackRate) * y;
            if (const int q = layout.integral[i]; q >= 0) {
                // q[k] = I[k-1] + Ts/2 e[k-1] (Tustin) or I[k-1] + Ts e[k-1] (forward), so that
                // I[k] = q[k] + Ts/2 e[k] or q[k], and either way q[k+1] = q[k] + Ts e[k].
                u += X[q] + half * e;
                next[q] = X[q] + Ts * e;
            }
            if (i == 0) {
                out = -u;
                reference = v;  // the signal injected at the break
            } else {
                reference = u;
            }
        }
        // The innermost output, or v when the loop's own regulator is the innermost.
        const double held = reference;
        double applied = held;
        if (layout.delay >= 0) {
            applied = X[layout.delay];
            next[layout.delay] = held;
        }
        const int np = int(layout.plantStates.size());
        for (int i = 0; i < np; ++i) {
            double s = plant.Bd[i] * applied;
            for (int j = 0; j < np; ++j) s += plant.Ad[i * np + j] * X[j];
            next[i] += s;
        }
        return out;
    }
};

// The plant restricted to the given states, for the hold.
LinearSystem Restricted(const LinearSystem& plant, const std::vector<int>& states) {
    LinearSystem r;
    r.n = int(states.size());
    for (int i = 0; i < r.n; ++i) {
        r.component[i] = plant.component[states[i]];
        r.B0[i] = plant.B0[states[i]];
        for (int j = 0; j < r.n; ++j) r.A[i * kStateSize + j] = plant.a(states[i], states[j]);
    }
    return r;
}

}  // namespace

DiscretePlant ZeroOrderHold(const LinearSystem& plant, double Ts) {
    const int n = plant.n;
    MatrixXd M = MatrixXd::Zero(n + 1, n + 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) M(i, j) = plant.a(i, j) * Ts;
        M(i, n) = plant.B0[i] * Ts;
    }
    // Eigen's exponential scales and squares a Pade approximant of the degree the norm asks for
    // (Higham's method): exact to rounding for the stiff armature and converter lags alike.
    const MatrixXd E = M.exp();
    DiscretePlant d;
    d.n = n;
    d.Ad.resize(std::size_t(n) * n);
    d.Bd.resize(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) d.Ad[i * n + j] = E(i, j);
        d.Bd[i] = E(i, n);
    }
    return d;
}

SampledSystem SampledOpenLoop(const LinearSystem& plant, const SampledChain& chain) {
    const Layout layout = LayoutOf(plant, chain);
    const DiscretePlant held = ZeroOrderHold(Restricted(plant, layout.plantStates), chain.Ts);
    Period period{held, chain, layout, std::vector<int>(plant.n, -1)};
    for (std::size_t i = 0; i < layout.plantStates.size(); ++i)
        period.kept[layout.plantStates[i]] = int(i);

    // The period is linear in X and v: its matrices are its responses to each unit.
    SampledSystem sys;
    sys.n = layout.n;
    sys.Ts = chain.Ts;
    sys.A.assign(std::size_t(sys.n) * sys.n, 0.0);
    sys.B.assign(sys.n, 0.0);
    sys.C.assign(sys.n, 0.0);
    VectorXd next;
    for (int j = 0; j < sys.n; ++j) {
        const VectorXd X = VectorXd::Unit(sys.n, j);
        sys.C[j] = period.step(X, 0.0, next);
        for (int i = 0; i < sys.n; ++i) sys.A[i * sys.n + j] = next[i];
    }
    sys.D = period.step(VectorXd::Zero(sys.n), 1.0, next);
    for (int i = 0; i < sys.n; ++i) sys.B[i] = next[i];

    // A lone integrator (a plant without a coefficient) is held exactly at any period.
    double fastest = 0;
    for (int i : layout.plantStates)
        for (int j : layout.plantStates) fastest = std::max(fastest, std::fabs(plant.a(i, j)));
    const double span = fastest * chain.Ts;
    bool finite = std::isfinite(sys.D);
    for (const std::vector<double>* m : {&sys.A, &sys.B, &sys.C})
        for (double x : *m) finite = finite && std::isfinite(x);
    sys.readable = finite && (fastest == 0 ||
                              (span >= kFinestReadablePeriod && span <= kCoarsestReadablePeriod));
    return sys;
}

std::complex<double> SampledResponse(const SampledSystem& sys, double w) {
    const double nyquist = std::numbers::pi / sys.Ts;
    const std::complex<double> z = w >= nyquist ? -1.0 : std::polar(1.0, w * sys.Ts);
    const int n = sys.n;
    ResponseMatrix M(n, n);
    ResponseVector b(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) M(i, j) = -sys.A[i * n + j];
        M(i, i) += z;
        b[i] = sys.B[i];
    }
    const ResponseVector x = M.partialPivLu().solve(b);
    std::complex<double> y = sys.D;
    for (int i = 0; i < n; ++i) y += sys.C[i] * x[i];
    return y;
}

namespace {

// The loop's response at the many frequencies its figures are read at: A reduced once to upper
// Hessenberg form H = Q^T A Q (an orthogonal similarity, the response the same), after which
// each frequency's (zI - H) y = Q^T B eliminates one subdiagonal, about n^2 operations where a
// dense solve takes n^3/3.
class HessenbergResponse {
  public:
    explicit HessenbergResponse(const SampledSystem& sys)
        : n_(sys.n), Ts_(sys.Ts), nyquist_(std::numbers::pi / sys.Ts), D_(sys.D) {
        if (n_ == 0) return;
        const MatrixXd A = Eigen::Map<
            const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
            sys.A.data(), n_, n_);
        const Eigen::HessenbergDecomposition<MatrixXd> h(A);
        H_ = h.matrixH();
        const MatrixXd Q = h.matrixQ();
        b_ = Q.transpose() * Eigen::Map<const VectorXd>(sys.B.data(), n_);
        c_ = Q.transpose() * Eigen::Map<const VectorXd>(sys.C.data(), n_);
    }

    std::complex<double> operator()(double w) const {
        const std::complex<double> z = w >= nyquist_ ? -1.0 : std::polar(1.0, w * Ts_);
        ResponseMatrix M(n_, n_);
        ResponseVector y(n_);
        for (int i = 0; i < n_; ++i) {
            for (int j = 0; j < n_; ++j) M(i, j) = j + 1 >= i ? -H_(i, j) : 0.0;
            M(i, i) += z;
            y[i] = b_[i];
        }
        // Partial pivoting between neighbouring rows keeps the form.
        for (int k = 0; k + 1 < n_; ++k) {
            if (std::abs(M(k + 1, k)) > std::abs(M(k, k))) {
                for (int j = k; j < n_; ++j) std::swap(M(k, j), M(k + 1, j));
                std::swap(y[k], y[k + 1]);
            }
            if (M(k + 1, k) == 0.0) continue;
            const std::complex<double> f = M(k + 1, k) / M(k, k);
            for (int j = k; j < n_; ++j) M(k + 1, j) -= f * M(k, j);
            y[k + 1] -= f * y[k];
        }
        std::complex<double> out = D_;
        for (int i = n_ - 1; i >= 0; --i) {
            std::complex<double> sum = y[i];
            for (int j = i + 1; j < n_; ++j) sum -= M(i, j) * y[j];
            y[i] = sum / M(i, i);
            out += c_[i] * y[i];
        }
        return out;
    }

  private:
    int n_;
    double Ts_, nyquist_, D_;
    MatrixXd H_;
    VectorXd b_, c_;
};

}  // namespace

SampledMargins SampledMarginsOf(const SampledSystem& sys, double lowest, int points) {
    SampledMargins m;
    m.Ts = sys.Ts;
    m.nyquist = std::numbers::pi / sys.Ts;
    if (!sys.readable) {
        m.readable = false;
        m.crossover = m.phaseMarginDeg = m.phaseCrossover = m.gainMarginDb = kNaN;
        m.largestPoleModulus = kNaN;
        return m;
    }
    const HessenbergResponse L(sys);

    // The frequencies, the last one the Nyquist frequency itself, and the phases unwrapped from
    // the low end, where they start in (-270, 90] degrees.
    const double lo = lowest > 0 && lowest < m.nyquist ? lowest : m.nyquist * kLowestBelowNyquist;
    const int count = std::max(points, 2);
    const double step = std::log(m.nyquist / lo) / double(count - 1);
    std::vector<double> w(count), phase(count);
    std::vector<bool> above(count);  // |L| > 1
    for (int i = 0; i < count; ++i) {
        w[i] = i + 1 == count ? m.nyquist : lo * std::exp(step * double(i));
        const std::complex<double> r = L(w[i]);
        if (i == 0) {
            phase[i] = std::arg(r) * kRadToDeg;
            if (phase[i] > 90.0) phase[i] -= 360.0;
        } else {
            phase[i] = PhaseNear(r, phase[i - 1]);
        }
        above[i] = std::norm(r) > 1.0;
    }

    // Where |L| falls through 1; a rise counts only when there is no fall.
    m.crossover = m.phaseMarginDeg = kNaN;
    bool falling = false;
    for (int i = 0; i + 1 < count; ++i)
        if (above[i] && !above[i + 1]) falling = true;
    for (int i = 0; i + 1 < count; ++i) {
        if (above[i] == above[i + 1] || (falling && !above[i])) continue;
        const double wc =
            SignChangeBetween([&](double x) { return std::norm(L(x)) - 1.0; }, w[i], w[i + 1]);
        double pm = std::fmod(180.0 + PhaseNear(L(wc), phase[i]), 360.0);
        if (pm > 180.0) pm -= 360.0;
        if (pm <= -180.0) pm += 360.0;
        if (std::isnan(m.phaseMarginDeg) || pm < m.phaseMarginDeg) {
            m.phaseMarginDeg = pm;
            m.crossover = wc;
        }
    }

    // Every level -180 - 360 k the phase reaches, the Nyquist frequency included: there L is
    // real, and a loop whose phase tends to -180 degrees has its gain margin there.
    m.phaseCrossover = kNaN;
    m.gainMarginDb = kInf;
    for (int i = 0; i + 1 < count; ++i) {
        const double a = phase[i], b = phase[i + 1];
        if (a == b) continue;
        const double kFirst = std::ceil((-180.0 - std::max(a, b)) / 360.0);
        const double kLast = std::floor((-180.0 - std::min(a, b)) / 360.0);
        for (double k = kFirst; k <= kLast; ++k) {
            const double level = -180.0 - 360.0 * k;
            const double wp = SignChangeBetween(
                [&](double x) { return PhaseNear(L(x), a) - level; }, w[i], w[i + 1]);
            const double gm = -20.0 * std::log10(std::abs(L(wp)));
            if (gm < m.gainMarginDb) {
                m.gainMarginDb = gm;
                m.phaseCrossover = wp;
            }
        }
    }

    // The loop closed again (v = u): X[k+1] = (A - B C / (1 + D)) X[k].
    const int n = sys.n;
    MatrixXd closed(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            closed(i, j) = sys.A[i * n + j] - sys.B[i] * sys.C[j] / (1.0 + sys.D);
    m.largestPoleModulus = 0;
    if (n > 0) {
        const Eigen::VectorXcd poles = closed.eigenvalues();
        for (Eigen::Index i = 0; i < poles.size(); ++i)
            m.largestPoleModulus = std::max(m.largestPoleModulus, std::abs(poles[i]));
    }
    // A pole at z = 1 comes back from the eigenvalue solver within about sqrt(eps |A|) (a double
    // pole's error), which a long period's large entries make more than the tolerance.
    const double solverError =
        std::sqrt(std::numeric_limits<double>::epsilon() * (n > 0 ? closed.norm() : 0.0));
    if (!(m.largestPoleModulus <= 1.0 + std::max(kUnitCircleTolerance, solverError))) {
        m.unstable = true;
        m.phaseMarginDeg = m.phaseCrossover = m.gainMarginDb = kNaN;
    }
    return m;
}

SampledChain DriveChain(const DriveState& state, const LinearSystem& plant, Loop loop) {
    const ModelCoefficients k = UncheckedModel(state).coeffs;
    const auto index = [&](int component) {
        for (int i = 0; i < plant.n; ++i)
            if (plant.component[i] == component) return i;
        return 0;
    };
    SampledChain chain;
    chain.Ts = state.realism.Ts;
    chain.rule = state.realism.rule;
    chain.computationDelay = state.realism.computationDelay;
    if (loop == Loop::Position) chain.stages.push_back({k.PosReg, index(sv::phi), false});
    if (loop != Loop::Current) {
        // The encoder's speed is the angle's difference over a period.
        if (state.realism.N > 0)
            chain.stages.push_back({k.SpeedReg, index(sv::phi), true});
        else
            chain.stages.push_back({k.SpeedReg, index(sv::w), false});
    }
    if (state.config.CurLoopOn && !UsesRelayCurrentModel(state.config))
        chain.stages.push_back({k.CurReg, index(sv::Ia), false});
    return chain;
}

std::optional<SampledMargins> SampledLoopMargins(const DriveState& state, Loop loop,
                                                 double lowest) {
    if (!(state.realism.Ts > 0) || !LoopIsLinear(state.config, loop)) return std::nullopt;
    const LinearSystem plant = LinearPlant(state);
    const SampledChain chain = DriveChain(state, plant, loop);
    SampledMargins m = SampledMarginsOf(SampledOpenLoop(plant, chain), lowest, kSampledGridPoints);
    m.rule = chain.rule;
    m.computationDelay = chain.computationDelay;
    return m;
}

}  // namespace keldan
