// Shared whole-file locks on Windows (LockFileEx), taken without blocking.
#include <windows.h>

#include "platform/windows_errors.h"
#include "platform/windows_paths.h"
#include "platform/windows_platform.h"

namespace quorbel {
namespace {

constexpr DWORD kRetryMilliseconds = 20;

class WindowsFileLock : public FileLock {
 public:
  explicit WindowsFileLock(HANDLE handle) : handle_(handle) {}
  // Closing the handle lets its locks go.
  ~WindowsFileLock() override { CloseHandle(handle_); }
  WindowsFileLock(const WindowsFileLock&) = delete;
  WindowsFileLock& operator=(const WindowsFileLock&) = delete;

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<FileLock> WindowsPlatform::try_shared_lock(const std::string& path,
                                                           std::uint32_t wait_milliseconds) {
  // A handle of its own, sharing everything, so that the running board is not disturbed.
  const std::wstring name = api_path(windows_path(path));
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail_with_windows_error();
  // Owns the handle from here, so that every way out closes it.
  auto lock = std::make_unique<WindowsFileLock>(handle);
  if (GetFileType(handle) != FILE_TYPE_DISK) throw FileError(FileFault::kNotRegularFile);
  const std::uint64_t deadline = monotonic_milliseconds() + wait_milliseconds;
  for (;;) {
    OVERLAPPED whole_file{};
    if (LockFileEx(handle, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole_file)) {
      return lock;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) fail_with_windows_error(error);
    if (monotonic_milliseconds() >= deadline) return nullptr;
    Sleep(kRetryMilliseconds);
  }
}

}  // namespace quorbel
