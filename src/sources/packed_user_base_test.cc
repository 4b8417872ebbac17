// What every base of packed records shares, whatever its layout: the file is
// read as it is when each record's turn comes, in blocks, never ahead of the
// count taken at the start.
#include "sources/packed_user_base.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/run_failure.h"
#include "sources/maximus_user_base.h"
#include "sources/mystic_user_base.h"
#include "sources/remoteaccess_user_base.h"
#include "sources/renegade_user_base.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using namespace testing;

// What a test needs to build a base of some layout and open it without knowing that layout.
struct PackedFormat {
  const char* name;
  std::size_t record_size;
  std::string leading;  // the bytes before the first user's record
  // A record of a user born on 14 March 1975, deleted or not.
  std::function<std::string(bool deleted)> user;
  // Takes only the platform and the path; an open function that needs more, such as the year, is
  // wrapped.
  std::function<std::unique_ptr<UserBaseReader>(Platform&, const std::string&)> open;
};

// RemoteAccess stores a two-digit year, so its opener is given 2026 as the current year, which
// makes 75 come out as 1975 whenever the test runs. The bytes that lead a Renegade base are those
// of a user file built with no users.
std::vector<PackedFormat> packed_formats() {
  return {
      {"mystic", kMysticRecordSize, "",
       [](bool deleted) {
         return mystic_record(julian_day(1975, 3, 14), deleted ? kMysticUserDeleted : 0);
       },
       open_mystic_users},
      {"renegade", kRenegadeRecordSize, renegade_user_file({}),
       [](bool deleted) {
         return renegade_record(renegade_time(1975, 3, 14), deleted ? kRenegadeDeleted : 0);
       },
       open_renegade_users},
      {"remoteaccess", kRemoteAccessRecordSize, "",
       [](bool deleted) {
         return remoteaccess_record("03-14-75", deleted ? kRemoteAccessDeleted : 0);
       },
       [](Platform& platform, const std::string& path) {
         return open_remoteaccess_users(platform, path, 2026);
       }},
      {"maximus", kMaximusRecordSize, "",
       [](bool deleted) { return maximus_record(1975, 3, 14, deleted ? kMaximusDeleted : 0); },
       open_maximus_users},
  };
}

// More users than one block of the reader holds, so that the later ones are
// read after the first slots are handed out.
constexpr int kUsers = 700;

// Drains the reader from wherever it stands. A failure on the way leaves as an exception, and the
// slots gathered so far are lost.
std::vector<UserSlot> remaining_slots(UserBaseReader& reader) {
  std::vector<UserSlot> slots;
  UserSlot slot;
  while (reader.next(slot)) slots.push_back(slot);
  return slots;
}

// None of these users is deleted, so a deleted one seen later comes from a change made during the
// test.
std::string base_of(const PackedFormat& format, int users) {
  std::string base = format.leading;
  for (int user = 0; user < users; ++user) base += format.user(false);
  return base;
}

// The file is changed between two calls of next, when the first block is already in the buffer but
// the end of the file is not. The reader therefore has to show the altered last record, while the
// one appended behind it lies past the count taken at opening and stays unseen.
TEST(PackedUsersTest, RecordsAreTakenAsTheyAreWhenTheirTurnComes) {
  for (const PackedFormat& format : packed_formats()) {
    FakePlatform platform;
    platform.files["base"] = base_of(format, kUsers);
    const auto reader = format.open(platform, "base");
    ASSERT_EQ(reader->slot_count(), std::uint64_t{kUsers}) << format.name;
    UserSlot slot;
    ASSERT_TRUE(reader->next(slot));
    // The last user is deleted and one more is added after the start.
    std::string& base = platform.files["base"];
    // Replaces the record with one of the same size, so that the appended record starts on a
    // record boundary.
    base.replace(base.size() - format.record_size, format.record_size, format.user(true));
    base += format.user(false);
    std::vector<UserSlot> rest = remaining_slots(*reader);
    // 700 users counted at opening less the one already taken make 699; the appended user would
    // make it 700.
    ASSERT_EQ(rest.size(), std::size_t{kUsers - 1}) << format.name;
    EXPECT_TRUE(rest.front().counted) << format.name;
    // A deleted user keeps its slot, with number 700 and a birth date; only the counted flag
    // differs.
    EXPECT_FALSE(rest.back().counted) << format.name;
    EXPECT_EQ(rest.back().user_number, std::uint32_t{kUsers}) << format.name;
    EXPECT_EQ(rest.back().birth_date, (CalendarDate{1975, 3, 14})) << format.name;
  }
}

// The cut has to come after opening, where a length that is not a whole number of records would be
// refused at once.
TEST(PackedUsersTest, ABaseCutShortWhileReadStops) {
  for (const PackedFormat& format : packed_formats()) {
    FakePlatform platform;
    platform.files["base"] = base_of(format, kUsers);
    const auto reader = format.open(platform, "base");
    UserSlot slot;
    ASSERT_TRUE(reader->next(slot));
    std::string& base = platform.files["base"];
    // Leaves 699 users whole and the last one in part, so the failure comes at the last user's
    // turn.
    base.resize(base.size() - format.record_size / 2);
    const std::optional<RunFailure> failure = failure_of([&] { remaining_slots(*reader); });
    ASSERT_TRUE(failure) << format.name;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kInputPastEndOfFile)) << format.name;
    EXPECT_EQ(failure->site(), FailureSite::kReadUserRecord) << format.name;
  }
}

TEST(PackedUsersTest, OpenAndReadFaultsAreReportedAtTheUserFile) {
  for (const PackedFormat& format : packed_formats()) {
    FakePlatform platform;
    // The platform holds no file of this name yet, so opening itself fails.
    const std::optional<RunFailure> missing = failure_of([&] { format.open(platform, "base"); });
    ASSERT_TRUE(missing) << format.name;
    EXPECT_EQ(missing->number(), static_cast<int>(Failure::kFileNotFound)) << format.name;
    EXPECT_EQ(missing->site(), FailureSite::kOpenUserFile) << format.name;

    platform.files["base"] = base_of(format, 2);
    platform.fail(FakeOperation::kRead, "base", FileFault::kIoError);
    // Opening belongs inside the call because a layout with leading records already reads them
    // there and meets the fault before the first call of next.
    const std::optional<RunFailure> unreadable = failure_of([&] {
      const auto reader = format.open(platform, "base");
      remaining_slots(*reader);
    });
    ASSERT_TRUE(unreadable) << format.name;
    EXPECT_EQ(unreadable->number(), static_cast<int>(Failure::kDeviceIoError)) << format.name;
    EXPECT_EQ(unreadable->site(), FailureSite::kReadUserRecord) << format.name;
  }
}

}  // namespace
}  // namespace quorbel
