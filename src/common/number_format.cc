#include "common/number_format.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace quorbel {
namespace {

constexpr int kSignificantDigits = 7;
constexpr float kFixedFormLimit = 1e7f;  // 10^kSignificantDigits
constexpr int kFixedFormPlaces = 7;      // most places after the point in fixed form

// An unsigned integer in base 10^9, least significant limb first. Fourteen
// limbs hold the widest single: (2^24 - 1) × 5^149 has 112 decimal digits.
class LimbNumber {
 public:
  static constexpr int kMaxLimbs = 14;
  static constexpr int kMaxDigits = 9 * kMaxLimbs;

  // A 24-bit mantissa fits in one limb.
  explicit LimbNumber(std::uint32_t mantissa) : used_(1) { limbs_[0] = mantissa; }

  void multiply_by_power(std::uint32_t base, int power) {
    // Factors below 2^31 keep limb × factor + carry within 64 bits.
    const int chunk = base == 2 ? 30 : 13;
    while (power > 0) {
      const int step = power < chunk ? power : chunk;
      std::uint32_t factor = 1;
      for (int i = 0; i < step; ++i) factor *= base;
      multiply(factor);
      power -= step;
    }
  }

  // Writes the decimal digits without leading zeros; returns their number.
  int write_digits(char* out) const {
    char top[9];
    int top_length = 0;
    for (std::uint32_t limb = limbs_[used_ - 1]; limb != 0 || top_length == 0; limb /= 10) {
      top[top_length++] = static_cast<char>('0' + limb % 10);
    }
    int length = 0;
    while (top_length > 0) out[length++] = top[--top_length];
    for (int i = used_ - 2; i >= 0; --i) {
      std::uint32_t limb = limbs_[i];
      for (int j = 8; j >= 0; --j) {
        out[length + j] = static_cast<char>('0' + limb % 10);
        limb /= 10;
      }
      length += 9;
    }
    return length;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_[used_++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }

  std::uint32_t limbs_[kMaxLimbs] = {};
  int used_;
};

// A non-negative decimal number: digits × 10^exponent.
struct Decimal {
  char digits[LimbNumber::kMaxDigits];  // no leading or trailing zeros
  int length = 0;                       // no digits at all stands for zero
  int exponent = 0;                     // power of ten of the last digit
};

void drop_trailing_zeros(Decimal& number) {
  while (number.length > 0 && number.digits[number.length - 1] == '0') {
    --number.length;
    ++number.exponent;
  }
}

// The exact decimal value of |value|. A single is mantissa × 2^e: a whole
// number mantissa × 2^e for e >= 0, and mantissa × 5^-e × 10^e otherwise.
void expand_exactly(float value, Decimal& number) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
  const int biased_exponent = static_cast<int>(bits >> 23);
  std::uint32_t mantissa = bits & 0x7FFFFFu;
  number.length = 0;
  number.exponent = 0;
  if (biased_exponent == 0 && mantissa == 0) return;
  int binary_exponent = biased_exponent == 0 ? -149 : biased_exponent - 150;
  if (biased_exponent != 0) mantissa |= 0x800000u;
  const int spare_twos = std::countr_zero(mantissa);
  mantissa >>= spare_twos;
  binary_exponent += spare_twos;

  LimbNumber whole(mantissa);
  if (binary_exponent >= 0) {
    whole.multiply_by_power(2, binary_exponent);
  } else {
    whole.multiply_by_power(5, -binary_exponent);
    number.exponent = binary_exponent;
  }
  number.length = whole.write_digits(number.digits);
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
  char tenths[LimbNumber::kMaxDigits + 2];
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
