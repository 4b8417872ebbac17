// Code page 437, the character set of the bulletin and of the board's files.
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// The Unicode character the PC text display draws for a code page 437 byte.
// Control bytes get their glyphs too (27 is a left arrow, 7 a bullet), so
// nothing shown through this is obeyed; 0 is drawn as a blank.
char32_t cp437_code_point(unsigned char byte);

// Appends `code_point` (at most U+10FFFF) in UTF-8.
void append_utf8(char32_t code_point, std::string& out);

// Code page 437 text in UTF-8, every byte as its glyph: text for a page or a
// file that names the board, never obeyed as a control.
std::string cp437_text_as_utf8(std::string_view text);

// UTF-8 text (a BBS package's JSON or HJSON settings) in code page 437: each
// character with a printable code page 437 form becomes its byte, anything
// else (controls, characters it lacks, malformed bytes) becomes "?".
std::string cp437_from_utf8(std::string_view text);

}  // namespace quorbel
