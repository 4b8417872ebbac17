/*
 * Checks the group table, then the counting of ages through tally_age. The boundary cases are
 * chosen to reach both of its ways: the lookup for whole ages and the search by bounds.
 */
#include "stats/age_groups.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorbel {
namespace {

TEST(AgeGroupsTest, LabelsAndBoundsInScreenOrder) {
  const char* const labels[kGroupCount] = {" 9 and under ", " 10   -   14 ", " 15   -   19 ",
                                           " 20   -   24 ", " 25   -   29 ", " 30   -   34 ",
                                           " 35   -   39 ", " 40   -   44 ", " 45   -   49 ",
                                           " 50   -   54 ", " 55   -   59 ", " 60 and over "};
  for (int group = 0; group < kGroupCount; ++group) {
    EXPECT_EQ(age_groups[group].label, labels[group]);
    EXPECT_EQ(age_groups[group].label.size(), 13U);
    if (group > 0) {
      // Group 1 starts at 10 and group 11 at 60; group 0 is left out because its bound is minus
      // infinity.
      EXPECT_EQ(age_groups[group].lower_bound, 5.0F * (group + 1));
    }
  }
}

struct TallyCase {
  float age;
  int group;  // counted from 0
};

// Names the age in a failed case's output instead of the raw bytes of the struct.
void PrintTo(const TallyCase& tally, std::ostream* out) { *out << "age " << tally.age; }

class TallyAgeTest : public testing::TestWithParam<TallyCase> {};

TEST_P(TallyAgeTest, CountsTheAgeInOneGroupOnly) {
  GroupTable groups;
  tally_age(groups, GetParam().age);
  for (int group = 0; group < kGroupCount; ++group) {
    // Looks at every group, so a count that also lands in a second group fails the test.
    EXPECT_EQ(groups[group].count, group == GetParam().group ? 1 : 0) << "group " << group;
  }
}

// 9.5, 29.5, -3 and the largest float below 10 go through the search; the other ages are whole and
// under 128, so they use the lookup table.
INSTANTIATE_TEST_SUITE_P(Boundaries, TallyAgeTest,
                         testing::Values(TallyCase{9, 0}, TallyCase{9.5F, 0},
                                         TallyCase{std::nextafter(10.0F, 0.0F), 0},
                                         TallyCase{10, 1}, TallyCase{14, 1}, TallyCase{15, 2},
                                         TallyCase{29.5F, 4}, TallyCase{30, 5}, TallyCase{59, 10},
                                         TallyCase{60, 11}, TallyCase{99, 11}, TallyCase{108, 11},
                                         TallyCase{-3, 0}, TallyCase{0, 0}));

TEST(TallyAgeTest, CountsAddUpAndClearCountsResetsThem) {
  GroupTable groups;
  // 40, 41 and 44 share group 7, both ends of its range included; 3 goes to group 0.
  for (const float age : {41.0F, 44.0F, 40.0F, 3.0F}) tally_age(groups, age);
  EXPECT_EQ(groups[7].count, 3);
  EXPECT_EQ(groups[0].count, 1);

  clear_counts(groups);
  for (const GroupStats& group : groups) EXPECT_EQ(group.count, 0);
}

}  // namespace
}  // namespace quorbel
