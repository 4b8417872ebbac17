// The number conversion of a birth-date piece: a decimal number, or an octal
// one after "&", read from the start of a short text.
#pragma once

#include <string_view>

namespace quorbel {

// Reads the number at the start of `text` and ignores the rest. Blanks, tabs,
// line feeds and carriage returns are skipped; a text without digits gives 0.
// A "%" or "&" type mark after a number that is not a plain whole number stops
// the run with "Type mismatch".

// The same for any text; text_value handles the usual two digits inline,
// since every record has three of them.
double text_value_of_any(std::string_view text);

inline double text_value(std::string_view text) {
  if (text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9') {
    return (text[0] - '0') * 10 + (text[1] - '0');
  }
  return text_value_of_any(text);
}

}  // namespace quorbel
