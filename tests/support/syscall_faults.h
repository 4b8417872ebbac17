// Faults put into the real binary's system calls with strace: one chosen call
// fails with a chosen errno, a signal arrives exactly at it, or it is held back. This reaches the
// disk faults a healthy machine never shows, and the moments inside a screen
// write that no timing can hit reliably.
#pragma once

#include <string>

#include "support/board_directory.h"

namespace quorbel::testing {

// Whether strace can trace here (it needs ptrace, which some containers forbid).
bool strace_usable();

struct SyscallFault {
  std::string syscall{};  // e.g. "read", "openat", "fsync"
  // The file the call works on, named as the binary names it ("USERS.DAT"); empty for a
  // screen's temporary file.
  std::string path{};
  int temporary = 0;  // with no path: 1 for the ANSI screen's temporary file, 2 for the plain one's
  int occurrence = 1;      // with a path: which of the calls on that file
  bool and_later = false;  // every call from there on fails too, as when no file handle is free
  std::string error{};     // errno name the call fails with, e.g. "EIO"
  std::string signal{};    // or the signal that arrives at the call, e.g. "SIGTERM"
  int delay_ms = 0;        // or the call waits this long before it starts
};

// A wrapper that runs the binary under strace with `options` (e.g. "-o trace"), sanitizer
// builds included.
std::string strace_command(const std::string& options);

// A wrapper for BoardDirectory::run (or a command line) that runs the binary under strace
// with `fault`. Calls on temporary files are counted in a trial run on a copy of the whole
// board, so the board must reach that call in the same way.
std::string strace_wrapper(const BoardDirectory& board, const SyscallFault& fault);

}  // namespace quorbel::testing
