/*
 * Turns the difference between a Display and the picture last sent into escape sequences. render
 * handles a clear first, then walks the visible cells and sends the changed ones, using move_to
 * and select_colours to leave out sequences the terminal does not need. All of this rests on the
 * remembered cells, colours and cursor, so the bytes appended to the output must reach the
 * terminal completely and in order.
 */
#include "console/terminal_view.h"

#include <algorithm>

#include "common/cp437.h"

namespace quorbel {
namespace {

// PC colour number (0..7) to the ANSI colour number of the same hue.
constexpr int kAnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// For values from 0 up. The digits come out last first and are then appended in reverse; the do
// loop makes 0 give "0".
void append_number(int value, std::string& out) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (length > 0) out += digits[--length];
}

}  // namespace

// Takes the display's present contents as already shown, so the first render sends only later
// changes. The clamp keeps at least one row and column even if the window reports 0.
TerminalView::TerminalView(const Display& display, TerminalSize window)
    : columns_(display.columns()),
      visible_columns_(std::clamp(window.columns, 1, display.columns())),
      visible_rows_(std::clamp(window.rows, 1, display.rows())),
      shown_(static_cast<std::size_t>(display.columns()) * display.rows()) {
  for (int row = 1; row <= display.rows(); ++row) {
    for (int column = 1; column <= columns_; ++column) {
      shown_[(row - 1) * columns_ + column - 1] = display.cell(row, column);
    }
  }
  clears_seen_ = display.clear_count();
}

std::string_view TerminalView::start_sequence() { return "\x1b[?25l"; }

std::string_view TerminalView::restore_sequence() { return "\x1b[0m\x1b[?25h"; }

void TerminalView::move_to(int row, int column, std::string& out) {
  // An unknown position is -1, which equals no real row or column, so the sequence is then sent.
  if (row == cursor_row_ && column == cursor_column_) return;
  out += "\x1b[";
  append_number(row, out);
  out += ';';
  append_number(column, out);
  out += 'H';
  cursor_row_ = row;
  cursor_column_ = column;
}

// Foreground 11 on background 0 gives "0;96;40": 11 & 7 is 3, whose hue is 6, and 90 + 6 is 96.
// Foreground 27 gives the same with ";5" added.
void TerminalView::select_colours(const Cell& cell, std::string& out) {
  if (cell.foreground == shown_foreground_ && cell.background == shown_background_) return;
  const int foreground = cell.foreground & 15;
  // The leading 0 resets the attributes; without it the blinking of an earlier cell would carry
  // over.
  out += "\x1b[0;";
  append_number((foreground < 8 ? 30 : 90) + kAnsiHue[foreground & 7], out);
  out += ';';
  append_number((cell.background < 8 ? 40 : 100) + kAnsiHue[cell.background & 7], out);
  if (cell.foreground >= 16) out += ";5";  // foregrounds 16..31 blink
  out += 'm';
  shown_foreground_ = cell.foreground;
  shown_background_ = cell.background;
}

void TerminalView::render(const Display& display, std::string& out) {
  // Compares counts, so several clears between two frames cost one erase.
  if (display.clear_count() != clears_seen_) {
    // Blank the terminal in the colours the display was cleared with; the
    // cells written since then follow as changes.
    const Cell& blank = display.cleared_cell();
    select_colours(blank, out);
    out += "\x1b[H\x1b[2J";
    cursor_row_ = 1;
    cursor_column_ = 1;
    // Covers the cells outside the window too, so that shown_ stays a full picture of the display.
    std::fill(shown_.begin(), shown_.end(), blank);
    clears_seen_ = display.clear_count();
  }
  for (int row = 1; row <= visible_rows_; ++row) {
    for (int column = 1; column <= visible_columns_; ++column) {
      const Cell& cell = display.cell(row, column);
      Cell& shown = shown_[(row - 1) * columns_ + column - 1];
      // Skipped cells leave the cursor behind, and the next changed cell makes move_to send a
      // position; neighbouring changed cells need none.
      if (cell == shown) continue;
      move_to(row, column, out);
      select_colours(cell, out);
      append_utf8(cp437_code_point(cell.character), out);
      shown = cell;
      // Past the last column the terminal's own cursor state is not to be trusted.
      cursor_column_ = column < visible_columns_ ? column + 1 : -1;
    }
  }
  // The display's cursor may stand at column 81 or outside a small window; it is then shown at the
  // nearest visible edge.
  move_to(std::min(display.cursor_row(), visible_rows_),
          std::min(display.cursor_column(), visible_columns_), out);
}

}  // namespace quorbel
