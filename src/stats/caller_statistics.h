// One pass over the user file and the figures worked out from it.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "stats/age_groups.h"

namespace quorbel {

class Console;
struct Configuration;

struct CallerStatistics {
  float user_count = 0;          // whole 256-byte records in the user file
  std::vector<float> age_table;  // entry k is the age of record k; entry 0 unused
  int records_read = 0;
  GroupTable groups;
};

// Opens users_dir + "USERS.DAT" (created empty when missing), shows each
// record's number on row 5, stores its age and tallies it.
void read_user_file(Platform& platform, Console& console, const Configuration& configuration,
                    const LocalDate& today, CallerStatistics& statistics);

// Average age on the console, then the percentages and bar lengths.
void finish_statistics(Console& console, CallerStatistics& statistics);

}  // namespace quorbel
