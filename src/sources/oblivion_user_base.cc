/*
 * Turns the rows of a SQLite users table into slots. Each birthday passes through two steps, from
 * the stored type and text to seconds and from seconds to a local date; a value refused by either
 * leaves the user counted without a date.
 */
#include "sources/oblivion_user_base.h"

#include <limits>

#include "sources/database_user_base.h"

namespace quorbel {

std::optional<std::int64_t> oblivion_birthday_seconds(std::string_view type,
                                                      std::string_view text) {
  if (type != "integer" && type != "text") return std::nullopt;
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) return std::nullopt;
  // Counted towards the negative side, which holds one more.
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    // Tests before multiplying, so the next line cannot overflow. At -922337203685477580 a further
    // digit 8 just reaches the minimum, while a 9 is refused.
    if (value < (kLeast + (digit - '0')) / 10) return std::nullopt;
    value = value * 10 - (digit - '0');
  }
  if (negative) return value;
  // The minimum has no positive counterpart, so negating it would overflow.
  if (value == kLeast) return std::nullopt;
  return -value;
}

std::optional<CalendarDate> oblivion_birth_date(std::optional<std::int64_t> seconds, Clock& clock) {
  // 0 and -1 lie inside the span, so they need tests of their own.
  if (!seconds || *seconds == kOblivionUnsetBirthday || *seconds == kOblivionFailedBirthday ||
      *seconds < kOblivionEarliestBirthday || *seconds > kOblivionLatestBirthday) {
    return std::nullopt;
  }
  return clock.local_date_at(*seconds);
}

namespace {

constexpr const char* kCountQuery = "SELECT count(*) FROM users";
constexpr const char* kUserQuery =
    "SELECT rowid, typeof(dtBirthday), dtBirthday FROM users ORDER BY rowid";

}  // namespace

std::unique_ptr<UserBaseReader> open_oblivion_users(ReadOnlyDatabases& databases, Clock& clock,
                                                    const std::string& path) {
  return open_database_users(
      databases, path, {{"users"}, kCountQuery, kUserQuery}, [&](const DatabaseRow& row) {
        UserSlot slot;
        slot.user_number = database_user_number(row.integer(0));
        slot.counted = true;
        // The column numbers follow kUserQuery: rowid, type, value.
        slot.birth_date =
            oblivion_birth_date(oblivion_birthday_seconds(row.text(1), row.text(2)), clock);
        return slot;
      });
}

}  // namespace quorbel
