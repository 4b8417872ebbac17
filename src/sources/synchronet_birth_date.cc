#include "sources/synchronet_birth_date.h"

#include <array>
#include <cctype>

namespace quorbel {
namespace {

constexpr int kPivotYears = 105;
constexpr std::size_t kLargestMainIni = 1024 * 1024;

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
      if (runs.count == 3) {
        runs.too_many = true;
        return runs;
      }
      ++runs.count;
      in_run = true;
    }
    std::uint32_t& value = runs.values[runs.count - 1];
    if (value < 100'000'000) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return runs;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<CalendarDate> synchronet_birth_date(std::string_view text, DateOrder order,
                                                  int this_year) {
  const NumberRuns runs = number_runs(text);
  int year = 0;
  int month = 0;
  int day = 0;
  const auto& v = runs.values;
  if (runs.too_many) return std::nullopt;
  if (!runs.separated && runs.count == 1) {
    if (v[0] < 10000) return std::nullopt;
    year = static_cast<int>(v[0] / 10000);
    month = static_cast<int>(v[0] / 100 % 100);
    day = static_cast<int>(v[0] % 100);
  } else if (runs.count == 3) {
    const int first = static_cast<int>(v[0]);
    const int second = static_cast<int>(v[1]);
    DateOrder chosen = order;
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
    if (this_year - year > kPivotYears) year += 100;
  }
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return CalendarDate{year, month, day};
}

DateOrder synchronet_date_order(std::string_view main_ini) {
  while (!main_ini.empty()) {
    const std::size_t end = main_ini.find('\n');
    std::string_view line = main_ini.substr(0, end);
    main_ini.remove_prefix(end == std::string_view::npos ? main_ini.size() : end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != "date_fmt") continue;
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (value == "1" || same_letters(value, "DMY")) return DateOrder::kDayMonthYear;
    if (value == "2" || same_letters(value, "YMD")) return DateOrder::kYearMonthDay;
    return DateOrder::kMonthDayYear;
  }
  return DateOrder::kMonthDayYear;
}

DateOrder read_synchronet_date_order(InputFiles& files, const std::string& path) {
  std::string text;
  try {
    const std::unique_ptr<InputFile> file = files.open_existing(path);
    char block[4096];
    while (text.size() < kLargestMainIni) {
      const std::size_t got = file->read(block, sizeof block);
      if (got == 0) break;
      text.append(block, got);
    }
  } catch (const FileError&) {
    // A board without a readable main.ini keeps Synchronet's default order.
    return DateOrder::kMonthDayYear;
  }
  return synchronet_date_order(text);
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
      break;
    }
    flags = (flags << 4) | static_cast<std::uint32_t>(digit);
  }
  return flags;
}

}  // namespace quorbel
