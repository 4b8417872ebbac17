// Mystic BBS 1.10's users.dat, packed RecUser records: the layout is in
// docs/user-bases.md, its numbers here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "sources/packed_user_base.h"
#include "stats/calendar.h"

namespace quorbel {

inline constexpr std::size_t kMysticRecordSize = 1536;
// Offsets in a record: Flags (int32), Handle (length byte and 30 bytes), Birthday (int32).
inline constexpr std::size_t kMysticFlagsOffset = 4;
inline constexpr std::size_t kMysticHandleOffset = 8;
inline constexpr std::size_t kMysticBirthdayOffset = 185;
inline constexpr std::uint32_t kMysticUserDeleted = 0x04;
inline constexpr std::uint32_t kMysticQwkNetwork = 0x100;
// The Julian Day Number of 1 January 1970.
inline constexpr std::int64_t kJulianDayOfEpoch = 2440588;

// The date of a Julian Day Number.
CalendarDate date_of_julian_day(std::int32_t julian_day);

// One record: counted unless UserDeleted or QWKNetwork.
std::optional<PackedUser> mystic_user(std::string_view record, int this_year);

std::unique_ptr<UserBaseReader> open_mystic_users(InputFiles& files, const std::string& path);

}  // namespace quorbel
