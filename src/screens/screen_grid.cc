/*
 * Replays the screen's bytes on a grid. screen_grid goes through them once, sorting them into
 * escape sequences, line controls and glyphs, while GridWriter keeps the cursor and current
 * colours between calls, so a sequence affects only cells drawn after it.
 */
#include "screens/screen_grid.h"

#include <cstddef>

namespace quorbel {
namespace {

constexpr char kEscape = '\x1b';
constexpr std::uint8_t kDefaultForeground = 7;
constexpr std::uint8_t kBoldOffset = 8;

// Between calls column_ stays below kScreenColumns, because put wraps at once. row_ may lie one
// past the last row, which is why grow_to runs before a cell is written.
class GridWriter {
 public:
  // A row exists once something is drawn on it or a line end leaves it, so the
  // line end after the last line opens none.
  std::vector<ScreenRow> take() { return std::move(rows_); }

  void put(unsigned char character) {
    grow_to(row_);
    // Replaces what the cell held, so after a carriage return the row is overwritten: ab, CR, c
    // leaves cb.
    rows_[row_][column_] = {character, foreground(), background_};
    // The wrap comes with the 80th character, not the 81st, so a line end after exactly 80
    // characters leaves an empty row behind.
    if (++column_ == kScreenColumns) new_line();
  }
  void carriage_return() { column_ = 0; }
  void new_line() {
    grow_to(row_);
    ++row_;
    column_ = 0;
  }

  // Bold is kept apart from the colour and so outlasts a colour change: 1, 30 and then 37 gives
  // entry 8, then 15. Codes without a branch change nothing.
  void select(int rendition) {
    if (rendition == 0) {
      colour_ = kDefaultForeground;
      background_ = 0;
      bold_ = false;
    } else if (rendition == 1) {
      bold_ = true;
    } else if (rendition == 22) {
      bold_ = false;
    } else if (rendition >= 30 && rendition <= 37) {
      colour_ = static_cast<std::uint8_t>(rendition - 30);
    } else if (rendition == 39) {
      colour_ = kDefaultForeground;
    } else if (rendition >= 40 && rendition <= 47) {
      background_ = static_cast<std::uint8_t>(rendition - 40);
    } else if (rendition == 49) {
      background_ = 0;
    }
  }

 private:
  std::uint8_t foreground() const {
    return static_cast<std::uint8_t>(colour_ + (bold_ ? kBoldOffset : 0));
  }
  void grow_to(std::size_t row) {
    if (rows_.size() <= row) rows_.resize(row + 1);
  }

  std::vector<ScreenRow> rows_;
  std::size_t row_ = 0;
  int column_ = 0;
  std::uint8_t colour_ = kDefaultForeground;
  std::uint8_t background_ = 0;
  bool bold_ = false;
};

bool final_byte(char byte) { return byte >= '@' && byte <= '~'; }

// Applies the SGR parameters of a sequence "ESC [ parameters m".
void select_renditions(std::string_view parameters, GridWriter& grid) {
  // Starting from 0 makes an omitted parameter a reset, also after a trailing semicolon.
  int value = 0;
  for (const char byte : parameters) {
    if (byte >= '0' && byte <= '9') {
      // The bound keeps a long run of digits from overflowing: the value stops at 9999 or less,
      // and nothing from 1000 up matches a rendition.
      if (value < 1000) value = value * 10 + (byte - '0');
    } else if (byte == ';') {
      grid.select(value);
      value = 0;
    }
  }
  grid.select(value);  // "ESC [ m" is SGR 0
}

}  // namespace

std::vector<ScreenRow> screen_grid(std::string_view screen) {
  GridWriter grid;
  std::size_t at = 0;
  while (at < screen.size()) {
    const char byte = screen[at];
    if (byte == kEscape && at + 1 < screen.size() && screen[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < screen.size() && !final_byte(screen[end])) ++end;
      if (end == screen.size()) break;  // an unfinished sequence shows nothing
      if (screen[end] == 'm') select_renditions(screen.substr(at + 2, end - at - 2), grid);
      at = end + 1;
      continue;
    }
    if (byte == '\r') {
      grid.carriage_return();
    } else if (byte == '\n') {
      grid.new_line();
    } else {
      grid.put(static_cast<unsigned char>(byte));
    }
    ++at;
  }
  return grid.take();
}

}  // namespace quorbel
