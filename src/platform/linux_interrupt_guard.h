// What an interrupted run must still undo on Linux: the terminal's attributes
// and modes, and a screen's temporary file. The handler reads this state, so it
// lives in fixed buffers that need no allocation.
#pragma once

#include <signal.h>

#include <string_view>

#ifndef __linux__
#error "linux_interrupt_guard.h is the Linux platform; another system needs its own"
#endif

struct termios;

namespace quorbel {

// Handles every signal whose default action ends the process, unless the caller
// ignores it: those sent to end the run (INT, TERM, HUP, QUIT, ALRM, USR1, IO,
// the real-time signals, ...) exit with 128 + the signal; faults (SEGV, BUS,
// ABRT, ...) end as they would have, core dump included, once tidied up. A file
// past the size limit fails its write instead of ending the run.
void install_interrupt_handlers();
// Bytes written to the terminal when the run is interrupted.
void set_interrupt_terminal_restore(std::string_view bytes);
// Terminal modes to put back while the key prompt waits (nullptr: none).
void set_interrupt_terminal_modes(const termios* modes);
// The temporary file to remove: its name in the held directory `directory`
// (name nullptr: none). The descriptor must stay open while it is set.
void set_interrupt_temporary_file(int directory, const char* name);

// Holds interrupts back for its lifetime (nesting is fine), so that a file is
// never created or renamed without the handler knowing of it.
class InterruptHold {
 public:
  InterruptHold();
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace quorbel
