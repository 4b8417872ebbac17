// RemoteAccess 2.50's and EleBBS's USERS.BBS: packed 1016-byte user records,
// no header.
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

inline constexpr std::size_t kRemoteAccessRecordSize = 1016;
// Offsets in a record: Attribute (bit 0 Deleted), Attribute2 (bit 6 Guest),
// BirthDate (String[8]: length byte and "MM-DD-YY").
inline constexpr std::size_t kRemoteAccessAttributeOffset = 434;
inline constexpr std::size_t kRemoteAccessAttribute2Offset = 435;
inline constexpr std::size_t kRemoteAccessBirthDateOffset = 896;
inline constexpr std::size_t kRemoteAccessBirthDateLength = 8;
inline constexpr std::uint8_t kRemoteAccessDeleted = 0x01;
inline constexpr std::uint8_t kRemoteAccessGuest = 0x40;

// The date of a BirthDate string (length byte, then "MM-DD-YY"; the
// separators are not examined); the century as for every two-digit year.
// Nothing unless the string is eight characters with digits in place.
std::optional<CalendarDate> remoteaccess_birth_date(std::string_view field, int this_year);

// One record: counted unless Deleted or the Guest account.
std::optional<PackedUser> remoteaccess_user(std::string_view record, int this_year);

// RemoteAccess 2.60 and later store other records: a length that is not a
// whole number of 1016-byte records is refused ("Input past end of file").
std::unique_ptr<UserBaseReader> open_remoteaccess_users(InputFiles& files, const std::string& path,
                                                        int this_year);

}  // namespace quorbel
