// What an interrupted run must still undo on Windows: the console's state and a
// screen's temporary file, tidied by the console control handler.
#pragma once

#include <string_view>

namespace quorbel {

// Handles Ctrl-C, Ctrl-Break, a closed console window, log-off and shut-down.
void install_interrupt_handlers();
// Bytes written to the console when the run is interrupted.
void set_interrupt_terminal_restore(std::string_view bytes);
// The temporary file to remove, by its full path (nullptr: none).
void set_interrupt_temporary_file(const wchar_t* path);

// Holds interrupts back for its lifetime (nesting is fine), so that a file is
// never created or renamed without the handler knowing of it.
class InterruptHold {
 public:
  InterruptHold();
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;
};

}  // namespace quorbel
