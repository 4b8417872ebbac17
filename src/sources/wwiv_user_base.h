// WWIV's user.lst, packed userrec records after a placeholder: the layout and
// its locking are in docs/user-bases.md, their numbers here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "sources/user_base.h"
#include "stats/calendar.h"

namespace quorbel {

inline constexpr std::size_t kWwivRecordSize = 1024;
// The shortest record that still holds the birth date's bytes.
inline constexpr std::size_t kWwivShortestRecord = 633;
// Offsets in a record: inact (deleted or inactive bits), then the birth date's bytes.
inline constexpr std::size_t kWwivInactOffset = 576;
inline constexpr std::size_t kWwivBirthMonthOffset = 630;
inline constexpr std::size_t kWwivBirthDayOffset = 631;
inline constexpr std::size_t kWwivBirthYearOffset = 632;
inline constexpr std::uint8_t kWwivDeleted = 0x01;
inline constexpr std::uint8_t kWwivInactive = 0x02;
// WWIV locks user.lst on every open; a lock held longer than this is not
// waited out ("Permission denied").
inline constexpr std::uint32_t kWwivLockWaitMilliseconds = 5000;

// The date of the three birth bytes; nothing when it is not set.
std::optional<CalendarDate> wwiv_birth_date(std::uint8_t month, std::uint8_t day,
                                            std::uint8_t years_since_1900);

// The four bytes of a record the count needs, kept for every user between
// the read under the lock and the pass.
struct WwivUser {
  std::uint8_t inact;
  std::uint8_t month;
  std::uint8_t day;
  std::uint8_t year;
};

WwivUser wwiv_user(std::string_view record);
// The account of `user_number`: counted unless deleted or inactive.
UserSlot wwiv_slot(const WwivUser& user, std::uint32_t user_number);

// Reads the few bytes of every `record_length`-byte record (at least
// kWwivShortestRecord) under a shared lock, let go before the first slot is
// handed out.
std::unique_ptr<UserBaseReader> open_wwiv_users(InputFiles& files, const std::string& path,
                                                std::size_t record_length = kWwivRecordSize);

}  // namespace quorbel
