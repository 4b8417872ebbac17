// Synchronet's birth date text and the board's date order, shared by the
// user.tab of 3.20 and later and the user.dat before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "stats/calendar.h"

namespace quorbel {

// The order of day, month and year in dates typed before 2020 (main.ini's date_fmt).
enum class DateOrder : std::uint8_t { kMonthDayYear, kDayMonthYear, kYearMonthDay };

// "month/day/year", "day/month/year" or "year/month/day".
std::string_view date_order_name(DateOrder order);

// Reads CCYYMMDD, or three numbers with separators (MM/DD/YY, DD/MM/YY,
// YY/MM/DD): a first number above 31 is a year, above 12 a day; a second above
// 12 is a day; otherwise `order` decides. What a sysop may type raw in
// Synchronet's user editor reads as Synchronet reads it: a year alone ("1975",
// "75") is 1 January, a month and year ("03/1975") the first of the month. A
// two-digit year is in the 1900s, or the 2000s where that puts it more than
// 105 years before `this_year`. Empty for an empty text, a year before 1900,
// or a month or day out of range.
std::optional<CalendarDate> synchronet_birth_date(std::string_view text, DateOrder order,
                                                  int this_year);

// Synchronet's account flags (misc field, hexadecimal): the ones its user
// count leaves out.
inline constexpr std::uint32_t kSynchronetDeleted = 0x01;
inline constexpr std::uint32_t kSynchronetInactive = 0x40;

// The hexadecimal digits at the start of `text`; 0 when there are none.
std::uint32_t synchronet_flags(std::string_view text);

}  // namespace quorbel
