/*
 * Fits the axes of a Bode plot to a curve and maps frequencies, decibels and degrees to pixels.
 * BodeScaleFor picks the ranges and tick steps; the mapping and tick methods only read them, so a
 * curve and a grid drawn through one scale agree. Both panels share the frequency range and keep
 * their own value ranges.
 */
#include "commands/BodeScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace keldan {
namespace {

// Linear and unclamped: a value outside lo..hi lands outside the panel. It needs hi != lo. Passing
// bottom as `from` makes larger values rise: with -20..20 dB on bottom 100, top 0, 0 dB falls on
// 50.
double Along(double v, double lo, double hi, double from, double to) {
    return from + (v - lo) / (hi - lo) * (to - from);
}

std::vector<double> Steps(double lo, double hi, double step) {
    std::vector<double> out;
    // The tolerance of 1e-9 step keeps a tick lying on either end from being lost to rounding.
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + 1e-9 * step; v += step)
        out.push_back(v);
    return out;
}

}  // namespace

double BodeScale::x(double w) const {
    if (!(w > 0)) return std::numeric_limits<double>::quiet_NaN();
    return Along(std::log10(w), lgLo, lgHi, mag.left, mag.right);
}

double BodeScale::yMag(double db) const {
    return Along(db, dbLo, dbHi, mag.bottom, mag.top);
}

double BodeScale::yPhase(double deg) const {
    return Along(deg, degLo, degHi, phase.bottom, phase.top);
}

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
    double dbLo = open ? 0 : kBig, dbHi = open ? 0 : -kBig;
    double degLo = open ? -180 : kBig, degHi = open ? -180 : -kBig;
    for (const FrequencyPoint& p : curve) {
        if (!(p.w > 0) || !std::isfinite(p.magDb) || !std::isfinite(p.phaseDeg)) continue;
        wLo = wLo == 0 ? p.w : std::min(wLo, p.w);
        wHi = std::max(wHi, p.w);
        dbLo = std::min(dbLo, p.magDb);
        dbHi = std::max(dbHi, p.magDb);
        degLo = std::min(degLo, p.phaseDeg);
        degHi = std::max(degHi, p.phaseDeg);
    }
    if (!open && !curve.empty() && std::isfinite(curve.front().magDb))
        dbLo = std::min(dbLo, curve.front().magDb - 3);
    // With no usable point the bounds are still infinite and inverted, so the test fails and both
    // become 0.
    if (!(dbLo <= dbHi)) dbLo = dbHi = 0;  // nothing to show
    if (!(degLo <= degHi)) degLo = degHi = 0;
    // Fewer than two distinct frequencies keep the default decade 0..1, since an empty range would
    // divide by zero in Along.
    if (wLo > 0 && wHi > wLo) {
        s.lgLo = std::log10(wLo);
        s.lgHi = std::log10(wHi);
    }
    s.dbHi = std::min(std::ceil(dbHi / 20 - 1e-9) * 20, kDbCeiling);
    s.dbLo = std::max(std::floor(dbLo / 20 + 1e-9) * 20, kDbFloor);
    // Also repairs a range the clamps have inverted: a closed loop wholly near -150 dB gives dbHi
    // -140 and dbLo -100, and dbLo becomes -160, below kDbFloor.
    if (s.dbHi - s.dbLo < 20) s.dbLo = s.dbHi - 20;
    s.dbStep = s.dbHi - s.dbLo > 100 ? 40 : 20;
    s.degHi = std::ceil(degHi / 45 - 1e-9) * 45;
    s.degLo = std::floor(degLo / 45 + 1e-9) * 45;
    if (s.degHi - s.degLo < 90) s.degLo = s.degHi - 90;
    s.degStep = s.degHi - s.degLo > 360 ? 90 : 45;
    return s;
}

}  // namespace keldan
