/*
 * Turns one user slot into an age or into one of two left-out counts; the counted flag is tested
 * first, so a slot adds to at most one of them.
 */
#include "sources/user_base_tally.h"

#include "stats/full_date_age.h"

namespace quorbel {

std::optional<int> bulletin_age(const UserSlot& slot, const CalendarDate& today,
                                LeftOut& left_out) {
  if (!slot.counted) {
    ++left_out.not_counted;
    return std::nullopt;
  }
  const std::optional<int> age =
      slot.birth_date ? full_date_age(*slot.birth_date, today) : std::nullopt;
  if (!age) ++left_out.no_birth_date;
  return age;
}

}  // namespace quorbel
