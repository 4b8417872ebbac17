// The century of a birth year stored with two digits, one rule for every
// package that stores them.
#pragma once

namespace quorbel {

// Birth dates more than this many years back are taken a century later.
inline constexpr int kOldestTwoDigitBirthYears = 105;

// `two_digits` (0 to 99) in the 1900s, or in the 2000s where the 1900s would
// put it more than 105 years before `this_year`.
inline int birth_year_of_two_digits(int two_digits, int this_year) {
  const int year = 1900 + two_digits;
  return this_year - year > kOldestTwoDigitBirthYears ? year + 100 : year;
}

}  // namespace quorbel
