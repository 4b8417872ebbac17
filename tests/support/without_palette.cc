/*
 * Copies a screen byte by byte, skips the palette's sequences and gives up at the first ESC that
 * starts none of them, so a returned text holds no ESC at all.
 */
#include "support/without_palette.h"

namespace quorbel {

std::optional<std::string> without_palette(std::string_view ansi_screen,
                                           const AnsiPalette& palette) {
  const std::string_view sequences[] = {palette.dark_grey, palette.blue,  palette.green,
                                        palette.cyan,      palette.white, palette.magenta,
                                        palette.red,       palette.yellow};
  std::string plain;
  plain.reserve(ansi_screen.size());
  for (std::size_t at = 0; at < ansi_screen.size();) {
    if (ansi_screen[at] != '\x1b') {
      plain += ansi_screen[at++];
      continue;
    }
    std::size_t matched = 0;
    for (const std::string_view sequence : sequences) {
      // Every text starts with an empty sequence, so one left in would set `matched` back to 0
      // after a real match.
      if (!sequence.empty() && ansi_screen.substr(at).starts_with(sequence)) {
        matched = sequence.size();
      }
    }
    if (matched == 0) return std::nullopt;
    at += matched;
  }
  return plain;
}

}  // namespace quorbel
