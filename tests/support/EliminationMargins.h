/*
 * Samples the open and closed responses on a frequency grid, brackets each figure between grid
 * points, then refines it by computing the response again at trial frequencies. The open loop's
 * magnitude and unwrapped phase give the stability margins; the closed loop's magnitude over the
 * static gain gives the peak and the bandwidth. The grid has to be positive, ascending and fine
 * enough that the phase moves less than 180 degrees per step.
 */
#pragma once

// The figures of a loop as a fresh dense complex elimination per frequency and 50 bisections
// between two grid points give them: the straightforward path that the reduced loop's figures
// are checked against (tests) and timed against (bench). Header-only, core only.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/FrequencyResponse.h"
#include "core/LinearLoops.h"

namespace keldan::testing {

inline constexpr double kDegrees = 180.0 / std::numbers::pi;

// The margins as a fresh dense complex elimination per frequency and 50 bisections between two
// grid points give them (a golden-section search for the peak), against the same static gain.
// `curves`, when given, receives the two responses on the grid as the figures read them.
inline LoopMargins MarginsByElimination(const LinearSystem& open, const LinearSystem& closed,
                                        const std::vector<double>& grid, double staticGain,
                                        LoopResponse* curves = nullptr) {
    // Halves the interval in log frequency, moving the end whose sign matches f(w0); f must change
    // sign between the ends for the result to be a root.
    auto bisect = [](auto f, double w0, double w1) {
        double lo = std::log(w0), hi = std::log(w1);
        const bool rising = f(w0) < 0;
        for (int i = 0; i < 50; ++i) {
            const double mid = 0.5 * (lo + hi);
            ((f(std::exp(mid)) < 0) == rising ? lo : hi) = mid;
        }
        return std::exp(0.5 * (lo + hi));
    };
    // Adds whole turns until the angle lies within 180 degrees of `near`: 170 next to -200 becomes
    // -190.
    auto phaseNear = [](std::complex<double> g, double near) {
        double p = std::arg(g) * kDegrees;
        return p + 360.0 * std::round((near - p) / 360.0);
    };
    std::vector<double> mag, phase;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const std::complex<double> g = Response(open, grid[i]);
        mag.push_back(std::abs(g));
        double p = std::arg(g) * kDegrees;
        // Later points are unwrapped from the first, so its branch fixes the whole curve: a start
        // at 170 is read as -190.
        if (i == 0 && p > 90) p -= 360;
        phase.push_back(i == 0 ? p : phaseNear(g, phase.back()));
        if (curves) curves->open.push_back({grid[i], 20 * std::log10(mag.back()), phase.back()});
    }
    std::vector<std::complex<double>> closedOnGrid;
    for (double w : grid) closedOnGrid.push_back(Response(closed, w));
    if (curves)
        for (std::size_t i = 0; i < grid.size(); ++i)
            curves->closed.push_back(
                {grid[i], 20 * std::log10(std::abs(closedOnGrid[i])), std::arg(closedOnGrid[i])});
    LoopMargins m;
    m.crossover = m.phaseMarginDeg = m.phaseCrossover = m.bandwidth = m.Mr = m.MrFrequency = NAN;
    m.gainMarginDb = INFINITY;
    // If the magnitude falls through 1 anywhere, upward crossings are skipped below; otherwise
    // they count too.
    bool falling = false;
    for (std::size_t i = 0; i + 1 < grid.size(); ++i)
        if (mag[i] > 1 && mag[i + 1] <= 1) falling = true;
    for (std::size_t i = 0; i + 1 < grid.size(); ++i) {
        if ((mag[i] > 1) == (mag[i + 1] > 1) || (falling && mag[i] <= 1)) continue;
        const double w =
            bisect([&](double x) { return std::abs(Response(open, x)) - 1; }, grid[i], grid[i + 1]);
        // Folds the margin into (-180, 180]: a phase of -400 gives -220, then 140. The smallest
        // margin over the crossings is kept.
        double pm = std::fmod(180 + phaseNear(Response(open, w), phase[i]), 360.0);
        if (pm > 180) pm -= 360;
        if (pm <= -180) pm += 360;
        if (std::isnan(m.phaseMarginDeg) || pm < m.phaseMarginDeg) {
            m.phaseMarginDeg = pm;
            m.crossover = w;
        }
    }
    for (std::size_t i = 0; i + 1 < grid.size(); ++i) {
        const double a = phase[i], b = phase[i + 1];
        // Visits the levels -180 - 360k between the two phases: from -500 to -560 only k = 1 fits,
        // level -540. Equal phases leave nothing to bisect.
        for (double k = std::ceil((-180 - std::max(a, b)) / 360);
             a != b && k <= std::floor((-180 - std::min(a, b)) / 360); ++k) {
            const double level = -180 - 360 * k;
            const double w =
                bisect([&](double x) { return phaseNear(Response(open, x), a) - level; }, grid[i],
                       grid[i + 1]);
            const double gm = -20 * std::log10(std::abs(Response(open, w)));
            if (gm < m.gainMarginDb) {
                m.gainMarginDb = gm;
                m.phaseCrossover = w;
            }
        }
    }
    // A NaN static gain leaves the peak and the bandwidth NaN.
    if (std::isnan(staticGain)) return m;
    const double gain = std::fabs(staticGain);
    std::vector<double> T;
    for (const std::complex<double>& g : closedOnGrid) T.push_back(std::abs(g) / gain);
    const std::size_t peak = std::max_element(T.begin(), T.end()) - T.begin();
    // Stays 1, with a NaN frequency, unless a peak inside the grid exceeds the static gain.
    m.Mr = 1;
    if (peak > 0 && peak + 1 < T.size()) {
        double lo = std::log(grid[peak - 1]), hi = std::log(grid[peak + 1]);
        const double g = 0.5 * (std::sqrt(5.0) - 1);
        auto at = [&](double lw) { return std::abs(Response(closed, std::exp(lw))) / gain; };
        // Each golden-section step keeps about 0.618 of the bracket around the highest grid point.
        for (int i = 0; i < 50; ++i) {
            const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            if (at(x1) < at(x2))
                lo = x1;
            else
                hi = x2;
        }
        if (at(0.5 * (lo + hi)) > 1) {
            m.Mr = at(0.5 * (lo + hi));
            m.MrFrequency = std::exp(0.5 * (lo + hi));
        }
    }
    // The first interval ending below 1/sqrt(2) of the static gain, such as 0.75 to 0.68, holds
    // the bandwidth; with none it stays NaN.
    for (std::size_t i = 0; i + 1 < T.size(); ++i) {
        if (T[i + 1] >= std::sqrt(0.5)) continue;
        m.bandwidth =
            bisect([&](double x) { return std::abs(Response(closed, x)) / gain - std::sqrt(0.5); },
                   grid[i], grid[i + 1]);
        break;
    }
    return m;
}

}  // namespace keldan::testing
