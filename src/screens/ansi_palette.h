// The eight colour sequences of the ANSI screen, each ESC followed by a Select
// Graphic Rendition text. The plain screen uses the same layout with every
// entry empty.
#pragma once

#include <string>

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

}  // namespace quorbel
