/*
 * Reads Synchronet user bases in two layouts, user.tab with tab-separated lines and user.dat with
 * fields at fixed offsets. Both have records of one fixed size, so the shared base class counts
 * the slots, steps through them and numbers the users by position. The derived readers cut the
 * birth date and flags out of each record and pass them to fill_slot. Only the tab reader can tell
 * that a record is not whole, and it reads such a record a second time before giving up.
 */
#include "stats/synchronet_user_base.h"

#include <string_view>

#include "stats/fixed_record_stream.h"

namespace quorbel {
namespace {

void fill_slot(UserSlot& slot, std::uint32_t user_number, std::string_view birth_date,
               std::string_view flags, DateOrder order, int this_year) {
  slot.user_number = user_number;
  // A deleted or inactive user still yields a slot, marked as not counted, so numbers and
  // positions stay in step.
  slot.counted = (synchronet_flags(flags) & (kSynchronetDeleted | kSynchronetInactive)) == 0;
  slot.birth_date = synchronet_birth_date(birth_date, order, this_year);
}

// The fields of one user.tab line that the count needs; empty `complete` when
// the line is not whole.
struct TabFields {
  bool complete = false;
  std::string_view birth_date;
  std::string_view flags;
};

TabFields tab_fields(std::string_view record) {
  TabFields fields;
  // back() needs a record that is not empty, which the fixed record size ensures.
  if (record.back() != '\n') return fields;
  std::string_view rest = record.substr(0, record.size() - 1);
  // Every required field must be followed by a tab, the last one included. A line with one tab too
  // few returns early with `complete` false, possibly with birth_date already set, so callers must
  // test `complete` first.
  for (std::size_t index = 0; index < kSynchronetTabFewestFields; ++index) {
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) return fields;
    if (index == kSynchronetTabBirthDateField) fields.birth_date = rest.substr(0, tab);
    if (index == kSynchronetTabFlagsField) fields.flags = rest.substr(0, tab);
    rest.remove_prefix(tab + 1);
  }
  fields.complete = true;
  return fields;
}

class SynchronetReader : public UserBaseReader {
 public:
  // Members are initialised in order of declaration, and the order matters: the file is opened by
  // path_, slots_ is counted from the file, and records_ needs both.
  SynchronetReader(Platform& platform, std::string path, std::size_t record_size, DateOrder order,
                   int this_year)
      : platform_(platform),
        path_(std::move(path)),
        file_(open_user_base(platform_, path_)),
        record_size_(record_size),
        slots_(whole_record_count(*file_, record_size)),
        records_(*file_, record_size, slots_),
        order_(order),
        this_year_(this_year) {}

  // Counted once on opening; records appended later are not part of this pass.
  std::uint64_t slot_count() const override { return slots_; }

 protected:
  // The record of the next slot, or nothing after the last one.
  std::optional<std::string_view> next_record() {
    if (next_index_ == slots_) return std::nullopt;
    // Raised before the read, so from here on it is the number, counted from 1, of the slot in
    // hand. user_number() and reread_record() rely on that.
    ++next_index_;
    return records_.next();
  }

  // The record of the slot just handed out, read afresh from a new open.
  std::string_view reread_record() {
    reread_file_ = open_user_base(platform_, path_);
    reread_records_ = std::make_unique<FixedRecordStream>(*reread_file_, record_size_, next_index_);
    for (std::uint64_t skipped = 1; skipped < next_index_; ++skipped) reread_records_->next();
    return reread_records_->next();
  }

  std::uint32_t user_number() const { return static_cast<std::uint32_t>(next_index_); }
  DateOrder order() const { return order_; }
  int this_year() const { return this_year_; }

 private:
  Platform& platform_;
  std::string path_;
  std::unique_ptr<InputFile> file_;
  std::size_t record_size_;
  std::uint64_t slots_;
  FixedRecordStream records_;
  std::uint64_t next_index_ = 0;
  DateOrder order_;
  int this_year_;
  // The second file and its stream are members so that the returned view does not lose its source
  // when reread_record() ends.
  std::unique_ptr<InputFile> reread_file_;
  std::unique_ptr<FixedRecordStream> reread_records_;
};

class UserTabReader : public SynchronetReader {
 public:
  UserTabReader(Platform& platform, const std::string& path, DateOrder order, int this_year)
      : SynchronetReader(platform, path, kSynchronetTabRecordSize, order, this_year) {}

  bool next(UserSlot& slot) override {
    const std::optional<std::string_view> record = next_record();
    if (!record) return false;
    TabFields fields = tab_fields(*record);
    // A line that was changed since the first read gets one more chance; the result replaces both
    // views along with `complete`.
    if (!fields.complete) fields = tab_fields(reread_record());
    if (!fields.complete) fail_foreign_base();
    fill_slot(slot, user_number(), fields.birth_date, fields.flags, order(), this_year());
    return true;
  }
};

// A user.dat value ends at the first ETX, CR or LF of its field.
std::string_view dat_value(std::string_view record, std::size_t offset, std::size_t length) {
  // Without an end mark find_first_of returns npos, and substr then keeps the whole field.
  const std::string_view field = record.substr(offset, length);
  return field.substr(0, field.find_first_of("\x03\r\n"));
}

class UserDatReader : public SynchronetReader {
 public:
  UserDatReader(Platform& platform, const std::string& path, DateOrder order, int this_year)
      : SynchronetReader(platform, path, kSynchronetDatRecordSize, order, this_year) {}

  // Fixed offsets give no sign of a broken record, so there is no second read here.
  bool next(UserSlot& slot) override {
    const std::optional<std::string_view> record = next_record();
    if (!record) return false;
    fill_slot(slot, user_number(),
              dat_value(*record, kSynchronetDatBirthDateOffset, kSynchronetDatBirthDateLength),
              dat_value(*record, kSynchronetDatFlagsOffset, kSynchronetDatFlagsLength), order(),
              this_year());
    return true;
  }
};

}  // namespace

// The file is opened in the constructor, so a failure to open shows here and not at the first
// next(). The reader keeps a reference to `platform`, which must outlive it.
std::unique_ptr<UserBaseReader> open_synchronet_user_tab(Platform& platform,
                                                         const std::string& path, DateOrder order,
                                                         int this_year) {
  return std::make_unique<UserTabReader>(platform, path, order, this_year);
}

std::unique_ptr<UserBaseReader> open_synchronet_user_dat(Platform& platform,
                                                         const std::string& path, DateOrder order,
                                                         int this_year) {
  return std::make_unique<UserDatReader>(platform, path, order, this_year);
}

}  // namespace quorbel
