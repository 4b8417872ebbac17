/*
 * Turns a record's flag bits and birth time into a PackedUser, and hands that decoder, with a
 * check of the file length, to the packed-record reader through one layout constant.
 */
#include "sources/renegade_user_base.h"

#include "sources/little_endian.h"

namespace quorbel {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Lengths that fit both sizes pass: 256 * 562 is also 281 * 512. A length that fits neither passes
// too and is left to the reader.
void refuse_older_generation(std::uint64_t length) {
  if (length % kRenegadeRecordSize != 0 && length % kRenegadeOlderRecordSize == 0) {
    fail_foreign_base(cause_context(FailureCause::kRenegadeOlderRecords, length));
  }
}

constexpr PackedLayout kRenegadeLayout{kRenegadeRecordSize, 1, renegade_user,
                                       refuse_older_generation, nullptr};

}  // namespace

std::optional<CalendarDate> renegade_birth_date(std::int32_t unix_time) {
  if (unix_time == kRenegadeNoBirthDate) return std::nullopt;
  // Floor division: a time before 1970 still falls on its own day.
  std::int64_t days = unix_time / kSecondsPerDay;
  // -1 / 86'400 is 0 with remainder -1, so it becomes day -1, 1969-12-31; -86'400 has remainder 0
  // and is already day -1.
  if (unix_time % kSecondsPerDay < 0) --days;
  return date_from_days(days);
}

std::optional<PackedUser> renegade_user(std::string_view record, int /*this_year*/) {
  const std::uint16_t flags = uint16_at(record, kRenegadeFlagsOffset);
  return PackedUser{(flags & kRenegadeDeleted) == 0,
                    renegade_birth_date(int32_at(record, kRenegadeBirthDateOffset))};
}

std::unique_ptr<UserBaseReader> open_renegade_users(InputFiles& files, const std::string& path) {
  // The 0 is the year, which renegade_user ignores.
  return open_packed_users(files, path, kRenegadeLayout, 0);
}

}  // namespace quorbel
