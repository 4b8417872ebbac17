// Root runs the nightly job with the screens in a directory another account,
// `nobody`, may write to. Whatever nobody plants or swaps there, root's files stay
// as they were and nobody gains no file; the sysop's own links go on working.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sources/iniquity_user_base.h"
#include "support/board_directory.h"
#include "support/syscall_faults.h"
#include "support/user_base_fixtures.h"

namespace quorbel::testing {
namespace {

const std::string kVictim = "root's own file\n";

class UntrustedPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as root and as nobody";
    if (std::system((std::string(kAsNobody) + " true").c_str()) != 0) {
      GTEST_SKIP() << "cannot switch to nobody here";
    }
    std::string users;
    for (int age = 8; age < 70; age += 4) users += user_record(birth_date_for_age(age));
    board.write("USERS.DAT", users);
    // "pub" is shared like /tmp: sticky and world-writable. "victim" is root's.
    ASSERT_EQ(mkdir(board.file("pub").c_str(), 01777), 0);
    ASSERT_EQ(chmod(board.file("pub").c_str(), 01777), 0);
    ASSERT_EQ(mkdir(board.file("victim").c_str(), 0755), 0);
    board.write("victim/file", kVictim);
    // A device node of the board's own, so that no fault can touch the machine's /dev/null.
    ASSERT_EQ(mknod(board.file("device").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }

  void expect_device_untouched() const {
    struct stat status {};
    ASSERT_EQ(lstat(board.file("device").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device node is still one";
  }

  // Runs shell commands in the board directory as root or as nobody.
  void as_root(const std::string& commands) const {
    ASSERT_EQ(std::system(("cd '" + board.path() + "' && " + commands).c_str()), 0) << commands;
  }
  void as_nobody(const std::string& commands) const {
    as_root(std::string(kAsNobody) + " sh -c '" + commands + "'");
  }

  void expect_victim_untouched() const {
    EXPECT_EQ(board.read("victim/file"), kVictim);
    EXPECT_EQ(board.listing("victim"), "file\n");
    EXPECT_EQ(board.temporary_files(), std::vector<std::string>{});
  }

  // The run stopped at a stranger's path, and root's directory is as it was.
  void expect_refused(const RunResult& result) const {
    EXPECT_EQ(result.exit_status, 70) << result.output;
    EXPECT_EQ(reported_failure(result), "Permission denied");
    expect_victim_untouched();
  }

  BoardDirectory board;
};

TEST_F(UntrustedPathsTest, LinksAStrangerPlantedAreNotFollowed) {
  struct Case {
    std::string name;
    std::string planted;  // commands nobody runs in the board directory
  };
  const Case cases[] = {
      {"link to root's file", "ln -s ../victim/file pub/AGES.ANS"},
      {"absolute link to root's file", "ln -s \"$PWD/victim/file\" pub/AGES.ANS"},
      {"dangling link into root's directory", "ln -s ../victim/new pub/AGES.ANS"},
      {"link to a device", "ln -s ../device pub/AGES.ANS"},
      {"chain through nobody's own link",
       "ln -s step pub/AGES.ANS && ln -s ../victim/file pub/step"},
      {"link to a directory on the way", "ln -s ../victim pub/dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    as_root("rm -rf pub/* pub/.[!.]* victim/new");
    as_nobody(c.planted);
    board.write_configuration("Board", "",
                              c.name.ends_with("on the way") ? "pub/dir/AGES" : "pub/AGES");
    const RunResult result = board.run();
    expect_refused(result);
    EXPECT_FALSE(board.exists("victim/new"));
    expect_device_untouched();
  }
}

// The UTF-8 bulletin, the web page and the figures are replaced by the same rule
// as the bulletins: a stranger's link in a shared directory leads nowhere.
TEST_F(UntrustedPathsTest, OptionalFilesFollowNoStrangersLink) {
  struct Case {
    std::vector<std::string> arguments;
    std::string planted;  // the link nobody leaves where the file goes
  };
  const Case cases[] = {
      {{"--utf8"}, "pub/AGES.utf8ans"},
      {{"--html", "pub/page.html"}, "pub/page.html"},
      {{"--json", "pub/ages.json"}, "pub/ages.json"},
  };
  board.write_configuration("Board", "", "pub/AGES");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    as_root("rm -rf pub/* pub/.[!.]*");
    as_nobody("ln -s ../victim/file " + c.planted);
    expect_refused(board.run_with(c.arguments));
  }
}

// The user base is read, and made when missing, through the same rule: a stranger's link
// neither shows the run root's file nor makes it create one in root's directory.
TEST_F(UntrustedPathsTest, InputsAreNotReadOrMadeThroughAStrangersLinks) {
  struct Case {
    std::string name;
    std::string planted;  // commands nobody runs in the board directory
    std::string users_dir;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"users directory linked into root's directory", "ln -s ../victim pub/sub", "pub/sub/", {}},
      {"link in nobody's own directory", "ln -s ../victim home/data", "home/data/", {}},
      {"user file linked to root's file", "ln -s ../victim/file pub/USERS.DAT", "pub/", {}},
      {"user base of a BBS linked to root's file",
       "ln -s ../victim/file pub/USER.LST",
       "",
       {"--users", "wwiv:pub/USER.LST"}},
      {"Iniquity's users directory linked into root's directory",
       "ln -s ../victim pub/users",
       "",
       {"--users", "iniquity:pub/users"}},
      {"an Iniquity user file in nobody's directory linked to root's file",
       "mkdir home/users && ln -s ../../victim/file home/users/root.json",
       "",
       {"--users", "iniquity:home/users"}},
  };
  as_root("mkdir home && chown 65534:65534 home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool iniquity = !c.arguments.empty() && c.arguments.back().starts_with("iniquity:");
    if (iniquity && !kIniquityReadable) continue;
    as_root("rm -rf pub/* home/*");
    as_nobody(c.planted);
    board.write_configuration("Board", c.users_dir, "AGES");
    const RunResult result = board.run_with(c.arguments);
    expect_refused(result);
  }
}

// Root runs in a board directory nobody owns: nobody's configuration may no more name
// root's directory by an absolute path than by a relative one through "..".
TEST_F(UntrustedPathsTest, AStrangersBoardCannotNameRootsDirectory) {
  struct Case {
    std::string name;
    std::string users_dir;
    std::string screen_base;
  };
  const std::string victim = board.file("victim");
  const Case cases[] = {
      {"screens in root's directory", "", victim + "/AGES"},
      {"user file made in root's directory", victim + "/", "AGES"},
      {"screens through .. as well", "", "../victim/AGES"},
  };
  as_root("mkdir home && cp USERS.DAT home/ && chown -R 65534:65534 home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    as_root("rm -f victim/AGES.* victim/USERS.DAT");
    board.write_configuration("Board", c.users_dir, c.screen_base);
    as_root("cp QUORBEL.CFG home/ && chown 65534:65534 home/QUORBEL.CFG");
    const RunResult result = board.run_with({"-C", "home"});
    expect_refused(result);
  }
}

// nobody owns the directory above the board and swaps the board for a link to a sticky
// directory of root's holding its own QUORBEL.CFG: -C walks like every path, so the run
// never starts there, where root's trust would let the planted paths name root's files.
TEST_F(UntrustedPathsTest, ABoardDirectorySwappedForAStrangersLinkIsNotEntered) {
  as_root("mkdir home && chown 65534:65534 home && mkdir -m 1777 sticky");
  board.write_configuration("Board", "", board.file("victim/pwned"));
  as_root("mv QUORBEL.CFG sticky/ && chown 65534:65534 sticky/QUORBEL.CFG");
  as_nobody("ln -s ../sticky home/board");
  for (const std::string& directory : {std::string("home/board"), board.file("home/board")}) {
    SCOPED_TRACE(directory);
    expect_refused(board.run_with({"-C", directory}));
  }
}

// QUORBEL.CFG owned by nobody in root's directory: its paths stay in that directory, by
// a relative path without "..", so that nobody cannot point root's run at root's files.
// The same file owned by root, or in nobody's own directory for its own files, goes on.
TEST_F(UntrustedPathsTest, AStrangersConfigurationNamesOnlyItsOwnDirectory) {
  const std::string victim = board.file("victim");
  const struct {
    const char* name;
    std::string users_dir;
    std::string screen_base;
    bool stranger;
    int status;
  } cases[] = {
      {"absolute screen base", "", victim + "/AGES", true, 70},
      {"absolute users directory", victim + "/", "AGES", true, 70},
      {"screens through ..", "", "../board/victim/AGES", true, 70},
      {"users directory through ..", "sub/../../", "AGES", true, 70},
      {"its own directory", "", "screens/AGES", true, 0},
      {"root's configuration", "", victim + "/AGES", false, 0},
  };
  as_root("mkdir -p screens");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    as_root("rm -f victim/AGES.* victim/USERS.DAT QUORBEL.CFG");
    board.write_configuration("Board", c.users_dir, c.screen_base);
    if (c.stranger) as_root("chown 65534:65534 QUORBEL.CFG");
    const RunResult result = board.run();
    EXPECT_EQ(result.exit_status, c.status) << result.output;
    if (c.status == 70) {
      EXPECT_EQ(reported_failure(result), "Permission denied");
      expect_victim_untouched();
    }
  }
}

// A stranger's own directory is its business, but a link of its there must not lead the
// run into a directory of someone else.
TEST_F(UntrustedPathsTest, AStrangersLinkMayNotLeadIntoAnotherOwnersDirectory) {
  as_root("mkdir home && chown 65534:65534 home");
  as_nobody("ln -s ../victim home/screens");
  board.write_configuration("Board", "", "home/screens/AGES");
  const RunResult result = board.run();
  expect_refused(result);
}

TEST_F(UntrustedPathsTest, TrustedLinksStillWork) {
  struct Case {
    std::string name;
    std::string setup;  // as root; "nobody:" runs the rest as nobody
    std::string screen_base;
    std::string written;  // the file that gets the ANSI screen
  };
  const Case cases[] = {
      {"root's own link in the shared directory", "ln -s ../victim/AGES.ANS pub/AGES.ANS",
       "pub/AGES", "victim/AGES.ANS"},
      {"a stranger's link inside its own directory",
       "mkdir home && chown 65534:65534 home && " + std::string(kAsNobody) +
           " sh -c 'mkdir home/real && ln -s real/AGES.ANS home/AGES.ANS'",
       "home/AGES", "home/real/AGES.ANS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    as_root(c.setup);
    board.write_configuration("Board", "", c.screen_base);
    const RunResult result = board.run();
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(board.read(c.written).substr(0, 5), "\x1b[37m");
  }
}

TEST_F(UntrustedPathsTest, TargetsThatAreNotFilesAreRefused) {
  // Root's own links, so only the kind of the target decides.
  as_root("ln -s device AGES.ANS && mkfifo fifo && ln -s fifo X.ANS");
  for (const std::string base : {"AGES", "X"}) {
    SCOPED_TRACE(base);
    board.write_configuration("Board", "", base);
    const RunResult result = board.run();
    EXPECT_EQ(result.exit_status, 75);
    EXPECT_EQ(reported_failure(result), "Path/File access error");
  }
  expect_device_untouched();
  struct stat status {};
  ASSERT_EQ(lstat(board.file("fifo").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A name a stranger made first lends the new screen neither its owner nor any bit. Nor
// does root's own file when a stranger hard-linked it there: anyone may link a file it
// can write, so the link says nothing of who chose its mode.
TEST_F(UntrustedPathsTest, AStrangersOldFileLendsNothing) {
  struct Case {
    std::string name;
    std::string planted;  // commands nobody runs in the board directory
  };
  const Case cases[] = {
      {"a file nobody made", "printf old > pub/AGES.ANS && chmod 4777 pub/AGES.ANS"},
      {"root's writable file nobody linked", "ln victim/shared pub/AGES.ANS"},
  };
  as_root("printf shared > victim/shared && chmod 666 victim/shared");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    as_root("rm -f pub/AGES.*");
    as_nobody(c.planted);
    board.write_configuration("Board", "", "pub/AGES");
    ASSERT_EQ(board.run("umask 022;").exit_status, 0);
    struct stat status {};
    ASSERT_EQ(lstat(board.file("pub/AGES.ANS").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(board.read("victim/shared"), "shared");
  }
}

TEST_F(UntrustedPathsTest, ReplacedFileNeverKeepsSetIdBits) {
  board.write("AGES.ANS", "old");
  ASSERT_EQ(chmod(board.file("AGES.ANS").c_str(), 06755), 0);
  board.write_configuration("Board", "", "AGES");
  ASSERT_EQ(board.run().exit_status, 0);
  struct stat status {};
  ASSERT_EQ(stat(board.file("AGES.ANS").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0755u);
}

// nobody swaps its directory for a link to root's directory while the run is about to
// make its temporary file there: that call is held back for two seconds, and the swap comes
// half a second after the run shows it starts on the screen.
TEST_F(UntrustedPathsTest, DirectorySwappedMidRunHandsOutNothing) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  as_nobody("mkdir pub/sub && printf old > pub/sub/AGES.ANS");
  board.write_configuration("Board", "", "pub/sub/AGES");
  const SyscallFault held{.syscall = "openat", .temporary = 1, .delay_ms = 2000};
  const std::string wrapper = strace_wrapper(board, held);
  const std::string swapper =
      "(while ! grep -q \"Creating Ansi\" out 2>/dev/null; do sleep 0.01; done; sleep 0.5; " +
      std::string(kAsNobody) + " sh -c 'mv pub/sub pub/old && ln -s ../victim pub/sub') & ";
  const RunResult result = board.run(swapper + "exec > out;", wrapper);
  SCOPED_TRACE(board.read("out"));
  expect_victim_untouched();
  EXPECT_FALSE(board.exists("victim/AGES.ANS"));
  // The ANSI screen went to the directory that was resolved, now named pub/old; the plain
  // screen, resolved after the swap, meets nobody's link and is refused.
  EXPECT_EQ(board.read("pub/old/AGES.ANS").substr(0, 5), "\x1b[37m");
  EXPECT_EQ(result.exit_status, 70);
}

// The formats kept in SQLite databases, each read through the same safe path.
struct DatabaseFormat {
  const char* name;  // FORMAT in --users FORMAT:PATH
  // Writes a base of one user born on 1 January of each of `years`, in
  // write-ahead-log mode when `wal`; "" or SQLite's error.
  std::string (*write)(const std::string& path, const std::vector<int>& years, bool wal);
};

const DatabaseFormat kDatabaseFormats[] = {
    {"enigma",
     [](const std::string& path, const std::vector<int>& years, bool wal) {
       std::vector<EnigmaUser> users;
       for (const int year : years) {
         users.push_back(
             {static_cast<int>(users.size()) + 1, std::to_string(year) + "-01-01", "2"});
       }
       return write_enigma_database(path, users, wal);
     }},
    {"oblivion2",
     [](const std::string& path, const std::vector<int>& years, bool wal) {
       std::vector<OblivionUser> users;
       for (const int year : years) {
         users.push_back(
             {static_cast<int>(users.size()) + 1, std::to_string(local_midnight({year, 1, 1}, 0))});
       }
       return write_oblivion_database(path, users, wal);
     }},
};

// The arguments that read the base pub/sub/u.sqlite as `format`.
std::vector<std::string> database_arguments(const DatabaseFormat& format) {
  return {"--users", std::string(format.name) + ":pub/sub/u.sqlite"};
}

// nobody swaps the directory of its base for a link to root's while the run reads
// the base (held back two seconds): the log files are looked for in the directory that
// was resolved, so root's own base, in a directory only root may enter, is neither read
// nor given log files.
TEST_F(UntrustedPathsTest, ADatabaseDirectorySwappedMidRunIsNotRoots) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  for (const DatabaseFormat& format : kDatabaseFormats) {
    SCOPED_TRACE(format.name);
    as_root("rm -rf pub/sub pub/old victim/u.sqlite*");
    if (!format.write(board.file("victim/u.sqlite"), {1990, 1950}, true).empty()) {
      GTEST_SKIP() << "no SQLite to build the database with";
    }
    ASSERT_EQ(mkdir(board.file("pub/sub").c_str(), 0755), 0);
    ASSERT_EQ(format.write(board.file("pub/sub/u.sqlite"), {1980}, true), "");
    as_root("chown -R 65534:65534 pub/sub && chmod 700 victim && chmod 600 victim/u.sqlite");
    board.write_configuration("Board", "", "AGES");
    const SyscallFault held{.syscall = "pread64", .path = "pub/sub/u.sqlite", .delay_ms = 2000};
    const std::string swapper = "(sleep 0.5; " + std::string(kAsNobody) +
                                " sh -c 'mv pub/sub pub/old && ln -s ../victim pub/sub') & ";
    const RunResult result =
        board.run_with(database_arguments(format), swapper, strace_wrapper(board, held));
    if (result.exit_status == 2) GTEST_SKIP() << "the binary under test reads no SQLite bases";
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(board.listing("victim"), "file\nu.sqlite\n");
    // nobody's one user was counted, not root's two.
    EXPECT_NE(board.read("AGES.BBS").find("100.0%"), std::string::npos);
  }
}

// nobody's base in `format`, pub/sub/u.sqlite, in write-ahead-log mode when `wal`,
// in a directory of its own; false when there is no SQLite to build it with.
bool plant_database_base(const BoardDirectory& board, const DatabaseFormat& format, bool wal) {
  board.write_configuration("Board", "", "AGES");
  std::system(("rm -rf '" + board.file("pub/sub") + "'").c_str());
  if (mkdir(board.file("pub/sub").c_str(), 0755) != 0) return false;
  if (!format.write(board.file("pub/sub/u.sqlite"), {1980}, wal).empty()) return false;
  return std::system(("chown -R 65534:65534 '" + board.file("pub/sub") + "'").c_str()) == 0;
}

struct FileState {
  uid_t owner;
  mode_t mode;
  std::string content;
  bool operator==(const FileState&) const = default;
};

FileState file_state(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string content;
  if (file != nullptr) {
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, count);
    std::fclose(file);
  }
  return {status.st_uid, status.st_mode, content};
}

// Puts fs.protected_hardlinks back as the test found it.
class HardlinkSetting {
 public:
  HardlinkSetting() : original_(read()) {}
  ~HardlinkSetting() {
    if (original_ >= 0) write(original_);
  }
  HardlinkSetting(const HardlinkSetting&) = delete;
  HardlinkSetting& operator=(const HardlinkSetting&) = delete;

  // Whether the setting is `value` now, set by the test where it may.
  bool make(int value) { return read() == value || (write(value) && read() == value); }

 private:
  static constexpr const char* kPath = "/proc/sys/fs/protected_hardlinks";
  static int read() {
    std::FILE* file = std::fopen(kPath, "r");
    int value = -1;
    if (file != nullptr) {
      if (std::fscanf(file, "%d", &value) != 1) value = -1;
      std::fclose(file);
    }
    return value;
  }
  static bool write(int value) {
    std::FILE* file = std::fopen(kPath, "w");
    if (file == nullptr) return false;
    const bool written = std::fprintf(file, "%d\n", value) > 0;
    return std::fclose(file) == 0 && written;
  }
  int original_;
};

// nobody links root's files as its base's log and index: SQLite of old opened them for
// writing, gave them to nobody and rewrote the index. Without protected hard links any
// root file will do; with them, one that nobody may already read and write.
TEST_F(UntrustedPathsTest, ADatabasesLogFilesLinkedToRootsFilesAreRefused) {
  as_root("printf 'shared root file' > shared && chmod 666 shared");
  HardlinkSetting setting;
  const struct {
    int protected_hardlinks;
    std::string victim;
  } settings[] = {{0, "victim/file"}, {1, "shared"}};
  for (const auto& c : settings) {
    if (!setting.make(c.protected_hardlinks)) continue;
    for (const DatabaseFormat& format : kDatabaseFormats) {
      for (const std::string suffix : {"-wal", "-shm"}) {
        SCOPED_TRACE(std::string(format.name) + " " + suffix +
                     " with protected_hardlinks=" + std::to_string(c.protected_hardlinks));
        if (!plant_database_base(board, format, true)) {
          GTEST_SKIP() << "no SQLite to build the base with";
        }
        const FileState before = file_state(board.file(c.victim));
        as_nobody("ln " + c.victim + " pub/sub/u.sqlite" + suffix);
        const RunResult result = board.run_with(database_arguments(format));
        if (result.exit_status == 2) GTEST_SKIP() << "the binary under test reads no SQLite bases";
        expect_refused(result);
        EXPECT_EQ(file_state(board.file(c.victim)), before);
      }
    }
  }
}

// A FIFO where a file of the base should be held the run for ever.
TEST_F(UntrustedPathsTest, ADatabasesFifosAreRefusedAtOnce) {
  const struct {
    const char* fifo;
    bool wal;
  } cases[] = {{"u.sqlite-journal", false},
               {"u.sqlite-wal", true},
               {"u.sqlite-shm", true},
               {"u.sqlite", true}};
  for (const DatabaseFormat& format : kDatabaseFormats) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(format.name) + " " + c.fifo);
      if (!plant_database_base(board, format, c.wal)) {
        GTEST_SKIP() << "no SQLite to build the base with";
      }
      as_nobody(std::string("rm -f pub/sub/") + c.fifo + " && mkfifo pub/sub/" + c.fifo);
      const RunResult result = board.run_with(database_arguments(format), "", "timeout 20");
      if (result.exit_status == 2) GTEST_SKIP() << "the binary under test reads no SQLite bases";
      EXPECT_EQ(result.exit_status, 75) << result.output;
      EXPECT_EQ(reported_failure(result), "Path/File access error");
    }
  }
}

// nobody holds its base's index locked: the run gives up after its busy time, as for any
// writer holding the base, instead of ending in a device error twice as late.
TEST_F(UntrustedPathsTest, ADatabaseIndexHeldLockedIsABusyBase) {
  for (const DatabaseFormat& format : kDatabaseFormats) {
    SCOPED_TRACE(format.name);
    if (!plant_database_base(board, format, true)) {
      GTEST_SKIP() << "no SQLite to build the base with";
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
      const int index = open(board.file("pub/sub/u.sqlite-shm").c_str(), O_RDWR | O_CREAT, 0644);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = 120;
      lock.l_len = 9;
      if (index < 0 || fcntl(index, F_SETLK, &lock) != 0) _exit(1);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      sleep(30);
      _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    const auto started = std::chrono::steady_clock::now();
    const RunResult result = board.run_with(database_arguments(format));
    const auto took = std::chrono::steady_clock::now() - started;
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    if (result.exit_status == 2) GTEST_SKIP() << "the binary under test reads no SQLite bases";
    EXPECT_EQ(result.exit_status, 70) << result.output;
    EXPECT_GE(took, std::chrono::seconds(4));
    EXPECT_LT(took, std::chrono::seconds(8));
  }
}

// Reading a base with its index and journal, the run opens no file of it for writing,
// makes, removes, renames or truncates none, names none through /proc and takes no
// temporary directory from the environment.
TEST_F(UntrustedPathsTest, ADatabaseIsOnlyEverRead) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  for (const DatabaseFormat& format : kDatabaseFormats) {
    SCOPED_TRACE(format.name);
    if (!plant_database_base(board, format, true)) {
      GTEST_SKIP() << "no SQLite to build the base with";
    }
    as_nobody("touch pub/sub/u.sqlite-journal pub/sub/u.sqlite-shm");
    // SQLite's temporary files would go where these name; it makes none.
    const RunResult result = board.run_with(
        database_arguments(format), "export SQLITE_TMPDIR=\"$PWD/spill\" TMPDIR=\"$PWD/spill\";",
        strace_command("-o calls.trace -e trace=%file,ftruncate,fchown,fchmod,write,pwrite64"));
    if (result.exit_status == 2) GTEST_SKIP() << "the binary under test reads no SQLite bases";
    EXPECT_EQ(result.exit_status, 0) << result.output;
    const std::string trace = board.read("calls.trace");
    std::remove(board.file("calls.trace").c_str());
    // (The sanitizers' runtime reads /proc/self/maps; no descriptor is named through /proc.)
    EXPECT_EQ(trace.find("/proc/self/fd"), std::string::npos);
    EXPECT_EQ(trace.find("spill"), std::string::npos);
    std::size_t start = 0;
    while (start < trace.size()) {
      const std::size_t end = trace.find('\n', start);
      const std::string line = trace.substr(start, end - start);
      start = end == std::string::npos ? trace.size() : end + 1;
      if (line.find("u.sqlite") == std::string::npos || line.starts_with("execve")) continue;
      EXPECT_TRUE(line.find("O_RDONLY") != std::string::npos || line.starts_with("newfstatat") ||
                  line.find("stat(") != std::string::npos)
          << line;
      EXPECT_EQ(line.find("O_CREAT"), std::string::npos) << line;
    }
    EXPECT_EQ(board.listing("pub/sub"), "u.sqlite\nu.sqlite-journal\nu.sqlite-shm\n");
  }
}

}  // namespace
}  // namespace quorbel::testing
