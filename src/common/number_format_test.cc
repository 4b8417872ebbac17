#include "common/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {
namespace {

// Sanitized builds run several times slower and sweep with a stride.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// ---------------------------------------------------------------------------
// Reference renderings, built independently of the implementation: the exact
// value comes from decimal-digit arithmetic on frexp's mantissa and exponent,
// and the rounding works on the positional digits "whole.fraction".

// `decimal` × `factor`, both products and operands as decimal digit strings,
// most significant first, without leading zeros.
std::string times(const std::string& decimal, std::uint64_t factor) {
  std::string product(decimal.size() + 20, '0');
  char* out = product.data() + product.size();
  std::uint64_t carry = 0;
  for (const char* digit = decimal.data() + decimal.size(); digit != decimal.data();) {
    carry += static_cast<std::uint64_t>(*--digit - '0') * factor;
    *--out = static_cast<char>('0' + carry % 10);
    carry /= 10;
  }
  for (; carry != 0; carry /= 10) *--out = static_cast<char>('0' + carry % 10);
  product.erase(0, product.find_first_not_of('0'));
  return product;
}

// powers[i] == base^i for i up to `highest`.
std::vector<std::string> powers_of(int base, int highest) {
  std::vector<std::string> powers{"1"};
  for (int i = 1; i <= highest; ++i) powers.push_back(times(powers.back(), base));
  return powers;
}

// The magnitude of a value written out in full: `whole` has no leading zeros
// (empty below one), `fraction` no trailing zeros.
struct Positional {
  std::string whole;
  std::string fraction;
};

Positional reference_exact(float value) {
  // |value| = mantissa × 2^exponent with a whole 24-bit mantissa.
  int exponent = 0;
  const float fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  exponent -= 24;

  static const std::vector<std::string> twos = powers_of(2, 104);
  static const std::vector<std::string> fives = powers_of(5, 172);
  Positional exact;
  if (exponent >= 0) {
    exact.whole = times(twos.at(exponent), mantissa);
  } else {
    // mantissa × 2^exponent == mantissa × 5^-exponent / 10^-exponent
    std::string digits = times(fives.at(-exponent), mantissa);
    const std::size_t places = static_cast<std::size_t>(-exponent);
    if (digits.size() < places) digits.insert(0, places - digits.size(), '0');
    exact.whole = digits.substr(0, digits.size() - places);
    exact.fraction = digits.substr(digits.size() - places);
  }
  exact.whole.erase(0, exact.whole.find_first_not_of('0'));
  exact.fraction.erase(exact.fraction.find_last_not_of('0') + 1);
  return exact;
}

// "d.ddddddE+pp" from the significant digits (trailing zeros allowed) and the
// power of ten of the first one.
std::string reference_exponent_form(std::string significant, int power) {
  significant.erase(significant.find_last_not_of('0') + 1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
  const std::string rest = significant.size() > 1 ? "." + significant.substr(1) : "";
  return significant.substr(0, 1) + rest + exponent;
}

std::string reference_number_text(bool negative, const Positional& exact) {
  std::string digits = exact.whole + exact.fraction;
  std::size_t point = exact.whole.size();  // digits before the decimal point
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return " 0";
  const std::string sign = negative ? "-" : " ";

  // Keep seven significant digits; a first dropped digit of 5 or more adds one unit.
  const std::size_t last_kept = first + 6;
  if (digits.size() < last_kept + 2) digits.resize(last_kept + 2, '0');
  const bool round_up = digits[last_kept + 1] >= '5';
  digits.resize(last_kept + 1);
  if (round_up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(0, "1");
      ++point;
    } else {
      ++digits[i - 1];
    }
  }
  if (digits.size() < point) digits.resize(point, '0');
  std::string whole = digits.substr(0, point);
  std::string fraction = digits.substr(point);
  whole.erase(0, whole.find_first_not_of('0'));
  fraction.erase(fraction.find_last_not_of('0') + 1);

  // Fixed form while the whole part has at most 7 digits and the last
  // significant digit is at most 7 places after the point.
  if (whole.size() <= 7 && fraction.size() <= 7) {
    return sign + whole + (fraction.empty() ? "" : "." + fraction);
  }
  std::string significant = whole + fraction;
  significant.erase(0, significant.find_first_not_of('0'));
  const int power = whole.empty() ? -static_cast<int>(fraction.find_first_not_of('0') + 1)
                                  : static_cast<int>(whole.size()) - 1;
  return sign + reference_exponent_form(significant, power);
}

std::string reference_number_text(float value) {
  return reference_number_text(value < 0, reference_exact(value));
}

// Counts up through the whole numbers in decimal digits and renders number_text
// of the count, so the sweep over all whole singles needs no conversion or
// allocation per number.
class WholeNumberCounter {
 public:
  void count_up() {
    int i = length_;
    while (i > 0 && digits_[i - 1] == '9') digits_[--i] = '0';
    if (i == 0) {
      for (int j = length_; j > 0; --j) digits_[j] = digits_[j - 1];
      digits_[0] = '1';
      ++length_;
    } else {
      ++digits_[i - 1];
    }
  }

  // Up to seven digits stay as they are; longer counts get seven significant
  // digits in exponent form.
  std::string_view expected_text() {
    int size = 0;
    text_[size++] = ' ';
    if (length_ <= 7) {
      for (int i = 0; i < length_; ++i) text_[size++] = digits_[i];
      return {text_, static_cast<std::size_t>(size)};
    }
    char kept[7];
    for (int i = 0; i < 7; ++i) kept[i] = digits_[i];
    int power = length_ - 1;
    if (digits_[7] >= '5') {
      int i = 7;
      while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
      if (i == 0) {
        kept[0] = '1';
        ++power;
      } else {
        ++kept[i - 1];
      }
    }
    int significant = 7;
    while (kept[significant - 1] == '0') --significant;
    text_[size++] = kept[0];
    if (significant > 1) text_[size++] = '.';
    for (int i = 1; i < significant; ++i) text_[size++] = kept[i];
    text_[size++] = 'E';
    text_[size++] = '+';
    text_[size++] = static_cast<char>('0' + power / 10);
    text_[size++] = static_cast<char>('0' + power % 10);
    return {text_, static_cast<std::size_t>(size)};
  }

 private:
  char digits_[12] = {'0'};
  int length_ = 1;
  char text_[24];
};

std::string reference_percent_field(float value) {
  const Positional exact = reference_exact(value);
  const std::string fraction = exact.fraction + "00";
  // The magnitude in whole tenths; the leading zero takes a carry.
  std::string tenths = "0" + exact.whole + fraction[0];
  if (fraction[1] >= '5') {
    std::size_t i = tenths.size();
    while (tenths[i - 1] == '9') tenths[--i] = '0';
    ++tenths[i - 1];
  }
  tenths.erase(0, tenths.find_first_not_of('0'));
  if (tenths.size() < 2) tenths.insert(0, 2 - tenths.size(), '0');
  const std::string part = (value < 0 ? "-" : "") + tenths.substr(0, tenths.size() - 1);
  const std::string field = part + "." + tenths.back();
  return part.size() <= 2 ? std::string(2 - part.size(), ' ') + field : "%" + field;
}

// ---------------------------------------------------------------------------

// Counts disagreements with the reference and reports the first few.
class Comparison {
 public:
  void check(const char* rendering, float value, const std::string& actual,
             std::string_view expected) {
    if (actual.size() == expected.size() &&
        std::memcmp(actual.data(), expected.data(), expected.size()) == 0) {
      return;
    }
    if (++mismatches_ <= 10) {
      ADD_FAILURE() << rendering << "(" << std::hexfloat << value << std::defaultfloat << " = "
                    << static_cast<double>(value) << ") gave '" << actual << "', expected '"
                    << expected << "'";
    }
  }

  void check_number(float value) { check_number(value, reference_number_text(value)); }

  void check_number(float value, const std::string& expected) {
    check("number_text", value, number_text(value), expected);
    check("count_text", value, count_text(value), expected.substr(expected[0] == ' ' ? 1 : 0));
    check("printed_number", value, printed_number(value), expected + " ");
  }

  void check_percent(float value) {
    check("percent_field", value, percent_field(value), reference_percent_field(value));
  }

  int mismatches() const { return mismatches_; }

 private:
  int mismatches_ = 0;
};

// Fixed-seed 64-bit linear congruential generator; the high half is returned.
class BitPatterns {
 public:
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state_ >> 32);
  }

 private:
  std::uint64_t state_ = 0x5175'6f72'6265'6cu;
};

float single_of(std::uint32_t bits) { return std::bit_cast<float>(bits); }

std::uint32_t bits_of(float value) { return std::bit_cast<std::uint32_t>(value); }

float nearest_single(const std::string& decimal) { return std::strtof(decimal.c_str(), nullptr); }

// The value and its neighbours up to `steps` units in the last place either side.
std::vector<float> neighbourhood(float value, int steps) {
  std::vector<float> values{value};
  float below = value;
  float above = value;
  for (int i = 0; i < steps; ++i) {
    below = std::nextafter(below, -std::numeric_limits<float>::infinity());
    above = std::nextafter(above, std::numeric_limits<float>::infinity());
    values.push_back(below);
    values.push_back(above);
  }
  return values;
}

// ---------------------------------------------------------------------------

TEST(NumberFormatReferenceTest, ExpandsSinglesExactly) {
  const auto written = [](float value) {
    const Positional exact = reference_exact(value);
    return exact.whole + "." + exact.fraction;
  };
  EXPECT_EQ(written(99.96f), "99.95999908447265625");
  EXPECT_EQ(written(99.95f), "99.9499969482421875");
  EXPECT_EQ(written(FLT_MAX), "340282346638528859811704183484516925440.");
  EXPECT_EQ(written(std::numeric_limits<float>::denorm_min()),
            ".00000000000000000000000000000000000000000000140129846432481707092372958328991613128"
            "026194187651577175706828388979108268586060148663818836212158203125");
  EXPECT_EQ(written(-2.5f), "2.5");
}

struct NumberCase {
  float value;
  const char* number;
  const char* count;
  const char* printed;
};

TEST(NumberTextTest, EdgeCases) {
  const NumberCase cases[] = {
      {0.0f, " 0", "0", " 0 "},
      {-0.0f, " 0", "0", " 0 "},
      {5.0f, " 5", "5", " 5 "},
      {123.0f, " 123", "123", " 123 "},
      {16383.0f, " 16383", "16383", " 16383 "},
      {9999999.0f, " 9999999", "9999999", " 9999999 "},
      {10000000.0f, " 1E+07", "1E+07", " 1E+07 "},
      {12345678.0f, " 1.234568E+07", "1.234568E+07", " 1.234568E+07 "},
      {1234567.5f, " 1234568", "1234568", " 1234568 "},
      {29.538462f, " 29.53846", "29.53846", " 29.53846 "},
      {100.0f / 3.0f, " 33.33333", "33.33333", " 33.33333 "},
      {-2.5f, "-2.5", "-2.5", "-2.5 "},
      {0.5f, " .5", ".5", " .5 "},
      {0.1234567f, " .1234567", ".1234567", " .1234567 "},
      {0.0000001f, " .0000001", ".0000001", " .0000001 "},
      {0.00000015f, " 1.5E-07", "1.5E-07", " 1.5E-07 "},
      {0.01234567f, " 1.234567E-02", "1.234567E-02", " 1.234567E-02 "},
      // Beyond the table: negative whole numbers, carries that ripple through
      // nines (one of them adding a digit) and the extremes of the format.
      {-16383.0f, "-16383", "-16383", "-16383 "},
      {-12345678.0f, "-1.234568E+07", "-1.234568E+07", "-1.234568E+07 "},
      {19.999998f, " 20", "20", " 20 "},
      {0.29999998f, " .3", ".3", " .3 "},
      {9.9999995068793452e-17f, " 1E-16", "1E-16", " 1E-16 "},
      {FLT_MAX, " 3.402823E+38", "3.402823E+38", " 3.402823E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45", "1.401298E-45", " 1.401298E-45 "},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(number_text(c.value), c.number);
    EXPECT_EQ(count_text(c.value), c.count);
    EXPECT_EQ(printed_number(c.value), c.printed);
  }
}

TEST(NumberTextTest, EveryWholeNumberUpTo2To24) {
  // Every whole single up to 2^24 (every seventh when sanitized) against its
  // digits counted up alongside; a stride of them, both signs, through all
  // three renderings and the general reference.
  const std::uint32_t stride = kSanitized ? 7 : 1;
  Comparison comparison;
  WholeNumberCounter counter;
  for (std::uint32_t n = 0; n <= (1u << 24); ++n, counter.count_up()) {
    const float value = static_cast<float>(n);
    if (n % stride == 0) {
      comparison.check("number_text", value, number_text(value), counter.expected_text());
    }
    if (n % 64 == 0) {
      comparison.check_number(value);
      comparison.check_number(-value);
    }
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

TEST(NumberTextTest, PowersOfTenAndTheirNeighbours) {
  Comparison comparison;
  for (int power = -45; power <= 38; ++power) {
    for (const float value : neighbourhood(nearest_single("1e" + std::to_string(power)), 3)) {
      if (value == 0.0f || !std::isfinite(value)) continue;
      comparison.check_number(value);
      comparison.check_number(-value);
    }
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

TEST(NumberTextTest, ValuesNearTheHalfwayPointsOfTheSeventhDigit) {
  // Singles nearest to D.DDDDDD5 × 10^p, where the seventh digit's rounding turns,
  // and whole halves and quarters with eight digits, which are exact ties.
  Comparison comparison;
  BitPatterns random;
  for (int power = -52; power <= 31; ++power) {
    for (int i = 0; i < 150; ++i) {
      const std::string seven_digits = std::to_string(1000000 + random.next() % 9000000);
      const float nearest = nearest_single(seven_digits + "5e" + std::to_string(power));
      for (const float value : neighbourhood(nearest, 2)) {
        if (value != 0.0f && std::isfinite(value)) comparison.check_number(value);
      }
    }
  }
  for (int whole = 1000000; whole < 10000000; whole += 997) {
    comparison.check_number(static_cast<float>(whole) + 0.5f);
  }
  for (int whole = 100000; whole < 1000000; whole += 97) {
    comparison.check_number(static_cast<float>(whole) + 0.25f);
    comparison.check_number(static_cast<float>(whole) + 0.75f);
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

TEST(NumberTextTest, SampleOfAllSingles) {
  Comparison comparison;
  BitPatterns random;
  for (int i = 0; i < 300000; ++i) {
    const float value = single_of(random.next());
    if (std::isfinite(value)) comparison.check_number(value);
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

struct PercentCase {
  float value;
  const char* field;
};

TEST(PercentFieldTest, EdgeCases) {
  const PercentCase cases[] = {
      {0.0f, " 0.0"},
      {0.04f, " 0.0"},
      {0.05f, " 0.1"},
      {0.25f, " 0.3"},
      {4.5f, " 4.5"},
      {5.25f, " 5.3"},
      {7.6923077f, " 7.7"},
      {9.96f, "10.0"},
      {12.25f, "12.3"},
      {33.333332f, "33.3"},
      {50.0f, "50.0"},
      {99.94f, "99.9"},
      {99.95f, "99.9"},
      {99.96f, "%100.0"},
      {100.0f, "%100.0"},
      // Negative values: the sign takes a digit position, also for a rounded zero.
      {-0.04f, "-0.0"},
      {-0.5f, "-0.5"},
      {-4.5f, "-4.5"},
      {-12.3f, "%-12.3"},
      {-0.0f, " 0.0"},
      {999999.94f, "%999999.9"},
      {std::numeric_limits<float>::denorm_min(), " 0.0"},
  };
  for (const PercentCase& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(percent_field(c.value), c.field);
  }
}

TEST(PercentFieldTest, PercentagesFrom0To100) {
  Comparison comparison;
  // Around every multiple of 0.05, where the rounding of the tenth turns.
  for (int twentieths = 0; twentieths <= 2000; ++twentieths) {
    const float nearest = static_cast<float>(twentieths) / 20.0f;
    for (const float value : neighbourhood(nearest, 3)) {
      if (value >= 0.0f) comparison.check_percent(value);
    }
  }
  BitPatterns random;
  const std::uint32_t hundred = bits_of(100.0f);
  for (int i = 0; i < 100000; ++i) {
    // Uniform over the bit patterns, which favours small values, and over the values.
    comparison.check_percent(single_of(random.next() % (hundred + 1)));
    comparison.check_percent(static_cast<float>(random.next() / 4294967296.0 * 100.0));
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

TEST(PercentFieldTest, SampleOfValuesWithUpToSixCharactersBeforeThePoint) {
  Comparison comparison;
  BitPatterns random;
  const std::uint32_t million = bits_of(1e6f);
  for (int i = 0; i < 100000; ++i) {
    const std::uint32_t pattern = random.next();
    const float sign = pattern & 1u ? -1.0f : 1.0f;
    for (const float value : {single_of((pattern & 0x80000000u) | (pattern % million)),
                              sign * static_cast<float>(random.next() / 4294967296.0 * 1e6)}) {
      // A part of more than six characters ("-" and six digits) has no defined field.
      if (reference_percent_field(value).size() <= 9) comparison.check_percent(value);
    }
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

}  // namespace
}  // namespace quorbel
