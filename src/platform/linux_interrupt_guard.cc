#include "platform/linux_interrupt_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace quorbel {
namespace {

// The signals whose default action ends the process and that are sent to end it: the
// run exits with 128 + the signal. SIGPIPE and SIGXFSZ are ignored instead (below).
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGALRM, SIGUSR1,
    SIGUSR2,   SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Faults, or the same signals sent by hand: tidied up, then ended by the default
// action, so that a real fault still leaves its core dump.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// Calls `handle` for each signal that ends the run; the real-time ones are known only
// at run time.
template <typename Handle>
void for_each_ending_signal(Handle handle) {
  for (const int signal_number : kEndingSignals) handle(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    handle(signal_number);
  }
}

// The restore sequence is ten bytes; this leaves room and needs no allocation.
char restore_bytes[256];
volatile sig_atomic_t restore_length = 0;
termios saved_modes;
volatile sig_atomic_t modes_saved = 0;
char temporary_name[NAME_MAX + 1];
volatile sig_atomic_t temporary_directory = -1;

void tidy_up();

void on_interrupt(int signal_number) {
  tidy_up();
  _exit(128 + signal_number);
}

void tidy_up() {
  if (temporary_directory >= 0) unlinkat(temporary_directory, temporary_name, 0);
  if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  if (restore_length > 0) {
    // Nothing more can be done about a terminal that does not take the bytes.
    const ssize_t ignored = write(STDOUT_FILENO, restore_bytes, restore_length);
    (void)ignored;
  }
}

// Installed with SA_RESETHAND and SA_NODEFER: the signal raised again gets its default action.
void on_fault(int signal_number) {
  tidy_up();
  raise(signal_number);
}

sigset_t handled_set() {
  sigset_t set;
  sigemptyset(&set);
  for_each_ending_signal([&](int signal_number) { sigaddset(&set, signal_number); });
  return set;
}

// A signal the caller ignores (nohup, a background job) stays ignored, and one some
// runtime of the process already handles (a sanitizer's) stays with it.
void install(int signal_number, const struct sigaction& action) {
  struct sigaction inherited {};
  if (sigaction(signal_number, nullptr, &inherited) != 0) return;
  if ((inherited.sa_flags & SA_SIGINFO) != 0 || inherited.sa_handler != SIG_DFL) return;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  action.sa_mask = handled_set();
  for_each_ending_signal([&](int signal_number) { install(signal_number, action); });
  struct sigaction fault {};
  fault.sa_handler = on_fault;
  fault.sa_mask = handled_set();
  fault.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int signal_number : kFaultSignals) install(signal_number, fault);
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
