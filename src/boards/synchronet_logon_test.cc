/*
 * Tests the choice of slot in two layers: first from bare name lists with a set of numbers
 * standing in for the title check, then through a fake menu directory whose file contents decide.
 */
#include "boards/synchronet_logon.h"

#include <gtest/gtest.h>

#include <set>

#include "support/fake_platform.h"

namespace quorbel {
namespace {

TEST(SynchronetLogonTest, TheFirstSlotThatIsOursOrFree) {
  const struct {
    std::vector<std::string> names;
    std::set<int> ours;
    int slot;
  } cases[] = {
      {{}, {}, 1},
      {{"logon.asc", "main.ans"}, {}, 1},  // logon itself is no numbered slot
      {{"logon1.ans", "LOGON2.ASC", "logon2.rip"}, {}, 3},
      {{"logon1.ans", "logon3.ans"}, {}, 2},  // the script stops at the gap
      {{"logon1.ans", "logon2.ans", "logon2.asc", "logon3.msg"}, {2}, 2},
      {{"logon1.ans", "logon4.ans"}, {4}, 2},  // ours past a gap is never shown
      {{"logon1.80col.ans", "logon10.ans"}, {}, 2},
      {{"logonx.ans", "logon1", "logon1.ans"}, {}, 2},
  };
  for (const auto& c : cases) {
    // The set answers for holds_bulletin, so no file is needed. "logon10.ans" must count as 10,
    // not 1, and "logon1" without a dot takes no slot.
    EXPECT_EQ(synchronet_logon_slot(c.names, [&](int n) { return c.ours.count(n) > 0; }), c.slot)
        << c.names.size();
  }
}

TEST(SynchronetLogonTest, RecognisesItsOwnBulletinByItsTitle) {
  FakePlatform platform;
  platform.files["text/menu/logon1.asc"] = "Welcome back\r\n";
  platform.files["text/menu/logon2.ans"] = "\x1b[0m Board presents CALLERS BY AGE \r\n";
  platform.files["text/menu/logon2.asc"] = " Board presents CALLERS BY AGE \r\n";
  EXPECT_EQ(synchronet_logon_name(platform, "text/menu/"), "logon2");
  platform.files.erase("text/menu/logon2.ans");
  platform.files.erase("text/menu/logon2.asc");
  // The same name comes back for another reason: slot 2 is now free, where before it held the
  // bulletin.
  EXPECT_EQ(synchronet_logon_name(platform, "text/menu/"), "logon2");
  platform.files["text/menu/logon2.ans"] = "someone else's\r\n";
  // A file without the title keeps its slot, so the answer moves on to 3.
  EXPECT_EQ(synchronet_logon_name(platform, "text/menu/"), "logon3");
}

}  // namespace
}  // namespace quorbel
