/*
 * Runs full_date_age over one table of birth date, current date and expected age, where an empty
 * optional means that no age can be given. The rows sit in groups on either side of a limit: the
 * birthday itself, 29 February, dates that do not exist, and 120 years.
 */
#include "stats/full_date_age.h"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

// For 29 February 2000 on 28 February 2023, the birthday counts as 1 March, so 23 - 1 = 22.
TEST(FullDateAgeTest, WholeYearsAndTheBirthdayStillToCome) {
  const struct {
    CalendarDate birth;
    CalendarDate today;
    std::optional<int> age;
  } cases[] = {
      {{1975, 3, 14}, {2026, 3, 13}, 50},
      {{1975, 3, 14}, {2026, 3, 14}, 51},
      {{1975, 3, 14}, {2026, 12, 22}, 51},
      {{2026, 12, 22}, {2026, 12, 22}, 0},  // signed up today
      // A 29 February birthday is on 1 March in common years.
      {{2000, 2, 29}, {2023, 2, 28}, 22},
      {{2000, 2, 29}, {2023, 3, 1}, 23},
      {{2000, 2, 29}, {2024, 2, 28}, 23},
      {{2000, 2, 29}, {2024, 2, 29}, 24},
      // No real date, in the future, more than 120 years back.
      {{2001, 2, 29}, {2026, 12, 22}, std::nullopt},
      {{1975, 4, 31}, {2026, 12, 22}, std::nullopt},
      {{1975, 13, 1}, {2026, 12, 22}, std::nullopt},
      {{1975, 0, 0}, {2026, 12, 22}, std::nullopt},
      {{2026, 12, 23}, {2026, 12, 22}, std::nullopt},
      {{1906, 12, 22}, {2026, 12, 22}, 120},
      {{1906, 12, 21}, {2026, 12, 22}, std::nullopt},
      {{1906, 12, 23}, {2026, 12, 22}, 119},
      {{1800, 1, 1}, {2026, 12, 22}, std::nullopt},
      {{-4713, 11, 24}, {2026, 12, 22}, std::nullopt},
  };
  for (const auto& c : cases) {
    // A failed row does not end the loop; the message names both dates to identify it.
    EXPECT_EQ(full_date_age(c.birth, c.today), c.age)
        << c.birth.year << "-" << c.birth.month << "-" << c.birth.day << " on " << c.today.year
        << "-" << c.today.month << "-" << c.today.day;
  }
}

}  // namespace
}  // namespace quorbel
