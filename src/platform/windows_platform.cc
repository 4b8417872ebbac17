// The standard streams, the console and the clock of Windows.
#include "platform/windows_platform.h"

#include <windows.h>

#include "platform/windows_console.h"
#include "platform/windows_interrupt_guard.h"

namespace quorbel {

// The handler is installed before the console is changed, so an interruption from then on still
// reaches restore_console(). stdout_terminal records whether the takeover succeeded, and
// write_stdout() chooses its route by it.
WindowsPlatform::WindowsPlatform() {
  install_interrupt_handlers();
  streams_.stdout_terminal = take_over_console_output();
  streams_.stdin_terminal = stdin_is_console();
  streams_.stderr_terminal = stderr_is_console();
}

// Covers the ordinary end of a run; the interrupt handler calls restore_console() itself, because
// TerminateProcess runs no destructors.
WindowsPlatform::~WindowsPlatform() { restore_console(); }

CalendarDate WindowsPlatform::local_date() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

CalendarDate WindowsPlatform::local_date_at(std::int64_t seconds_since_epoch) {
  // FILETIME counts 100 ns steps from 1 January 1601 UTC.
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  constexpr std::int64_t kStepsPerSecond = 10'000'000;
  // The offset is added while the value is still signed, so times before 1970 work: -86400 becomes
  // 11644387200 seconds, then steps.
  const std::uint64_t steps =
      static_cast<std::uint64_t>(seconds_since_epoch + kSecondsFrom1601To1970) * kStepsPerSecond;
  FILETIME instant{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  // The null time zone means the one currently set on the machine. If either conversion fails,
  // today's date is returned instead of an error.
  if (!FileTimeToSystemTime(&instant, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return local_date();
  }
  return {local.wYear, local.wMonth, local.wDay};
}

// Counts from system start, so setting the clock does not move it; it advances in timer ticks, not
// single milliseconds.
std::uint64_t WindowsPlatform::monotonic_milliseconds() { return GetTickCount64(); }

TerminalSize WindowsPlatform::terminal_size() { return console_size(); }

namespace {

// Neither the console's lines nor the explanations are worth stopping the run for.
void write_all(HANDLE output, std::string_view bytes) {
  while (!bytes.empty()) {
    constexpr std::size_t kLargestWrite = 1u << 20;
    const DWORD size =
        static_cast<DWORD>(bytes.size() < kLargestWrite ? bytes.size() : kLargestWrite);
    DWORD written = 0;
    // A write that succeeds with zero bytes must also end the loop, or it would never finish.
    if (!WriteFile(output, bytes.data(), size, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

}  // namespace

void WindowsPlatform::write_stdout(std::string_view bytes) {
  if (streams_.stdout_terminal) {
    write_console(bytes);
    return;
  }
  write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

void WindowsPlatform::write_stderr(std::string_view lines) {
  // Text files and logs on Windows end their lines in CR LF.
  std::string text;
  // Expects bare LF line ends: "a\nb" goes out as "a\r\nb".
  for (const char byte : lines) {
    if (byte == '\n') text += '\r';
    text += byte;
  }
  write_all(GetStdHandle(STD_ERROR_HANDLE), text);
}

// The handler's buffer takes at most 63 bytes; a longer sequence is dropped whole, not cut short.
void WindowsPlatform::set_terminal_restore(std::string_view bytes) {
  set_interrupt_terminal_restore(bytes);
}

void WindowsPlatform::wait_for_key() { wait_for_console_key(); }

std::unique_ptr<Platform> default_platform() { return std::make_unique<WindowsPlatform>(); }

}  // namespace quorbel
