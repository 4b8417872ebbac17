// Hands out the user file's 256-byte records one at a time from a block buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/run_failure.h"
#include "platform/platform.h"
#include "sources/user_record.h"

namespace quorbel {

class RecordReader {
 public:
  // Reads at most `record_count` records from the start of `file`; no byte
  // past the last of them is ever requested.
  RecordReader(InputFile& file, std::uint64_t record_count);

  // The next record. Should the file end early, the missing rest reads as zero
  // bytes. The view stays valid until the next call.
  std::string_view next() {
    if (end_ - start_ < kUserRecordSize) return next_after_refill();
    const std::string_view record(buffer_.get() + start_, kUserRecordSize);
    start_ += kUserRecordSize;
    return record;
  }

 private:
  std::string_view next_after_refill();
  void refill();

  InputFile& file_;
  std::uint64_t unrequested_bytes_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;  // first byte of the next record
  std::size_t end_ = 0;    // end of the bytes read so far
  bool file_ended_ = false;
  std::optional<RunFailure> read_failure_;  // met ahead of the record that needs the bytes
};

}  // namespace quorbel
