/*
 * Supplies the two palettes a screen is composed with: one joins ESC to each rendition text, the
 * other value-initialises the struct, leaving all eight strings empty.
 */
#include "screens/ansi_palette.h"

namespace quorbel {
namespace {

std::string escape(const char* rendition) { return std::string("\x1b") + rendition; }

}  // namespace

AnsiPalette ansi_palette() {
  return AnsiPalette{
      .dark_grey = escape("[1;30m"),
      .blue = escape("[34m"),
      .green = escape("[32m"),
      .cyan = escape("[36m"),
      .white = escape("[37m"),
      .magenta = escape("[35m"),
      .red = escape("[31m"),
      .yellow = escape("[33m"),
  };
}

AnsiPalette plain_palette() { return AnsiPalette{}; }

}  // namespace quorbel
