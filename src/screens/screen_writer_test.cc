/*
 * Checks that the screen files are replaced completely or not at all, using a fake platform that
 * keeps files in memory and can be told to fail. The fixture holds one board and two paths;
 * write_both runs the two writers in order and turns the outcome into a failure number, 0 for
 * success. Tests of failures first plant old contents with keep_old_screens, then check which of
 * them survived.
 */
#include "screens/screen_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "common/run_failure.h"
#include "screens/screen_layout.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

class ScreenWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    configuration.board_name = "The Example Board";
    configuration.screen_base = "C:\\BBS\\AGES";
    // Four users: 3 are 75 percent and get the full bar of 45, 1 is 25 percent and gets a third of
    // it, 15.
    groups[4] = {3, 75, 45};
    groups[9] = {1, 25, 15};
  }

  // Writes both screens in run order; the plain one is not attempted once the ANSI one fails.
  int write_both() {
    return failure_number_of([&] {
      write_ansi_screen(platform, ansi_path, configuration, groups, ansi_palette());
      write_plain_screen(platform, plain_path, configuration, groups);
    });
  }

  void keep_old_screens() {
    platform.files[ansi_path] = "old ansi screen";
    platform.files[plain_path] = "old plain screen";
  }

  // Meaningful only after keep_old_screens. The last check makes sure the failed run left no
  // replacement open.
  void expect_old_screens() {
    EXPECT_EQ(platform.files[ansi_path], "old ansi screen");
    EXPECT_EQ(platform.files[plain_path], "old plain screen");
    EXPECT_EQ(platform.open_replacements, 0);
  }

  FakePlatform platform;
  Configuration configuration;
  GroupTable groups;
  const std::string ansi_path = "C:\\BBS\\AGES.ANS";
  const std::string plain_path = "C:\\BBS\\AGES.BBS";
};

TEST_F(ScreenWriterTest, ReplacesBothFilesWithTheComposedScreens) {
  platform.files[plain_path] = std::string(10000, 'x');  // longer than the new screen
  EXPECT_EQ(write_both(), 0);
  EXPECT_EQ(platform.files[ansi_path], compose_screen(configuration, groups, ansi_palette()));
  EXPECT_EQ(platform.files[plain_path], compose_screen(configuration, groups, plain_palette()));
  // Just the two screens, so no temporary file is left beside them.
  EXPECT_EQ(platform.files.size(), 2u);
  EXPECT_EQ(platform.open_replacements, 0);
}

TEST_F(ScreenWriterTest, TooLongBoardNameLeavesBothOldScreens) {
  keep_old_screens();
  configuration.board_name = std::string(53, 'B');
  EXPECT_EQ(write_both(), static_cast<int>(Failure::kIllegalFunctionCall));
  expect_old_screens();
}

TEST_F(ScreenWriterTest, TooLongBoardNameCreatesNoScreenFile) {
  configuration.board_name = std::string(53, 'B');
  EXPECT_EQ(write_both(), static_cast<int>(Failure::kIllegalFunctionCall));
  EXPECT_TRUE(platform.files.empty());
  EXPECT_EQ(platform.open_replacements, 0);
}

// Both faults are present at once: the name is too long and the path is refused. The number
// returned shows that the file is begun before the screen is composed.
TEST_F(ScreenWriterTest, RefusedFileIsReportedBeforeTheLayoutFailure) {
  configuration.board_name = std::string(53, 'B');
  platform.fail(FakeOperation::kBeginReplacement, ansi_path, FileFault::kPathNotFound);
  EXPECT_EQ(write_both(), static_cast<int>(Failure::kPathNotFound));
}

TEST_F(ScreenWriterTest, FileFailuresPropagateAndKeepTheOldScreens) {
  const struct {
    FakeOperation operation;
    // Points at the fixture's own path, so the loop can tell which of the two screens the fault
    // hits.
    const std::string* path;
    FileFault fault;
    Failure failure;
  } cases[] = {
      {FakeOperation::kBeginReplacement, &ansi_path, FileFault::kPathNotFound,
       Failure::kPathNotFound},
      {FakeOperation::kBeginReplacement, &ansi_path, FileFault::kNoHandle, Failure::kTooManyFiles},
      {FakeOperation::kBeginReplacement, &plain_path, FileFault::kInUse,
       Failure::kPermissionDenied},
      {FakeOperation::kWrite, &ansi_path, FileFault::kDeviceFault, Failure::kDeviceFault},
      {FakeOperation::kWrite, &plain_path, FileFault::kIoError, Failure::kDeviceIoError},
      {FakeOperation::kCommit, &plain_path, FileFault::kAccessDenied,
       Failure::kPathFileAccessError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    // A fresh platform for each case, so that neither the fault nor the files of the case before
    // carry over.
    platform = FakePlatform();
    keep_old_screens();
    platform.fail(c.operation, *c.path, c.fault);
    EXPECT_EQ(write_both(), static_cast<int>(c.failure));
    if (*c.path == ansi_path) {
      expect_old_screens();
    } else {
      // The ANSI screen was committed before the plain one failed, and it is not rolled back: the
      // new ANSI file stands beside the old plain one.
      EXPECT_EQ(platform.files[ansi_path], compose_screen(configuration, groups, ansi_palette()));
      EXPECT_EQ(platform.files[plain_path], "old plain screen");
      EXPECT_EQ(platform.open_replacements, 0);
    }
  }
}

TEST_F(ScreenWriterTest, FullDiskIsDiskFullAndKeepsTheOldScreen) {
  keep_old_screens();
  // One byte short of the ANSI screen. No SAUCE date is passed, so the composed size is exactly
  // what gets written.
  platform.free_space = compose_screen(configuration, groups, ansi_palette()).size() - 1;
  EXPECT_EQ(write_both(), static_cast<int>(Failure::kDiskFull));
  expect_old_screens();
}

}  // namespace
}  // namespace quorbel
