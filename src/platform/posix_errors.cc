/*
 * Turns an errno value, together with the action that met it, into one failure number in two
 * steps. The first switch settles errors that mean the same whatever was being done, with ELOOP
 * alone also looking at the action. What it leaves over is decided by the action, so the order of
 * the two switches matters.
 */
#include "platform/posix_errors.h"

#include <cerrno>

namespace quorbel {

Failure failure_for_errno(int error, FileAction action) {
  switch (error) {
    case ENAMETOOLONG:
    case EILSEQ:
      return Failure::kBadFileName;
    case ENOTDIR:
      return Failure::kPathNotFound;
    case ELOOP:
      // A link loop where the configuration file should be: it is not there.
      return action == FileAction::kOpenConfiguration ? Failure::kFileNotFound
                                                      : Failure::kPathNotFound;
    case EIO:
      return Failure::kDeviceIoError;
    case ENXIO:
    case ENODEV:
      return Failure::kDeviceUnavailable;
    case ENOMEDIUM:
      return Failure::kDiskNotReady;
    case EMEDIUMTYPE:
      return Failure::kDiskMediaError;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return Failure::kPermissionDenied;
    case EACCES:
    case EPERM:
    case EISDIR:
      return Failure::kPathFileAccessError;
    default:
      break;
  }
  // EACCES on the configuration file never gets here: it has already become kPathFileAccessError,
  // not kFileNotFound.
  switch (action) {
    case FileAction::kOpenConfiguration:
      // A configuration file that cannot be opened for any other reason is not there.
      return Failure::kFileNotFound;
    case FileAction::kOpenUserFile:
    case FileAction::kEnterDirectory:
      return error == ENOENT ? Failure::kPathNotFound : Failure::kPathFileAccessError;
    case FileAction::kCreateFile:
      if (error == ENOENT) return Failure::kPathNotFound;
      // ENOSPC here gives kTooManyFiles, while under kWrite it gives kDiskFull.
      if (error == EMFILE || error == ENFILE || error == ENOSPC || error == EDQUOT) {
        return Failure::kTooManyFiles;
      }
      return Failure::kPathFileAccessError;
    case FileAction::kRead:
      return Failure::kPathFileAccessError;
    case FileAction::kWrite:
      if (error == ENOSPC || error == EDQUOT) return Failure::kDiskFull;
      return Failure::kPathFileAccessError;
  }
  return Failure::kPathFileAccessError;
}

}  // namespace quorbel
