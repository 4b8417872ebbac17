// Renegade 1.20 to 1.40's DATA/USERS.DAT, packed user records after the
// new-user template: the layout is in docs/user-bases.md, its numbers here.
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

inline constexpr std::size_t kRenegadeRecordSize = 562;
// Offsets in a record: BirthDate (int32, Unix time), SFlags (two bytes of flags).
inline constexpr std::size_t kRenegadeBirthDateOffset = 418;
inline constexpr std::size_t kRenegadeFlagsOffset = 560;
inline constexpr std::uint16_t kRenegadeLockedOut = 0x01;
inline constexpr std::uint16_t kRenegadeDeleted = 0x02;
// Renegade's own "no birth date": 1910-10-10 10:10:10.
inline constexpr std::int32_t kRenegadeNoBirthDate = -1869054590;
// The records of the Y2Ka2 and Y2Ka3 generations, whose layout differs.
inline constexpr std::size_t kRenegadeOlderRecordSize = 512;

// The UTC date of a BirthDate; nothing for the "no birth date" value.
std::optional<CalendarDate> renegade_birth_date(std::int32_t unix_time);

// One record: counted unless Deleted (locked-out accounts are users).
std::optional<PackedUser> renegade_user(std::string_view record, int this_year);

std::unique_ptr<UserBaseReader> open_renegade_users(InputFiles& files, const std::string& path);

}  // namespace quorbel
