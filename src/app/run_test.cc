/*
 * Drives the whole of run() against an in-memory FakePlatform and judges it by exit status, bytes
 * on standard output and the files left behind. The first fixture holds a small valid board, which
 * its tests vary through options, missing files or limited space. The second is parametrised: it
 * first makes a faultless run as the reference, then repeats the run on a fresh platform with one
 * fault injected, and compares output and files with that reference.
 */
#include "app/run.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/run_failure.h"
#include "sources/user_record.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

std::string record_born(const std::string& birth_date) {
  return user_record_with(birth_date, '\0');
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The date is fixed so that whatever a run derives from it is predictable, such as the
    // "20261222" expected in the SAUCE record.
    platform.date = {2026, 12, 22};
    // Six lines: the first is the board name, the fourth the base from which AGES.ANS and AGES.BBS
    // are named, and the last two the top and bottom lines, left empty here.
    platform.files["QUORBEL.CFG"] = "Board\r\n\r\n\r\nAGES\r\n\r\n\r\n";
    platform.files["USERS.DAT"] = record_born("03-15-85") + record_born("01-01-10");
  }
  FakePlatform platform;
};

TEST_F(RunTest, CompleteRunWritesBothScreensAndExitsZero) {
  EXPECT_EQ(run(platform), 0);
  EXPECT_EQ(platform.files.count("AGES.ANS"), 1u);
  EXPECT_EQ(platform.files.count("AGES.BBS"), 1u);
  // Neither replacement may stay open once run() returns, whether it completed or failed; the
  // failure tests check the same.
  EXPECT_EQ(platform.open_replacements, 0);
  EXPECT_EQ(platform.finished_replacements, 1) << "both renames made durable together";
  EXPECT_EQ(platform.keys_waited, 0);
  EXPECT_NE(platform.stdout_bytes.find("Creating Mono Screen: AGES.BBS\r\n"), std::string::npos);
}

TEST_F(RunTest, KeyPromptOnlyWhenBothStreamsAreTheTerminal) {
  platform.files.erase("QUORBEL.CFG");
  struct Case {
    bool stdin_terminal;
    bool stdout_terminal;
    int keys;
  };
  // Each platform starts without files, so the missing QUORBEL.CFG stops every case with 53. Only
  // the last case has both streams on the terminal and so waits for one key.
  for (const Case c :
       {Case{false, false, 0}, Case{true, false, 0}, Case{false, true, 0}, Case{true, true, 1}}) {
    FakePlatform fresh;
    fresh.stdin_terminal = c.stdin_terminal;
    fresh.stdout_terminal = c.stdout_terminal;
    EXPECT_EQ(run(fresh), 53);
    EXPECT_EQ(fresh.keys_waited, c.keys);
    const bool prompted =
        fresh.stdout_bytes.find("Hit any key to return to system") != std::string::npos;
    EXPECT_EQ(prompted, c.keys == 1);
    if (c.stdout_terminal) {
      // The two sequences are 4 and 6 bytes, hence the last 10: the first resets the attributes,
      // the second shows the cursor again. They must be the very end of the output, after the
      // report and any prompt.
      EXPECT_EQ(fresh.stdout_bytes.substr(fresh.stdout_bytes.size() - 10), "\x1b[0m\x1b[?25h")
          << "terminal handed back after the report";
    }
  }
}

TEST_F(RunTest, FailureWhileAScreenIsWrittenKeepsTheOldScreens) {
  platform.files["AGES.ANS"] = "old ansi";
  platform.files["AGES.BBS"] = "old plain";
  // Too little for the ANSI screen, so the run stops with 61 at the first screen and never
  // announces the plain one. The old contents survive because a screen is written as a replacement
  // and put in place only when complete.
  platform.free_space = 100;
  EXPECT_EQ(run(platform), 61);
  EXPECT_EQ(platform.files["AGES.ANS"], "old ansi");
  EXPECT_EQ(platform.files["AGES.BBS"], "old plain");
  EXPECT_EQ(platform.open_replacements, 0);
  EXPECT_NE(platform.stdout_bytes.find(
                "Creating Ansi Screen: AGES.ANS\r\n\r\nDisk full in module QUORBL11"),
            std::string::npos);
}

TEST_F(RunTest, DirectoryIsEnteredBeforeTheConfigurationIsRead) {
  RunOptions options;
  options.directory = "/bbs";
  // The change of directory itself fails, so run() ends with 76 before any configuration is read,
  // although the fixture's files would allow a complete run.
  platform.fail(FakeOperation::kChangeDirectory, "/bbs", FileFault::kPathNotFound);
  EXPECT_EQ(run(platform, options), 76);
  EXPECT_TRUE(platform.directories_entered.empty());
  EXPECT_EQ(platform.files.count("AGES.ANS"), 0u);
  EXPECT_NE(platform.stdout_bytes.find("Path not found in module QUORBL11 at address 1A3F:0110"),
            std::string::npos);

  FakePlatform entered;
  // Here the change succeeds and the later read fails with 53. The recorded directory therefore
  // shows that it was entered first.
  entered.files = {{"USERS.DAT", ""}};  // no QUORBEL.CFG: the read fails after the change
  EXPECT_EQ(run(entered, options), 53);
  EXPECT_EQ(entered.directories_entered, std::vector<std::string>{"/bbs"});
}

TEST_F(RunTest, QuietAndNoWaitOnATerminal) {
  struct Case {
    bool quiet;
    bool no_wait;
    bool configured;
  };
  // The rows are quiet with a good configuration, quiet with a failure, no_wait with a failure,
  // and both with a failure. Together they show that quiet silences progress but neither the
  // report nor the key prompt, which only no_wait removes.
  for (const Case c : {Case{true, false, true}, Case{true, false, false}, Case{false, true, false},
                       Case{true, true, false}}) {
    // The trace is three digits in the order of the fields: "101" is the quiet run that waits and
    // has its configuration.
    SCOPED_TRACE(std::to_string(c.quiet) + std::to_string(c.no_wait) +
                 std::to_string(c.configured));
    FakePlatform terminal;
    terminal.files = platform.files;
    if (!c.configured) terminal.files.erase("QUORBEL.CFG");
    terminal.stdout_terminal = true;
    terminal.stdin_terminal = true;
    RunOptions options;
    options.quiet = c.quiet;
    options.no_wait = c.no_wait;
    EXPECT_EQ(run(terminal, options), c.configured ? 0 : 53);
    // A key is awaited only after a failure and only without no_wait, so the second row alone
    // expects 1.
    EXPECT_EQ(terminal.keys_waited, !c.configured && !c.no_wait ? 1 : 0);
    const std::string report = "\r\nFile not found in module QUORBL11 at address 1A3F:0210\r\n";
    if (c.quiet) {
      // Nothing drawn and no terminal control: only the report (and the prompt).
      std::string expected = c.configured ? "" : report;
      if (!c.configured && !c.no_wait) expected += "\r\nHit any key to return to system\r\n";
      // The whole output is compared, not searched, so a stray progress line or escape sequence
      // would fail the test; a quiet run that completes must print nothing at all.
      EXPECT_EQ(terminal.stdout_bytes, expected);
    } else {
      EXPECT_NE(terminal.stdout_bytes.find("Quorbel v1.1"), std::string::npos);
      // The one row that is not quiet sets no_wait, so the prompt must be missing even though both
      // streams are the terminal.
      EXPECT_EQ(terminal.stdout_bytes.find("Hit any key"), std::string::npos);
    }
    EXPECT_EQ(terminal.files.count("AGES.ANS"), c.configured ? 1u : 0u);
  }
}

TEST_F(RunTest, ExtensionsAndSauceNameAndEndTheScreens) {
  RunOptions options;
  options.ansi_extension = ".ans";
  options.plain_extension = ".asc";
  options.sauce = true;
  EXPECT_EQ(run(platform, options), 0);
  EXPECT_EQ(platform.files.count("AGES.ANS"), 0u);
  EXPECT_EQ(platform.files.count("AGES.BBS"), 0u);
  const std::string& ansi = platform.files["AGES.ans"];
  // Must hold before the next lines: on a shorter file the unsigned subtraction would wrap round
  // and substr would throw. Being greater than 129, not equal, also means there is screen content
  // ahead of the record.
  ASSERT_GT(ansi.size(), 129u);
  // The record is the last 128 bytes and the end-of-file byte 0x1A stands just before it, so the
  // check starts 129 from the end. The 8 bytes compared are 0x1A and the seven characters
  // "SAUCE00".
  EXPECT_EQ(ansi.substr(ansi.size() - 129, 8), "\x1ASAUCE00");
  EXPECT_EQ(ansi.substr(ansi.size() - 128 + 82, 8), "20261222") << "the run's date";
  // The sauce option applies to the ANSI screen alone, so the plain one must not even hold the
  // 0x1A byte.
  EXPECT_EQ(platform.files["AGES.asc"].find('\x1A'), std::string::npos);
  EXPECT_NE(platform.stdout_bytes.find("Creating Ansi Screen: AGES.ans\r\n"), std::string::npos);
  EXPECT_NE(platform.stdout_bytes.find("Creating Mono Screen: AGES.asc\r\n"), std::string::npos);
}

// The failures that no file system here produces on demand (locks, write
// faults, drives that are missing or not ready, unreadable media), injected at
// every file operation of a run: each is reported with its own text, stops the
// run where it is met, and leaves every file as it was.

const std::string kBanner =
    "Quorbel v1.1\r\nCallers by age bulletin generator\r\n\r\n"
    "Pulling data from configuration file ...\r\n";
const std::string kConfiguration = "Board\r\n\r\n\r\nAGES\r\n\r\n\r\n";
// The old screens differ from each other and from anything a run generates, so a replaced or
// swapped file shows up in the comparison.
const std::string kOldAnsi = "old ansi\r\n";
const std::string kOldPlain = "old plain\r\n";

// The stage at which an injected fault ends the run. It decides how much normal output must come
// before the report and whether AGES.ANS has already been replaced.
enum class Stop { kConfiguration, kUserFile, kAnsiScreen, kPlainScreen };

// One row of the fault table. The operation, path and fault are handed to the fake platform; the
// numeric value of `failure` is the expected exit status, and `text` the wording that must open
// the report.
struct InjectedFault {
  const char* name;
  FakeOperation operation;
  const char* path;
  FileFault fault;
  Failure failure;
  const char* text;
  Stop stop;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const InjectedFault& fault, std::ostream* out) { *out << fault.name; }

// Called both to fill USERS.DAT and to check it afterwards, so it must return the same bytes each
// time.
std::string users() {
  std::string records;
  for (const char* birth_date : {"03-15-85", "01-01-10", "07-04-60"}) {
    records += user_record_with(birth_date, '\0');
  }
  return records;
}

// Leaves exactly four files, the number the injected-failure test counts at the end. Both screens
// exist beforehand, so a run has something to replace.
void set_up_board(FakePlatform& platform) {
  platform.files["QUORBEL.CFG"] = kConfiguration;
  platform.files["USERS.DAT"] = users();
  platform.files["AGES.ANS"] = kOldAnsi;
  platform.files["AGES.BBS"] = kOldPlain;
}

// What a run without faults shows up to its last line before `stop` fails.
std::string output_before(Stop stop, const std::string& complete_output) {
  switch (stop) {
    // Both stages expect the same output, because nothing is shown between the banner and the
    // first screen's line.
    case Stop::kConfiguration:
    case Stop::kUserFile:
      return kBanner;
    case Stop::kAnsiScreen: {
      const std::string line = "Creating Ansi Screen: AGES.ANS\r\n";
      // Cut just after the line's own "\r\n", since the report that follows starts with a line
      // break of its own, added by the caller.
      return complete_output.substr(0, complete_output.find(line) + line.size());
    }
    case Stop::kPlainScreen:
      // The plain screen's line is the last one a complete run shows, so nothing has to be cut
      // off.
      return complete_output;
  }
  // The switch handles each enumerator, so this is reached only by a value outside them; it gives
  // the function a return on every path.
  return "";
}

class InjectedFailureTest : public ::testing::TestWithParam<InjectedFault> {
 protected:
  void SetUp() override {
    FakePlatform clean;
    set_up_board(clean);
    // Fatal on purpose: GoogleTest skips the test body when SetUp fails this way, so no fault is
    // judged against a broken reference.
    ASSERT_EQ(run(clean), 0);
    complete_output = clean.stdout_bytes;
    // Kept for the plain-screen faults, where the ANSI screen is already in place when the run
    // stops.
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
  // Fatal because the next check takes the text after this prefix, and substr would throw on
  // output shorter than it.
  ASSERT_TRUE(platform.stdout_bytes.starts_with(expected_start)) << platform.stdout_bytes;
  // The address differs with the place of failure, so only its form is checked, as in 1A3F:0210.
  // regex_match must consume the entire rest, so any output after the report's line end fails.
  EXPECT_TRUE(std::regex_match(platform.stdout_bytes.substr(expected_start.size()),
                               std::regex("[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << platform.stdout_bytes;
  EXPECT_EQ(platform.open_replacements, 0);
  // Counted before the lookups below, because operator[] on a map adds a missing entry and could
  // change the size.
  EXPECT_EQ(platform.files.size(), 4u) << "no other file was made";
  EXPECT_EQ(platform.files["QUORBEL.CFG"], kConfiguration);
  EXPECT_EQ(platform.files["USERS.DAT"], users());
  // Screens are put in place one at a time, ANSI first. A fault at the plain screen therefore
  // leaves the new AGES.ANS beside the old AGES.BBS, while an earlier fault leaves both old.
  EXPECT_EQ(platform.files["AGES.ANS"], fault.stop == Stop::kPlainScreen ? new_ansi : kOldAnsi);
  EXPECT_EQ(platform.files["AGES.BBS"], kOldPlain);
}

// Rows follow the order of a run: configuration, user file, ANSI screen, plain screen. The
// operation must be the one the run really uses on that path, or the fault is never met:
// QUORBEL.CFG is opened with kOpenExisting, USERS.DAT with kOpenOrCreate. The kCommit rows fail
// after the content has been written, when the file is put in place. Several rows share a failure
// on purpose: kInUse must come out as "Permission denied" from opening, reading, writing and
// committing alike.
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
                           // The row's name becomes part of the test's name, so it must be unique
                           // in the table and use only letters, digits and underscores, as
                           // GoogleTest requires.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorbel
