/*
 * Checks the decoding of single Maximus records, then the reader over a fake USER.BBS. Records are
 * built by a fixture from a date, a delete flag and a struct length, so a test can spoil one field
 * and leave the rest valid.
 */
#include "sources/maximus_user_base.h"

#include <gtest/gtest.h>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using testing::all_slots;
using testing::maximus_record;

TEST(MaximusUsersTest, BirthDatesHaveTheirFullYear) {
  const struct {
    std::uint16_t year;
    std::uint8_t month, day;
    std::optional<CalendarDate> date;
  } cases[] = {
      {1975, 3, 14, CalendarDate{1975, 3, 14}},
      {2000, 2, 29, CalendarDate{2000, 2, 29}},
      {0, 3, 14, std::nullopt},                // the year not set
      {1975, 0, 0, CalendarDate{1975, 0, 0}},  // kept as stored, no real date
      {65535, 12, 31, CalendarDate{65535, 12, 31}},
  };
  // Each date is tried directly and again through a whole record, which also checks the field
  // offsets and the byte order.
  for (const auto& c : cases) {
    EXPECT_EQ(maximus_birth_date(c.year, c.month, c.day), c.date) << c.year;
    const std::optional<PackedUser> user =
        maximus_user(maximus_record(c.year, c.month, c.day), 2026);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->birth_date, c.date) << c.year;
  }
}

// Other bits beside the deleted one must not change the outcome. The length 23 << 8 is 23 with its
// bytes swapped, so a reader using the wrong byte order would accept it.
TEST(MaximusUsersTest, DeletedFlagAndStructLength) {
  const struct {
    std::uint16_t delflag, struct_len;
    std::optional<bool> counted;  // nothing: not a Maximus record
  } cases[] = {
      {0x0000, 23, true},
      {kMaximusDeleted, 23, false},
      {0x0002, 23, true},
      {0x0101, 23, false},
      {0x0000, 22, std::nullopt},
      {0x0000, 0, std::nullopt},
      {0x0000, 23 << 8, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<PackedUser> user =
        maximus_user(maximus_record(1975, 3, 14, c.delflag, c.struct_len), 2026);
    EXPECT_EQ(user.has_value(), c.counted.has_value()) << c.delflag << " " << c.struct_len;
    // Both must hold a value before they are dereferenced; the line above has already reported a
    // mismatch.
    if (user && c.counted) {
      EXPECT_EQ(user->counted, *c.counted) << c.delflag;
    }
  }
}

TEST(MaximusUsersTest, ARecordOfAnotherSizeStopsTheRun) {
  FakePlatform platform;
  platform.files["USER.BBS"] = maximus_record(1975, 3, 14) + maximus_record(1980, 1, 1, 1);
  const std::vector<UserSlot> slots = all_slots(*open_maximus_users(platform, "USER.BBS"));
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0].user_number, 1u);
  EXPECT_TRUE(slots[0].counted);
  EXPECT_FALSE(slots[1].counted);

  // The file is still two records of full size, so opening it succeeds and the first user is
  // handed out. Only the second record's length of 22 stops the run.
  platform.files["USER.BBS"] = maximus_record(1975, 3, 14) + maximus_record(1980, 1, 1, 0, 22);
  const auto reader = open_maximus_users(platform, "USER.BBS");
  UserSlot slot;
  EXPECT_TRUE(reader->next(slot));
  const std::optional<RunFailure> failure = failure_of([&] { reader->next(slot); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
  EXPECT_EQ(failure->site(), FailureSite::kReadUserRecord);
}

}  // namespace
}  // namespace quorbel
