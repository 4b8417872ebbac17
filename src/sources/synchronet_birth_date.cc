/*
 * Reads a birth date by splitting the text into at most three numbers, then letting their count
 * and size say which is year, month and day. One number is a packed date or a bare year, two are
 * month and year, three follow the size of the first two or else the given order. The century and
 * the range check come last, for all three forms. Flags are parsed separately, as hexadecimal.
 */
#include "sources/synchronet_birth_date.h"

#include <array>

namespace quorbel {
namespace {

// Compared with a strict greater-than: exactly 105 years back stays in the 1900s.
constexpr int kPivotYears = 105;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Up to `most` runs of digits (each kept below a billion) and whether
// anything but digits came between or around them.
struct NumberRuns {
  std::array<std::uint32_t, 3> values{};
  int count = 0;
  bool separated = false;
  bool too_many = false;
};

NumberRuns number_runs(std::string_view text) {
  NumberRuns runs;
  bool in_run = false;
  for (const char c : text) {
    if (!is_digit(c)) {
      runs.separated = true;
      in_run = false;
      continue;
    }
    if (!in_run) {
      // A fourth number ends the scan before it could be written past the three values.
      if (runs.count == 3) {
        runs.too_many = true;
        return runs;
      }
      ++runs.count;
      in_run = true;
    }
    std::uint32_t& value = runs.values[runs.count - 1];
    // A value of at most 99'999'999 takes one more digit and stays within 999'999'999, so it fits
    // an int later; further digits are dropped.
    if (value < 100'000'000) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return runs;
}

}  // namespace

std::string_view date_order_name(DateOrder order) {
  switch (order) {
    case DateOrder::kMonthDayYear:
      return "month/day/year";
    case DateOrder::kDayMonthYear:
      return "day/month/year";
    case DateOrder::kYearMonthDay:
      return "year/month/day";
  }
  return {};
}

std::optional<CalendarDate> synchronet_birth_date(std::string_view text, DateOrder order,
                                                  int this_year) {
  const NumberRuns runs = number_runs(text);
  int year = 0;
  int month = 0;
  int day = 0;
  const auto& v = runs.values;
  if (runs.too_many) return std::nullopt;
  if (runs.count == 1) {
    // 19750314 splits into 1975, 3 and 14, and 750314 into 75, 3 and 14. With a space or sign
    // around it, a single number this long is refused.
    if (v[0] >= 10000 && !runs.separated) {
      year = static_cast<int>(v[0] / 10000);
      month = static_cast<int>(v[0] / 100 % 100);
      day = static_cast<int>(v[0] % 100);
    } else if (v[0] < 10000 && v[0] != 0) {
      // A year typed alone stands for its first day.
      year = static_cast<int>(v[0]);
      month = 1;
      day = 1;
    } else {
      return std::nullopt;
    }
  } else if (runs.count == 2) {
    // Month and year typed alone stand for the month's first day; a first
    // number that is no month is the year.
    const bool year_first = v[0] > 12;
    year = static_cast<int>(year_first ? v[0] : v[1]);
    month = static_cast<int>(year_first ? v[1] : v[0]);
    day = 1;
  } else if (runs.count == 3) {
    const int first = static_cast<int>(v[0]);
    const int second = static_cast<int>(v[1]);
    DateOrder chosen = order;
    // The order of these tests matters: "13/13/75" stops at the day-first rule, gets month 13 and
    // is refused below.
    if (first > 31) {
      chosen = DateOrder::kYearMonthDay;
    } else if (first > 12) {
      chosen = DateOrder::kDayMonthYear;
    } else if (second > 12) {
      chosen = DateOrder::kMonthDayYear;
    }
    const int third = static_cast<int>(v[2]);
    switch (chosen) {
      case DateOrder::kMonthDayYear:
        month = first, day = second, year = third;
        break;
      case DateOrder::kDayMonthYear:
        day = first, month = second, year = third;
        break;
      case DateOrder::kYearMonthDay:
        year = first, month = second, day = third;
        break;
    }
  } else {
    return std::nullopt;
  }
  if (year < 100) {
    year += 1900;
    // In 2026, 20 becomes 1920, 106 years back, and so 2020; 21 becomes 1921, 105 back, and stays.
    if (this_year - year > kPivotYears) year += 100;
  }
  // Days run to 31 in every month, and the year has no upper bound.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return CalendarDate{year, month, day};
}

std::uint32_t synchronet_flags(std::string_view text) {
  std::uint32_t flags = 0;
  for (const char c : text) {
    int digit = 0;
    if (is_digit(c)) {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      // Ends at the first other character, so "40" followed by ETX is 0x40.
      break;
    }
    flags = (flags << 4) | static_cast<std::uint32_t>(digit);
  }
  return flags;
}

}  // namespace quorbel
