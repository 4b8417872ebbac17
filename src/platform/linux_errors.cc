#include "platform/linux_errors.h"

#include <cerrno>
#include <cstring>
#include <utility>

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

namespace {

// The GNU strerror_r gives its text back and may leave the buffer alone; the XSI one fills it.
[[maybe_unused]] std::string strerror_result(const char* given, const char* /*buffer*/) {
  return given;
}
[[maybe_unused]] std::string strerror_result(int /*status*/, const char* buffer) { return buffer; }

}  // namespace

std::string system_text_for_errno(int error) {
  char text[256] = {};
  return strerror_result(strerror_r(error, text, sizeof text), text);
}

void throw_file_error(int error, bool while_creating) {
  throw FileError(file_fault_for_errno(error), while_creating, system_text_for_errno(error));
}

void throw_file_error_on(const std::string& path, int error) {
  FileError thrown(file_fault_for_errno(error), false, system_text_for_errno(error));
  thrown.name_path(path);
  throw FileError(std::move(thrown));
}

}  // namespace quorbel
