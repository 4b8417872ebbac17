// RemoteAccess 2.50's and EleBBS's USERS.BBS, packed user records: the layout
// is in docs/user-bases.md, its numbers here.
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

// The date of a BirthDate string field; nothing when it holds none.
std::optional<CalendarDate> remoteaccess_birth_date(std::string_view field, int this_year);

// One record: counted unless Deleted or the Guest account.
std::optional<PackedUser> remoteaccess_user(std::string_view record, int this_year);

std::unique_ptr<UserBaseReader> open_remoteaccess_users(InputFiles& files, const std::string& path,
                                                        int this_year);

}  // namespace quorbel
