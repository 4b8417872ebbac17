// A day of the proleptic Gregorian calendar: today's date from the clock, a
// birth date from a user base, the date of a SAUCE record.
#pragma once

#include <compare>

namespace quorbel {

struct CalendarDate {
  int year;   // four digits
  int month;  // 1..12
  int day;    // 1..31

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
  // clang-tidy 14 takes the defaulted comparison's literal 0 for a null pointer.
  friend auto operator<=>(const CalendarDate&,
                          const CalendarDate&) = default;  // NOLINT(modernize-use-nullptr)
};

}  // namespace quorbel
