/*
 * Feeds listed slots through tally_users and checks the tally, or passes the tally on to
 * derive_figures and checks the averages, shares and bars. No user file is involved.
 */
#include "stats/user_pass.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/listed_source.h"

namespace quorbel {
namespace {

using Kind = SlotVerdict::Kind;

class RecordedProgress final : public RecordProgress {
 public:
  void record_reached(int record_number) override { records.push_back(record_number); }
  std::vector<int> records;
};

PassTally tally_of(std::vector<ListedSlot> slots) {
  ListedSource source(std::move(slots));
  RecordedProgress progress;
  return tally_users(source, progress);
}

TEST(UserPassTest, CountsAgesAndLeftOutSlotsAndReportsEveryNumber) {
  // The slot numbers have gaps, so a pass that counted slots instead of reporting their own
  // numbers would fail.
  ListedSource source({{3, {Kind::kAge, 41}},
                       {5, {Kind::kNotCounted, 0}},
                       {6, {Kind::kNoBirthDate, 0}},
                       {9, {Kind::kAge, 8}},
                       {0xFFFFFFFF, {Kind::kNotCounted, 0}}});
  RecordedProgress progress;
  const PassTally tally = tally_users(source, progress);
  EXPECT_EQ(tally.users, 2U);
  EXPECT_EQ(tally.age_sum, 49);
  EXPECT_EQ(tally.left_out.not_counted, 2U);
  EXPECT_EQ(tally.left_out.no_birth_date, 1U);
  EXPECT_EQ(tally.groups[7].count, 1);
  EXPECT_EQ(tally.groups[0].count, 1);
  // Numbers past the largest int are shown as the largest.
  EXPECT_EQ(progress.records, (std::vector<int>{3, 5, 6, 9, 2147483647}));
}

TEST(UserPassTest, ReturnsTheAverageAndFillsTheGroups) {
  const Figures figures = derive_figures(tally_of_ages({30, 31}));
  EXPECT_EQ(figures.average_age, 30.5F);
  EXPECT_EQ(figures.groups[5].count, 2);
  EXPECT_EQ(figures.groups[5].percent, 100);
  EXPECT_EQ(figures.groups[5].bar_length, 44);
  EXPECT_EQ(figures.groups[0].percent, 0);
  EXPECT_EQ(figures.groups[0].bar_length, 0);
}

// Four users share a sum that stays at 16777216, which gives 4194304.
TEST(UserPassTest, AgeSumIsRoundedToSingleAfterEveryAddition) {
  // 2^24 + 1 rounds back to 2^24 each time; a sum kept in double would reach
  // 2^24 + 3 and an average of 4194305.
  EXPECT_EQ(derive_figures(tally_of_ages({16777216, 1, 1, 1})).average_age, 4194304);
}

TEST(UserPassTest, LeftOutSlotsAddNothingToTheAverage) {
  std::vector<ListedSlot> slots = aged_slots({20, 40});
  // The left-out slots carry an age of 99 on purpose: if it were added and counted, the average
  // would be 258 / 4 = 64.5 instead of 30.
  slots.push_back({3, {Kind::kNoBirthDate, 99}});
  slots.push_back({4, {Kind::kNotCounted, 99}});
  const Figures figures = derive_figures(tally_of(slots));
  EXPECT_EQ(figures.average_age, 30);
  EXPECT_EQ(figures.groups[3].percent, 50);
}

TEST(UserPassTest, NoUserIsOverflow) {
  // An empty source and one whose only slot is left out must both end with zero users.
  for (const std::vector<ListedSlot>& slots :
       {std::vector<ListedSlot>{}, std::vector<ListedSlot>{{1, {Kind::kNotCounted, 0}}}}) {
    const PassTally tally = tally_of(slots);
    const std::optional<RunFailure> failure = failure_of([&] { derive_figures(tally); });
    ASSERT_TRUE(failure) << "no failure";
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kOverflow));
    // The site shows that a count of zero passes its own conversion and the division is what
    // fails.
    EXPECT_EQ(failure->site(), FailureSite::kAverageAge);
  }
}

}  // namespace
}  // namespace quorbel
