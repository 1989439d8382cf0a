#include "core/LoopTransfer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace keldan {
namespace {

constexpr int K = kStateSize;
using Matrix = std::array<double, K * K>;
using Vec = std::array<double, K>;

// Complex arithmetic written out: the library's division and modulus guard against overflow
// with calls that cost more than the whole Hessenberg step.
// Left uninitialised on purpose: the factors' arrays are written before they are read, and
// zeroing them would cost as much as the solve.
struct Cx {
    double re, im;
};
inline Cx operator-(Cx a, Cx b) {
    return {a.re - b.re, a.im - b.im};
}
inline Cx operator*(Cx a, Cx b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Cx Reciprocal(Cx a) {
    const double d = 1 / (a.re * a.re + a.im * a.im);
    return {a.re * d, -a.im * d};
}
inline double Size(Cx a) {
    return std::fabs(a.re) + std::fabs(a.im);
}

double FrobeniusNorm(const Matrix& A, int n) {
    double s = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) s += A[i * K + j] * A[i * K + j];
    return std::sqrt(s);
}

// D^-1 A D with D of powers of 2 (exact), so that each state's row and column weigh alike: the
// states are volts, amperes, radians and rates of very different sizes.
void Balance(int n, Matrix& A, Vec& b0, Vec& b1, Vec& c) {
    for (bool done = false; !done;) {
        done = true;
        for (int i = 0; i < n; ++i) {
            double col = 0, row = 0;
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                col += std::fabs(A[j * K + i]);
                row += std::fabs(A[i * K + j]);
            }
            if (col == 0 || row == 0) continue;
            const double sum = col + row;
            double f = 1;
            while (col < row / 2) {
                f *= 2;
                col *= 4;
            }
            while (col > row * 2) {
                f /= 2;
                col /= 4;
            }
            if ((col + row) / f >= 0.95 * sum) continue;
            done = false;
            for (int j = 0; j < n; ++j) A[i * K + j] /= f;
            for (int j = 0; j < n; ++j) A[j * K + i] *= f;
            b0[i] /= f;
            b1[i] /= f;
            c[i] *= f;
        }
    }
}

// The reflection I - tau v v^T on the indices from `first` that takes x there to alpha e_first.
struct Reflection {
    Vec v{};
    double tau = 0, alpha = 0;
};
Reflection ReflectionOf(const Vec& x, int first, int n) {
    Reflection r;
    double norm = 0;
    for (int i = first; i < n; ++i) norm += x[i] * x[i];
    norm = std::sqrt(norm);
    if (norm == 0) return r;
    r.alpha = x[first] > 0 ? -norm : norm;
    double vv = 0;
    for (int i = first; i < n; ++i) {
        r.v[i] = x[i] - (i == first ? r.alpha : 0.0);
        vv += r.v[i] * r.v[i];
    }
    r.tau = 2 / vv;
    return r;
}

// P A P, P b0, P b1 and c P for the reflection P on the indices from `first`.
void Reflect(const Reflection& r, int first, int n, Matrix& A, Vec& b0, Vec& b1, Vec& c) {
    if (r.tau == 0) return;
    for (Vec* b : {&b0, &b1}) {
        double s = 0;
        for (int i = first; i < n; ++i) s += r.v[i] * (*b)[i];
        s *= r.tau;
        for (int i = first; i < n; ++i) (*b)[i] -= s * r.v[i];
    }
    for (int j = 0; j < n; ++j) {
        double s = 0;
        for (int i = first; i < n; ++i) s += r.v[i] * A[i * K + j];
        s *= r.tau;
        for (int i = first; i < n; ++i) A[i * K + j] -= s * r.v[i];
    }
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (int j = first; j < n; ++j) s += A[i * K + j] * r.v[j];
        s *= r.tau;
        for (int j = first; j < n; ++j) A[i * K + j] -= s * r.v[j];
    }
    double s = 0;
    for (int j = first; j < n; ++j) s += c[j] * r.v[j];
    s *= r.tau;
    for (int j = first; j < n; ++j) c[j] -= s * r.v[j];
}

// D + c (sI - A)^-1 (b0 + s b1) brought to the Hessenberg form; when `minimal` (b1 = 0), with
// b0 taken to a multiple of e1 first and the form cut at the first negligible subdiagonal: the
// states beyond it are not reached from the input.
LoopTransfer Reduce(int n, Matrix A, Vec b0, Vec b1, Vec c, double D, bool minimal) {
    Balance(n, A, b0, b1, c);
    LoopTransfer g;
    g.D = D;
    if (minimal) Reflect(ReflectionOf(b0, 0, n), 0, n, A, b0, b1, c);
    for (int k = 0; k + 2 < n; ++k) {
        Vec x{};
        for (int i = k + 1; i < n; ++i) x[i] = A[i * K + k];
        const Reflection r = ReflectionOf(x, k + 1, n);
        Reflect(r, k + 1, n, A, b0, b1, c);
        if (r.tau == 0) continue;
        A[(k + 1) * K + k] = r.alpha;
        for (int i = k + 2; i < n; ++i) A[i * K + k] = 0;
    }
    if (minimal) {
        for (int i = 1; i < n; ++i) b0[i] = 0;  // rounding of the first reflection
        if (b0[0] == 0) n = 0;
        const double tol = kNegligibleCoupling * FrobeniusNorm(A, n);
        for (int k = 0; k + 1 < n; ++k)
            if (std::fabs(A[(k + 1) * K + k]) <= tol) n = k + 1;
    }
    g.n = n;
    g.norm = FrobeniusNorm(A, n);
    g.inputOnFirst = minimal && n > 0;
    for (int k = 0; k + 1 < n; ++k)
        if (A[(k + 1) * K + k] == 0) g.inputOnFirst = false;
    double cc = 0;
    for (int i = 0; i < n; ++i) cc += c[i] * c[i];
    g.normTimesOutput = g.norm * std::sqrt(cc);
    for (int i = 0; i < n; ++i) {
        g.b0[i] = b0[i];
        g.b1[i] = b1[i];
        g.c[i] = c[i];
        for (int j = 0; j < n; ++j) g.H[i * K + j] = A[i * K + j];
    }
    return g;
}

// The system's matrices, the open loop's sign folded into c.
void Unfold(const LinearSystem& sys, Matrix& A, Vec& b0, Vec& b1, Vec& c) {
    for (int i = 0; i < sys.n; ++i) {
        for (int j = 0; j < sys.n; ++j) A[i * K + j] = sys.a(i, j);
        b0[i] = sys.B0[i];
        b1[i] = sys.B1[i];
        c[i] = sys.outputSign * sys.C[i];
    }
}

// (sI - H) factored by Gaussian elimination with partial pivoting, which on a Hessenberg matrix
// only ever weighs a row against the next: U upper triangular, and each step's multiplier.
struct Factors {
    std::array<Cx, K * K> U;
    std::array<Cx, K> multiplier, inversePivot;
    std::array<bool, K> swapped;
};

void Factor(const LoopTransfer& g, Cx s, Factors& f) {
    const int n = g.n;
    // Row k of U starts as row k of (sI - H) less what the elimination took off it; rows below
    // are still those of (sI - H), which are real but for their diagonal.
    Cx* row = &f.U[0];
    for (int j = 0; j < n; ++j) row[j] = {-g.h(0, j), 0};
    row[0].re += s.re;
    row[0].im += s.im;
    for (int k = 0; k < n; ++k) {
        if (k + 1 == n) {
            f.inversePivot[k] = Reciprocal(row[k]);
            f.swapped[k] = false;
            break;
        }
        Cx* next = &f.U[(k + 1) * K];
        for (int j = k; j < n; ++j) next[j] = {-g.h(k + 1, j), 0};
        next[k + 1].re += s.re;
        next[k + 1].im += s.im;
        f.swapped[k] = Size(next[k]) > Size(row[k]);
        if (f.swapped[k])
            for (int j = k; j < n; ++j) std::swap(row[j], next[j]);
        f.inversePivot[k] = Reciprocal(row[k]);
        const Cx m = next[k] * f.inversePivot[k];
        f.multiplier[k] = m;
        for (int j = k + 1; j < n; ++j) next[j] = next[j] - m * row[j];
        row = next;
    }
}

// (sI - H) z = rhs for one right-hand side, s = jw, the elimination carrying it along (no
// factors kept); rhs is overwritten by z. Each step weighs the carried row (complex) against
// the next row of (sI - H), which is still real but for its diagonal jw: the pivot row is
// written once into its place, the eliminated row into the next, and products with a real
// entry take two multiplications instead of four (the same values: the missing terms are
// products with an exact 0).
void SolveOnce(const LoopTransfer& g, double w, std::array<Cx, K>& z) {
    const int n = g.n;
    Cx U[K * K], inversePivot[K], y[K];
    for (int j = 0; j < n; ++j) U[j] = {-g.h(0, j), 0};
    U[0].im = w;
    Cx carried = z[0];
    for (int k = 0; k + 1 < n; ++k) {
        Cx* row = U + k * K;
        Cx* next = row + K;
        const double* h = &g.H[(k + 1) * K];
        const double below = -h[k];
        Cx nextRhs = z[k + 1];
        const Cx diagonal{-h[k + 1], w};
        if (std::fabs(below) > Size(row[k])) {
            // The real row leads: its pivot -h(k+1, k), the carried row eliminated below it.
            inversePivot[k] = Reciprocal({below, 0});
            const Cx m = row[k] * inversePivot[k];
            const Cx r = row[k + 1];
            row[k + 1] = diagonal;
            next[k + 1] = r - m * diagonal;
            for (int j = k + 2; j < n; ++j) {
                const Cx rj = row[j];
                const double p = -h[j];
                row[j] = {p, 0};
                next[j] = {rj.re - m.re * p, rj.im - m.im * p};
            }
            row[k] = {below, 0};
            y[k] = nextRhs;
            carried = carried - m * nextRhs;
        } else {
            inversePivot[k] = Reciprocal(row[k]);
            const Cx m{below * inversePivot[k].re, below * inversePivot[k].im};
            next[k + 1] = diagonal - m * row[k + 1];
            for (int j = k + 2; j < n; ++j) next[j] = Cx{-h[j], 0} - m * row[j];
            y[k] = carried;
            carried = nextRhs - m * carried;
        }
    }
    if (n > 0) {
        inversePivot[n - 1] = Reciprocal(U[(n - 1) * K + n - 1]);
        y[n - 1] = carried;
    }
    for (int i = n - 1; i >= 0; --i) {
        Cx sum = y[i];
        for (int j = i + 1; j < n; ++j) sum = sum - U[i * K + j] * z[j];
        z[i] = sum * inversePivot[i];
    }
}

constexpr double kSmallestPivot = 1e-140;

// (jw I - H) z = b0[0] e1 when every subdiagonal of H is nonzero: with v_n = 1, rows n .. 2
// of (jw I - H) v = 0 give v_(n-1) .. v_1 in turn, each from a real row (the diagonal jw
// aside), and row 1 leaves (jw I - H) v = r e1; z = v b0[0] / r. A quarter of the
// elimination's multiplications, no pivoting. False, z untouched, when v overflows or r
// leaves the range: the elimination takes over.
bool SolveFromLast(const LoopTransfer& g, double w, std::array<Cx, K>& z) {
    const int n = g.n;
    Cx v[K];
    v[n - 1] = {1, 0};
    Cx r{0, 0};
    for (int i = n - 1; i >= 0; --i) {
        const double* h = &g.H[i * K];
        Cx acc{-h[i] * v[i].re - w * v[i].im, -h[i] * v[i].im + w * v[i].re};
        for (int j = i + 1; j < n; ++j) {
            acc.re -= h[j] * v[j].re;
            acc.im -= h[j] * v[j].im;
        }
        if (i == 0) {
            r = acc;
            break;
        }
        v[i - 1] = {acc.re / h[i - 1], acc.im / h[i - 1]};
    }
    // |r|^2 in the reciprocal must stay in range: r grows as w^n.
    const double size = Size(r);
    if (!(size > kSmallestPivot && size < 1 / kSmallestPivot)) return false;
    const Cx inv = Reciprocal(r);
    const Cx q{g.b0[0] * inv.re, g.b0[0] * inv.im};
    for (int i = 0; i < n; ++i) z[i] = v[i] * q;
    return true;
}

// SolveFromLast, the output and Response's rounding estimate at kLanes frequencies at once,
// each lane with exactly the operations of the one-frequency path: a solve is one chain of
// dependent operations, and independent chains side by side fill the time each waits. A lane
// whose r leaves the range is marked, for the one-frequency path to take.
constexpr int kLanes = 4;
struct Lanes {
    double re[kLanes], im[kLanes];
};
void SolveFromLastLanes(const LoopTransfer& g, const double* w, Lanes& y, double* error,
                        bool* inRange) {
    const int n = g.n;
    // r is always written (a form with its input on the first state has a state); zeroed for the
    // compiler, which cannot see that.
    Lanes v[K], r{};
    for (int l = 0; l < kLanes; ++l) {
        v[n - 1].re[l] = 1;
        v[n - 1].im[l] = 0;
    }
    for (int i = n - 1; i >= 0; --i) {
        const double* h = &g.H[i * K];
        Lanes acc;
        for (int l = 0; l < kLanes; ++l) {
            acc.re[l] = -h[i] * v[i].re[l] - w[l] * v[i].im[l];
            acc.im[l] = -h[i] * v[i].im[l] + w[l] * v[i].re[l];
        }
        for (int j = i + 1; j < n; ++j) {
            for (int l = 0; l < kLanes; ++l) {
                acc.re[l] -= h[j] * v[j].re[l];
                acc.im[l] -= h[j] * v[j].im[l];
            }
        }
        if (i == 0) {
            r = acc;
            break;
        }
        for (int l = 0; l < kLanes; ++l) {
            v[i - 1].re[l] = acc.re[l] / h[i - 1];
            v[i - 1].im[l] = acc.im[l] / h[i - 1];
        }
    }
    // The input's size is every lane's: its square root is taken once.
    const double rootInput = std::sqrt(g.b0[0] * g.b0[0]);
    Lanes q;
    double zz[kLanes], terms[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        const Cx rl{r.re[l], r.im[l]};
        const double size = Size(rl);
        inRange[l] = size > kSmallestPivot && size < 1 / kSmallestPivot;
        const Cx inv = Reciprocal(rl);
        q.re[l] = g.b0[0] * inv.re;
        q.im[l] = g.b0[0] * inv.im;
        y.re[l] = g.D;
        y.im[l] = 0;
        zz[l] = 0;
        terms[l] = 0;
    }
    for (int i = 0; i < n; ++i) {
        const double ci = g.c[i], size = std::fabs(ci);
        for (int l = 0; l < kLanes; ++l) {
            const Cx z = Cx{v[i].re[l], v[i].im[l]} * Cx{q.re[l], q.im[l]};
            y.re[l] += ci * z.re;
            y.im[l] += ci * z.im;
            zz[l] += z.re * z.re + z.im * z.im;
            terms[l] += size * (std::fabs(z.re) + std::fabs(z.im));
        }
    }
    for (int l = 0; l < kLanes; ++l)
        error[l] = std::numeric_limits<double>::epsilon() * n *
                   (g.normTimesOutput * zz[l] / rootInput + terms[l]);
}

// Solves (sI - H) z = rhs with the factors; rhs is overwritten by z.
void Solve(const Factors& f, int n, std::array<Cx, K>& rhs) {
    Cx carried = rhs[0];
    std::array<Cx, K> y;
    for (int k = 0; k < n; ++k) {
        if (k + 1 == n) {
            y[k] = carried;
            break;
        }
        Cx next = rhs[k + 1];
        if (f.swapped[k]) std::swap(carried, next);
        y[k] = carried;
        carried = next - f.multiplier[k] * carried;
    }
    for (int i = n - 1; i >= 0; --i) {
        Cx sum = y[i];
        for (int j = i + 1; j < n; ++j) sum = sum - f.U[i * K + j] * rhs[j];
        rhs[i] = sum * f.inversePivot[i];
    }
}

// b0 + jw b1.
std::array<Cx, K> Input(const LoopTransfer& g, double w) {
    std::array<Cx, K> z{};
    for (int i = 0; i < g.n; ++i) z[i] = {g.b0[i], w * g.b1[i]};
    return z;
}

Cx Output(const LoopTransfer& g, const std::array<Cx, K>& z) {
    Cx y{g.D, 0};
    for (int i = 0; i < g.n; ++i) {
        y.re += g.c[i] * z[i].re;
        y.im += g.c[i] * z[i].im;
    }
    return y;
}

// The eigenvalues of an upper Hessenberg matrix by the Francis double-shift QR iteration with
// exceptional shifts at its 10th and 20th step, deflating each small subdiagonal (1-based as
// the algorithm is usually written).
bool HessenbergEigenvalues(Matrix M, int n, std::vector<std::complex<double>>& out) {
    auto a = [&M](int i, int j) -> double& { return M[(i - 1) * K + (j - 1)]; };
    std::array<double, K + 1> wr{}, wi{};
    double anorm = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = std::max(i - 1, 1); j <= n; ++j) anorm += std::fabs(a(i, j));
    int nn = n, l = 1;
    double t = 0;
    while (nn >= 1) {
        int its = 0;
        do {
            for (l = nn; l >= 2; --l) {
                double s = std::fabs(a(l - 1, l - 1)) + std::fabs(a(l, l));
                if (s == 0) s = anorm;
                if (std::fabs(a(l, l - 1)) + s == s) {
                    a(l, l - 1) = 0;
                    break;
                }
            }
            double x = a(nn, nn);
            if (l == nn) {
                wr[nn] = x + t;
                wi[nn--] = 0;
                continue;
            }
            double y = a(nn - 1, nn - 1);
            double w = a(nn, nn - 1) * a(nn - 1, nn);
            if (l == nn - 1) {
                const double p = 0.5 * (y - x);
                const double q = p * p + w;
                double z = std::sqrt(std::fabs(q));
                x += t;
                if (q >= 0) {
                    z = p + std::copysign(z, p);
                    wr[nn - 1] = wr[nn] = x + z;
                    if (z != 0) wr[nn] = x - w / z;
                    wi[nn - 1] = wi[nn] = 0;
                } else {
                    wr[nn - 1] = wr[nn] = x + p;
                    wi[nn - 1] = -(wi[nn] = z);
                }
                nn -= 2;
                continue;
            }
            if (its == 30) return false;
            if (its == 10 || its == 20) {
                t += x;
                for (int i = 1; i <= nn; ++i) a(i, i) -= x;
                const double s = std::fabs(a(nn, nn - 1)) + std::fabs(a(nn - 1, nn - 2));
                y = x = 0.75 * s;
                w = -0.4375 * s * s;
            }
            ++its;
            int m = nn - 2;
            double p = 0, q = 0, r = 0, z = 0;
            for (; m >= l; --m) {
                z = a(m, m);
                r = x - z;
                double s = y - z;
                p = (r * s - w) / a(m + 1, m) + a(m, m + 1);
                q = a(m + 1, m + 1) - z - r - s;
                r = a(m + 2, m + 1);
                s = std::fabs(p) + std::fabs(q) + std::fabs(r);
                p /= s;
                q /= s;
                r /= s;
                if (m == l) break;
                const double u = std::fabs(a(m, m - 1)) * (std::fabs(q) + std::fabs(r));
                const double v = std::fabs(p) * (std::fabs(a(m - 1, m - 1)) + std::fabs(z) +
                                                 std::fabs(a(m + 1, m + 1)));
                if (u + v == v) break;
            }
            for (int i = m + 2; i <= nn; ++i) {
                a(i, i - 2) = 0;
                if (i != m + 2) a(i, i - 3) = 0;
            }
            for (int k = m; k <= nn - 1; ++k) {
                if (k != m) {
                    p = a(k, k - 1);
                    q = a(k + 1, k - 1);
                    r = k != nn - 1 ? a(k + 2, k - 1) : 0.0;
                    if ((x = std::fabs(p) + std::fabs(q) + std::fabs(r)) != 0) {
                        p /= x;
                        q /= x;
                        r /= x;
                    }
                }
                const double s = std::copysign(std::sqrt(p * p + q * q + r * r), p);
                if (s == 0) continue;
                if (k == m) {
                    if (l != m) a(k, k - 1) = -a(k, k - 1);
                } else {
                    a(k, k - 1) = -s * x;
                }
                p += s;
                x = p / s;
                y = q / s;
                z = r / s;
                q /= p;
                r /= p;
                for (int j = k; j <= nn; ++j) {
                    p = a(k, j) + q * a(k + 1, j);
                    if (k != nn - 1) {
                        p += r * a(k + 2, j);
                        a(k + 2, j) -= p * z;
                    }
                    a(k + 1, j) -= p * y;
                    a(k, j) -= p * x;
                }
                const int mmin = nn < k + 3 ? nn : k + 3;
                for (int i = l; i <= mmin; ++i) {
                    p = x * a(i, k) + y * a(i, k + 1);
                    if (k != nn - 1) {
                        p += z * a(i, k + 2);
                        a(i, k + 2) -= p * r;
                    }
                    a(i, k + 1) -= p * q;
                    a(i, k) -= p;
                }
            }
        } while (l < nn - 1);
    }
    out.clear();
    for (int i = 1; i <= n; ++i) out.emplace_back(wr[i], wi[i]);
    return true;
}

}  // namespace

LoopTransfer TransferOf(const LinearSystem& sys) {
    Matrix A{};
    Vec b0{}, b1{}, c{};
    Unfold(sys, A, b0, b1, c);
    return Reduce(sys.n, A, b0, b1, c, 0, false);
}

LoopTransfer MinimalTransferOf(const LinearSystem& sys) {
    Matrix A{};
    Vec B0{}, B1{}, c{}, b{}, none{};
    Unfold(sys, A, B0, B1, c);
    double D = 0;
    for (int i = 0; i < sys.n; ++i) {
        b[i] = B0[i];
        for (int j = 0; j < sys.n; ++j) b[i] += A[i * K + j] * B1[j];
        D += c[i] * B1[i];
    }
    const LoopTransfer reached = Reduce(sys.n, A, b, none, c, D, true);
    // The dual system H^T, c^T, b0^T has the same response; cut what the output does not see.
    Matrix At{};
    Vec bt{}, ct{};
    for (int i = 0; i < reached.n; ++i) {
        for (int j = 0; j < reached.n; ++j) At[i * K + j] = reached.h(j, i);
        bt[i] = reached.c[i];
        ct[i] = reached.b0[i];
    }
    LoopTransfer minimal = Reduce(reached.n, At, bt, none, ct, D, true);
    // With the input on the first state only, c_i A^k e1 vanishes for every i beyond k + 1, so
    // the response's relative degree r rests on c's first r - 1 entries being 0: in the
    // reduced form they are rounding, which far above the loop would outweigh the true
    // response's w^-r. They are put back to 0.
    double largest = 0;
    for (int i = 0; i < minimal.n; ++i) largest = std::max(largest, std::fabs(minimal.c[i]));
    for (int i = 0; i < minimal.n && std::fabs(minimal.c[i]) <= kNegligibleCoupling * largest; ++i)
        minimal.c[i] = 0;
    return minimal;
}

std::complex<double> Response(const LoopTransfer& g, double w, double* error) {
    std::array<Cx, K> z;
    double input = 0;
    if (g.inputOnFirst && SolveFromLast(g, w, z)) {
        input = g.b0[0] * g.b0[0];
        if (error != nullptr) {
            // The output and the rounding estimate below in one pass, each sum in the same
            // order, in plain scalars: their chains of additions overlap instead of following
            // one another, and an accumulator held as a pair would go through memory.
            double yRe = g.D, yIm = 0, zz = 0, terms = 0;
            for (int i = 0; i < g.n; ++i) {
                const double re = z[i].re, im = z[i].im, ci = g.c[i];
                yRe += ci * re;
                yIm += ci * im;
                zz += re * re + im * im;
                terms += std::fabs(ci) * (std::fabs(re) + std::fabs(im));
            }
            *error = std::numeric_limits<double>::epsilon() * g.n *
                     (g.normTimesOutput * zz / std::sqrt(input) + terms);
            return {yRe, yIm};
        }
    } else {
        z = Input(g, w);
        for (int i = 0; i < g.n; ++i) input += z[i].re * z[i].re + z[i].im * z[i].im;
        SolveOnce(g, w, z);
    }
    const Cx y = Output(g, z);
    if (error != nullptr) {
        // The reduction perturbs H by rounding of its norm, mixing every state into every
        // other: the solution moves by about eps ||H|| ||z||^2 / ||b0 + jw b1||, and the output
        // sums c z with its own cancellation.
        double zz = 0, terms = 0;
        for (int i = 0; i < g.n; ++i) {
            zz += z[i].re * z[i].re + z[i].im * z[i].im;
            terms += std::fabs(g.c[i]) * Size(z[i]);
        }
        *error = std::numeric_limits<double>::epsilon() * g.n *
                 (g.normTimesOutput * zz / std::sqrt(input) + terms);
    }
    return {y.re, y.im};
}

constexpr double kFullFormShare = 1e-3;
constexpr double kTrusted2 = kTrustedError * kTrustedError;

LoopEvaluator::LoopEvaluator(const LinearSystem& sys)
    : system_(sys), reduced_(MinimalTransferOf(sys)) {
    // A minimal form that is not trusted at the loop's own rate ||H|| has kept a state barely
    // reached and strongly seen (an elastic load's, seen through the back-EMF): its rounding
    // is magnified at every frequency, and the form of every state takes its place.
    double error = 0;
    const std::complex<double> g = Response(reduced_, reduced_.norm, &error);
    fullFirst_ = reduced_.norm > 0 && !(error * error <= kTrusted2 * std::norm(g));
    if (fullFirst_) full_ = TransferOf(sys);
}

std::complex<double> LoopEvaluator::operator()(double w) const {
    double error = 0;
    if (!fullFirst_) {
        const std::complex<double> g = Response(reduced_, w, &error);
        // Squared: the modulus's overflow guard would cost a fifth of the solve.
        if (error * error <= kTrusted2 * std::norm(g)) return g;
    } else {
        // The full form's estimate misses what its mixed input b0 + jw b1 and the rounding of
        // its structural zeros add, by up to 44x on the studies' elastic loops (156x on a
        // speed loop's): it is trusted three decades tighter.
        const std::complex<double> f = Response(full_, w, &error);
        if (error * error <= kFullFormShare * kFullFormShare * kTrusted2 * std::norm(f)) return f;
    }
    return fallback(w);
}

std::complex<double> LoopEvaluator::fallback(double w) const {
    ++fallbacks_;
    return EliminationResponse(system_, w);
}

void LoopEvaluator::operator()(const double* w, std::complex<double>* out,
                               std::size_t count) const {
    std::size_t i = 0;
    if (!fullFirst_ && reduced_.inputOnFirst) {
        for (; i + kLanes <= count; i += kLanes) {
            Lanes y;
            double error[kLanes];
            bool inRange[kLanes];
            SolveFromLastLanes(reduced_, w + i, y, error, inRange);
            for (int l = 0; l < kLanes; ++l) {
                const std::complex<double> g(y.re[l], y.im[l]);
                // A lane in range that is not trusted is what the one-frequency path would
                // solve again, to the same value, before it falls back.
                if (!inRange[l])
                    out[i + l] = (*this)(w[i + l]);
                else if (error[l] * error[l] <= kTrusted2 * std::norm(g))
                    out[i + l] = g;
                else
                    out[i + l] = fallback(w[i + l]);
            }
        }
    }
    for (; i < count; ++i) out[i] = (*this)(w[i]);
}

void LoopEvaluator::approximate(const double* w, std::complex<double>* out, double* relError,
                                std::size_t count, double share) const {
    std::size_t i = 0;
    if (!fullFirst_ && reduced_.inputOnFirst) {
        for (; i + kLanes <= count; i += kLanes) {
            Lanes y;
            double error[kLanes];
            bool inRange[kLanes];
            SolveFromLastLanes(reduced_, w + i, y, error, inRange);
            for (int l = 0; l < kLanes; ++l) {
                const std::complex<double> g(y.re[l], y.im[l]);
                const double size2 = std::norm(g), error2 = error[l] * error[l];
                relError[i + l] = 0;
                if (!inRange[l]) {
                    out[i + l] = (*this)(w[i + l]);
                } else if (error2 <= kTrusted2 * size2) {
                    out[i + l] = g;
                } else if (error2 <= share * share * size2) {
                    out[i + l] = g;
                    relError[i + l] = error[l] / std::sqrt(size2);
                } else {
                    out[i + l] = fallback(w[i + l]);
                }
            }
        }
    }
    for (; i < count; ++i) {
        out[i] = (*this)(w[i]);
        relError[i] = 0;
    }
}

// The straightforward solve of (jw I - A) z = B0 + jw B1 on the model itself, with partial
// pivoting, its arithmetic written out. The model couples each state to a few others only: a
// row is eliminated over the pivot row's nonzero entries alone, and the back substitution
// skips the zeros, which leaves every value as the dense elimination gives it (a product with
// an exact 0 subtracts nothing) at a fraction of its multiplications.
std::complex<double> EliminationResponse(const LinearSystem& sys, double w) {
    const int n = sys.n;
    std::array<Cx, K * K> M;
    std::array<Cx, K> b;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) M[i * K + j] = {-sys.a(i, j), 0};
        M[i * K + i].im = w;
        b[i] = {sys.B0[i], w * sys.B1[i]};
    }
    std::array<Cx, K> inversePivot;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (Size(M[r * K + col]) > Size(M[pivot * K + col])) pivot = r;
        if (pivot != col) {
            for (int j = col; j < n; ++j) std::swap(M[col * K + j], M[pivot * K + j]);
            std::swap(b[col], b[pivot]);
        }
        inversePivot[col] = Reciprocal(M[col * K + col]);
        int nonzero[K], count = 0;
        for (int j = col + 1; j < n; ++j)
            if (M[col * K + j].re != 0 || M[col * K + j].im != 0) nonzero[count++] = j;
        for (int r = col + 1; r < n; ++r) {
            const Cx e = M[r * K + col];
            if (e.re == 0 && e.im == 0) continue;
            const Cx f = e * inversePivot[col];
            for (int k = 0; k < count; ++k) {
                const int j = nonzero[k];
                M[r * K + j] = M[r * K + j] - f * M[col * K + j];
            }
            b[r] = b[r] - f * b[col];
        }
    }
    Cx y{0, 0};
    for (int r = n - 1; r >= 0; --r) {
        Cx sum = b[r];
        for (int j = r + 1; j < n; ++j)
            if (M[r * K + j].re != 0 || M[r * K + j].im != 0) sum = sum - M[r * K + j] * b[j];
        b[r] = sum * inversePivot[r];
        y.re += sys.C[r] * b[r].re;
        y.im += sys.C[r] * b[r].im;
    }
    return {sys.outputSign * y.re, sys.outputSign * y.im};
}

ResponseAndSlope ResponseWithSlope(const LoopTransfer& g, double w) {
    Factors f;
    Factor(g, {0, w}, f);
    std::array<Cx, K> z = Input(g, w);
    Solve(f, g.n, z);
    const Cx y = Output(g, z);
    // dG/ds = c (sI - H)^-1 (b1 - z), z = (sI - H)^-1 (b0 + s b1); and d/dw = j d/ds.
    for (int i = 0; i < g.n; ++i) z[i] = Cx{g.b1[i], 0} - z[i];
    Solve(f, g.n, z);
    Cx dGds{0, 0};
    for (int i = 0; i < g.n; ++i) {
        dGds.re += g.c[i] * z[i].re;
        dGds.im += g.c[i] * z[i].im;
    }
    return {{y.re, y.im}, {-dGds.im, dGds.re}};
}

double QuickArg(std::complex<double> z) {
    constexpr double kPi = 3.141592653589793;
    constexpr double kSqrt3 = 1.7320508075688772;
    constexpr double kTanPiOver12 = 0.2679491924311228;
    const double ax = std::fabs(z.real()), ay = std::fabs(z.imag());
    const double hi = std::max(ax, ay), lo = std::min(ax, ay);
    if (!(hi > 0 && std::isfinite(z.real()) && std::isfinite(z.imag())))
        return std::numeric_limits<double>::quiet_NaN();
    // atan t on [0, 1], from atan t = pi/6 + atan((sqrt3 t - 1) / (t + sqrt3)) above tan(pi/12)
    // down to |t| <= tan(pi/12), where the series' first term left out, t^17/17, is below 2e-11.
    double t = lo / hi, base = 0;
    if (t > kTanPiOver12) {
        t = (t * kSqrt3 - 1) / (t + kSqrt3);
        base = kPi / 6;
    }
    const double t2 = t * t;
    const double series =
        1 -
        t2 * (1.0 / 3 -
              t2 * (1.0 / 5 -
                    t2 * (1.0 / 7 -
                          t2 * (1.0 / 9 - t2 * (1.0 / 11 - t2 * (1.0 / 13 - t2 * (1.0 / 15)))))));
    double a = base + t * series;  // atan(lo / hi), in [0, pi/4]
    if (ay > ax) a = kPi / 2 - a;
    if (z.real() < 0) a = kPi - a;
    return std::signbit(z.imag()) ? -a : a;
}

std::vector<std::complex<double>> Poles(const LoopTransfer& g) {
    std::vector<std::complex<double>> poles;
    if (!HessenbergEigenvalues(g.H, g.n, poles)) poles.clear();
    return poles;
}

Stability StabilityOf(const LoopTransfer& minimal) {
    return StabilityOf(minimal, Poles(minimal));
}

Stability StabilityOf(const LoopTransfer& minimal, const std::vector<std::complex<double>>& poles) {
    Stability s;
    s.known = int(poles.size()) == minimal.n;
    if (!s.known) return s;
    s.rightmostPole = -std::numeric_limits<double>::infinity();
    for (const auto& p : poles) s.rightmostPole = std::max(s.rightmostPole, p.real());
    const double scale = FrobeniusNorm(minimal.H, minimal.n);
    s.unstable = minimal.n > 0 && s.rightmostPole > kUnstableShare * scale;
    if (minimal.n == 0) s.rightmostPole = 0;
    return s;
}

double StaticGain(const LoopTransfer& minimal) {
    return StaticGain(minimal, Poles(minimal));
}

double StaticGain(const LoopTransfer& minimal, const std::vector<std::complex<double>>& poles) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (int(poles.size()) != minimal.n) return kNaN;
    const double scale = FrobeniusNorm(minimal.H, minimal.n);
    for (const auto& p : poles)
        if (std::abs(p) <= kIntegratorShare * scale) return kNaN;
    Factors f;
    Factor(minimal, {0, 0}, f);
    std::array<Cx, K> z = Input(minimal, 0);
    Solve(f, minimal.n, z);
    double gain = minimal.D, terms = std::fabs(minimal.D);
    for (int i = 0; i < minimal.n; ++i) {
        gain += minimal.c[i] * z[i].re;
        terms += std::fabs(minimal.c[i] * z[i].re);
    }
    if (!std::isfinite(gain) || std::fabs(gain) <= kZeroGainShare * terms) return kNaN;
    return gain;
}

}  // namespace keldan
