// The reasons POSIX gives, turned into the platform's shared reasons. Most rows are
// also provoked for real end to end; the media and device rows are reached only here.
#include "platform/linux_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace quorbel {
namespace {

// EAGAIN, the last row, has no case of its own in file_fault_for_errno, so it checks the default
// branch. The rows are kept by hand: a case added to that switch goes untested until it gets a row
// here.
TEST(PosixErrorsTest, EveryReasonHasItsFault) {
  const struct {
    int error;
    FileFault fault;
  } rows[] = {
      {ENOENT, FileFault::kNotFound},
      {ENOTDIR, FileFault::kPathNotFound},
      {ELOOP, FileFault::kLinkLoop},
      {ENAMETOOLONG, FileFault::kBadName},
      {EILSEQ, FileFault::kBadName},
      {EACCES, FileFault::kAccessDenied},
      {EPERM, FileFault::kAccessDenied},
      {EISDIR, FileFault::kNotRegularFile},
      {EROFS, FileFault::kInUse},
      {ETXTBSY, FileFault::kInUse},
      {EBUSY, FileFault::kInUse},
      {EMFILE, FileFault::kNoHandle},
      {ENFILE, FileFault::kNoHandle},
      {ENOSPC, FileFault::kNoSpace},
      {EDQUOT, FileFault::kNoSpace},
      {EFBIG, FileFault::kNoSpace},
      {EIO, FileFault::kIoError},
      {ENXIO, FileFault::kDeviceUnavailable},
      {ENODEV, FileFault::kDeviceUnavailable},
      {ENOMEDIUM, FileFault::kNotReady},
      {EMEDIUMTYPE, FileFault::kMediaError},
      {EAGAIN, FileFault::kOther},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run shows each wrong row, labelled with
  // its errno name such as ENOENT.
  for (const auto& row : rows) {
    EXPECT_EQ(static_cast<int>(file_fault_for_errno(row.error)), static_cast<int>(row.fault))
        << strerrorname_np(row.error);
  }
}

TEST(PosixErrorsTest, AThrownErrorCarriesTheSystemsOwnWords) {
  for (const int error : {EACCES, ENOSPC, EIO}) {
    try {
      // The flag defaults to false, so only passing true shows that it reaches the FileError.
      throw_file_error(error, true);
    } catch (const FileError& thrown) {
      // The thrown text comes from strerror_r by way of a local buffer; strerror gives an
      // independent copy to compare it with.
      EXPECT_EQ(thrown.system_text(), std::strerror(error));
      EXPECT_TRUE(thrown.while_creating());
      EXPECT_EQ(thrown.path(), "") << "the platform's public call names the path";
    }
  }
}

}  // namespace
}  // namespace quorbel
