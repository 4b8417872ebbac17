/*
 * Checks how ENiGMA settings become a board, mostly by giving configuration text straight to
 * enigma_board_from. A fake platform stands in for the disk where read_enigma_board has to find
 * the file itself.
 */
#include "boards/enigma_configuration.h"

#include <gtest/gtest.h>

#include "support/board_fixtures.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

using testing::enigma_config_hjson;

// A row gives a whole configuration and the three values expected from it. The calls leave
// `trusted` at its default of true, which is why the row with a database outside /bbs is accepted.
TEST(EnigmaConfigurationTest, NamePathsAndDefaults) {
  const struct {
    std::string hjson;
    std::string name;
    std::string base;
    std::string art;
  } cases[] = {
      {enigma_config_hjson("Xibalba"), "Xibalba", "/bbs/db/user.sqlite3", "/bbs/art/general/"},
      // UTF-8 in, code page 437 out.
      {enigma_config_hjson("ENiGMA\u00BD \u2591 Board"), "ENiGMA\xAB \xB0 Board",
       "/bbs/db/user.sqlite3", "/bbs/art/general/"},
      {enigma_config_hjson(
           "\"Quoted\"",
           "    paths: {\n        db: /var/enigma/db/\n        art: art/mine\n    }\n"),
       "Quoted", "/var/enigma/db/user.sqlite3", "/bbs/art/mine/"},
      // No boardName: ENiGMA's own default, in code page 437.
      {"{\n  general: {\n  }\n}\n", "Another Fine ENiGMA\xAB BBS", "/bbs/db/user.sqlite3",
       "/bbs/art/general/"},
      {"{}", "Another Fine ENiGMA\xAB BBS", "/bbs/db/user.sqlite3", "/bbs/art/general/"},
  };
  // The installation is given as "/bbs" without a final slash, so the expected paths also show
  // that one is added before joining.
  for (const auto& c : cases) {
    const BoardSettings board = enigma_board_from(c.hjson, "config.hjson", "/bbs");
    EXPECT_EQ(board.board_name, c.name) << c.hjson;
    EXPECT_EQ(board.user_base.format, UserBaseFormat::kEnigma);
    EXPECT_EQ(board.user_base.path, c.base) << c.hjson;
    EXPECT_EQ(board.display_directory, c.art) << c.hjson;
  }
  // The board name is the first fact recorded, hence front(); its source has to name the file that
  // lacked the key.
  const BoardSettings defaulted = enigma_board_from("{}", "c.hjson", "/bbs");
  EXPECT_EQ(defaulted.facts.front().source, "ENiGMA's default (no general.boardName in c.hjson)");
}

TEST(EnigmaConfigurationTest, RefusesWhatItCannotUse) {
  const struct {
    std::string hjson;
    std::string detail;
  } cases[] = {
      {"{ general: { boardName: [ 1 ] }\n}", "c.hjson: general.boardName is not a text"},
      {"{\n paths: {\n  db: 5\n }\n}", "c.hjson: paths.db is not a text"},
      {"[ 1, 2 ]", "c.hjson holds no object"},
      {"{\n general: {\n", "c.hjson line 3: an object is not closed"},
  };
  for (const auto& c : cases) {
    const auto failure = failure_of([&] { enigma_board_from(c.hjson, "c.hjson", "/bbs"); });
    // Stops the test before `failure` is used when nothing was thrown.
    ASSERT_TRUE(failure) << c.hjson;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_EQ(failure->detail(), c.detail);
  }
  // Holds no files at first, so the required configuration is missing; adding it under the same
  // path makes the same call succeed.
  FakePlatform platform;
  const auto missing = failure_of([&] { read_enigma_board(platform, "/bbs"); });
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->number(), static_cast<int>(Failure::kFileNotFound));
  EXPECT_EQ(missing->detail(), "/bbs/config/config.hjson is not there");
  platform.files["/bbs/config/config.hjson"] = enigma_config_hjson("Found");
  EXPECT_EQ(read_enigma_board(platform, "/bbs").board_name, "Found");
}

}  // namespace
}  // namespace quorbel
