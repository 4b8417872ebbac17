#include "stats/caller_statistics.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "common/arithmetic.h"
#include "common/file_failure.h"
#include "config/configuration.h"
#include "sources/age.h"
#include "sources/record_reader.h"
#include "sources/user_record.h"
#include "stats/group_figures.h"

namespace quorbel {
namespace {

// 16,384 entries of 4 bytes fill the 65,536 bytes the table may take.
constexpr int kLargestAgeTableIndex = 16383;

// Sizes the table for indices 0 to user_count; entry 0 stays unused.
void make_age_table(CallerStatistics& statistics) {
  const int upper_index = to_int16(statistics.user_count, FailureSite::kAgeTable);
  if (upper_index > kLargestAgeTableIndex) {
    throw RunFailure(Failure::kSubscriptOutOfRange, FailureSite::kAgeTable);
  }
  statistics.age_table.assign(static_cast<std::size_t>(upper_index) + 1, 0.0F);
}

// Opened for reading only; a missing user file is made empty, and a refusal to make
// it counts as a failure to create.
std::unique_ptr<InputFile> open_user_file(Platform& platform, const Configuration& configuration) {
  try {
    return platform.open_or_create(configuration.users_dir + "USERS.DAT");
  } catch (const FileError& error) {
    const FileStep step = error.while_creating() ? FileStep::kCreate : FileStep::kOpenOrCreate;
    throw RunFailure(failure_for(error.fault(), step), FailureSite::kOpenUserFile);
  }
}

// The ages in record order, rounded to single precision after every addition.
float age_sum(const CallerStatistics& statistics) {
  float sum = 0;
  for (int record = 1; record <= statistics.records_read; ++record) {
    sum = store_single(static_cast<double>(sum) + statistics.age_table[record],
                       FailureSite::kAverageAge);
  }
  return sum;
}

}  // namespace

void read_user_file(Platform& platform, RecordProgress& progress,
                    const Configuration& configuration, const LocalDate& today,
                    CallerStatistics& statistics) {
  const DateNumbers current = current_date_numbers(today);
  const std::unique_ptr<InputFile> file = open_user_file(platform, configuration);

  // Only whole records count; a trailing partial record is never read.
  const std::uint64_t whole_records =
      at_site(FailureSite::kReadUserRecord, FileStep::kRead, [&] { return file->length(); }) /
      kUserRecordSize;
  statistics.user_count = store_single(static_cast<double>(whole_records), FailureSite::kAgeTable);
  make_age_table(statistics);

  const int record_count = static_cast<int>(statistics.age_table.size()) - 1;
  RecordReader records(*file, static_cast<std::uint64_t>(record_count));
  for (int record_number = 1; record_number <= record_count; ++record_number) {
    const std::string_view record = records.next();
    progress.record_reached(record_number);
    const DateNumbers birth = birth_date_numbers(birth_date_field(record));
    statistics.age_table[record_number] = age_on(current, birth);
    statistics.records_read = record_number;
    tally_age(statistics.groups, statistics.age_table[record_number]);
  }
}

float finish_statistics(CallerStatistics& statistics) {
  const float average_age = store_single(
      checked_divide(age_sum(statistics), statistics.user_count, FailureSite::kAverageAge),
      FailureSite::kAverageAge);
  derive_group_figures(statistics.groups, statistics.user_count);
  return average_age;
}

}  // namespace quorbel
