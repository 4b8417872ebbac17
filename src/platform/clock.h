// The machine's clock: today's date, the date of an instant, and a steady
// count of milliseconds for pacing.
#pragma once

#include <cstdint>

#include "common/calendar_date.h"

namespace quorbel {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarDate local_date() = 0;
  // The calendar date on this machine's clock at an instant, given in seconds
  // since 1 January 1970 UTC.
  virtual CalendarDate local_date_at(std::int64_t seconds_since_epoch) = 0;
  virtual std::uint64_t monotonic_milliseconds() = 0;
};

}  // namespace quorbel
