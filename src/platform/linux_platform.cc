// The standard streams, the terminal and the clock of a POSIX system.
#include "platform/linux_platform.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux_interrupt_guard.h"

namespace quorbel {
namespace {

constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;
// Long enough to let a key still being typed arrive before typed-ahead keys are dropped.
constexpr long kKeyPauseNanoseconds = 150'000'000;

// A program started with a standard stream closed would hand that descriptor to the first
// file it opens, and the console's lines would then go into the file. Each closed one of
// descriptors 0, 1 and 2 gets /dev/null before anything else is opened.
void open_standard_descriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is the closed one, since those below it are open.
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != descriptor) {
      // Without /dev/null the descriptor stays closed: abort rather than risk a file.
      _exit(127);
    }
  }
}

}  // namespace

PosixPlatform::PosixPlatform() {
  streams_ = {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
  install_interrupt_handlers();
}

CalendarDate PosixPlatform::local_date() { return local_date_at(time(nullptr)); }

CalendarDate PosixPlatform::local_date_at(std::int64_t seconds_since_epoch) {
  const time_t instant = static_cast<time_t>(seconds_since_epoch);
  struct tm local {};
  if (localtime_r(&instant, &local) == nullptr) return {1970, 1, 1};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::uint64_t PosixPlatform::monotonic_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
}

TerminalSize PosixPlatform::terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row < 2) {
    return {kDefaultColumns, kDefaultRows};
  }
  return {size.ws_col, size.ws_row};
}

std::unique_ptr<Platform> default_platform() {
  open_standard_descriptors();
  return std::make_unique<PosixPlatform>();
}

namespace {

// Neither the console's lines nor the explanations are worth stopping the run for.
void write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

}  // namespace

void PosixPlatform::write_stdout(std::string_view bytes) { write_all(STDOUT_FILENO, bytes); }

void PosixPlatform::write_stderr(std::string_view lines) { write_all(STDERR_FILENO, lines); }

void PosixPlatform::set_terminal_restore(std::string_view bytes) {
  set_interrupt_terminal_restore(bytes);
}

void PosixPlatform::wait_for_key() {
  termios original{};
  if (tcgetattr(STDIN_FILENO, &original) != 0) return;
  termios raw = original;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  set_interrupt_terminal_modes(&original);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  timespec pause{0, kKeyPauseNanoseconds};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
  tcflush(STDIN_FILENO, TCIFLUSH);
  char key = 0;
  while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  // A key that sends several bytes (an arrow, a function key) leaves no rest behind.
  tcflush(STDIN_FILENO, TCIFLUSH);

  tcsetattr(STDIN_FILENO, TCSANOW, &original);
  set_interrupt_terminal_modes(nullptr);
}

}  // namespace quorbel
