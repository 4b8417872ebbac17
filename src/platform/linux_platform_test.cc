// PosixPlatform on real files in a temporary directory: inputs, link chains,
// replacement and attribute take-over, and the reasons its refusals carry.
#include "platform/linux_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "support/board_directory.h"

namespace quorbel {
namespace {

// GoogleTest builds a new fixture for each test, so directory syncs queued in one test's platform
// never reach another. The helpers take names relative to the board directory, while the platform
// gets the full path from path().
class PosixPlatformTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return board_.file(name); }
  void write(const std::string& name, const std::string& bytes) const { board_.write(name, bytes); }
  std::string read(const std::string& name) const { return board_.read(name); }
  static std::string read_all(InputFile& file) {
    std::string bytes;
    // Smaller than the contents read, so one file takes several calls: 18 bytes need at least
    // three. That shows the read position carrying over from call to call; a count of 0 ends the
    // loop.
    char block[7];
    while (const std::size_t count = file.read(block, sizeof block)) bytes.append(block, count);
    return bytes;
  }
  // The fault `operation` fails with, or nullopt.
  template <typename Operation>
  static std::optional<FileFault> fault_of(Operation operation) {
    try {
      // Only a FileError becomes a result; an exception of another type leaves this helper and
      // fails the test.
      operation();
    } catch (const FileError& error) {
      return error.fault();
    }
    return std::nullopt;
  }
  // Stops at commit(), which renames the file into place but only queues its directory for
  // syncing. A test that wants the sync calls finish_replacements() itself.
  void replace(const std::string& name, const std::string& bytes) {
    const auto file = platform.begin_replacement(path(name));
    file->write(bytes);
    file->commit();
  }
  mode_t mode_of(const std::string& name) const {
    struct stat status {};
    // lstat does not follow a link, so a symlink shows its own type here; the link chain test
    // relies on that. The check is EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_EQ(lstat(path(name).c_str(), &status), 0) << name;
    return status.st_mode;
  }
  std::string listing() const {
    std::string names;
    // The iteration order is unspecified, so comparing the whole string is sound only while the
    // board holds a single entry; otherwise search it with find().
    for (const auto& entry : std::filesystem::directory_iterator(board_.path())) {
      names += entry.path().filename().string() + " ";
    }
    return names;
  }

  testing::BoardDirectory board_;
  // Declared after board_ and so destroyed before it: directories still queued for syncing are let
  // go first.
  PosixPlatform platform;
};

TEST_F(PosixPlatformTest, InputsAreReadWholeAndAMissingOneIsMadeEmpty) {
  write("CFG", "line one\r\nline two");
  const auto existing = platform.open_existing(path("CFG"));
  EXPECT_EQ(existing->length(), 18u);
  EXPECT_EQ(read_all(*existing), "line one\r\nline two");

  const auto made = platform.open_or_create(path("USERS.DAT"));
  EXPECT_EQ(made->length(), 0u);
  EXPECT_EQ(read_all(*made), "");
  EXPECT_TRUE(S_ISREG(mode_of("USERS.DAT")));
}

TEST_F(PosixPlatformTest, AnInputIsReadOnFromWhereItIsMoved) {
  write("user.tab", "record 1|record 2|record 3|");
  const auto file = platform.open_existing(path("user.tab"));
  // Each record is 9 bytes, so the three start at 0, 9 and 18.
  file->seek(18);
  EXPECT_EQ(read_all(*file), "record 3|");
  // Moving back after the end was reached must make the earlier bytes readable again.
  file->seek(9);
  EXPECT_EQ(read_all(*file), "record 2|record 3|");
  // Beyond the 27 bytes of the file: the move itself is accepted and the next read returns 0.
  file->seek(1000);
  EXPECT_EQ(read_all(*file), "");
}

TEST_F(PosixPlatformTest, RefusedInputsCarryTheirReason) {
  ASSERT_EQ(mkdir(path("dir").c_str(), 0755), 0);
  // No process writes to this fifo, so an open that blocked would hang the test instead of failing
  // it.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("loop", path("loop").c_str()), 0);
  write("file", "x");
  const struct {
    const char* name;
    bool create;
    FileFault fault;
  } cases[] = {
      {"missing", false, FileFault::kNotFound},
      {"nowhere/USERS.DAT", true, FileFault::kNotFound},
      {"file/USERS.DAT", true, FileFault::kPathNotFound},
      {"dir", false, FileFault::kNotRegularFile},
      {"dir", true, FileFault::kNotRegularFile},
      {"fifo", false, FileFault::kNotRegularFile},
      {"fifo", true, FileFault::kNotRegularFile},
      {"loop", false, FileFault::kLinkLoop},
  };
  // With create set, only the last component may be made: a missing parent is still kNotFound, and
  // a regular file used as a parent is kPathNotFound.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fault = fault_of([&] {
      if (c.create) {
        platform.open_or_create(path(c.name));
      } else {
        platform.open_existing(path(c.name));
      }
    });
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(static_cast<int>(*fault), static_cast<int>(c.fault));
  }
  // Linux file systems commonly limit one name to 255 bytes, so 300 is refused for its length, not
  // as missing.
  EXPECT_EQ(
      static_cast<int>(*fault_of([&] { platform.open_existing(path(std::string(300, 'n'))); })),
      static_cast<int>(FileFault::kBadName));
}

TEST_F(PosixPlatformTest, ReplacementIsInvisibleUntilCommittedAndLeavesNoTemporary) {
  write("AGES.ANS", "old");
  {
    // The inner scope ends without commit(), so the destructor must unlink the temporary.
    const auto file = platform.begin_replacement(path("AGES.ANS"));
    file->write("new content");
    EXPECT_EQ(read("AGES.ANS"), "old");
    // The temporary lies beside its target, because commit() renames within the one held
    // directory.
    EXPECT_NE(listing().find(".quorbel-"), std::string::npos);
  }  // abandoned
  EXPECT_EQ(read("AGES.ANS"), "old");
  EXPECT_EQ(listing(), "AGES.ANS ");
  replace("AGES.ANS", "new content");
  platform.finish_replacements();
  EXPECT_EQ(read("AGES.ANS"), "new content");
  EXPECT_EQ(listing(), "AGES.ANS ");
}

TEST_F(PosixPlatformTest, LinkChainsAreFollowedToTheFileTheyName) {
  ASSERT_EQ(mkdir(path("real").c_str(), 0755), 0);
  // Relative and absolute steps, the last naming a file that is not there yet.
  ASSERT_EQ(symlink("real/step", path("AGES.BBS").c_str()), 0);
  // The walk goes from AGES.BBS to real/step, then starts again at "/" because this text is
  // absolute. It passes through ".." like any directory and ends at a missing AGES.BBS inside
  // real, which becomes the target.
  ASSERT_EQ(symlink((board_.path() + "/real/../real/AGES.BBS").c_str(), path("real/step").c_str()),
            0);
  // The rename lands on the resolved name, so both links must survive it.
  replace("AGES.BBS", "screen");
  EXPECT_TRUE(S_ISLNK(mode_of("AGES.BBS")));
  EXPECT_TRUE(S_ISLNK(mode_of("real/step")));
  EXPECT_EQ(read("real/AGES.BBS"), "screen");
}

TEST_F(PosixPlatformTest, RefusedReplacementsCarryTheirReason) {
  ASSERT_EQ(mkdir(path("dir.ANS").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(path("fifo.ANS").c_str(), 0644), 0);
  // A link to itself is followed 40 times; the 41st step exceeds kMostLinks and gives kLinkLoop.
  ASSERT_EQ(symlink("loop.ANS", path("loop.ANS").c_str()), 0);
  write("file", "x");
  const struct {
    std::string name;
    FileFault fault;
  } cases[] = {
      {"dir.ANS", FileFault::kNotRegularFile},      {"fifo.ANS", FileFault::kNotRegularFile},
      {"dir.ANS/", FileFault::kNotRegularFile},     {"loop.ANS", FileFault::kLinkLoop},
      {"nowhere/AGES.ANS", FileFault::kNotFound},   {"file/AGES.ANS", FileFault::kPathNotFound},
      {std::string(300, 'n'), FileFault::kBadName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // "dir.ANS/" splits into "dir.ANS" and ".", so the walk enters the directory and finds no file
    // to replace. The other cases are refused in locate() as well.
    const auto fault = fault_of([&] { platform.begin_replacement(path(c.name)); });
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(static_cast<int>(*fault), static_cast<int>(c.fault));
  }
  // Resolution comes before the temporary is created, so a refusal leaves nothing to remove.
  EXPECT_EQ(listing().find(".quorbel-"), std::string::npos);
}

TEST_F(PosixPlatformTest, ReplacementTakesOverPermissionBitsButNeverSetIdBits) {
  const struct {
    mode_t old_mode;
    mode_t new_mode;
  } cases[] = {{0640, 0640}, {0604, 0604}, {04755, 0755}, {02775, 0775}, {01666, 0666}};
  // The old mode is masked with 0777, so 04755 becomes 0755 and 01666 becomes 0666. The umask
  // plays no part when an old file lends its mode: 0666 stays 0666 even under 022.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old_mode);
    write("AGES.ANS", "old");
    ASSERT_EQ(chmod(path("AGES.ANS").c_str(), c.old_mode), 0);
    replace("AGES.ANS", "new");
    // Comparing all of 07777 makes a surviving set-id or sticky bit show up.
    EXPECT_EQ(mode_of("AGES.ANS") & 07777, c.new_mode);
  }
  // take_over_attributes() keeps the mask from its first call, which the loop above has already
  // made, so 027 comes too late to shape NEW.ANS. Had the mask been 022 then, the file gets 0644.
  const mode_t mask = umask(027);
  replace("NEW.ANS", "new");
  // The umask belongs to the whole process, so it is put back for whatever creates files next.
  umask(mask);
  // The mask is read once per process; whichever it was, no bit beyond 0666 is set.
  EXPECT_EQ(mode_of("NEW.ANS") & ~0666 & 07777, 0u);
}

TEST_F(PosixPlatformTest, ChangeDirectoryEntersOrRefuses) {
  ASSERT_EQ(mkdir(path("board").c_str(), 0755), 0);
  write("file", "x");
  // The working directory is also shared by the process; it is restored below so later tests start
  // where this one did.
  const std::filesystem::path before = std::filesystem::current_path();
  platform.change_directory(path("board"));
  // current_path() reports the directory with links resolved, so this equality needs a board path
  // that contains no links.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(path("board")));
  std::filesystem::current_path(before);
  EXPECT_EQ(static_cast<int>(*fault_of([&] { platform.change_directory(path("nowhere")); })),
            static_cast<int>(FileFault::kPathNotFound));
  EXPECT_EQ(static_cast<int>(*fault_of([&] { platform.change_directory(path("file")); })),
            static_cast<int>(FileFault::kPathNotFound));
}

TEST_F(PosixPlatformTest, DirectoryNamesListEveryEntryOnce) {
  ASSERT_EQ(mkdir(path("users").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(path("users/sub").c_str(), 0755), 0);
  // The byte E9 followed by an ASCII letter is not valid UTF-8, so names must come back as raw
  // bytes. The literal is split because "b" would otherwise be read as another hex digit of the
  // escape.
  for (const char* name : {"users/alice.json", "users/.hidden",
                           "users/b\xE9"
                           "b.json"})
    write(name, "{}");
  ASSERT_EQ(symlink("users", path("linked").c_str()), 0);
  // Directories are listed in no fixed order, hence the sort before comparing.
  auto sorted_names = [&](const std::string& directory) {
    std::vector<std::string> names = platform.directory_names(directory);
    std::sort(names.begin(), names.end());
    return names;
  };
  // "." and ".." are left out, while hidden files and subdirectories are included.
  const std::vector<std::string> expected{".hidden", "alice.json",
                                          "b\xE9"
                                          "b.json",
                                          "sub"};
  EXPECT_EQ(sorted_names(path("users")), expected);
  EXPECT_EQ(sorted_names(path("users/")), expected);
  // The board's own link to its own directory leads there.
  EXPECT_EQ(sorted_names(path("linked")), expected);
  EXPECT_EQ(sorted_names(path("users/sub")), std::vector<std::string>{});

  const struct {
    const char* name;
    FileFault fault;
  } refusals[] = {
      {"nowhere", FileFault::kPathNotFound},
      {"nowhere/users", FileFault::kPathNotFound},
      {"users/alice.json", FileFault::kPathNotFound},
  };
  // Unlike an input file, a missing directory is kPathNotFound, the same fault as a path that
  // names a regular file.
  for (const auto& c : refusals) {
    const std::optional<FileFault> fault =
        fault_of([&] { platform.directory_names(path(c.name)); });
    ASSERT_TRUE(fault) << c.name;
    EXPECT_EQ(static_cast<int>(*fault), static_cast<int>(c.fault)) << c.name;
  }
}

}  // namespace
}  // namespace quorbel
