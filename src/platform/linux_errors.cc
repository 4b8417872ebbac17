#include "platform/linux_errors.h"

#include <cerrno>

namespace quorbel {

FileFault file_fault_for_errno(int error) {
  switch (error) {
    case ENOENT:
      return FileFault::kNotFound;
    case ENOTDIR:
      return FileFault::kPathNotFound;
    case ELOOP:
      return FileFault::kLinkLoop;
    case ENAMETOOLONG:
    case EILSEQ:
      return FileFault::kBadName;
    case EACCES:
    case EPERM:
      return FileFault::kAccessDenied;
    case EISDIR:
      return FileFault::kNotRegularFile;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return FileFault::kInUse;
    case EMFILE:
    case ENFILE:
      return FileFault::kNoHandle;
    case ENOSPC:
    case EDQUOT:
    // A file past the size limit (ulimit -f) is a disk that is full for this run.
    case EFBIG:
      return FileFault::kNoSpace;
    case EIO:
      return FileFault::kIoError;
    case ENXIO:
    case ENODEV:
      return FileFault::kDeviceUnavailable;
    case ENOMEDIUM:
      return FileFault::kNotReady;
    case EMEDIUMTYPE:
      return FileFault::kMediaError;
    default:
      return FileFault::kOther;
  }
}

void throw_file_error(int error, bool while_creating) {
  throw FileError(file_fault_for_errno(error), while_creating);
}

}  // namespace quorbel
