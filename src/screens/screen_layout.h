// The one layout of the bulletin screen, shared by the ANSI and the plain
// file: a 21-line box-drawn table in code page 437 line characters with a row
// per age group. The ANSI file is this layout with the palette's colour
// sequences inserted; with every palette entry empty it is the plain file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/configuration.h"
#include "screens/ansi_palette.h"
#include "stats/age_groups.h"

namespace quorbel {

// Line 20 of both screens, behind 16 blanks and the program's name and version.
inline constexpr std::string_view kCreditText = " - Caller age statistics for your BBS";

// Blanks in front of the board name in the title row: (52 - L) / 2 floored,
// L being the name's length in bytes. Negative for a name over 52 bytes.
float title_indent(std::size_t board_name_length);

// The whole screen, every line ending in CR LF and nothing before or after.
// A negative count of blanks (a board name over 52 bytes, a count text over
// 7 characters) or a line over 32767 bytes is "Illegal function call".
std::string compose_screen(const Configuration& configuration, const GroupTable& groups,
                           const AnsiPalette& palette);

}  // namespace quorbel
