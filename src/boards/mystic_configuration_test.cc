/*
 * Checks the Mystic reader from both ends: whole boards read through a FakePlatform whose files
 * are set in memory, and the two parsers called directly with malformed bytes. The fixtures build
 * records that are valid apart from the values under test, so a case reaches the check it is meant
 * for. Failures are compared by their full message, so rewording one in the parser means changing
 * it here too.
 */
#include "boards/mystic_configuration.h"

#include <gtest/gtest.h>

#include "support/board_fixtures.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

using testing::mystic_config;
using testing::mystic_theme;

// Covers absolute paths under "/mystic" first, then relative ones under "m".
TEST(MysticConfigurationTest, ReadsVersion110AndItsDefaultTheme) {
  FakePlatform platform;
  platform.files["/mystic/mystic.dat"] =
      mystic_config("1.10 A11", "/mystic/", "/mystic/data/", "/mystic/text/", "Mystic Board");
  // The wanted theme is the second record, so the search has to step over "ansi" by one whole
  // record to find it.
  platform.files["/mystic/data/theme.dat"] =
      mystic_theme("ansi", "/mystic/themes/ansi/") + mystic_theme("default", "/mystic/text/");
  const BoardSettings board = read_mystic_board(platform, "/mystic");
  EXPECT_EQ(board.board_name, "Mystic Board");
  EXPECT_EQ(board.user_base.format, UserBaseFormat::kMystic);
  EXPECT_EQ(board.user_base.path, "/mystic/data/users.dat");
  EXPECT_EQ(board.display_directory, "/mystic/text/");

  // Relative paths are the root's; a theme's path without its slash gets one.
  platform.files["m/mystic.dat"] = mystic_config("1.10 A11", "", "data", "text", "Rel");
  // Found only if the relative DataPath "data" was joined to the root "m" and given its slash.
  platform.files["m/data/theme.dat"] = mystic_theme("default", "theme/default/text");
  EXPECT_EQ(read_mystic_board(platform, "m").user_base.path, "m/data/users.dat");
  EXPECT_EQ(read_mystic_board(platform, "m").display_directory, "m/theme/default/text/");
}

// The cases follow the order of the parser's checks: version, then size, then the path.
TEST(MysticConfigurationTest, RefusesOtherVersionsAndLayouts) {
  const std::string good = mystic_config("1.10 A11", "/m/", "/m/data/", "/m/text/", "B");
  // The 5000 byte case is cut from a good file, so its version at offset 0 still matches and the
  // size check is what stops it. The empty file, by contrast, is stopped by the version check and
  // never reports its size.
  const struct {
    std::string bytes;
    std::string detail;
  } cases[] = {
      {mystic_config("1.12 A48", "/m/", "/m/data/", "/m/text/", "B"),
       "mystic.dat: DataChanged is '1.12 A48': only Mystic 1.10 A11 is known (1.12's layout is "
       "not published)"},
      {"",
       "mystic.dat: DataChanged is '': only Mystic 1.10 A11 is known (1.12's layout is not "
       "published)"},
      {good.substr(0, 5000), "mystic.dat is 5000 bytes; Mystic 1.10 A11's is 5282"},
      {mystic_config("1.10 A11", "/m/", "", "/m/text/", "B"), "mystic.dat: DataPath is empty"},
  };
  for (const auto& c : cases) {
    const auto failure = failure_of([&] { parse_mystic_config(c.bytes, "mystic.dat"); });
    ASSERT_TRUE(failure) << c.detail;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_EQ(failure->detail(), c.detail);
  }
  // "Default" is refused because theme names are compared with case. The 769 byte file holds a
  // valid default record, yet is refused, as the length is checked before the search begins.
  const struct {
    std::string bytes;
    std::string detail;
  } themes[] = {
      {mystic_theme("ansi", "/t/"), "theme.dat: FileName names no theme 'default'"},
      {mystic_theme("Default", "/t/"), "theme.dat: FileName names no theme 'default'"},
      {mystic_theme("default", ""), "theme.dat: TextPath of theme 'default' is empty"},
      {mystic_theme("default", "/t/") + "x",
       "theme.dat is 769 bytes, no whole number of Mystic 1.10 theme records"},
  };
  for (const auto& c : themes) {
    const auto failure =
        failure_of([&] { mystic_theme_text_path(c.bytes, kMysticDefaultTheme, "theme.dat"); });
    ASSERT_TRUE(failure) << c.detail;
    EXPECT_EQ(failure->detail(), c.detail);
  }
  // With mystic.dat good and theme.dat absent, the failure must name the path derived from
  // DataPath and be a missing file, not a type mismatch.
  FakePlatform platform;
  platform.files["/m/mystic.dat"] = good;
  const auto no_themes = failure_of([&] { read_mystic_board(platform, "/m"); });
  ASSERT_TRUE(no_themes);
  EXPECT_EQ(no_themes->number(), static_cast<int>(Failure::kFileNotFound));
  EXPECT_EQ(no_themes->detail(), "/m/data/theme.dat is not there");
}

}  // namespace
}  // namespace quorbel
