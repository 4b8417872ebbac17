// Mystic BBS 1.10's users.dat: packed 1536-byte RecUser records, birth days
// as Julian Day Numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "stats/calendar.h"
#include "stats/user_base.h"

namespace quorbel {

inline constexpr std::size_t kMysticRecordSize = 1536;

// The date of a Julian Day Number (2440588 is 1 January 1970).
CalendarDate date_of_julian_day(std::int32_t julian_day);

// A size that is not a whole number of records is another version's file:
// refused as a base cut short.
std::unique_ptr<UserBaseReader> open_mystic_users(Platform& platform, const std::string& path);

}  // namespace quorbel
