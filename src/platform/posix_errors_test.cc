// The reasons POSIX gives, turned into the failures a run reports. Most rows are
// also provoked for real end to end; the media and device rows are reached only here.
#include "platform/posix_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace quorbel {
namespace {

struct ErrnoRow {
  int error;
  FileAction action;
  Failure failure;
};

TEST(PosixErrorsTest, EveryReasonHasItsFailure) {
  const ErrnoRow rows[] = {
      // The same failure whatever was being done.
      {ENAMETOOLONG, FileAction::kCreateFile, Failure::kBadFileName},
      {EILSEQ, FileAction::kOpenConfiguration, Failure::kBadFileName},
      {ENOTDIR, FileAction::kOpenUserFile, Failure::kPathNotFound},
      {ELOOP, FileAction::kCreateFile, Failure::kPathNotFound},
      {EIO, FileAction::kRead, Failure::kDeviceIoError},
      {EIO, FileAction::kWrite, Failure::kDeviceIoError},
      {ENXIO, FileAction::kOpenUserFile, Failure::kDeviceUnavailable},
      {ENODEV, FileAction::kCreateFile, Failure::kDeviceUnavailable},
      {ENOMEDIUM, FileAction::kOpenConfiguration, Failure::kDiskNotReady},
      {EMEDIUMTYPE, FileAction::kRead, Failure::kDiskMediaError},
      {EROFS, FileAction::kCreateFile, Failure::kPermissionDenied},
      {EBUSY, FileAction::kWrite, Failure::kPermissionDenied},
      {ETXTBSY, FileAction::kCreateFile, Failure::kPermissionDenied},
      {EACCES, FileAction::kOpenConfiguration, Failure::kPathFileAccessError},
      {EPERM, FileAction::kWrite, Failure::kPathFileAccessError},
      {EISDIR, FileAction::kCreateFile, Failure::kPathFileAccessError},
      // A configuration file that cannot be opened for another reason is not found.
      {ENOENT, FileAction::kOpenConfiguration, Failure::kFileNotFound},
      {EMFILE, FileAction::kOpenConfiguration, Failure::kFileNotFound},
      {ELOOP, FileAction::kOpenConfiguration, Failure::kFileNotFound},
      // No free handle or directory entry counts only where a file has to be made.
      {EMFILE, FileAction::kCreateFile, Failure::kTooManyFiles},
      {ENFILE, FileAction::kCreateFile, Failure::kTooManyFiles},
      {ENOSPC, FileAction::kCreateFile, Failure::kTooManyFiles},
      {EDQUOT, FileAction::kCreateFile, Failure::kTooManyFiles},
      {EMFILE, FileAction::kOpenUserFile, Failure::kPathFileAccessError},
      {ENOENT, FileAction::kOpenUserFile, Failure::kPathNotFound},
      {ENOENT, FileAction::kCreateFile, Failure::kPathNotFound},
      // A directory that cannot be entered (-C).
      {ENOENT, FileAction::kEnterDirectory, Failure::kPathNotFound},
      {ENOTDIR, FileAction::kEnterDirectory, Failure::kPathNotFound},
      {EACCES, FileAction::kEnterDirectory, Failure::kPathFileAccessError},
      // A full disk is a failure of writing only.
      {ENOSPC, FileAction::kWrite, Failure::kDiskFull},
      {EDQUOT, FileAction::kWrite, Failure::kDiskFull},
      {EFBIG, FileAction::kWrite, Failure::kPathFileAccessError},
      {EAGAIN, FileAction::kRead, Failure::kPathFileAccessError},
  };
  for (const ErrnoRow& row : rows) {
    EXPECT_EQ(static_cast<int>(failure_for_errno(row.error, row.action)),
              static_cast<int>(row.failure))
        << strerrorname_np(row.error) << ", action " << static_cast<int>(row.action);
  }
}

}  // namespace
}  // namespace quorbel
