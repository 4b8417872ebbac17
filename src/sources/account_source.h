// Another BBS package's accounts as a user source: the package's own count
// decides who is a user, the full birth date the age.
#pragma once

#include <memory>

#include "sources/user_base.h"
#include "stats/calendar.h"
#include "stats/user_source.h"

namespace quorbel {

// The age of a counted account with a known birth date; otherwise why it stays out.
SlotVerdict account_verdict(const UserSlot& slot, const CalendarDate& today);

// The slots of `reader` in its order, judged on `today`.
std::unique_ptr<UserSource> account_source(std::unique_ptr<UserBaseReader> reader,
                                           const CalendarDate& today);

}  // namespace quorbel
