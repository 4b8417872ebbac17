/*
 * Checks dates and converts them to day numbers and back with integer arithmetic alone. The two
 * conversions are inverses and share the same era length and epoch shift, so they must be changed
 * together.
 */
#include "stats/calendar.h"

namespace quorbel {

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

bool is_real_date(const CalendarDate& date) {
  // A month outside 1..12 has 0 days, so no day can pass.
  return date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

// Both conversions count in 400-year eras that start on 1 March, so that the
// leap day is the last day of its year.
std::int64_t days_since_epoch(const CalendarDate& date) {
  // January and February belong to the year that began the March before.
  const std::int64_t year = date.month <= 2 ? date.year - 1 : date.year;
  // Division rounds towards zero, so negative years are shifted first: year -1 gives era -1 and
  // year_of_era 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t month_from_march = date.month > 2 ? date.month - 3 : date.month + 9;
  // The fraction gives the days before the month: March 0, April 31, May 61.
  const std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + date.day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
  return era * 146097 + day_of_era - 719468;
}

CalendarDate date_from_days(std::int64_t days) {
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const std::int64_t day_of_era = shifted - era * 146097;
  // Takes out the leap days before dividing by 365. On the era's last day, 146096 - 100 + 4 - 1 =
  // 145999 gives year 399, where a plain division would give 400.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Inverse of the month formula: day 30 gives 0 (March), day 31 gives 1 (April).
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  const int month =
      static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, day};
}

}  // namespace quorbel
