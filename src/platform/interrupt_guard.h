// What an interrupted run must still undo: the terminal's attributes and
// modes, and a screen's temporary file. The signal handler reads this state,
// so it lives in fixed buffers that need no allocation.
#pragma once

#include <signal.h>

#include <string_view>

struct termios;

namespace quorbel {

void install_interrupt_handlers();
// Bytes written to the terminal when the run is interrupted.
void set_interrupt_terminal_restore(std::string_view bytes);
// Terminal modes to put back while the key prompt waits (nullptr: none).
void set_interrupt_terminal_modes(const termios* modes);
// The temporary file to remove (nullptr: none).
void set_interrupt_temporary_file(const char* path);

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime (nesting is fine), so that a file is
// never created or renamed without the handler knowing of it.
class SignalBlock {
 public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace quorbel
