/*
 * Describes Mystic records to the shared packed-record reader and decodes each one's flags and
 * birthday.
 */
#include "sources/mystic_user_base.h"

#include "sources/little_endian.h"

namespace quorbel {
namespace {

constexpr PackedLayout kMysticLayout{kMysticRecordSize, 0, mystic_user, nullptr, nullptr};

}  // namespace

CalendarDate date_of_julian_day(std::int32_t julian_day) {
  // Day 2442486 is 1898 days after the epoch, 14 March 1975. The 64-bit constant keeps the
  // subtraction from overflowing.
  return date_from_days(julian_day - kJulianDayOfEpoch);
}

std::optional<PackedUser> mystic_user(std::string_view record, int /*this_year*/) {
  // Either bit is enough to leave the account uncounted.
  const auto flags = static_cast<std::uint32_t>(int32_at(record, kMysticFlagsOffset));
  return PackedUser{(flags & (kMysticUserDeleted | kMysticQwkNetwork)) == 0,
                    date_of_julian_day(int32_at(record, kMysticBirthdayOffset))};
}

std::unique_ptr<UserBaseReader> open_mystic_users(InputFiles& files, const std::string& path) {
  return open_packed_users(files, path, kMysticLayout, 0);
}

}  // namespace quorbel
