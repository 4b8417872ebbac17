/*
 * Runs Windows error codes through the two stages a failed file call passes:
 * file_fault_for_windows_error() reduces the code to a FileFault, and failure_for() combines that
 * fault with the step under way to give a failure number. One table drives both stages, so a
 * change to either mapping shows up here against the code that caused it.
 */
#include "platform/windows_errors.h"

#include <gtest/gtest.h>

#include "common/file_failure.h"

namespace quorbel {
namespace {

// Each reason Windows gives, its fault, and the failure number it ends in when
// opening an existing file, creating one and writing one.
TEST(WindowsErrorsTest, EveryReasonGetsItsFaultAndFailure) {
  struct Row {
    DWORD error;
    FileFault fault;
    // The step changes the number for three faults in the table: kNotFound (53, 76, 75), kNoHandle
    // (75, 67, 75) and kNoSpace (75, 67, 61). The other faults give one number in all three
    // columns.
    int open_existing;
    int create;
    int write;
  };
  // failure_for() sees the fault and not the Windows code, so rows that share a fault must carry
  // the same three numbers.
  const Row rows[] = {
      {ERROR_FILE_NOT_FOUND, FileFault::kNotFound, 53, 76, 75},
      {ERROR_PATH_NOT_FOUND, FileFault::kPathNotFound, 76, 76, 76},
      {ERROR_DIRECTORY, FileFault::kPathNotFound, 76, 76, 76},
      {ERROR_BAD_NETPATH, FileFault::kPathNotFound, 76, 76, 76},
      {ERROR_BAD_NET_NAME, FileFault::kPathNotFound, 76, 76, 76},
      {ERROR_CANT_RESOLVE_FILENAME, FileFault::kLinkLoop, 76, 76, 76},
      {ERROR_FILENAME_EXCED_RANGE, FileFault::kBadName, 64, 64, 64},
      {ERROR_INVALID_NAME, FileFault::kBadName, 64, 64, 64},
      {ERROR_BAD_PATHNAME, FileFault::kBadName, 64, 64, 64},
      {ERROR_ACCESS_DENIED, FileFault::kAccessDenied, 75, 75, 75},
      {ERROR_SHARING_VIOLATION, FileFault::kInUse, 70, 70, 70},
      {ERROR_LOCK_VIOLATION, FileFault::kInUse, 70, 70, 70},
      {ERROR_WRITE_PROTECT, FileFault::kInUse, 70, 70, 70},
      {ERROR_UNABLE_TO_REMOVE_REPLACED, FileFault::kInUse, 70, 70, 70},
      {ERROR_TOO_MANY_OPEN_FILES, FileFault::kNoHandle, 75, 67, 75},
      {ERROR_DISK_FULL, FileFault::kNoSpace, 75, 67, 61},
      {ERROR_HANDLE_DISK_FULL, FileFault::kNoSpace, 75, 67, 61},
      {ERROR_CANNOT_MAKE, FileFault::kNoSpace, 75, 67, 61},
      {ERROR_GEN_FAILURE, FileFault::kIoError, 57, 57, 57},
      {ERROR_IO_DEVICE, FileFault::kIoError, 57, 57, 57},
      {ERROR_READ_FAULT, FileFault::kDeviceFault, 25, 25, 25},
      {ERROR_WRITE_FAULT, FileFault::kDeviceFault, 25, 25, 25},
      {ERROR_INVALID_DRIVE, FileFault::kDeviceUnavailable, 68, 68, 68},
      {ERROR_DEV_NOT_EXIST, FileFault::kDeviceUnavailable, 68, 68, 68},
      {ERROR_NOT_READY, FileFault::kNotReady, 71, 71, 71},
      {ERROR_NO_MEDIA_IN_DRIVE, FileFault::kNotReady, 71, 71, 71},
      {ERROR_CRC, FileFault::kMediaError, 72, 72, 72},
      {ERROR_SECTOR_NOT_FOUND, FileFault::kMediaError, 72, 72, 72},
      {ERROR_INVALID_PARAMETER, FileFault::kOther, 75, 75, 75},
      {ERROR_NOT_ENOUGH_MEMORY, FileFault::kOther, 75, 75, 75},
  };
  for (const Row& row : rows) {
    // The computed fault, not row.fault, goes on to failure_for(), so the numbers below test the
    // whole chain. EXPECT_EQ does not stop the loop: one run reports each row that is wrong.
    const FileFault fault = file_fault_for_windows_error(row.error);
    EXPECT_EQ(fault, row.fault) << "error " << row.error;
    EXPECT_EQ(static_cast<int>(failure_for(fault, FileStep::kOpenExisting)), row.open_existing)
        << "error " << row.error;
    EXPECT_EQ(static_cast<int>(failure_for(fault, FileStep::kCreate)), row.create)
        << "error " << row.error;
    EXPECT_EQ(static_cast<int>(failure_for(fault, FileStep::kWrite)), row.write)
        << "error " << row.error;
  }
}

}  // namespace
}  // namespace quorbel
