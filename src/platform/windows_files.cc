// Files on Windows: the configuration and the user file, opened so that a
// running board holding them is never disturbed, and the safe replacement of
// the screen files through a temporary file and ReplaceFileW / MoveFileExW.
#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <string>

#include "platform/windows_errors.h"
#include "platform/windows_interrupt_guard.h"
#include "platform/windows_paths.h"
#include "platform/windows_platform.h"

namespace quorbel {
namespace {

// Whatever else holds the file (the board, a door, a backup) may read, write,
// rename and delete it while the run reads it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLargestTransfer = 1u << 30;
// How long a board holding the old screen open may delay its replacement.
constexpr ULONGLONG kReplaceRetryMilliseconds = 2000;
constexpr DWORD kReplaceRetryPause = 100;
constexpr int kTemporaryNameTries = 100;

[[noreturn]] void fail(FileFault fault) { throw FileError(fault); }

class WindowsInputFile : public InputFile {
 public:
  WindowsInputFile(HANDLE handle, const std::string& path) : handle_(handle), path_(path) {}
  ~WindowsInputFile() override { CloseHandle(handle_); }
  WindowsInputFile(const WindowsInputFile&) = delete;
  WindowsInputFile& operator=(const WindowsInputFile&) = delete;

  std::size_t read(char* buffer, std::size_t size) override {
    return naming_path(path_, [&]() -> std::size_t {
      DWORD count = 0;
      const DWORD wanted = static_cast<DWORD>(size < kLargestTransfer ? size : kLargestTransfer);
      if (!ReadFile(handle_, buffer, wanted, &count, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        fail_with_windows_error(error);
      }
      return count;
    });
  }

  bool try_shared_lock(std::uint32_t wait_milliseconds) override {
    return naming_path(path_, [&] { return quorbel::try_shared_lock(handle_, wait_milliseconds); });
  }

  void seek(std::uint64_t offset) override {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) fail_with_windows_error();
  }

  std::uint64_t length() override {
    return naming_path(path_, [&] {
      LARGE_INTEGER size{};
      if (!GetFileSizeEx(handle_, &size)) fail_with_windows_error();
      return static_cast<std::uint64_t>(size.QuadPart);
    });
  }

 private:
  HANDLE handle_;
  std::string path_;
};

HANDLE open_handle(const std::wstring& name, DWORD disposition) {
  return CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// A device (CON, NUL, COM1), a pipe or a directory is not a file to read.
std::unique_ptr<InputFile> regular_input(HANDLE handle, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION information{};
  const bool regular = GetFileType(handle) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(handle, &information) &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (!regular) {
    CloseHandle(handle);
    fail(FileFault::kNotRegularFile);
  }
  return std::make_unique<WindowsInputFile>(handle, path);
}

// Six random letters and digits; a name already taken is simply tried again.
std::wstring random_suffix() {
  constexpr wchar_t kAlphabet[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
  constexpr std::size_t kLength = 6;
  unsigned char random[kLength] = {};
  if (!BCRYPT_SUCCESS(
          BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    for (std::size_t i = 0; i < kLength; ++i) {
      random[i] = static_cast<unsigned char>((counter.QuadPart >> (i * 5)) ^ GetCurrentProcessId());
    }
  }
  std::wstring suffix;
  for (const unsigned char value : random) suffix.push_back(kAlphabet[value % 36]);
  return suffix;
}

// The reasons a rename over the old screen fails while another program has it open.
bool held_by_another_program(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
      return true;
    default:
      return false;
  }
}

class WindowsReplacement : public ReplacementFile {
 public:
  WindowsReplacement(const std::string& path, std::wstring target, std::wstring temporary,
                     HANDLE handle)
      : path_(path),
        target_(std::move(target)),
        temporary_(std::move(temporary)),
        handle_(handle) {}

  ~WindowsReplacement() override {
    if (committed_) return;
    InterruptHold hold;
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    DeleteFileW(temporary_.c_str());
    set_interrupt_temporary_file(nullptr);
  }
  WindowsReplacement(const WindowsReplacement&) = delete;
  WindowsReplacement& operator=(const WindowsReplacement&) = delete;

  void write(std::string_view bytes) override {
    naming_path(path_, [&] { write_all(bytes); });
  }

  void commit() override {
    naming_path(path_, [&] { flush_and_put_in_place(); });
  }

 private:
  void write_all(std::string_view bytes) {
    while (!bytes.empty()) {
      const DWORD size =
          static_cast<DWORD>(bytes.size() < kLargestTransfer ? bytes.size() : kLargestTransfer);
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data(), size, &written, nullptr)) fail_with_windows_error();
      bytes.remove_prefix(written);
    }
  }

  void flush_and_put_in_place() {
    // Some devices cannot flush; the data is then as safe as they make it.
    if (!FlushFileBuffers(handle_) && GetLastError() != ERROR_INVALID_FUNCTION) {
      fail_with_windows_error();
    }
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) fail_with_windows_error();

    const ULONGLONG deadline = GetTickCount64() + kReplaceRetryMilliseconds;
    for (;;) {
      const DWORD error = put_in_place();
      if (error == ERROR_SUCCESS) return;
      if (!held_by_another_program(error)) fail_with_windows_error(error);
      if (GetTickCount64() >= deadline) fail(FileFault::kInUse);
      Sleep(kReplaceRetryPause);
    }
  }

  // ReplaceFileW keeps the old screen's ACL and attributes; a new screen is simply renamed.
  DWORD put_in_place() {
    InterruptHold hold;
    const bool target_exists = GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (target_exists) {
      // A program holding the old screen without delete sharing makes
      // ReplaceFileW fail; asking first spares the half-done attempt (wine
      // leaves a file of its own behind after one).
      const HANDLE probe = CreateFileW(target_.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
      if (probe == INVALID_HANDLE_VALUE) return GetLastError();
      CloseHandle(probe);
    }
    const bool done =
        target_exists
            ? ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                           nullptr)
            : MoveFileExW(temporary_.c_str(), target_.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!done) return GetLastError();
    committed_ = true;
    set_interrupt_temporary_file(nullptr);
    return ERROR_SUCCESS;
  }

  std::string path_;
  std::wstring target_;
  std::wstring temporary_;
  HANDLE handle_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<InputFile> WindowsPlatform::open_existing(const std::string& path) {
  return naming_path(path, [&] { return open_existing_file(path); });
}

std::unique_ptr<InputFile> WindowsPlatform::open_or_create(const std::string& path) {
  return naming_path(path, [&] { return open_or_create_file(path); });
}

std::unique_ptr<ReplacementFile> WindowsPlatform::begin_replacement(const std::string& path) {
  return naming_path(path, [&] { return begin_replacement_file(path); });
}

void WindowsPlatform::change_directory(const std::string& path) {
  naming_path(path, [&] { enter_directory(path); });
}

std::unique_ptr<InputFile> WindowsPlatform::open_existing_file(const std::string& path) {
  const std::wstring name = api_path(windows_path(path));
  const HANDLE handle = open_handle(name, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) fail_to_open(name, GetLastError(), false);
  return regular_input(handle, path);
}

std::unique_ptr<InputFile> WindowsPlatform::open_or_create_file(const std::string& path) {
  const std::wstring name = api_path(windows_path(path));
  HANDLE handle = open_handle(name, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) fail_to_open(name, error, false);
    // Made now; a file another program made meanwhile is simply opened.
    handle = open_handle(name, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) fail_to_open(name, GetLastError(), true);
  }
  return regular_input(handle, path);
}

std::unique_ptr<ReplacementFile> WindowsPlatform::begin_replacement_file(const std::string& path) {
  // Full paths throughout: ReplaceFileW under wine refuses a bare file name.
  const std::wstring name = quorbel::full_path(windows_path(path));
  std::wstring target = api_path(name);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) fail_with_windows_error(error);
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    fail(FileFault::kNotRegularFile);
  } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    // A read-only screen is one the sysop does not want replaced.
    fail(FileFault::kAccessDenied);
  }

  // The temporary name is short and fixed in length, whatever the target's name.
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::wstring temporary = api_path(directory_prefix(name) + L".quorbel-" + random_suffix());
    InterruptHold hold;
    const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      fail_with_windows_error(error);
    }
    set_interrupt_temporary_file(temporary.c_str());
    return std::make_unique<WindowsReplacement>(path, std::move(target), std::move(temporary),
                                                handle);
  }
  fail(FileFault::kOther);
}

void WindowsPlatform::enter_directory(const std::string& path) {
  // A directory to enter that is not there is a path not found, as an empty name is.
  const std::wstring name = windows_path(path);
  if (name.empty()) fail(FileFault::kPathNotFound);
  if (!SetCurrentDirectoryW(name.c_str())) {
    const DWORD error = GetLastError();
    fail_with_windows_error(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
  }
}

std::string WindowsPlatform::full_path(const std::string& path) {
  const bool absolute =
      path.starts_with('\\') || path.starts_with('/') || (path.size() >= 2 && path[1] == ':');
  if (absolute) return path;
  wchar_t directory[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, directory);
  if (length == 0 || length >= MAX_PATH) return path;
  char shown[4 * MAX_PATH] = {};
  const int size = WideCharToMultiByte(437, 0, directory, static_cast<int>(length), shown,
                                       sizeof shown, nullptr, nullptr);
  if (size <= 0) return path;
  std::string full(shown, static_cast<std::size_t>(size));
  if (!full.ends_with('\\')) full += '\\';
  return full + path;
}

}  // namespace quorbel
