// The number conversion of a birth-date piece: a decimal number, or an octal
// one after "&", read from the start of a short text.
#pragma once

#include <string_view>

namespace quorbel {

// Reads the number at the start of `text` and ignores the rest. Blanks, tabs,
// line feeds and carriage returns are skipped; a text without digits gives 0.
// A "%" or "&" type mark after a number that is not a plain whole number stops
// the run with "Type mismatch".
double text_value(std::string_view text);

}  // namespace quorbel
