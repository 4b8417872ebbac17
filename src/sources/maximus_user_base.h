// Maximus 3's USER.BBS, packed struct _usr records: the layout is in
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

inline constexpr std::size_t kMaximusRecordSize = 460;
// Offsets in a record: dob_year (word, the full year, 0 when not set),
// struct_len (word), delflag (word), dob_day and dob_month (bytes).
inline constexpr std::size_t kMaximusBirthYearOffset = 136;
inline constexpr std::size_t kMaximusStructLengthOffset = 161;
inline constexpr std::size_t kMaximusDeletedOffset = 164;
inline constexpr std::size_t kMaximusBirthDayOffset = 390;
inline constexpr std::size_t kMaximusBirthMonthOffset = 391;
// struct_len holds the record size in units of 20 bytes; Maximus refuses a
// file where it differs.
inline constexpr std::uint16_t kMaximusStructLength = kMaximusRecordSize / 20;
inline constexpr std::uint16_t kMaximusDeleted = 0x01;

// The birth date of the three fields; nothing when the year is not set.
std::optional<CalendarDate> maximus_birth_date(std::uint16_t year, std::uint8_t month,
                                               std::uint8_t day);

// One record: counted unless deleted; nothing when its struct_len is not 23.
std::optional<PackedUser> maximus_user(std::string_view record, int this_year);

// A record whose struct_len is not kMaximusStructLength stops the run.
std::unique_ptr<UserBaseReader> open_maximus_users(InputFiles& files, const std::string& path);

}  // namespace quorbel
