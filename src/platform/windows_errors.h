// How the reasons Windows gives for a refused file operation (GetLastError)
// map onto the platform's file faults.
#pragma once

#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace quorbel {

FileFault file_fault_for_windows_error(DWORD error);
// The system's own words for `error` (FormatMessage), without the final period and line end.
std::string system_text_for_windows_error(DWORD error);

// Throws the FileError of a file `name` that CreateFileW could not open.
[[noreturn]] void fail_to_open(const std::wstring& name, DWORD error, bool while_creating);

// Throws the FileError for `error` (GetLastError() by default).
[[noreturn]] void fail_with_windows_error(DWORD error = GetLastError());

}  // namespace quorbel
