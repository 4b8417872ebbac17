/*
 * Checks the parsers on literal text and built main.cnf images, then the whole reading of a board
 * on a FakePlatform whose file map stands in for the disk. Expected paths keep their "..", because
 * the code joins paths without resolving them, and the map's keys must be spelled the same way.
 * Refusals are caught with failure_of and compared by number and detail, so the wording of
 * messages is part of what is tested. Some tests change one platform step by step, so their later
 * expectations depend on the earlier ones.
 */
#include "boards/synchronet_configuration.h"

#include <gtest/gtest.h>

#include "support/board_fixtures.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

using testing::synchronet_main_cnf;

constexpr auto kMdy = DateOrder::kMonthDayYear;
constexpr auto kDmy = DateOrder::kDayMonthYear;
constexpr auto kYmd = DateOrder::kYearMonthDay;

TEST(SynchronetConfigurationTest, DateOrderFromMainIni) {
  // An empty file is valid input here and gives month first. The flag is bit 17, 0x20000: 0x2c020
  // contains it, while 0x1c020 has its neighbour bit 16 and not bit 17. 131072 and 0400000 are the
  // same bit in decimal and octal.
  const struct {
    const char* text;
    DateOrder order;
  } cases[] = {
      {"", kMdy},
      {"name = Board\ndate_fmt = 1\n", kDmy},
      {"date_fmt=2\r\n", kYmd},
      {"  date_fmt  =  DMY  \n", kDmy},
      {"date_fmt = ymd\n", kYmd},
      {"date_fmt = 0\nsettings = 0x20000\n", kMdy},  // date_fmt wins over the flag
      {"date_fmt_x = 1\nnot date_fmt = 2\n", kMdy},
      {"Date_Fmt = 1\n", kDmy},  // names match without regard to case
      // Without date_fmt (files of mid-2022 to 2023), the European dates flag decides.
      {"settings = 0x20000\n", kDmy},
      {"settings = 0x2c020\n", kDmy},
      {"settings = 131072\n", kDmy},
      {"settings = 0400000\n", kDmy},  // octal
      {"settings = 0x1c020\n", kMdy},
      {"settings = 0\n", kMdy},
      // Keys after the first section are not the system's.
      {"[dir]\ndate_fmt = 1\nsettings = 0x20000\n", kMdy},
      {"; date_fmt = 1\n", kMdy},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_synchronet_main_ini(c.text, "main.ini").date_order.order, c.order) << c.text;
  }
}

TEST(SynchronetConfigurationTest, MainIniNamesAndDirectories) {
  // The second `name` stands under [node_dir], so it must not replace the first although a
  // repeated key normally takes the last value. The space before `data` checks that keys are
  // trimmed.
  const SynchronetMainIni ini = parse_synchronet_main_ini(
      "; written by SCFG\nname = Vertrauen\nsettings = 0x20000\n\n[dir]\n data = /var/sbbs/data/\n"
      "mods = ../mods/\n[node_dir]\nname = not this one\n",
      "main.ini");
  EXPECT_EQ(ini.name, "Vertrauen");
  EXPECT_EQ(ini.data_dir, "/var/sbbs/data/");
  EXPECT_EQ(ini.date_order.source,
            "main.ini: no date_fmt, settings has European dates (SM_EURODATE)");
  // Without a [dir] section the data directory takes its default, and a missing name is reported
  // as nullopt, not as a failure.
  EXPECT_EQ(parse_synchronet_main_ini("name=B\n", "main.ini").data_dir, "../data/");
  EXPECT_EQ(parse_synchronet_main_ini("[dir]\n", "main.ini").name, std::nullopt);

  // The settings cases fail for three different reasons: "g" is no hexadecimal digit, 9 is no
  // octal digit after the leading 0, and 0x100000000 is one more than 32 bits hold.
  const struct {
    const char* text;
    const char* detail;
  } refused[] = {
      {"date_fmt = 3\n", "ctrl/main.ini: date_fmt is '3', not 0, 1 or 2 (MDY, DMY, YMD)"},
      {"date_fmt = DD/MM/YY\n",
       "ctrl/main.ini: date_fmt is 'DD/MM/YY', not 0, 1 or 2 (MDY, DMY, YMD)"},
      {"settings = 0x2g\n", "ctrl/main.ini: settings is '0x2g', no number"},
      {"settings = 09\n", "ctrl/main.ini: settings is '09', no number"},
      {"settings = 0x100000000\n", "ctrl/main.ini: settings is '0x100000000', no number"},
  };
  for (const auto& c : refused) {
    const auto failure = failure_of([&] { parse_synchronet_main_ini(c.text, "ctrl/main.ini"); });
    ASSERT_TRUE(failure) << c.text;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_EQ(failure->detail(), c.detail);
  }
}

TEST(SynchronetConfigurationTest, MainCnfFieldsMoveWithTheNodeCount) {
  // Two node counts are needed to show that the offsets move: the data directory and flags lie 3 *
  // 64 = 192 bytes further on with four nodes than with one.
  for (const std::size_t nodes : {1u, 4u}) {
    std::vector<std::string> node_dirs;
    for (std::size_t k = 1; k <= nodes; ++k)
      node_dirs.push_back("../node" + std::to_string(k) + "/");
    // 0x2c021 sets other bits beside the European one, so the test would notice a comparison of
    // the whole value in place of a mask.
    for (const std::uint32_t misc : {0u, 0x20000u, 0x2c021u}) {
      const SynchronetMainCnf cnf = parse_synchronet_main_cnf(
          synchronet_main_cnf("Old Board", node_dirs, "../data/", misc), "main.cnf");
      EXPECT_EQ(cnf.name, "Old Board");
      EXPECT_EQ(cnf.first_node_dir, "../node1/");
      EXPECT_EQ(cnf.data_dir, "../data/") << nodes;
      EXPECT_EQ(cnf.date_order.order, (misc & 0x20000) != 0 ? kDmy : kMdy) << nodes << " " << misc;
    }
  }
  // Each case passes the checks before the one it is meant for. 100 bytes are too few to hold the
  // node count, and the failure then names no key. Cutting at 600 leaves the count readable but
  // ends before the 619 bytes one node needs.
  const struct {
    std::string bytes;
    const char* key;
  } refused[] = {
      {std::string(100, '\0'), ""},
      {synchronet_main_cnf("B", {}, "../data/", 0), ": sys_nodes"},
      {synchronet_main_cnf("B", {"../node1/"}, "../data/", 0).substr(0, 600), ": sys_nodes"},
      {synchronet_main_cnf("B", {"../node1/"}, "", 0), ": data_dir"},
  };
  for (const auto& c : refused) {
    const auto failure = failure_of([&] { parse_synchronet_main_cnf(c.bytes, "main.cnf"); });
    ASSERT_TRUE(failure) << c.key;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_TRUE(failure->detail().starts_with(std::string("main.cnf") + c.key))
        << failure->detail();
  }
}

TEST(SynchronetConfigurationTest, FindsTheBoardFromItsRootOrCtrl) {
  FakePlatform platform;
  platform.files["/sbbs/ctrl/main.ini"] =
      "name = Sync Board\ndate_fmt = 1\n[dir]\ndata = ../data/\n";
  // "/sbbs/ctrl" is first tried as /sbbs/ctrl/ctrl/, where nothing lies, and then as the ctrl
  // directory itself, so all three spellings give the same paths.
  for (const std::string directory : {"/sbbs", "/sbbs/", "/sbbs/ctrl"}) {
    const BoardSettings board = read_synchronet_board(platform, directory);
    EXPECT_EQ(board.board_name, "Sync Board");
    EXPECT_EQ(board.user_base.format, UserBaseFormat::kSynchronet);
    EXPECT_EQ(board.user_base.path, "/sbbs/ctrl/../data/user/user.tab") << directory;
    EXPECT_EQ(board.user_base.date_order, kDmy);
    EXPECT_EQ(board.display_directory, "/sbbs/ctrl/../text/menu/");
  }
  // The first node may put the text directory elsewhere.
  platform.files["/sbbs/ctrl/../node1/node.ini"] = "text_dir = /srv/text/\n";
  // An absolute text_dir replaces the ctrl prefix entirely; only "menu/" is added.
  EXPECT_EQ(read_synchronet_board(platform, "/sbbs").display_directory, "/srv/text/menu/");

  // 3.19: main.cnf, its node paths and user.dat.
  FakePlatform old;
  // The node directory is deliberately not ../node1/, so node.ini is found only if the path stored
  // in main.cnf is used. The absolute data directory must come out without the ctrl prefix.
  old.files["bbs/ctrl/main.cnf"] =
      synchronet_main_cnf("Old Board", {"../nodes/1/", "../nodes/2/"}, "/data/", 0x20000);
  old.files["bbs/ctrl/../nodes/1/node.ini"] = "text_dir=../text2/\n";
  const BoardSettings board = read_synchronet_board(old, "bbs");
  EXPECT_EQ(board.board_name, "Old Board");
  EXPECT_EQ(board.user_base.format, UserBaseFormat::kSynchronetDat);
  EXPECT_EQ(board.user_base.path, "/data/user/user.dat");
  EXPECT_EQ(board.user_base.date_order, kDmy);
  // The relative text_dir is joined to ctrl, not to the node's own directory.
  EXPECT_EQ(board.display_directory, "bbs/ctrl/../text2/menu/");

  FakePlatform empty;
  const auto failure = failure_of([&] { read_synchronet_board(empty, "/nowhere"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), static_cast<int>(Failure::kFileNotFound));
  EXPECT_NE(failure->detail().find("/nowhere/ctrl/main.ini"), std::string::npos);

  // A main.ini that names no board is not one Synchronet wrote.
  FakePlatform nameless;
  nameless.files["/sbbs/ctrl/main.ini"] = "[dir]\ndata = ../data/\n";
  EXPECT_EQ(failure_of([&] { read_synchronet_board(nameless, "/sbbs"); })->detail(),
            "/sbbs/ctrl/main.ini: name is missing: not a main.ini this version knows");
  // One that cannot be read is never guessed around.
  platform.fail(FakeOperation::kOpenExisting, "/sbbs/ctrl/main.ini", FileFault::kAccessDenied);
  // The access fault has to surface as it is: falling through to main.cnf or to the next directory
  // would report a missing file instead, or read settings from the wrong place.
  const auto refused = failure_of([&] { read_synchronet_board(platform, "/sbbs"); });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->number(), static_cast<int>(Failure::kPathFileAccessError));
  EXPECT_EQ(refused->detail(), "/sbbs/ctrl/main.ini cannot be opened");
}

TEST(SynchronetConfigurationTest, WorkingDirectoryOrderForUserBases) {
  FakePlatform platform;
  EXPECT_EQ(synchronet_date_order_in_working_directory(platform, false), std::nullopt);
  // This main.ini has no name, which read_synchronet_board would refuse; the date order alone does
  // not need one.
  platform.files["main.ini"] = "settings = 0x20000\n";
  EXPECT_EQ(synchronet_date_order_in_working_directory(platform, false), kDmy);
  // With no main.cnf yet, the older board's lookup falls back to main.ini.
  EXPECT_EQ(synchronet_date_order_in_working_directory(platform, true), kDmy);
  // A 3.19 board's user.dat follows main.cnf.
  platform.files["main.cnf"] = synchronet_main_cnf("B", {"../node1/"}, "../data/", 0);
  // The two files now disagree, day first in main.ini and month first in main.cnf, so each answer
  // shows which one was read.
  EXPECT_EQ(synchronet_date_order_in_working_directory(platform, true), kMdy);
  EXPECT_EQ(synchronet_date_order_in_working_directory(platform, false), kDmy);
}

}  // namespace
}  // namespace quorbel
