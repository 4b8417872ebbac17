// The console that every progress line goes through. On a terminal it keeps a
// Display model and shows it through a TerminalView, a few frames a second at
// most; with standard output redirected it writes plain CR LF lines instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "driver/display.h"
#include "driver/terminal_view.h"
#include "platform/platform.h"

namespace quorbel {

// The PC text colours of the progress lines.
inline constexpr int kBlack = 0;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kBrightWhite = 15;

enum class ConsoleMode {
  kShow,
  // Draws nothing and sends no terminal control; only write_stream reaches
  // standard output, as plain bytes.
  kQuiet,
};

class Console {
 public:
  explicit Console(Platform& platform, ConsoleMode mode = ConsoleMode::kShow);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clear_screen();
  void set_colour(int foreground, int background);
  void move_cursor(int row, int column);
  void write_text(std::string_view text, bool line_end);
  // Plain bytes with CR and LF (the failure report), no colour or cursor control.
  void write_stream(std::string_view bytes);

  // Brings the terminal (or the redirected output) fully up to date.
  void flush();
  // Last flush, then hands the terminal back: cursor shown, attributes reset.
  void finish();

  bool redirected() const { return redirected_; }
  const Display& display() const { return display_; }

 private:
  void after_write();

  Platform& platform_;
  bool quiet_;
  bool redirected_;
  Display display_;
  std::unique_ptr<TerminalView> view_;
  std::string pending_;    // bytes not yet handed to standard output
  int stream_column_ = 1;  // column of redirected output since the last line end
  std::uint64_t last_frame_ms_ = 0;
  bool finished_ = false;
};

}  // namespace quorbel
