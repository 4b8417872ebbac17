#include "driver/console.h"

#include <algorithm>

#include "platform/platform.h"

namespace quorbel {
namespace {

// Redirected output keeps the fit rule against the width of a PC text line.
constexpr int kStreamColumns = 80;
// At most about 60 terminal frames a second.
constexpr std::uint64_t kFrameIntervalMs = 16;
// Redirected output is handed to the OS in blocks of this size.
constexpr std::size_t kOutputBlock = 64 * 1024;

// The run's picture is the PC's 80x25 text screen whatever the window's size;
// the terminal view shows the part of it that the window has room for.
constexpr int kDisplayColumns = 80;
constexpr int kDisplayRows = 25;

}  // namespace

Console::Console(Platform& platform, ConsoleMode mode)
    : platform_(platform),
      quiet_(mode == ConsoleMode::kQuiet),
      redirected_(quiet_ || !platform.stdout_is_terminal()),
      display_(kDisplayColumns, kDisplayRows) {
  pending_.reserve(kOutputBlock);
  if (!redirected_) {
    view_ = std::make_unique<TerminalView>(display_, platform_.terminal_size());
    platform_.set_terminal_restore(TerminalView::restore_sequence());
    pending_ += TerminalView::start_sequence();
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

void Console::set_colour(int foreground, int background) {
  display_.set_colour(foreground, background);
}

void Console::move_cursor(int row, int column) { display_.move_cursor(row, column); }

void Console::write_text(std::string_view text, bool line_end) {
  if (quiet_) return;
  if (!redirected_) {
    display_.write_text(text, line_end);
    after_write();
    return;
  }
  const int columns_left = std::max(kStreamColumns - stream_column_ + 1, 0);
  if (stream_column_ != 1 && static_cast<int>(text.size()) > columns_left) {
    pending_ += "\r\n";
    stream_column_ = 1;
  }
  pending_ += text;
  stream_column_ += static_cast<int>(text.size());
  if (line_end) {
    pending_ += "\r\n";
    stream_column_ = 1;
  }
  if (pending_.size() >= kOutputBlock) flush();
}

void Console::write_stream(std::string_view bytes) {
  if (redirected_) {
    pending_ += bytes;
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

void Console::flush() {
  if (view_) view_->render(display_, pending_);
  if (pending_.empty()) return;
  platform_.write_stdout(pending_);
  pending_.clear();
}

void Console::finish() {
  if (finished_) return;
  finished_ = true;
  if (view_) {
    view_->render(display_, pending_);
    pending_ += TerminalView::restore_sequence();
  }
  if (!pending_.empty()) platform_.write_stdout(pending_);
  pending_.clear();
}

}  // namespace quorbel
