// Code page 437, the character set of the bulletin and of the board's files.
#pragma once

namespace quorbel {

// The Unicode character the PC text display draws for a code page 437 byte.
// Control bytes get their glyphs too (27 is a left arrow, 7 a bullet), so
// nothing shown through this is obeyed; 0 is drawn as a blank.
char32_t cp437_code_point(unsigned char byte);

}  // namespace quorbel
