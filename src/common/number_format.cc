#include "common/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace quorbel {
namespace {

constexpr int kSignificantDigits = 7;
constexpr float kFixedFormLimit = 1e7f;  // 10^kSignificantDigits
constexpr int kFixedFormPlaces = 7;      // most places after the point in fixed form

// Every single widened to double is exact, and its exact decimal value ends
// at most 149 places after the point (2^-149 is the smallest single).
constexpr int kExactPlaces = 149;
// The largest single has 39 digits before the point.
constexpr int kMaxDigits = 39 + kExactPlaces;

// A non-negative decimal number: digits × 10^exponent.
struct Decimal {
  char digits[kMaxDigits] = {};  // no leading or trailing zeros
  int length = 0;                // no digits at all stands for zero
  int exponent = 0;              // power of ten of the last digit
};

void drop_trailing_zeros(Decimal& number) {
  while (number.length > 0 && number.digits[number.length - 1] == '0') {
    --number.length;
    ++number.exponent;
  }
}

// The exact decimal value of |value|: fixed form with enough places leaves
// nothing for to_chars to round.
void expand_exactly(float value, Decimal& number) {
  char text[kMaxDigits + 2];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, std::fabs(static_cast<double>(value)),
                    std::chars_format::fixed, kExactPlaces);
  number.length = 0;
  number.exponent = -kExactPlaces;
  for (const char* at = text; at != result.ptr; ++at) {
    if (*at == '.' || (*at == '0' && number.length == 0)) continue;
    number.digits[number.length++] = *at;
  }
  if (number.length == 0) number.exponent = 0;
  drop_trailing_zeros(number);
}

// Keeps the digits down to the power of ten `last_kept`. The cut-off part is at
// least half a unit exactly when its first digit is 5 or more, so ties go up.
void round_at(Decimal& number, int last_kept) {
  const int kept = number.exponent + number.length - last_kept;
  if (kept >= number.length) return;
  if (kept < 0) {
    number.length = 0;
    number.exponent = 0;
    return;
  }
  const bool round_up = number.digits[kept] >= '5';
  number.length = kept;
  number.exponent = last_kept;
  if (round_up) {
    int position = kept - 1;
    while (position >= 0 && number.digits[position] == '9') --position;
    if (position >= 0) {
      ++number.digits[position];
      number.length = position + 1;  // the nines after it became trailing zeros
      number.exponent = last_kept + (kept - number.length);
    } else {  // all nines (or nothing kept): one unit of the next power of ten
      number.digits[0] = '1';
      number.length = 1;
      number.exponent = last_kept + kept;
    }
  }
  drop_trailing_zeros(number);
}

// The characters of one rendering. The longest that can arise is the
// percent field of the largest single, 43 characters.
class Text {
 public:
  void add(char c) { chars_[size_++] = c; }
  void add(const char* from, int count) {
    for (int i = 0; i < count; ++i) add(from[i]);
  }
  void add_repeated(char c, int count) {
    for (int i = 0; i < count; ++i) add(c);
  }
  std::string str() const { return std::string(chars_, static_cast<std::size_t>(size_)); }

 private:
  char chars_[48];
  int size_ = 0;
};

void add_exponent_form(const Decimal& number, Text& text) {
  text.add(number.digits[0]);
  if (number.length > 1) {
    text.add('.');
    text.add(number.digits + 1, number.length - 1);
  }
  const int exponent = number.exponent + number.length - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text.add('E');
  text.add(exponent < 0 ? '-' : '+');
  text.add(static_cast<char>('0' + magnitude / 10));
  text.add(static_cast<char>('0' + magnitude % 10));
}

void add_fixed_form(const Decimal& number, Text& text) {
  const int whole_digits = number.exponent + number.length;
  if (number.exponent >= 0) {
    text.add(number.digits, number.length);
    text.add_repeated('0', number.exponent);
  } else if (whole_digits > 0) {
    text.add(number.digits, whole_digits);
    text.add('.');
    text.add(number.digits + whole_digits, number.length - whole_digits);
  } else {
    text.add('.');
    text.add_repeated('0', -whole_digits);
    text.add(number.digits, number.length);
  }
}

// Whole numbers below 10^7 need no rounding and are always in fixed form; this
// covers every record number and count without the exact expansion.
bool is_small_whole(float value) {
  return std::fabs(value) < kFixedFormLimit &&
         static_cast<float>(static_cast<std::int32_t>(value)) == value;
}

// A zero of either sign comes out as " 0".
std::string small_whole_text(float value, bool trailing_blank) {
  char buffer[10];
  char* const end = buffer + sizeof buffer;
  char* start = end;
  if (trailing_blank) *--start = ' ';
  const auto whole = static_cast<std::int32_t>(value);
  auto magnitude = static_cast<std::uint32_t>(whole < 0 ? -whole : whole);
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  *--start = whole < 0 ? '-' : ' ';
  return std::string(start, end);
}

}  // namespace

std::string number_text(float value) {
  if (is_small_whole(value)) return small_whole_text(value, false);

  Decimal number;
  expand_exactly(value, number);
  round_at(number, number.exponent + number.length - kSignificantDigits);

  Text text;
  text.add(value < 0.0f ? '-' : ' ');
  if (number.exponent + number.length > kSignificantDigits || number.exponent < -kFixedFormPlaces) {
    add_exponent_form(number, text);
  } else {
    add_fixed_form(number, text);
  }
  return text.str();
}

std::string count_text(float value) {
  std::string text = number_text(value);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::string printed_number(float value) {
  if (is_small_whole(value)) return small_whole_text(value, true);
  std::string text = number_text(value);
  text += ' ';
  return text;
}

std::string percent_field(float value) {
  Decimal number;
  expand_exactly(value, number);
  round_at(number, -1);

  // The digits of the rounded magnitude counted in tenths, at least two of them.
  const int zeros_after = number.length > 0 ? number.exponent + 1 : 0;
  const int zeros_before = 2 - (number.length + zeros_after);
  char tenths[kMaxDigits + 2] = {};
  int length = 0;
  for (int i = 0; i < zeros_before; ++i) tenths[length++] = '0';
  for (int i = 0; i < number.length; ++i) tenths[length++] = number.digits[i];
  for (int i = 0; i < zeros_after; ++i) tenths[length++] = '0';

  const bool negative = value < 0.0f;
  const int part_width = (negative ? 1 : 0) + length - 1;
  Text field;
  if (part_width <= 2) {
    field.add_repeated(' ', 2 - part_width);
  } else {
    field.add('%');
  }
  if (negative) field.add('-');
  field.add(tenths, length - 1);
  field.add('.');
  field.add(tenths[length - 1]);
  return field.str();
}

}  // namespace quorbel
