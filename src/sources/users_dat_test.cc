/*
 * Drives the USERS.DAT source over files held as strings in a fake platform. The fixture goes
 * through a file in two ways: read() walks the slots itself and keeps each age, while tally()
 * hands the source to tally_users. Both report record numbers to the same progress object, which
 * keeps growing within a test. The tests cover ages, partial and missing files, failures in
 * mid-pass and the limit on the record count.
 */
#include "sources/users_dat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_failure.h"
#include "sources/user_record.h"
#include "stats/user_pass.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

// The source joins directory and file name without a separator, so the directory passed in must
// end with its own slash.
constexpr char kUserFile[] = "BBS/USERS.DAT";
// Fixed so that the expected ages hold: 22 December falls one day before the 12-23 birthday used
// below.
constexpr CalendarDate kToday{2026, 12, 22};

// Filler that would stop the run if it were read as a date.
std::string user_file(const std::vector<std::string>& birth_dates) {
  return user_file_with(birth_dates, '%');
}

class RecordedProgress final : public RecordProgress {
 public:
  void record_reached(int record_number) override { records.push_back(record_number); }
  std::vector<int> records;
};

class UsersDatTest : public testing::Test {
 protected:
  // Opens the file and takes every slot's verdict, as the pass does.
  void read(const std::string& users_dir = "BBS/") {
    // Opening counts the records, so a file that is too large throws here, before the loop reports
    // anything.
    const std::unique_ptr<UserSource> source = open_users_dat(platform, users_dir, kToday);
    EXPECT_EQ(source->kind(), SourceKind::kBoardUserFile);
    std::uint32_t number = 0;
    while (source->next_slot(number)) {
      // Reported before the verdict is taken, so a record whose date stops the run is already in
      // the list.
      progress.record_reached(static_cast<int>(number));
      const SlotVerdict verdict = source->verdict();
      EXPECT_EQ(verdict.kind, SlotVerdict::Kind::kAge) << number;
      ages.push_back(verdict.age);
    }
  }
  // The whole pass over the file.
  PassTally tally() { return tally_users(*open_users_dat(platform, "BBS/", kToday), progress); }

  FakePlatform platform;
  RecordedProgress progress;
  std::vector<float> ages;  // entry k - 1 is the age of record k
};

TEST_F(UsersDatTest, AgesAndTalliesEveryRecord) {
  // Against 12-22-26, year 85 gives 41; 12-23-26 is still a day off and gives 99, not -1; a blank
  // field gives 26, as year 00 would. The last date has only eight characters, so the ninth byte
  // of its field stays '%', outside the three pieces.
  platform.files[kUserFile] =
      user_file({"03-15-85 ", "12-23-26 ", std::string(9, ' '), "01-01-26"});
  read();
  EXPECT_EQ(ages, (std::vector<float>{41, 99, 26, 0}));
  EXPECT_EQ(progress.records, (std::vector<int>{1, 2, 3, 4}));
  // This opens the file a second time and adds its numbers to progress again, so the check of the
  // record numbers has to come first.
  const PassTally counted = tally();
  EXPECT_EQ(counted.users, 4U);
  EXPECT_EQ(counted.groups[0].count, 1);   // 0
  EXPECT_EQ(counted.groups[4].count, 1);   // 26
  EXPECT_EQ(counted.groups[7].count, 1);   // 41
  EXPECT_EQ(counted.groups[11].count, 1);  // 99
  EXPECT_EQ(counted.left_out.not_counted + counted.left_out.no_birth_date, 0U);
}

TEST_F(UsersDatTest, TrailingPartialRecordIsNeitherReadNorCounted) {
  // 1,000 bytes: three whole records and 232 bytes that would not convert.
  platform.files[kUserFile] =
      user_file({"01-01-90 ", "01-01-80 ", "01-01-70 "}) + std::string(232, '%');
  const Figures figures = derive_figures(tally());
  EXPECT_EQ(figures.average_age, 46);  // (36 + 46 + 56) / 3
  float percent_sum = 0;
  for (const GroupStats& group : figures.groups) percent_sum += group.percent;
  // Each share is a third rounded to a float, so the sum is only compared within a tolerance.
  EXPECT_NEAR(percent_sum, 100, 1e-4);
  // Group g above the first starts at 5 * (g + 1) years, so 36 falls in group 6 (from 35), 46 in
  // group 8 (from 45) and 56 in group 10 (from 55).
  for (const int group : {6, 8, 10}) {  // 36, 46 and 56 years
    EXPECT_EQ(figures.groups[group].percent, 100.0F / 3);
    EXPECT_EQ(figures.groups[group].bar_length, 44);
  }
  EXPECT_EQ(progress.records, (std::vector<int>{1, 2, 3}));
}

TEST_F(UsersDatTest, FileShorterThanOneRecordHasNoUsers) {
  // Even 255 bytes are one short of a record, so the count is 0 and the '%' bytes are never
  // converted.
  for (const std::size_t length : {0, 1, 128, 255}) {
    platform.files[kUserFile] = std::string(length, '%');
    EXPECT_EQ(tally().users, 0U) << length;
  }
  EXPECT_TRUE(progress.records.empty());
}

TEST_F(UsersDatTest, MissingFileIsCreatedEmpty) {
  // With an empty directory the path is just the file name.
  read("");
  // The count is checked first because indexing the map on the next line would itself add an empty
  // entry.
  ASSERT_EQ(platform.files.count("USERS.DAT"), 1U);
  EXPECT_EQ(platform.files["USERS.DAT"], "");
  EXPECT_TRUE(ages.empty());
}

TEST_F(UsersDatTest, TypeMarkInABirthDateStopsAtThatRecord) {
  // The day piece of the second record is \".%\"; the first record still gets its age and the
  // third is never reached.
  platform.files[kUserFile] = user_file({"03-15-85 ", "03-.%-85 ", "03-15-85 "});
  EXPECT_EQ(failure_number_of([&] { read(); }), static_cast<int>(Failure::kTypeMismatch));
  EXPECT_EQ(ages.size(), 1U);
  // The record in hand was reported before it stopped the pass.
  EXPECT_EQ(progress.records, (std::vector<int>{1, 2}));
}

TEST_F(UsersDatTest, RefusedReadStopsThePass) {
  platform.files[kUserFile] = user_file({"03-15-85 "});
  platform.fail(FakeOperation::kRead, kUserFile, FileFault::kInUse);
  EXPECT_EQ(failure_number_of([&] { read(); }), static_cast<int>(Failure::kPermissionDenied));
  // The refused read ends the pass before a slot is handed out, so not even record 1 is reported.
  EXPECT_TRUE(progress.records.empty());
}

// A file size in whole records and the failure that opening such a file must give.
struct SizeCase {
  int records;
  Failure failure;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SizeCase.
void PrintTo(const SizeCase& size, std::ostream* out) { *out << size.records << " records"; }

// Joins the fixture's read() and progress with a parameter, so the size cases share the set-up of
// the other tests.
class RecordLimitTest : public UsersDatTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(RecordLimitTest, MoreThan16383RecordsAreRefusedBeforeAnyRecord) {
  platform.files[kUserFile] =
      std::string(static_cast<std::size_t>(GetParam().records) * kUserRecordSize, ' ');
  const std::optional<RunFailure> failure = failure_of([&] { read(); });
  ASSERT_TRUE(failure) << "no failure";
  EXPECT_EQ(failure->number(), static_cast<int>(GetParam().failure));
  // The site shows that the count check stopped the run, not the opening of the file.
  EXPECT_EQ(failure->site(), FailureSite::kAgeTable);
  EXPECT_TRUE(progress.records.empty());
}

// 16384 is one above the limit, and 32767 still fits a 16-bit index, so both fail the limit check.
// From 32768 on, the conversion to 16 bits overflows before the limit is looked at.
INSTANTIATE_TEST_SUITE_P(Limits, RecordLimitTest,
                         testing::Values(SizeCase{16384, Failure::kSubscriptOutOfRange},
                                         SizeCase{32767, Failure::kSubscriptOutOfRange},
                                         SizeCase{32768, Failure::kOverflow},
                                         SizeCase{100000, Failure::kOverflow}));

TEST_F(UsersDatTest, LargestFileReadsEveryRecord) {
  // Blank birth dates: every user is 26.
  platform.files[kUserFile] = std::string(16383 * kUserRecordSize, ' ');
  const PassTally counted = tally();
  EXPECT_EQ(counted.users, 16383U);
  // The count is a float raised by 1 for each user; whole numbers this small are held exactly, so
  // equality is fine.
  EXPECT_EQ(counted.groups[4].count, 16383);
  ASSERT_EQ(progress.records.size(), 16383U);
  EXPECT_EQ(progress.records.back(), 16383);
}

}  // namespace
}  // namespace quorbel
