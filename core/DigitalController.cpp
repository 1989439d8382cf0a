/*
 * Turns the true shaft angle into encoder readings, and their differences into speed. Noise is
 * added before the rounding, so a reading still falls on a line.
 */
#include "core/DigitalController.h"

#include <numbers>

namespace keldan {

Encoder::Encoder(const RealismOptions& r)
    : line_(r.N > 0 ? 2 * std::numbers::pi / double(r.N) : 0),
      noise_(r.noise),
      Ts_(r.Ts),
      generator_(r.seed) {}

double Encoder::normal() {
    if (spareReady_) {
        spareReady_ = false;
        return spare_;
    }
    // Uniform numbers in (0, 1]: the logarithm below never sees 0.
    constexpr double kWordRange = 4294967296.0;  // 2^32, the generator's words
    // Separate statements fix the order of the two draws, which keeps a seed's noise repeatable.
    const double u1 = (double(generator_()) + 1.0) / kWordRange;
    const double u2 = (double(generator_()) + 1.0) / kWordRange;
    const double radius = std::sqrt(-2.0 * std::log(u1));
    const double angle = 2.0 * std::numbers::pi * u2;
    spare_ = radius * std::sin(angle);
    spareReady_ = true;
    return radius * std::cos(angle);
}

double Encoder::readAngle(double phi) {
    double angle = phi;
    if (noise_ > 0) angle += noise_ * normal();
    // With N = 1000 a line is 0.00628 rad: 0.01 rad is 1.59 lines and reads as 2, 0.01257 rad.
    if (line_ > 0) angle = line_ * std::round(angle / line_);
    speed_ = first_ ? 0.0 : (angle - last_) / Ts_;
    first_ = false;
    last_ = angle;
    return angle;
}

}  // namespace keldan
