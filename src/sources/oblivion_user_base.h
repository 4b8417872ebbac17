// Oblivion/2 XRM's user base, the SQLite database DATA/xrm_users.sqlite3: the
// table read, the rules for dtBirthday and how it is shared are in
// docs/user-bases.md.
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

// The dtBirthday values taken, in seconds since 1970: 2 January 1601 00:00 to
// 30 December 9999 23:59:59 UTC, whose local dates in any zone fall in years
// that both systems' clocks give and four digits hold.
inline constexpr std::int64_t kOblivionEarliestBirthday = -11'644'387'200;
inline constexpr std::int64_t kOblivionLatestBirthday = 253'402'214'399;
// Values that hold no birthday: a Unix time never set, and mktime's failure.
inline constexpr std::int64_t kOblivionUnsetBirthday = 0;
inline constexpr std::int64_t kOblivionFailedBirthday = -1;

// dtBirthday's seconds, from SQLite's type of the value and its text: an
// integer, or text that is a whole decimal number; nothing for anything else.
std::optional<std::int64_t> oblivion_birthday_seconds(std::string_view type, std::string_view text);

// The local date (`clock`) of dtBirthday's seconds; nothing for the values
// that hold no birthday and those outside the span above.
std::optional<CalendarDate> oblivion_birth_date(std::optional<std::int64_t> seconds, Clock& clock);

// Reads every row of users as a user, in one read transaction closed before
// the first slot is handed out. Only in builds where kOblivionReadable holds.
std::unique_ptr<UserBaseReader> open_oblivion_users(ReadOnlyDatabases& databases, Clock& clock,
                                                    const std::string& path);

}  // namespace quorbel
