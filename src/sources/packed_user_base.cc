/*
 * Reads a user base of packed records as a sequence of numbered slots. Opening fixes the number of
 * slots from the file's length and skips the leading records; each call to next then takes one
 * record from the stream and has the layout's decode function turn it into a slot. The slot count
 * also bounds the stream, which may not be asked for more records than it was given.
 */
#include "sources/packed_user_base.h"

#include "common/file_failure.h"
#include "sources/record_stream.h"

namespace quorbel {
namespace {

// The records a base has beyond its leading ones; a base too short to hold
// them has no users.
std::uint64_t user_records(InputFile& file, const PackedLayout& layout) {
  // Runs first so that a layout can refuse a foreign length with its own reason before the general
  // check for whole records.
  if (layout.check_length != nullptr) {
    layout.check_length(
        at_site(FailureSite::kReadUserRecord, FileStep::kRead, [&] { return file.length(); }));
  }
  const std::uint64_t records = whole_record_count(file, layout.record_size, CutShort::kFails);
  return records > layout.leading_records ? records - layout.leading_records : 0;
}

class PackedReader : public UserBaseReader {
 public:
  PackedReader(InputFiles& files, const std::string& path, const PackedLayout& layout,
               int this_year)
      : layout_(layout),
        this_year_(this_year),
        file_(open_user_base(files, path)),
        slots_(user_records(*file_, layout_)),
        records_(*file_, layout_.record_size, slots_ == 0 ? 0 : slots_ + layout_.leading_records,
                 CutShort::kFails) {
    // The stream was given zero records in this case, so not even the leading ones may be taken.
    if (slots_ == 0) return;
    for (std::uint64_t skipped = 0; skipped < layout_.leading_records; ++skipped) records_.next();
  }

  std::uint64_t slot_count() const override { return slots_; }

  bool next(UserSlot& slot) override {
    if (read_ == slots_) return false;
    const std::string_view record = records_.next();
    const std::optional<PackedUser> user = layout_.decode(record, this_year_);
    if (!user) {
      if (layout_.refuse_record != nullptr) {
        // read_ still counts only the users before this one: with one leading record and read_ at
        // 2 the offset is three record sizes, the start of the fourth record.
        layout_.refuse_record(record, (layout_.leading_records + read_) * layout_.record_size);
      }
      fail_foreign_base();
    }
    ++read_;
    slot.user_number = static_cast<std::uint32_t>(read_);
    slot.counted = user->counted;
    slot.birth_date = user->birth_date;
    return true;
  }

 private:
  // The order of the members matters: they are initialised from top to bottom, and the slot count
  // needs the open file, the stream both.
  PackedLayout layout_;
  int this_year_;
  std::unique_ptr<InputFile> file_;
  std::uint64_t slots_;
  RecordStream records_;
  std::uint64_t read_ = 0;
};

}  // namespace

std::unique_ptr<UserBaseReader> open_packed_users(InputFiles& files, const std::string& path,
                                                  const PackedLayout& layout, int this_year) {
  return std::make_unique<PackedReader>(files, path, layout, this_year);
}

}  // namespace quorbel
