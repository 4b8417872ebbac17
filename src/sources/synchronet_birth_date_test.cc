#include "sources/synchronet_birth_date.h"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

using Date = std::optional<CalendarDate>;

TEST(SynchronetBirthDateTest, DecodesEveryStoredForm) {
  const auto mdy = DateOrder::kMonthDayYear;
  const auto dmy = DateOrder::kDayMonthYear;
  const auto ymd = DateOrder::kYearMonthDay;
  const struct {
    const char* text;
    DateOrder order;
    int this_year;
    Date date;
  } cases[] = {
      {"19750314", mdy, 2026, CalendarDate{1975, 3, 14}},
      {"20000229", dmy, 2026, CalendarDate{2000, 2, 29}},
      {"750314", mdy, 2026, CalendarDate{1975, 3, 14}},  // a number without century
      // Typed raw in the user editor: a year alone, or a month and a year.
      {"1975", mdy, 2026, CalendarDate{1975, 1, 1}},
      {"75", dmy, 2026, CalendarDate{1975, 1, 1}},
      {"9999", mdy, 2026, CalendarDate{9999, 1, 1}},  // a date, if one in the future
      {"1899", mdy, 2026, std::nullopt},
      {"0", mdy, 2026, std::nullopt},
      {"03/1975", mdy, 2026, CalendarDate{1975, 3, 1}},
      {"03/1975", dmy, 2026, CalendarDate{1975, 3, 1}},
      {"3-75", mdy, 2026, CalendarDate{1975, 3, 1}},
      {"1975/03", mdy, 2026, CalendarDate{1975, 3, 1}},
      {"03/14", mdy, 2026, CalendarDate{2014, 3, 1}},  // month 3 of '14
      {"00/1975", mdy, 2026, std::nullopt},
      // The first rule that applies decides the order.
      {"03/14/75", dmy, 2026, CalendarDate{1975, 3, 14}},  // second above 12
      {"14/03/75", mdy, 2026, CalendarDate{1975, 3, 14}},  // first above 12
      {"75/03/14", mdy, 2026, CalendarDate{1975, 3, 14}},  // first above 31
      {"03/04/75", mdy, 2026, CalendarDate{1975, 3, 4}},   // then the board's date_fmt
      {"03/04/75", dmy, 2026, CalendarDate{1975, 4, 3}},
      {"03/04/05", ymd, 2026, CalendarDate{2003, 4, 5}},
      {"03-04-75", mdy, 2026, CalendarDate{1975, 3, 4}},
      // Two-digit years: the 2000s where the 1900s are more than 105 years back.
      {"01/01/20", mdy, 2026, CalendarDate{2020, 1, 1}},
      {"01/01/21", mdy, 2026, CalendarDate{1921, 1, 1}},
      {"01/01/21", mdy, 2027, CalendarDate{2021, 1, 1}},
      {"01/01/99", mdy, 2026, CalendarDate{1999, 1, 1}},
      // Nothing, or out of range.
      {"", mdy, 2026, std::nullopt},
      {"        ", mdy, 2026, std::nullopt},
      {"1/2/3/4", mdy, 2026, std::nullopt},
      {"18991231", mdy, 2026, std::nullopt},
      {"19751314", mdy, 2026, std::nullopt},
      {"19750332", mdy, 2026, std::nullopt},
      {"19750300", mdy, 2026, std::nullopt},
      {"13/13/75", mdy, 2026, std::nullopt},
      {"00/00/00", mdy, 2026, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(synchronet_birth_date(c.text, c.order, c.this_year), c.date)
        << '"' << c.text << "\" in " << c.this_year << " order " << static_cast<int>(c.order);
  }
}

TEST(SynchronetBirthDateTest, FlagsAreHexadecimal) {
  EXPECT_EQ(synchronet_flags(""), 0u);
  EXPECT_EQ(synchronet_flags("0"), 0u);
  EXPECT_EQ(synchronet_flags("1"), kSynchronetDeleted);
  EXPECT_EQ(synchronet_flags("40"), kSynchronetInactive);
  EXPECT_EQ(synchronet_flags("8041"), 0x8041u);
  EXPECT_EQ(synchronet_flags("0000abcd\x03"), 0xabcdu);
  EXPECT_EQ(synchronet_flags("FF"), 0xFFu);
}

}  // namespace
}  // namespace quorbel
