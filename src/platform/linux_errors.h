// The reasons POSIX gives for a refused file operation, in the terms every platform shares.
#pragma once

#include "platform/platform.h"

namespace quorbel {

FileFault file_fault_for_errno(int error);

// Throws the FileError for `error`.
[[noreturn]] void throw_file_error(int error, bool while_creating = false);

}  // namespace quorbel
