// A user's age in whole years from the birth date of the user record.
#pragma once

#include <string_view>

#include "common/arithmetic.h"
#include "platform/platform.h"

namespace quorbel {

// Month, day and two-digit year as the numbers text_value reads from the date
// pieces; birth values need not form a valid date, be whole or be positive.
struct DateNumbers {
  double month;
  double day;
  double year;
};

// The current date cut from its "MM-DD-YYYY" text: month, day, last two digits of the year.
DateNumbers current_date_numbers(const LocalDate& today);

// The pieces of a 9-byte birth_date field: characters 1-2, 4-5 and 7-8. All
// three are converted, so a type mark in any of them stops the run.
DateNumbers birth_date_numbers(std::string_view birth_date);

// The difference of the two-digit years, one less before this year's birthday;
// a negative result is taken as a birth in the century before and gets 100 added.
// Inline: the record pass ages every record.
inline float age_on(const DateNumbers& today, const DateNumbers& birth) {
  double age = today.year - birth.year;
  const bool before_birthday =
      today.month < birth.month || (today.month == birth.month && today.day < birth.day);
  if (before_birthday) age -= 1;
  if (age < 0) age += 100;
  return store_single(age, FailureSite::kBirthDate);
}

}  // namespace quorbel
