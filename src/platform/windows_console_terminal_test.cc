/*
 * Runs ConsoleTerminal against an in-memory grid instead of a console. Each case gives the screen
 * and the terminal the same size, writes bytes, and compares the resulting cells, cursor or scroll
 * count. The grid keeps its cells in one flat vector, row after row, so fills can run on into
 * later rows and a scroll drops cells from the front.
 */
#include "platform/windows_console_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorbel {
namespace {

// A console window as a grid of cells, with what the terminal last asked of the cursor.
class GridScreen : public ConsoleScreen {
 public:
  // Cells start as ConsoleCell's defaults, a space with attribute 7, so untouched cells read as
  // blanks.
  GridScreen(int columns, int rows)
      : columns_(columns), cells_(static_cast<std::size_t>(columns) * rows) {}

  void write_cells(int row, int column, const ConsoleCell* cells, int count) override {
    // The flat vector would let an overlong run spill into the next row unnoticed. A failed
    // assertion returns before any cell is written.
    ASSERT_LE(column + count, columns_) << "a run of cells never leaves its row";
    for (int i = 0; i < count; ++i) at(row, column + i) = cells[i];
  }
  void fill(int row, int column, int count, ConsoleCell blank) override {
    for (int i = row * columns_ + column; i < row * columns_ + column + count; ++i) {
      // The checked at() throws when a fill reaches past the grid, so a wrong count cannot pass
      // silently.
      cells_.at(static_cast<std::size_t>(i)) = blank;
    }
  }
  void scroll_up(ConsoleCell blank) override {
    // Dropping the first row and adding a blank one keeps the size, and every remaining row's
    // index falls by one.
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.insert(cells_.end(), static_cast<std::size_t>(columns_), blank);
    ++scrolls;
  }
  void place_cursor(int row, int column) override {
    cursor_row = row;
    cursor_column = column;
  }
  void show_cursor(bool shown) override { cursor_shown = shown; }

  ConsoleCell& at(int row, int column) {
    return cells_.at(static_cast<std::size_t>(row * columns_ + column));
  }
  // The characters of a row, trailing blanks removed (all below U+0100 in these cases).
  std::string text(int row) {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      text += static_cast<char>(at(row, column).character);
    }
    // For a row of blanks the search returns npos, and npos + 1 wraps to 0, which gives an empty
    // string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> texts() {
    std::vector<std::string> rows;
    for (int row = 0; row < static_cast<int>(cells_.size()) / columns_; ++row) {
      rows.push_back(text(row));
    }
    return rows;
  }

  // Stays -1 until the terminal first places the cursor, which tells "never placed" from a real
  // position.
  int cursor_row = -1;
  int cursor_column = -1;
  bool cursor_shown = true;
  int scrolls = 0;

 private:
  int columns_;
  std::vector<ConsoleCell> cells_;
};

// The expected values hold the background in the high digit: 105 is bright background 5 over the
// default foreground 7, so 0xD7. In 0;97;41;5 the final 5 changes nothing and leaves 0x4F.
TEST(ConsoleTerminalTest, ColoursSelectTheConsoleAttributes) {
  struct Case {
    std::string sequence;
    std::uint16_t attribute;
  };
  // The console's colour bits run blue, green, red; ANSI's red, green, blue.
  const Case cases[] = {
      {"\x1b[0m", 0x07},
      {"\x1b[31m", 0x04},
      {"\x1b[34m", 0x01},
      {"\x1b[33;44m", 0x16},
      {"\x1b[0;96;40m", 0x0B},
      {"\x1b[0;97;41;5m", 0x4F},
      {"\x1b[93m", 0x0E},
      {"\x1b[105m", 0xD7},
      {"\x1b[1;32m", 0x0A},
      {"\x1b[1;32;22m", 0x02},
      {"\x1b[35;42m\x1b[39m", 0x27},
      {"\x1b[35;42m\x1b[49m", 0x05},
      {"\x1b[35;42m\x1b[m", 0x07},
      {"\x1b[35;42;0m", 0x07},
  };
  for (const Case& c : cases) {
    // A fresh terminal for each case keeps colours from carrying over to the next.
    GridScreen screen(10, 3);
    ConsoleTerminal terminal(screen, 10, 3, 0x07, 0, 0);
    terminal.write(c.sequence + "X");
    // The failure text drops the leading ESC so that the sequence can be read.
    EXPECT_EQ(screen.at(0, 0), (ConsoleCell{u'X', c.attribute})) << c.sequence.substr(1);
  }
}

TEST(ConsoleTerminalTest, CursorPositionsAreHeldInsideTheWindow) {
  struct Case {
    std::string sequence;
    int row;
    int column;
  };
  const Case cases[] = {{"\x1b[3;5H", 2, 4},   {"\x1b[H", 0, 0},
                        {"\x1b[2H", 1, 0},     {"\x1b[;4H", 0, 3},
                        {"\x1b[99;99H", 4, 9}, {"\x1b[0;0f", 0, 0},
                        {"\x1b[4;2f", 3, 1},   {"\x1b[99999999999;2H", 4, 1}};
  for (const Case& c : cases) {
    GridScreen screen(10, 5);
    // Starting at (2, 2), which no case expects, makes an ignored sequence show up as an X in the
    // wrong place.
    ConsoleTerminal terminal(screen, 10, 5, 0x07, 2, 2);
    terminal.write(c.sequence + "X");
    EXPECT_EQ(screen.at(c.row, c.column).character, u'X') << c.sequence.substr(1);
  }
}

TEST(ConsoleTerminalTest, TheConsoleCursorEndsWhereTheTerminalsStands) {
  GridScreen screen(10, 5);
  ConsoleTerminal terminal(screen, 10, 5, 0x07, 0, 0);
  // The position is row 1, column 2 counted from 0, so three characters leave the cursor at column
  // 5.
  terminal.write("\x1b[?25l\x1b[2;3Habc");
  EXPECT_FALSE(screen.cursor_shown);
  EXPECT_EQ(screen.cursor_row, 1);
  EXPECT_EQ(screen.cursor_column, 5);
  terminal.write("\x1b[0m\x1b[?25h");
  EXPECT_TRUE(screen.cursor_shown);
  // The carriage return resets the column and the line feed moves down one row, from (1, 5) to (2,
  // 0).
  terminal.write("\r\n");
  EXPECT_EQ(screen.cursor_row, 2);
  EXPECT_EQ(screen.cursor_column, 0);
}

TEST(ConsoleTerminalTest, ClearingBlanksTheWindowInTheSelectedColours) {
  GridScreen screen(4, 3);
  ConsoleTerminal terminal(screen, 4, 3, 0x07, 0, 0);
  // Eleven letters fill all but the last of the twelve cells, so nothing wraps or scrolls.
  terminal.write("abcdefghijk");
  // The colours are selected before the erase because blanks take the current attribute: white on
  // blue is 0x17.
  terminal.write("\x1b[0;37;44m\x1b[H\x1b[2J");
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(screen.at(row, column), (ConsoleCell{u' ', 0x17})) << row << "," << column;
    }
  }
  // From the cursor on, and up to the cursor.
  terminal.write("\x1b[0mabcdefghijk\x1b[2;2H\x1b[J");
  // The text began at the top left because erasing left the cursor there. ESC[2;2H is offset 5, so
  // cells 5 to 11 are blanked and "e" at offset 4 remains.
  EXPECT_EQ(screen.texts(), (std::vector<std::string>{"abcd", "e", ""}));
  terminal.write("\x1b[Habcdefghijk\x1b[2;2H\x1b[1J");
  // Cells 0 to 5 are blanked, including the cursor's own, so "gh" keeps its place after two
  // blanks.
  EXPECT_EQ(screen.texts(), (std::vector<std::string>{"", "  gh", "ijk"}));
}

TEST(ConsoleTerminalTest, TheLastColumnWrapsOnlyWhenTheNextCharacterComes) {
  GridScreen screen(4, 2);
  ConsoleTerminal terminal(screen, 4, 2, 0x07, 0, 0);
  terminal.write("\x1b[2;1Hwxyz");
  EXPECT_EQ(screen.scrolls, 0) << "the bottom right cell is written without a scroll";
  EXPECT_EQ(screen.texts(), (std::vector<std::string>{"", "wxyz"}));
  EXPECT_EQ(screen.cursor_row, 1);
  // The cursor stays on the last column while the wrap is pending.
  EXPECT_EQ(screen.cursor_column, 3);
  // This character triggers the wrap: the bottom row scrolls up, and "!" starts the new one.
  terminal.write("!");
  EXPECT_EQ(screen.scrolls, 1);
  EXPECT_EQ(screen.texts(), (std::vector<std::string>{"wxyz", "!"}));
  // A line end, like a cursor move, cancels the pending wrap.
  terminal.write("\x1b[1;1Habcd\r\nef");
  // Had the wrap stayed pending after the line feed, "e" would have caused another one at the
  // bottom and scrolled "abcd" away.
  EXPECT_EQ(screen.texts(), (std::vector<std::string>{"abcd", "ef"}));
}

TEST(ConsoleTerminalTest, LineEndsScrollAtTheBottomAndControlsMoveTheCursor) {
  GridScreen screen(12, 3);
  ConsoleTerminal terminal(screen, 12, 3, 0x07, 0, 0);
  terminal.write("one\r\ntwo\r\nthree\r\nfour\r\n");
  // With three rows, the line ends after "three" and "four" each scroll once; the first two only
  // move down.
  EXPECT_EQ(screen.scrolls, 2);
  EXPECT_EQ(screen.texts(), (std::vector<std::string>{"three", "four", ""}));
  terminal.write("ab\bc\td\x07");
  // The backspace lets "c" replace "b", the tab goes from column 2 to 8, and "d" leaves the cursor
  // at 9. The bell moves nothing.
  EXPECT_EQ(screen.text(2), "ac      d");
  EXPECT_EQ(screen.cursor_column, 9);
}

// In the last case E2 95 is broken off by ESC and shown as two glyphs; the sequence then goes home
// and "x" replaces the first, leaving U+00F2.
TEST(ConsoleTerminalTest, Utf8BecomesCharactersAndStrayBytesCodePage437) {
  struct Case {
    std::string name;
    std::vector<std::string> writes;
    std::u16string shown;
  };
  const Case cases[] = {
      {"box drawing", {"\xE2\x95\x94\xE2\x95\x90"}, u"\u2554\u2550"},
      {"split between writes", {"\xE2", "\x95", "\x97!"}, u"\u2557!"},
      {"two bytes", {"\xC3\xA9"}, u"\u00E9"},
      {"beyond one UTF-16 unit", {"\xF0\x9F\x98\x80."}, u"\uFFFD."},
      {"a lone code page 437 byte",
       {"\x81"
        "ber"},
       u"\u00FCber"},
      {"an unfinished character",
       {"\xE2"
        "A"},
       u"\u0393A"},
      {"an unfinished character before an escape", {"\xE2\x95\x1b[1;1Hx"}, u"x\u00F2"},
  };
  for (const Case& c : cases) {
    GridScreen screen(10, 2);
    ConsoleTerminal terminal(screen, 10, 2, 0x07, 0, 0);
    // Each piece is its own write() call, so a split character must survive in the terminal
    // between calls.
    for (const std::string& bytes : c.writes) terminal.write(bytes);
    std::u16string shown;
    // Reading stops at the first blank, so the expected text needs no padding.
    for (int column = 0; column < 10 && screen.at(0, column).character != u' '; ++column) {
      shown += screen.at(0, column).character;
    }
    EXPECT_TRUE(shown == c.shown) << c.name;
  }
}

TEST(ConsoleTerminalTest, SequencesSplitOrUnknownLeaveNoTrace) {
  GridScreen screen(10, 3);
  ConsoleTerminal terminal(screen, 10, 3, 0x07, 0, 0);
  // The sequence is cut after its introducer and again after a separator, so both the state and
  // the parameters read must be kept.
  terminal.write("\x1b[");
  terminal.write("2;");
  terminal.write("3Ha");
  EXPECT_EQ(screen.at(1, 2).character, u'a');
  terminal.write(
      "\x1b[5A\x1b[>1c\x1b"
      "7b\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;31mc");
  EXPECT_EQ(screen.texts(), (std::vector<std::string>{"", "  abc", ""}));
  // The 31 comes after the sixteenth parameter; had it been applied, the attribute would be 0x04.
  EXPECT_EQ(screen.at(1, 4).attribute, 0x07) << "parameters past the sixteenth are dropped";
}

}  // namespace
}  // namespace quorbel
