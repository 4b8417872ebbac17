/*
 * Turns a failure number into its message text, and a RunFailure into the report line built around
 * that text. failure_report goes through failure_text, so a RunFailure made from a bare int
 * without a row still gets a complete report. The explanation held in the failure's context does
 * not appear in it. The returned views refer to static text and stay valid for the whole run.
 */
#include "common/run_failure.h"

#include <cstdio>

namespace quorbel {
namespace {

constexpr std::string_view kModuleName = "QUORBL11";
constexpr std::string_view kUnprintable = "Unprintable error";
// Fixed segment half of every failure address.
constexpr unsigned kCodeSegment = 0x1A3F;

}  // namespace

std::string_view failure_text(int number) {
  // Must come before the cast: Failure is stored in eight bits, so 309 would wrap to 53 and read
  // as "File not found".
  if (number < 0 || number > 255) return kUnprintable;
  // One row a failure. No default: the build (-Wswitch) stops at a Failure
  // value added without its row.
  switch (static_cast<Failure>(number)) {
    case Failure::kIllegalFunctionCall:
      return "Illegal function call";
    case Failure::kOverflow:
      return "Overflow";
    case Failure::kOutOfMemory:
      return "Out of memory";
    case Failure::kSubscriptOutOfRange:
      return "Subscript out of range";
    case Failure::kDivisionByZero:
      return "Division by zero";
    case Failure::kTypeMismatch:
      return "Type mismatch";
    case Failure::kDeviceFault:
      return "Device fault";
    case Failure::kFileNotFound:
      return "File not found";
    case Failure::kDeviceIoError:
      return "Device I/O error";
    case Failure::kDiskFull:
      return "Disk full";
    case Failure::kInputPastEndOfFile:
      return "Input past end of file";
    case Failure::kBadFileName:
      return "Bad file name";
    case Failure::kTooManyFiles:
      return "Too many files";
    case Failure::kDeviceUnavailable:
      return "Device unavailable";
    case Failure::kPermissionDenied:
      return "Permission denied";
    case Failure::kDiskNotReady:
      return "Disk not ready";
    case Failure::kDiskMediaError:
      return "Disk-media error";
    case Failure::kPathFileAccessError:
      return "Path/File access error";
    case Failure::kPathNotFound:
      return "Path not found";
  }
  // Reached by numbers within 0 to 255 that have no enumerator, such as 8.
  return kUnprintable;
}

std::string failure_report(const RunFailure& failure) {
  char address[16];
  // The site is the offset half: kOpenConfiguration gives "1A3F:0210", nine characters and the
  // terminator.
  std::snprintf(address, sizeof address, "%04X:%04X", kCodeSegment,
                static_cast<unsigned>(failure.site()) & 0xFFFFu);
  std::string report = "\r\n";
  report += failure_text(failure.number());
  report += " in module ";
  report += kModuleName;
  report += " at address ";
  report += address;
  report += "\r\n";
  return report;
}

}  // namespace quorbel
