/*
 * Runs read_user_file on user files built in memory and checks the age table, the groups, the
 * counts and the console text. The fixture holds the platform, console and statistics that a test
 * shares with the pass. A test puts the file's bytes into the platform first, runs the pass, and
 * then reads back what was stored and shown.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "common/run_failure.h"
#include "config/configuration.h"
#include "driver/console.h"
#include "stats/caller_statistics.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

constexpr char kUserFile[] = "BBS/USERS.DAT";
// A fixed day keeps the ages reproducible. It stands one day before 12-23, so the birth date
// 12-23-26 has not been reached and gives 99, while 01-01-26 gives 0.
constexpr LocalDate kToday{12, 22, 2026};

// A 256-byte user record with `birth_date` at offset 91 and filler elsewhere
// that would stop the run if it were read as a date.
std::string user_record(std::string_view birth_date) {
  // The replaced span is as long as the date, so the record stays at 256 bytes and the records
  // after it keep their offsets.
  std::string record(256, '%');
  record.replace(91, birth_date.size(), birth_date);
  return record;
}

std::string user_file(const std::vector<std::string>& birth_dates) {
  std::string file;
  for (const std::string& birth_date : birth_dates) file += user_record(birth_date);
  return file;
}

std::string progress_line(int record_number) {
  return "Calculating age of user number " + std::to_string(record_number) + " ...\r\n";
}

class UserFilePassTest : public testing::Test {
 protected:
  UserFilePassTest() { configuration.users_dir = "BBS/"; }

  void read() { read_user_file(platform, console, configuration, kToday, statistics); }

  // Runs the pass and returns the failure number it stops with.
  int failure_of_pass() {
    // A pass that runs to its end gives 0, so a test expecting a failure number also fails when
    // nothing is thrown.
    try {
      read();
    } catch (const RunFailure& failure) {
      return failure.number();
    }
    return 0;
  }

  std::string console_output() {
    // Text still held by the console must be flushed before the platform's bytes are compared.
    console.flush();
    return platform.stdout_bytes;
  }

  FakePlatform platform;
  // Members are constructed in the order they are declared, so the platform has to stay above the
  // console that is built on it.
  Console console{platform};
  Configuration configuration;
  CallerStatistics statistics;
};

TEST_F(UserFilePassTest, StoresAndTalliesTheAgeOfEveryRecord) {
  // The last date has eight characters, so a filler "%" follows it directly, and the record must
  // still convert.
  platform.files[kUserFile] =
      user_file({"03-15-85 ", "12-23-26 ", std::string(9, ' '), "01-01-26"});
  read();

  EXPECT_EQ(statistics.user_count, 4);
  EXPECT_EQ(statistics.records_read, 4);
  EXPECT_EQ(statistics.age_table, (std::vector<float>{0, 41, 99, 26, 0}));
  EXPECT_EQ(statistics.groups[0].count, 1);   // 0
  EXPECT_EQ(statistics.groups[4].count, 1);   // 26
  EXPECT_EQ(statistics.groups[7].count, 1);   // 41
  EXPECT_EQ(statistics.groups[11].count, 1);  // 99
  EXPECT_EQ(console_output(),
            progress_line(1) + progress_line(2) + progress_line(3) + progress_line(4));
}

TEST_F(UserFilePassTest, TrailingPartialRecordIsNeitherReadNorCounted) {
  // 1,000 bytes: three whole records and 232 bytes that would not convert.
  platform.files[kUserFile] =
      user_file({"01-01-90 ", "01-01-80 ", "01-01-70 "}) + std::string(232, '%');
  read();

  EXPECT_EQ(statistics.user_count, 3);
  EXPECT_EQ(statistics.age_table.size(), 4U);
  EXPECT_EQ(statistics.records_read, 3);

  finish_statistics(console, statistics);
  // The three shares are rounded singles, so their sum is compared with a tolerance, while a
  // single share can be compared exactly.
  float percent_sum = 0;
  for (const GroupStats& group : statistics.groups) percent_sum += group.percent;
  EXPECT_NEAR(percent_sum, 100, 1e-4);
  for (const int group : {6, 8, 10}) {  // 36, 46 and 56 years
    EXPECT_EQ(statistics.groups[group].percent, 100.0F / 3);
    EXPECT_EQ(statistics.groups[group].bar_length, 44);
  }
  // (36 + 46 + 56) / 3
  EXPECT_EQ(console_output(), progress_line(1) + progress_line(2) + progress_line(3) +
                                  " 46 \r\nCalculating percentages ...\r\n");
}

TEST_F(UserFilePassTest, FileShorterThanOneRecordHasNoUsers) {
  // 255 bytes is the longest file that still lacks a whole record.
  for (const std::size_t length : {0, 1, 128, 255}) {
    platform.files[kUserFile] = std::string(length, '%');
    CallerStatistics fresh;
    read_user_file(platform, console, configuration, kToday, fresh);
    EXPECT_EQ(fresh.user_count, 0) << length;
    EXPECT_EQ(fresh.age_table.size(), 1U) << length;
    EXPECT_EQ(fresh.records_read, 0) << length;
  }
  EXPECT_EQ(console_output(), "");
}

TEST_F(UserFilePassTest, MissingFileIsCreatedEmpty) {
  configuration.users_dir = "";
  read();
  // This must stop the test when the file is absent: the [] on the next line would insert an empty
  // entry and pass.
  ASSERT_EQ(platform.files.count("USERS.DAT"), 1U);
  EXPECT_EQ(platform.files["USERS.DAT"], "");
  EXPECT_EQ(statistics.user_count, 0);
}

TEST_F(UserFilePassTest, TypeMarkInABirthDateStopsAtThatRecord) {
  // The middle piece is ".%": a point without digits is not a plain whole number, so the mark
  // after it is a type mismatch. The good third record shows that the pass does not go on.
  platform.files[kUserFile] = user_file({"03-15-85 ", "03-.%-85 ", "03-15-85 "});
  EXPECT_EQ(failure_of_pass(), static_cast<int>(Failure::kTypeMismatch));
  EXPECT_EQ(statistics.records_read, 1);
  // The progress line of the record in hand stays shown.
  EXPECT_EQ(console_output(), progress_line(1) + progress_line(2));
}

TEST_F(UserFilePassTest, RefusedReadStopsThePass) {
  platform.files[kUserFile] = user_file({"03-15-85 "});
  // The fault is set on reading, so opening succeeds and the pass stops before a progress line is
  // shown.
  platform.fail(FakeOperation::kRead, kUserFile, FileFault::kInUse);
  EXPECT_EQ(failure_of_pass(), static_cast<int>(Failure::kPermissionDenied));
  EXPECT_EQ(console_output(), "");
}

struct SizeCase {
  int records;
  Failure failure;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SizeCase.
void PrintTo(const SizeCase& size, std::ostream* out) { *out << size.records << " records"; }

class AgeTableLimitTest : public UserFilePassTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(AgeTableLimitTest, TableOfMoreThan16384EntriesIsRefusedBeforeAnyRecord) {
  // Blank dates convert without a fault, so the failure can come from the table's size alone.
  platform.files[kUserFile] = std::string(static_cast<std::size_t>(GetParam().records) * 256, ' ');
  try {
    read();
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), static_cast<int>(GetParam().failure));
    EXPECT_EQ(failure.site(), FailureSite::kAgeTable);
  }
  EXPECT_EQ(console_output(), "");
}

// 16384 records and the unused entry 0 need 16385 entries, one too many. From 32768 records on,
// the count itself no longer fits a signed 16-bit integer and the failure becomes an overflow.
INSTANTIATE_TEST_SUITE_P(Limits, AgeTableLimitTest,
                         testing::Values(SizeCase{16384, Failure::kSubscriptOutOfRange},
                                         SizeCase{32767, Failure::kSubscriptOutOfRange},
                                         SizeCase{32768, Failure::kOverflow},
                                         SizeCase{100000, Failure::kOverflow}));

TEST_F(UserFilePassTest, LargestTableReadsEveryRecord) {
  // Blank birth dates: every user is 26.
  platform.files[kUserFile] = std::string(16383 * 256, ' ');
  // 16383 users and entry 0 fill the 16384 entries exactly.
  read();
  EXPECT_EQ(statistics.records_read, 16383);
  EXPECT_EQ(statistics.age_table.size(), 16384U);
  EXPECT_EQ(statistics.groups[4].count, 16383);
  const std::string output = console_output();
  const std::string last_line = progress_line(16383);
  EXPECT_EQ(output.substr(output.size() - last_line.size()), last_line);
}

TEST(UserFilePassOnTerminalTest, ProgressRowShowsTheLastRecordInItsColours) {
  FakePlatform platform;
  platform.stdout_terminal = true;
  platform.files["USERS.DAT"] = std::string(1000 * 256, '\0');
  Console console(platform);
  console.clear_screen();
  CallerStatistics statistics;
  read_user_file(platform, console, Configuration{}, kToday, statistics);

  const Display& display = console.display();
  const std::string line = "Calculating age of user number 1000 ...";
  for (int column = 1; column <= 80; ++column) {
    const Cell& cell = display.cell(5, column);
    const std::size_t index = static_cast<std::size_t>(column - 1);
    EXPECT_EQ(cell.character, index < line.size() ? line[index] : ' ') << column;
    if (index < line.size()) {
      // The blanks on both sides of the number carry its colour too: index 30 is the blank before
      // "1000" and 35 the one after it.
      const bool number = index >= 30 && index < 36;  // " 1000 "
      EXPECT_EQ(cell.foreground, number ? 11 : 15) << column;
      EXPECT_EQ(cell.background, 0) << column;
    }
  }
  EXPECT_EQ(display.cursor_row(), 6);
  EXPECT_EQ(display.cursor_column(), 1);
}

}  // namespace
}  // namespace quorbel
