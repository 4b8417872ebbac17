/*
 * Checks the percentages and bar lengths, above all the effect of single-precision rounding on the
 * largest bar. The bar scale is tested first, then the floor of a single quotient, then
 * derive_group_figures over whole sets of counts. Floats are compared exactly throughout, since a
 * difference in the last bit can turn a bar of 45 into one of 44.
 */
#include "stats/group_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/run_failure.h"
#include "support/failure_of.h"

namespace quorbel {
namespace {

// Which way the scale moved when largest_percent / 45 was rounded to single.
enum class Rounding { kUp, kExact, kDown };

struct ScaleCase {
  float largest_percent;
  float bar_scale;
  Rounding rounding;
  float largest_bar;
};

void PrintTo(const ScaleCase& scale_case, std::ostream* out) {
  *out << "largest_percent " << scale_case.largest_percent;
}

class BarScaleTest : public testing::TestWithParam<ScaleCase> {};

// A scale rounded up makes the quotient fall just short of 45, and the floor gives 44: 100 /
// 2.2222223. Rounded down or exact, it reaches 45: 75 / 1.6666666 and 90 / 2.
TEST_P(BarScaleTest, LargestBarDependsOnHowTheScaleWasRounded) {
  const ScaleCase& scale_case = GetParam();
  const float bar_scale = bar_scale_for(scale_case.largest_percent);
  EXPECT_EQ(bar_scale, scale_case.bar_scale);

  // Worked out in double, which is fine enough to show to which side the single was rounded.
  const double exact_scale = static_cast<double>(scale_case.largest_percent) / 45;
  const Rounding rounding = bar_scale > exact_scale   ? Rounding::kUp
                            : bar_scale < exact_scale ? Rounding::kDown
                                                      : Rounding::kExact;
  EXPECT_EQ(rounding, scale_case.rounding);
  EXPECT_EQ(bar_length_for(scale_case.largest_percent, bar_scale), scale_case.largest_bar);
}

INSTANTIATE_TEST_SUITE_P(LargestPercents, BarScaleTest,
                         testing::Values(ScaleCase{100, 2.2222223F, Rounding::kUp, 44},
                                         ScaleCase{50, 1.1111112F, Rounding::kUp, 44},
                                         ScaleCase{40, 0.8888889F, Rounding::kUp, 44},
                                         ScaleCase{90, 2, Rounding::kExact, 45},
                                         ScaleCase{75, 1.6666666F, Rounding::kDown, 45},
                                         ScaleCase{400.0F / 11, 0.8080808F, Rounding::kDown, 45},
                                         ScaleCase{100.0F / 3, 0.7407407F, Rounding::kUp, 44}));

// Guards the order of floor and rounding. For 40, the quotient in double is a little below 45 and
// floors to 44, but as a single it is 45 and the floor would come too late.
TEST(BarLengthTest, QuotientIsFlooredBeforeAnyRoundingToSingle) {
  // Here the quotient rounded to a single would already be 45.
  for (const float largest_percent : {40.0F, 100.0F / 3}) {
    const float bar_scale = bar_scale_for(largest_percent);
    const double quotient = static_cast<double>(largest_percent) / bar_scale;
    // Makes sure the chosen value still shows the difference; without it the next check could pass
    // for either order.
    ASSERT_EQ(static_cast<float>(quotient), 45.0F);
    EXPECT_EQ(bar_length_for(largest_percent, bar_scale), 44);
  }
}

TEST(BarLengthTest, ZeroOverZeroIsOverflow) {
  const std::optional<RunFailure> failure = failure_of([] { bar_length_for(0, 0); });
  ASSERT_TRUE(failure) << "no failure";
  EXPECT_EQ(failure->number(), static_cast<int>(Failure::kOverflow));
  EXPECT_EQ(failure->site(), FailureSite::kBarLengths);
}

// Groups with the given counts, from the first group on; the rest hold 0.
GroupTable with_counts(const std::vector<float>& counts) {
  GroupTable groups;
  for (std::size_t group = 0; group < counts.size(); ++group) groups[group].count = counts[group];
  return groups;
}

// percents and bar_lengths may stop early: the test expects 0 for each group beyond their end.
struct FiguresCase {
  std::vector<float> counts;
  float user_count;
  std::vector<float> percents;
  std::vector<float> bar_lengths;
};

void PrintTo(const FiguresCase& figures, std::ostream* out) {
  *out << "counts " << testing::PrintToString(figures.counts) << " of " << figures.user_count;
}

class DeriveGroupFiguresTest : public testing::TestWithParam<FiguresCase> {};

// Goes through all kGroupCount groups, so a figure written into a group without users is noticed
// too.
TEST_P(DeriveGroupFiguresTest, FillsPercentAndBarLength) {
  const FiguresCase& figures = GetParam();
  GroupTable groups = with_counts(figures.counts);
  derive_group_figures(groups, figures.user_count);
  for (int group = 0; group < kGroupCount; ++group) {
    const std::size_t index = static_cast<std::size_t>(group);
    const float percent = index < figures.percents.size() ? figures.percents[index] : 0;
    const float bar_length = index < figures.bar_lengths.size() ? figures.bar_lengths[index] : 0;
    EXPECT_EQ(groups[group].percent, percent) << "group " << group;
    EXPECT_EQ(groups[group].bar_length, bar_length) << "group " << group;
  }
}

// For counts 3 and 4 of 7 the scale is 57.142857 / 45, about 1.27. The smaller bar is 42.857143 /
// 1.27, about 33.75, floored to 33, and the larger stops at 44 because the scale was rounded up.
INSTANTIATE_TEST_SUITE_P(
    Spreads, DeriveGroupFiguresTest,
    testing::Values(
        FiguresCase{{10, 20, 30, 40}, 100, {10, 20, 30, 40}, {11, 22, 33, 44}},
        FiguresCase{{0, 0, 0, 0, 0, 5}, 5, {0, 0, 0, 0, 0, 100}, {0, 0, 0, 0, 0, 44}},
        FiguresCase{
            {1, 0, 1, 0, 1}, 3, {33.333332F, 0, 33.333332F, 0, 33.333332F}, {44, 0, 44, 0, 44}},
        FiguresCase{std::vector<float>(12, 1), 12, std::vector<float>(12, 8.333333F),
                    std::vector<float>(12, 44)},
        FiguresCase{{3, 4}, 7, {42.857143F, 57.142857F}, {33, 44}},
        FiguresCase{{1, 4, 3, 2, 1},
                    11,
                    {9.090909F, 36.363636F, 27.272728F, 18.181818F, 9.090909F},
                    {11, 45, 33, 22, 11}},
        FiguresCase{{9, 1}, 10, {90, 10}, {45, 5}}, FiguresCase{{1, 3}, 4, {25, 75}, {15, 45}},
        // Equal shares get equal bars, whichever of them counts as the largest.
        FiguresCase{{2, 2, 1}, 5, {40, 40, 20}, {44, 44, 22}}));

// The two values fail in different places. With user_count 0 the first percentage is already 0 /
// 0; with 3 all percentages are 0, the scale becomes 0, and the first bar length is 0 / 0.
TEST(DeriveGroupFiguresTest, NoUsersAtAllIsOverflow) {
  for (const float user_count : {0.0F, 3.0F}) {
    GroupTable groups;
    EXPECT_EQ(failure_number_of([&] { derive_group_figures(groups, user_count); }),
              static_cast<int>(Failure::kOverflow))
        << "user_count " << user_count;
  }
}

}  // namespace
}  // namespace quorbel
