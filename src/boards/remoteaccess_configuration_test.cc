/*
 * Pins down the RemoteAccess layout and the reading of a whole board. One test writes the bytes by
 * hand at literal offsets, so a wrong offset constant cannot be hidden by a fixture with the same
 * mistake. The others use the fixture to reach the limits of each field, the refusals and the
 * placing of DOS paths below the board root. Messages are compared in full, so their wording is
 * part of what is tested.
 */
#include "boards/remoteaccess_configuration.h"

#include <gtest/gtest.h>

#include "support/board_fixtures.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

using testing::remoteaccess_config;

TEST(RemoteAccessConfigurationTest, FieldsAreReadAtTheirOffsets) {
  // Written byte by byte, apart from the fixture: a length byte, then the text.
  std::string bytes(kRemoteAccessConfigShortest, '\x20');
  // The 9 bytes are the length byte and the 8 characters of the path; replacing as many bytes as
  // are written keeps the later offsets in place. The literal is split because the "C" is a hex
  // digit and would otherwise be read as part of the \x escape.
  bytes.replace(812, 9,
                "\x08"
                "C:\\RA\\T\\");
  bytes.replace(995, 15,
                "\x0E"
                "C:\\RA\\MSGBASE\\");
  // 11 characters after the length byte. The \xB2 must come through unchanged, as the parser does
  // no code page conversion.
  bytes.replace(1258, 12,
                "\x0B"
                "The \xB2 Board");
  const RemoteAccessConfig config = parse_remoteaccess_config(bytes, "CONFIG.RA");
  EXPECT_EQ(config.text_path, "C:\\RA\\T\\");
  EXPECT_EQ(config.msg_base_path, "C:\\RA\\MSGBASE\\");
  EXPECT_EQ(config.board_name, "The \xB2 Board");
  // Each field full to the room it has (MsgBasePath's 262 are more than a
  // length byte holds), the file no longer than it needs.
  const std::string name(30, 'N');
  // 182 is the room between the fields: 995 - 812 - 1.
  const std::string text(182, 'T');
  const std::string msgs(255, 'M');
  // 1289 is exactly kRemoteAccessConfigShortest, so this also shows that the lower size limit is
  // inclusive.
  const RemoteAccessConfig full =
      parse_remoteaccess_config(remoteaccess_config(msgs, text, name, 1289), "R");
  EXPECT_EQ(full.board_name, name);
  EXPECT_EQ(full.text_path, text);
  EXPECT_EQ(full.msg_base_path, msgs);
}

TEST(RemoteAccessConfigurationTest, FilesOfAnotherLayoutAreRefused) {
  const std::string good = remoteaccess_config("C:\\RA\\MSGBASE\\", "C:\\RA\\TEXT\\", "B");
  // Changes the length byte alone and leaves the text as it was, so the length check is the only
  // one the copy can fail.
  const auto with_length = [&](std::size_t offset, char length) {
    std::string bytes = good;
    bytes[offset] = length;
    return bytes;
  };
  // The sizes and lengths sit one past what is accepted: 1288 bytes against 1289, 183 characters
  // against 182, 31 against 30. MsgBasePath has no such case, since its room of 262 is beyond what
  // one byte can state.
  const struct {
    std::string bytes;
    std::string detail;
  } cases[] = {
      {good.substr(0, 1288),
       "CONFIG.RA is 1288 bytes, too short for SystemName at 1258: not a CONFIG.RA of "
       "RemoteAccess 2.50 or EleBBS"},
      {"",
       "CONFIG.RA is 0 bytes, too short for SystemName at 1258: not a CONFIG.RA of RemoteAccess "
       "2.50 or EleBBS"},
      {with_length(812, static_cast<char>(183)),
       "CONFIG.RA: TextPath has the length 183, more than the 182 characters before the next "
       "field: not a CONFIG.RA of RemoteAccess 2.50 or EleBBS"},
      {with_length(1258, 31),
       "CONFIG.RA: SystemName has the length 31, more than the 30 characters before the next "
       "field: not a CONFIG.RA of RemoteAccess 2.50 or EleBBS"},
      {remoteaccess_config("", "C:\\RA\\TEXT\\", "B"), "CONFIG.RA: MsgBasePath is empty"},
      {remoteaccess_config("C:\\RA\\MSGBASE\\", "", "B"), "CONFIG.RA: TextPath is empty"},
  };
  for (const auto& c : cases) {
    const auto failure = failure_of([&] { parse_remoteaccess_config(c.bytes, "CONFIG.RA"); });
    ASSERT_TRUE(failure) << c.detail;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_EQ(failure->detail(), c.detail);
  }
}

// Runs the full path from root to settings: a good board, one whose paths cannot be placed, and a
// root without a configuration.
TEST(RemoteAccessConfigurationTest, ReadsTheBoardFromItsRoot) {
  FakePlatform platform;
  platform.files["/dosbox/RA/CONFIG.RA"] =
      remoteaccess_config("C:\\RA\\MSGBASE\\", "C:\\RA\\TEXT\\", "RA Board");
  const BoardSettings board = read_remoteaccess_board(platform, "/dosbox/RA");
  EXPECT_EQ(board.board_name, "RA Board");
  EXPECT_EQ(board.user_base.format, UserBaseFormat::kRemoteAccess);
  EXPECT_EQ(board.user_base.path, "/dosbox/RA/MSGBASE/USERS.BBS");
  EXPECT_EQ(board.display_directory, "/dosbox/RA/TEXT/");
  // An assertion that ends the test, since facts[1] below would be out of range on a shorter list.
  ASSERT_EQ(board.facts.size(), 4u);
  // MSGBASE and TEXT share C:\RA\, so that directory is matched with the root given, and the rest
  // of each path is kept below it.
  EXPECT_EQ(board.facts[1].value, "C:\\RA\\");
  EXPECT_EQ(board.facts[1].source,
            "/dosbox/RA/CONFIG.RA: the directory MsgBasePath and TextPath share, taken as "
            "/dosbox/RA/");

  // The paths are placed by the rule Renegade's follow, naming CONFIG.RA.
  platform.files["/dosbox/RA/CONFIG.RA"] =
      remoteaccess_config("C:\\RA\\MSGBASE\\", "D:\\TEXT\\", "RA Board");
  // The same root is read again after its file was replaced by one with TextPath on D:, so nothing
  // but the drive can cause the failure.
  const auto drives = failure_of([&] { read_remoteaccess_board(platform, "/dosbox/RA"); });
  ASSERT_TRUE(drives);
  EXPECT_EQ(drives->number(), static_cast<int>(Failure::kTypeMismatch));
  EXPECT_EQ(drives->detail(),
            "/dosbox/RA/CONFIG.RA: TextPath is 'D:\\TEXT\\' and MsgBasePath 'C:\\RA\\MSGBASE\\': "
            "they lie on different drives, so neither can be placed in the board root (where "
            "CONFIG.RA is)");

  const auto missing = failure_of([&] { read_remoteaccess_board(platform, "/elsewhere"); });
  ASSERT_TRUE(missing);
  // A missing file has its own failure number, distinct from the type mismatch used for bad
  // contents.
  EXPECT_EQ(missing->number(), static_cast<int>(Failure::kFileNotFound));
  EXPECT_EQ(missing->detail(), "/elsewhere/CONFIG.RA is not there");
}

}  // namespace
}  // namespace quorbel
