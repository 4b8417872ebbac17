/*
 * Runs bulletin_age over a table of slots with a fixed date, giving every row fresh zero counts so
 * that a wrong or double count shows.
 */
#include "sources/user_base_tally.h"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

TEST(BulletinAgeTest, CountedAccountsWithAKnownBirthDate) {
  const CalendarDate today{2026, 12, 22};
  // By 22 December the 14 March birthday has passed, so 2026 - 1975 = 51; a birth after today or
  // on 30 February gives no age.
  const struct {
    bool counted;
    std::optional<CalendarDate> birth;
    std::optional<int> age;
    LeftOut left_out;
  } cases[] = {
      {true, CalendarDate{1975, 3, 14}, 51, {0, 0}},
      {false, CalendarDate{1975, 3, 14}, std::nullopt, {1, 0}},
      {false, std::nullopt, std::nullopt, {1, 0}},
      {true, std::nullopt, std::nullopt, {0, 1}},
      {true, CalendarDate{2027, 1, 1}, std::nullopt, {0, 1}},
      {true, CalendarDate{1975, 2, 30}, std::nullopt, {0, 1}},
  };
  for (const auto& c : cases) {
    LeftOut left_out;
    UserSlot slot;
    slot.counted = c.counted;
    slot.birth_date = c.birth;
    EXPECT_EQ(bulletin_age(slot, today, left_out), c.age);
    EXPECT_EQ(left_out.not_counted, c.left_out.not_counted);
    EXPECT_EQ(left_out.no_birth_date, c.left_out.no_birth_date);
  }
}

}  // namespace
}  // namespace quorbel
