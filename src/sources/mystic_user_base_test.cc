/*
 * Checks the conversion of Julian Day Numbers, then the Mystic reader over a fake users.dat: which
 * accounts are counted, and which file sizes are refused.
 */
#include "sources/mystic_user_base.h"

#include <gtest/gtest.h>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using testing::all_slots;
using testing::mystic_record;

TEST(MysticUsersTest, JulianDayNumbers) {
  const struct {
    std::int32_t julian_day;
    CalendarDate date;
  } cases[] = {
      {2440588, {1970, 1, 1}}, {2442486, {1975, 3, 14}}, {2451604, {2000, 2, 29}},
      {2451605, {2000, 3, 1}}, {2415021, {1900, 1, 1}},  {2488069, {2099, 12, 31}},
      {0, {-4713, 11, 24}},
  };
  // Goes both ways, so the fixture's own conversion, the inverse, is held to the same table. Day 0
  // lies before year 1 and tests negative years.
  for (const auto& c : cases) {
    EXPECT_EQ(date_of_julian_day(c.julian_day), c.date) << c.julian_day;
    EXPECT_EQ(testing::julian_day(c.date.year, c.date.month, c.date.day), c.julian_day);
  }
}

// Uncounted accounts keep their slots and numbers, and a deleted account still has its date
// decoded.
TEST(MysticUsersTest, CountsAccountsNeitherDeletedNorNetworked) {
  FakePlatform platform;
  platform.files["users.dat"] = mystic_record(2442486) + mystic_record(2451604, 0x04) +
                                mystic_record(2442486, 0x100) + mystic_record(2442486, 0x01) +
                                mystic_record(2451604, 0x02);
  const auto reader = open_mystic_users(platform, "users.dat");
  const std::vector<UserSlot> slots = all_slots(*reader);
  ASSERT_EQ(slots.size(), 5u);
  const bool counted[] = {true, false, false, true, true};  // locked out still counts
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].user_number, i + 1);
    EXPECT_EQ(slots[i].counted, counted[i]) << i;
  }
  EXPECT_EQ(slots[0].birth_date, (CalendarDate{1975, 3, 14}));
  EXPECT_EQ(slots[1].birth_date, (CalendarDate{2000, 2, 29}));
}

TEST(MysticUsersTest, ASizeOfAnotherVersionIsRefused) {
  FakePlatform platform;
  // 1536 + 1024 is 2560 bytes, not a whole number of records, so the failure comes from opening
  // and no record is read.
  platform.files["users.dat"] = mystic_record(2442486) + std::string(1024, '\0');
  EXPECT_EQ(failure_number_of([&] { open_mystic_users(platform, "users.dat"); }),
            static_cast<int>(Failure::kInputPastEndOfFile));
  // Zero bytes are zero whole records: an empty base, not one cut short.
  platform.files["users.dat"] = "";
  EXPECT_EQ(open_mystic_users(platform, "users.dat")->slot_count(), 0u);
}

}  // namespace
}  // namespace quorbel
