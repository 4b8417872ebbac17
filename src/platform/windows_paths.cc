#include "platform/windows_paths.h"

#include <windows.h>

#include "platform/platform.h"

namespace quorbel {
namespace {

// The longest name one directory entry takes on NTFS, FAT32 and exFAT.
constexpr std::size_t kLongestName = 255;
// The longest path the extended-length form reaches.
constexpr std::size_t kLongestPath = 32767;

}  // namespace

std::wstring windows_path(std::string_view cp437_path) {
  // Windows' own code page 437, with the glyphs of the PC display for 0x7F.
  const int size = static_cast<int>(cp437_path.size());
  std::wstring path(cp437_path.size(), L'\0');
  if (size > 0 && MultiByteToWideChar(437, MB_USEGLYPHCHARS, cp437_path.data(), size, path.data(),
                                      size) != size) {
    throw FileError(FileFault::kBadName);
  }
  // Each byte became one character; the separators are settled in place.
  std::size_t kept = 0;
  std::size_t name_length = 0;
  for (std::size_t index = 0; index < cp437_path.size(); ++index) {
    const auto code = static_cast<unsigned char>(cp437_path[index]);
    if (code < 0x20) throw FileError(FileFault::kBadName);
    if (code == '/' || code == '\\') {
      // "\\server" keeps both; any later run of separators becomes one.
      const bool unc_opening = kept == 1;
      if (kept > 0 && path[kept - 1] == L'\\' && !unc_opening) continue;
      path[kept++] = L'\\';
      name_length = 0;
      continue;
    }
    if (++name_length > kLongestName) throw FileError(FileFault::kBadName);
    path[kept++] = path[index];
  }
  path.resize(kept);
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
  std::wstring extended =
      full.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  if (extended.size() > kLongestPath) throw FileError(FileFault::kBadName);
  return extended;
}

std::wstring directory_prefix(const std::wstring& path) {
  const std::size_t end = path.find_last_of(L"\\:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

}  // namespace quorbel
