/*
 * Decodes hand-made birth date fields and attribute bytes with the two record functions, then
 * reads a small base from a FakePlatform through open_remoteaccess_users. The first two tests need
 * no file, so a failure there lies in the decoding; the last adds the record size and the order of
 * the slots. The year 2026 is passed in throughout, which keeps the century cases from shifting
 * with the clock.
 */
#include "sources/remoteaccess_user_base.h"

#include <gtest/gtest.h>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using testing::all_slots;
using testing::remoteaccess_record;

// A BirthDate field as stored: its length byte, then the eight characters.
std::string birth_date_field(std::uint8_t length, const std::string& text) {
  // Nine zero bytes, so a text shorter than eight characters leaves zeros behind it: "03-14-7" is
  // followed by one zero byte.
  std::string field(kRemoteAccessBirthDateLength + 1, '\0');
  field[0] = static_cast<char>(length);
  field.replace(1, std::min(text.size(), kRemoteAccessBirthDateLength),
                text.substr(0, kRemoteAccessBirthDateLength));
  return field;
}

TEST(RemoteAccessUsersTest, BirthDatesAreMonthDayTwoDigitYear) {
  const struct {
    std::uint8_t length;
    const char* text;
    std::optional<CalendarDate> date;
  } cases[] = {
      {8, "03-14-75", CalendarDate{1975, 3, 14}},
      {8, "03/14/75", CalendarDate{1975, 3, 14}},  // separators are not examined
      {8, "02-29-00", CalendarDate{2000, 2, 29}},
      // The 1900s, unless that is more than 105 years back (in 2026).
      {8, "01-01-20", CalendarDate{2020, 1, 1}},
      {8, "01-01-21", CalendarDate{1921, 1, 1}},
      {8, "12-31-99", CalendarDate{1999, 12, 31}},
      {8, "13-45-75", CalendarDate{1975, 13, 45}},  // kept as stored, no real date
      {8, "00-00-00", CalendarDate{2000, 0, 0}},
      {0, "", std::nullopt},
      {0, "03-14-75", std::nullopt},  // the length byte says empty
      {7, "03-14-7", std::nullopt},
      {9, "03-14-75", std::nullopt},
      {8, " 3-14-75", std::nullopt},
      {8, "03-14-7x", std::nullopt},
      {8, "        ", std::nullopt},
  };
  for (const auto& c : cases) {
    // 2026 - 1920 is 106, which is above 105 and moves year 20 to 2020; 2026 - 1921 is exactly
    // 105, so 21 stays in 1921.
    EXPECT_EQ(remoteaccess_birth_date(birth_date_field(c.length, c.text), 2026), c.date)
        << int(c.length) << " '" << c.text << "'";
  }
}

TEST(RemoteAccessUsersTest, DeletedAndGuestAccountsAreNotCounted) {
  const struct {
    std::uint8_t attribute, attribute2;
    bool counted;
  } cases[] = {
      {0x00, 0x00, true},
      {kRemoteAccessDeleted, 0x00, false},
      {0x00, kRemoteAccessGuest, false},
      {0xFE, 0xBF, true},
      {0xFF, 0xFF, false},
  };
  // 0xFE and 0xBF set every bit except the two that matter, so a test of the whole byte against
  // zero would fail here.
  for (const auto& c : cases) {
    const std::optional<PackedUser> user =
        remoteaccess_user(remoteaccess_record("03-14-75", c.attribute, c.attribute2), 2026);
    // A record that is not counted still gives a PackedUser with its date; the assertion also
    // guards the dereferences below.
    ASSERT_TRUE(user);
    EXPECT_EQ(user->counted, c.counted) << int(c.attribute) << " " << int(c.attribute2);
    EXPECT_EQ(user->birth_date, (CalendarDate{1975, 3, 14}));
  }
}

TEST(RemoteAccessUsersTest, UsersFromTheFirstRecordAndOtherSizesRefused) {
  FakePlatform platform;
  platform.files["USERS.BBS"] = remoteaccess_record("03-14-75") + remoteaccess_record("", 0x01) +
                                remoteaccess_record("01-01-99");
  const std::vector<UserSlot> slots =
      all_slots(*open_remoteaccess_users(platform, "USERS.BBS", 2026));
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0].user_number, 1u);
  EXPECT_EQ(slots[0].birth_date, (CalendarDate{1975, 3, 14}));
  // The deleted record keeps its slot, so the third record is found at index 2.
  EXPECT_FALSE(slots[1].counted);
  EXPECT_EQ(slots[1].birth_date, std::nullopt);
  EXPECT_EQ(slots[2].birth_date, (CalendarDate{1999, 1, 1}));

  // RemoteAccess 2.60 and later have records of another size.
  platform.files["USERS.BBS"] = remoteaccess_record("03-14-75") + std::string(100, '\0');
  // 1116 bytes is not a multiple of 1016, and the open itself has to fail, before a record is
  // asked for.
  EXPECT_EQ(failure_number_of([&] { open_remoteaccess_users(platform, "USERS.BBS", 2026); }),
            static_cast<int>(Failure::kInputPastEndOfFile));
}

}  // namespace
}  // namespace quorbel
