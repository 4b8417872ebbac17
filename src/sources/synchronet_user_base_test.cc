/*
 * Tests the two Synchronet formats in two ways: decoding a single record from a string, then
 * reading whole bases from a FakePlatform through the reader. Records that are half written get
 * the closest look. For those, two derived platforms count the opens and change what a later open
 * sees, so the tests can tell a record that is whole on the second look from one that is not, and
 * can measure how much was read.
 */
#include "sources/synchronet_user_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using testing::all_slots;
using testing::synchronet_dat_record;
using testing::synchronet_tab_record;

// What a decoded record says: nothing for a record that is not whole yet.
struct DecodedCase {
  const char* name;
  std::string record;
  // When false, counted and birth_date are not looked at.
  bool whole;
  bool counted;
  std::optional<CalendarDate> birth_date;
};

void expect_decoded(const DecodedCase& c, const std::optional<SynchronetFields>& fields) {
  // ASSERT leaves this helper alone, not the test, so the caller's loop goes on with its next
  // case.
  ASSERT_EQ(fields.has_value(), c.whole) << c.name;
  if (!fields) return;
  const UserSlot slot = synchronet_slot(*fields, DateOrder::kMonthDayYear, 2026, 7);
  EXPECT_EQ(slot.user_number, 7u) << c.name;
  EXPECT_EQ(slot.counted, c.counted) << c.name;
  EXPECT_EQ(slot.birth_date, c.birth_date) << c.name;
}

TEST(SynchronetUserTabTest, DecodesTheBirthDateAndFlagsFieldsOfALine) {
  // Fields 0 to 11, the birth date (12), three more, the flags (16), then the rest.
  const std::string before(12, '\t');
  // Twelve TABs before the birth date and five from there to the end of the flags make the 17 that
  // are needed; "sixteen fields" stops one short. In "more fields" the flags are empty, which
  // reads as 0 and counts. The blank line has its line feed but no TAB.
  const DecodedCase cases[] = {
      {"active", before + "19750314\t\t\t\t0\t\n", true, true, CalendarDate{1975, 3, 14}},
      {"deleted", before + "19750314\t\t\t\t1\t\n", true, false, CalendarDate{1975, 3, 14}},
      {"inactive", before + "03/14/75\t\t\t\t40\t\n", true, false, CalendarDate{1975, 3, 14}},
      {"other flags", before + "\t\t\t\t8000\t\n", true, true, std::nullopt},
      {"more fields", "Name\t" + std::string(11, '\t') + "19800101\t\t\t\t\tx\ty\t\n", true, true,
       CalendarDate{1980, 1, 1}},
      {"no line feed", before + "19750314\t\t\t\t0\t\t", false, false, std::nullopt},
      {"sixteen fields", before + "19750314\t\t\t\t\n", false, false, std::nullopt},
      {"blank", std::string(999, ' ') + "\n", false, false, std::nullopt},
  };
  for (const DecodedCase& c : cases) expect_decoded(c, synchronet_tab_fields(c.record));
}

TEST(SynchronetUserDatTest, DecodesTheFixedWidthFieldsOfARecord) {
  // 338 bytes, the birth date's 8, 192 bytes, the flags' 8, the rest of 834.
  const auto record = [](std::string_view birth, std::string_view flags) {
    // 338 + 8 + 192 puts the flags at 538, and 8 + 288 more make 834. That holds for arguments of
    // eight characters.
    return std::string(338, ' ') + std::string(birth) + std::string(192, ' ') + std::string(flags) +
           std::string(288, ' ');
  };
  // In "ended by ETX" the flags are empty because the ETX comes first; the 41 after it would
  // otherwise make the account uncounted. "xx" has no digits and so no date. A blank record is
  // whole all the same, since synchronet_dat_fields has no way to refuse one.
  const DecodedCase cases[] = {
      {"active", record("19750314", "00000000"), true, true, CalendarDate{1975, 3, 14}},
      {"deleted", record("19750314", "00000001"), true, false, CalendarDate{1975, 3, 14}},
      {"ended by ETX",
       record("03/14/75",
              "\x03"
              "0000041"),
       true, true, CalendarDate{1975, 3, 14}},
      {"ended by CR", record("xx\r\n\x03\x03\x03\x03", "40\x03\x03\x03\x03\x03\x03"), true, false,
       std::nullopt},
      {"blank", std::string(834, ' '), true, true, std::nullopt},
  };
  for (const DecodedCase& c : cases) {
    ASSERT_EQ(c.record.size(), kSynchronetDatRecordSize) << c.name;
    expect_decoded(c, synchronet_dat_fields(c.record));
  }
}

TEST(SynchronetUserTabTest, CountsAccountsWithoutDeletedOrInactive) {
  FakePlatform platform;
  platform.files["user.tab"] =
      synchronet_tab_record(1, "19750314") + synchronet_tab_record(2, "19800101", "1") +
      synchronet_tab_record(3, "03/14/75", "40") + synchronet_tab_record(4, "", "8000") +
      synchronet_tab_record(5, "14/03/75", "41");
  const auto reader =
      open_synchronet_user_tab(platform, "user.tab", DateOrder::kMonthDayYear, 2026);
  const std::vector<UserSlot> slots = all_slots(*reader);
  ASSERT_EQ(slots.size(), 5u);
  // Accounts 2, 3 and 5 carry 0x01, 0x40 and both; 0x8000 on account 4 is neither.
  const bool counted[] = {true, false, false, true, false};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].user_number, i + 1);
    EXPECT_EQ(slots[i].counted, counted[i]) << i;
  }
  EXPECT_EQ(slots[0].birth_date, (CalendarDate{1975, 3, 14}));
  // An account that is not counted still has its date decoded.
  EXPECT_EQ(slots[2].birth_date, (CalendarDate{1975, 3, 14}));
  EXPECT_EQ(slots[3].birth_date, std::nullopt);
  EXPECT_EQ(slots[4].birth_date, (CalendarDate{1975, 3, 14}));
}

TEST(SynchronetUserTabTest, TheBoardsDateOrderSettlesAmbiguousDates) {
  FakePlatform platform;
  platform.files["user.tab"] = synchronet_tab_record(1, "03/04/75");
  const auto reader =
      open_synchronet_user_tab(platform, "user.tab", DateOrder::kDayMonthYear, 2026);
  // Both numbers are at most 12, so the order given decides: day 3, month 4. With the month first
  // it would be March 4.
  EXPECT_EQ(all_slots(*reader)[0].birth_date, (CalendarDate{1975, 4, 3}));
}

TEST(SynchronetUserTabTest, ManyBlocksOfRecords) {
  FakePlatform platform;
  std::string base;
  // user % 90 + 10 runs from 10 to 99, so the year has four digits and the text eight: user 89
  // gets 1999, user 90 gets 1910.
  for (int user = 1; user <= 300; ++user)
    base += synchronet_tab_record(user, "19" + std::to_string(user % 90 + 10) + "0101");
  platform.files["user.tab"] = base;
  const auto reader =
      open_synchronet_user_tab(platform, "user.tab", DateOrder::kMonthDayYear, 2026);
  const std::vector<UserSlot> slots = all_slots(*reader);
  ASSERT_EQ(slots.size(), 300u);
  for (int user = 1; user <= 300; ++user) {
    EXPECT_EQ(slots[user - 1].birth_date->year, 1900 + user % 90 + 10);
  }
}

TEST(SynchronetUserTabTest, EmptyBaseHasNoSlots) {
  FakePlatform platform;
  platform.files["user.tab"] = "";
  const auto reader =
      open_synchronet_user_tab(platform, "user.tab", DateOrder::kMonthDayYear, 2026);
  EXPECT_EQ(reader->slot_count(), 0u);
  UserSlot slot;
  EXPECT_FALSE(reader->next(slot));
}

// Hands out `second` from the second open of the base on, as if the BBS had
// finished writing a record in between.
class RewritingPlatform : public FakePlatform {
 public:
  std::string second;
  int opens = 0;
  std::unique_ptr<InputFile> open_existing(const std::string& path) override {
    // Done before the call below, so that the second open already sees the new bytes.
    if (++opens == 2) files[path] = second;
    return FakePlatform::open_existing(path);
  }
};

TEST(SynchronetUserTabTest, AHalfWrittenRecordIsReadOnceMore) {
  std::string torn = synchronet_tab_record(2, "19800101");
  // The line feed at index 999 stays, so the missing TABs are what gives the record away.
  torn.replace(0, 999, 999, ' ');  // no TAB at all, yet
  RewritingPlatform platform;
  platform.files["user.tab"] = synchronet_tab_record(1, "19750314") + torn;
  platform.second = synchronet_tab_record(1, "19750314") + synchronet_tab_record(2, "19800101");
  const auto reader =
      open_synchronet_user_tab(platform, "user.tab", DateOrder::kMonthDayYear, 2026);
  const std::vector<UserSlot> slots = all_slots(*reader);
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[1].birth_date, (CalendarDate{1980, 1, 1}));
  // One open for the base and one for record 2; record 1 was whole and cost none.
  EXPECT_EQ(platform.opens, 2);
}

// 60,000 records, those whose number `torn` picks without their line feed.
std::string base_with_torn_records(bool (*torn)(int number)) {
  std::string base;
  base.reserve(60000 * kSynchronetTabRecordSize);
  for (int number = 1; number <= 60000; ++number) {
    std::string record = synchronet_tab_record(number, "19750314");
    // A TAB in place of the line feed keeps the record at 1000 bytes, so the records after it stay
    // in place.
    if (torn(number)) record.back() = '\t';
    base += record;
  }
  return base;
}

// The first open hands out the base as it is; every later one, the base as
// the BBS has written it since: whole again.
class FinishedLaterPlatform : public FakePlatform {
 public:
  FinishedLaterPlatform() {
    // Stored under a second name, so both bases exist side by side and a torn record stays torn in
    // the first.
    files["user.tab later"] = base_with_torn_records([](int) { return false; });
  }
  int opens = 0;
  std::unique_ptr<InputFile> open_existing(const std::string& path) override {
    return FakePlatform::open_existing(++opens == 1 ? path : path + " later");
  }
};

TEST(SynchronetUserTabTest, ARereadReadsOnlyItsOwnRecord) {
  FinishedLaterPlatform platform;
  // Records 1000, 2000 and so on to 60000 are torn, 60 in all, which is below the 100 rereads
  // allowed. The last record of the file is one of them, so a reread at the very end is covered.
  platform.files["user.tab"] =
      base_with_torn_records([](int number) { return number % 1000 == 0; });
  const auto reader =
      open_synchronet_user_tab(platform, "user.tab", DateOrder::kMonthDayYear, 2026);
  const std::vector<UserSlot> slots = all_slots(*reader);
  ASSERT_EQ(slots.size(), 60000u);
  EXPECT_EQ(slots[59999].birth_date, (CalendarDate{1975, 3, 14}));
  // 61 is the base and 60 rereads. The byte count below would catch a reread that fills a larger
  // block, though its slots would still be right.
  EXPECT_EQ(platform.opens, 61);
  // The base once, and the 60 torn records once more each.
  EXPECT_EQ(platform.bytes_read, (60000u + 60u) * kSynchronetTabRecordSize);
}

TEST(SynchronetUserTabTest, RecordsKeptHalfWrittenExhaustTheRereadsOfTheRun) {
  FinishedLaterPlatform platform;
  platform.files["user.tab"] = base_with_torn_records([](int) { return true; });
  const auto reader =
      open_synchronet_user_tab(platform, "user.tab", DateOrder::kMonthDayYear, 2026);
  UserSlot slot;
  int handed_out = 0;
  // Records 1 to 100 are each saved by a reread; record 101 finds none left and fails, though a
  // new open would show it whole.
  EXPECT_EQ(failure_number_of([&] {
              while (reader->next(slot)) ++handed_out;
            }),
            static_cast<int>(Failure::kTypeMismatch));
  EXPECT_EQ(handed_out, kSynchronetMostRereads);
  EXPECT_EQ(platform.opens, 1 + kSynchronetMostRereads);
  EXPECT_LE(platform.bytes_read, (60000u + kSynchronetMostRereads) * kSynchronetTabRecordSize);
}

TEST(SynchronetUserTabTest, MalformedBasesStop) {
  std::string without_line_feed = synchronet_tab_record(1, "19750314");
  without_line_feed.back() = '\t';
  // Sixteen TABs at the front and spaces after them, 1000 bytes with the line feed: the right
  // size, one TAB short.
  std::string few_fields(999, ' ');
  few_fields.replace(0, 16, 16, '\t');
  few_fields += '\n';
  const struct {
    const char* name;
    std::string base;
    Failure failure;
  } cases[] = {
      {"record without its line feed", without_line_feed, Failure::kTypeMismatch},
      {"sixteen fields", few_fields, Failure::kTypeMismatch},
      {"a part of a record at the end",
       synchronet_tab_record(1, "19750314") + synchronet_tab_record(2, "").substr(0, 500),
       Failure::kInputPastEndOfFile},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.files["user.tab"] = c.base;
    // The open is inside the lambda because the rows fail at different points: the part of a
    // record at the open, the other two in next(), after a reread that finds the same bytes.
    EXPECT_EQ(failure_number_of([&] {
                const auto reader =
                    open_synchronet_user_tab(platform, "user.tab", DateOrder::kMonthDayYear, 2026);
                all_slots(*reader);
              }),
              static_cast<int>(c.failure))
        << c.name;
  }
}

TEST(SynchronetUserTabTest, OpenAndReadFaultsAreReportedAtTheUserFile) {
  FakePlatform platform;
  try {
    open_synchronet_user_tab(platform, "missing.tab", DateOrder::kMonthDayYear, 2026);
    // Reached only if nothing was thrown, and then the test must not pass.
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), static_cast<int>(Failure::kFileNotFound));
    EXPECT_EQ(failure.site(), FailureSite::kOpenUserFile);
  }
  platform.files["user.tab"] = synchronet_tab_record(1, "19750314");
  // The open still succeeds; the fault waits for the first read, in next().
  platform.fail(FakeOperation::kRead, "user.tab", FileFault::kIoError);
  const auto reader =
      open_synchronet_user_tab(platform, "user.tab", DateOrder::kMonthDayYear, 2026);
  UserSlot slot;
  try {
    reader->next(slot);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), static_cast<int>(Failure::kDeviceIoError));
    EXPECT_EQ(failure.site(), FailureSite::kReadUserRecord);
  }
}

TEST(SynchronetUserDatTest, FixedWidthFieldsEndAtEtxCrOrLf) {
  FakePlatform platform;
  platform.files["user.dat"] =
      synchronet_dat_record("03/14/75") + synchronet_dat_record("19800101", 0x01) +
      synchronet_dat_record("14/03/75", 0x40) + synchronet_dat_record("", 0x80) +
      synchronet_dat_record("12/25/99\r\n");
  const auto reader =
      open_synchronet_user_dat(platform, "user.dat", DateOrder::kMonthDayYear, 2026);
  const std::vector<UserSlot> slots = all_slots(*reader);
  ASSERT_EQ(slots.size(), 5u);
  // 0x80 is neither Deleted nor Inactive, so account 4 counts, and its empty text gives no date.
  const bool counted[] = {true, false, false, true, true};
  const std::optional<CalendarDate> dates[] = {CalendarDate{1975, 3, 14}, CalendarDate{1980, 1, 1},
                                               CalendarDate{1975, 3, 14}, std::nullopt,
                                               CalendarDate{1999, 12, 25}};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i].user_number, i + 1);
    EXPECT_EQ(slots[i].counted, counted[i]) << i;
    EXPECT_EQ(slots[i].birth_date, dates[i]) << i;
  }
}

TEST(SynchronetUserDatTest, APartOfARecordAtTheEndStops) {
  FakePlatform platform;
  platform.files["user.dat"] = synchronet_dat_record("03/14/75") + std::string(100, '\x03');
  // 934 bytes is one record and 100 over. No slot is asked for, so the failure has to come from
  // the open.
  EXPECT_EQ(failure_number_of([&] {
              open_synchronet_user_dat(platform, "user.dat", DateOrder::kMonthDayYear, 2026);
            }),
            static_cast<int>(Failure::kInputPastEndOfFile));
}

}  // namespace
}  // namespace quorbel
