/*
 * Reads fixed-size records one after another and turns each into a slot with a number, a counted
 * flag and a birth date. One class template serves both formats, given a record size and a
 * function that finds the two text fields; the rest of the path, through synchronet_slot, is
 * shared. When the fields cannot be found, the record is fetched once more from a new open, and
 * the run fails if that does not help or the rereads are used up.
 */
#include "sources/synchronet_user_base.h"

#include <string_view>

#include "common/file_failure.h"
#include "sources/record_stream.h"

namespace quorbel {
namespace {

// A user.dat value ends at the first ETX, CR or LF of its field.
std::string_view dat_value(std::string_view record, std::size_t offset, std::size_t length) {
  const std::string_view field = record.substr(offset, length);
  // Without an end mark find_first_of gives npos and the full field is kept, as for a date of
  // eight characters.
  return field.substr(0, field.find_first_of("\x03\r\n"));
}

// Fixed-width fields are always there.
std::optional<SynchronetFields> dat_fields(std::string_view record) {
  // The optional is there for the template, whose decoder argument has this exact type.
  return synchronet_dat_fields(record);
}

template <std::size_t kRecordSize, std::optional<SynchronetFields> (*kFieldsOf)(std::string_view)>
class SynchronetReader : public UserBaseReader {
 public:
  // Members are initialised in the order they are declared, and this chain needs it: path_ before
  // file_, file_ before slots_, both before records_. A part of a record at the end fails here,
  // not in next().
  SynchronetReader(InputFiles& files, std::string path, DateOrder order, int this_year)
      : files_(files),
        path_(std::move(path)),
        file_(open_user_base(files_, path_)),
        slots_(whole_record_count(*file_, kRecordSize, CutShort::kFails)),
        records_(*file_, kRecordSize, slots_, CutShort::kFails),
        order_(order),
        this_year_(this_year) {}

  std::uint64_t slot_count() const override { return slots_; }

  bool next(UserSlot& slot) override {
    if (next_index_ == slots_) return false;
    // Raised before the read: from here on it is the user number, counted from 1, and
    // reread_record() takes the record's place from it.
    ++next_index_;
    // The fields are views into the record, so the slot is built from them before another record
    // is read.
    std::optional<SynchronetFields> fields = kFieldsOf(records_.next());
    if (!fields && rereads_left_ > 0) fields = kFieldsOf(reread_record());
    if (!fields) fail_foreign_base();
    slot = synchronet_slot(*fields, order_, this_year_, static_cast<std::uint32_t>(next_index_));
    return true;
  }

 private:
  // The record of the slot just handed out, read afresh from a new open at
  // its own place in the file.
  std::string_view reread_record() {
    --rereads_left_;
    // Held in members, since the view returned must outlast this call.
    reread_file_ = open_user_base(files_, path_);
    // Slot 1000 starts at byte 999'000 of a user.tab. The stream made next is given one record, so
    // it reads no further.
    at_site(FailureSite::kReadUserRecord, FileStep::kRead,
            [&] { reread_file_->seek((next_index_ - 1) * kRecordSize); });
    reread_records_ =
        std::make_unique<RecordStream>(*reread_file_, kRecordSize, 1, CutShort::kFails);
    return reread_records_->next();
  }

  InputFiles& files_;
  std::string path_;
  std::unique_ptr<InputFile> file_;
  std::uint64_t slots_;
  RecordStream records_;
  std::uint64_t next_index_ = 0;
  DateOrder order_;
  int this_year_;
  int rereads_left_ = kSynchronetMostRereads;
  std::unique_ptr<InputFile> reread_file_;
  std::unique_ptr<RecordStream> reread_records_;
};

}  // namespace

std::optional<SynchronetFields> synchronet_tab_fields(std::string_view record) {
  if (record.empty() || record.back() != '\n') return std::nullopt;
  SynchronetFields fields;
  std::string_view rest = record.substr(0, record.size() - 1);
  // A field counts once a TAB ends it, so 17 TABs are needed: flags in field 16 without one behind
  // them may be incomplete.
  for (std::size_t index = 0; index < kSynchronetTabFewestFields; ++index) {
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    if (index == kSynchronetTabBirthDateField) fields.birth_date = rest.substr(0, tab);
    if (index == kSynchronetTabFlagsField) fields.flags = rest.substr(0, tab);
    rest.remove_prefix(tab + 1);
  }
  return fields;
}

SynchronetFields synchronet_dat_fields(std::string_view record) {
  return {dat_value(record, kSynchronetDatBirthDateOffset, kSynchronetDatBirthDateLength),
          dat_value(record, kSynchronetDatFlagsOffset, kSynchronetDatFlagsLength)};
}

UserSlot synchronet_slot(const SynchronetFields& fields, DateOrder order, int this_year,
                         std::uint32_t user_number) {
  UserSlot slot;
  slot.user_number = user_number;
  // 0x8000 has neither bit and counts; 0x41 has both and does not.
  slot.counted = (synchronet_flags(fields.flags) & (kSynchronetDeleted | kSynchronetInactive)) == 0;
  slot.birth_date = synchronet_birth_date(fields.birth_date, order, this_year);
  return slot;
}

std::unique_ptr<UserBaseReader> open_synchronet_user_tab(InputFiles& files, const std::string& path,
                                                         DateOrder order, int this_year) {
  return std::make_unique<SynchronetReader<kSynchronetTabRecordSize, synchronet_tab_fields>>(
      files, path, order, this_year);
}

std::unique_ptr<UserBaseReader> open_synchronet_user_dat(InputFiles& files, const std::string& path,
                                                         DateOrder order, int this_year) {
  return std::make_unique<SynchronetReader<kSynchronetDatRecordSize, dat_fields>>(files, path,
                                                                                  order, this_year);
}

}  // namespace quorbel
