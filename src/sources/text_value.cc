#include "sources/text_value.h"

#include <cmath>

#include "common/run_failure.h"

namespace quorbel {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_exponent_letter(char c) { return c == 'D' || c == 'd' || c == 'E' || c == 'e'; }
bool is_type_mark(char c) { return c == '%' || c == '&'; }

// Skipped before the radix mark "&" is looked for.
bool is_radix_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// Skipped wherever they stand inside a decimal number.
bool is_decimal_blank(char c) { return is_radix_blank(c) || c == '\r'; }

// "&" followed by octal digits; anything else after the "&" gives 0.
double octal_value(std::string_view digits) {
  double value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '7') break;
    value = value * 8 + (c - '0');
  }
  return value;
}

// The characters of a decimal number with the decimal blanks skipped.
class DecimalReader {
 public:
  explicit DecimalReader(std::string_view text) : text_(text) {}

  // The next character that is not a blank, or a zero byte at the end.
  char current() {
    while (position_ < text_.size() && is_decimal_blank(text_[position_])) ++position_;
    return position_ < text_.size() ? text_[position_] : '\0';
  }
  void advance() { ++position_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

double text_value_of_any(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && is_radix_blank(text[first])) ++first;
  if (first < text.size() && text[first] == '&') return octal_value(text.substr(first + 1));

  DecimalReader reader(text);
  bool negative = false;
  if (reader.current() == '+' || reader.current() == '-') {
    negative = reader.current() == '-';
    reader.advance();
  }

  // Birth-date pieces have two characters, so the digits stay exact in a double.
  double digits = 0;
  int fraction_digits = 0;
  bool has_digit = false;
  bool has_point = false;
  for (char c = reader.current();; reader.advance(), c = reader.current()) {
    if (is_digit(c)) {
      has_digit = true;
      digits = digits * 10 + (c - '0');
      if (has_point) ++fraction_digits;
    } else if (c == '.' && !has_point) {
      has_point = true;
    } else {
      break;
    }
  }

  bool has_exponent = false;
  int exponent = 0;
  if (is_exponent_letter(reader.current())) {
    has_exponent = true;
    reader.advance();
    bool negative_exponent = false;
    if (reader.current() == '+' || reader.current() == '-') {
      negative_exponent = reader.current() == '-';
      reader.advance();
    }
    for (; is_digit(reader.current()); reader.advance()) {
      if (exponent < 10000) exponent = exponent * 10 + (reader.current() - '0');
    }
    if (negative_exponent) exponent = -exponent;
  }

  const bool plain_whole_number = has_digit && !has_point && !has_exponent;
  if (is_type_mark(reader.current()) && !plain_whole_number) {
    throw RunFailure(Failure::kTypeMismatch, FailureSite::kBirthDate);
  }

  const int scale = exponent - fraction_digits;
  const double magnitude =
      scale < 0 ? digits / std::pow(10.0, -scale) : digits * std::pow(10.0, scale);
  if (!std::isfinite(magnitude)) throw RunFailure(Failure::kOverflow, FailureSite::kBirthDate);
  return negative ? -magnitude : magnitude;
}

}  // namespace quorbel
