/*
 * Lays out a frequency response as a magnitude panel and a phase panel over a shared logarithmic
 * frequency axis. BodeScaleFor comes first: it picks the axis limits and tick steps from the curve
 * and stores the panels, and the coordinate maps, tick lists and CurveSegments all read them.
 * PlaceBodeLabel then works purely in drawing coordinates, with y growing downwards, and weighs
 * candidate boxes against the obstacles its caller passes in.
 */
#include "view/BodeScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace keldan {
namespace {

// Linear map taking lo to `from` and hi to `to`; lo and hi must differ. Passing a panel's bottom
// as `from` makes larger values go up: -20 in -40..40 on 300..100 gives 250.
double Along(double v, double lo, double hi, double from, double to) {
    return from + (v - lo) / (hi - lo) * (to - from);
}

// Multiples of step within lo..hi: -50 to 20 by 20 gives -40, -20, 0, 20. The small tolerance
// keeps a tick at either end despite rounding. The step must be positive or the loop would not
// end.
std::vector<double> Steps(double lo, double hi, double step) {
    std::vector<double> out;
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + 1e-9 * step; v += step)
        out.push_back(v);
    return out;
}

}  // namespace

double BodeScale::x(double w) const {
    // The negated test also catches NaN. The NaN returned makes CurveSegments skip the point.
    if (!(w > 0)) return std::numeric_limits<double>::quiet_NaN();
    return Along(std::log10(w), lgLo, lgHi, mag.left, mag.right);
}

double BodeScale::yMag(double db) const {
    return Along(db, dbLo, dbHi, mag.bottom, mag.top);
}

double BodeScale::yPhase(double deg) const {
    return Along(deg, degLo, degHi, phase.bottom, phase.top);
}

// Whole powers of ten only: limits of -0.3 and 2.1 give 1, 10 and 100.
std::vector<double> BodeScale::decades() const {
    std::vector<double> out;
    for (double lg : Steps(lgLo, lgHi, 1)) out.push_back(std::pow(10.0, lg));
    return out;
}

std::vector<double> BodeScale::dbTicks() const {
    return Steps(dbLo, dbHi, dbStep);
}

std::vector<double> BodeScale::degTicks() const {
    return Steps(degLo, degHi, degStep);
}

BodeScale BodeScaleFor(const std::vector<FrequencyPoint>& curve, bool open, const BodeRect& mag,
                       const BodeRect& phase) {
    BodeScale s;
    s.mag = mag;
    s.phase = phase;
    double wLo = 0, wHi = 0;
    constexpr double kBig = std::numeric_limits<double>::infinity();
    // For an open curve the ranges start at 0 dB and -180 degrees, so they take in both levels
    // wherever the curve lies. Otherwise the infinities give way to the first usable point.
    double dbLo = open ? 0 : kBig, dbHi = open ? 0 : -kBig;
    double degLo = open ? -180 : kBig, degHi = open ? -180 : -kBig;
    for (const FrequencyPoint& p : curve) {
        if (!(p.w > 0) || !std::isfinite(p.magDb) || !std::isfinite(p.phaseDeg)) continue;
        // Zero stands for no point yet, which is unambiguous because only positive frequencies get
        // here.
        wLo = wLo == 0 ? p.w : std::min(wLo, p.w);
        wHi = std::max(wHi, p.w);
        dbLo = std::min(dbLo, p.magDb);
        dbHi = std::max(dbHi, p.magDb);
        degLo = std::min(degLo, p.phaseDeg);
        degHi = std::max(degHi, p.phaseDeg);
    }
    // Makes room for the level 3 dB below the curve's first point: a flat curve at 0 dB then gets
    // a range down to -20.
    if (!open && !curve.empty() && std::isfinite(curve.front().magDb))
        dbLo = std::min(dbLo, curve.front().magDb - 3);
    if (!(dbLo <= dbHi)) dbLo = dbHi = 0;  // nothing to show
    if (!(degLo <= degHi)) degLo = degHi = 0;
    // A logarithmic axis needs two different frequencies; with fewer, the scale keeps its initial
    // limits.
    if (wLo > 0 && wHi > wLo) {
        s.lgLo = std::log10(wLo);
        s.lgHi = std::log10(wHi);
    }
    // Rounds outwards to multiples of 20 within the fixed limits: -47..13 becomes -60..20. The
    // tolerance stops a value a hair past a multiple from adding a whole step.
    s.dbHi = std::min(std::ceil(dbHi / 20 - 1e-9) * 20, kDbCeiling);
    s.dbLo = std::max(std::floor(dbLo / 20 + 1e-9) * 20, kDbFloor);
    // Keeps the span above zero, as Along divides by it.
    if (s.dbHi - s.dbLo < 20) s.dbLo = s.dbHi - 20;
    s.dbStep = s.dbHi - s.dbLo > 100 ? 40 : 20;
    // The same in multiples of 45: -200..-100 becomes -225..-90, a span of 135 with ticks every
    // 45.
    s.degHi = std::ceil(degHi / 45 - 1e-9) * 45;
    s.degLo = std::floor(degLo / 45 + 1e-9) * 45;
    if (s.degHi - s.degLo < 90) s.degLo = s.degHi - 90;
    s.degStep = s.degHi - s.degLo > 360 ? 90 : 45;
    return s;
}

// True also when the segment merely touches the box or lies wholly inside it.
bool Crosses(const BodeSegment& g, const BodeRect& box) {
    // Liang-Barsky: clip the segment's parameter range against each side of the box.
    double t0 = 0, t1 = 1;
    const double dx = g.x1 - g.x0, dy = g.y1 - g.y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {g.x0 - box.left, box.right - g.x0, g.y0 - box.top, box.bottom - g.y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;  // parallel to this side and outside it
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment enters across this side, positive that it leaves. From x =
        // -5 to 15 over a box 0..10, t0 becomes 0.25 and t1 0.75, so a part lies inside.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Joins consecutive usable points. A skipped point leaves no gap: its neighbours are joined
// directly. Fewer than two usable points give an empty list.
std::vector<BodeSegment> CurveSegments(const BodeScale& s, const std::vector<FrequencyPoint>& curve,
                                       bool phase) {
    std::vector<BodeSegment> out;
    bool have = false;
    double px = 0, py = 0;
    for (const FrequencyPoint& f : curve) {
        const double x = s.x(f.w);
        const double y = phase ? s.yPhase(f.phaseDeg) : s.yMag(f.magDb);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (have) out.push_back({px, py, x, y});
        px = x;
        py = y;
        have = true;
    }
    return out;
}

namespace {

bool Overlap(const BodeRect& a, const BodeRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A crossing by anything drawn weighs more than every axis line of a panel together.
constexpr int kDrawnCrossing = 1000;

// One drawn line and three axis lines cost 1003; zero means the box is clear of everything.
int Crossings(const BodeRect& box, const BodeObstacles& o) {
    int cost = 0;
    for (const BodeSegment& g : o.lines) cost += Crosses(g, box) ? kDrawnCrossing : 0;
    for (const BodeRect& b : o.boxes) cost += Overlap(b, box) ? kDrawnCrossing : 0;
    for (const BodeSegment& g : o.axisLines) cost += Crosses(g, box) ? 1 : 0;
    return cost;
}

}  // namespace

// Tries every side with every height and returns the cheapest box, the earlier candidate winning a
// tie. When no place is clear it still returns the least bad one.
BodeRect PlaceBodeLabel(double x, double y, double w, double h, const BodeRect& panel,
                        const BodeObstacles& obstacles) {
    constexpr double kBesideTheMark = 4;
    constexpr double kInsideThePanel = 1;
    const double lowestTop = panel.bottom - kInsideThePanel - h;
    const double highestTop = panel.top + kInsideThePanel;
    // Keeps the box inside the panel. The inner max keeps clamp's bounds in order when the label
    // is larger than the panel; the left or top edge then wins.
    const auto at = [&](double left, double top) {
        left =
            std::clamp(left, panel.left + kInsideThePanel,
                       std::max(panel.left + kInsideThePanel, panel.right - kInsideThePanel - w));
        top = std::clamp(top, highestTop, std::max(highestTop, lowestTop));
        return BodeRect{left, top, left + w, top + h};
    };
    // Beside the mark: right of it where the panel has room, else left of it first. Where other
    // vertical lines stand closer to the mark than the label is wide, beside each of them too,
    // the nearest first, so that the label keeps clear of them.
    const double right = x + kBesideTheMark, left = x - kBesideTheMark - w;
    const bool rightFirst = right + w <= panel.right - kInsideThePanel;
    std::vector<double> sides = {rightFirst ? right : left, rightFirst ? left : right};
    std::vector<double> farther;
    for (const BodeSegment& g : obstacles.lines) {
        // Skips slanted and horizontal lines, and any line at the mark's own x, whose two sides
        // are already listed.
        if (g.x0 != g.x1 || g.x0 == x) continue;
        farther.push_back(g.x0 + kBesideTheMark);
        farther.push_back(g.x0 - kBesideTheMark - w);
    }
    std::stable_sort(farther.begin(), farther.end(), [&](double a, double b) {
        return std::fabs(a + w / 2 - x) < std::fabs(b + w / 2 - x);
    });
    sides.insert(sides.end(), farther.begin(), farther.end());

    // Level with y first, then half a line up and down from it in turn, over the whole panel.
    std::vector<double> tops = {y - h / 2};
    // Enough half-heights to span the panel: 200 high with a 20 high label gives 20 steps each
    // way. h must be above zero.
    const int steps = int(std::ceil((panel.bottom - panel.top) / (h / 2)));
    for (int k = 1; k <= steps; ++k) {
        tops.push_back(y - h / 2 - k * (h / 2));
        tops.push_back(y - h / 2 + k * (h / 2));
    }

    BodeRect best = at(sides.front(), tops.front());
    int bestCost = Crossings(best, obstacles);
    for (double side : sides) {
        for (double top : tops) {
            // Nothing beats a cost of zero, so the search ends at the first clear place in order
            // of preference.
            if (bestCost == 0) return best;
            const BodeRect box = at(side, top);
            const int cost = Crossings(box, obstacles);
            if (cost < bestCost) {
                best = box;
                bestCost = cost;
            }
        }
    }
    return best;
}

}  // namespace keldan
