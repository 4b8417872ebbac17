#include "sources/text_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/run_failure.h"
#include "support/failure_of.h"

namespace quorbel {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Skipped inside a decimal number, and so also "leading blanks" below.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The short statement of when a two-character piece stops the run: after
// leading blanks it begins with "%"; or its first character is a sign, a point
// or an exponent letter and its second a type mark; or it is CR followed by "&".
bool breaks_type_mark_rule(char first, char second) {
  const bool begins_with_percent = first == '%' || (is_blank(first) && second == '%');
  const bool number_without_value = std::string("+-.DdEe").find(first) != std::string::npos;
  const bool type_mark = second == '%' || second == '&';
  return begins_with_percent || (number_without_value && type_mark) ||
         (first == '\r' && second == '&');
}

// The value of a two-character piece worked out case by case.
double two_character_value(char first, char second) {
  // "&" as the first character that is not a blank, tab or line feed: one octal digit.
  const bool radix_skips_first = first == ' ' || first == '\t' || first == '\n';
  if (first == '&') return second >= '0' && second <= '7' ? second - '0' : 0;
  if (radix_skips_first && second == '&') return 0;

  std::string kept;
  if (!is_blank(first)) kept += first;
  if (!is_blank(second)) kept += second;
  if (kept.empty()) return 0;
  const bool two_digits = kept.size() == 2 && is_digit(kept[1]);
  if (is_digit(kept[0])) return two_digits ? (kept[0] - '0') * 10 + (kept[1] - '0') : kept[0] - '0';
  if (kept[0] == '+' && two_digits) return kept[1] - '0';
  if (kept[0] == '-' && two_digits) return -(kept[1] - '0');
  if (kept[0] == '.' && two_digits) return (kept[1] - '0') / 10.0;
  return 0;
}

// The value, or nothing when the run stops with "Type mismatch".
std::optional<double> converted(std::string_view text) {
  std::optional<double> value;
  const std::optional<RunFailure> failure = failure_of([&] { value = text_value(text); });
  if (failure) {
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch))
        << testing::PrintToString(std::string(text));
    EXPECT_EQ(failure->site(), FailureSite::kBirthDate);
  }
  return value;
}

TEST(TextValueTest, EveryTwoBytePieceAgreesWithTheCaseByCaseRules) {
  int mismatches = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string text{static_cast<char>(first), static_cast<char>(second)};
      const std::optional<double> value = converted(text);
      const bool stops = breaks_type_mark_rule(text[0], text[1]);
      ASSERT_EQ(!value.has_value(), stops) << "bytes " << first << ", " << second;
      if (stops) {
        ++mismatches;
        continue;
      }
      ASSERT_EQ(*value, two_character_value(text[0], text[1]))
          << "bytes " << first << ", " << second;
    }
  }
  // "%" first (256) or after one of four blanks (4), seven starters before
  // either mark (14), and CR "&" (1).
  EXPECT_EQ(mismatches, 275);
}

struct PieceCase {
  std::string text;
  double value;
};

void PrintTo(const PieceCase& piece, std::ostream* out) {
  *out << testing::PrintToString(piece.text);
}

class TextValuePieceTest : public testing::TestWithParam<PieceCase> {};

TEST_P(TextValuePieceTest, GivesItsValue) {
  EXPECT_EQ(converted(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, TextValuePieceTest,
    testing::Values(PieceCase{" 5", 5}, PieceCase{"5 ", 5}, PieceCase{"05", 5}, PieceCase{"+5", 5},
                    PieceCase{"-5", -5}, PieceCase{".5", 0.5}, PieceCase{"5E", 5},
                    PieceCase{"E5", 0}, PieceCase{"ab", 0}, PieceCase{"--", 0},
                    PieceCase{std::string(2, '\0'), 0}, PieceCase{"&7", 7}, PieceCase{"&8", 0},
                    PieceCase{"&H", 0}, PieceCase{" &", 0}, PieceCase{"5%", 5}, PieceCase{"5&", 5},
                    PieceCase{"&%", 0}, PieceCase{"!5", 0}, PieceCase{"#5", 0}, PieceCase{"1-", 1},
                    PieceCase{"-8", -8}, PieceCase{"03", 3}, PieceCase{"52", 52},
                    PieceCase{"5.", 5}, PieceCase{"\t7", 7}, PieceCase{"\r5", 5},
                    PieceCase{"\t&", 0}));

TEST(TextValueTest, TypeMarkAfterANumberThatIsNotPlainStopsTheRun) {
  for (const std::string text : {"%5", " %", "-%", ".&", "e%", "%%", "D&", "\r&", "\r%"}) {
    EXPECT_EQ(converted(text), std::nullopt) << testing::PrintToString(text);
  }
}

TEST(TextValueTest, LongerTextsFollowTheSameRules) {
  EXPECT_EQ(converted("1 2 3"), 123);
  EXPECT_EQ(converted("-1.5E2"), -150);
  EXPECT_EQ(converted("2.5d-1"), 0.25);
  EXPECT_EQ(converted("0.1"), 0.1);
  EXPECT_EQ(converted("&17"), 15);
  EXPECT_EQ(converted("12%"), 12);
  EXPECT_EQ(converted("12 #"), 12);
  EXPECT_EQ(converted("12.5%"), std::nullopt);
  EXPECT_EQ(converted("1E2 &"), std::nullopt);
  EXPECT_EQ(converted("1E-400"), 0);
  EXPECT_EQ(converted(""), 0);
}

TEST(TextValueTest, NumberTooLargeForADoubleIsOverflow) {
  EXPECT_EQ(failure_number_of([] { text_value("1E400"); }), static_cast<int>(Failure::kOverflow));
}

}  // namespace
}  // namespace quorbel
