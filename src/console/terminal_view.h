// Shows a Display on a terminal with ANSI/VT escape sequences. It remembers
// what the terminal shows and sends only the cells that changed, so a frame
// after thousands of rewrites of one row costs one row. A window smaller than
// the display shows the part that fits; the rest is not drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"
#include "platform/terminal.h"

namespace quorbel {

class TerminalView {
 public:
  // `window`: the terminal's size, which may be smaller or larger than the display.
  TerminalView(const Display& display, TerminalSize window);

  // Switches the blinking cursor off while the run writes.
  static std::string_view start_sequence();
  // Puts attributes and the cursor back; safe to send at any moment.
  static std::string_view restore_sequence();

  // Appends to `out` the bytes that make the terminal show `display`, with the
  // cursor where the display's cursor stands.
  void render(const Display& display, std::string& out);

 private:
  void move_to(int row, int column, std::string& out);
  void select_colours(const Cell& cell, std::string& out);

  int columns_;
  int visible_columns_;
  int visible_rows_;
  std::vector<Cell> shown_;
  unsigned clears_seen_ = 0;
  int shown_foreground_ = -1;
  int shown_background_ = -1;
  int cursor_row_ = -1;  // -1: not known (after a write into the last column)
  int cursor_column_ = -1;
};

}  // namespace quorbel
