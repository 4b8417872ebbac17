#include "platform/windows_errors.h"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

TEST(WindowsErrorsTest, EveryReasonGetsItsFault) {
  struct Row {
    DWORD error;
    FileFault fault;
  };
  const Row rows[] = {
      {ERROR_FILE_NOT_FOUND, FileFault::kNotFound},
      {ERROR_PATH_NOT_FOUND, FileFault::kPathNotFound},
      {ERROR_DIRECTORY, FileFault::kPathNotFound},
      {ERROR_BAD_NETPATH, FileFault::kPathNotFound},
      {ERROR_BAD_NET_NAME, FileFault::kPathNotFound},
      {ERROR_CANT_RESOLVE_FILENAME, FileFault::kLinkLoop},
      {ERROR_FILENAME_EXCED_RANGE, FileFault::kBadName},
      {ERROR_INVALID_NAME, FileFault::kBadName},
      {ERROR_BAD_PATHNAME, FileFault::kBadName},
      {ERROR_ACCESS_DENIED, FileFault::kAccessDenied},
      {ERROR_SHARING_VIOLATION, FileFault::kInUse},
      {ERROR_LOCK_VIOLATION, FileFault::kInUse},
      {ERROR_WRITE_PROTECT, FileFault::kInUse},
      {ERROR_UNABLE_TO_REMOVE_REPLACED, FileFault::kInUse},
      {ERROR_TOO_MANY_OPEN_FILES, FileFault::kNoHandle},
      {ERROR_DISK_FULL, FileFault::kNoSpace},
      {ERROR_HANDLE_DISK_FULL, FileFault::kNoSpace},
      {ERROR_GEN_FAILURE, FileFault::kIoError},
      {ERROR_IO_DEVICE, FileFault::kIoError},
      {ERROR_INVALID_DRIVE, FileFault::kDeviceUnavailable},
      {ERROR_DEV_NOT_EXIST, FileFault::kDeviceUnavailable},
      {ERROR_NOT_READY, FileFault::kNotReady},
      {ERROR_NO_MEDIA_IN_DRIVE, FileFault::kNotReady},
      {ERROR_CRC, FileFault::kMediaError},
      {ERROR_SECTOR_NOT_FOUND, FileFault::kMediaError},
      {ERROR_INVALID_PARAMETER, FileFault::kOther},
      {ERROR_NOT_ENOUGH_MEMORY, FileFault::kOther},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(file_fault_for_windows_error(row.error), row.fault) << "error " << row.error;
  }
}

}  // namespace
}  // namespace quorbel
