/*
 * Reads a WWIV user list in one go and hands out its slots from memory. The constructor opens the
 * file, takes the shared lock and keeps four bytes of each record after the first. File and lock
 * are gone once it returns, so a slow pass does not hold up the board. next() then builds each
 * slot from the kept bytes, numbering users by their record's place in the file.
 */
#include "sources/wwiv_user_base.h"

#include <vector>

#include "common/file_failure.h"
#include "common/run_failure.h"
#include "sources/little_endian.h"
#include "sources/record_stream.h"

namespace quorbel {
namespace {

class WwivReader : public UserBaseReader {
 public:
  WwivReader(InputFiles& files, const std::string& path, std::size_t record_length) {
    // A local on purpose: it is destroyed when the constructor returns or throws, and the lock
    // ends with it.
    const std::unique_ptr<InputFile> file = open_user_base(files, path);
    // A lock the system refuses is reported like a refused open; it goes with the file.
    const bool locked = at_site(FailureSite::kOpenUserFile, FileStep::kOpenExisting,
                                [&] { return file->try_shared_lock(kWwivLockWaitMilliseconds); });
    if (!locked) throw RunFailure(Failure::kPermissionDenied, FailureSite::kOpenUserFile);
    // Counted only once the lock is held, so that a writer that respects the lock cannot change
    // the length between the count and the reads.
    const std::uint64_t records = whole_record_count(*file, record_length, CutShort::kFails);
    // Covers an empty file as well as a lone placeholder; with 0 records the unsigned records - 1
    // below would wrap to a huge number.
    if (records < 2) return;
    users_.reserve(static_cast<std::size_t>(records - 1));
    RecordStream stream(*file, record_length, records, CutShort::kFails);
    stream.next();  // record 0 holds no user
    for (std::uint64_t number = 1; number < records; ++number) {
      const std::string_view record = stream.next();
      users_.push_back(wwiv_user(record));
    }
  }

  std::uint64_t slot_count() const override { return users_.size(); }

  bool next(UserSlot& slot) override {
    if (handed_out_ == users_.size()) return false;
    // The index is raised before the slot is made, so users_[0] goes out as user 1.
    const WwivUser& user = users_[handed_out_++];
    slot = wwiv_slot(user, static_cast<std::uint32_t>(handed_out_));
    return true;
  }

 private:
  std::vector<WwivUser> users_;
  std::size_t handed_out_ = 0;
};

}  // namespace

std::optional<CalendarDate> wwiv_birth_date(std::uint8_t month, std::uint8_t day,
                                            std::uint8_t years_since_1900) {
  // Only three zeros mean unset. A partly zero date such as 0, 14, 75 is passed on as month 0 of
  // 1975, so callers must still check that the date is real.
  if (month == 0 && day == 0 && years_since_1900 == 0) return std::nullopt;
  return CalendarDate{1900 + years_since_1900, month, day};
}

WwivUser wwiv_user(std::string_view record) {
  // The values are matched to the fields of WwivUser by position, so this order must follow the
  // struct.
  return {byte_at(record, kWwivInactOffset), byte_at(record, kWwivBirthMonthOffset),
          byte_at(record, kWwivBirthDayOffset), byte_at(record, kWwivBirthYearOffset)};
}

UserSlot wwiv_slot(const WwivUser& user, std::uint32_t user_number) {
  UserSlot slot;
  slot.user_number = user_number;
  // Other bits of inact are ignored: 0xFC still counts, 0x01 and 0x02 do not.
  slot.counted = (user.inact & (kWwivDeleted | kWwivInactive)) == 0;
  slot.birth_date = wwiv_birth_date(user.month, user.day, user.year);
  return slot;
}

std::unique_ptr<UserBaseReader> open_wwiv_users(InputFiles& files, const std::string& path,
                                                std::size_t record_length) {
  return std::make_unique<WwivReader>(files, path, record_length);
}

}  // namespace quorbel
