// Synchronet's birth date text and the board's date order, shared by the
// user.tab of 3.20 and later and the user.dat before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "stats/calendar.h"

namespace quorbel {

// The order of day, month and year in dates typed before 2020 (main.ini's date_fmt).
enum class DateOrder : std::uint8_t { kMonthDayYear, kDayMonthYear, kYearMonthDay };

// Reads CCYYMMDD, or three numbers with separators (MM/DD/YY, DD/MM/YY,
// YY/MM/DD): a first number above 31 is a year, above 12 a day; a second above
// 12 is a day; otherwise `order` decides. A two-digit year is in the 1900s,
// or the 2000s where that puts it more than 105 years before `this_year`.
// Empty for an empty text, a year before 1900, or a month or day out of range.
std::optional<CalendarDate> synchronet_birth_date(std::string_view text, DateOrder order,
                                                  int this_year);

// The date_fmt entry of a main.ini text (0 or MDY, 1 or DMY, 2 or YMD);
// month-day-year when it has none.
DateOrder synchronet_date_order(std::string_view main_ini);

// The date order of the board whose main.ini is at `path`; month-day-year
// when the file cannot be read.
DateOrder read_synchronet_date_order(InputFiles& files, const std::string& path);

// Synchronet's account flags (misc field, hexadecimal): the ones its user
// count leaves out.
inline constexpr std::uint32_t kSynchronetDeleted = 0x01;
inline constexpr std::uint32_t kSynchronetInactive = 0x40;

// The hexadecimal digits at the start of `text`; 0 when there are none.
std::uint32_t synchronet_flags(std::string_view text);

}  // namespace quorbel
