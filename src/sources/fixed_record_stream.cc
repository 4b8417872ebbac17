/*
 * Hands out fixed-length records from a file read in large blocks. whole_record_count() turns the
 * file length into the count given to the stream, and next() returns views into one buffer. A
 * refill overwrites that buffer, so a view must be used before the following next().
 */
#include "sources/fixed_record_stream.h"

#include <algorithm>

#include "common/file_failure.h"
#include "sources/user_base.h"

namespace quorbel {
namespace {

constexpr std::size_t kBlockTarget = 64 * 1024;

}  // namespace

std::uint64_t whole_record_count(InputFile& file, std::size_t record_size) {
  const std::uint64_t length =
      at_site(FailureSite::kReadUserRecord, FileStep::kRead, [&] { return file.length(); });
  // A leftover part of a record fails the base before any record is read.
  if (length % record_size != 0) fail_truncated_base();
  return checked_slot_count(length / record_size);
}

// With 1000-byte records a block holds 65, or 65000 bytes; a record above the target gets a block
// of its own.
FixedRecordStream::FixedRecordStream(InputFile& file, std::size_t record_size,
                                     std::uint64_t record_count)
    : file_(file),
      record_size_(record_size),
      block_size_(std::max<std::size_t>(1, kBlockTarget / record_size) * record_size),
      unread_bytes_(record_count * record_size),
      buffer_(std::make_unique_for_overwrite<char[]>(block_size_)) {}

std::string_view FixedRecordStream::next() {
  if (start_ == end_) {
    // Blocks hold whole records, so a block is used up exactly at a record's end.
    start_ = 0;
    end_ = 0;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_size_, unread_bytes_));
    while (end_ < wanted) {
      const std::size_t got = read_user_base(file_, buffer_.get() + end_, wanted - end_);
      // Short reads are continued, but no bytes before the block is full means the file ended
      // early.
      if (got == 0) fail_truncated_base();
      end_ += got;
    }
    unread_bytes_ -= wanted;
    // Reached when next() is called more often than there are records.
    if (end_ == 0) fail_truncated_base();
  }
  const std::string_view record(buffer_.get() + start_, record_size_);
  start_ += record_size_;
  return record;
}

}  // namespace quorbel
