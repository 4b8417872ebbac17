/*
 * Cleans up after a run that a signal ends. The setters record what is to be undone in static
 * buffers, and on_interrupt reads them, undoes it and exits. Each setter blocks the handled
 * signals while it works, so the handler cannot see a half-changed record.
 */
#include "platform/interrupt_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace quorbel {
namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};

char restore_bytes[64];
volatile sig_atomic_t restore_length = 0;
termios saved_modes;
volatile sig_atomic_t modes_saved = 0;
char temporary_path[PATH_MAX + 1];
volatile sig_atomic_t temporary_active = 0;

// Uses only calls that POSIX allows in a signal handler, which rules out stdio and allocation.
// SIGINT, number 2, gives exit status 130.
void on_interrupt(int signal_number) {
  if (temporary_active) unlink(temporary_path);
  if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  if (restore_length > 0) {
    const ssize_t ignored = write(STDOUT_FILENO, restore_bytes, restore_length);
    (void)ignored;
  }
  _exit(128 + signal_number);
}

sigset_t handled_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kHandledSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  action.sa_mask = handled_set();
  for (const int signal_number : kHandledSignals) {
    // A signal the caller ignores (nohup, a background job) stays ignored.
    struct sigaction inherited {};
    sigaction(signal_number, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
  // A vanished reader of standard output is not a reason to stop writing the screens.
  signal(SIGPIPE, SIG_IGN);
}

void set_interrupt_terminal_restore(std::string_view bytes) {
  SignalBlock block;
  // 63 bytes at most: longer input sets the length to 0, and the handler then writes nothing.
  const std::size_t length = bytes.size() < sizeof restore_bytes ? bytes.size() : 0;
  std::memcpy(restore_bytes, bytes.data(), length);
  restore_length = static_cast<sig_atomic_t>(length);
}

void set_interrupt_terminal_modes(const termios* modes) {
  SignalBlock block;
  if (modes != nullptr) saved_modes = *modes;
  modes_saved = modes != nullptr;
}

void set_interrupt_temporary_file(const char* path) {
  SignalBlock block;
  // Cleared first, so an early return leaves no file to remove.
  temporary_active = 0;
  if (path == nullptr || std::strlen(path) > PATH_MAX) return;
  std::strcpy(temporary_path, path);
  temporary_active = 1;
}

SignalBlock::SignalBlock() {
  const sigset_t set = handled_set();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

// Puts back the earlier mask instead of unblocking, so an inner block does not end an outer one.
SignalBlock::~SignalBlock() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace quorbel
