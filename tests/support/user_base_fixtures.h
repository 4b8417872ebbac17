// User bases of BBS packages built from their published record layouts, for
// tests and the benchmark.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/calendar_date.h"
#include "sources/user_base.h"

namespace quorbel::testing {

// A 1000-byte user.tab line: 68 TAB-ended fields (number, alias, birth date in
// field 12, gender, misc flags in field 16), TAB padding to 999 bytes, LF.
std::string synchronet_tab_record(int user_number, const std::string& birth_date,
                                  const std::string& misc_flags = "0");

// An 834-byte user.dat record: ETX-padded fields with the birth date at 338
// and the misc flags (8 hex digits) at 538, CR LF at the end.
std::string synchronet_dat_record(const std::string& birth_date, std::uint32_t misc_flags = 0);

// A 1536-byte RecUser: flags at 4, handle at 8, birthday (Julian Day Number) at 185.
std::string mystic_record(std::int32_t julian_birthday, std::uint32_t flags = 0,
                          const std::string& handle = "Caller");

// The Julian Day Number of a date.
std::int32_t julian_day(int year, int month, int day);

// A 1024-byte userrec: name at 0, inact at 576, birth month, day, years since
// 1900 at 630..632.
std::string wwiv_record(std::uint8_t month, std::uint8_t day, std::uint8_t years_since_1900,
                        std::uint8_t inact = 0, const std::string& name = "CALLER");
// user.lst: the all-zero record 0, then `records`.
std::string wwiv_user_list(const std::vector<std::string>& records);

// A 562-byte Renegade user record: Name and RealName (String[36]) at 0 and
// 37, Sex at 400, BirthDate (Unix time) at 418, SFlags at 560.
std::string renegade_record(std::int32_t birth_date, std::uint16_t flags = 0,
                            const std::string& name = "Caller");
// Renegade's USERS.DAT: the new-user template as record 0, then `records`.
std::string renegade_user_file(const std::vector<std::string>& records);
// The Unix time at which Renegade stores a birth date: 00:00:01 UTC of the day.
std::int32_t renegade_time(int year, int month, int day);

// A 1016-byte USERS.BBS record: Attribute at 434, Attribute2 at 435, the
// BirthDate String[8] at 896 (length byte, then the text cut to 8).
std::string remoteaccess_record(const std::string& birth_date, std::uint8_t attribute = 0,
                                std::uint8_t attribute2 = 0);

// A 460-byte Maximus user record: name at 0, dob_year at 136, struct_len at
// 161, delflag at 164, dob_day at 390, dob_month at 391.
std::string maximus_record(std::uint16_t year, std::uint8_t month, std::uint8_t day,
                           std::uint16_t delflag = 0, std::uint16_t struct_len = 23,
                           const std::string& name = "Caller");

// An Iniquity 3 user file, data/users/<handle>.json: a JSON object with the
// handle and the birthDate string (nullopt: no such member), as written with
// two-space indentation.
std::string iniquity_user_file(const std::string& handle,
                               const std::optional<std::string>& birth_date);

// One row of ENiGMA's user table with its two properties (nullopt: no row).
struct EnigmaUser {
  int id;
  std::optional<std::string> birthdate;
  std::optional<std::string> account_status;
};

// Writes ENiGMA's schema and `users` to a new database at `path`; with
// `wal` in write-ahead-log mode. Returns an empty text or SQLite's error.
std::string write_enigma_database(const std::string& path, const std::vector<EnigmaUser>& users,
                                  bool wal);

// One row of Oblivion/2 XRM's users table: its id and dtBirthday as an SQL
// literal ("NULL", "-7200", "'1975-03-14'", "x'00'").
struct OblivionUser {
  int id;
  std::string birthday;
};

// Writes a users table of `users` to a new database at `path`, with
// dtBirthday declared as `birthday_type`; with `wal` in write-ahead-log mode.
// Returns an empty text or SQLite's error.
std::string write_oblivion_database(const std::string& path, const std::vector<OblivionUser>& users,
                                    bool wal, const std::string& birthday_type = "INTEGER");

// The Unix time of the midnight that begins `date` on a clock `utc_offset_seconds` ahead of UTC.
std::int64_t local_midnight(const CalendarDate& date, std::int64_t utc_offset_seconds);

// Runs `sql` on a new database at `path`; returns an empty text or SQLite's error.
std::string write_database(const std::string& path, const std::string& sql);

// Every slot the reader hands out; checks that they are as many as it said.
std::vector<UserSlot> all_slots(UserBaseReader& reader);

}  // namespace quorbel::testing
