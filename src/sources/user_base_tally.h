// Who of a BBS package's user slots goes into the bulletin, and why the
// others stay out.
#pragma once

#include <cstdint>
#include <optional>

#include "sources/user_base.h"
#include "stats/calendar.h"

namespace quorbel {

struct LeftOut {
  std::uint64_t not_counted = 0;    // deleted or inactive in the package's own count
  std::uint64_t no_birth_date = 0;  // counted, but no valid birth date
};

// The age of a counted account with a known birth date; otherwise nothing,
// and the reason is added to `left_out`.
std::optional<int> bulletin_age(const UserSlot& slot, const CalendarDate& today, LeftOut& left_out);

}  // namespace quorbel
