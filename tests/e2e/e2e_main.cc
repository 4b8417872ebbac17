// The end-to-end suite's main. Against the Windows build (quorbel.exe under
// wine, `make test-windows`) only the cases listed here run: the others need
// what wine does not give a Windows program or Windows does not have (POSIX
// signals and terminal modes, owners and permission bits, other users through
// setpriv, strace, small mounted disks, /proc). A filter given on the command
// line or in GTEST_FILTER is taken as given.
#include <gtest/gtest.h>

#include <string>

#include "support/board_directory.h"

namespace {

// GoogleTest patterns of the cases that hold for the Windows build too.
constexpr const char* kWindowsCases[] = {
    "BulletinTest.*",
    "RunTest.*",
    "WindowsTest.*",
    "TerminalTest.*",
    // The quiet report's explanation names the file as each system does.
    "CommandLineTerminalTest.NoWaitEndsAFailedRunAtOnce",
    "CommandLineTerminalTest.QuietCompleteRunLeavesTheTerminalUntouched",
    "UserBasesTest.Enigma*",
    "UserBasesTest.Oblivion*",
    "UserBasesTest.Synchronet",
    "UserBasesTest.SynchronetBeforeVersion320",
    "UserBasesTest.Mystic",
    "UserBasesTest.Wwiv",
    "UserBasesTest.Renegade",
    "UserBasesTest.RemoteAccess",
    "UserBasesTest.Maximus",
    "UserBasesTest.Iniquity",
    "UserBasesTest.MalformedIniquityDirectoriesStopAndLeaveTheOldBulletins",
    "UserBasesTest.MalformedBasesStopAndLeaveTheOldBulletins",
    // Every package's installation (Renegade's DOS paths are placed below DIR
    // on both systems); of the options, all but the stranger's settings, which
    // need POSIX owners.
    "Packages/BoardsTest.*",
    "BoardOptionsTest.LinesOutputAndConfigFromTheCommandLine",
    "BoardOptionsTest.SynchronetLogonSlotIsTakenOnceAndKept",
    "BoardOptionsTest.EnigmaPlainBulletinOnlyWhereItIsNeverPicked",
    "BoardOptionsTest.ConfigurationFaultsNameTheFileAndKey",
    "BoardOptionsTest.UserBasesReadWithTheConfigurationAtHand",
    "ScreenFilesTest.RefusedTargetsAreReportedAndNothingElseChanges",
    "ScreenFilesTest.TooLongBoardNameKeepsBothOldScreens",
    "ScreenFilesTest.LongestFileNamesStillWork",
    "CommandLineTest.RunsWithOptions",
    "CommandLineTest.ProgressLinesShowTheNamesWritten",
    "CommandLineTest.ExtensionsKeepTheLengthLimitsOfTheNames",
    "CommandLineTest.DirectoryIsEnteredBeforeAnythingElse",
    "CommandLineTest.SauceFollowsTheUnchangedAnsiScreen",
    // The failure table's rows that need no POSIX file type or fault.
    "Faults/FailureTableTest.*/UsersDirectoryMissing",
    "Faults/FailureTableTest.*/UsersDirectoryIsAFile",
    "Faults/FailureTableTest.*/UsersDirectoryNameTooLong",
    "Faults/FailureTableTest.*/UserFileIsADirectory",
    "Faults/FailureTableTest.*/DirectoryNamedLikeThePlainScreen",
};

std::string windows_filter() {
  std::string filter;
  for (const char* pattern : kWindowsCases) {
    if (!filter.empty()) filter += ':';
    filter += pattern;
  }
  return filter;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (quorbel::testing::windows_build() && GTEST_FLAG_GET(filter) == "*") {
    GTEST_FLAG_SET(filter, windows_filter());
  }
  return RUN_ALL_TESTS();
}
