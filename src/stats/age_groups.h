// The twelve age groups of the bulletin and the figures each one gets.
#pragma once

#include <array>
#include <string_view>

namespace quorbel {

inline constexpr int kGroupCount = 12;

struct AgeGroup {
  std::string_view label;  // exactly 13 characters, printed unchanged
  float lower_bound;       // smallest age the group takes (unused for the first group)
};

struct GroupStats {
  float count = 0;       // whole number of users
  float percent = 0;     // count * 100 / user_count
  float bar_length = 0;  // whole number of bar cells, 0 to 45
};

using GroupTable = std::array<GroupStats, kGroupCount>;

extern const std::array<AgeGroup, kGroupCount> age_groups;

void clear_counts(GroupTable& groups);
// Counts the age in the first group whose successor's lower bound it stays below.
void tally_age(GroupTable& groups, float age);

}  // namespace quorbel
