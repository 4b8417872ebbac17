// Oblivion/2 XRM's user base: the SQLite database DATA/xrm_users.sqlite3, its
// table `users`, read as ENiGMA½'s is (database_user_base.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/read_only_database.h"
#include "sources/user_base.h"
#include "stats/calendar.h"

namespace quorbel {

// Whether this build can read Oblivion/2's base: it needs the platform's database reader.
inline constexpr bool kOblivionReadable = kDatabasesReadable;

// The dtBirthday values taken, in seconds since 1970: 2 January 1601 00:00
// to 30 December 9999 23:59:59 UTC, whose local dates in any zone fall in the
// years 1601 to 9999 that both systems' clocks give and four digits hold.
inline constexpr std::int64_t kOblivionEarliestBirthday = -11'644'387'200;
inline constexpr std::int64_t kOblivionLatestBirthday = 253'402'214'399;

// dtBirthday's seconds as a row holds them, from SQLite's type of the value
// and its text: an integer, or text that is a whole decimal number (how an
// integer is kept in a column declared as text). Nothing for NULL, a real,
// a blob or other text.
std::optional<std::int64_t> oblivion_birthday_seconds(std::string_view type, std::string_view text);

// The local date of dtBirthday, the Unix time of the local midnight that
// begins the birthday. Nothing for 0 (an unset time, never a local midnight
// but in UTC), -1 (mktime's failure) and values outside the span above.
std::optional<CalendarDate> oblivion_birth_date(std::optional<std::int64_t> seconds, Clock& clock);

// Reads every row of `users` (by rowid) as a user: Oblivion/2 removes the
// rows of deleted users. Refusals as for ENiGMA½'s base (database_user_base.h);
// only in builds where kOblivionReadable holds.
std::unique_ptr<UserBaseReader> open_oblivion_users(ReadOnlyDatabases& databases, Clock& clock,
                                                    const std::string& path);

}  // namespace quorbel
