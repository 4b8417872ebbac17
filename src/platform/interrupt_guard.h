// What an interrupted run must still undo: the terminal's attributes and
// modes, and a screen's temporary file. The handler reads this state, so it
// lives in fixed buffers that need no allocation.
#pragma once

#include <string_view>

#ifndef _WIN32
#include <signal.h>
struct termios;
#endif

namespace quorbel {

// Handles the signals that would end the run (POSIX: INT, TERM, HUP and the other
// terminating signals a caller may send, such as ALRM and USR1), unless the caller
// ignores them; a file past the size limit fails its write instead of ending the run.
void install_interrupt_handlers();
// Bytes written to the terminal when the run is interrupted.
void set_interrupt_terminal_restore(std::string_view bytes);

#ifndef _WIN32
// Terminal modes to put back while the key prompt waits (nullptr: none).
void set_interrupt_terminal_modes(const termios* modes);
// The temporary file to remove: its name in the held directory `directory`
// (name nullptr: none). The descriptor must stay open while it is set.
void set_interrupt_temporary_file(int directory, const char* name);
#endif

// Holds interrupts back for its lifetime (nesting is fine), so that a file is
// never created or renamed without the handler knowing of it.
class InterruptHold {
 public:
  InterruptHold();
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;

 private:
#ifndef _WIN32
  sigset_t previous_;
#endif
};

}  // namespace quorbel
