// What a refused file operation means for the run: the failure number for the
// platform's reason, given the step that was refused. Callers add their site and
// any rule of their own.
#pragma once

#include <utility>

#include "common/file_error.h"
#include "common/run_failure.h"

namespace quorbel {

enum class FileStep {
  kOpenExisting,  // a file that must be there, opened for reading
  kOpenOrCreate,  // a file opened for reading, made when missing
  kCreate,        // a new file made (a missing input, a screen's temporary file)
  kRead,
  kWrite,  // writing, flushing or putting a screen file in place
};

Failure failure_for(FileFault fault, FileStep step);

// What the explanation of a refused file operation needs from its FileError.
FailureContext refusal_context(const FileError& error);

// The RunFailure of `step` at `site` for a refused file operation.
RunFailure file_failure(const FileError& error, FileStep step, FailureSite site);

// Runs `operation`; a FileError from it becomes the RunFailure of `step` at `site`.
template <typename Operation>
decltype(auto) at_site(FailureSite site, FileStep step, Operation&& operation) {
  try {
    return std::forward<Operation>(operation)();
  } catch (const FileError& error) {
    throw file_failure(error, step, site);
  }
}

}  // namespace quorbel
