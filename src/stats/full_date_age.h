// Ages from the full birth dates that today's BBS packages store.
#pragma once

#include <optional>

#include "stats/calendar.h"

namespace quorbel {

// Oldest age taken as real; an older birth date is a placeholder or a typing slip.
inline constexpr int kOldestKnownAge = 120;

// Whole years from `birth` to `today`, one less while this year's birthday
// is still to come; a 29 February birthday falls on 1 March in common years.
// Empty when `birth` is no real date, lies after today, or more than 120 years back.
std::optional<int> full_date_age(const CalendarDate& birth, const CalendarDate& today);

}  // namespace quorbel
