#include "console/console.h"

#include <algorithm>

namespace quorbel {
namespace {

// At most about 60 terminal frames a second.
constexpr std::uint64_t kFrameIntervalMs = 16;

// The run's picture is the PC's 80x25 text screen whatever the window's size;
// the terminal view shows the part of it that the window has room for.
constexpr int kDisplayColumns = 80;
constexpr int kDisplayRows = 25;

}  // namespace

Console::Console(Terminal& terminal, Clock& clock, ConsoleMode mode)
    : terminal_(terminal),
      clock_(clock),
      quiet_(mode == ConsoleMode::kQuiet),
      redirected_(quiet_ || !terminal.stdout_is_terminal()),
      streaming_(redirected_ && !quiet_),
      display_(kDisplayColumns, kDisplayRows) {
  // Room for a whole block and the line that completes it, so that the
  // buffer is handed over before it ever has to grow.
  grow(2 * kOutputBlock);
  if (!redirected_) {
    view_ = std::make_unique<TerminalView>(display_, terminal_.terminal_size());
    terminal_.set_terminal_restore(TerminalView::restore_sequence());
    append(TerminalView::start_sequence());
  }
}

Console::~Console() {
  try {
    finish();
  } catch (...) {
    // A destructor must not throw; whatever finish() could not show is lost.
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
  if (redirected_) return;  // quiet: nothing is drawn
  display_.write_text(text, line_end);
  after_write();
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
  const std::uint64_t now = clock_.monotonic_milliseconds();
  if (now - last_frame_ms_ >= kFrameIntervalMs) {
    last_frame_ms_ = now;
    flush();
  }
}

void Console::hand_over() {
  if (used_ == 0) return;
  terminal_.write_stdout(std::string_view(pending_.get(), used_));
  used_ = 0;
}

void Console::append_frame() {
  if (!view_) return;
  view_->render(display_, frame_);
  append(frame_);
  frame_.clear();
}

void Console::flush() {
  append_frame();
  hand_over();
}

void Console::finish() {
  if (finished_) return;
  finished_ = true;
  append_frame();
  if (view_) append(TerminalView::restore_sequence());
  hand_over();
}

}  // namespace quorbel
