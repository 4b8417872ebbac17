// Percentages and bar lengths of the age groups, from their counts.
#pragma once

#include "stats/age_groups.h"

namespace quorbel {

// The longest bar has about this many cells.
inline constexpr int kLongestBar = 45;

// largest_percent / 45, rounded to single precision.
float bar_scale_for(float largest_percent);

// floor(percent / bar_scale), the quotient of the two singles taken in double
// precision and never rounded before the floor. 0 / 0 is "Overflow".
float bar_length_for(float percent, float bar_scale);

// Fills percent (count * 100 / user_count) and bar_length of every group.
void derive_group_figures(GroupTable& groups, float user_count);

}  // namespace quorbel
