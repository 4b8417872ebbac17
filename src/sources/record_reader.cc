#include "sources/record_reader.h"

#include <algorithm>
#include <cstring>

#include "common/file_failure.h"
#include "common/run_failure.h"

namespace quorbel {
namespace {

// 256 records per block keeps the number of reads small.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

RecordReader::RecordReader(InputFile& file, std::uint64_t record_count)
    : file_(file),
      unrequested_bytes_(record_count * kUserRecordSize),
      buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

void RecordReader::refill() {
  const std::size_t kept = end_ - start_;
  std::memmove(buffer_.get(), buffer_.get() + start_, kept);
  start_ = 0;
  end_ = kept;
  while (end_ < kBlockSize && unrequested_bytes_ > 0 && !file_ended_ && !read_failure_) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize - end_, unrequested_bytes_));
    try {
      const std::size_t got = file_.read(buffer_.get() + end_, wanted);
      if (got == 0) file_ended_ = true;
      end_ += got;
      unrequested_bytes_ -= got;
    } catch (const FileError& error) {
      // Reported only when a record needs the bytes that could not be read,
      // so that the records before it are taken as usual.
      read_failure_ =
          RunFailure(failure_for(error.fault(), FileStep::kRead), FailureSite::kReadUserRecord);
    }
  }
}

std::string_view RecordReader::next_after_refill() {
  refill();
  if (end_ - start_ < kUserRecordSize && read_failure_) throw RunFailure(*read_failure_);
  if (end_ - start_ < kUserRecordSize) {
    std::memset(buffer_.get() + end_, 0, start_ + kUserRecordSize - end_);
    end_ = start_ + kUserRecordSize;
  }
  const std::string_view record(buffer_.get() + start_, kUserRecordSize);
  start_ += kUserRecordSize;
  return record;
}

}  // namespace quorbel
