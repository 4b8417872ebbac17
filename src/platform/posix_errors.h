// How the reasons POSIX gives for a refused file operation map onto the
// failure numbers that the run reports.
#pragma once

#include "common/run_failure.h"

namespace quorbel {

enum class FileAction {
  kOpenConfiguration,  // an existing file opened for reading only
  kOpenUserFile,       // opening an existing user file
  kEnterDirectory,     // making a directory the current one
  kCreateFile,         // creating a missing user file or a screen's new file
  kRead,
  kWrite,  // writing, flushing or putting a screen file in place
};

Failure failure_for_errno(int error, FileAction action);

}  // namespace quorbel
