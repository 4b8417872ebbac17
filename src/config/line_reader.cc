#include "config/line_reader.h"

#include <algorithm>

#include "common/file_failure.h"
#include "common/run_failure.h"
#include "platform/files.h"

namespace quorbel {
namespace {

constexpr int kEndOfData = -1;
constexpr int kCtrlZ = 26;
constexpr std::size_t kLongestText = 32767;

}  // namespace

LineReader::LineReader(InputFile& file, std::string name)
    : file_(file),
      name_(std::move(name)),
      unread_bytes_(at_site(FailureSite::kReadConfiguration, FileStep::kRead,
                            [&] { return file.length(); })) {}

bool LineReader::refill(bool over_hole) {
  position_ = 0;
  filled_ = 0;
  if (over_hole) {
    // A run of NUL bytes may go on in a hole of a sparse file: the file system tells
    // where data comes again, so the hole is passed over unread.
    const std::uint64_t data = at_site(FailureSite::kReadConfiguration, FileStep::kRead,
                                       [&] { return file_.skip_hole(offset_); });
    if (data > offset_) {
      const std::uint64_t skipped = std::min(data - offset_, unread_bytes_);
      offset_ += skipped;
      unread_bytes_ -= skipped;
    }
  }
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), unread_bytes_));
  if (wanted > 0) {
    filled_ = at_site(FailureSite::kReadConfiguration, FileStep::kRead,
                      [&] { return file_.read(block_.data(), wanted); });
  }
  unread_bytes_ -= filled_;
  offset_ += filled_;
  if (filled_ == 0) at_end_ = true;
  return filled_ > 0;
}

int LineReader::next_byte() {
  if (at_end_) return kEndOfData;
  if (position_ == filled_ && !refill(false)) return kEndOfData;
  const int byte = static_cast<unsigned char>(block_[position_++]);
  if (byte == kCtrlZ) {
    // Nothing from the Ctrl-Z on is ever delivered.
    at_end_ = true;
    return kEndOfData;
  }
  return byte;
}

void LineReader::skip_nuls() {
  while (!at_end_) {
    while (position_ < filled_ && block_[position_] == 0) ++position_;
    if (position_ < filled_ || !refill(true)) return;
  }
}

std::string LineReader::read_line() {
  int byte = next_byte();
  if (byte == kEndOfData) {
    const FailureCause cause =
        saw_line_feed_ ? FailureCause::kLineFeedLineEnds : FailureCause::kConfigurationEnded;
    throw RunFailure(Failure::kInputPastEndOfFile, FailureSite::kReadConfiguration,
                     line_context(cause, name_, lines_read_));
  }
  ++lines_read_;
  std::string line;
  // A CR right after a LF that belongs to the value belongs to the value too.
  bool after_value_line_feed = false;
  for (; byte != kEndOfData; byte = next_byte()) {
    if (byte == '\r' && !after_value_line_feed) {
      const int following = next_byte();
      if (following != '\n' && following != kEndOfData) unread_byte();
      return line;
    }
    if (byte == 0) {
      // Dropped, as every NUL byte up to the next other byte.
      skip_nuls();
      continue;
    }
    if (line.size() == kLongestText) {
      throw RunFailure(
          Failure::kIllegalFunctionCall, FailureSite::kConfigurationLine,
          line_context(FailureCause::kConfigurationLineTooLong, name_, lines_read_, kLongestText));
    }
    line += static_cast<char>(byte);
    after_value_line_feed = byte == '\n';
    saw_line_feed_ = saw_line_feed_ || after_value_line_feed;
  }
  return line;
}

}  // namespace quorbel
