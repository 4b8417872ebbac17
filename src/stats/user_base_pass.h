// The pass over another BBS package's user base: the counted accounts with a
// known birth date go into the age table and the groups.
#pragma once

#include "platform/platform.h"
#include "sources/user_base_choice.h"
#include "sources/user_base_tally.h"
#include "stats/caller_statistics.h"
#include "stats/record_progress.h"

namespace quorbel {

// Reports each slot's user number to `progress`; user_count becomes the number
// of accounts in the bulletin (none: the average is "Overflow"). Returns how
// many were left out and why.
LeftOut read_user_base(Platform& platform, RecordProgress& progress, const UserBaseSource& source,
                       const LocalDate& today, CallerStatistics& statistics);

}  // namespace quorbel
