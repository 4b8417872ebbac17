/*
 * Checks the package table, the matching of competing extensions, and the filling of user base
 * settings from the working directory. The first two tests query the constant rows by name. The
 * last one puts configuration files in a FakePlatform and watches which fields of a UserBaseSource
 * change.
 */
#include "boards/board_package.h"

#include <gtest/gtest.h>

#include "support/board_fixtures.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

TEST(BoardPackageTest, RowsAndTheirDisplayNames) {
  const struct {
    const char* name;
    const char* bulletin;
    const char* ansi;
    const char* plain;
    bool sauce;
  } cases[] = {
      {"synchronet", "ages", ".ans", ".asc", false},
      {"enigma", "ages", ".ans", "", true},
      {"mystic", "ages", ".ans", ".asc", false},
      {"wwiv", "ages", ".ans", ".msg", false},
      {"renegade", "AGES", ".ANS", ".ASC", false},
      {"remoteaccess", "AGES", ".ANS", ".ASC", false},
  };
  for (const auto& c : cases) {
    const BoardPackage* package = find_board_package(c.name);
    // Stops the test on a missing row, since the checks below dereference the pointer.
    ASSERT_NE(package, nullptr) << c.name;
    EXPECT_EQ(package->bulletin_name, c.bulletin);
    EXPECT_EQ(package->ansi_extension, c.ansi);
    EXPECT_EQ(package->plain_extension, c.plain);
    EXPECT_EQ(package->sauce, c.sauce);
  }
  EXPECT_EQ(find_board_package("maximus"), nullptr);
  // Names are compared exactly, so a capital letter finds no row, unlike extensions, which match
  // in either case.
  EXPECT_EQ(find_board_package("Synchronet"), nullptr);
  EXPECT_EQ(board_package_names(), "synchronet, enigma, mystic, wwiv, renegade or remoteaccess");
}

TEST(BoardPackageTest, PlainBulletinsMayNotTakeWhatThePackageShowsInstead) {
  const BoardPackage& enigma = *find_board_package("enigma");
  for (const char* known : {".ans", ".ASC", ".bbs", ".txt", ".utf8ans", ".pcb", ".amiga"}) {
    EXPECT_TRUE(competes_with_ansi(enigma, known)) << known;
  }
  // Whole extensions are compared, so neither a shortened `.as` nor a longer `.ansi` matches
  // `.ans`.
  for (const char* unknown : {".msg", ".plain", ".as", ".ansi"}) {
    EXPECT_FALSE(competes_with_ansi(enigma, unknown)) << unknown;
  }
  // Synchronet's competing list is empty, so the search loop does not run and even the package's
  // own ANSI extension gives false.
  EXPECT_FALSE(competes_with_ansi(*find_board_package("synchronet"), ".ans"));
  // Renegade shows NAME.AN1 to .AN9 at random in place of NAME.ANS.
  const BoardPackage& renegade = *find_board_package("renegade");
  for (const char* random : {".AN1", ".an5", ".AN9"}) {
    EXPECT_TRUE(competes_with_ansi(renegade, random)) << random;
  }
  // The list names `.AN1` to `.AN9` one by one; it is no pattern, so `.AN` and `.AN0` stay free.
  for (const char* other : {".ASC", ".AN", ".AN0", ".MSG"}) {
    EXPECT_FALSE(competes_with_ansi(renegade, other)) << other;
  }
  // RemoteAccess shows NAME.AVT and NAME.RIP to Avatar and RIP callers.
  const BoardPackage& remoteaccess = *find_board_package("remoteaccess");
  for (const char* shown : {".AVT", ".avt", ".RIP"}) {
    EXPECT_TRUE(competes_with_ansi(remoteaccess, shown)) << shown;
  }
  for (const char* other : {".ASC", ".AN1", ".BBS"}) {
    EXPECT_FALSE(competes_with_ansi(remoteaccess, other)) << other;
  }
}

TEST(BoardPackageTest, UserBasesTakeWhatTheWorkingDirectoryHolds) {
  FakePlatform platform;
  // Both configurations are present throughout, so the results below depend on the source's format
  // and on what it already holds.
  platform.files["main.ini"] = "settings = 0x20000\n";
  platform.files["config.dat"] = testing::wwiv_config_dat("g/", "d/", "B", 700);
  UserBaseSource tab{UserBaseFormat::kSynchronet, "user.tab", {}, {}};
  settle_from_working_directory(platform, tab);
  EXPECT_EQ(tab.date_order, DateOrder::kDayMonthYear);
  // The command line's order stands.
  UserBaseSource ordered{UserBaseFormat::kSynchronet, "user.tab", DateOrder::kYearMonthDay, {}};
  // A date order already set skips the lookup, so main.ini does not replace it.
  settle_from_working_directory(platform, ordered);
  EXPECT_EQ(ordered.date_order, DateOrder::kYearMonthDay);
  UserBaseSource wwiv{UserBaseFormat::kWwiv, "user.lst", {}, {}};
  settle_from_working_directory(platform, wwiv);
  // The 700 comes from the config.dat built above, as the source left its record length open.
  EXPECT_EQ(wwiv.record_length, 700u);
  UserBaseSource mystic{UserBaseFormat::kMystic, "users.dat", {}, {}};
  settle_from_working_directory(platform, mystic);
  // Mystic is among the formats that the switch leaves untouched, even with other packages' files
  // present.
  EXPECT_EQ(mystic.date_order, std::nullopt);
}

}  // namespace
}  // namespace quorbel
