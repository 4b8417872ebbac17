/*
 * Drains a user source into one tally, then derives the bulletin's figures from that tally alone.
 * A slot's number is reported before its verdict is taken, so a fault in its fields leaves the
 * number shown.
 */
#include "stats/user_pass.h"

#include <climits>

#include "common/arithmetic.h"
#include "stats/group_figures.h"

namespace quorbel {

PassTally tally_users(UserSource& source, RecordProgress& progress) {
  PassTally tally;
  std::uint32_t number = 0;
  while (source.next_slot(number)) {
    progress.record_reached(number <= INT_MAX ? static_cast<int>(number) : INT_MAX);
    const SlotVerdict verdict = source.verdict();
    switch (verdict.kind) {
      case SlotVerdict::Kind::kAge:
        tally_age(tally.groups, verdict.age);
        // Near 2^24 a single cannot hold every whole number, so the order of the slots can change
        // the sum.
        tally.age_sum = store_single(static_cast<double>(tally.age_sum) + verdict.age,
                                     FailureSite::kAverageAge);
        ++tally.users;
        break;
      case SlotVerdict::Kind::kNotCounted:
        ++tally.left_out.not_counted;
        break;
      case SlotVerdict::Kind::kNoBirthDate:
        ++tally.left_out.no_birth_date;
        break;
    }
  }
  return tally;
}

Figures derive_figures(const PassTally& tally) {
  const float user_count = store_single(static_cast<double>(tally.users), FailureSite::kAgeTable);
  Figures figures{tally.groups, 0};
  figures.average_age =
      store_single(checked_divide(tally.age_sum, user_count, FailureSite::kAverageAge),
                   FailureSite::kAverageAge);
  // Without users the average above has already thrown, so user_count is not zero here.
  derive_group_figures(figures.groups, user_count);
  return figures;
}

}  // namespace quorbel
