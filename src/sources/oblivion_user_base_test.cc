/*
 * Pins down how a birthday stored in an SQLite users table becomes a calendar date. The value goes
 * through two steps, each tested alone from a table of cases: its type and text become seconds
 * since 1970, and the seconds become a date on the clock of a fake platform. The fixture tests
 * then take database files through the reader, with the clock's offset set before the rows are
 * read. The last of them feeds it files that are not such a base and checks which failure is
 * named.
 */
#include "sources/oblivion_user_base.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "common/run_failure.h"
#include "support/board_directory.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using testing::all_slots;
using testing::BoardDirectory;
using testing::OblivionUser;
using testing::write_database;
using testing::write_oblivion_database;

constexpr std::int64_t kHour = 3600;

// The stored type decides first: the digits 164012400 give seconds as integer or text, and nothing
// as blob. Text has to be a plain decimal integer that fits 64 bits, with no blank, plus sign or
// exponent, so 9223372036854775808, one past the largest, gives nothing rather than a wrapped
// value.
TEST(OblivionBirthdayTest, IntegersAndTheTextOfIntegersAreSeconds) {
  const struct {
    const char* type;
    const char* text;
    // Empty where the value cannot be read as seconds, which is a different result from 0.
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"integer", "164012400", 164012400},
      {"integer", "-7200", -7200},
      {"integer", "0", 0},
      {"integer", "9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"integer", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      // An integer bound to a column declared as text is kept as its digits.
      {"text", "164012400", 164012400},
      {"text", "-7200", -7200},
      {"text", "9223372036854775808", std::nullopt},
      {"text", "-9223372036854775809", std::nullopt},
      {"text", "1975-03-14", std::nullopt},
      {"text", " 164012400", std::nullopt},
      {"text", "164012400 ", std::nullopt},
      {"text", "+164012400", std::nullopt},
      {"text", "1.64e8", std::nullopt},
      {"text", "-", std::nullopt},
      {"text", "", std::nullopt},
      {"real", "164012400.5", std::nullopt},
      {"blob", "164012400", std::nullopt},
      {"null", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(oblivion_birthday_seconds(c.type, c.text), c.seconds) << c.type << " " << c.text;
  }
}

// 164012400 is 1898 days and 7 hours after the start of 1970 in UTC. At UTC-7 that is 00:00 on 14
// March 1975, at UTC-8 still 23:00 on the 13th, so a single hour of offset changes the date.
TEST(OblivionBirthdayTest, TheLocalDateOfTheInstant) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::optional<std::int64_t> seconds;
    std::int64_t offset_hours;  // the clock's, east of UTC
    // Empty when there is no birthday to use. The rows at the two limits shift the instant outward
    // by 14 hours and still land on 1 January 1601 and 31 December 9999, so an accepted value
    // stays within those years on such a clock.
    std::optional<CalendarDate> date;
  } cases[] = {
      // Local midnight of 14 March 1975 on a board at UTC-7.
      {164012400, -7, CalendarDate{1975, 3, 14}},
      {164012400, 0, CalendarDate{1975, 3, 14}},
      // Read on a clock west of the board's, the birthday is a day early.
      {164012400, -8, CalendarDate{1975, 3, 13}},
      // Midnight of 1 January 1970 east of UTC is before 1970: a real birthday.
      {-7200, 2, CalendarDate{1970, 1, 1}},
      {-7200, 0, CalendarDate{1969, 12, 31}},
      {-618109200, 1, CalendarDate{1950, 6, 1}},
      {951782400, 0, CalendarDate{2000, 2, 29}},
      {1, 0, CalendarDate{1970, 1, 1}},
      // Unset, and mktime's failure: no local midnight in any zone but UTC's 0.
      {0, 0, std::nullopt},
      {0, 2, std::nullopt},
      {-1, 0, std::nullopt},
      {std::nullopt, 0, std::nullopt},
      {kOblivionEarliestBirthday, 0, CalendarDate{1601, 1, 2}},
      {kOblivionEarliestBirthday, -14, CalendarDate{1601, 1, 1}},
      {kOblivionEarliestBirthday - 1, 0, std::nullopt},
      {kOblivionLatestBirthday, 0, CalendarDate{9999, 12, 30}},
      {kOblivionLatestBirthday, 14, CalendarDate{9999, 12, 31}},
      {kOblivionLatestBirthday + 1, 0, std::nullopt},
      {kMost, 0, std::nullopt},
      {kLeast, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    // The table counts in hours, the platform in seconds: -7 becomes -25200.
    platform.utc_offset_seconds = c.offset_hours * kHour;
    EXPECT_EQ(oblivion_birth_date(c.seconds, platform), c.date)
        << (c.seconds ? std::to_string(*c.seconds) : "NULL") << " at UTC" << c.offset_hours;
  }
}

// Databases in board directories: POSIX only (the Windows build reads them in its end-to-end runs).
#if defined(QUORBEL_HAVE_SQLITE) && !defined(_WIN32)

class OblivionUsersTest : public ::testing::Test {
 protected:
  std::string path() const { return board_.file("xrm_users.sqlite3"); }
  // Opens the base anew on each call and drains it, so a test can set up the file and the clock
  // beforehand. A failure while opening or reading leaves as an exception, which the test of
  // foreign bases relies on.
  std::vector<UserSlot> read_all() {
    const auto reader = open_oblivion_users(platform_, platform_, path());
    return all_slots(*reader);
  }

  BoardDirectory board_;
  DiskDatabasePlatform platform_;
};

// The rows are written out of order and with gaps at 3, 6 and 8, so the expected numbers can come
// only from the ids and not from a position: the third slot is user 4. A birthday that cannot be
// used leaves the date empty, but the row still counts as a user.
TEST_F(OblivionUsersTest, EveryRowIsAUserInTheOrderOfItsId) {
  ASSERT_EQ(write_oblivion_database(path(),
                                    {{9, "'1975-03-14'"},
                                     {1, "164012400"},
                                     {2, "-7200"},
                                     {4, "NULL"},
                                     {5, "0"},
                                     {7, "'164012400'"},
                                     {10, "164012400.5"},
                                     {11, "x'3136'"},
                                     {12, "-1"}},
                                    false),
            "");
  // At this offset the -7200 of user 2 is 15:00 on 31 December 1969.
  platform_.utc_offset_seconds = -7 * kHour;
  const std::vector<UserSlot> slots = read_all();
  // Stops the test on another count, since the loop below indexes two arrays of nine by slot.
  ASSERT_EQ(slots.size(), 9u);
  const std::uint32_t numbers[] = {1, 2, 4, 5, 7, 9, 10, 11, 12};
  const std::optional<CalendarDate> dates[] = {CalendarDate{1975, 3, 14},
                                               CalendarDate{1969, 12, 31},
                                               std::nullopt,
                                               std::nullopt,
                                               CalendarDate{1975, 3, 14},
                                               std::nullopt,
                                               std::nullopt,
                                               std::nullopt,
                                               std::nullopt};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].user_number, numbers[i]);
    EXPECT_TRUE(slots[i].counted) << i;
    EXPECT_EQ(slots[i].birth_date, dates[i]) << i;
  }
}

// A column declared TEXT stores these integers as text, so the rows take the text path of the
// conversion, this time starting from a file.
TEST_F(OblivionUsersTest, IntegersInAColumnDeclaredAsText) {
  ASSERT_EQ(write_oblivion_database(path(), {{1, "164012400"}, {2, "-7200"}}, false, "TEXT"), "");
  platform_.utc_offset_seconds = 2 * kHour;
  const std::vector<UserSlot> slots = read_all();
  ASSERT_EQ(slots.size(), 2u);
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(slots[0].birth_date, (CalendarDate{1975, 3, 14}));
  EXPECT_EQ(slots[1].birth_date, (CalendarDate{1970, 1, 1}));
}

// A table without rows is a valid base, unlike a database without a users table, which is refused
// below.
TEST_F(OblivionUsersTest, AnEmptyTableHasNoSlots) {
  ASSERT_EQ(write_oblivion_database(path(), {}, true), "");
  EXPECT_EQ(read_all().size(), 0u);
}

// A name that matches is not enough: users has to be a real table with a rowid, a dtBirthday
// column and no trigger. These differences all end in the same type mismatch; only a missing file
// is told apart.
TEST_F(OblivionUsersTest, ForeignAndMissingBases) {
  const struct {
    const char* name;
    const char* sql;  // the database's schema; nullptr: no file
    Failure failure;
  } cases[] = {
      {"an empty file", "", Failure::kTypeMismatch},
      {"no users table", "CREATE TABLE user (iId INTEGER PRIMARY KEY, dtBirthday INTEGER)",
       Failure::kTypeMismatch},
      {"users as a view",
       "CREATE TABLE people (iId INTEGER PRIMARY KEY, dtBirthday INTEGER);"
       "CREATE VIEW users AS SELECT * FROM people",
       Failure::kTypeMismatch},
      {"a trigger on users",
       "CREATE TABLE users (iId INTEGER PRIMARY KEY, dtBirthday INTEGER);"
       "CREATE TRIGGER t AFTER INSERT ON users BEGIN SELECT 1; END",
       Failure::kTypeMismatch},
      {"no dtBirthday column", "CREATE TABLE users (iId INTEGER PRIMARY KEY, sHandle TEXT)",
       Failure::kTypeMismatch},
      {"no rowid", "CREATE TABLE users (iId INTEGER PRIMARY KEY, dtBirthday INTEGER) WITHOUT ROWID",
       Failure::kTypeMismatch},
      {"no file", nullptr, Failure::kFileNotFound},
  };
  for (const auto& c : cases) {
    // Clears the database left by the previous case, so that a CREATE TABLE does not meet an
    // existing table and the last case finds no file.
    std::remove(path().c_str());
    if (c.sql != nullptr) {
      board_.write("xrm_users.sqlite3", "");
      ASSERT_EQ(write_database(path(), c.sql), "") << c.name;
    }
    // Opening and reading both happen inside the call, so it does not matter which of them refuses
    // the file.
    EXPECT_EQ(failure_number_of([&] { read_all(); }), static_cast<int>(c.failure)) << c.name;
  }
  // Bytes that are no SQLite database at all have to end in the same mismatch as a wrong schema.
  board_.write("xrm_users.sqlite3", std::string(4096, 'x'));
  EXPECT_EQ(failure_number_of([&] { read_all(); }), static_cast<int>(Failure::kTypeMismatch));
}

#endif

}  // namespace
}  // namespace quorbel
