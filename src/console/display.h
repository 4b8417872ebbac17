// The text display as the run sees it: a grid of cells with colours, a cursor
// that may stand one past the last column, and a text window of all rows but
// the last, inside which line ends scroll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorbel {

struct Cell {
  unsigned char character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

// The fit rule of written text: text that does not fit in the rest of a line
// that already holds something starts a new line; on an empty line it is
// written whole. `column` is where the text would start (columns + 1 past the edge).
inline bool starts_new_line(int column, std::size_t size, int columns) {
  const int columns_left = columns + 1 - column;
  return column != 1 && size > static_cast<std::size_t>(columns_left > 0 ? columns_left : 0);
}

class Display {
 public:
  Display(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }  // columns() + 1 past the edge
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  // Grows each time the whole display is blanked, so a view knows to clear.
  unsigned clear_count() const { return clear_count_; }
  // The blank that the last clear() filled the display with.
  const Cell& cleared_cell() const { return cleared_cell_; }

  void clear();
  // Both throw "Illegal function call": past colours 31/15, off the grid. Inline:
  // the progress lines call them for every record.
  void set_colour(int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
      illegal_function_call();
    }
    foreground_ = foreground;
    background_ = background;
  }
  void move_cursor(int row, int column) {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) illegal_function_call();
    cursor_row_ = row;
    cursor_column_ = column;
  }
  // Places the text with the fit rule and wrapping; with line_end a line end follows.
  void write_text(std::string_view text, bool line_end);
  // A plain character stream: CR returns to column 1, LF moves down a row.
  void write_stream(std::string_view bytes);
  void line_end();

 private:
  [[noreturn]] static void illegal_function_call();
  int index(int row, int column) const { return (row - 1) * columns_ + (column - 1); }
  Cell blank() const {
    return {' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
  }
  void put(unsigned char character);
  void line_feed();
  void scroll_window();

  int columns_;
  int rows_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  unsigned clear_count_ = 0;
  Cell cleared_cell_;
  std::vector<Cell> cells_;
};

}  // namespace quorbel
