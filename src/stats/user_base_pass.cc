/*
 * Walks a user base slot by slot and fills the caller's statistics with the ages found. A slot
 * without an age goes no further than the progress report and the left-out tally.
 */
#include "stats/user_base_pass.h"

#include <climits>

#include "common/arithmetic.h"

namespace quorbel {

LeftOut read_user_base(Platform& platform, RecordProgress& progress, const UserBaseSource& source,
                       const LocalDate& today, CallerStatistics& statistics) {
  const CalendarDate date = calendar_date(today);
  const std::unique_ptr<UserBaseReader> reader = open_user_base_reader(platform, source, date);
  // Entry 0 stays unused, as in the USERS.DAT pass; one entry per user at most.
  statistics.age_table.clear();
  statistics.age_table.reserve(static_cast<std::size_t>(reader->slot_count()) + 1);
  statistics.age_table.push_back(0.0F);
  LeftOut left_out;
  UserSlot slot;
  while (reader->next(slot)) {
    // The number is capped before the cast, since an int cannot hold a larger one.
    progress.record_reached(slot.user_number <= INT_MAX ? static_cast<int>(slot.user_number)
                                                        : INT_MAX);
    const std::optional<int> age = bulletin_age(slot, date, left_out);
    if (!age) continue;
    statistics.age_table.push_back(static_cast<float>(*age));
    tally_age(statistics.groups, static_cast<float>(*age));
  }
  // Entry 0 is not a user: three ages make four entries and a count of 3.
  const std::size_t users = statistics.age_table.size() - 1;
  statistics.records_read = static_cast<int>(users);
  statistics.user_count = store_single(static_cast<double>(users), FailureSite::kAgeTable);
  return left_out;
}

}  // namespace quorbel
