// The platform's reasons for a refused file operation, turned into the failures a run reports.
#include "common/file_failure.h"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

struct FaultRow {
  FileFault fault;
  FileStep step;
  Failure failure;
};

TEST(FileFailureTest, EveryReasonHasItsFailure) {
  const FaultRow rows[] = {
      // The same failure whatever was being done.
      {FileFault::kBadName, FileStep::kCreate, Failure::kBadFileName},
      {FileFault::kBadName, FileStep::kOpenExisting, Failure::kBadFileName},
      {FileFault::kPathNotFound, FileStep::kOpenOrCreate, Failure::kPathNotFound},
      {FileFault::kLinkLoop, FileStep::kCreate, Failure::kPathNotFound},
      {FileFault::kIoError, FileStep::kRead, Failure::kDeviceIoError},
      {FileFault::kIoError, FileStep::kWrite, Failure::kDeviceIoError},
      {FileFault::kDeviceFault, FileStep::kWrite, Failure::kDeviceFault},
      {FileFault::kDeviceUnavailable, FileStep::kOpenOrCreate, Failure::kDeviceUnavailable},
      {FileFault::kNotReady, FileStep::kOpenExisting, Failure::kDiskNotReady},
      {FileFault::kMediaError, FileStep::kRead, Failure::kDiskMediaError},
      {FileFault::kInUse, FileStep::kCreate, Failure::kPermissionDenied},
      {FileFault::kInUse, FileStep::kWrite, Failure::kPermissionDenied},
      {FileFault::kUnsafePath, FileStep::kCreate, Failure::kPermissionDenied},
      {FileFault::kSeveralLinks, FileStep::kOpenExisting, Failure::kPermissionDenied},
      {FileFault::kStrangersFile, FileStep::kOpenExisting, Failure::kPermissionDenied},
      {FileFault::kAccessDenied, FileStep::kOpenExisting, Failure::kPathFileAccessError},
      {FileFault::kAccessDenied, FileStep::kWrite, Failure::kPathFileAccessError},
      {FileFault::kNotRegularFile, FileStep::kCreate, Failure::kPathFileAccessError},
      {FileFault::kNotRegularFile, FileStep::kOpenOrCreate, Failure::kPathFileAccessError},
      {FileFault::kOther, FileStep::kRead, Failure::kPathFileAccessError},
      // A missing file: not found where it must exist, a missing path where it would be made.
      {FileFault::kNotFound, FileStep::kOpenExisting, Failure::kFileNotFound},
      {FileFault::kNotFound, FileStep::kOpenOrCreate, Failure::kPathNotFound},
      {FileFault::kNotFound, FileStep::kCreate, Failure::kPathNotFound},
      // No free handle or directory entry counts only where a file has to be made.
      {FileFault::kNoHandle, FileStep::kCreate, Failure::kTooManyFiles},
      {FileFault::kNoSpace, FileStep::kCreate, Failure::kTooManyFiles},
      {FileFault::kNoHandle, FileStep::kOpenOrCreate, Failure::kPathFileAccessError},
      {FileFault::kNoHandle, FileStep::kOpenExisting, Failure::kPathFileAccessError},
      // A full disk is a failure of writing only.
      {FileFault::kNoSpace, FileStep::kWrite, Failure::kDiskFull},
      {FileFault::kNoSpace, FileStep::kRead, Failure::kPathFileAccessError},
  };
  for (const FaultRow& row : rows) {
    EXPECT_EQ(static_cast<int>(failure_for(row.fault, row.step)), static_cast<int>(row.failure))
        << "fault " << static_cast<int>(row.fault) << ", step " << static_cast<int>(row.step);
  }
}

TEST(FileFailureTest, AtSiteAttachesTheCallersSite) {
  try {
    at_site(FailureSite::kWriteScreen, FileStep::kWrite,
            [] { throw FileError(FileFault::kNoSpace); });
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), static_cast<int>(Failure::kDiskFull));
    EXPECT_EQ(failure.site(), FailureSite::kWriteScreen);
  }
  EXPECT_EQ(at_site(FailureSite::kReadUserRecord, FileStep::kRead, [] { return 5; }), 5);
}

}  // namespace
}  // namespace quorbel
