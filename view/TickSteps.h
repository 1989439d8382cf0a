#pragma once

namespace keldan {

// The smallest step of the 1-2-5 series (…, 0.1, 0.2, 0.5, 1, 2, 5, 10, …) that divides `span`
// into at most `most` intervals; 0 for a span that is not positive and finite.
double RoundTickStep(double span, int most);

}  // namespace keldan
