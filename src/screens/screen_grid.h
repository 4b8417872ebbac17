// The ANSI screen as a PC text display draws it: each byte a cell of an
// 80-column grid, coloured by the SGR sequences before it. The web page is
// drawn from this, so that it shows what a caller's terminal shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorbel {

inline constexpr int kScreenColumns = 80;

struct ScreenCell {
  unsigned char character = ' ';  // code page 437
  std::uint8_t foreground = 7;    // index into kScreenColours
  std::uint8_t background = 0;
  bool operator==(const ScreenCell&) const = default;
};

using ScreenRow = std::array<ScreenCell, kScreenColumns>;

// CR goes back to the first column, LF starts the next row, a character in the
// last column wraps, as on a terminal. SGR 0, 1, 22, 30-37, 39, 40-47 and 49 set
// the colours; any other sequence is skipped; any other byte, control bytes
// included, is drawn as its glyph. The rows end with the last one anything was
// drawn on or moved to before the screen's final line end.
std::vector<ScreenRow> screen_grid(std::string_view screen);

}  // namespace quorbel
