// Checked single-precision arithmetic: values are computed in double precision
// from stored singles and rounded once when stored. Results that would be an
// infinity or a NaN stop the run instead.
#pragma once

#include <cstdint>

#include "common/run_failure.h"

namespace quorbel {

// Rounds to single precision; a magnitude too large for a single is "Overflow".
float store_single(double value, FailureSite site);

// dividend / divisor in double precision: x/0 is "Division by zero", 0/0 "Overflow".
double checked_divide(double dividend, double divisor, FailureSite site);

// Round to nearest, ties to even; outside -32768..32767 is "Overflow".
std::int16_t to_int16(double value, FailureSite site);

}  // namespace quorbel
