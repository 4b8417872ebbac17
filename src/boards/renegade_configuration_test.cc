/*
 * Tests the Renegade reader in layers: the bytes of the record, the refusal of records that do not
 * fit, the placing of the two DOS paths, and last a whole board read from files held in memory.
 * The placing gets the most cases, because it has to infer the board root from nothing but the two
 * paths. Expected failures are compared by number and complete message, so a change of wording in
 * the code or in the shared path helpers shows up here.
 */
#include "boards/renegade_configuration.h"

#include <gtest/gtest.h>

#include "support/board_fixtures.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

using testing::renegade_config;

// The offsets are written as plain numbers, so a changed constant in the header makes this test
// fail instead of moving along with it.
TEST(RenegadeConfigurationTest, FieldsAreReadAtTheirOffsets) {
  // Written byte by byte, apart from the fixture: a length byte, then the text.
  std::string bytes(kRenegadeConfigShortest, '\x20');
  // 12 bytes: the length byte 0x0B and the 11 characters of the path. The length stands in a
  // literal of its own, as the "C" after it would otherwise extend the hex escape.
  bytes.replace(275, 12,
                "\x0B"
                "C:\\RG\\DATA\\");
  bytes.replace(316, 12,
                "\x0B"
                "C:\\RG\\MISC\\");
  // 0x0E is 14, the characters of the name with \xB2 counted as one byte.
  bytes.replace(808, 15,
                "\x0E"
                "The \xB2 Renegade");
  const RenegadeConfig config = parse_renegade_config(bytes, "RENEGADE.DAT");
  EXPECT_EQ(config.data_path, "C:\\RG\\DATA\\");
  EXPECT_EQ(config.misc_path, "C:\\RG\\MISC\\");
  EXPECT_EQ(config.board_name, "The \xB2 Renegade");
  // A String[40] that is full.
  const std::string forty(40, 'N');
  // A length of 40 equals the capacity and must pass; the 41 used in the next test must not.
  EXPECT_EQ(parse_renegade_config(renegade_config("D\\", "M\\", forty), "R").board_name, forty);
}

TEST(RenegadeConfigurationTest, FilesOfAnotherLayoutAreRefused) {
  std::string long_length = renegade_config("C:\\RG\\DATA\\", "C:\\RG\\MISC\\", "B");
  // 316 is the length byte of MiscPath. The text behind it is unchanged, so the length alone makes
  // the record unacceptable.
  long_length[316] = 41;
  // The 848 byte file is one byte short of the 849 needed and is refused even though its board
  // name is a single character: the size check asks for the full field, not for the text in use.
  const struct {
    std::string bytes;
    std::string detail;
  } cases[] = {
      {renegade_config("C:\\RG\\DATA\\", "C:\\RG\\MISC\\", "B").substr(0, 848),
       "RENEGADE.DAT is 848 bytes, too short for BBSName at 808: not a RENEGADE.DAT of Renegade "
       "1.20 to 1.40"},
      {"",
       "RENEGADE.DAT is 0 bytes, too short for BBSName at 808: not a RENEGADE.DAT of Renegade "
       "1.20 to 1.40"},
      {long_length,
       "RENEGADE.DAT: MiscPath has the length 41, more than its 40 characters: not a RENEGADE.DAT "
       "of Renegade 1.20 to 1.40"},
      {renegade_config("", "C:\\RG\\MISC\\", "B"), "RENEGADE.DAT: DataPath is empty"},
      {renegade_config("C:\\RG\\DATA\\", "", "B"), "RENEGADE.DAT: MiscPath is empty"},
  };
  for (const auto& c : cases) {
    const auto failure = failure_of([&] { parse_renegade_config(c.bytes, "RENEGADE.DAT"); });
    ASSERT_TRUE(failure) << c.detail;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_EQ(failure->detail(), c.detail);
  }
}

TEST(RenegadeConfigurationTest, DosPathsArePlacedBelowTheDirectoryTheyShare) {
  const struct {
    const char* data;
    const char* misc;
    const char* dos_root;
    const char* data_below;
    const char* misc_below;
  } cases[] = {
      // As the installer writes them.
      {"C:\\RG\\DATA\\", "C:\\RG\\MISC\\", "C:\\RG\\", "DATA/", "MISC/"},
      // DOS is blind to case; the names are kept as written.
      {"c:\\rg\\data\\", "C:\\RG\\MISC\\", "C:\\rg\\", "data/", "MISC/"},
      {"C:\\BBS\\RG\\DATA", "C:\\BBS\\RG\\TEXT\\MISC", "C:\\BBS\\RG\\", "DATA/", "TEXT/MISC/"},
      {"C:\\DATA\\", "C:\\MISC\\", "C:\\", "DATA/", "MISC/"},
      {"C:/RG/DATA/", "C:/RG/./MISC/", "C:\\RG\\", "DATA/", "MISC/"},
      {"\\RG\\DATA\\", "\\RG\\MISC\\", "\\RG\\", "DATA/", "MISC/"},
      // The display files in the root itself.
      {"C:\\RG\\DATA\\", "C:\\RG\\", "C:\\RG\\", "DATA/", ""},
      // One inside the other: the outer one is the root.
      {"C:\\RG\\DATA\\", "C:\\RG\\DATA\\MISC\\", "C:\\RG\\DATA\\", "", "MISC/"},
      {"C:\\RG\\DATA\\", "C:\\RG\\DATA\\", "C:\\RG\\DATA\\", "", ""},
      // Relative paths are the root's already.
      {"DATA\\", "MISC\\", "", "DATA/", "MISC/"},
      {".\\DATA\\", "..\\SHARED\\MISC", "", "DATA/", "../SHARED/MISC/"},
  };
  for (const auto& c : cases) {
    // The board name "B" is filler, since the layout depends on the two paths alone.
    const RenegadeLayout layout = renegade_layout({"B", c.data, c.misc}, "RENEGADE.DAT");
    // Both inputs are printed on failure because the root results from the pair; a single path
    // would not identify the case.
    EXPECT_EQ(layout.dos_root, c.dos_root) << c.data << " " << c.misc;
    EXPECT_EQ(layout.data_path, c.data_below) << c.data;
    EXPECT_EQ(layout.misc_path, c.misc_below) << c.misc;
  }
}

// A pair is refused when there is no common root to infer. Some paths are refused on their own:
// "C:DATA\" depends on the current directory of the drive, and ".." inside an absolute path is not
// resolved. In a relative path ".." is kept, as the previous test shows.
TEST(RenegadeConfigurationTest, PathsThatCannotBePlacedStopTheRun) {
  const struct {
    const char* data;
    const char* misc;
    std::string detail;
  } cases[] = {
      {"C:\\RG\\DATA\\", "D:\\ART\\",
       "R.DAT: MiscPath is 'D:\\ART\\' and DataPath 'C:\\RG\\DATA\\': they lie on different "
       "drives, so neither can be placed in the board root (where RENEGADE.DAT is)"},
      {"DATA\\", "C:\\RG\\MISC\\",
       "R.DAT: MiscPath is 'C:\\RG\\MISC\\' and DataPath 'DATA\\': one is absolute and the other "
       "relative, so neither can be placed in the board root (where RENEGADE.DAT is)"},
      {"C:DATA\\", "C:\\RG\\MISC\\",
       "R.DAT: DataPath is 'C:DATA\\': a drive without its root directory cannot be placed"},
      {"C:\\RG\\..\\X\\", "C:\\RG\\MISC\\",
       "R.DAT: DataPath is 'C:\\RG\\..\\X\\': an absolute path through '..' cannot be placed"},
      // A terminal reads the line: control bytes are shown as "?".
      {"C:\\RG\\DATA\\", "D:\\\x1B[2J\\",
       "R.DAT: MiscPath is 'D:\\?[2J\\' and DataPath 'C:\\RG\\DATA\\': they lie on different "
       "drives, so neither can be placed in the board root (where RENEGADE.DAT is)"},
  };
  for (const auto& c : cases) {
    // The file is called R.DAT here to tell the two names in a message apart: the one at the front
    // is the file argument, while "where RENEGADE.DAT is" comes from the constant.
    const auto failure = failure_of([&] { renegade_layout({"B", c.data, c.misc}, "R.DAT"); });
    ASSERT_TRUE(failure) << c.detail;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_EQ(failure->detail(), c.detail);
  }
}

// Joins the layers: the root given, the file found in it, the record parsed and the paths placed.
TEST(RenegadeConfigurationTest, ReadsTheBoardFromItsRoot) {
  FakePlatform platform;
  platform.files["/dosbox/RG/RENEGADE.DAT"] =
      renegade_config("C:\\RG\\DATA\\", "C:\\RG\\MISC\\", "Renegade Board");
  const BoardSettings board = read_renegade_board(platform, "/dosbox/RG");
  EXPECT_EQ(board.board_name, "Renegade Board");
  EXPECT_EQ(board.user_base.format, UserBaseFormat::kRenegade);
  EXPECT_EQ(board.user_base.path, "/dosbox/RG/DATA/USERS.DAT");
  EXPECT_EQ(board.display_directory, "/dosbox/RG/MISC/");
  // Stops the test on a wrong count, so that facts[1] is not read from a list too short for it.
  ASSERT_EQ(board.facts.size(), 4u);
  EXPECT_EQ(board.facts[1].what, "board root as DOS sees it");
  EXPECT_EQ(board.facts[1].value, "C:\\RG\\");
  EXPECT_EQ(board.facts[1].source,
            "/dosbox/RG/RENEGADE.DAT: the directory DataPath and MiscPath share, taken as "
            "/dosbox/RG/");

  // On Windows, DIR the board root itself gives the paths as they are.
  platform.files["C:\\RG/RENEGADE.DAT"] =
      renegade_config("C:\\RG\\DATA\\", "C:\\RG\\MISC\\", "Renegade Board");
  EXPECT_EQ(read_renegade_board(platform, "C:\\RG").user_base.path, "C:\\RG/DATA/USERS.DAT");

  const auto missing = failure_of([&] { read_renegade_board(platform, "/elsewhere"); });
  ASSERT_TRUE(missing);
  // The number separates a file that is absent from one whose contents are refused, and the
  // message shows the path that was tried.
  EXPECT_EQ(missing->number(), static_cast<int>(Failure::kFileNotFound));
  EXPECT_EQ(missing->detail(), "/elsewhere/RENEGADE.DAT is not there");
}

}  // namespace
}  // namespace quorbel
