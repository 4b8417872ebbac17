// Synchronet's birth date text and the board's date order, shared by the
// user.tab of 3.20 and later and the user.dat before it; how a date reads is
// in docs/user-bases.md.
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

// The date of a birth date text, `order` deciding where the numbers do not,
// `this_year` the century of a two-digit year; empty when it is no date.
std::optional<CalendarDate> synchronet_birth_date(std::string_view text, DateOrder order,
                                                  int this_year);

// Synchronet's account flags (misc field, hexadecimal): the ones its user
// count leaves out.
inline constexpr std::uint32_t kSynchronetDeleted = 0x01;
inline constexpr std::uint32_t kSynchronetInactive = 0x40;

// The hexadecimal digits at the start of `text`; 0 when there are none.
std::uint32_t synchronet_flags(std::string_view text);

}  // namespace quorbel
