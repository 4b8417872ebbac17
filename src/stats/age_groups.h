// The twelve age groups of the bulletin and the figures each one gets.
#pragma once

#include <array>
#include <cstdint>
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

// The group of an age by the bounds: the first group whose successor's lower
// bound the age stays below.
int group_of(float age);

// The group of every whole age below this, worked out once from the bounds:
// nearly every age is one of them.
inline constexpr int kTabledAges = 128;
extern const std::array<std::uint8_t, kTabledAges> group_of_whole_age;

// Counts the age in its group. Inline: the pass tallies every user.
inline void tally_age(GroupTable& groups, float age) {
  const bool tabled =
      age >= 0 && age < kTabledAges && age == static_cast<float>(static_cast<int>(age));
  groups[tabled ? group_of_whole_age[static_cast<int>(age)] : group_of(age)].count += 1;
}

}  // namespace quorbel
