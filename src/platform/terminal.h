// Standard output and the terminal it may be, as the console uses them.
#pragma once

#include <string_view>

namespace quorbel {

struct TerminalSize {
  int columns;
  int rows;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual bool stdout_is_terminal() = 0;
  // The terminal's size at start; meaningful only when stdout is a terminal.
  virtual TerminalSize terminal_size() = 0;
  // Writes bytes to standard output as they are (the console buffers them).
  virtual void write_stdout(std::string_view bytes) = 0;
  // Bytes that put the terminal back as it was (shown also by the interrupt handler).
  virtual void set_terminal_restore(std::string_view bytes) = 0;
};

}  // namespace quorbel
