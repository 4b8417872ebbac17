// Hands out the fixed-size records of a user file or base one at a time from
// a block buffer of whole records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/run_failure.h"
#include "platform/files.h"

namespace quorbel {

// What a record that the file ends inside of reads as.
enum class CutShort : std::uint8_t {
  kZeroFilled,  // the missing rest reads as zero bytes (USERS.DAT)
  kFails,       // "Input past end of file": a base cut short
};

// The number of whole records in `file`; with kFails a size that is not a
// whole number of records is a base cut short, and more slots than a base
// may have is "Overflow".
std::uint64_t whole_record_count(InputFile& file, std::size_t record_size, CutShort cut_short);

class RecordStream {
 public:
  // Reads at most `record_count` records of `record_size` bytes from the
  // start of `file`; no byte past the last of them is ever requested.
  RecordStream(InputFile& file, std::size_t record_size, std::uint64_t record_count,
               CutShort cut_short);

  // The next record, valid until the next call. A read fault is reported at
  // the first record that needs the bytes it kept from being read, so the
  // records before it are taken as usual. Call at most `record_count` times.
  std::string_view next() {
    if (end_ - start_ < record_size_) return next_after_refill();
    const std::string_view record(buffer_.get() + start_, record_size_);
    start_ += record_size_;
    return record;
  }

 private:
  std::string_view next_after_refill();
  void refill();

  InputFile& file_;
  std::size_t record_size_;
  std::size_t block_size_;
  CutShort cut_short_;
  std::uint64_t unrequested_bytes_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;  // first byte of the next record
  std::size_t end_ = 0;    // end of the bytes read so far
  bool file_ended_ = false;
  std::optional<RunFailure> read_failure_;  // met ahead of the record that needs the bytes
};

}  // namespace quorbel
