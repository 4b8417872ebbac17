/*
 * Turns the counts of the age groups into percentages and then into bar lengths. The second step
 * scales each bar by the largest percentage, so it can start only when the first has gone through
 * all groups.
 */
#include "stats/group_figures.h"

#include <algorithm>
#include <cmath>

#include "common/arithmetic.h"

namespace quorbel {

float bar_scale_for(float largest_percent) {
  return store_single(checked_divide(largest_percent, kLongestBar, FailureSite::kBarLengths),
                      FailureSite::kBarLengths);
}

float bar_length_for(float percent, float bar_scale) {
  // Rounding the quotient first would lift a largest bar of 44.99... cells to 45.
  const double cells = checked_divide(percent, bar_scale, FailureSite::kBarLengths);
  return store_single(std::floor(cells), FailureSite::kBarLengths);
}

void derive_group_figures(GroupTable& groups, float user_count) {
  float largest_percent = 0;
  for (GroupStats& group : groups) {
    // Multiplied in double, so the percentage is rounded to single only once, after the division.
    const double share = static_cast<double>(group.count) * 100;
    group.percent = store_single(checked_divide(share, user_count, FailureSite::kPercentages),
                                 FailureSite::kPercentages);
    largest_percent = std::max(largest_percent, group.percent);
  }
  // With all counts 0 the scale is 0, and the first bar fails as 0 / 0.
  const float bar_scale = bar_scale_for(largest_percent);
  for (GroupStats& group : groups) group.bar_length = bar_length_for(group.percent, bar_scale);
}

}  // namespace quorbel
