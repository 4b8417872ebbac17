#include "stats/text_value.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "common/run_failure.h"

namespace quorbel {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }
bool is_exponent_letter(char c) { return c == 'D' || c == 'd' || c == 'E' || c == 'e'; }
bool is_type_mark(char c) { return c == '%' || c == '&'; }

// Skipped before the radix mark "&" is looked for.
bool is_radix_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// Skipped wherever they stand inside a decimal number.
bool is_decimal_blank(char c) { return is_radix_blank(c) || c == '\r'; }

[[noreturn]] void overflow() { throw RunFailure(Failure::kOverflow, FailureSite::kBirthDate); }

double octal_value(std::string_view digits) {
  double value = 0;
  for (const char c : digits) {
    if (!is_octal_digit(c)) break;
    value = value * 8 + (c - '0');
  }
  if (value > std::numeric_limits<double>::max()) overflow();
  return value;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long kLargestExactPower = 22;
// Whole numbers of up to this many digits are exact in a double.
constexpr int kExactDigits = 15;

// Reads the characters of a decimal number, skipping the decimal blanks.
class DecimalReader {
 public:
  explicit DecimalReader(std::string_view text) : text_(text) {}

  // The next character that is not a blank, or a zero byte at the end.
  char current() {
    while (position_ < text_.size() && is_decimal_blank(text_[position_])) ++position_;
    return position_ < text_.size() ? text_[position_] : '\0';
  }
  void advance() { ++position_; }
  std::size_t position() const { return position_; }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// The mantissa's digits without leading zeros, for values not exact in a double.
std::string significant_digits(std::string_view mantissa) {
  std::string digits;
  for (const char c : mantissa) {
    if (is_digit(c) && !(c == '0' && digits.empty())) digits += c;
  }
  return digits;
}

// `digits` times ten to `scale`, correctly rounded to double.
double rounded_value(const std::string& digits, long scale) {
  const std::string scientific = digits + "e" + std::to_string(scale);
  double value = 0;
  const auto result =
      std::from_chars(scientific.data(), scientific.data() + scientific.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small becomes zero silently; too large does not fit a double.
    const long leading_digit_exponent = static_cast<long>(digits.size()) - 1 + scale;
    if (leading_digit_exponent < 0) return 0.0;
    overflow();
  }
  return value;
}

}  // namespace

double text_value(std::string_view text) {
  // The usual birth-date piece, read once per field of every record.
  if (text.size() == 2 && is_digit(text[0]) && is_digit(text[1])) {
    return (text[0] - '0') * 10 + (text[1] - '0');
  }

  std::size_t first = 0;
  while (first < text.size() && is_radix_blank(text[first])) ++first;
  if (first < text.size() && text[first] == '&') return octal_value(text.substr(first + 1));

  DecimalReader reader(text);
  bool negative = false;
  if (reader.current() == '+' || reader.current() == '-') {
    negative = reader.current() == '-';
    reader.advance();
  }

  const std::size_t mantissa_start = reader.position();
  std::uint64_t whole = 0;  // the significant digits, while they are few enough to be exact
  int significant = 0;
  int fraction_digits = 0;
  bool has_digit = false;
  bool has_point = false;
  for (char c = reader.current();; reader.advance(), c = reader.current()) {
    if (is_digit(c)) {
      has_digit = true;
      if (has_point) ++fraction_digits;
      if (c != '0' || significant > 0) {
        ++significant;
        if (significant <= kExactDigits) whole = whole * 10 + static_cast<unsigned>(c - '0');
      }
    } else if (c == '.' && !has_point) {
      has_point = true;
    } else {
      break;
    }
  }
  const std::size_t mantissa_end = reader.position();

  bool has_exponent = false;
  long exponent = 0;
  if (is_exponent_letter(reader.current())) {
    has_exponent = true;
    reader.advance();
    bool negative_exponent = false;
    if (reader.current() == '+' || reader.current() == '-') {
      negative_exponent = reader.current() == '-';
      reader.advance();
    }
    constexpr long kExponentLimit = 100000;  // far beyond any double either way
    for (; is_digit(reader.current()); reader.advance()) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (reader.current() - '0');
    }
    if (negative_exponent) exponent = -exponent;
  }

  const bool plain_whole_number = has_digit && !has_point && !has_exponent;
  if (is_type_mark(reader.current()) && !plain_whole_number) {
    throw RunFailure(Failure::kTypeMismatch, FailureSite::kBirthDate);
  }

  if (significant == 0) return 0.0;
  const long scale = exponent - fraction_digits;
  double magnitude = 0;
  if (significant <= kExactDigits && scale >= -kLargestExactPower && scale <= kLargestExactPower) {
    // Digits and power of ten are both exact, so the one operation rounds once.
    const double exact = static_cast<double>(whole);
    magnitude = scale < 0 ? exact / kExactPowersOfTen[-scale] : exact * kExactPowersOfTen[scale];
  } else {
    const std::string_view mantissa = text.substr(mantissa_start, mantissa_end - mantissa_start);
    magnitude = rounded_value(significant_digits(mantissa), scale);
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace quorbel
