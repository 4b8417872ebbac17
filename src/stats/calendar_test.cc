/*
 * Tests the day numbers against known dates, then against a plain day-by-day count, and checks
 * which dates are real.
 */
#include "stats/calendar.h"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

TEST(CalendarTest, DayNumbersOfKnownDates) {
  // The rows include both sides of the epoch, a leap day with the day after it, and 1 March 1900,
  // which follows a 28-day February.
  const struct {
    CalendarDate date;
    std::int64_t days;
  } cases[] = {
      {{1970, 1, 1}, 0},       {{1969, 12, 31}, -1},     {{2000, 2, 29}, 11016},
      {{2000, 3, 1}, 11017},   {{1975, 3, 14}, 1898},    {{1900, 3, 1}, -25508},
      {{1600, 1, 1}, -135140}, {{2400, 12, 31}, 157419},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(days_since_epoch(c.date), c.days) << c.date.year << "-" << c.date.month;
    EXPECT_EQ(date_from_days(c.days), c.date) << c.days;
  }
}

TEST(CalendarTest, EveryDayOfFourCenturiesGoesThereAndBack) {
  // Converted once, then only raised by 1 for each day, so a gap or repeat at any month or year
  // end fails.
  std::int64_t days = days_since_epoch({1800, 1, 1});
  // 400 years are one full leap cycle: 2000 has a leap day, while 1800, 1900 and 2100 have none.
  for (int year = 1800; year < 2200; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= days_in_month(year, month); ++day, ++days) {
        ASSERT_EQ(days_since_epoch({year, month, day}), days);
        ASSERT_EQ(date_from_days(days), (CalendarDate{year, month, day}));
      }
    }
  }
}

TEST(CalendarTest, RealDates) {
  EXPECT_TRUE(is_real_date({2000, 2, 29}));
  EXPECT_TRUE(is_real_date({2024, 2, 29}));
  EXPECT_FALSE(is_real_date({1900, 2, 29}));
  EXPECT_FALSE(is_real_date({2023, 2, 29}));
  EXPECT_FALSE(is_real_date({2023, 4, 31}));
  EXPECT_FALSE(is_real_date({2023, 13, 1}));
  EXPECT_FALSE(is_real_date({2023, 0, 1}));
  EXPECT_FALSE(is_real_date({2023, 1, 0}));
}

}  // namespace
}  // namespace quorbel
