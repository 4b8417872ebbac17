// The layout of a record in USERS.DAT: the one place it is written down. The
// record pass, the tests, the fuzzers and the benchmark all build on it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Fixed-size records, one a user, from the start of the file.
inline constexpr std::size_t kUserRecordSize = 256;
// The birth date field, "MM-DD-YY" and one more byte.
inline constexpr std::size_t kBirthDateOffset = 91;
inline constexpr std::size_t kBirthDateLength = 9;
// The pieces of the birth date, each two characters long, counted from 0.
inline constexpr std::size_t kBirthMonthOffset = 0;
inline constexpr std::size_t kBirthDayOffset = 3;
inline constexpr std::size_t kBirthYearOffset = 6;
inline constexpr std::size_t kBirthPieceLength = 2;

// The birth date field of a whole record.
inline std::string_view birth_date_field(std::string_view record) {
  return record.substr(kBirthDateOffset, kBirthDateLength);
}

// A record of `filler` bytes whose birth date field starts with `birth_date`
// (cut to the field's length): what tests and benchmarks build user files from.
inline std::string user_record_with(std::string_view birth_date, char filler) {
  std::string record(kUserRecordSize, filler);
  record.replace(kBirthDateOffset, std::min(birth_date.size(), kBirthDateLength),
                 birth_date.substr(0, kBirthDateLength));
  return record;
}

// A user file of such records, one a birth date.
inline std::string user_file_with(const std::vector<std::string>& birth_dates, char filler) {
  std::string file;
  for (const std::string& birth_date : birth_dates) file += user_record_with(birth_date, filler);
  return file;
}

}  // namespace quorbel
