/*
 * Supplies locks and local dates to tests without touching the system. A granted lock raises
 * `locks_held` for as long as its object lives, and dates are computed from a fixed offset.
 */
#include "support/fake_platform_additions.h"

#include "stats/calendar.h"

namespace quorbel {
namespace {

class FakeLock : public FileLock {
 public:
  // Keeps a reference to the counter, so the lock must be destroyed before the platform that owns
  // it.
  explicit FakeLock(int& held) : held_(held) { ++held_; }
  ~FakeLock() override { --held_; }

 private:
  int& held_;
};

// Rounds down for a positive `b`: -1 over 86400 gives -1, so times before the epoch fall on the
// right day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

}  // namespace

std::unique_ptr<FileLock> FakePlatformAdditions::try_shared_lock(const std::string& path,
                                                                 std::uint32_t) {
  // Noted even when the lock is then refused with a null pointer.
  locked_paths.push_back(path);
  if (held_by_another) return nullptr;
  return std::make_unique<FakeLock>(locks_held);
}

LocalDate FakePlatformAdditions::local_date_at(std::int64_t seconds_since_epoch) {
  const CalendarDate date =
      date_from_days(floor_div(seconds_since_epoch + utc_offset_seconds, 86400));
  return {date.month, date.day, date.year};
}

}  // namespace quorbel
