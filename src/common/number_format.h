// The four text renderings through which every single-precision figure (ages,
// counts, record numbers, percentages) reaches the console and the screens.
// Rounding is on the exact decimal value of the single, ties away from zero.
#pragma once

#include <string>

namespace quorbel {

// Sign position ("-" or a blank), then at most seven significant digits in
// fixed form ("29.53846", ".5") or exponent form ("1.234568E+07").
std::string number_text(float value);

// number_text without its leading blanks: the count cell of a screen row.
std::string count_text(float value);

// number_text followed by one blank: numbers shown on the console.
std::string printed_number(float value);

// The value rounded to one decimal in the pattern "##.#"; a value that does
// not fit gets a leading "%" and a wider field ("%100.0").
std::string percent_field(float value);

}  // namespace quorbel
