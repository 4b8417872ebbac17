// ENiGMA½'s user base: the SQLite database db/user.sqlite3, read through
// libsqlite3 so that rows still in its write-ahead log are seen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "sources/user_base.h"
#include "stats/calendar.h"

namespace quorbel {

// Whether this build has libsqlite3 and so can read ENiGMA½'s base.
#ifdef QUORBEL_HAVE_SQLITE
inline constexpr bool kEnigmaReadable = true;
#else
inline constexpr bool kEnigmaReadable = false;
#endif

// How long a read waits for a writer of the database to finish.
inline constexpr int kEnigmaBusyMilliseconds = 5000;

// The date of a birthdate property (ISO 8601 text, e.g.
// 1975-03-14T00:00:00.000-07:00): as written when the text has an offset or
// none; for a UTC time ("Z", older accounts) the local date of that instant.
std::optional<CalendarDate> enigma_birth_date(std::string_view text, Platform& platform);

// account_status 2 (active) and 3 (locked) are the accounts ENiGMA½ counts.
bool enigma_counts_status(std::optional<std::int64_t> account_status);

// Opens the database read-only (failures as for any base file), reads all
// users in one read transaction and closes it before the first slot is
// handed out. A file that is no database or lacks the tables is foreign
// ("Type mismatch"); a writer holding the database past the busy time gives
// "Permission denied". Only in builds where kEnigmaReadable holds.
std::unique_ptr<UserBaseReader> open_enigma_users(Platform& platform, const std::string& path);

}  // namespace quorbel
