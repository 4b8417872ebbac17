// One pass over the user file and the figures worked out from it.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "stats/age_groups.h"
#include "stats/record_progress.h"

namespace quorbel {

struct Configuration;

struct CallerStatistics {
  float user_count = 0;          // whole records in the user file
  std::vector<float> age_table;  // entry k is the age of record k; entry 0 unused
  int records_read = 0;
  GroupTable groups;
};

// Opens users_dir + "USERS.DAT" (created empty when missing), reports each
// record's number to `progress`, stores its age and tallies it.
void read_user_file(Platform& platform, RecordProgress& progress,
                    const Configuration& configuration, const LocalDate& today,
                    CallerStatistics& statistics);

// Fills the percentages and bar lengths and returns the average age. With no
// whole record the average is 0 / 0: "Overflow", and nothing is filled.
float finish_statistics(CallerStatistics& statistics);

}  // namespace quorbel
