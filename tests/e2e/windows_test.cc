// What only the Windows build meets: paths written the Windows way (an ENiGMA
// base's too), code page 437 names, and a bulletin that the board holds open
// or has made read-only.
// These run against quorbel.exe under wine (make test-windows) and skip for
// any other binary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "support/board_directory.h"
#include "support/board_fixtures.h"
#include "support/board_installations.h"
#include "support/user_base_fixtures.h"

namespace quorbel::testing {
namespace {

// Joins eleven records, for ages 9, 15, 21 and so on up to 69, back to back with no separator. The
// birth dates come from today's date, so two calls in one test give the same bytes as long as the
// year doesn't turn between them.
std::string some_users() {
  std::string users;
  for (int age = 9; age < 70; age += 6) users += user_record(birth_date_for_age(age));
  return users;
}

// Each test gets a fresh board directory, with the users file and the configuration in its root. A
// skip in SetUp also keeps the test body from running, so the tests need no check of their own for
// the Windows build.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!windows_build()) GTEST_SKIP() << "needs QUORBEL_TEST_BINARY=quorbel.exe under wine";
    board.write("USERS.DAT", some_users());
    // The empty second value leaves the users directory line blank, and the users file is then
    // found in the board's own directory. The base AGES yields the AGES.ANS and AGES.BBS that the
    // tests read.
    board.write_configuration("Board", "", "AGES");
  }

  BoardDirectory board;
};

// A program that holds `path` open without delete sharing for `milliseconds`,
// started under wine; the constructor returns once the file is held.
class HeldFile {
 public:
  // Without the holder's variable no process starts and held() stays false, so a test has to check
  // held() before it relies on the lock.
  HeldFile(const std::string& path, int milliseconds) {
    const char* holder = std::getenv("QUORBEL_TEST_FILE_HOLDER");
    if (holder == nullptr) return;
    // The runner brings its own trailing blank or is empty, so the holder's path can follow it
    // directly. The holder is a Windows program, so it gets the path in its drive Z: form.
    const std::string command = binary_runner() + "'" + holder + "' '" + on_drive_z(path) + "' " +
                                std::to_string(milliseconds);
    pipe_ = popen(command.c_str(), "r");
    char line[16] = {};
    // fgets blocks until the holder prints a line or ends, which is what makes the constructor
    // wait for the lock. The whole line must match: an error message or an early end leaves held_
    // false.
    held_ = pipe_ != nullptr && std::fgets(line, sizeof line, pipe_) != nullptr &&
            std::string(line) == "held\n";
  }
  // pclose waits for the holder to exit, so leaving the scope can take the rest of the holding
  // time. In return, the next block starts with the file released.
  ~HeldFile() {
    if (pipe_ != nullptr) pclose(pipe_);
  }
  // A copy would close the same pipe a second time.
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool held() const { return held_; }

 private:
  FILE* pipe_ = nullptr;
  bool held_ = false;
};

TEST_F(WindowsTest, PathsWrittenTheWindowsWayReachTheSameFiles) {
  // This run on the fixture's board, with plain names, gives the bulletins that every case below
  // is compared with.
  const RunResult plain = board.run();
  ASSERT_EQ(plain.exit_status, 0) << plain.output;

  // "{z}" stands for the board's directory on drive Z:, "{p}" for its POSIX path.
  struct Case {
    std::string name;
    std::string users_dir;
    std::string screen_base;
  };
  const Case cases[] = {
      {"backslashes", "DATA\\", "OUT\\AGES"},
      {"forward slashes", "DATA/", "OUT/AGES"},
      {"doubled and mixed separators", "DATA\\\\", "OUT/\\AGES"},
      {"drive letter", "{z}\\DATA\\", "{z}\\OUT\\AGES"},
      {"drive letter, forward slashes", "Z:{p}/DATA/", "Z:{p}/OUT/AGES"},
      {"extended-length form", "\\\\?\\{z}\\DATA\\", "\\\\?\\{z}\\OUT\\AGES"},
      {"dot and dot-dot", ".\\OUT\\..\\DATA\\", "DATA\\..\\OUT\\.\\AGES"},
  };
  for (const Case& c : cases) {
    BoardDirectory other;
    // Replaces the first occurrence of each mark and leaves a text without marks as it is. With
    // the board in /tmp/b, "{z}\DATA\" becomes "Z:\tmp\b\DATA\" and "Z:{p}/DATA/" becomes
    // "Z:/tmp/b/DATA/".
    const auto placed = [&other](std::string text) {
      for (const auto& [mark, value] :
           {std::pair<std::string, std::string>{"{z}", on_drive_z(other.path())},
            {"{p}", other.path()}}) {
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) text.replace(at, mark.size(), value);
      }
      return text;
    };
    // Each case has a new, empty board, so bulletins of an earlier case can't stand in for missing
    // ones. The users file is put only in DATA, so a run that ignored the configured directory
    // would not find it.
    ASSERT_EQ(mkdir(other.file("DATA").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(other.file("OUT").c_str(), 0755), 0);
    other.write("DATA/USERS.DAT", some_users());
    other.write_configuration("Board", placed(c.users_dir), placed(c.screen_base));
    const RunResult result = other.run();
    EXPECT_EQ(result.exit_status, 0) << c.name << "\n" << result.output;
    // A missing file reads as an empty string, so a bulletin that went to some other place shows
    // up here as a difference.
    EXPECT_EQ(other.read("OUT/AGES.ANS"), board.read("AGES.ANS")) << c.name;
    EXPECT_EQ(other.read("OUT/AGES.BBS"), board.read("AGES.BBS")) << c.name;
  }
}

#ifdef QUORBEL_HAVE_SQLITE
// SQLite opens nothing itself: the base and the files beside it are found by
// the rules every other file of the run is found by.
TEST_F(WindowsTest, EnigmaBasesAreOpenedByTheWindowsPathRules) {
  ASSERT_EQ(mkdir(board.file("DB").c_str(), 0755), 0);
  ASSERT_EQ(write_enigma_database(board.file("DB/Users.sqlite3"),
                                  {{1, "1980-01-01", "2"}, {2, "2001-06-30", "3"}}, true),
            "");
  // Kept to show at the end that none of the runs changed a byte of the base.
  const std::string database = board.read("DB/Users.sqlite3");
  const RunResult plain = board.run_with({"--users", "enigma:DB/Users.sqlite3"});
  ASSERT_EQ(plain.exit_status, 0) << plain.output;
  const std::string bulletin = board.read("AGES.BBS");
  // The same file in six spellings. The second also differs in letter case from the name on disk,
  // DB/Users.sqlite3, so it is reached only if case is ignored.
  const std::string paths[] = {
      "DB\\Users.sqlite3",
      "db\\USERS.SQLITE3",
      on_drive_z(board.path()) + "\\DB\\Users.sqlite3",
      "Z:" + board.path() + "/DB/Users.sqlite3",
      "\\\\?\\" + on_drive_z(board.path()) + "\\DB\\Users.sqlite3",
      ".\\DB\\..\\DB\\Users.sqlite3",
  };
  for (const std::string& path : paths) {
    // Overwrites the bulletin of the run before; otherwise a run that wrote nothing would still
    // match.
    board.write("AGES.BBS", "old");
    const RunResult result = board.run_with({"--users", "enigma:" + path});
    EXPECT_EQ(result.exit_status, 0) << path << "\n" << result.output << result.errors;
    EXPECT_EQ(board.read("AGES.BBS"), bulletin) << path;
  }
  EXPECT_EQ(board.read("DB/Users.sqlite3"), database);
  // A single name in the listing means that no journal or other side file was left behind by any
  // of the runs.
  EXPECT_EQ(board.listing("DB"), "Users.sqlite3\n") << "no file is made beside the base";
}
#endif

// A Mystic installed in C:\mystic names its directories from the drive's root,
// as README.TXT's event does (--bbs mystic:C:\mystic); a share's path too.
TEST_F(WindowsTest, BoardSettingsNamingADrivesPathsReachThem) {
  const Installation mystic = install_board("mystic", board.file("mystic"));
  const std::string root = on_drive_z(board.file("mystic"));
  // Only the paths inside Mystic's own files change between the two passes; the --bbs argument
  // keeps the plain drive form in both.
  const std::string forms[] = {root, "\\\\?\\" + root};
  for (const std::string& form : forms) {
    board.write("mystic/mystic.dat", mystic_config("1.10 A11", form + "\\", form + "\\data\\",
                                                   form + "\\text\\", "Mystic Demo Board"));
    board.write("mystic/data/theme.dat", mystic_theme("default", form + "\\text\\"));
    const RunResult result = board.run_with({"-q", "--bbs", "mystic:" + root});
    EXPECT_EQ(result.exit_status, 0) << form << "\n" << result.output << result.errors;
    EXPECT_EQ(mystic_display_file(mystic.display_directory, "ages", true), "ages.ans") << form;
    EXPECT_EQ(four_callers_differ(board.read("mystic/text/ages.asc")), "") << form;
    // Removes both bulletins so that the second form has to write its own.
    for (const char* written : {"mystic/text/ages.ans", "mystic/text/ages.asc"}) {
      std::remove(board.file(written).c_str());
    }
  }
}

// Renegade under NTVDM or DOSBox names C:\RG\DATA\ and C:\RG\MISC\, and
// RemoteAccess C:\RA\MSGBASE\ and C:\RA\TEXT\: with the board's folder given
// by its drive (--bbs renegade:C:\RG), they are its own.
TEST_F(WindowsTest, DosPackagesPathsAreTakenBelowTheFolderGiven) {
  for (const char* package : {"renegade", "remoteaccess"}) {
    const std::string folder = std::string(package) + "-board";
    const Installation bbs = install_board(package, board.file(folder));
    const RunResult result = board.run_with(
        {"-q", "--bbs", std::string(package) + ":" + on_drive_z(board.file(folder))});
    EXPECT_EQ(result.exit_status, 0) << package << result.output << result.errors;
    EXPECT_EQ(renegade_display_file(bbs.display_directory, "AGES", true), "AGES.ANS") << package;
    // read() wants a name relative to the board, so the board's path and the slash after it are
    // cut off. With the board in /tmp/b, six characters, "/tmp/b/x/" is cut at 7 and leaves "x/",
    // to which the file name is added.
    EXPECT_EQ(four_callers_differ(
                  board.read(bbs.display_directory.substr(board.path().size() + 1) + "AGES.ASC")),
              "")
        << package;
  }
}

TEST_F(WindowsTest, CodePage437NamesGetTheirOwnLetters) {
  // The literal is split because a hex escape takes in every hex digit after it: written in one
  // piece, B and E would become part of \x81. In code page 437, 81 is u with diaeresis and E1 is
  // sharp s.
  board.write_configuration("Board", "",
                            "\x81"
                            "BER\xE1");
  const RunResult result = board.run();
  EXPECT_EQ(result.exit_status, 0) << result.output;
  // The test looks from the POSIX side, where the same two letters are the UTF-8 pairs C3 BC and
  // C3 9F.
  EXPECT_TRUE(
      board.exists("\xC3\xBC"
                   "BER\xC3\x9F.ANS"))
      << board.listing();
  EXPECT_TRUE(
      board.exists("\xC3\xBC"
                   "BER\xC3\x9F.BBS"))
      << board.listing();
}

TEST_F(WindowsTest, NamesWindowsCannotTakeAreBadFileNames) {
  // One name is 256 characters long, one over the 255 that Windows file systems take for a name;
  // the others hold a control character or one of the characters Windows reserves.
  const std::string cases[] = {std::string(256, 'N'), "AGES\x01", "AGES?", "AG<ES"};
  for (const std::string& screen_base : cases) {
    board.write_configuration("Board", "", screen_base);
    const RunResult result = board.run();
    EXPECT_EQ(result.exit_status, 64) << screen_base;
    EXPECT_EQ(reported_failure(result), "Bad file name") << screen_base;
    EXPECT_TRUE(board.temporary_files().empty()) << screen_base;
  }
}

TEST_F(WindowsTest, BulletinHeldOpenByTheBoardIsRetriedThenRefused) {
  // Tested first so that a missing holder skips the test, where the assertions on held() would
  // fail it.
  if (std::getenv("QUORBEL_TEST_FILE_HOLDER") == nullptr) {
    GTEST_SKIP() << "needs QUORBEL_TEST_FILE_HOLDER (quorbel_hold_file.exe)";
  }
  board.write("AGES.ANS", "old ANS");
  board.write("AGES.BBS", "old BBS");
  // Taken once both old bulletins exist. An equal listing later shows that no file was left over
  // and none was lost.
  const std::string listing = board.listing();

  // Held past the retries: refused, the old bulletins as they were.
  {
    // Six seconds are meant to outlast the retries. The clock starts only after the file is held,
    // so the wait measured below is the run's own.
    HeldFile held(board.file("AGES.ANS"), 6000);
    ASSERT_TRUE(held.held());
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = board.run();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exit_status, 70) << result.output;
    EXPECT_EQ(reported_failure(result), "Permission denied");
    // The lower bound proves that the run kept trying and didn't give up at the first refusal. The
    // two blocks below pick their times to fall inside these 1900 milliseconds.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_EQ(board.read("AGES.ANS"), "old ANS");
    EXPECT_EQ(board.read("AGES.BBS"), "old BBS");
    EXPECT_EQ(board.listing(), listing);
  }
  // Interrupted while it waits: the temporary goes, the old bulletin stays.
  {
    HeldFile held(board.file("AGES.ANS"), 6000);
    ASSERT_TRUE(held.held());
    // SIGINT comes after 1.5 seconds, before the 1.9 that the retries last at least. With
    // --preserve-status, timeout hands on the program's own status, here 130, which is 128 plus
    // signal 2.
    const RunResult result = board.run("", "timeout --preserve-status -s INT 1.5");
    EXPECT_EQ(result.exit_status, 130) << result.output;
    EXPECT_EQ(board.read("AGES.ANS"), "old ANS");
    EXPECT_EQ(board.listing(), listing);
  }
  // Let go within the retries: replaced.
  {
    // The file is free again after 1.2 seconds, which leaves about 0.7 of the 1.9 for a try that
    // succeeds.
    HeldFile held(board.file("AGES.ANS"), 1200);
    ASSERT_TRUE(held.held());
    const RunResult result = board.run();
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // Being different from the old text would also hold for a missing file; the listing check
    // below rules that out.
    EXPECT_NE(board.read("AGES.ANS"), "old ANS");
    EXPECT_NE(board.read("AGES.BBS"), "old BBS");
    EXPECT_EQ(board.listing(), listing);
  }
}

TEST_F(WindowsTest, ReadOnlyBulletinIsNotReplaced) {
  board.write("AGES.ANS", "old ANS");
  board.write("AGES.BBS", "old BBS");
  ASSERT_EQ(chmod(board.file("AGES.BBS").c_str(), 0444), 0);  // wine: FILE_ATTRIBUTE_READONLY
  const RunResult result = board.run();
  EXPECT_EQ(result.exit_status, 75) << result.output;
  EXPECT_EQ(reported_failure(result), "Path/File access error");
  // The two bulletins are not replaced as a unit: the screen that could be replaced stays new
  // although the run fails on the other one.
  EXPECT_NE(board.read("AGES.ANS"), "old ANS");
  EXPECT_EQ(board.read("AGES.BBS"), "old BBS");
  EXPECT_TRUE(board.temporary_files().empty());
}

}  // namespace
}  // namespace quorbel::testing
