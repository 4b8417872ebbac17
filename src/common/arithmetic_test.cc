/*
 * Checks the arithmetic helpers at the edges of their ranges, by failure number and by stored
 * value.
 */
#include "common/arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "support/failure_of.h"

namespace quorbel {
namespace {

// Number 6 is overflow, 11 division by zero, and 0 means that nothing was thrown.
TEST(ArithmeticTest, FaultsBecomeFailures) {
  const FailureSite site = FailureSite::kAverageAge;
  EXPECT_EQ(failure_number_of([&] { checked_divide(0, 0, site); }), 6) << "0/0 is an overflow";
  EXPECT_EQ(failure_number_of([&] { checked_divide(1, 0, site); }), 11);
  EXPECT_EQ(failure_number_of([&] { checked_divide(-1, -0.0, site); }), 11);
  EXPECT_EQ(failure_number_of([&] { store_single(1e39, site); }), 6);
  EXPECT_EQ(failure_number_of([&] { store_single(-1e39, site); }), 6);
  EXPECT_EQ(failure_number_of([&] { to_int16(32767.6, site); }), 6);
  // Rounds to -32769, one below the range; -32768.4 in the next test rounds to -32768 and fits.
  EXPECT_EQ(failure_number_of([&] { to_int16(-32768.6, site); }), 6);
  EXPECT_EQ(failure_number_of([&] { store_single(FLT_MAX, site); }), 0);
  EXPECT_EQ(failure_number_of([&] { store_single(1e-50, site); }), 0) << "underflow is silent";
}

TEST(ArithmeticTest, ValuesAreRoundedOnceWhenStored) {
  const FailureSite site = FailureSite::kAverageAge;
  EXPECT_EQ(store_single(checked_divide(100, 45, site), site), 2.2222223f);
  // Both ties go to the even neighbour: 2.5 down to 2, 3.5 up to 4.
  EXPECT_EQ(to_int16(2.5, site), 2);
  EXPECT_EQ(to_int16(3.5, site), 4);
  EXPECT_EQ(to_int16(-32768.4, site), -32768);
}

}  // namespace
}  // namespace quorbel
