/*
 * Checks the Renegade decoding at its edges, then the reader built on it. Birth times and flags go
 * straight into the decoding functions; the later tests store a USERS.DAT in a FakePlatform and
 * look at the slots, their numbers and, for odd file lengths, the failure raised.
 */
#include "sources/renegade_user_base.h"

#include <gtest/gtest.h>

#include <climits>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using testing::all_slots;
using testing::renegade_record;
using testing::renegade_time;
using testing::renegade_user_file;

TEST(RenegadeUsersTest, BirthDatesAreTheUtcDayOfTheirUnixTime) {
  const struct {
    std::int32_t unix_time;
    std::optional<CalendarDate> date;
  } cases[] = {
      {renegade_time(1975, 3, 14), CalendarDate{1975, 3, 14}},
      {renegade_time(1975, 3, 14) + 86'398, CalendarDate{1975, 3, 14}},
      {renegade_time(2000, 2, 29), CalendarDate{2000, 2, 29}},
      {0, CalendarDate{1970, 1, 1}},
      // Before 1970 the time is negative and still falls on its own day.
      {-1, CalendarDate{1969, 12, 31}},
      {-86'400, CalendarDate{1969, 12, 31}},
      {-86'401, CalendarDate{1969, 12, 30}},
      {renegade_time(1950, 6, 1), CalendarDate{1950, 6, 1}},
      {kRenegadeNoBirthDate, std::nullopt},
      {kRenegadeNoBirthDate + 1, CalendarDate{1910, 10, 10}},
      {INT32_MIN, CalendarDate{1901, 12, 13}},
      {INT32_MAX, CalendarDate{2038, 1, 19}},
  };
  // -86'400 is the first second of 1969-12-31 and -86'401 the last of the day before, which pins
  // the rounding. One second past the "no birth date" value is a date again, so the match has to
  // be exact, not a range.
  for (const auto& c : cases) EXPECT_EQ(renegade_birth_date(c.unix_time), c.date) << c.unix_time;
}

TEST(RenegadeUsersTest, OnlyDeletedAccountsAreNotCounted) {
  const struct {
    std::uint16_t flags;
    bool counted;
  } cases[] = {
      {0x0000, true},
      {kRenegadeLockedOut, true},
      {kRenegadeDeleted, false},
      {0x0003, false},
      {0xFFFD, true},
      {0xFFFF, false},
  };
  // 0xFFFD has every bit but Deleted and still counts; 0x0003 has locked out and Deleted together,
  // and Deleted decides.
  for (const auto& c : cases) {
    const std::optional<PackedUser> user =
        renegade_user(renegade_record(renegade_time(1975, 3, 14), c.flags), 2026);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->counted, c.counted) << c.flags;
    EXPECT_EQ(user->birth_date, (CalendarDate{1975, 3, 14}));
  }
}

TEST(RenegadeUsersTest, RecordZeroIsTheNewUserTemplate) {
  FakePlatform platform;
  platform.files["USERS.DAT"] = renegade_user_file(
      {renegade_record(renegade_time(1975, 3, 14)), renegade_record(kRenegadeNoBirthDate),
       renegade_record(renegade_time(1980, 1, 1), kRenegadeDeleted)});
  const auto reader = open_renegade_users(platform, "USERS.DAT");
  const std::vector<UserSlot> slots = all_slots(*reader);
  // Three slots, numbered from 1: the template takes neither a slot nor a number, while the
  // deleted third account keeps both.
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0].user_number, 1u);
  EXPECT_EQ(slots[0].birth_date, (CalendarDate{1975, 3, 14}));
  EXPECT_TRUE(slots[1].counted);
  EXPECT_EQ(slots[1].birth_date, std::nullopt);
  EXPECT_EQ(slots[2].user_number, 3u);
  EXPECT_FALSE(slots[2].counted);
}

TEST(RenegadeUsersTest, SizesTellTheGenerations) {
  const struct {
    const char* name;
    std::size_t length;
    int failure;  // 0: read, with `slots`
    std::uint64_t slots;
  } cases[] = {
      {"empty", 0, 0, 0},
      {"the template alone", kRenegadeRecordSize, 0, 0},
      {"three 512-byte records", 3 * kRenegadeOlderRecordSize,
       static_cast<int>(Failure::kTypeMismatch), 0},
      // 256 records of 562 bytes are also 281 of 512: the current generation is read.
      {"a size both generations could have", 256 * kRenegadeRecordSize, 0, 255},
      {"a part of a record", 2 * kRenegadeRecordSize + 100,
       static_cast<int>(Failure::kInputPastEndOfFile), 0},
  };
  // 1536 bytes divide by 512 but not by 562, which marks the older records; 1224 divide by
  // neither, which is a cut-off record. Each row gets a platform of its own.
  for (const auto& c : cases) {
    FakePlatform platform;
    // The lengths alone decide, so zero bytes will do: no record is asked for here.
    platform.files["USERS.DAT"] = std::string(c.length, '\0');
    // Stays 0 when the open fails, which is what the failing rows expect.
    std::uint64_t slots = 0;
    EXPECT_EQ(failure_number_of(
                  [&] { slots = open_renegade_users(platform, "USERS.DAT")->slot_count(); }),
              c.failure)
        << c.name;
    EXPECT_EQ(slots, c.slots) << c.name;
  }
}

}  // namespace
}  // namespace quorbel
