// Names from the configuration are code page 437 bytes, as on a DOS board;
// Windows takes them as UTF-16 for the ...W functions.
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// The UTF-16 form of a code page 437 path. Both '\' and '/' separate
// directories; drive letters ("C:\BBS\", "C:DATA") and UNC paths
// ("\\server\share\") pass through. A repeated separator counts once, except
// the two that open a UNC path. Throws FileError(kBadName) for a control byte
// or a name longer than a file system takes.
std::wstring windows_path(std::string_view cp437_path);

// The full path (GetFullPathNameW) of a path relative to the working directory
// or to the current directory of its drive. Throws FileError(kBadName) when too long.
std::wstring full_path(const std::wstring& path);

// The path as the ...W functions take it: beyond MAX_PATH the full path in
// its extended-length form ("\\?\C:\..." or "\\?\UNC\server\..."), which has
// no length limit of its own. Throws FileError(kBadName) when even that is too long.
std::wstring api_path(const std::wstring& path);

// The directory part of a path, with its final separator ("" for a bare name,
// "C:" stays "C:").
std::wstring directory_prefix(const std::wstring& path);

}  // namespace quorbel
