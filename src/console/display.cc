/*
 * Turns written text into cells of a grid addressed from row 1, column 1. Both ways of writing
 * place characters one at a time, wrapping at the right edge, and every move down goes through one
 * routine that scrolls when the window is full.
 */
#include "console/display.h"

#include <algorithm>

#include "common/run_failure.h"

namespace quorbel {

// At least two rows, since the scrolling window is one row shorter than the display.
Display::Display(int columns, int rows)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 2)),
      cells_(static_cast<std::size_t>(columns_) * rows_) {}

void Display::clear() {
  cleared_cell_ = blank();
  std::fill(cells_.begin(), cells_.end(), cleared_cell_);
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++clear_count_;
}

void Display::illegal_function_call() {
  throw RunFailure(Failure::kIllegalFunctionCall, FailureSite::kConsole);
}

void Display::write_text(std::string_view text, bool with_line_end) {
  if (starts_new_line(cursor_column_, text.size(), columns_)) line_end();
  for (const char byte : text) put(static_cast<unsigned char>(byte));
  if (with_line_end) line_end();
}

void Display::write_stream(std::string_view bytes) {
  for (const char byte : bytes) {
    if (byte == '\r') {
      cursor_column_ = 1;
    } else if (byte == '\n') {
      // Keeps the column, unlike a full line end.
      line_feed();
    } else {
      put(static_cast<unsigned char>(byte));
    }
  }
}

void Display::line_end() {
  line_feed();
  cursor_column_ = 1;
}

void Display::put(unsigned char character) {
  // Wrapping waits for the next character, so a full row alone does not scroll.
  if (cursor_column_ > columns_) line_end();
  Cell& cell = cells_[index(cursor_row_, cursor_column_)];
  cell = blank();
  cell.character = character;
  ++cursor_column_;
}

// Moves down one row; on the window's last row (or the display's last row)
// the window scrolls instead and the last row of the display is left alone.
void Display::line_feed() {
  if (cursor_row_ >= rows_ - 1) {
    scroll_window();
    cursor_row_ = rows_ - 1;
  } else {
    ++cursor_row_;
  }
}

void Display::scroll_window() {
  const int window_rows = rows_ - 1;
  const auto row_start = [this](int row) { return cells_.begin() + index(row, 1); };
  // The copy runs forward to a lower row, so the overlap does no harm.
  std::copy(row_start(2), row_start(window_rows + 1), row_start(1));
  std::fill(row_start(window_rows), row_start(window_rows + 1), blank());
}

}  // namespace quorbel
