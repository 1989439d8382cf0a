#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <vector>

#include "core/LinearLoops.h"

namespace keldan {

// A loop's response reduced once, so that each frequency costs O(n^2):
//   G(s) = D + c (sI - H)^-1 (b0 + s b1),
// H upper Hessenberg, reached from the LinearSystem by a diagonal balancing and Householder
// reflections (an orthogonal similarity: the response is the same, to rounding).
struct LoopTransfer {
    int n = 0;
    std::array<double, kStateSize * kStateSize> H{};
    std::array<double, kStateSize> b0{}, b1{}, c{};
    double D = 0;
    double norm = 0;             // ||H||, Frobenius
    double normTimesOutput = 0;  // ||H|| ||c||, for the rounding estimate
    // b1 = 0 and b0 = b0[0] e1, every subdiagonal of H nonzero (a minimal form): the solve
    // runs up from the last state with no elimination.
    bool inputOnFirst = false;

    double h(int i, int j) const { return H[i * kStateSize + j]; }
};

// Every state of the system, D = 0. The reference's rate stays a second input: folded into the
// first (below) it would bring the rounding of a mode at s = 0 in at low frequency, divided by
// w, where s b1 takes it out.
LoopTransfer TransferOf(const LinearSystem& sys);

// Only the states the input reaches and the output sees, for the poles and the static gain:
// s (sI - A)^-1 = I + A (sI - A)^-1 folds the rate into D = C B1 and b0 = B0 + A B1 (b1 = 0);
// the reflections take b0 to a multiple of e1, and what stands beyond a subdiagonal of H below
// kNegligibleCoupling of its norm is dropped, then the same on the dual system. What is left
// has the response's own poles: the modes the regulators' rate form adds (a P regulator's
// conserved output), and an elastic load's angle that no loop watches, are gone.
LoopTransfer MinimalTransferOf(const LinearSystem& sys);

// A coupling this small against the balanced matrix's norm is rounding: the states beyond it
// do not take part in the response.
inline constexpr double kNegligibleCoupling = 1e-12;

// G(jw), and with its derivative dG/dw. `error`, when given, receives an estimate of the
// rounding the reduced form adds to G.
std::complex<double> Response(const LoopTransfer& g, double w, double* error = nullptr);

// A loop's response at any frequency: from its reduced form where that is exact to about
// kTrustedError (or from the Hessenberg form of every state where the minimal form's cut left
// a state barely reached and strongly seen, which magnifies its rounding at every frequency),
// else by the elimination on the model itself. Far up and far down the grid,
// where the response is many decades below the terms it is summed from (its structural zeros
// c A^k b = 0, exact in the sparse model, are rounding in the mixed form), only the latter keeps
// it to its digits.
class LoopEvaluator {
  public:
    explicit LoopEvaluator(const LinearSystem& sys);
    std::complex<double> operator()(double w) const;
    // The responses at `count` frequencies, each the value operator() gives, solved several at
    // a time where the reduced form serves.
    void operator()(const double* w, std::complex<double>* out, std::size_t count) const;
    // The same for a caller that reads only a few digits of each response (a sign, a branch of
    // the phase): where the reduced form's own estimate keeps a value within `share` of its
    // size, though not within kTrustedError, that value is taken, with the estimate over its
    // size in `relError`, instead of the elimination's; elsewhere relError is 0 and the value
    // is operator()'s.
    void approximate(const double* w, std::complex<double>* out, double* relError,
                     std::size_t count, double share) const;
    const LoopTransfer& reduced() const { return reduced_; }
    long fallbacks() const { return fallbacks_; }

  private:
    // The elimination on the model, where neither reduced form is trusted.
    std::complex<double> fallback(double w) const;

    LinearSystem system_;
    LoopTransfer reduced_, full_;
    bool fullFirst_ = false;
    mutable long fallbacks_ = 0;
};
inline constexpr double kTrustedError = 1e-9;

// The elimination on the model at one frequency, as Response(LinearSystem) gives it, with the
// complex arithmetic written out (the library's division and modulus call out of line).
std::complex<double> EliminationResponse(const LinearSystem& sys, double w);
struct ResponseAndSlope {
    std::complex<double> G, dGdw;
};
ResponseAndSlope ResponseWithSlope(const LoopTransfer& g, double w);

// arg z in radians, within kQuickArgError of std::arg's, for z finite and not 0 (NaN
// otherwise): an octant's reduction and a short odd series, where the library's atan2 guards
// every edge of its domain at several times the cost.
inline constexpr double kQuickArgError = 1e-10;
double QuickArg(std::complex<double> z);

// The eigenvalues of H (the Francis double-shift QR iteration), in no particular order; empty
// when the iteration does not converge.
std::vector<std::complex<double>> Poles(const LoopTransfer& g);

// A pole counts as in the right half-plane when its real part exceeds this share of the
// loop's largest rate ||H||: a pole at 0 computes as a rounding error of that size.
inline constexpr double kUnstableShare = 1e-8;
// A pole this close to 0, against ||H||, is an integrator.
inline constexpr double kIntegratorShare = 1e-11;
// A static gain this small against the sum of its terms' magnitudes is a zero at s = 0.
inline constexpr double kZeroGainShare = 1e-9;

// The largest real part among the poles of a minimal transfer (a rate, 1/s), and whether it
// lies in the right half-plane by the share above.
struct Stability {
    bool known = false;  // the poles were found
    bool unstable = false;
    double rightmostPole = 0;  // real part, 1/s
};
Stability StabilityOf(const LoopTransfer& minimal);
// The same from the poles Poles(minimal) gave, for a caller that needs them twice.
Stability StabilityOf(const LoopTransfer& minimal, const std::vector<std::complex<double>>& poles);

// G(0) of a minimal transfer; NaN when it has none: a pole at s = 0 (the output ramps) or a
// zero there (it returns to 0, as a P current loop's does against the back-EMF).
double StaticGain(const LoopTransfer& minimal);
double StaticGain(const LoopTransfer& minimal, const std::vector<std::complex<double>>& poles);

}  // namespace keldan
