// The console that every progress line goes through. On a terminal it keeps a
// Display model and shows it through a TerminalView, a few frames a second at
// most; with standard output redirected it writes plain CR LF lines instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/terminal_view.h"
#include "platform/clock.h"
#include "platform/terminal.h"

namespace quorbel {

enum class ConsoleMode {
  kShow,
  // Draws nothing and sends no terminal control; only write_stream reaches
  // standard output, as plain bytes.
  kQuiet,
};

class Console {
 public:
  Console(Terminal& terminal, Clock& clock, ConsoleMode mode = ConsoleMode::kShow);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clear_screen();
  void set_colour(int foreground, int background) { display_.set_colour(foreground, background); }
  void move_cursor(int row, int column) { display_.move_cursor(row, column); }
  // Text at the cursor with the fit rule (starts_new_line). write_line ends
  // the line after the text. Redirected text is appended right here: the
  // record pass writes a line a record.
  void write(std::string_view text) {
    if (streaming_) {
      stream(text);
    } else {
      write_text(text, false);
    }
  }
  void write_line(std::string_view text) { line(text, true); }
  // A line of the program's own text, which holds no control byte: redirected,
  // it skips the scan that texts from files and names get (the record pass
  // writes one a record).
  void write_own_line(std::string_view text) { line(text, false); }
  // Plain bytes with CR and LF (the failure report), no colour or cursor control.
  void write_stream(std::string_view bytes);

  // Brings the terminal (or the redirected output) fully up to date.
  void flush();
  // Last flush, then hands the terminal back: cursor shown, attributes reset.
  void finish();

  bool redirected() const { return redirected_; }
  bool quiet() const { return quiet_; }
  const Display& display() const { return display_; }

 private:
  // Redirected output is handed to the OS in blocks of this size.
  static constexpr std::size_t kOutputBlock = 64 * 1024;
  // Redirected output keeps the fit rule against the width of a PC text line.
  static constexpr int kStreamColumns = 80;

  // Redirected text keeps the fit rule in the columns it has written since the last line end.
  void stream(std::string_view text, bool scanned = true) {
    if (starts_new_line(stream_column_, text.size(), kStreamColumns)) {
      append("\r\n");
      stream_column_ = 1;
    }
    append(text);
    if (scanned) printable(text.size());
    stream_column_ += static_cast<int>(text.size());
  }
  void line(std::string_view text, bool scanned) {
    if (streaming_) {
      stream(text, scanned);
      append("\r\n");
      stream_column_ = 1;
      if (used_ >= kOutputBlock) flush();
    } else {
      write_text(text, true);
    }
  }
  // The last `count` bytes appended with each control byte (below 32, and 127) as "?":
  // text comes from files and names, and an ESC or CR in a log, a mail or a tee
  // would reach a terminal. Line ends are appended apart and stay.
  void printable(std::size_t count) {
    char* const end = pending_.get() + used_;
    for (char* byte = end - count; byte != end; ++byte) {
      const auto code = static_cast<unsigned char>(*byte);
      if (code < 32 || code == 127) *byte = '?';
    }
  }
  void append(std::string_view bytes) {
    if (bytes.size() > capacity_ - used_) grow(bytes.size());
    char* const to = pending_.get() + used_;
    const std::size_t size = bytes.size();
    if (size >= 4 && size <= 8) {
      // Two overlapping words instead of a call: the record number's case.
      std::memcpy(to, bytes.data(), 4);
      std::memcpy(to + size - 4, bytes.data() + size - 4, 4);
    } else {
      std::memcpy(to, bytes.data(), size);
    }
    used_ += size;
  }
  void grow(std::size_t more);
  void write_text(std::string_view text, bool line_end);
  void after_write();
  // The terminal's changes since the last frame, after the pending bytes.
  void append_frame();
  void hand_over();

  Terminal& terminal_;
  Clock& clock_;
  bool quiet_;
  bool redirected_;
  bool streaming_;  // redirected and not quiet: text goes out as plain lines
  Display display_;
  std::unique_ptr<TerminalView> view_;
  std::string frame_;  // a terminal frame being rendered
  // Bytes not yet handed to standard output: the first used_ of capacity_.
  std::unique_ptr<char[]> pending_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  int stream_column_ = 1;  // column of redirected output since the last line end
  std::uint64_t last_frame_ms_ = 0;
  bool finished_ = false;
};

}  // namespace quorbel
