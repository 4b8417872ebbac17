// The eight colour sequences of the ANSI screen, each ESC followed by a Select
// Graphic Rendition text. The plain screen uses the same layout with every
// entry empty.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorbel {

struct AnsiPalette {
  std::string dark_grey;  // ESC "[1;30m": bold black, shown as dark grey
  std::string blue;       // ESC "[34m"
  std::string green;      // ESC "[32m"
  std::string cyan;       // ESC "[36m"
  std::string white;      // ESC "[37m"
  std::string magenta;    // ESC "[35m"
  std::string red;        // ESC "[31m"
  std::string yellow;     // ESC "[33m"
};

// Built once per run, before any screen is written.
AnsiPalette ansi_palette();

// Every entry empty: composing with it gives the plain screen.
AnsiPalette plain_palette();

// The sixteen colours a PC text screen (and ansilove) draws those sequences in,
// in SGR order: entry n for colour 30 + n, entry n + 8 for it in bold. The bold
// black of the credit line is entry 8, dark grey.
inline constexpr std::array<std::string_view, 16> kScreenColours{
    "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
    "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF",
};

}  // namespace quorbel
