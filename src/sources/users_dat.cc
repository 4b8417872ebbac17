#include "sources/users_dat.h"

#include <cstdint>
#include <string_view>

#include "common/arithmetic.h"
#include "common/file_failure.h"
#include "sources/age.h"
#include "sources/record_stream.h"
#include "sources/user_record.h"

namespace quorbel {
namespace {

// Opened for reading only; a missing user file is made empty, and a refusal to make
// it counts as a failure to create.
std::unique_ptr<InputFile> open_user_file(InputFiles& files, const std::string& users_dir) {
  try {
    return files.open_or_create(users_dir + "USERS.DAT");
  } catch (const FileError& error) {
    const FileStep step = error.while_creating() ? FileStep::kCreate : FileStep::kOpenOrCreate;
    throw file_failure(error, step, FailureSite::kOpenUserFile);
  }
}

// The number of records read, checked where the run once sized its age table:
// the count is stored as a single, then taken as a 16-bit index.
int checked_record_count(std::uint64_t whole_records) {
  const float user_count = store_single(static_cast<double>(whole_records), FailureSite::kAgeTable);
  const int upper_index = to_int16(user_count, FailureSite::kAgeTable);
  if (upper_index > kMostUserRecords) {
    throw RunFailure(Failure::kSubscriptOutOfRange, FailureSite::kAgeTable);
  }
  return upper_index;
}

class UsersDat final : public UserSource {
 public:
  UsersDat(std::unique_ptr<InputFile> file, const CalendarDate& today)
      : file_(std::move(file)),
        current_(current_date_numbers(today)),
        // Only whole records count; a trailing partial record is never read.
        record_count_(checked_record_count(
            whole_record_count(*file_, kUserRecordSize, CutShort::kZeroFilled))),
        records_(*file_, kUserRecordSize, static_cast<std::uint64_t>(record_count_),
                 CutShort::kZeroFilled) {}

  SourceKind kind() const override { return SourceKind::kBoardUserFile; }

  bool next_slot(std::uint32_t& number) override {
    if (reached_ == record_count_) return false;
    record_ = records_.next();
    number = static_cast<std::uint32_t>(++reached_);
    return true;
  }

  SlotVerdict verdict() override {
    const DateNumbers birth = birth_date_numbers(birth_date_field(record_));
    return {SlotVerdict::Kind::kAge, age_on(current_, birth)};
  }

 private:
  std::unique_ptr<InputFile> file_;
  DateNumbers current_;
  int record_count_;
  RecordStream records_;
  int reached_ = 0;
  std::string_view record_;
};

}  // namespace

std::unique_ptr<UserSource> open_users_dat(InputFiles& files, const std::string& users_dir,
                                           const CalendarDate& today) {
  return std::make_unique<UsersDat>(open_user_file(files, users_dir), today);
}

}  // namespace quorbel
