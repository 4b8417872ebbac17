/*
 * Does the checks that floating-point division and integer casts leave out, throwing RunFailure
 * with the caller's site.
 */
#include "common/arithmetic.h"

#include <cmath>

namespace quorbel {

double checked_divide(double dividend, double divisor, FailureSite site) {
  // Also true for -0.0, which compares equal to 0.0.
  if (divisor == 0.0) {
    throw RunFailure(dividend == 0.0 ? Failure::kOverflow : Failure::kDivisionByZero, site);
  }
  const double quotient = dividend / divisor;
  if (!std::isfinite(quotient)) throw RunFailure(Failure::kOverflow, site);
  return quotient;
}

std::int16_t to_int16(double value, FailureSite site) {
  const double rounded = std::nearbyint(value);  // default rounding mode: ties to even
  // Negated so that a NaN, which fails both comparisons, is refused before the cast.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw RunFailure(Failure::kOverflow, site);
  return static_cast<std::int16_t>(rounded);
}

}  // namespace quorbel
