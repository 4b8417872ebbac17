#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/interrupt_guard.h"

namespace quorbel {
namespace {

// Every signal whose default action ends the process and that a user or a
// scheduler sends on purpose; faults such as SIGSEGV keep their own behaviour.
constexpr int kHandledSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGALRM, SIGUSR1,
                                   SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR};

// The restore sequence is ten bytes; this leaves room and needs no allocation.
char restore_bytes[256];
volatile sig_atomic_t restore_length = 0;
termios saved_modes;
volatile sig_atomic_t modes_saved = 0;
char temporary_name[NAME_MAX + 1];
volatile sig_atomic_t temporary_directory = -1;

void on_interrupt(int signal_number) {
  if (temporary_directory >= 0) unlinkat(temporary_directory, temporary_name, 0);
  if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  if (restore_length > 0) {
    // Nothing more can be done about a terminal that does not take the bytes.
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
  // A screen past the file size limit fails its write (EFBIG, "Disk full") and the
  // run removes its temporary file, instead of being killed half-way through it.
  signal(SIGXFSZ, SIG_IGN);
}

void set_interrupt_terminal_restore(std::string_view bytes) {
  InterruptHold hold;
  // Longer bytes are never asked for; rather none than a cut sequence.
  const std::size_t length = bytes.size() <= sizeof restore_bytes ? bytes.size() : 0;
  std::memcpy(restore_bytes, bytes.data(), length);
  restore_length = static_cast<sig_atomic_t>(length);
}

void set_interrupt_terminal_modes(const termios* modes) {
  InterruptHold hold;
  if (modes != nullptr) saved_modes = *modes;
  modes_saved = modes != nullptr;
}

void set_interrupt_temporary_file(int directory, const char* name) {
  InterruptHold hold;
  temporary_directory = -1;
  // Temporary names are short and made here; a longer one is never set.
  if (name == nullptr || std::strlen(name) > NAME_MAX) return;
  std::strcpy(temporary_name, name);
  temporary_directory = directory;
}

InterruptHold::InterruptHold() {
  const sigset_t set = handled_set();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

InterruptHold::~InterruptHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace quorbel
