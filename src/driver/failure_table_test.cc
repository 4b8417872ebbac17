// The failures that no file system here produces on demand (locks, write
// faults, drives that are missing or not ready, unreadable media), injected at
// every file operation of a run: each is reported with its own text, stops the
// run where it is met, and leaves every file as it was.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "common/run_failure.h"
#include "driver/run.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

// The output expected ahead of the report when the configuration or the user file fails, so a
// change to show_banner's wording must be made here too.
const std::string kBanner =
    "Quorbel v1.1\r\nCallers by age bulletin generator\r\n\r\n"
    "Pulling data from configuration file ...\r\n";
// The fourth line is the base name of the screens: AGES gives AGES.ANS and AGES.BBS, the paths
// that the table's faults name.
const std::string kConfiguration = "Board\r\n\r\n\r\nAGES\r\n\r\n\r\n";
const std::string kOldAnsi = "old ansi\r\n";
const std::string kOldPlain = "old plain\r\n";

// The step at which a run is expected to end; it decides how much output comes before the report
// and whether AGES.ANS is already new.
enum class Stop { kConfiguration, kUserFile, kAnsiScreen, kPlainScreen };

// One row of the table: `fault` is what the platform raises, `failure` the exit status and `text`
// the wording that the run must turn it into.
struct InjectedFault {
  const char* name;
  FakeOperation operation;
  const char* path;
  FileFault fault;
  Failure failure;
  const char* text;
  Stop stop;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const InjectedFault& fault, std::ostream* out) { *out << fault.name; }

// Three records of 256 bytes, 768 in all, that are NUL except for the birth date in bytes 91 to
// 98.
std::string users() {
  std::string records;
  for (const char* birth_date : {"03-15-85", "01-01-10", "07-04-60"}) {
    std::string record(256, '\0');
    record.replace(91, 8, birth_date);
    records += record;
  }
  return records;
}

// Exactly four files, the count that the test checks after the run; the clean and the faulty run
// both start from them.
void set_up_board(FakePlatform& platform) {
  platform.files["QUORBEL.CFG"] = kConfiguration;
  platform.files["USERS.DAT"] = users();
  platform.files["AGES.ANS"] = kOldAnsi;
  platform.files["AGES.BBS"] = kOldPlain;
}

// What a run without faults shows up to its last line before `stop` fails.
std::string output_before(Stop stop, const std::string& complete_output) {
  switch (stop) {
    case Stop::kConfiguration:
    case Stop::kUserFile:
      return kBanner;
    // The progress line is shown before the screen is opened, so the clean output is cut just
    // behind that line, its line end included.
    case Stop::kAnsiScreen: {
      const std::string line = "Creating Ansi Screen: AGES.ANS\r\n";
      return complete_output.substr(0, complete_output.find(line) + line.size());
    }
    case Stop::kPlainScreen:
      return complete_output;
  }
  return "";
}

class InjectedFailureTest : public ::testing::TestWithParam<InjectedFault> {
 protected:
  // A clean run before each row supplies the expected output and ANSI screen; if it fails, the
  // ASSERT keeps the test body from running.
  void SetUp() override {
    FakePlatform clean;
    set_up_board(clean);
    ASSERT_EQ(run(clean), 0);
    complete_output = clean.stdout_bytes;
    new_ansi = clean.files["AGES.ANS"];
  }
  std::string complete_output;
  std::string new_ansi;
};

TEST_P(InjectedFailureTest, IsReportedAndLeavesEveryFileAsItWas) {
  const InjectedFault& fault = GetParam();
  FakePlatform platform;
  set_up_board(platform);
  platform.fail(fault.operation, fault.path, fault.fault);

  EXPECT_EQ(run(platform), static_cast<int>(fault.failure));

  const std::string expected_start = output_before(fault.stop, complete_output) + "\r\n" +
                                     fault.text + " in module QUORBL11 at address ";
  // An ASSERT, since substr below throws when the output is shorter than the expected start.
  ASSERT_TRUE(platform.stdout_bytes.starts_with(expected_start)) << platform.stdout_bytes;
  // The address may vary, so only its form is checked, as in 01A0:0F3C; regex_match must cover the
  // whole rest, so no output may follow the report.
  EXPECT_TRUE(std::regex_match(platform.stdout_bytes.substr(expected_start.size()),
                               std::regex("[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << platform.stdout_bytes;
  EXPECT_EQ(platform.open_replacements, 0);
  EXPECT_EQ(platform.files.size(), 4u) << "no other file was made";
  EXPECT_EQ(platform.files["QUORBEL.CFG"], kConfiguration);
  EXPECT_EQ(platform.files["USERS.DAT"], users());
  // The ANSI screen is put in place before the plain one is begun, so a plain-screen fault finds
  // it already new.
  EXPECT_EQ(platform.files["AGES.ANS"], fault.stop == Stop::kPlainScreen ? new_ansi : kOldAnsi);
  EXPECT_EQ(platform.files["AGES.BBS"], kOldPlain);
}

// The same fault gives the same text wherever it is met. Example: AnsiScreenWriteHitsALock raises
// kInUse on a write to AGES.ANS; the run must return kPermissionDenied's number and show the clean
// output through the ANSI progress line, a blank line and then "Permission denied in module
// QUORBL11".
constexpr InjectedFault kInjectedFaults[] = {
    {"ConfigurationLockedByAnotherProgram", FakeOperation::kOpenExisting, "QUORBEL.CFG",
     FileFault::kInUse, Failure::kPermissionDenied, "Permission denied", Stop::kConfiguration},
    {"ConfigurationDriveNotReady", FakeOperation::kOpenExisting, "QUORBEL.CFG",
     FileFault::kNotReady, Failure::kDiskNotReady, "Disk not ready", Stop::kConfiguration},
    {"ConfigurationReadHitsALockedRange", FakeOperation::kRead, "QUORBEL.CFG", FileFault::kInUse,
     Failure::kPermissionDenied, "Permission denied", Stop::kConfiguration},
    {"ConfigurationReadDeviceFault", FakeOperation::kRead, "QUORBEL.CFG", FileFault::kDeviceFault,
     Failure::kDeviceFault, "Device fault", Stop::kConfiguration},
    {"ConfigurationReadMediumUnreadable", FakeOperation::kRead, "QUORBEL.CFG",
     FileFault::kMediaError, Failure::kDiskMediaError, "Disk-media error", Stop::kConfiguration},
    {"UserFileLockedByAnotherProgram", FakeOperation::kOpenOrCreate, "USERS.DAT", FileFault::kInUse,
     Failure::kPermissionDenied, "Permission denied", Stop::kUserFile},
    {"UserFileDriveMissing", FakeOperation::kOpenOrCreate, "USERS.DAT",
     FileFault::kDeviceUnavailable, Failure::kDeviceUnavailable, "Device unavailable",
     Stop::kUserFile},
    {"UserFileReadHitsALockedRecord", FakeOperation::kRead, "USERS.DAT", FileFault::kInUse,
     Failure::kPermissionDenied, "Permission denied", Stop::kUserFile},
    {"UserFileReadDeviceFault", FakeOperation::kRead, "USERS.DAT", FileFault::kDeviceFault,
     Failure::kDeviceFault, "Device fault", Stop::kUserFile},
    {"UserFileReadDriveNotReady", FakeOperation::kRead, "USERS.DAT", FileFault::kNotReady,
     Failure::kDiskNotReady, "Disk not ready", Stop::kUserFile},
    {"AnsiScreenDriveMissing", FakeOperation::kBeginReplacement, "AGES.ANS",
     FileFault::kDeviceUnavailable, Failure::kDeviceUnavailable, "Device unavailable",
     Stop::kAnsiScreen},
    {"AnsiScreenMediumUnreadable", FakeOperation::kBeginReplacement, "AGES.ANS",
     FileFault::kMediaError, Failure::kDiskMediaError, "Disk-media error", Stop::kAnsiScreen},
    {"AnsiScreenWriteFault", FakeOperation::kWrite, "AGES.ANS", FileFault::kDeviceFault,
     Failure::kDeviceFault, "Device fault", Stop::kAnsiScreen},
    {"AnsiScreenWriteHitsALock", FakeOperation::kWrite, "AGES.ANS", FileFault::kInUse,
     Failure::kPermissionDenied, "Permission denied", Stop::kAnsiScreen},
    {"AnsiScreenFaultWhenPutInPlace", FakeOperation::kCommit, "AGES.ANS", FileFault::kIoError,
     Failure::kDeviceIoError, "Device I/O error", Stop::kAnsiScreen},
    {"PlainScreenDriveNotReady", FakeOperation::kBeginReplacement, "AGES.BBS", FileFault::kNotReady,
     Failure::kDiskNotReady, "Disk not ready", Stop::kPlainScreen},
    {"PlainScreenWriteFault", FakeOperation::kWrite, "AGES.BBS", FileFault::kDeviceFault,
     Failure::kDeviceFault, "Device fault", Stop::kPlainScreen},
    {"PlainScreenWriteDeviceIoError", FakeOperation::kWrite, "AGES.BBS", FileFault::kIoError,
     Failure::kDeviceIoError, "Device I/O error", Stop::kPlainScreen},
    {"PlainScreenLockedWhenPutInPlace", FakeOperation::kCommit, "AGES.BBS", FileFault::kInUse,
     Failure::kPermissionDenied, "Permission denied", Stop::kPlainScreen},
};

INSTANTIATE_TEST_SUITE_P(Faults, InjectedFailureTest, ::testing::ValuesIn(kInjectedFaults),
                         [](const ::testing::TestParamInfo<InjectedFault>& info) {
                           // This becomes part of the test's name, so each must be unique and hold
                           // only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorbel
