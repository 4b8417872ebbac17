// ENiGMA½'s user base: the SQLite database db/user.sqlite3, read through
// libsqlite3 so that rows still in its write-ahead log are seen.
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

// Whether this build can read ENiGMA½'s base: it needs the platform's database reader.
inline constexpr bool kEnigmaReadable = kDatabasesReadable;

// The date of a birthdate property (ISO 8601 text, e.g.
// 1975-03-14T00:00:00.000-07:00): as written when the text has an offset or
// none; for a UTC time ("Z", older accounts) the local date of that instant.
std::optional<CalendarDate> enigma_birth_date(std::string_view text, Clock& clock);

// account_status 2 (active) and 3 (locked) are the accounts ENiGMA½ counts.
bool enigma_counts_status(std::optional<std::int64_t> account_status);

// The slot of one row of the user table with its two properties (nullopt: no property row).
UserSlot enigma_user_slot(std::int64_t id, std::optional<std::string_view> birth_date,
                          std::optional<std::int64_t> account_status, Clock& clock);

// Reads all users through the platform's read-only database reader, in one read
// transaction closed before the first slot is handed out (files refused as for
// any base file). A file that is no database, lacks the tables or has a view or
// trigger in their place is foreign ("Type mismatch"); a writer holding the
// database past the busy time, or a query past its deadline, gives "Permission
// denied". Only in builds where kEnigmaReadable holds.
std::unique_ptr<UserBaseReader> open_enigma_users(ReadOnlyDatabases& databases, Clock& clock,
                                                  const std::string& path);

}  // namespace quorbel
