#include "platform/windows_paths.h"

#include <windows.h>

#include "common/cp437.h"
#include "platform/platform.h"

namespace quorbel {
namespace {

// The longest name one directory entry takes on NTFS, FAT32 and exFAT.
constexpr std::size_t kLongestName = 255;
// The longest path the extended-length form reaches.
constexpr std::size_t kLongestPath = 32767;

}  // namespace

std::wstring windows_path(std::string_view cp437_path) {
  std::wstring path;
  path.reserve(cp437_path.size());
  std::size_t name_length = 0;
  for (const char byte : cp437_path) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20) throw FileError(FileFault::kBadName);
    if (code == '/' || code == '\\') {
      // "\\server" keeps both; any later run of separators becomes one.
      const bool unc_opening = path.size() == 1;
      if (!path.empty() && path.back() == L'\\' && !unc_opening) continue;
      path.push_back(L'\\');
      name_length = 0;
      continue;
    }
    if (++name_length > kLongestName) throw FileError(FileFault::kBadName);
    path.push_back(static_cast<wchar_t>(cp437_code_point(code)));
  }
  return path;
}

std::wstring full_path(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0 || needed > kLongestPath) throw FileError(FileFault::kBadName);
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) throw FileError(FileFault::kBadName);
  full.resize(length);
  return full;
}

std::wstring api_path(const std::wstring& path) {
  // Room for the 8.3 short name that some calls add stays below MAX_PATH.
  constexpr std::size_t kShortLimit = MAX_PATH - 12;
  if (path.size() < kShortLimit || path.starts_with(L"\\\\?\\")) return path;
  const std::wstring full = full_path(path);
  const std::wstring extended =
      full.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  if (extended.size() > kLongestPath) throw FileError(FileFault::kBadName);
  return extended;
}

std::wstring directory_prefix(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"\\:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

}  // namespace quorbel
