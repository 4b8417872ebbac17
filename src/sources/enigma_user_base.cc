/*
 * Turns the rows of a user table, joined with two properties, into slots. open_enigma_users()
 * passes the queries and a row callback to open_database_users(), which runs the callback during
 * the read. The callback maps NULL to nullopt, and enigma_user_slot() then parses the date and
 * judges the status.
 */
#include "sources/enigma_user_base.h"

#include "sources/database_user_base.h"

namespace quorbel {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Reads exactly `count` digits at `position`; -1 when they are not all digits.
int digits_at(std::string_view text, std::size_t position, std::size_t count) {
  // Too short a text gives -1 too, so callers may ask for positions past its end.
  if (position + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = position; i < position + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<CalendarDate> enigma_birth_date(std::string_view text, Clock& clock) {
  const int year = digits_at(text, 0, 4);
  const int month = digits_at(text, 5, 2);
  const int day = digits_at(text, 8, 2);
  // The digit tests come first: a day that was read proves ten characters, so text[4] and text[7]
  // exist.
  if (year < 0 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const CalendarDate written{year, month, day};
  // A date alone or with a numeric offset is returned unchecked, so 1975-02-30 passes here.
  if (text.size() == 10 || text.back() != 'Z') return written;

  // A UTC time: hours, minutes and seconds after the T, then any fraction.
  const int hours = digits_at(text, 11, 2);
  const int minutes = digits_at(text, 14, 2);
  // Seconds may be absent: in "2000-02-28T23:30Z" position 16 is the Z, and they count as 0.
  const int seconds = text.size() > 17 && text[16] == ':' ? digits_at(text, 17, 2) : 0;
  if ((text[10] != 'T' && text[10] != ' ') || hours < 0 || minutes < 0 || seconds < 0 ||
      text[13] != ':' || !is_real_date(written)) {
    return std::nullopt;
  }
  // The 64-bit factor keeps the product from overflowing 32 bits, as it would from 2038 on.
  const std::int64_t instant =
      days_since_epoch(written) * kSecondsPerDay + hours * 3600 + minutes * 60 + seconds;
  return clock.local_date_at(instant);
}

bool enigma_counts_status(std::optional<std::int64_t> account_status) {
  constexpr std::int64_t kActive = 2;
  constexpr std::int64_t kLocked = 3;
  if (!account_status) return false;
  return *account_status == kActive || *account_status == kLocked;
}

UserSlot enigma_user_slot(std::int64_t id, std::optional<std::string_view> birth_date,
                          std::optional<std::int64_t> account_status, Clock& clock) {
  UserSlot slot;
  slot.user_number = database_user_number(id);
  if (birth_date) slot.birth_date = enigma_birth_date(*birth_date, clock);
  slot.counted = enigma_counts_status(account_status);
  return slot;
}

namespace {

constexpr const char* kCountQuery = "SELECT count(*) FROM user";
// The left joins keep users who lack a property; with the prop_name tests in a WHERE clause those
// users would drop out. The cast reads the text "2.0" as 2. A user gives one row only while each
// property name occurs once for that user.
constexpr const char* kUserQuery =
    "SELECT u.id, b.prop_value, CAST(s.prop_value AS INTEGER) FROM user u "
    "LEFT JOIN user_property b ON b.user_id = u.id AND b.prop_name = 'birthdate' "
    "LEFT JOIN user_property s ON s.user_id = u.id AND s.prop_name = 'account_status' "
    "ORDER BY u.id";

}  // namespace

std::unique_ptr<UserBaseReader> open_enigma_users(ReadOnlyDatabases& databases, Clock& clock,
                                                  const std::string& path) {
  return open_database_users(databases, path, {{"user", "user_property"}, kCountQuery, kUserQuery},
                             [&](const DatabaseRow& row) {
                               std::optional<std::string_view> birth_date;
                               // The view is used up within this callback; the slot keeps just the
                               // parsed date.
                               if (!row.is_null(1)) birth_date = row.text(1);
                               std::optional<std::int64_t> status;
                               if (!row.is_null(2)) status = row.integer(2);
                               return enigma_user_slot(row.integer(0), birth_date, status, clock);
                             });
}

}  // namespace quorbel
