// Hands out the fixed-size records of a user base one at a time from a block
// buffer of whole records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace quorbel {

// The number of whole records in `file`; a size that is not a whole number of
// records is a base cut short.
std::uint64_t whole_record_count(InputFile& file, std::size_t record_size);

class FixedRecordStream {
 public:
  // Reads `record_count` records of `record_size` bytes from the start of `file`.
  FixedRecordStream(InputFile& file, std::size_t record_size, std::uint64_t record_count);

  // The next record, valid until the next call; "Input past end of file" when
  // the file ends before it. Call at most `record_count` times.
  std::string_view next();

 private:
  InputFile& file_;
  std::size_t record_size_;
  std::size_t block_size_;
  std::uint64_t unread_bytes_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace quorbel
