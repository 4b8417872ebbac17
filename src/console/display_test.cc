/*
 * Checks the Display model, a grid of character cells with a cursor, by writing to it and reading
 * cells and cursor back. Rows and columns count from 1, and the cursor's column may reach 81 on an
 * 80 column display, one past the edge. Each test builds its own display, so no state passes
 * between them. Together they pin down when text moves to the next row, which rows scroll, what
 * clearing leaves behind and which arguments are refused.
 */
#include "console/display.h"

#include <gtest/gtest.h>

#include <string>

#include "common/run_failure.h"
#include "support/failure_of.h"

namespace quorbel {
namespace {

// Trailing blanks are cut, so a blank row gives an empty string and expected texts need no padding
// to 80 columns. Blanks inside the text stay.
std::string row_text(const Display& display, int row) {
  std::string text;
  for (int column = 1; column <= display.columns(); ++column) {
    text += static_cast<char>(display.cell(row, column).character);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct Position {
  int row;
  int column;
};

Position cursor(const Display& display) { return {display.cursor_row(), display.cursor_column()}; }

TEST(DisplayTest, FitRuleMovesTextThatDoesNotFitToTheNextRow) {
  struct Case {
    int start_column;
    std::string text;
    int expected_row;
    int expected_first_column;
  };
  // At column 75 six columns are left (80 - 75 + 1), so six characters stay on row 1 and seven go
  // to row 2 as a whole.
  const Case cases[] = {
      {75, "123456", 1, 75},             // exactly fills columns 75..80
      {75, "1234567", 2, 1},             // one too many: starts on the next row
      {1, std::string(100, 'x'), 1, 1},  // column 1 never moves; the text wraps instead
      {81, "x", 2, 1},                   // past the edge nothing fits
  };
  for (const Case& c : cases) {
    Display display(80, 25);
    display.clear();
    // move_cursor refuses column 81, so the case gets there by filling the row without a line end.
    if (c.start_column == 81) {
      display.write_text(std::string(80, '-'), false);
    } else {
      display.move_cursor(1, c.start_column);
    }
    display.write_text(c.text, false);
    EXPECT_EQ(display.cell(c.expected_row, c.expected_first_column).character,
              static_cast<unsigned char>(c.text[0]))
        << "start column " << c.start_column << ", text length " << c.text.size();
  }
}

TEST(DisplayTest, TextLongerThanARowContinuesAtColumnOne) {
  Display display(80, 25);
  display.clear();
  // 82 characters: 80 fill row 1, "bc" goes to row 2, and the line end then leads to row 3.
  display.write_text(std::string(80, 'a') + "bc", true);
  EXPECT_EQ(row_text(display, 1), std::string(80, 'a'));
  EXPECT_EQ(row_text(display, 2), "bc");
  EXPECT_EQ(cursor(display).row, 3);
  EXPECT_EQ(cursor(display).column, 1);
}

TEST(DisplayTest, ColumnPastTheEdgeIsResolvedByOneLineEnd) {
  Display display(80, 25);
  display.clear();
  display.write_text(std::string(80, 'a'), false);
  EXPECT_EQ(cursor(display).row, 1);
  EXPECT_EQ(cursor(display).column, 81);
  // The pending column 81 and the line end together make one step down, to row 2 and not row 3.
  display.write_text("", true);
  EXPECT_EQ(cursor(display).row, 2);
  EXPECT_EQ(cursor(display).column, 1);
}

TEST(DisplayTest, LineEndOnTheWindowsLastRowScrollsTheWindowOnly) {
  Display display(80, 25);
  display.clear();
  display.move_cursor(25, 1);
  display.write_text("status", false);
  // Written without line ends, so that filling row 24 does not scroll yet.
  for (int row = 1; row <= 24; ++row) {
    display.move_cursor(row, 1);
    display.write_text("row " + std::to_string(row), false);
  }
  // Set only after the rows are filled: background 1 can then appear only in the row that the
  // scroll brings in.
  display.set_colour(15, 1);
  display.move_cursor(24, 10);
  display.write_text("", true);
  EXPECT_EQ(row_text(display, 1), "row 2");
  EXPECT_EQ(row_text(display, 23), "row 24");
  EXPECT_EQ(row_text(display, 24), "");
  EXPECT_EQ(display.cell(24, 1).background, 1) << "new bottom row is blank in the current colours";
  EXPECT_EQ(row_text(display, 25), "status");
  EXPECT_EQ(cursor(display).row, 24);
  EXPECT_EQ(cursor(display).column, 1);
}

TEST(DisplayTest, LineEndOnTheDisplaysLastRowScrollsTheWindowAndKeepsTheLastRow) {
  Display display(80, 25);
  display.clear();
  display.write_text("top", true);
  display.move_cursor(25, 1);
  // The line end on row 25 scrolls rows 1 to 24, which pushes "top" out, and leaves the cursor on
  // row 24, not on row 25.
  display.write_text("last", true);
  EXPECT_EQ(row_text(display, 1), "");
  EXPECT_EQ(row_text(display, 25), "last");
  EXPECT_EQ(cursor(display).row, 24);
}

TEST(DisplayTest, LongFileNameBehindTheProgressLabelStartsOnTheNextRow) {
  Display display(80, 25);
  display.clear();
  display.move_cursor(8, 1);
  // The label takes 22 columns, which leaves 58: the name of 59 characters is one too long and
  // moves down whole.
  display.write_text("Creating Ansi Screen: ", false);
  const std::string name = std::string(55, 'N') + ".ANS";  // 59 characters
  display.write_text(name, true);
  EXPECT_EQ(row_text(display, 8), "Creating Ansi Screen:");
  EXPECT_EQ(row_text(display, 9), name);
  EXPECT_EQ(cursor(display).row, 10);
}

TEST(DisplayTest, ClearBlanksInTheCurrentColoursAndHomesTheCursor) {
  Display display(80, 25);
  display.write_text("old", false);
  display.set_colour(14, 1);
  display.clear();
  EXPECT_EQ(display.cell(1, 1), (Cell{' ', 14, 1}));
  // The opposite corner shows that clearing reaches row 25 too, the row that scrolling leaves
  // alone.
  EXPECT_EQ(display.cell(25, 80), (Cell{' ', 14, 1}));
  EXPECT_EQ(cursor(display).row, 1);
  EXPECT_EQ(cursor(display).column, 1);
}

TEST(DisplayTest, ColourAndCursorOutsideTheirLimitsAreIllegalFunctionCalls) {
  Display display(80, 25);
  const auto expect_illegal = [](auto operation) { EXPECT_EQ(failure_number_of(operation), 5); };
  // 32 and 16 are the first values past the colour limits; the accepted calls at the end of the
  // test use 31 and 15.
  expect_illegal([&] { display.set_colour(32, 0); });
  expect_illegal([&] { display.set_colour(7, 16); });
  expect_illegal([&] { display.move_cursor(0, 1); });
  expect_illegal([&] { display.move_cursor(26, 1); });
  expect_illegal([&] { display.move_cursor(1, 81); });
  display.set_colour(31, 15);
  display.move_cursor(25, 80);
}

TEST(DisplayTest, StreamBytesReturnAndFeedLikeATeletype) {
  Display display(80, 25);
  display.clear();
  // The leading CR LF leaves row 1 empty; the closing one takes the cursor from row 2 to row 3.
  display.write_stream("\r\nFile not found\r\n");
  EXPECT_EQ(row_text(display, 2), "File not found");
  EXPECT_EQ(cursor(display).row, 3);
  EXPECT_EQ(cursor(display).column, 1);
}

}  // namespace
}  // namespace quorbel
