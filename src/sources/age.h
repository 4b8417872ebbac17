// A user's age in whole years from the birth date of the user record.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/arithmetic.h"
#include "common/calendar_date.h"
#include "sources/text_value.h"
#include "sources/user_record.h"

namespace quorbel {

// Month, day and two-digit year as the numbers text_value reads from the date
// pieces; birth values need not form a valid date, be whole or be positive.
struct DateNumbers {
  double month;
  double day;
  double year;
};

// The current date cut from its "MM-DD-YYYY" text: month, day, last two digits of the year.
DateNumbers current_date_numbers(const CalendarDate& today);

// A piece of a field that may be cut short.
inline std::string_view birth_piece_of(std::string_view field, std::size_t offset) {
  return offset < field.size() ? field.substr(offset, kBirthPieceLength) : std::string_view();
}

// The pieces of a 9-byte birth_date field: characters 1-2, 4-5 and 7-8. All
// three are converted, so a type mark in any of them stops the run. Inline:
// the record pass ages every record.
inline DateNumbers birth_date_numbers(std::string_view birth_date) {
  // Braces keep the order: month, day, year, as the run meets their faults.
  if (birth_date.size() >= kBirthYearOffset + kBirthPieceLength) {
    const char* const field = birth_date.data();
    return {text_value({field + kBirthMonthOffset, kBirthPieceLength}),
            text_value({field + kBirthDayOffset, kBirthPieceLength}),
            text_value({field + kBirthYearOffset, kBirthPieceLength})};
  }
  return {text_value(birth_piece_of(birth_date, kBirthMonthOffset)),
          text_value(birth_piece_of(birth_date, kBirthDayOffset)),
          text_value(birth_piece_of(birth_date, kBirthYearOffset))};
}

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
