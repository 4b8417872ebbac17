#include "screens/screen_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quorbel {
namespace {

// Row `row` as "character/foreground/background" for each of its first `count` cells.
std::string cells(const std::vector<ScreenRow>& grid, std::size_t row, int count) {
  std::string out;
  for (int column = 0; column < count; ++column) {
    const ScreenCell& cell = grid.at(row)[column];
    out += static_cast<char>(cell.character);
    out += "/" + std::to_string(cell.foreground) + "/" + std::to_string(cell.background) + " ";
  }
  return out;
}

TEST(ScreenGridTest, SequencesColourTheCellsAfterThem) {
  struct Case {
    const char* name;
    std::string screen;
    std::string first_cells;  // of the first row
  };
  const Case cases[] = {
      {"default colours", "ab", "a/7/0 b/7/0 "},
      {"foreground", "\x1b[34ma\x1b[31mb", "a/4/0 b/1/0 "},
      // The credit line's bold black stays bold for the white after it.
      {"bold lasts", "\x1b[1;30ma\x1b[37mb", "a/8/0 b/15/0 "},
      {"bold ended", "\x1b[1;33ma\x1b[22mb", "a/11/0 b/3/0 "},
      {"background", "\x1b[44ma\x1b[49mb", "a/7/4 b/7/0 "},
      {"reset", "\x1b[1;32;41ma\x1b[0mb", "a/10/1 b/7/0 "},
      {"empty parameters reset", "\x1b[35ma\x1b[mb", "a/5/0 b/7/0 "},
      {"default foreground", "\x1b[36ma\x1b[39mb", "a/6/0 b/7/0 "},
      {"other sequences skipped", "\x1b[2Ja\x1b[10;5Hb", "a/7/0 b/7/0 "},
      // Drawn, not obeyed: a bell, a lone escape, code page 437 lines.
      {"control bytes drawn", "\a\x1bx\xC4", "\a/7/0 \x1b/7/0 x/7/0 \xC4/7/0 "},
      {"unfinished sequence", "a\x1b[3", "a/7/0  /7/0 "},
  };
  for (const Case& c : cases) {
    const std::vector<ScreenRow> grid = screen_grid(c.screen);
    ASSERT_EQ(grid.size(), 1U) << c.name;
    const auto count = std::count(c.first_cells.begin(), c.first_cells.end(), '/') / 2;
    EXPECT_EQ(cells(grid, 0, static_cast<int>(count)), c.first_cells) << c.name;
  }
}

TEST(ScreenGridTest, LineEndsAndTheLastColumnMakeRows) {
  struct Case {
    const char* name;
    std::string screen;
    std::size_t rows;
  };
  const Case cases[] = {
      {"nothing", "", 0},
      {"the last line end opens no row", "a\r\n", 1},
      {"an empty line counts", "\r\n\r\n", 2},
      {"no final line end", "a\r\nb", 2},
      // The 80th character wraps; the line end after it leaves a blank row.
      {"exactly 80 columns", std::string(80, 'x') + "\r\n", 2},
      {"longer than 80 columns", std::string(100, 'x') + "\r\n", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_grid(c.screen).size(), c.rows) << c.name;
  }
  const std::vector<ScreenRow> wrapped = screen_grid(std::string(79, '-') + "ab\rc");
  EXPECT_EQ(wrapped[0][79].character, 'a');
  EXPECT_EQ(cells(wrapped, 1, 2), "c/7/0  /7/0 ") << "CR returns to the first column";
}

}  // namespace
}  // namespace quorbel
