/*
 * Checks path joining, the limit on paths named by untrusted files, and whole-file reading with
 * its failures. The path tests run tables of cases through the functions directly, while the
 * reading test uses a FakePlatform holding files in memory. Failures are caught with failure_of,
 * and their number and detail are compared.
 */
#include "boards/board_files.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

TEST(BoardFilesTest, PathsJoinAsThePackagesJoinThem) {
  const struct {
    const char* base;
    const char* relative;
    const char* path;
  } cases[] = {
      {"/sbbs/ctrl/", "../data/", "/sbbs/ctrl/../data/"},
      {"/sbbs/ctrl", "../data/", "/sbbs/ctrl/../data/"},
      {"/sbbs/ctrl/", "/var/data/", "/var/data/"},
      {"root/", "./data", "root/data"},
      {"root/", "DATA\\", "root/DATA/"},
      {"", "data/", "data/"},
      // Windows: a drive's root or a share is absolute; a drive without its root is not.
      {"C:\\mystic\\", "C:\\mystic\\data\\", "C:/mystic/data/"},
      {"root/", "d:/bbs/text", "d:/bbs/text"},
      {"root/", "\\\\server\\bbs\\data\\", "//server/bbs/data/"},
      {"root/", "C:data", "root/C:data"},
  };
  // The expected paths keep `..` as written: joining adds a slash and drops a leading `./`, but
  // does not fold parent steps.
  for (const auto& c : cases) EXPECT_EQ(board_path(c.base, c.relative), c.path) << c.relative;
}

TEST(BoardFilesTest, AStrangersFileNamesOnlyPathsInsideTheInstallation) {
  const struct {
    const char* value;
    int depth;  // of the base below the installation's root
    bool allowed;
  } cases[] = {
      {"../data/", 1, true},     // Synchronet's ctrl/../data
      {"../../etc/", 1, false},  // above the root
      {"data/../../x", 0, false},
      {"a/b/../../c", 0, true},
      {"/mystic/data/", 0, false},
      {"\\\\server\\\\share", 0, false},
      {"C:\\\\BBS\\\\DATA", 0, false},
      {"./gfiles", 0, true},
      {"..", 0, false},
  };
  for (const auto& c : cases) {
    const auto failure = failure_of([&] {
      // The same `..` value can pass or fail by depth: `../data/` from depth 1 ends at 0, the root
      // itself, while `..` from depth 0 ends at -1.
      board_path_named("cfg", false, "key", {"root/", c.depth}, c.value);
    });
    EXPECT_EQ(!failure, c.allowed) << c.value;
    if (failure) {
      EXPECT_EQ(failure->number(), static_cast<int>(Failure::kPermissionDenied));
      // The detail quotes the value as the file wrote it, backslashes included, because the check
      // comes before board_path changes them.
      EXPECT_TRUE(failure->detail().starts_with(std::string("cfg: key names '") + c.value + "'"))
          << failure->detail();
    }
    // A file of root's, the running user's or its directory's owner goes anywhere.
    EXPECT_FALSE(failure_of([&] {
      board_path_named("cfg", true, "key", {"root/", c.depth}, c.value);
    }));
  }
}

TEST(BoardFilesTest, SettingsFilesAreReadWholeOrRefused) {
  FakePlatform platform;
  EXPECT_FALSE(read_board_file(platform, "missing.ini", 100));
  platform.files["main.ini"] = "name = B\n";
  EXPECT_EQ(read_board_file(platform, "main.ini", 100)->bytes, "name = B\n");
  // The file holds 9 bytes, so a limit of 4 refuses it, where the limit of 100 above let it
  // through.
  const auto large = failure_of([&] { read_board_file(platform, "main.ini", 4); });
  ASSERT_TRUE(large);
  EXPECT_EQ(large->number(), static_cast<int>(Failure::kTypeMismatch));
  // The file still exists, so this reaches the read step and its own message rather than the one
  // for a missing file.
  platform.fail(FakeOperation::kRead, "main.ini", FileFault::kIoError);
  const auto unreadable = failure_of([&] { read_board_file(platform, "main.ini", 100); });
  ASSERT_TRUE(unreadable);
  EXPECT_EQ(unreadable->number(), static_cast<int>(Failure::kDeviceIoError));
  EXPECT_EQ(unreadable->detail(), "main.ini cannot be read");
  // Absence gave an empty result for read_board_file above; here it must throw.
  const auto required = failure_of([&] { read_required_board_file(platform, "gone.dat", 10); });
  ASSERT_TRUE(required);
  EXPECT_EQ(required->number(), static_cast<int>(Failure::kFileNotFound));
  EXPECT_EQ(required->detail(), "gone.dat is not there");
}

}  // namespace
}  // namespace quorbel
