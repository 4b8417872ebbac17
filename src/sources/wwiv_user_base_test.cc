/*
 * Tests the WWIV reader from single bytes up to whole files. The first tests call the decoding
 * functions directly on the birth date bytes and on built records. The later ones open lists on a
 * fake platform, which also records the locks taken and can refuse them. Between them they cover
 * the skipped record 0, other record lengths, empty and cut-short lists, and both ways a lock can
 * fail.
 */
#include "sources/wwiv_user_base.h"

#include <gtest/gtest.h>

#include <utility>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using testing::all_slots;
using testing::wwiv_record;
using testing::wwiv_user_list;

TEST(WwivUsersTest, BirthDateBytes) {
  // Year 0 with a real month and day is 1900, not an unset date, and 255, the largest byte, gives
  // 2155.
  const struct {
    std::uint8_t month, day, year;
    std::optional<CalendarDate> date;
  } cases[] = {
      {3, 14, 75, CalendarDate{1975, 3, 14}},  {2, 29, 100, CalendarDate{2000, 2, 29}},
      {12, 31, 0, CalendarDate{1900, 12, 31}}, {0, 0, 0, std::nullopt},  // unset
      {0, 14, 75, CalendarDate{1975, 0, 14}},  // kept as stored, no real date
      {1, 1, 255, CalendarDate{2155, 1, 1}},
  };
  for (const auto& c : cases) {
    // Cast to int because a stream prints a std::uint8_t as a character.
    EXPECT_EQ(wwiv_birth_date(c.month, c.day, c.year), c.date)
        << int(c.month) << "/" << int(c.day) << "/" << int(c.year);
  }
}

TEST(WwivUsersTest, DecodesTheInactAndBirthDateBytesOfARecord) {
  // inact at 576, then the birth date's month, day and years since 1900 at 630.
  const auto record = [](std::uint8_t inact, std::string_view birth) {
    // Filled with 0xFF so that a read at a wrong offset shows: as inact it would mark the user
    // deleted, and as a date byte it would give 255.
    std::string bytes(kWwivRecordSize, '\xFF');
    bytes[kWwivInactOffset] = static_cast<char>(inact);
    // Month, day and year lie side by side, so one three-byte replacement sets them all;
    // \"\\x03\\x0E\\x4B\" is 3, 14 and 75. The zero date is built as a std::string because a
    // literal starting with a zero byte would become an empty view.
    bytes.replace(kWwivBirthMonthOffset, 3, birth);
    return bytes;
  };
  const struct {
    const char* name;
    std::string record;
    bool counted;
    std::optional<CalendarDate> birth_date;
  } cases[] = {
      {"active", record(0x00, "\x03\x0E\x4B"), true, CalendarDate{1975, 3, 14}},
      {"deleted", record(0x01, "\x03\x0E\x4B"), false, CalendarDate{1975, 3, 14}},
      {"inactive", record(0x02, "\x01\x01\x64"), false, CalendarDate{2000, 1, 1}},
      {"other bits", record(0xFC, std::string(3, '\0')), true, std::nullopt},
      {"all zero", std::string(kWwivRecordSize, '\0'), true, std::nullopt},
  };
  for (const auto& c : cases) {
    // The 9 appears nowhere in the record, so it can only come from the argument.
    const UserSlot slot = wwiv_slot(wwiv_user(c.record), 9);
    EXPECT_EQ(slot.user_number, 9u) << c.name;
    EXPECT_EQ(slot.counted, c.counted) << c.name;
    EXPECT_EQ(slot.birth_date, c.birth_date) << c.name;
  }
}

TEST(WwivUsersTest, SkipsRecordZeroAndCountsActiveUsers) {
  FakePlatform platform;
  platform.files["user.lst"] =
      wwiv_user_list({wwiv_record(3, 14, 75), wwiv_record(1, 1, 80, 0x01),
                      wwiv_record(1, 1, 80, 0x02), wwiv_record(0, 0, 0), wwiv_record(2, 29, 100)});
  const auto reader = open_wwiv_users(platform, "user.lst");
  // Checked while the reader is still alive, so the release cannot be due to its destruction.
  EXPECT_EQ(platform.locks_held, 0) << "the lock is let go before the pass";
  // No lock held would also be true if none had been taken; the recorded path proves that one was.
  EXPECT_EQ(platform.locked_paths, std::vector<std::string>{"user.lst"});
  const std::vector<UserSlot> slots = all_slots(*reader);
  ASSERT_EQ(slots.size(), 5u);
  // Users 2 and 3 carry the deleted and the inactive bit. User 4 has no birth date but still
  // counts here, as the two facts are kept apart in the slot.
  const bool counted[] = {true, false, false, true, true};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].user_number, i + 1);
    EXPECT_EQ(slots[i].counted, counted[i]) << i;
  }
  EXPECT_EQ(slots[0].birth_date, (CalendarDate{1975, 3, 14}));
  EXPECT_EQ(slots[3].birth_date, std::nullopt);
  EXPECT_EQ(slots[4].birth_date, (CalendarDate{2000, 2, 29}));
}

TEST(WwivUsersTest, RecordLengthFromTheBoardConfiguration) {
  // A 4.x base with shorter records: the same offsets, another stride.
  for (const std::size_t length : {std::size_t{700}, std::size_t{1024}, std::size_t{1200}}) {
    auto sized = [&](std::string record) {
      // Cuts or pads a record to the tested length; even 700 bytes keep the birth date at 630 to
      // 632.
      record.resize(length, '\0');
      return record;
    };
    FakePlatform platform;
    // The placeholder must have the tested length too, or every later record would start at the
    // wrong place.
    platform.files["user.lst"] = std::string(length, '\0') + sized(wwiv_record(3, 14, 75)) +
                                 sized(wwiv_record(1, 1, 80, 0x01)) +
                                 sized(wwiv_record(2, 29, 100));
    const std::vector<UserSlot> slots = all_slots(*open_wwiv_users(platform, "user.lst", length));
    ASSERT_EQ(slots.size(), 3u) << length;
    EXPECT_EQ(slots[0].birth_date, (CalendarDate{1975, 3, 14})) << length;
    // The deleted user still takes up a slot, so the third record stays at index 2.
    EXPECT_FALSE(slots[1].counted) << length;
    EXPECT_EQ(slots[2].birth_date, (CalendarDate{2000, 2, 29})) << length;
  }
}

TEST(WwivUsersTest, EmptyListsAndRefusals) {
  FakePlatform platform;
  // No record at all, and a placeholder alone: both take the reader's early return for fewer than
  // two records.
  for (const std::string& empty : {std::string(), std::string(1024, '\0')}) {
    platform.files["user.lst"] = empty;
    EXPECT_EQ(open_wwiv_users(platform, "user.lst")->slot_count(), 0u);
  }
  // A single byte past the last whole record makes the opening fail, whereas the USERS.DAT source
  // ignores such a tail.
  platform.files["user.lst"] = wwiv_user_list({wwiv_record(3, 14, 75)}) + "x";
  EXPECT_EQ(failure_number_of([&] { open_wwiv_users(platform, "user.lst"); }),
            static_cast<int>(Failure::kInputPastEndOfFile));

  // The list is whole again, so the lock is the only thing left that can fail.
  platform.files["user.lst"] = wwiv_user_list({wwiv_record(3, 14, 75)});
  platform.lock_held_by_another = true;
  EXPECT_EQ(failure_number_of([&] { open_wwiv_users(platform, "user.lst"); }),
            static_cast<int>(Failure::kPermissionDenied));
}

TEST(WwivUserBaseTest, RefusedLockIsReportedAtTheUserFile) {
  // A lock the system refuses is reported like a refused open of the file.
  FakePlatform platform;
  platform.files["user.lst"] = wwiv_user_list({wwiv_record(3, 14, 75)});
  // The fault decides the failure: a lock refused with kNotFound gives \"file not found\", not the
  // \"permission denied\" of a lock that another holder keeps.
  for (const auto& [fault, failure] :
       {std::pair{FileFault::kNotFound, Failure::kFileNotFound},
        std::pair{FileFault::kUnsafePath, Failure::kPermissionDenied}}) {
    platform.fail(FakeOperation::kLock, "user.lst", fault);
    EXPECT_EQ(failure_number_of([&] { open_wwiv_users(platform, "user.lst"); }),
              static_cast<int>(failure));
  }
}

}  // namespace
}  // namespace quorbel
