// Ctrl-C, Ctrl-Break and closing the console window. Windows calls the
// handler on a thread of its own: it waits on the lock that every
// InterruptHold takes, so a file is never created or renamed without it
// knowing, then tidies up and ends the process.
#include "platform/windows_interrupt_guard.h"

#include <windows.h>

#include <cstring>

#include "platform/windows_console.h"

namespace quorbel {
namespace {

// Exit statuses as a POSIX shell reports the matching signals: 128 + SIGINT,
// SIGHUP for a closed console, SIGTERM for a log-off or shut-down.
constexpr UINT kInterruptedStatus = 128 + 2;
constexpr UINT kHungUpStatus = 128 + 1;
constexpr UINT kTerminatedStatus = 128 + 15;
constexpr std::size_t kLongestTemporaryPath = 32767;

// Held by each InterruptHold and, for good, by the handler; re-entrant for one thread.
class HoldLock {
 public:
  HoldLock() { InitializeCriticalSection(&section_); }
  ~HoldLock() = delete;
  HoldLock(const HoldLock&) = delete;
  HoldLock& operator=(const HoldLock&) = delete;
  void lock() { EnterCriticalSection(&section_); }
  void unlock() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

// Never destroyed: the handler may still take it while the process ends.
HoldLock& hold_lock() {
  static HoldLock* const lock = new HoldLock;
  return *lock;
}

// Guarded by hold_lock().
char restore_bytes[64];
std::size_t restore_length = 0;
wchar_t temporary_path[kLongestTemporaryPath + 1];
bool temporary_active = false;

UINT exit_status_for(DWORD event) {
  switch (event) {
    case CTRL_CLOSE_EVENT:
      return kHungUpStatus;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return kTerminatedStatus;
    default:
      return kInterruptedStatus;
  }
}

BOOL WINAPI on_console_event(DWORD event) {
  hold_lock().lock();  // kept: the main thread makes no further change
  if (temporary_active) DeleteFileW(temporary_path);
  // On a console taken over, restore_console() does what the bytes ask for.
  if (restore_length > 0 && !console_output_taken()) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), restore_bytes, static_cast<DWORD>(restore_length),
              &written, nullptr);
  }
  restore_console();
  TerminateProcess(GetCurrentProcess(), exit_status_for(event));
  return TRUE;
}

}  // namespace

void install_interrupt_handlers() {
  hold_lock();
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

void set_interrupt_terminal_restore(std::string_view bytes) {
  InterruptHold hold;
  restore_length = bytes.size() < sizeof restore_bytes ? bytes.size() : 0;
  std::memcpy(restore_bytes, bytes.data(), restore_length);
}

void set_interrupt_temporary_file(const wchar_t* path) {
  InterruptHold hold;
  temporary_active = false;
  if (path == nullptr || std::wcslen(path) > kLongestTemporaryPath) return;
  std::wcscpy(temporary_path, path);
  temporary_active = true;
}

InterruptHold::InterruptHold() { hold_lock().lock(); }

InterruptHold::~InterruptHold() { hold_lock().unlock(); }

}  // namespace quorbel
