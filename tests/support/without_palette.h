// Undoes the ANSI screen's colours: the screen with each of the palette's
// eight sequences taken out, which must be the plain screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screens/ansi_palette.h"

namespace quorbel {

// Nothing when an ESC in the screen begins none of the palette's sequences.
std::optional<std::string> without_palette(std::string_view ansi_screen,
                                           const AnsiPalette& palette = ansi_palette());

}  // namespace quorbel
