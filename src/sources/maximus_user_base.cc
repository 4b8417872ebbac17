/*
 * Describes Maximus records to the shared packed-record reader, which walks the file and calls
 * back here for each record. maximus_user returns nothing when the stored length is wrong, and
 * refuse_struct_length then ends the run with the value found and its offset.
 */
#include "sources/maximus_user_base.h"

#include "sources/little_endian.h"

namespace quorbel {
namespace {

[[noreturn]] void refuse_struct_length(std::string_view record, std::uint64_t offset) {
  fail_foreign_base(cause_context(FailureCause::kMaximusStructLength,
                                  uint16_at(record, kMaximusStructLengthOffset), offset));
}

constexpr PackedLayout kMaximusLayout{kMaximusRecordSize, 0, maximus_user, nullptr,
                                      refuse_struct_length};

}  // namespace

std::optional<CalendarDate> maximus_birth_date(std::uint16_t year, std::uint8_t month,
                                               std::uint8_t day) {
  if (year == 0) return std::nullopt;
  // Month and day pass through unchecked: 1975, 0, 0 stays as it is.
  return CalendarDate{year, month, day};
}

std::optional<PackedUser> maximus_user(std::string_view record, int /*this_year*/) {
  // Comes first, because the other offsets hold only for this layout.
  if (uint16_at(record, kMaximusStructLengthOffset) != kMaximusStructLength) return std::nullopt;
  // Only the lowest bit counts: 0x0101 is deleted, 0x0002 is not.
  const bool deleted = (uint16_at(record, kMaximusDeletedOffset) & kMaximusDeleted) != 0;
  return PackedUser{!deleted, maximus_birth_date(uint16_at(record, kMaximusBirthYearOffset),
                                                 byte_at(record, kMaximusBirthMonthOffset),
                                                 byte_at(record, kMaximusBirthDayOffset))};
}

std::unique_ptr<UserBaseReader> open_maximus_users(InputFiles& files, const std::string& path) {
  return open_packed_users(files, path, kMaximusLayout, 0);
}

}  // namespace quorbel
