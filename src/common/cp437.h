// Code page 437, the character set of the PC text display and of DOS file names.
#pragma once

namespace quorbel {

// The Unicode code point of a code page 437 byte: the glyph the PC draws for it
// (a smiley for 0x01, a house for 0x7F, a no-break space for 0xFF); 0x00 is U+0000.
char32_t cp437_code_point(unsigned char byte);

}  // namespace quorbel
