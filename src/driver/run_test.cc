/*
 * Tests whole runs of the generator against a fake platform, judging them by exit status, output
 * bytes and the files left behind. RunTest covers a complete run, the key prompt and a full disk.
 * InjectedFailureTest first makes a clean run to learn the expected output and ANSI screen, then
 * repeats it on a fresh platform with one fault from kInjectedFaults and compares. Rows of that
 * table therefore need no expected output of their own beyond the report's text.
 */
#include "driver/run.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "stats/user_record.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

std::string record_born(const std::string& birth_date) {
  return user_record_with(birth_date, '\0');
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed date keeps the ages, and so the screens, the same on whatever day the test runs.
    platform.date = {12, 22, 2026};
    platform.files["QUORBEL.CFG"] = "Board\r\n\r\n\r\nAGES\r\n\r\n\r\n";
    platform.files["USERS.DAT"] = record_born("03-15-85") + record_born("01-01-10");
  }
  FakePlatform platform;
};

TEST_F(RunTest, CompleteRunWritesBothScreensAndExitsZero) {
  EXPECT_EQ(run(platform), 0);
  EXPECT_EQ(platform.files.count("AGES.ANS"), 1u);
  EXPECT_EQ(platform.files.count("AGES.BBS"), 1u);
  EXPECT_EQ(platform.open_replacements, 0);
  EXPECT_EQ(platform.keys_waited, 0);
  EXPECT_NE(platform.stdout_bytes.find("Creating Mono Screen: AGES.BBS\r\n"), std::string::npos);
}

// Takes the four combinations of terminal streams; only with both set is a key waited for and the
// prompt shown, so a redirected run ends by itself.
TEST_F(RunTest, KeyPromptOnlyWhenBothStreamsAreTheTerminal) {
  platform.files.erase("QUORBEL.CFG");
  struct Case {
    bool stdin_terminal;
    bool stdout_terminal;
    int keys;
  };
  for (const Case c :
       {Case{false, false, 0}, Case{true, false, 0}, Case{false, true, 0}, Case{true, true, 1}}) {
    // Each case gets its own platform, so that output and key count start empty; it holds no
    // files, and the run stops at the missing configuration with status 53.
    FakePlatform fresh;
    fresh.stdin_terminal = c.stdin_terminal;
    fresh.stdout_terminal = c.stdout_terminal;
    EXPECT_EQ(run(fresh), 53);
    EXPECT_EQ(fresh.keys_waited, c.keys);
    const bool prompted =
        fresh.stdout_bytes.find("Hit any key to return to system") != std::string::npos;
    EXPECT_EQ(prompted, c.keys == 1);
    if (c.stdout_terminal) {
      // The last ten bytes are the attribute reset, 4 bytes, and the show-cursor sequence, 6
      // bytes; on a terminal they must come after the report and any prompt.
      EXPECT_EQ(fresh.stdout_bytes.substr(fresh.stdout_bytes.size() - 10), "\x1b[0m\x1b[?25h")
          << "terminal handed back after the report";
    }
  }
}

TEST_F(RunTest, FailureWhileAScreenIsWrittenKeepsTheOldScreens) {
  platform.files["AGES.ANS"] = "old ansi";
  platform.files["AGES.BBS"] = "old plain";
  // Too few bytes for the ANSI screen, so the run ends there with status 61 and the plain screen
  // is never begun.
  platform.free_space = 100;
  EXPECT_EQ(run(platform), 61);
  EXPECT_EQ(platform.files["AGES.ANS"], "old ansi");
  EXPECT_EQ(platform.files["AGES.BBS"], "old plain");
  EXPECT_EQ(platform.open_replacements, 0);
  EXPECT_NE(platform.stdout_bytes.find(
                "Creating Ansi Screen: AGES.ANS\r\n\r\nDisk full in module QUORBL11"),
            std::string::npos);
}

// The failures that no file system here produces on demand (locks, write
// faults, drives that are missing or not ready, unreadable media), injected at
// every file operation of a run: each is reported with its own text, stops the
// run where it is met, and leaves every file as it was.

const std::string kBanner =
    "Quorbel v1.1\r\nCallers by age bulletin generator\r\n\r\n"
    "Pulling data from configuration file ...\r\n";
const std::string kConfiguration = "Board\r\n\r\n\r\nAGES\r\n\r\n\r\n";
const std::string kOldAnsi = "old ansi\r\n";
const std::string kOldPlain = "old plain\r\n";

enum class Stop { kConfiguration, kUserFile, kAnsiScreen, kPlainScreen };

// `failure` serves twice: the platform is told to raise it, and the run must return its number as
// exit status.
struct InjectedFault {
  const char* name;
  FakeOperation operation;
  const char* path;
  Failure failure;
  const char* text;
  Stop stop;
};

void PrintTo(const InjectedFault& fault, std::ostream* out) { *out << fault.name; }

// Called once to fill the board and again to check it, so it must give the same bytes each time.
std::string users() {
  std::string records;
  for (const char* birth_date : {"03-15-85", "01-01-10", "07-04-60"}) {
    records += user_record_with(birth_date, '\0');
  }
  return records;
}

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
    case Stop::kAnsiScreen: {
      const std::string line = "Creating Ansi Screen: AGES.ANS\r\n";
      // find gives where the line starts; adding its size keeps the line itself, down to its line
      // end.
      return complete_output.substr(0, complete_output.find(line) + line.size());
    }
    case Stop::kPlainScreen:
      return complete_output;
  }
  return "";
}

class InjectedFailureTest : public ::testing::TestWithParam<InjectedFault> {
 protected:
  // Runs afresh for each row, as GoogleTest builds a new fixture per test; a failed ASSERT here
  // skips the body.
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
  platform.fail(fault.operation, fault.path, fault.failure);

  EXPECT_EQ(run(platform), static_cast<int>(fault.failure));

  const std::string expected_start = output_before(fault.stop, complete_output) + "\r\n" +
                                     fault.text + " in module QUORBL11 at address ";
  ASSERT_TRUE(platform.stdout_bytes.starts_with(expected_start)) << platform.stdout_bytes;
  // Two groups of four upper-case hexadecimal digits and a line end must be all that remains, so a
  // prompt or a second report would fail here.
  EXPECT_TRUE(std::regex_match(platform.stdout_bytes.substr(expected_start.size()),
                               std::regex("[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << platform.stdout_bytes;
  EXPECT_EQ(platform.open_replacements, 0);
  // Comes before the lookups by name, as operator[] of a standard map adds a name that is missing.
  EXPECT_EQ(platform.files.size(), 4u) << "no other file was made";
  EXPECT_EQ(platform.files["QUORBEL.CFG"], kConfiguration);
  EXPECT_EQ(platform.files["USERS.DAT"], users());
  // By a plain-screen stop the ANSI screen has been committed, and it must equal the clean run's
  // byte for byte.
  EXPECT_EQ(platform.files["AGES.ANS"], fault.stop == Stop::kPlainScreen ? new_ansi : kOldAnsi);
  EXPECT_EQ(platform.files["AGES.BBS"], kOldPlain);
}

// Covers open, read, begin, write and commit. Example: PlainScreenLockedWhenPutInPlace lets the
// plain screen be written and fails its commit, so AGES.BBS must keep its old text although the
// whole clean output, with the Mono line, was shown ahead of the report.
constexpr InjectedFault kInjectedFaults[] = {
    {"ConfigurationLockedByAnotherProgram", FakeOperation::kOpenForReading, "QUORBEL.CFG",
     Failure::kPermissionDenied, "Permission denied", Stop::kConfiguration},
    {"ConfigurationDriveNotReady", FakeOperation::kOpenForReading, "QUORBEL.CFG",
     Failure::kDiskNotReady, "Disk not ready", Stop::kConfiguration},
    {"ConfigurationReadHitsALockedRange", FakeOperation::kRead, "QUORBEL.CFG",
     Failure::kPermissionDenied, "Permission denied", Stop::kConfiguration},
    {"ConfigurationReadDeviceFault", FakeOperation::kRead, "QUORBEL.CFG", Failure::kDeviceFault,
     "Device fault", Stop::kConfiguration},
    {"ConfigurationReadMediumUnreadable", FakeOperation::kRead, "QUORBEL.CFG",
     Failure::kDiskMediaError, "Disk-media error", Stop::kConfiguration},
    {"UserFileLockedByAnotherProgram", FakeOperation::kOpenUserFile, "USERS.DAT",
     Failure::kPermissionDenied, "Permission denied", Stop::kUserFile},
    {"UserFileDriveMissing", FakeOperation::kOpenUserFile, "USERS.DAT", Failure::kDeviceUnavailable,
     "Device unavailable", Stop::kUserFile},
    {"UserFileReadHitsALockedRecord", FakeOperation::kRead, "USERS.DAT", Failure::kPermissionDenied,
     "Permission denied", Stop::kUserFile},
    {"UserFileReadDeviceFault", FakeOperation::kRead, "USERS.DAT", Failure::kDeviceFault,
     "Device fault", Stop::kUserFile},
    {"UserFileReadDriveNotReady", FakeOperation::kRead, "USERS.DAT", Failure::kDiskNotReady,
     "Disk not ready", Stop::kUserFile},
    {"AnsiScreenDriveMissing", FakeOperation::kBeginReplacement, "AGES.ANS",
     Failure::kDeviceUnavailable, "Device unavailable", Stop::kAnsiScreen},
    {"AnsiScreenMediumUnreadable", FakeOperation::kBeginReplacement, "AGES.ANS",
     Failure::kDiskMediaError, "Disk-media error", Stop::kAnsiScreen},
    {"AnsiScreenWriteFault", FakeOperation::kWrite, "AGES.ANS", Failure::kDeviceFault,
     "Device fault", Stop::kAnsiScreen},
    {"AnsiScreenWriteHitsALock", FakeOperation::kWrite, "AGES.ANS", Failure::kPermissionDenied,
     "Permission denied", Stop::kAnsiScreen},
    {"AnsiScreenFaultWhenPutInPlace", FakeOperation::kCommit, "AGES.ANS", Failure::kDeviceIoError,
     "Device I/O error", Stop::kAnsiScreen},
    {"PlainScreenDriveNotReady", FakeOperation::kBeginReplacement, "AGES.BBS",
     Failure::kDiskNotReady, "Disk not ready", Stop::kPlainScreen},
    {"PlainScreenWriteFault", FakeOperation::kWrite, "AGES.BBS", Failure::kDeviceFault,
     "Device fault", Stop::kPlainScreen},
    {"PlainScreenWriteDeviceIoError", FakeOperation::kWrite, "AGES.BBS", Failure::kDeviceIoError,
     "Device I/O error", Stop::kPlainScreen},
    {"PlainScreenLockedWhenPutInPlace", FakeOperation::kCommit, "AGES.BBS",
     Failure::kPermissionDenied, "Permission denied", Stop::kPlainScreen},
};

INSTANTIATE_TEST_SUITE_P(Faults, InjectedFailureTest, ::testing::ValuesIn(kInjectedFaults),
                         [](const ::testing::TestParamInfo<InjectedFault>& info) {
                           // GoogleTest needs each name to be unique and made of letters, digits
                           // or underscores, as it becomes part of the test's name.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorbel
