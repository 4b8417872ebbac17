// ENiGMA½'s user base, the SQLite database db/user.sqlite3: its schema, the
// fields read and how it is shared are in docs/user-bases.md.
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

// The date of a birthdate property (ISO 8601 text); `clock` gives a UTC time's local date.
std::optional<CalendarDate> enigma_birth_date(std::string_view text, Clock& clock);

// Whether ENiGMA½ counts an account of this account_status.
bool enigma_counts_status(std::optional<std::int64_t> account_status);

// The slot of one row of the user table with its two properties (nullopt: no property row).
UserSlot enigma_user_slot(std::int64_t id, std::optional<std::string_view> birth_date,
                          std::optional<std::int64_t> account_status, Clock& clock);

// Reads all users in one read transaction, closed before the first slot is
// handed out. Only in builds where kEnigmaReadable holds.
std::unique_ptr<UserBaseReader> open_enigma_users(ReadOnlyDatabases& databases, Clock& clock,
                                                  const std::string& path);

}  // namespace quorbel
