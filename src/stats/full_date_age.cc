#include "stats/full_date_age.h"

namespace quorbel {
namespace {

// The day on which `birth` has its birthday in `year`.
CalendarDate birthday_in(const CalendarDate& birth, int year) {
  if (birth.month == 2 && birth.day == 29 && !is_leap_year(year)) return {year, 3, 1};
  return {year, birth.month, birth.day};
}

}  // namespace

std::optional<int> full_date_age(const CalendarDate& birth, const CalendarDate& today) {
  if (!is_real_date(birth) || birth > today) return std::nullopt;
  const CalendarDate birthday = birthday_in(birth, today.year);
  const int age = today.year - birth.year - (today < birthday ? 1 : 0);
  // At exactly 120 years the date is 120 years back only on the birthday itself.
  if (age > kOldestKnownAge || (age == kOldestKnownAge && today != birthday)) return std::nullopt;
  return age;
}

}  // namespace quorbel
