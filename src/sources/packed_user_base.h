// The user bases that are a plain run of packed fixed-size records, one
// account a record: each record is decoded on its own by a pure function of
// its bytes, the reader only walks the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "sources/user_base.h"
#include "stats/calendar.h"

namespace quorbel {

// What a record says about its account.
struct PackedUser {
  bool counted = false;  // the package counts it as a user
  std::optional<CalendarDate> birth_date;
};

struct PackedLayout {
  std::size_t record_size;
  // Records at the start that hold no user (a template, a placeholder).
  std::uint64_t leading_records;
  // Nothing for a record that is not of this layout ("Type mismatch").
  std::optional<PackedUser> (*decode)(std::string_view record, int this_year);
  // Called with the file's length before any record is read, to refuse the
  // files of another generation; null when the record size says it all.
  void (*check_length)(std::uint64_t length);
  // Called with a record that decode refused and its offset in the file, to
  // say why; null when "Type mismatch" alone says it.
  void (*refuse_record)(std::string_view record, std::uint64_t offset);
};

// A length that is not a whole number of records is a base cut short
// ("Input past end of file"); slots are numbered from 1 after the leading
// records.
std::unique_ptr<UserBaseReader> open_packed_users(InputFiles& files, const std::string& path,
                                                  const PackedLayout& layout, int this_year);

}  // namespace quorbel
