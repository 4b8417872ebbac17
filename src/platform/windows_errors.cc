/*
 * Turns Windows error codes into the FileFault kinds used by the rest of the program and throws
 * them as FileError. Both throwing functions take the code as an argument and use the same mapping
 * and message text; the one for failed opens first checks whether the name is a directory.
 */
#include "platform/windows_errors.h"

namespace quorbel {

// Many codes share one kind, and a code not listed becomes kOther. A missing file stays apart from
// a missing directory on the way to it.
FileFault file_fault_for_windows_error(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return FileFault::kNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return FileFault::kPathNotFound;
    case ERROR_CANT_RESOLVE_FILENAME:
      return FileFault::kLinkLoop;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_NO_UNICODE_TRANSLATION:
      return FileFault::kBadName;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return FileFault::kAccessDenied;
    // Write protection and the failed steps of ReplaceFile count as in use here, not as access
    // denied.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_DRIVE_LOCKED:
    case ERROR_BUSY:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return FileFault::kInUse;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FileFault::kNoHandle;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_CANNOT_MAKE:
      return FileFault::kNoSpace;
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return FileFault::kIoError;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
      return FileFault::kDeviceFault;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_DEVICE:
    case ERROR_DEVICE_NOT_CONNECTED:
      return FileFault::kDeviceUnavailable;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
      return FileFault::kNotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_SEEK:
    case ERROR_WRONG_DISK:
    case ERROR_NOT_DOS_DISK:
    case ERROR_UNRECOGNIZED_MEDIA:
      return FileFault::kMediaError;
    default:
      return FileFault::kOther;
  }
}

std::string system_text_for_windows_error(DWORD error) {
  char text[512] = {};
  // No arguments are passed for inserts, so the flag leaves marks such as %1 unexpanded. A failed
  // lookup returns length 0 and so gives an empty string.
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  std::string words(text, length);
  // System messages usually end in a full stop and a line break: "Access is denied.\r\n" becomes
  // "Access is denied".
  while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  // A code without a message still gives some text, such as "Windows error 12345".
  if (words.empty()) words = "Windows error " + std::to_string(error);
  return words;
}

// Always throws, so callers can end a function with it and return no value.
void fail_with_windows_error(DWORD error) {
  throw FileError(file_fault_for_windows_error(error), false, system_text_for_windows_error(error));
}

// The caller passes the code in because the attribute query here can replace the thread's last
// error.
void fail_to_open(const std::wstring& name, DWORD error, bool while_creating) {
  // Windows answers "access denied" for a directory opened as a file.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // Both conditions are needed: a directory that failed for another reason keeps that reason, and
  // a name whose attributes cannot be read stays access denied.
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw FileError(FileFault::kNotRegularFile, while_creating);
  }
  throw FileError(file_fault_for_windows_error(error), while_creating,
                  system_text_for_windows_error(error));
}

}  // namespace quorbel
