/*
 * Pins the composed bulletin screen byte for byte, from whole golden files down to single cells.
 * Small builders make a configuration and a group table, compose_screen turns them into one string
 * under the coloured or the empty palette, and lines_of cuts that string into 21 lines addressed
 * by fixed index: 0 the top text, 2 the title, 6 to 17 the age groups, 18 the bottom border, 20
 * the bottom text. Inputs the layout refuses go through a helper that tries both palettes. The
 * tests share no state.
 */
#include "screens/screen_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/without_palette.h"

namespace quorbel {
namespace {

// Single raw code page 437 bytes, so in a plain line the byte offset is also the screen column.
const std::string kBorder = "\xB3";
const std::string kBar = "\xDF";

// Looks for the golden file relative to this source file, so the source tree must be present when
// the test runs. Binary mode keeps CR LF pairs as they are. A file that won't open fails the test
// but still yields an empty string, so the comparison after it fails as well.
std::string read_golden(const std::string& name) {
  const std::filesystem::path golden =
      std::filesystem::path(__FILE__).parent_path() / "../../tests/golden" / name;
  std::ifstream file(golden, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << golden;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The lines of a screen without their CR LF; fails the test on a bare CR or LF.
std::vector<std::string> lines_of(const std::string& screen) {
  std::vector<std::string> lines;
  // Each round starts just past a CR LF, so a screen that ends in one gives no extra empty line
  // and the count is exact. A tail without CR LF fails the test and is left out of the result.
  std::size_t start = 0;
  while (start < screen.size()) {
    const std::size_t end = screen.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "screen does not end in CR LF";
      break;
    }
    lines.push_back(screen.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

GroupTable table_of(const std::array<float, kGroupCount>& counts,
                    const std::array<float, kGroupCount>& percents,
                    const std::array<float, kGroupCount>& bars) {
  GroupTable groups;
  // The order inside the braces is count, percent, bar length. No figure is derived from another,
  // so a test can pair values that real statistics would not give.
  for (int k = 0; k < kGroupCount; ++k) groups[k] = {counts[k], percents[k], bars[k]};
  return groups;
}

// The Example Board: 40 users, the largest group holding 45 percent.
GroupTable example_groups() {
  // The counts add up to 40, so 18 users are 45 percent. The longest bar is 45 characters, which
  // makes a bar here simply its percentage rounded down: 12.5 gives 12.
  return table_of({1, 1, 2, 3, 18, 5, 3, 2, 2, 1, 1, 1},
                  {2.5, 2.5, 5, 7.5, 45, 12.5, 7.5, 5, 5, 2.5, 2.5, 2.5},
                  {2, 2, 5, 7, 45, 12, 7, 5, 5, 2, 2, 2});
}

// Every user in group `group`.
GroupTable lone_group(int group, float users) {
  GroupTable groups;
  // The only group with users is also the largest, hence 100 percent and the full bar of 45. The
  // other groups keep the zeros of a default-constructed table.
  groups[group] = {users, 100, 45};
  return groups;
}

Configuration board(std::string name, std::string top = "", std::string bottom = "") {
  Configuration configuration;
  configuration.board_name = std::move(name);
  configuration.screen_base = "AGES";
  configuration.top_line = std::move(top);
  configuration.bottom_line = std::move(bottom);
  return configuration;
}

std::string plain(const Configuration& configuration, const GroupTable& groups) {
  return compose_screen(configuration, groups, plain_palette());
}

std::string ansi(const Configuration& configuration, const GroupTable& groups) {
  return compose_screen(configuration, groups, ansi_palette());
}

// Holds only for input that fails under both palettes; a case that depends on the bytes of the
// colour sequences needs its own check. ASSERT_TRUE leaves this helper alone, not the calling
// test, and protects the dereferences after it.
void expect_illegal_function_call(const Configuration& configuration, const GroupTable& groups) {
  for (const AnsiPalette& palette : {ansi_palette(), plain_palette()}) {
    const std::optional<RunFailure> failure =
        failure_of([&] { compose_screen(configuration, groups, palette); });
    ASSERT_TRUE(failure) << "no failure";
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kIllegalFunctionCall));
    EXPECT_EQ(failure->site(), FailureSite::kComposeScreen);
  }
}

TEST(ScreenLayoutTest, ExampleBoardMatchesTheGoldenScreens) {
  const Configuration example = board("The Example Board");
  EXPECT_EQ(ansi(example, example_groups()), read_golden("example_board.ANS"));
  EXPECT_EQ(plain(example, example_groups()), read_golden("example_board.BBS"));
}

// The boards cover the extremes: an empty name, the longest name that fits, a top line far wider
// than the table, control bytes, the largest count that fits and percentages just above 0 and just
// below 100.
TEST(ScreenLayoutTest, RemovingThePaletteFromTheAnsiScreenGivesThePlainOne) {
  const struct {
    Configuration configuration;
    GroupTable groups;
  } boards[] = {
      {board("The Example Board"), example_groups()},
      {board("", "", ""), lone_group(0, 1)},
      {board(std::string(52, 'N'), "Welcome, caller!", "Press any key"), lone_group(11, 16383)},
      {board("Odd", std::string(300, '='), "\x01\x02 bye \x07"),
       table_of({0, 9999999, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
                {0, 99.99999f, 0, 1e-5f, 0, 0, 0, 0, 0, 0, 0, 0},
                {0, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const auto& [configuration, groups] : boards) {
    SCOPED_TRACE(configuration.board_name);
    // without_palette gives no value when it meets an ESC outside the palette; the substitute text
    // then shows up in the failure message.
    EXPECT_EQ(without_palette(ansi(configuration, groups)).value_or("<an ESC not of the palette>"),
              plain(configuration, groups));
  }
}

TEST(ScreenLayoutTest, EveryLineEndsInCrLfAndNothingSurroundsTheScreen) {
  const std::string screen = ansi(board("The Example Board", "top", "bottom"), example_groups());
  // White takes five bytes, so 5 + 3 reach the end of "top", and 5 + 6 + 2 reach back over
  // "bottom" and its CR LF.
  EXPECT_EQ(screen.substr(0, 8), "\x1b[37mtop");
  EXPECT_EQ(screen.substr(screen.size() - 13), "\x1b[37mbottom\r\n");
  EXPECT_EQ(screen.find('\x1a'), std::string::npos);
  EXPECT_EQ(lines_of(screen).size(), 21u);
  EXPECT_EQ(lines_of(plain(board(""), GroupTable{})).size(), 21u);
}

// Indent, name and fill share 52 columns. A 17-byte name leaves 35: half is 17.5, floored to 17 in
// front, and the remaining 18 go behind. With the 24 characters of the fixed text, the two borders
// and the leading blank, the line is 79 wide.
TEST(ScreenLayoutTest, TitleIsCentredWithTheOddBlankOnTheRight) {
  const struct {
    std::size_t length;
    int indent;
    int fill;
  } cases[] = {{0, 26, 26}, {17, 17, 18}, {51, 0, 1}, {52, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string name(c.length, 'B');
    EXPECT_EQ(title_indent(c.length), static_cast<float>(c.indent));
    const std::string title = lines_of(plain(board(name), example_groups()))[2];
    EXPECT_EQ(title, " " + kBorder + std::string(c.indent, ' ') + name +
                         " presents CALLERS BY AGE" + std::string(c.fill, ' ') + kBorder);
    EXPECT_EQ(title.size(), 79u);
  }
  // (52 - 53) / 2 is -0.5, and flooring gives -1. Truncating towards zero would give 0 and let a
  // name through that is one byte too long.
  EXPECT_EQ(title_indent(53), -1.0f);
}

// The sequences for the name and for the text behind it are written even with no name between
// them, so they meet. The left border has no sequence of its own and takes the colour already in
// force.
TEST(ScreenLayoutTest, EmptyBoardNamePutsCyanAndWhiteSideBySide) {
  const std::string title = lines_of(ansi(board(""), example_groups()))[2];
  EXPECT_EQ(title, " " + kBorder + std::string(26, ' ') +
                       "\x1b[36m\x1b[37m presents CALLERS BY AGE" + std::string(26, ' ') +
                       "\x1b[34m" + kBorder);
}

TEST(ScreenLayoutTest, BoardNameOver52BytesIsIllegalFunctionCall) {
  expect_illegal_function_call(board(std::string(53, 'B')), example_groups());
  expect_illegal_function_call(board(std::string(300, 'B')), example_groups());
}

TEST(ScreenLayoutTest, GroupWithoutUsersHasAnEmptyBarAndZeroPercent) {
  const std::vector<std::string> lines = lines_of(plain(board("B"), lone_group(4, 7)));
  // The bar field is 46 columns and the percentage field 5, followed by one blank. "0.0%" has four
  // characters, so it gets one more blank in front.
  EXPECT_EQ(lines[6], " " + kBorder + " 9 and under " + kBorder + "      0 " + kBorder + " " +
                          std::string(46, ' ') + " 0.0% " + kBorder);
}

TEST(ScreenLayoutTest, FullBarKeepsOneBlankBeforeItsPercentage) {
  const std::vector<std::string> lines = lines_of(plain(board("B"), example_groups()));
  // Column 25 follows the leading blank, the border, the 13-column label, the second border, the
  // 8-column count and the third border. The cell runs 53 columns up to the right border.
  const std::string bar_cell = lines[10].substr(25, 53);
  EXPECT_EQ(bar_cell, " " + std::string(45, kBar[0]) + " 45.0% ");
}

TEST(ScreenLayoutTest, HundredPercentWidensOnlyItsOwnRow) {
  for (const AnsiPalette& palette : {plain_palette(), ansi_palette()}) {
    const std::vector<std::string> lines =
        lines_of(compose_screen(board("B"), lone_group(7, 1), palette));
    // The colour sequences of a group row add 35 bytes to its 79 columns.
    const std::size_t row_length = palette.blue.empty() ? 79 : 114;
    for (int k = 0; k < kGroupCount; ++k) {
      SCOPED_TRACE(k);
      const std::string& row = lines[6 + k];
      if (k == 7) {
        // "100.0%" does not fit the field of 5. It is written whole behind an extra percent sign,
        // seven characters in all, which pushes the right border out by two.
        EXPECT_EQ(row.size(), row_length + 2);
        EXPECT_TRUE(row.ends_with("%100.0% " + palette.blue + kBorder)) << row;
      } else {
        EXPECT_EQ(row.size(), row_length);
      }
    }
    EXPECT_EQ(lines[18].size(), 79u) << "bottom border keeps its width";
  }
}

TEST(ScreenLayoutTest, LongestCountTextFitsAndALongerOneIsIllegalFunctionCall) {
  GroupTable groups = example_groups();
  groups[2].count = 9999999;
  // Column 16 starts the count cell: seven columns for the number and one blank. Seven digits fill
  // it with no padding, while the 12-character exponent form below would need minus five blanks.
  EXPECT_EQ(lines_of(plain(board("B"), groups))[8].substr(16, 8), "9999999 ");

  groups[2].count = 12345678;  // "1.234568E+07"
  expect_illegal_function_call(board("B"), groups);
}

TEST(ScreenLayoutTest, ConfiguredLinesAreWrittenWholeAndUnbroken) {
  const std::string top(200, 'T');
  const std::string bottom = "bottom " + std::string(150, 'b');
  const std::vector<std::string> lines = lines_of(plain(board("B", top, bottom), example_groups()));
  // Stops the test here if lines are missing, since the indexing below is unchecked.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], top);
  EXPECT_EQ(lines[20], bottom);

  const std::vector<std::string> coloured =
      lines_of(ansi(board("B", top, bottom), example_groups()));
  EXPECT_EQ(coloured[0], "\x1b[37m" + top);
  EXPECT_EQ(coloured[20], "\x1b[37m" + bottom);
}

TEST(ScreenLayoutTest, ControlBytesInConfiguredTextsAreCopiedUnchanged) {
  // The explicit length of 7 is needed because the text holds a zero byte, at which a plain
  // literal would end.
  const std::string top("\x1b[2J\x07\x00\x1a", 7);
  const std::string name = "\x1b[5mBlink\tBoard\x01";
  const std::string bottom = "\x7f\xff\x1b[0m";
  const std::vector<std::string> lines = lines_of(ansi(board(name, top, bottom), example_groups()));
  EXPECT_EQ(lines[0], "\x1b[37m" + top);
  EXPECT_NE(lines[2].find("\x1b[36m" + name + "\x1b[37m presents"), std::string::npos);
  EXPECT_EQ(lines[20], "\x1b[37m" + bottom);
}

TEST(ScreenLayoutTest, BarColoursAlternateAndStandEvenBeforeAnEmptyBar) {
  const GroupTable groups =
      table_of({0, 4, 0, 0, 9, 0, 0, 0, 1, 0, 0, 6}, {0, 20, 0, 0, 45, 0, 0, 0, 5, 0, 0, 30},
               {0, 20, 0, 0, 45, 0, 0, 0, 5, 0, 0, 30});
  const std::vector<std::string> lines = lines_of(ansi(board("B"), groups));
  for (int k = 0; k < kGroupCount; ++k) {
    SCOPED_TRACE(k);
    const std::string colour = k % 2 == 0 ? "\x1b[32m" : "\x1b[35m";
    // Bar and padding always make 46 columns: a bar of 45 leaves one blank, a bar of 5 leaves 41.
    // With a bar of 0 the green or magenta sequence still stands in front of blanks only.
    const int bar = static_cast<int>(groups[k].bar_length);
    const std::string bar_cell = kBorder + " " + colour + std::string(bar, kBar[0]) +
                                 std::string(46 - bar, ' ') + "\x1b[31m";
    EXPECT_NE(lines[6 + k].find(bar_cell), std::string::npos) << lines[6 + k];
  }
}

TEST(ScreenLayoutTest, LineOver32767BytesIsIllegalFunctionCall) {
  // The ANSI line 1 carries the five bytes of white in front of the configured text.
  EXPECT_EQ(lines_of(ansi(board("B", std::string(32762, 'T')), example_groups()))[0].size(),
            32767u);
  EXPECT_EQ(lines_of(plain(board("B", "", std::string(32767, 'b')), example_groups()))[20].size(),
            32767u);
  // 32763 bytes plus the five of white make 32768, one too many. The plain screen would still
  // accept this text, so only the ANSI one is tried.
  EXPECT_EQ(
      failure_number_of([] { ansi(board("B", "", std::string(32763, 'b')), example_groups()); }),
      static_cast<int>(Failure::kIllegalFunctionCall));
  expect_illegal_function_call(board("B", std::string(40000, 'T')), example_groups());
}

}  // namespace
}  // namespace quorbel
