#include "common/arithmetic.h"
#include "common/number_format.h"
#include "driver/console.h"
#include "stats/caller_statistics.h"
#include "stats/group_figures.h"

namespace quorbel {
namespace {

constexpr int kPercentagesRow = 6;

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

void finish_statistics(Console& console, CallerStatistics& statistics) {
  // With no whole record this is 0 / 0: "Overflow" before anything is shown.
  const float average_age = store_single(
      checked_divide(age_sum(statistics), statistics.user_count, FailureSite::kAverageAge),
      FailureSite::kAverageAge);
  console.write_text(printed_number(average_age), true);

  console.move_cursor(kPercentagesRow, 1);
  console.set_colour(kBrightWhite, kBlack);
  console.write_text("Calculating percentages ...", true);

  derive_group_figures(statistics.groups, statistics.user_count);
}

}  // namespace quorbel
