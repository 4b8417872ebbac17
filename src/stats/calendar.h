// Dates of the proleptic Gregorian calendar and their day numbers.
#pragma once

#include <cstdint>

#include "common/calendar_date.h"

namespace quorbel {

bool is_leap_year(int year);
// 0 for a month outside 1..12.
int days_in_month(int year, int month);
bool is_real_date(const CalendarDate& date);

// Days since 1 January 1970 (negative before it) and back; days_since_epoch
// needs a real date.
std::int64_t days_since_epoch(const CalendarDate& date);
CalendarDate date_from_days(std::int64_t days);

}  // namespace quorbel
