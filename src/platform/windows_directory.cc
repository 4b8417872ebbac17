// Listing a directory on Windows: the same path forms as the files' opens, the
// names handed back in code page 437 like every other path of the program.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows_errors.h"
#include "platform/windows_paths.h"
#include "platform/windows_platform.h"

namespace quorbel {
namespace {

// Closes the search handle.
class Search {
 public:
  explicit Search(HANDLE handle) : handle_(handle) {}
  ~Search() { FindClose(handle_); }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// A name in code page 437; a name with a character that code page lacks could
// not be opened by the name given back, so it is a bad file name.
std::string cp437_name(const wchar_t* name) {
  const int wide_length = static_cast<int>(wcslen(name));
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(437, WC_NO_BEST_FIT_CHARS, name, wide_length, nullptr, 0,
                                         nullptr, &lossy);
  std::string converted(static_cast<std::size_t>(length), '\0');
  if (length > 0) {
    WideCharToMultiByte(437, WC_NO_BEST_FIT_CHARS, name, wide_length, converted.data(), length,
                        nullptr, &lossy);
  }
  if (lossy || length <= 0) throw FileError(FileFault::kBadName);
  return converted;
}

}  // namespace

std::vector<std::string> WindowsPlatform::directory_names(const std::string& path) {
  const std::wstring directory = windows_path(path.empty() ? std::string(".") : path);
  std::wstring pattern = directory;
  if (pattern.back() != L'\\' && pattern.back() != L':') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE handle = FindFirstFileExW(api_path(pattern).c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  std::vector<std::string> names;
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return names;  // no entry at all
    // A file named where a directory is wanted is no directory on the way,
    // whichever error the system gives for it.
    const DWORD attributes = GetFileAttributesW(api_path(directory).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      throw FileError(FileFault::kPathNotFound);
    }
    fail_with_windows_error(error);
  }
  const Search search(handle);
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    names.push_back(cp437_name(found.cFileName));
  } while (FindNextFileW(search.get(), &found));
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) fail_with_windows_error(error);
  return names;
}

}  // namespace quorbel
