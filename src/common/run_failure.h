// The one way a run stops: a RunFailure carries the failure number from the
// operation that could not be carried out to the stop sequence in run(), with
// what the place that met the fault knows about it for the explanation.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "common/failure_context.h"

namespace quorbel {

// The failure numbers; their report texts are in failure_text (run_failure.cc).
enum class Failure : std::uint8_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kDeviceFault = 25,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The operation that failed; shown as the offset half of the report's address.
enum class FailureSite : std::uint16_t {
  kConsole = 0x0100,
  kEnterDirectory = 0x0110,
  kOpenConfiguration = 0x0210,
  kReadConfiguration = 0x0220,
  kConfigurationLine = 0x0230,
  kOpenBoardConfiguration = 0x0240,  // a BBS package's own settings file
  kBoardConfigurationValue = 0x0250,
  kOpenUserFile = 0x0310,
  kReadUserRecord = 0x0320,
  kAgeTable = 0x0330,
  kBirthDate = 0x0340,
  kAverageAge = 0x0350,
  kPercentages = 0x0360,
  kBarLengths = 0x0370,
  kCreateScreen = 0x0410,
  kComposeScreen = 0x0420,
  kWriteScreen = 0x0430,
  kUtf8Screen = 0x0440,   // making or writing the UTF-8 copy of the ANSI screen
  kWebPage = 0x0450,      // making or writing the web page
  kFiguresFile = 0x0460,  // making or writing the figures for scripts
  kMemory = 0x0510,
};

// Every site, for the tables that walk them all.
inline constexpr FailureSite kAllFailureSites[] = {
    FailureSite::kConsole,
    FailureSite::kEnterDirectory,
    FailureSite::kOpenConfiguration,
    FailureSite::kReadConfiguration,
    FailureSite::kConfigurationLine,
    FailureSite::kOpenBoardConfiguration,
    FailureSite::kBoardConfigurationValue,
    FailureSite::kOpenUserFile,
    FailureSite::kReadUserRecord,
    FailureSite::kAgeTable,
    FailureSite::kBirthDate,
    FailureSite::kAverageAge,
    FailureSite::kPercentages,
    FailureSite::kBarLengths,
    FailureSite::kCreateScreen,
    FailureSite::kComposeScreen,
    FailureSite::kWriteScreen,
    FailureSite::kUtf8Screen,
    FailureSite::kWebPage,
    FailureSite::kFiguresFile,
    FailureSite::kMemory,
};

inline FailureContext described(std::string detail) {
  FailureContext context;
  context.cause = FailureCause::kDescribed;
  context.detail = std::move(detail);
  return context;
}

class RunFailure : public std::exception {
 public:
  RunFailure(Failure failure, FailureSite site, FailureContext context = {})
      : number_(static_cast<int>(failure)), site_(site), context_(std::move(context)) {}
  RunFailure(int number, FailureSite site, FailureContext context = {})
      : number_(number), site_(site), context_(std::move(context)) {}
  // `detail`: the explanation worded where the fault is met (the file and the key).
  RunFailure(Failure failure, FailureSite site, std::string detail)
      : RunFailure(failure, site, described(std::move(detail))) {}

  int number() const { return number_; }
  FailureSite site() const { return site_; }
  const FailureContext& context() const { return context_; }
  // The explanation worded where the fault was met, "" when the table words it.
  const std::string& detail() const { return context_.detail; }
  const char* what() const noexcept override { return "RunFailure"; }

 private:
  int number_;
  FailureSite site_;
  FailureContext context_;
};

// The message text of a failure number, or "Unprintable error" for a number without a row.
std::string_view failure_text(int number);

// The report line with its line ends: CR LF, text, " in module QUORBL11 at address XXXX:XXXX", CR
// LF.
std::string failure_report(const RunFailure& failure);

}  // namespace quorbel
