// The files of a read-only database on Windows: opened by the Windows
// platform's own path rules for reading only, sharing everything with the
// board that writes them, never made; locked with LockFileEx, the byte-range
// locks SQLite's Windows writers take, held by the handle that took them.
#include <windows.h>

#include "platform/database_files.h"
#include "platform/windows_errors.h"
#include "platform/windows_paths.h"

namespace quorbel {
namespace {

// The board, a backup or SQLite itself may read, write, rename and delete the
// files while they are read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLargestTransfer = 1u << 30;

OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(offset);
  overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return overlapped;
}

class WindowsDatabaseFile : public DatabaseFile {
 public:
  explicit WindowsDatabaseFile(HANDLE handle) : handle_(handle) {}
  ~WindowsDatabaseFile() override { CloseHandle(handle_); }
  WindowsDatabaseFile(const WindowsDatabaseFile&) = delete;
  WindowsDatabaseFile& operator=(const WindowsDatabaseFile&) = delete;

  std::size_t read_at(char* buffer, std::size_t size, std::uint64_t offset) override {
    std::size_t got = 0;
    while (got < size) {
      const std::size_t left = size - got;
      const DWORD wanted = static_cast<DWORD>(left < kLargestTransfer ? left : kLargestTransfer);
      OVERLAPPED overlapped = at_offset(offset + got);
      DWORD count = 0;
      if (!ReadFile(handle_, buffer + got, wanted, &count, &overlapped)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        fail_with_windows_error(error);
      }
      if (count == 0) break;
      got += count;
    }
    return got;
  }

  std::uint64_t size() override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) fail_with_windows_error();
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  bool try_lock_shared(std::uint64_t offset, std::uint64_t length) override {
    OVERLAPPED overlapped = at_offset(offset);
    if (LockFileEx(handle_, LOCKFILE_FAIL_IMMEDIATELY, 0, static_cast<DWORD>(length),
                   static_cast<DWORD>(length >> 32), &overlapped)) {
      return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
    fail_with_windows_error(error);
  }

  void unlock(std::uint64_t offset, std::uint64_t length) override {
    OVERLAPPED overlapped = at_offset(offset);
    UnlockFileEx(handle_, 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32),
                 &overlapped);
  }

  // Windows cannot ask who holds a lock: a shared lock that can be taken (and is let go at
  // once) means no writer holds any of the bytes exclusively.
  bool write_locked_by_other(std::uint64_t offset, std::uint64_t length) override {
    if (!try_lock_shared(offset, length)) return true;
    unlock(offset, length);
    return false;
  }

 private:
  HANDLE handle_;
};

// A regular file, and not one with other names: one that another program
// linked to another's file is not read, nor are its locks taken.
std::unique_ptr<DatabaseFile> checked_file(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    throw FileError(FileFault::kNotRegularFile);
  }
  if (information.nNumberOfLinks > 1) {
    CloseHandle(handle);
    throw FileError(FileFault::kSeveralLinks);
  }
  return std::make_unique<WindowsDatabaseFile>(handle);
}

class WindowsDatabaseDirectory : public DatabaseDirectory {
 public:
  explicit WindowsDatabaseDirectory(std::wstring database) : database_(std::move(database)) {}

  std::unique_ptr<DatabaseFile> open_database() override {
    const std::wstring name = api_path(database_);
    const HANDLE handle = open(name);
    if (handle == INVALID_HANDLE_VALUE) fail_to_open(name, GetLastError(), false);
    return checked_file(handle);
  }

  std::unique_ptr<DatabaseFile> open_beside(std::string_view suffix) override {
    const HANDLE handle = open(beside(suffix));
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return nullptr;
      fail_with_windows_error(error);
    }
    return checked_file(handle);
  }

  bool exists_beside(std::string_view suffix) override {
    if (GetFileAttributesW(beside(suffix).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return false;
    fail_with_windows_error(error);
  }

 private:
  static HANDLE open(const std::wstring& name) {
    return CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
  }
  std::wstring beside(std::string_view suffix) const {
    return api_path(database_ + std::wstring(suffix.begin(), suffix.end()));
  }

  std::wstring database_;
};

}  // namespace

std::unique_ptr<DatabaseDirectory> open_database_directory(const std::string& path) {
  return std::make_unique<WindowsDatabaseDirectory>(windows_path(path));
}

}  // namespace quorbel
