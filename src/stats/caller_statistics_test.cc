/*
 * Checks the pass over the user file and the figures worked out from it, with the files held as
 * strings in a FakePlatform. UserFilePassTest puts bytes under one path, runs read_user_file and
 * compares the filled statistics with the record numbers reported along the way. The failure tests
 * look at the error number and at how far the pass had come. FinishStatisticsTest needs no file:
 * it builds the state that a completed pass leaves and hands it straight to finish_statistics.
 */
#include "stats/caller_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_failure.h"
#include "config/configuration.h"
#include "sources/user_record.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

constexpr char kUserFile[] = "BBS/USERS.DAT";
// Month, day, year. The ages expected below hold for this day only, so moving it changes them.
constexpr LocalDate kToday{12, 22, 2026};

// Filler that would stop the run if it were read as a date.
std::string user_file(const std::vector<std::string>& birth_dates) {
  return user_file_with(birth_dates, '%');
}

// Keeps the reported numbers in order, apart from records_read, so a test can tell a record that
// was reached from one that was also aged.
class RecordedProgress final : public RecordProgress {
 public:
  void record_reached(int record_number) override { records.push_back(record_number); }
  std::vector<int> records;
};

class UserFilePassTest : public testing::Test {
 protected:
  // The slash belongs to the setting: the pass appends the file name directly, and "BBS/" +
  // "USERS.DAT" must equal kUserFile.
  UserFilePassTest() { configuration.users_dir = "BBS/"; }

  void read() { read_user_file(platform, progress, configuration, kToday, statistics); }

  FakePlatform platform;
  RecordedProgress progress;
  Configuration configuration;
  CallerStatistics statistics;
};

// Covers the edges of two-digit years on 12-22-26. A birthday one day ahead, 12-23-26, comes out
// as 99 and not -1, a blank date gives 26, and 01-01-26 gives 0.
TEST_F(UserFilePassTest, StoresAndTalliesTheAgeOfEveryRecord) {
  platform.files[kUserFile] =
      user_file({"03-15-85 ", "12-23-26 ", std::string(9, ' '), "01-01-26"});
  read();

  EXPECT_EQ(statistics.user_count, 4);
  EXPECT_EQ(statistics.records_read, 4);
  // Entry 0 belongs to no record, so four records make five entries.
  EXPECT_EQ(statistics.age_table, (std::vector<float>{0, 41, 99, 26, 0}));
  EXPECT_EQ(statistics.groups[0].count, 1);   // 0
  EXPECT_EQ(statistics.groups[4].count, 1);   // 26
  EXPECT_EQ(statistics.groups[7].count, 1);   // 41
  EXPECT_EQ(statistics.groups[11].count, 1);  // 99
  EXPECT_EQ(progress.records, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(UserFilePassTest, TrailingPartialRecordIsNeitherReadNorCounted) {
  // 1,000 bytes: three whole records and 232 bytes that would not convert.
  platform.files[kUserFile] =
      user_file({"01-01-90 ", "01-01-80 ", "01-01-70 "}) + std::string(232, '%');
  read();

  EXPECT_EQ(statistics.user_count, 3);
  EXPECT_EQ(statistics.age_table.size(), 4U);
  EXPECT_EQ(statistics.records_read, 3);

  // 46 * 3 = 138 is exact in single precision, so the average can be compared without a tolerance.
  EXPECT_EQ(finish_statistics(statistics), 46);  // (36 + 46 + 56) / 3
  float percent_sum = 0;
  for (const GroupStats& group : statistics.groups) percent_sum += group.percent;
  EXPECT_NEAR(percent_sum, 100, 1e-4);
  for (const int group : {6, 8, 10}) {  // 36, 46 and 56 years
    // Exact equality works because 1 * 100 / 3 is rounded to single once, just as 100.0F / 3 is.
    EXPECT_EQ(statistics.groups[group].percent, 100.0F / 3);
    EXPECT_EQ(statistics.groups[group].bar_length, 44);
  }
  EXPECT_EQ(progress.records, (std::vector<int>{1, 2, 3}));
}

// 255 is the last length below one 256-byte record; the division by the record size gives 0 for
// all four lengths.
TEST_F(UserFilePassTest, FileShorterThanOneRecordHasNoUsers) {
  for (const std::size_t length : {0, 1, 128, 255}) {
    platform.files[kUserFile] = std::string(length, '%');
    // A new object for each length, because the pass adds to the tallies and does not reset them.
    CallerStatistics fresh;
    read_user_file(platform, progress, configuration, kToday, fresh);
    EXPECT_EQ(fresh.user_count, 0) << length;
    EXPECT_EQ(fresh.age_table.size(), 1U) << length;
    EXPECT_EQ(fresh.records_read, 0) << length;
  }
  // One progress object serves all four passes, so this covers every length at once.
  EXPECT_TRUE(progress.records.empty());
}

TEST_F(UserFilePassTest, MissingFileIsCreatedEmpty) {
  configuration.users_dir = "";
  read();
  ASSERT_EQ(platform.files.count("USERS.DAT"), 1U);
  EXPECT_EQ(platform.files["USERS.DAT"], "");
  EXPECT_EQ(statistics.user_count, 0);
}

// Record 2 is reported before its date is converted, but records_read is set only after its age is
// stored. The two therefore differ by one when the conversion fails.
TEST_F(UserFilePassTest, TypeMarkInABirthDateStopsAtThatRecord) {
  platform.files[kUserFile] = user_file({"03-15-85 ", "03-.%-85 ", "03-15-85 "});
  EXPECT_EQ(failure_number_of([&] { read(); }), static_cast<int>(Failure::kTypeMismatch));
  EXPECT_EQ(statistics.records_read, 1);
  // The record in hand was reported before it stopped the pass.
  EXPECT_EQ(progress.records, (std::vector<int>{1, 2}));
}

// A record number is reported only once the read has returned the record, so a refused read leaves
// the list empty.
TEST_F(UserFilePassTest, RefusedReadStopsThePass) {
  platform.files[kUserFile] = user_file({"03-15-85 "});
  platform.fail(FakeOperation::kRead, kUserFile, FileFault::kInUse);
  EXPECT_EQ(failure_number_of([&] { read(); }), static_cast<int>(Failure::kPermissionDenied));
  EXPECT_TRUE(progress.records.empty());
}

struct SizeCase {
  int records;
  Failure failure;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter in its output.
void PrintTo(const SizeCase& size, std::ostream* out) { *out << size.records << " records"; }

class AgeTableLimitTest : public UserFilePassTest, public testing::WithParamInterface<SizeCase> {};

// Two limits meet here. 32768 no longer fits the 16-bit index and is an overflow, while 16384 and
// 32767 fit but lie above the largest index, 16383. Both are raised at the same site, before the
// first record is read.
TEST_P(AgeTableLimitTest, TableOfMoreThan16384EntriesIsRefusedBeforeAnyRecord) {
  platform.files[kUserFile] =
      std::string(static_cast<std::size_t>(GetParam().records) * kUserRecordSize, ' ');
  const std::optional<RunFailure> failure = failure_of([&] { read(); });
  ASSERT_TRUE(failure) << "no failure";
  EXPECT_EQ(failure->number(), static_cast<int>(GetParam().failure));
  EXPECT_EQ(failure->site(), FailureSite::kAgeTable);
  EXPECT_TRUE(progress.records.empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, AgeTableLimitTest,
                         testing::Values(SizeCase{16384, Failure::kSubscriptOutOfRange},
                                         SizeCase{32767, Failure::kSubscriptOutOfRange},
                                         SizeCase{32768, Failure::kOverflow},
                                         SizeCase{100000, Failure::kOverflow}));

// The accepted side of the limit: 16,383 records plus the unused entry 0 give exactly 16,384
// entries.
TEST_F(UserFilePassTest, LargestTableReadsEveryRecord) {
  // Blank birth dates: every user is 26.
  platform.files[kUserFile] = std::string(16383 * kUserRecordSize, ' ');
  read();
  EXPECT_EQ(statistics.records_read, 16383);
  EXPECT_EQ(statistics.age_table.size(), 16384U);
  EXPECT_EQ(statistics.groups[4].count, 16383);
  ASSERT_EQ(progress.records.size(), 16383U);
  EXPECT_EQ(progress.records.back(), 16383);
}

class FinishStatisticsTest : public testing::Test {
 protected:
  // The state the pass leaves behind for these whole-record ages.
  void set_ages(const std::vector<float>& ages) {
    statistics.user_count = static_cast<float>(ages.size());
    statistics.age_table.assign(1, 0.0F);
    statistics.age_table.insert(statistics.age_table.end(), ages.begin(), ages.end());
    statistics.records_read = static_cast<int>(ages.size());
    for (const float age : ages) tally_age(statistics.groups, age);
  }

  CallerStatistics statistics;
};

// 61 / 2 is 30.5. Both ages fall in group 5, whose 100 percent gives a scale rounded up to
// 2.2222223 and so a bar of 44, not 45.
TEST_F(FinishStatisticsTest, ReturnsTheAverageAndFillsTheGroups) {
  set_ages({30, 31});
  EXPECT_EQ(finish_statistics(statistics), 30.5F);
  EXPECT_EQ(statistics.groups[5].percent, 100);
  EXPECT_EQ(statistics.groups[5].bar_length, 44);
  EXPECT_EQ(statistics.groups[0].percent, 0);
  EXPECT_EQ(statistics.groups[0].bar_length, 0);
}

TEST_F(FinishStatisticsTest, AgeSumIsRoundedToSingleAfterEveryAddition) {
  // 2^24 + 1 rounds back to 2^24 each time; a sum kept in double would reach
  // 2^24 + 3 and an average of 4194305.
  set_ages({16777216, 1, 1, 1});
  EXPECT_EQ(finish_statistics(statistics), 4194304);
}

// The sum over no records is 0, so the average is 0 / 0. The site shows that it fails there,
// before the group figures are derived.
TEST_F(FinishStatisticsTest, NoUserIsOverflow) {
  set_ages({});
  const std::optional<RunFailure> failure = failure_of([&] { finish_statistics(statistics); });
  ASSERT_TRUE(failure) << "no failure";
  EXPECT_EQ(failure->number(), static_cast<int>(Failure::kOverflow));
  EXPECT_EQ(failure->site(), FailureSite::kAverageAge);
}

}  // namespace
}  // namespace quorbel
