#include "driver/console.h"

#include <algorithm>

#include "platform/platform.h"

namespace quorbel {
namespace {

// At most about 60 terminal frames a second.
constexpr std::uint64_t kFrameIntervalMs = 16;

// Larger sizes are a terminal's mistake, not a display to model.
constexpr int kLargestDisplay = 1000;

Display make_display(Platform& platform, bool redirected, int stream_columns) {
  if (redirected) return Display(stream_columns, 25);
  const TerminalSize size = platform.terminal_size();
  return Display(std::min(size.columns, kLargestDisplay), std::min(size.rows, kLargestDisplay));
}

}  // namespace

Console::Console(Platform& platform)
    : platform_(platform),
      redirected_(!platform.stdout_is_terminal()),
      display_(make_display(platform, redirected_, kStreamColumns)) {
  // Room for a whole block and the line that completes it, so that the
  // buffer is handed over before it ever has to grow.
  grow(2 * kOutputBlock);
  if (!redirected_) {
    view_ = std::make_unique<TerminalView>(display_);
    platform_.set_terminal_restore(TerminalView::restore_sequence());
    append(TerminalView::start_sequence());
  }
}

Console::~Console() {
  try {
    finish();
  } catch (...) {
    // Standard output is gone; there is nobody left to tell.
  }
}

void Console::clear_screen() {
  display_.clear();
  after_write();
}

void Console::grow(std::size_t more) {
  const std::size_t capacity = std::max(capacity_ * 2, used_ + std::max(more, kOutputBlock));
  auto larger = std::make_unique_for_overwrite<char[]>(capacity);
  if (used_ > 0) std::memcpy(larger.get(), pending_.get(), used_);
  pending_ = std::move(larger);
  capacity_ = capacity;
}

void Console::write_text(std::string_view text, bool line_end) {
  if (!redirected_) {
    display_.write_text(text, line_end);
    after_write();
    return;
  }
  const int columns_left = std::max(kStreamColumns - stream_column_ + 1, 0);
  if (stream_column_ != 1 && static_cast<int>(text.size()) > columns_left) {
    append("\r\n");
    stream_column_ = 1;
  }
  append(text);
  stream_column_ += static_cast<int>(text.size());
  if (line_end) {
    append("\r\n");
    stream_column_ = 1;
  }
  if (used_ >= kOutputBlock) flush();
}

void Console::write_stream(std::string_view bytes) {
  if (redirected_) {
    append(bytes);
    return;
  }
  display_.write_stream(bytes);
  after_write();
}

void Console::after_write() {
  const std::uint64_t now = platform_.monotonic_milliseconds();
  if (now - last_frame_ms_ >= kFrameIntervalMs) {
    last_frame_ms_ = now;
    flush();
  }
}

void Console::hand_over() {
  if (used_ == 0) return;
  platform_.write_stdout(std::string_view(pending_.get(), used_));
  used_ = 0;
}

void Console::flush() {
  if (view_) {
    view_->render(display_, frame_);
    append(frame_);
    frame_.clear();
  }
  hand_over();
}

void Console::finish() {
  if (finished_) return;
  finished_ = true;
  if (view_) {
    view_->render(display_, frame_);
    append(frame_);
    frame_.clear();
    append(TerminalView::restore_sequence());
  }
  hand_over();
}

}  // namespace quorbel
