/*
 * Tests the age sum in its steps: today's date to numbers, the birth date field to numbers, and
 * the difference of the two. The parameterised suite at the end sends both dates through the whole
 * chain, so it also shows what odd field contents do to the final age.
 */
#include "sources/age.h"

#include <gtest/gtest.h>

#include <string>

#include "common/run_failure.h"
#include "support/failure_of.h"

namespace quorbel {
namespace {

TEST(CurrentDateNumbersTest, TakesMonthDayAndTheLastTwoDigitsOfTheYear) {
  const DateNumbers december = current_date_numbers({2026, 12, 22});
  EXPECT_EQ(december.month, 12);
  EXPECT_EQ(december.day, 22);
  EXPECT_EQ(december.year, 26);

  const DateNumbers january = current_date_numbers({2005, 1, 5});
  EXPECT_EQ(january.month, 1);
  EXPECT_EQ(january.day, 5);
  EXPECT_EQ(january.year, 5);

  // The century is lost here: 1994 gives 94 and 2000 gives 0, which is why age_on has to add 100
  // to a negative difference.
  EXPECT_EQ(current_date_numbers({1994, 7, 31}).year, 94);
  EXPECT_EQ(current_date_numbers({2000, 3, 1}).year, 0);
}

TEST(BirthDateNumbersTest, CutsThePiecesAtFixedPositions) {
  const DateNumbers usual = birth_date_numbers("03-15-52x");
  EXPECT_EQ(usual.month, 3);
  EXPECT_EQ(usual.day, 15);
  EXPECT_EQ(usual.year, 52);

  // Characters 3, 6 and 9 are never looked at.
  const DateNumbers separators = birth_date_numbers("03%15%52%");
  EXPECT_EQ(separators.day, 15);
  EXPECT_EQ(separators.year, 52);

  // The pieces do not follow the dashes: this field is cut as "1-", "-8" and two blanks, which
  // read as 1, -8 and 0.
  const DateNumbers short_fields = birth_date_numbers("1-2-85   ");
  EXPECT_EQ(short_fields.month, 1);
  EXPECT_EQ(short_fields.day, -8);
  EXPECT_EQ(short_fields.year, 0);

  // The zero-filled field is built by length, because a string made from a literal would end at
  // its first zero byte.
  for (const std::string& empty : {std::string(9, ' '), std::string(9, '\0')}) {
    const DateNumbers none = birth_date_numbers(empty);
    EXPECT_EQ(none.month, 0);
    EXPECT_EQ(none.day, 0);
    EXPECT_EQ(none.year, 0);
  }
}

TEST(BirthDateNumbersTest, TypeMarkInAnyPieceStopsTheRun) {
  // One mark for each piece: "%5" as the month, ".&" as the day and " %" as the year. A dot or
  // blank in front does not hide the mark.
  for (const char* birth_date : {"%5-15-52 ", "03-.&-52 ", "03-15- % "}) {
    EXPECT_EQ(failure_number_of([&] { birth_date_numbers(birth_date); }),
              static_cast<int>(Failure::kTypeMismatch))
        << birth_date;
  }
}

// The age is a float because a birth year of ".5" leaves a fraction: 26 - 0.5 = 25.5.
struct AgeCase {
  CalendarDate today;
  std::string birth_date;
  float age;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a case. PrintToString
// escapes the zero bytes that one of the fields holds.
void PrintTo(const AgeCase& age_case, std::ostream* out) {
  *out << testing::PrintToString(age_case.birth_date) << " on " << age_case.today.month << "/"
       << age_case.today.day << "/" << age_case.today.year;
}

class AgeOnTest : public testing::TestWithParam<AgeCase> {};

TEST_P(AgeOnTest, CountsWholeYearsWithTheBirthdayTest) {
  const AgeCase& age_case = GetParam();
  // Exact comparison works, since the whole and half numbers expected here have exact float
  // values.
  EXPECT_EQ(age_on(current_date_numbers(age_case.today), birth_date_numbers(age_case.birth_date)),
            age_case.age)
      << age_case.birth_date;
}

constexpr CalendarDate kDecember22nd2026{2026, 12, 22};

// Traced for "12-23-85 " on 12-22-2026: 26 - 85 = -59, less 1 for the birthday still to come is
// -60, plus 100 is 40. A blank field reads as 0 throughout, so 26 - 0 = 26; a year piece of "-8"
// gives 26 + 8 = 34.
INSTANTIATE_TEST_SUITE_P(
    Dates, AgeOnTest,
    testing::Values(
        // Birth years of the century before wrap round by 100.
        AgeCase{kDecember22nd2026, "03-15-85 ", 41}, AgeCase{kDecember22nd2026, "12-23-85 ", 40},
        AgeCase{kDecember22nd2026, "12-22-85 ", 41}, AgeCase{kDecember22nd2026, "12-21-85 ", 41},
        // Born this year: 0 on or after the birthday, 99 before it.
        AgeCase{kDecember22nd2026, "01-01-26 ", 0}, AgeCase{kDecember22nd2026, "12-23-26 ", 99},
        AgeCase{kDecember22nd2026, "12-22-26 ", 0},
        AgeCase{kDecember22nd2026, std::string(9, ' '), 26},
        AgeCase{kDecember22nd2026, std::string(9, '\0'), 26},
        AgeCase{kDecember22nd2026, "06-30-10 ", 16},
        // A negative birth year makes the user older; a fraction stays in the age.
        AgeCase{kDecember22nd2026, "1-2-85   ", 26}, AgeCase{kDecember22nd2026, "03-15--8 ", 34},
        AgeCase{kDecember22nd2026, "03-15-.5 ", 25.5F}, AgeCase{{1994, 6, 15}, "06-15-52 ", 42},
        AgeCase{{1994, 6, 15}, "06-16-52 ", 41}, AgeCase{{1994, 6, 15}, "07-01-52 ", 41},
        AgeCase{{1994, 6, 15}, "05-31-52 ", 42}, AgeCase{{2005, 6, 1}, "01-01-85 ", 20},
        AgeCase{{2005, 6, 1}, "12-31-85 ", 19},
        // Century turn: 99 born, 00 now, before the birthday gives -100 + 100.
        AgeCase{{2000, 1, 1}, "01-02-99 ", 0}, AgeCase{{2000, 1, 1}, "01-01-99 ", 1}));

}  // namespace
}  // namespace quorbel
