/*
 * Translates a platform's FileError into the RunFailure that ends a run. The fault, and for some
 * faults the step, selects the number, while the error's details are copied into a context for the
 * explanation.
 */
#include "common/file_failure.h"

namespace quorbel {

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// fault that lacks a case.
Failure failure_for(FileFault fault, FileStep step) {
  switch (fault) {
    case FileFault::kBadName:
      return Failure::kBadFileName;
    case FileFault::kPathNotFound:
    case FileFault::kLinkLoop:
      return Failure::kPathNotFound;
    case FileFault::kIoError:
      return Failure::kDeviceIoError;
    case FileFault::kDeviceFault:
      return Failure::kDeviceFault;
    case FileFault::kDeviceUnavailable:
      return Failure::kDeviceUnavailable;
    case FileFault::kNotReady:
      return Failure::kDiskNotReady;
    case FileFault::kMediaError:
      return Failure::kDiskMediaError;
    case FileFault::kInUse:
    case FileFault::kUnsafePath:
    case FileFault::kSeveralLinks:
    case FileFault::kStrangersFile:
      return Failure::kPermissionDenied;
    case FileFault::kAccessDenied:
    case FileFault::kNotRegularFile:
    case FileFault::kOther:
      return Failure::kPathFileAccessError;
    case FileFault::kNotFound:
      // Only opening an existing file reports the file itself as missing; where it would have been
      // made, its absence points to the path.
      if (step == FileStep::kOpenExisting) return Failure::kFileNotFound;
      if (step == FileStep::kOpenOrCreate || step == FileStep::kCreate) {
        return Failure::kPathNotFound;
      }
      return Failure::kPathFileAccessError;
    case FileFault::kNoHandle:
      // No free handle or directory entry counts only where a file has to be made.
      return step == FileStep::kCreate ? Failure::kTooManyFiles : Failure::kPathFileAccessError;
    // The same fault has three outcomes: too many files when creating, disk full when writing, and
    // an access error at any other step.
    case FileFault::kNoSpace:
      if (step == FileStep::kCreate) return Failure::kTooManyFiles;
      if (step == FileStep::kWrite) return Failure::kDiskFull;
      return Failure::kPathFileAccessError;
  }
  // Reached only by a value that is no enumerator, as the cases above cover them all.
  return Failure::kPathFileAccessError;
}

// Copies the texts, so the context stays valid after the caught error is gone.
FailureContext refusal_context(const FileError& error) {
  FailureContext context;
  context.cause = FailureCause::kFileRefused;
  context.path = error.path();
  context.system_text = error.system_text();
  context.fault = error.fault();
  context.while_creating = error.while_creating();
  context.refused_step = error.refused_step();
  return context;
}

RunFailure file_failure(const FileError& error, FileStep step, FailureSite site) {
  return RunFailure(failure_for(error.fault(), step), site, refusal_context(error));
}

}  // namespace quorbel
