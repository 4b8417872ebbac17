// Checked single-precision arithmetic: values are computed in double precision
// from stored singles and rounded once when stored. Results that would be an
// infinity or a NaN stop the run instead.
#pragma once

#include <cstdint>
#include <limits>

#include "common/run_failure.h"

namespace quorbel {

// Rounds to single precision; a magnitude too large for a single is "Overflow".
// Inline: every record's age is stored through it.
inline float store_single(double value, FailureSite site) {
  const float stored = static_cast<float>(value);
  // Neither a NaN nor an infinity lies between the largest singles.
  if (!(stored >= -std::numeric_limits<float>::max() &&
        stored <= std::numeric_limits<float>::max())) {
    throw RunFailure(Failure::kOverflow, site);
  }
  return stored;
}

// dividend / divisor in double precision: x/0 is "Division by zero", 0/0 "Overflow".
double checked_divide(double dividend, double divisor, FailureSite site);

// Round to nearest, ties to even; outside -32768..32767 is "Overflow".
std::int16_t to_int16(double value, FailureSite site);

}  // namespace quorbel
