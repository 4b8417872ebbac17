/*
 * Serves records from a block buffer and refills it when less than one whole record is left. A
 * refill moves the unread rest to the front and reads on until the block is full, the requested
 * bytes are used up, the file ends or a read fails. What an end or a fault means is decided only
 * afterwards, when a record turns out to be incomplete.
 */
#include "sources/record_stream.h"

#include <algorithm>
#include <cstring>

#include "common/file_failure.h"
#include "sources/user_base.h"

namespace quorbel {
namespace {

// Blocks of about 64 KiB (256 USERS.DAT records) keep the number of reads small.
constexpr std::size_t kBlockTarget = 64 * 1024;

}  // namespace

std::uint64_t whole_record_count(InputFile& file, std::size_t record_size, CutShort cut_short) {
  const std::uint64_t length =
      at_site(FailureSite::kReadUserRecord, FileStep::kRead, [&] { return file.length(); });
  // The odd bytes are dropped and the count is not held to a limit here: 3001 bytes in records of
  // 1000 give 3.
  if (cut_short == CutShort::kZeroFilled) return length / record_size;
  if (length % record_size != 0) fail_truncated_base();
  return checked_slot_count(length / record_size);
}

// The block is a whole number of records, at least one and no more than will be read. Records of
// 1000 bytes get a block of 65,000, but only 3,000 when three records are asked for.
RecordStream::RecordStream(InputFile& file, std::size_t record_size, std::uint64_t record_count,
                           CutShort cut_short)
    : file_(file),
      record_size_(record_size),
      block_size_(static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max<std::size_t>(1, kBlockTarget / record_size),
                                  std::max<std::uint64_t>(1, record_count)) *
          record_size)),
      cut_short_(cut_short),
      unrequested_bytes_(record_count * record_size),
      buffer_(std::make_unique_for_overwrite<char[]>(block_size_)) {}

void RecordStream::refill() {
  const std::size_t kept = end_ - start_;
  std::memmove(buffer_.get(), buffer_.get() + start_, kept);
  start_ = 0;
  end_ = kept;
  while (end_ < block_size_ && unrequested_bytes_ > 0 && !file_ended_ && !read_failure_) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_size_ - end_, unrequested_bytes_));
    try {
      const std::size_t got = file_.read(buffer_.get() + end_, wanted);
      // Only a read of zero bytes is the end of the file; after a short read the loop goes on.
      if (got == 0) file_ended_ = true;
      end_ += got;
      unrequested_bytes_ -= got;
    } catch (const FileError& error) {
      read_failure_ = file_failure(error, FileStep::kRead, FailureSite::kReadUserRecord);
    }
  }
}

std::string_view RecordStream::next_after_refill() {
  refill();
  if (end_ - start_ < record_size_) {
    if (read_failure_) throw RunFailure(*read_failure_);
    if (cut_short_ == CutShort::kFails) fail_truncated_base();
    // The refill has put the record at the start of a block that holds at least one, so the zeros
    // fit: with 128 of 256 bytes read, 128 are added.
    std::memset(buffer_.get() + end_, 0, start_ + record_size_ - end_);
    end_ = start_ + record_size_;
  }
  const std::string_view record(buffer_.get() + start_, record_size_);
  start_ += record_size_;
  return record;
}

}  // namespace quorbel
