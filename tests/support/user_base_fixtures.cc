/*
 * Builds user records, user files and SQLite databases in the formats that the readers under
 * sources/ take in. A binary record starts as a string of the full size filled with one byte, and
 * fields are then written over it, mostly at offsets from the readers' own headers. The file
 * builders put such records behind a leading record 0. The database builders gather one SQL script
 * and pass it to write_database, which reports failure as text instead of throwing.
 */
#include "support/user_base_fixtures.h"

#include <cstring>
#include <stdexcept>

#include "sources/maximus_user_base.h"
#include "sources/mystic_user_base.h"
#include "sources/remoteaccess_user_base.h"
#include "sources/renegade_user_base.h"
#include "sources/synchronet_user_base.h"
#include "sources/wwiv_user_base.h"
#include "stats/calendar.h"

#ifdef QUORBEL_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace quorbel::testing {
namespace {

// Lowest byte first, whatever the host's byte order: 0x01020304 is stored as 04 03 02 01. Nothing
// checks the range, so offset + 3 must lie within the record.
void put_int32(std::string& record, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void put_int16(std::string& record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>(value >> 8);
}

// Replaces as many bytes as it writes, so the record keeps its size as long as the text ends
// within it; a longer text would make the record grow.
void put_text(std::string& record, std::size_t offset, const std::string& text) {
  record.replace(offset, text.size(), text);
}

// A Pascal String[capacity]: a length byte, then the text cut to `capacity`.
void put_pascal(std::string& record, std::size_t offset, const std::string& text,
                std::size_t capacity) {
  // The length byte counts the kept text: "ABCDEFGHIJ" with capacity 8 is stored as the byte 8 and
  // "ABCDEFGH". Bytes after a shorter text keep the record's fill.
  const std::string kept = text.substr(0, capacity);
  record[offset] = static_cast<char>(kept.size());
  put_text(record, offset + 1, kept);
}

}  // namespace

std::string synchronet_tab_record(int user_number, const std::string& birth_date,
                                  const std::string& misc_flags) {
  std::vector<std::string> fields(68);
  fields[0] = std::to_string(user_number);
  fields[1] = "User" + std::to_string(user_number);
  fields[kSynchronetTabBirthDateField] = birth_date;
  fields[13] = "F";
  fields[kSynchronetTabFlagsField] = misc_flags;
  std::string line;
  // An empty field still adds its TAB, which keeps the later fields at their positions.
  for (const std::string& field : fields) line += field + '\t';
  // Pads a short line but would also cut a long one, so the record has its fixed size either way
  // once the LF is added.
  line.resize(kSynchronetTabRecordSize - 1, '\t');
  return line + '\n';
}

std::string synchronet_dat_record(const std::string& birth_date, std::uint32_t misc_flags) {
  std::string record(kSynchronetDatRecordSize, '\x03');
  char flags[9];
  // Eight digits and the closing NUL fill `flags` exactly; 1 becomes "00000001". The NUL ends the
  // conversion to std::string in put_text and does not reach the record.
  std::snprintf(flags, sizeof flags, "%08x", misc_flags);
  put_text(record, 0, "ALICE");
  put_text(record, kSynchronetDatBirthDateOffset, birth_date);
  put_text(record, kSynchronetDatFlagsOffset, flags);
  // CR LF after each group of fields, and at the end.
  put_text(record, 536, "\r\n");
  put_text(record, kSynchronetDatRecordSize - 2, "\r\n");
  return record;
}

std::string mystic_record(std::int32_t julian_birthday, std::uint32_t flags,
                          const std::string& handle) {
  std::string record(kMysticRecordSize, '\0');
  put_int32(record, 0, 1);
  put_int32(record, kMysticFlagsOffset, flags);
  // The handle is not cut here as put_pascal would do, so it must fit its field.
  record[kMysticHandleOffset] = static_cast<char>(handle.size());
  put_text(record, kMysticHandleOffset + 1, handle);
  put_int32(record, kMysticBirthdayOffset, static_cast<std::uint32_t>(julian_birthday));
  record[189] = 'F';
  return record;
}

std::int32_t julian_day(int year, int month, int day) {
  // Both counts go up by one a day, so a constant shift is enough: 1970-01-01 is day 0 and gives
  // kJulianDayOfEpoch itself.
  return static_cast<std::int32_t>(days_since_epoch({year, month, day}) + kJulianDayOfEpoch);
}

std::string wwiv_record(std::uint8_t month, std::uint8_t day, std::uint8_t years_since_1900,
                        std::uint8_t inact, const std::string& name) {
  std::string record(kWwivRecordSize, '\0');
  put_text(record, 0, name);
  record[kWwivInactOffset] = static_cast<char>(inact);
  record[kWwivBirthMonthOffset] = static_cast<char>(month);
  record[kWwivBirthDayOffset] = static_cast<char>(day);
  // One byte holds the year, so 1975 is passed as 75.
  record[kWwivBirthYearOffset] = static_cast<char>(years_since_1900);
  return record;
}

std::string wwiv_user_list(const std::vector<std::string>& records) {
  // Record 0 is there even for an empty list, so records[0] starts at kWwivRecordSize.
  std::string list(kWwivRecordSize, '\0');
  for (const std::string& record : records) list += record;
  return list;
}

std::string renegade_record(std::int32_t birth_date, std::uint16_t flags, const std::string& name) {
  std::string record(kRenegadeRecordSize, '\0');
  // A String[36] takes 37 bytes with its length byte, which is why the next one starts at 37.
  put_pascal(record, 0, name, 36);
  put_pascal(record, 37, name + " Real", 36);
  record[400] = 'F';
  put_int32(record, kRenegadeBirthDateOffset, static_cast<std::uint32_t>(birth_date));
  put_int16(record, kRenegadeFlagsOffset, flags);
  return record;
}

std::string renegade_user_file(const std::vector<std::string>& records) {
  // With no records the result is the template alone, to which a caller can append records one by
  // one.
  std::string file = renegade_record(kRenegadeNoBirthDate, 0, "NEW USER");
  for (const std::string& record : records) file += record;
  return file;
}

std::int32_t renegade_time(int year, int month, int day) {
  // 1970-01-02 gives 86401, and days before 1970 come out negative: 1969-12-31 gives -86399. The
  // 32-bit result reaches from December 1901 to January 2038.
  return static_cast<std::int32_t>(days_since_epoch({year, month, day}) * 86'400 + 1);
}

std::string remoteaccess_record(const std::string& birth_date, std::uint8_t attribute,
                                std::uint8_t attribute2) {
  std::string record(kRemoteAccessRecordSize, '\0');
  record[kRemoteAccessAttributeOffset] = static_cast<char>(attribute);
  record[kRemoteAccessAttribute2Offset] = static_cast<char>(attribute2);
  put_pascal(record, kRemoteAccessBirthDateOffset, birth_date, kRemoteAccessBirthDateLength);
  return record;
}

std::string maximus_record(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                           std::uint16_t delflag, std::uint16_t struct_len,
                           const std::string& name) {
  std::string record(kMaximusRecordSize, '\0');
  // At most 35 characters, so byte 35 stays zero and ends the name.
  put_text(record, 0, name.substr(0, 35));
  // The full year is stored, low byte first: 1975 is 0x07B7 and becomes B7 07.
  put_int16(record, kMaximusBirthYearOffset, year);
  put_int16(record, kMaximusStructLengthOffset, struct_len);
  put_int16(record, kMaximusDeletedOffset, delflag);
  record[kMaximusBirthDayOffset] = static_cast<char>(day);
  record[kMaximusBirthMonthOffset] = static_cast<char>(month);
  return record;
}

std::string iniquity_user_file(const std::string& handle,
                               const std::optional<std::string>& birth_date) {
  std::string json = "{\n  \"handle\": \"" + handle + "\",\n  \"realName\": \"\",\n";
  // The settings object below has a birthDate in every case, so with nullopt a reader must tell
  // the nesting levels apart to find that the user has none. Handle and date go in unescaped and
  // must hold no quotes or backslashes.
  if (birth_date) json += "  \"birthDate\": \"" + *birth_date + "\",\n";
  json += "  \"settings\": {\n    \"birthDate\": \"1900-01-01\"\n  },\n  \"groups\": []\n}\n";
  return json;
}

std::vector<UserSlot> all_slots(UserBaseReader& reader) {
  std::vector<UserSlot> slots;
  UserSlot slot;
  while (reader.next(slot)) slots.push_back(slot);
  // The count can be checked only after next() has returned false, when all slots have been read.
  if (slots.size() != reader.slot_count()) throw std::logic_error("slot_count() was wrong");
  return slots;
}

std::int64_t local_midnight(const CalendarDate& date, std::int64_t utc_offset_seconds) {
  // A clock ahead of UTC reaches midnight earlier: 1970-01-02 at an offset of 3600 gives 86400 -
  // 3600 = 82800.
  return days_since_epoch(date) * 86'400 - utc_offset_seconds;
}

#ifdef QUORBEL_HAVE_SQLITE
std::string write_database(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed. The
    // text is copied first because it belongs to the handle.
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return error;
  }
  char* message = nullptr;
  std::string error;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error = message != nullptr ? message : "error";
  }
  // `error` has its own copy by now. After a success `message` is null, which sqlite3_free
  // accepts.
  sqlite3_free(message);
  sqlite3_close(db);
  return error;
}
#else
// Keeps callers linking without SQLite; the text is not empty, so they see a failure.
std::string write_database(const std::string&, const std::string&) {
  return "built without libsqlite3";
}
#endif

std::string write_enigma_database(const std::string& path, const std::vector<EnigmaUser>& users,
                                  bool wal) {
  // The journal mode comes before BEGIN because SQLite cannot switch to or from WAL inside a
  // transaction.
  std::string sql = wal ? "PRAGMA journal_mode=WAL;" : "";
  sql +=
      "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR NOT NULL, UNIQUE(user_name));"
      "CREATE TABLE user_property (user_id INTEGER NOT NULL, prop_name VARCHAR NOT NULL, "
      "prop_value VARCHAR, UNIQUE(user_id, prop_name), "
      "FOREIGN KEY(user_id) REFERENCES user(id) ON DELETE CASCADE);"
      "BEGIN;";
  // All inserts share one transaction, which spares a commit for each row. If one fails,
  // sqlite3_exec stops before COMMIT and closing the database rolls the rows back, while the
  // tables created before BEGIN remain.
  for (const EnigmaUser& user : users) {
    const std::string id = std::to_string(user.id);
    sql += "INSERT INTO user VALUES (" + id + ", 'user" + id + "');";
    if (user.birthdate) {
      sql +=
          "INSERT INTO user_property VALUES (" + id + ", 'birthdate', '" + *user.birthdate + "');";
    }
    if (user.account_status) {
      sql += "INSERT INTO user_property VALUES (" + id + ", 'account_status', '" +
             *user.account_status + "');";
    }
  }
  sql += "COMMIT;";
  return write_database(path, sql);
}

std::string write_oblivion_database(const std::string& path, const std::vector<OblivionUser>& users,
                                    bool wal, const std::string& birthday_type) {
  std::string sql = wal ? "PRAGMA journal_mode=WAL;" : "";
  // Only the table's name and dtBirthday are the package's; the id and the handle
  // stand for the rest of its row.
  sql += "CREATE TABLE users (iId INTEGER PRIMARY KEY, sHandle TEXT NOT NULL, dtBirthday " +
         birthday_type + ");BEGIN;";
  for (const OblivionUser& user : users) {
    const std::string id = std::to_string(user.id);
    // The birthday goes in as an SQL literal without added quotes, so the caller picks the type of
    // the value. The column's declared type can still convert it: '-7200' in quotes becomes a
    // number in an INTEGER column.
    sql += "INSERT INTO users VALUES (" + id + ", 'user" + id + "', " + user.birthday + ");";
  }
  sql += "COMMIT;";
  return write_database(path, sql);
}

}  // namespace quorbel::testing
