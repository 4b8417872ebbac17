// The one pass over a user source, and the figures the bulletin shows.
#pragma once

#include <cstdint>

#include "stats/age_groups.h"
#include "stats/record_progress.h"
#include "stats/user_source.h"

namespace quorbel {

struct LeftOut {
  std::uint64_t not_counted = 0;    // deleted or inactive in the package's own count
  std::uint64_t no_birth_date = 0;  // counted, but no valid birth date
};

// What one pass gathers.
struct PassTally {
  GroupTable groups{};      // only the counts are filled
  std::uint64_t users = 0;  // slots with an age
  float age_sum = 0;        // their ages in slot order, rounded to single after every addition
  LeftOut left_out;
};

// Reports each slot's number to `progress`, then takes its verdict.
PassTally tally_users(UserSource& source, RecordProgress& progress);

struct Figures {
  GroupTable groups;  // counts, percentages and bar lengths
  float average_age;
};

// The average age, then the percentages and bar lengths. With no user the
// average is 0 / 0: "Overflow".
Figures derive_figures(const PassTally& tally);

}  // namespace quorbel
