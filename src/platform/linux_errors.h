// The reasons POSIX gives for a refused file operation, in the terms every platform shares.
#pragma once

#ifndef __linux__
#error "linux_errors.h is the Linux platform; another system needs its own"
#endif

#include <string>

#include "platform/platform.h"

namespace quorbel {

FileFault file_fault_for_errno(int error);
// The system's own words for `error`, as strerror gives them.
std::string system_text_for_errno(int error);

// Throws the FileError for `error`.
[[noreturn]] void throw_file_error(int error, bool while_creating = false);
// Throws the FileError for `error`, naming `path`.
[[noreturn]] void throw_file_error_on(const std::string& path, int error);

}  // namespace quorbel
