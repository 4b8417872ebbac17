/*
 * Holds the table of age groups and finds an age's group from the lower bounds. The table for
 * whole ages is filled by that same search, so the quick and the slow way in tally_age cannot
 * disagree.
 */
#include "stats/age_groups.h"

#include <cstdint>
#include <limits>

namespace quorbel {

// The first group has no lower bound: it takes every age below 10, negative ones too.
const std::array<AgeGroup, kGroupCount> age_groups = {{
    {" 9 and under ", -std::numeric_limits<float>::infinity()},
    {" 10   -   14 ", 10},
    {" 15   -   19 ", 15},
    {" 20   -   24 ", 20},
    {" 25   -   29 ", 25},
    {" 30   -   34 ", 30},
    {" 35   -   39 ", 35},
    {" 40   -   44 ", 40},
    {" 45   -   49 ", 45},
    {" 50   -   54 ", 50},
    {" 55   -   59 ", 55},
    {" 60 and over ", 60},
}};

void clear_counts(GroupTable& groups) {
  // Only the counts are reset; percent and bar_length keep their old values.
  for (GroupStats& group : groups) group.count = 0;
}

int group_of(float age) {
  for (int next = 1; next < kGroupCount; ++next) {
    // An age of 29.5 is first below the bound 30 of group 5, so it belongs to group 4.
    if (age < age_groups[next].lower_bound) return next - 1;
  }
  return kGroupCount - 1;
}

namespace {

std::array<std::uint8_t, kTabledAges> group_of_whole_ages() {
  std::array<std::uint8_t, kTabledAges> groups{};
  for (int age = 0; age < kTabledAges; ++age) {
    groups[age] = static_cast<std::uint8_t>(group_of(static_cast<float>(age)));
  }
  return groups;
}

}  // namespace

// Built from age_groups, which must stay defined above it in this file.
const std::array<std::uint8_t, kTabledAges> group_of_whole_age = group_of_whole_ages();

}  // namespace quorbel
