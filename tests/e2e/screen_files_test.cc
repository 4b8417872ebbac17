// The bulletin files on a real file system: they are replaced whole or not at
// all, whatever goes wrong, and keep what the sysop set up around them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/board_directory.h"
#include "support/tmux_session.h"

namespace quorbel::testing {
namespace {

// Checks what happens to the two bulletin files, the screen base plus .ANS and .BBS, when a run
// replaces, creates or fails to write them. SetUp() gives every test a working board, so a test
// just arranges the targets (links, modes, owners, a full disk), runs the program and looks at the
// files afterwards. On failure the old contents must still be there and no temporary file may be
// left. Tests that change owners, switch user or mount a file system need root and are skipped
// without it.
class ScreenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string users;
    // Ages 8, 12 and so on up to 68 make sixteen users, so the average has records to work on and
    // a run can reach the screens.
    for (int age = 8; age < 70; age += 4) users += user_record(birth_date_for_age(age));
    board.write("USERS.DAT", users);
    board.write_configuration("Board", "", "AGES");
  }

  // GoogleTest builds a new fixture object for each test, so no test sees another's files.
  BoardDirectory board;
};

TEST_F(ScreenFilesTest, RefusedTargetsAreReportedAndNothingElseChanges) {
  struct Case {
    std::string name;
    std::string screen_base;
    std::string setup;  // shell commands run in the board directory first
    int exit_status;
    std::string text;
  };
  const Case cases[] = {
      {"missing directory", "nowhere/AGES", "", 76, "Path not found"},
      {"a file where the directory should be", "USERS.DAT/AGES", "", 76, "Path not found"},
      {"directory named like the ANSI screen", "AGES", "mkdir AGES.ANS", 75,
       "Path/File access error"},
      {"name longer than the platform accepts", std::string(300, 'n'), "", 64, "Bad file name"},
  };
  for (const Case& c : cases) {
    // Each case gets its own directory, so that a setup such as mkdir AGES.ANS cannot affect the
    // next; the fixture's board just lends its user file.
    BoardDirectory fresh;
    fresh.write("USERS.DAT", board.read("USERS.DAT"));
    fresh.write_configuration("Board", "", c.screen_base);
    if (!c.setup.empty()) {
      ASSERT_EQ(std::system(("cd '" + fresh.path() + "' && " + c.setup).c_str()), 0);
    }
    // Taken after the setup commands, so what they made counts as already there.
    const std::string before = fresh.listing();
    const RunResult result = fresh.run();
    EXPECT_EQ(result.exit_status, c.exit_status) << c.name;
    EXPECT_EQ(reported_failure(result), c.text) << c.name;
    EXPECT_EQ(fresh.listing(), before) << c.name << ": no file created, no temporary file left";
  }
}

TEST_F(ScreenFilesTest, TooLongBoardNameKeepsBothOldScreens) {
  board.write_configuration(std::string(53, 'B'), "", "AGES");
  board.write("AGES.ANS", "old ansi\r\n");
  board.write("AGES.BBS", "old plain\r\n");
  const RunResult result = board.run();
  EXPECT_EQ(result.exit_status, 5);
  EXPECT_EQ(reported_failure(result), "Illegal function call");
  EXPECT_EQ(board.read("AGES.ANS"), "old ansi\r\n");
  EXPECT_EQ(board.read("AGES.BBS"), "old plain\r\n");
  EXPECT_EQ(board.listing(), "AGES.ANS\nAGES.BBS\nQUORBEL.CFG\nUSERS.DAT\n");
}

TEST_F(ScreenFilesTest, ReplacementKeepsPermissionBitsAndFollowsLinks) {
  ASSERT_EQ(mkdir(board.file("real").c_str(), 0755), 0);
  board.write("real/AGES.ANS", "old");
  ASSERT_EQ(symlink("real/AGES.ANS", board.file("AGES.ANS").c_str()), 0);
  // If the new screen were written over the old one without cutting it, the size would stay 100000
  // and the check below 3000 would fail.
  board.write("AGES.BBS", std::string(100000, 'x'));  // longer than any new screen
  ASSERT_EQ(chmod(board.file("AGES.BBS").c_str(), 0640), 0);
  ASSERT_EQ(board.run().exit_status, 0);

  struct stat status {};
  // lstat() looks at the link itself; stat() would follow it and could not tell whether a plain
  // file had taken its place.
  ASSERT_EQ(lstat(board.file("AGES.ANS").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
  EXPECT_EQ(board.read("real/AGES.ANS").substr(0, 5), "\x1b[37m");
  ASSERT_EQ(stat(board.file("AGES.BBS").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_LT(board.read("AGES.BBS").size(), 3000u) << "no trace of the old, longer content";
  EXPECT_EQ(board.listing(), "AGES.ANS\nAGES.BBS\nQUORBEL.CFG\nUSERS.DAT\nreal\n");
}

TEST_F(ScreenFilesTest, LinkToAScreenNotMadeYetGetsItsFile) {
  ASSERT_EQ(mkdir(board.file("real").c_str(), 0755), 0);
  // A chain of two links, the last naming a file that is not there yet.
  ASSERT_EQ(symlink("real/link", board.file("AGES.BBS").c_str()), 0);
  // A relative link is resolved from its own directory, so this one means real/AGES.BBS, not the
  // link in the board directory. The chain is AGES.BBS, real/link, real/AGES.BBS and does not
  // loop.
  ASSERT_EQ(symlink("AGES.BBS", board.file("real/link").c_str()), 0);
  ASSERT_EQ(board.run().exit_status, 0);
  struct stat status {};
  ASSERT_EQ(lstat(board.file("AGES.BBS").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(lstat(board.file("real/link").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(board.read("real/AGES.BBS").substr(0, 4), "\r\n \xDA");
}

TEST_F(ScreenFilesTest, ReplacementKeepsTheOwnerAndTheGroupItMaySet) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set up owners";
  // The board's group may read the bulletins; the sysop's job runs as another member.
  ASSERT_EQ(chown(board.path().c_str(), 0, 2000), 0);
  ASSERT_EQ(chmod(board.path().c_str(), 0775), 0);
  board.write("AGES.ANS", "old");
  board.write("AGES.BBS", "old");
  ASSERT_EQ(chown(board.file("AGES.ANS").c_str(), 0, 2000), 0);
  ASSERT_EQ(chown(board.file("AGES.BBS").c_str(), 1000, 2000), 0);
  ASSERT_EQ(chmod(board.file("AGES.ANS").c_str(), 0660), 0);
  ASSERT_EQ(chmod(board.file("AGES.BBS").c_str(), 0660), 0);
  // An ordinary user may give its file to a group it belongs to, but not to another owner. User
  // 1000 has 2000 as a supplementary group, so AGES.ANS can keep its group alone, while AGES.BBS,
  // already owned by 1000, keeps both.
  ASSERT_EQ(board.run("", "setpriv --reuid=1000 --regid=1000 --groups=2000").exit_status, 0);
  struct stat status {};
  ASSERT_EQ(stat(board.file("AGES.ANS").c_str(), &status), 0);
  EXPECT_EQ(status.st_gid, 2000u) << "group kept although the owner could not be";
  EXPECT_EQ(status.st_mode & 07777, 0660u);
  ASSERT_EQ(stat(board.file("AGES.BBS").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 1000u);
  EXPECT_EQ(status.st_gid, 2000u);
  EXPECT_EQ(board.read("AGES.BBS").substr(0, 2), "\r\n");
}

TEST_F(ScreenFilesTest, LongestFileNamesStillWork) {
  const std::string base(250, 'n');  // 254 bytes with the extension
  board.write_configuration("Board", "", base);
  // With one old screen and one missing, the long name is tried both for a replacement and for a
  // new file. A file name on Linux may have 255 bytes, so a temporary name that added two or more
  // to this one would not fit.
  board.write(base + ".ANS", "old");
  ASSERT_EQ(board.run().exit_status, 0);
  EXPECT_EQ(board.read(base + ".ANS").substr(0, 5), "\x1b[37m");
  EXPECT_EQ(board.read(base + ".BBS").substr(0, 2), "\r\n");
}

TEST_F(ScreenFilesTest, NewScreensGetTheUsualPermissions) {
  // A new file's usual mode 0666 less the umask 022 gives 0644; a temporary file's private 0600
  // must not carry over.
  ASSERT_EQ(board.run("umask 022;").exit_status, 0);
  struct stat status {};
  ASSERT_EQ(stat(board.file("AGES.ANS").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(ScreenFilesTest, ReadOnlyTargetIsRefusedForAnOrdinaryUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an ordinary user";
  // Anyone may create and rename files in this directory, so a rename alone would get past the old
  // file's mode. The refusal has to come from the 0444 of AGES.ANS itself.
  ASSERT_EQ(chmod(board.path().c_str(), 0777), 0);
  board.write("AGES.ANS", "read-only ansi");
  ASSERT_EQ(chmod(board.file("AGES.ANS").c_str(), 0444), 0);
  const RunResult result = board.run("", kAsNobody);
  EXPECT_EQ(result.exit_status, 75);
  EXPECT_EQ(reported_failure(result), "Path/File access error");
  EXPECT_EQ(board.read("AGES.ANS"), "read-only ansi");
  // The directory would have allowed this file, so its absence shows that the refused ANSI screen
  // ended the run.
  EXPECT_FALSE(board.exists("AGES.BBS"));
}

TEST_F(ScreenFilesTest, FullDiskLeavesTheOldScreensAndNoTemporaryFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  // Two pages of tmpfs in a private mount namespace, both taken by the old screens.
  ASSERT_EQ(mkdir(board.file("disk").c_str(), 0755), 0);
  board.write_configuration("Board", "", "disk/AGES");
  const std::string mount =
      "mount -t tmpfs -o size=8k tmpfs disk && printf old > disk/AGES.ANS &&"
      " printf old > disk/AGES.BBS && ";
  // The mount is gone once this shell ends, so the listing and contents are copied to the board
  // directory first. The status is saved before ls and cat overwrite it.
  const std::string check =
      "; status=$?; ls -a disk > listing; cat disk/AGES.ANS disk/AGES.BBS > kept;"
      " exit $status";
  // The program's command line follows the quoted script, so sh receives it as "$0" and "$@" and
  // runs it between the mount and the checks.
  const RunResult result =
      board.run("", "unshare -m sh -c '" + mount + "\"$0\" \"$@\"" + check + "'");
  // The commands are joined by &&, so a failed mount means the program is not started and prints
  // no banner.
  if (result.output.empty()) GTEST_SKIP() << "could not mount a tmpfs here";
  EXPECT_EQ(result.exit_status, 61);
  EXPECT_EQ(reported_failure(result), "Disk full");
  EXPECT_EQ(board.read("listing"), ".\n..\nAGES.ANS\nAGES.BBS\n");
  EXPECT_EQ(board.read("kept"), "oldold");
}

}  // namespace
}  // namespace quorbel::testing
