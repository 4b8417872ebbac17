// Shared whole-file locks on Windows (LockFileEx), taken without blocking.
#include <windows.h>

#include "platform/windows_errors.h"
#include "platform/windows_platform.h"

namespace quorbel {
namespace {

constexpr DWORD kRetryMilliseconds = 20;

}  // namespace

// The lock belongs to the handle that is read, and goes when it is closed.
bool try_shared_lock(void* handle, std::uint32_t wait_milliseconds) {
  const std::uint64_t deadline = GetTickCount64() + wait_milliseconds;
  for (;;) {
    OVERLAPPED whole_file{};
    if (LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole_file)) {
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) fail_with_windows_error(error);
    if (GetTickCount64() >= deadline) return false;
    Sleep(kRetryMilliseconds);
  }
}

}  // namespace quorbel
