/*
 * Tests the parsing of dates and status values on their own, then whole reads of real SQLite files
 * in a temporary board directory. The database tests create a base, often open a second connection
 * that acts as the BBS, and read through open_enigma_users(). They check which users come out,
 * that the files stay as they were, how a writer in the middle of a transaction affects the read,
 * and which failure a foreign or absent file gives.
 */
#include "sources/enigma_user_base.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/run_failure.h"
#include "support/board_directory.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

#ifdef QUORBEL_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace quorbel {
namespace {

using testing::all_slots;
using testing::BoardDirectory;
using testing::EnigmaUser;
using testing::write_enigma_database;

TEST(EnigmaBirthDateTest, OffsetsAsWrittenAndUtcOnTheLocalClock) {
  const struct {
    const char* text;
    int local_offset_hours;
    std::optional<CalendarDate> date;
  } cases[] = {
      {"1975-03-14T00:00:00.000-07:00", 0, CalendarDate{1975, 3, 14}},
      {"1975-03-14T00:00:00.000+02:00", -7, CalendarDate{1975, 3, 14}},
      {"1975-03-14T00:00:00-0700", 9, CalendarDate{1975, 3, 14}},
      {"1975-03-14", 9, CalendarDate{1975, 3, 14}},
      // UTC of local midnight on a UTC+2 server: the local date is the day after.
      {"1975-03-13T22:00:00.000Z", 2, CalendarDate{1975, 3, 14}},
      {"1975-03-13T22:00:00.000Z", 0, CalendarDate{1975, 3, 13}},
      {"1975-03-14T07:00:00Z", -7, CalendarDate{1975, 3, 14}},
      {"1975-03-14T06:59:59Z", -7, CalendarDate{1975, 3, 13}},
      {"2000-02-28T23:30Z", 1, CalendarDate{2000, 2, 29}},
      {"1975-02-30T00:00:00-07:00", 0, CalendarDate{1975, 2, 30}},  // kept, no real date
      {"", 0, std::nullopt},
      {"1975-3-14", 0, std::nullopt},
      {"14/03/1975", 0, std::nullopt},
      {"not a date", 0, std::nullopt},
      {"1975-02-30T00:00:00Z", 0, std::nullopt},
      {"1975-03-14Txx:00:00Z", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    // Only texts ending in Z depend on this offset. For example, 06:59:59Z on 14 March at -7 hours
    // is 23:59:59 on the 13th, while one second later it is the 14th. The cases with a written
    // offset set a different local one to show that it plays no part.
    platform.utc_offset_seconds = c.local_offset_hours * 3600;
    EXPECT_EQ(enigma_birth_date(c.text, platform), c.date)
        << c.text << " at UTC" << c.local_offset_hours;
  }
}

TEST(EnigmaBirthDateTest, ActiveAndLockedAccountsCount) {
  EXPECT_TRUE(enigma_counts_status(2));
  EXPECT_TRUE(enigma_counts_status(3));
  EXPECT_FALSE(enigma_counts_status(0));
  EXPECT_FALSE(enigma_counts_status(1));
  // No value stands for a user without an account_status row.
  EXPECT_FALSE(enigma_counts_status(std::nullopt));
}

// Databases in board directories: POSIX only (the Windows build reads them in its end-to-end runs).
#if defined(QUORBEL_HAVE_SQLITE) && !defined(_WIN32)

class EnigmaUsersTest : public ::testing::Test {
 protected:
  std::string path() const { return board_.file("user.sqlite3"); }
  std::vector<UserSlot> read_all() {
    // The platform serves as both the database reader and the clock, so a test sets the UTC offset
    // on it before calling this. Each call opens a new reader and so reads the file afresh.
    const auto reader = open_enigma_users(platform_, platform_, path());
    return all_slots(*reader);
  }

  // A connection of the BBS's own: write-ahead log left unmerged.
  sqlite3* open_writer() {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    return db;
  }
  static void run(sqlite3* db, const char* sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "");
    // SQLite allocates the message and the caller frees it; on success it is null, which
    // sqlite3_free accepts.
    sqlite3_free(message);
  }

  BoardDirectory board_;
  DiskDatabasePlatform platform_;
};

TEST_F(EnigmaUsersTest, StatusValuesAndBirthDates) {
  // Covers the ways a row can fall short: "2.0" must still count as status 2, user 6 has a date
  // but no status, user 7 a status but no date, and user 8 an unreadable date. Id 4 is skipped to
  // show that numbers come from the id and not from the position.
  ASSERT_EQ(write_enigma_database(path(),
                                  {{1, "1975-03-14T00:00:00.000-07:00", "2"},
                                   {2, "1980-01-01T00:00:00.000+02:00", "2.0"},
                                   {3, "1980-01-01T00:00:00.000+02:00", "0"},
                                   {5, "1975-03-13T22:00:00.000Z", "3"},
                                   {6, "1990-06-01T00:00:00.000-05:00", std::nullopt},
                                   {7, std::nullopt, "2"},
                                   {8, "garbage", "1"}},
                                  false),
            "");
  // At two hours ahead, user 5's 22:00 UTC on the 13th is midnight on the 14th. The dates with a
  // written offset do not move.
  platform_.utc_offset_seconds = 2 * 3600;
  const std::vector<UserSlot> slots = read_all();
  // Has to stop the test on a wrong count, because the loop below indexes the seven-element arrays
  // by slot.
  ASSERT_EQ(slots.size(), 7u);
  const std::uint32_t numbers[] = {1, 2, 3, 5, 6, 7, 8};
  const bool counted[] = {true, true, false, true, false, true, false};
  const std::optional<CalendarDate> dates[] = {CalendarDate{1975, 3, 14},
                                               CalendarDate{1980, 1, 1},
                                               CalendarDate{1980, 1, 1},
                                               CalendarDate{1975, 3, 14},
                                               CalendarDate{1990, 6, 1},
                                               std::nullopt,
                                               std::nullopt};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].user_number, numbers[i]);
    EXPECT_EQ(slots[i].counted, counted[i]) << i;
    EXPECT_EQ(slots[i].birth_date, dates[i]) << i;
  }
}

TEST_F(EnigmaUsersTest, RowsStillInTheWriteAheadLogCountAndNothingChanges) {
  ASSERT_EQ(write_enigma_database(path(), {{1, "1975-03-14T00:00:00.000-07:00", "2"}}, true), "");
  // The writer stays open until the comparisons are done: closing the last connection would merge
  // the log into the database and delete it.
  sqlite3* writer = open_writer();
  run(writer,
      "INSERT INTO user VALUES (2, 'late');"
      "INSERT INTO user_property VALUES (2, 'birthdate', '1980-01-01T00:00:00.000-07:00');"
      "INSERT INTO user_property VALUES (2, 'account_status', '2');");
  ASSERT_TRUE(board_.exists("user.sqlite3-wal"));
  const std::string database = board_.read("user.sqlite3");
  const std::string log = board_.read("user.sqlite3-wal");
  // An empty log would mean that the second user already sits in the main file, and the test would
  // prove nothing.
  ASSERT_GT(log.size(), 0u);

  const std::vector<UserSlot> slots = read_all();
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[1].birth_date, (CalendarDate{1980, 1, 1}));
  // Both files are compared byte for byte, so a read that merged the log would show up here.
  EXPECT_EQ(board_.read("user.sqlite3"), database);
  EXPECT_EQ(board_.read("user.sqlite3-wal"), log);
  sqlite3_close(writer);
}

TEST_F(EnigmaUsersTest, ADatabaseNoOneHasOpenGetsNoLogFiles) {
  ASSERT_EQ(write_enigma_database(path(), {{1, "1975-03-14T00:00:00.000-07:00", "2"}}, true), "");
  const std::string listing = board_.listing();
  // Only the database may be there beforehand; otherwise a log file left by the setup could pass
  // for an unchanged listing.
  ASSERT_EQ(listing, "user.sqlite3\n");
  const std::string database = board_.read("user.sqlite3");
  EXPECT_EQ(read_all().size(), 1u);
  EXPECT_EQ(board_.listing(), listing);
  EXPECT_EQ(board_.read("user.sqlite3"), database);
}

TEST_F(EnigmaUsersTest, AnOpenWriteTransactionDoesNotStopTheRead) {
  ASSERT_EQ(write_enigma_database(path(), {{1, "1975-03-14T00:00:00.000-07:00", "2"}}, true), "");
  sqlite3* writer = open_writer();
  // BEGIN IMMEDIATE takes the write lock at once. With a write-ahead log, readers go on seeing the
  // last committed state, so the new row stays out of the first read.
  run(writer, "BEGIN IMMEDIATE; INSERT INTO user VALUES (2, 'uncommitted');");
  EXPECT_EQ(read_all().size(), 1u);
  run(writer, "COMMIT");
  // User 2 has no properties at all, yet gets a slot once committed, thanks to the left joins.
  EXPECT_EQ(read_all().size(), 2u);
  sqlite3_close(writer);
}

TEST_F(EnigmaUsersTest, WithoutWriteAheadLogAWriterIsWaitedFor) {
  ASSERT_EQ(write_enigma_database(path(), {{1, "1975-03-14T00:00:00.000-07:00", "2"}}, false), "");
  sqlite3* writer = open_writer();
  // Without a write-ahead log an exclusive transaction shuts out readers too, so the read below
  // can only go on after the commit.
  run(writer, "BEGIN EXCLUSIVE; INSERT INTO user VALUES (2, 'committed later');");
  // The commit needs its own thread, since this one is held inside read_all() until the lock is
  // gone.
  std::thread commit_later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run(writer, "COMMIT");
  });
  const std::vector<UserSlot> slots = read_all();
  // Joined before the writer is closed, because the thread works on that connection. Two slots
  // then show that the read waited and saw the committed row.
  commit_later.join();
  EXPECT_EQ(slots.size(), 2u);
  sqlite3_close(writer);
}

TEST_F(EnigmaUsersTest, ForeignAndMissingFiles) {
  board_.write("user.sqlite3", "");
  EXPECT_EQ(failure_number_of([&] { read_all(); }), static_cast<int>(Failure::kTypeMismatch))
      << "an empty file is a database without the tables";
  // These bytes lack the SQLite header, so the file is refused as no database at all.
  board_.write("user.sqlite3", std::string(4096, 'x'));
  EXPECT_EQ(failure_number_of([&] { read_all(); }), static_cast<int>(Failure::kTypeMismatch));
  // SQLite takes an empty file as a new database, so the writer can create its table in it.
  board_.write("user.sqlite3", "");
  sqlite3* db = open_writer();
  // One of the two tables is not enough: user_property is still absent, so the base counts as
  // foreign.
  run(db, "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR NOT NULL)");
  sqlite3_close(db);
  EXPECT_EQ(failure_number_of([&] { read_all(); }), static_cast<int>(Failure::kTypeMismatch));
  std::remove(path().c_str());
  EXPECT_EQ(failure_number_of([&] { read_all(); }), static_cast<int>(Failure::kFileNotFound));
}

#endif

}  // namespace
}  // namespace quorbel
