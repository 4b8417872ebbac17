/*
 * Runs the WWIV settings reader on files held in memory. A case puts its bytes into a FakePlatform
 * under the paths the reader looks for, calls the reader, and compares either the resulting
 * BoardSettings or the number and exact wording of the failure. Each case builds a new platform,
 * so no file is carried over from the one before.
 */
#include "boards/wwiv_configuration.h"

#include <gtest/gtest.h>

#include "support/board_fixtures.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

using testing::wwiv_config_dat;
using testing::wwiv_config_json;

TEST(WwivConfigurationTest, JsonNamesAndDatRecordLength) {
  // An empty optional means the file does not exist, which differs from a file with no bytes.
  const struct {
    std::optional<std::string> json;
    std::optional<std::string> dat;
    // Expected in code page 437: the two UTF-8 bytes of U+00C7 in the JSON name come out as the
    // one byte 0x80.
    std::string name;
    // The data directory with user.lst added: "data/" is joined to the root, while the absolute
    // "/srv/data" stands as it is.
    std::string base;
    std::string gfiles;
    // Comes from config.dat alone, so the case with only config.json expects none.
    std::optional<std::size_t> record_length;
  } cases[] = {
      // WWIV 5: config.json for the names, config.dat for userreclen.
      {wwiv_config_json("WWIV \u00C7ity", "data/", "gfiles/"),
       wwiv_config_dat("old/", "old/", "Old", 1024), "WWIV \x80ity", "/wwiv/data/user.lst",
       "/wwiv/gfiles/", 1024},
      {wwiv_config_json("Json Only", "/srv/data", "gfiles"), std::nullopt, "Json Only",
       "/srv/data/user.lst", "/wwiv/gfiles/", std::nullopt},
      // WWIV 4: config.dat alone, shorter records, DOS-style paths.
      {std::nullopt, wwiv_config_dat("GFILES\\", "DATA\\", "Four Board", 700), "Four Board",
       "/wwiv/DATA/user.lst", "/wwiv/GFILES/", 700},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    if (c.json) platform.files["/wwiv/config.json"] = *c.json;
    if (c.dat) platform.files["/wwiv/config.dat"] = *c.dat;
    const BoardSettings board = read_wwiv_board(platform, "/wwiv");
    EXPECT_EQ(board.board_name, c.name);
    EXPECT_EQ(board.user_base.format, UserBaseFormat::kWwiv);
    EXPECT_EQ(board.user_base.path, c.base);
    EXPECT_EQ(board.user_base.record_length, c.record_length) << c.name;
    EXPECT_EQ(board.display_directory, c.gfiles);
  }
}

// The length -1024 shows that userreclen is taken as signed: read as unsigned it would be 64512
// and pass the minimum of 633. The file cut to 5000 bytes ends before userreclen's offset, 5313.
TEST(WwivConfigurationTest, RefusesWhatItCannotUse) {
  const struct {
    std::string file;
    std::string bytes;
    std::string detail;
  } cases[] = {
      {"config.json", wwiv_config_json("B", "data/", "gfiles/", 2),
       "/w/config.json: version is '2': only version 1 is known"},
      {"config.json", "{\"config\": {}}",
       "/w/config.json: version is missing: only version 1 is known"},
      {"config.json", "{\"version\": 1}", "/w/config.json: config is missing"},
      {"config.json", "{\"version\": 1, \"config\": {\"systemname\": \"B\", \"datadir\": 3}}",
       "/w/config.json: config.datadir is missing or not a text"},
      {"config.dat", wwiv_config_dat("g/", "d/", "B", 1024).substr(0, 5000),
       "/w/config.dat: userreclen lies beyond the end of a file of 5000 bytes: not a config.dat "
       "this version knows"},
      {"config.dat", wwiv_config_dat("g/", "d/", "B", 600),
       "/w/config.dat: userreclen is 600: a user record holds at least 633 bytes"},
      {"config.dat", wwiv_config_dat("g/", "d/", "B", -1024),
       "/w/config.dat: userreclen is -1024: a user record holds at least 633 bytes"},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.files["/w/" + c.file] = c.bytes;
    const auto failure = failure_of([&] { read_wwiv_board(platform, "/w"); });
    // Leaves the test at once, since the lines below dereference `failure`.
    ASSERT_TRUE(failure) << c.detail;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_EQ(failure->detail(), c.detail);
  }
  // With neither file present the number is that of a missing file, not the type mismatch that
  // unusable contents give.
  FakePlatform empty;
  const auto failure = failure_of([&] { read_wwiv_board(empty, "/w"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), static_cast<int>(Failure::kFileNotFound));
}

TEST(WwivConfigurationTest, WorkingDirectoryRecordLengthForUserBases) {
  FakePlatform platform;
  // Here a missing config.dat is no failure, unlike in read_wwiv_board: the length is simply
  // unknown.
  EXPECT_EQ(wwiv_record_length_in_working_directory(platform), std::nullopt);
  platform.files["config.dat"] = wwiv_config_dat("g/", "d/", "B", 800);
  EXPECT_EQ(wwiv_record_length_in_working_directory(platform), 800u);
}

}  // namespace
}  // namespace quorbel
