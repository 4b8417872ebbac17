#include "sources/mystic_user_base.h"

#include "sources/little_endian.h"
#include "sources/record_stream.h"

namespace quorbel {
namespace {

class MysticReader : public UserBaseReader {
 public:
  MysticReader(Platform& platform, const std::string& path)
      : file_(open_user_base(platform, path)),
        slots_(whole_record_count(*file_, kMysticRecordSize, CutShort::kFails)),
        records_(*file_, kMysticRecordSize, slots_, CutShort::kFails) {}

  std::uint64_t slot_count() const override { return slots_; }

  bool next(UserSlot& slot) override {
    if (read_ == slots_) return false;
    const std::string_view record = records_.next();
    ++read_;
    const auto flags = static_cast<std::uint32_t>(int32_at(record, kMysticFlagsOffset));
    slot.user_number = static_cast<std::uint32_t>(read_);
    slot.counted = (flags & (kMysticUserDeleted | kMysticQwkNetwork)) == 0;
    slot.birth_date = date_of_julian_day(int32_at(record, kMysticBirthdayOffset));
    return true;
  }

 private:
  std::unique_ptr<InputFile> file_;
  std::uint64_t slots_;
  RecordStream records_;
  std::uint64_t read_ = 0;
};

}  // namespace

CalendarDate date_of_julian_day(std::int32_t julian_day) {
  return date_from_days(julian_day - kJulianDayOfEpoch);
}

std::unique_ptr<UserBaseReader> open_mystic_users(Platform& platform, const std::string& path) {
  return std::make_unique<MysticReader>(platform, path);
}

}  // namespace quorbel
