/*
 * Checks the JSON user base at three levels: the parsing of one text, the choice of file names,
 * and the reader run over a fake platform's files. The reader tests collect the slots and compare
 * numbers, counted flags and dates, or the failure that ended the run. Files that change between
 * the listing and the reads are covered by a platform that swaps contents on the second open.
 * Tests that need the parser are skipped in builds without it.
 */
#include "sources/iniquity_user_base.h"

#include <gtest/gtest.h>

#include "common/run_failure.h"
#include "support/failure_of.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

using testing::all_slots;
using testing::iniquity_user_file;

// Keeps apart two kinds of nothing: an object without a usable birth date is still a user file,
// while text that is no single JSON object is not. An empty string stays an empty string here; it
// is the reader that turns it into no date.
TEST(IniquityUsersTest, UserFilesAndTheirBirthDates) {
  if (!kIniquityReadable) GTEST_SKIP() << "built without nlohmann-json";
  const struct {
    const char* json;
    bool is_object;
    std::optional<std::string> birth_date;
  } cases[] = {
      {R"({"handle": "alice", "birthDate": "1975-03-14"})", true, "1975-03-14"},
      {R"({"birthDate": ""})", true, ""},
      {R"({"handle": "bob"})", true, std::nullopt},
      {R"({"birthDate": null})", true, std::nullopt},
      {R"({"birthDate": 19750314})", true, std::nullopt},
      {R"({"birthDate": {"year": 1975}})", true, std::nullopt},
      // Only the user's own member counts, and the last one written.
      {R"({"settings": {"birthDate": "1900-01-01"}, "list": ["birthDate", "x"]})", true,
       std::nullopt},
      {R"({"birthDate": "1900-01-01", "birthDate": "1975-03-14"})", true, "1975-03-14"},
      {R"({"birthDate": "1975-03-14", "birthDate": null})", true, std::nullopt},
      {"{\"birthDate\": \"caf\\u00e9\"}", true, "caf\xC3\xA9"},
      {"\xEF\xBB\xBF{\"birthDate\": \"1975-03-14\"}", true, "1975-03-14"},  // a byte-order mark
      // No user file: not JSON, cut short, not an object, more than one value.
      {"", false, std::nullopt},
      {R"({"birthDate": "1975-03-14")", false, std::nullopt},
      {R"({"birthDate": "1975-03-14"} {})", false, std::nullopt},
      {R"(["birthDate", "1975-03-14"])", false, std::nullopt},
      {R"("1975-03-14")", false, std::nullopt},
      {"{\"birthDate\": \"1975\xFF\"}", false, std::nullopt},
      {"// note\n{}", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const IniquityUser user = iniquity_user(c.json);
    EXPECT_EQ(user.is_object, c.is_object) << c.json;
    EXPECT_EQ(user.birth_date, c.birth_date) << c.json;
  }
  // Nested a million deep: parsed without running out of stack.
  const std::string deep =
      "{\"a\":" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
  // The text is 2,000,006 bytes, more than a user file may have; that limit belongs to the reader,
  // so iniquity_user still parses it.
  EXPECT_TRUE(iniquity_user(deep).is_object);
}

// Needs no parser, so it runs in builds without JSON as well. The extension must be the very end
// of the name, in either case, with something before it.
TEST(IniquityUsersTest, UserFilesAreTheJsonFiles) {
  const struct {
    const char* name;
    bool user_file;
  } cases[] = {
      {"alice.json", true},   {"ALICE.JSON", true},      {"a.Json", true}, {".json", false},
      {"alice.json~", false}, {"alice.json.tmp", false}, {"alice", false}, {"json", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_iniquity_user_file(c.name), c.user_file) << c.name;
}

// The files are added out of order to show that the numbers follow the sorted names: alice 1, bob
// 2, carol 3. The text file and the user in the subdirectory must not take a slot.
TEST(IniquityUsersTest, EveryUserFileInNameOrder) {
  if (!kIniquityReadable) GTEST_SKIP() << "built without nlohmann-json";
  FakePlatform platform;
  platform.files["users/carol.json"] = iniquity_user_file("carol", "");
  platform.files["users/alice.json"] = iniquity_user_file("alice", "1975-03-14");
  platform.files["users/bob.json"] = iniquity_user_file("bob", "1980-01-01T00:00:00.000Z");
  platform.files["users/notes.txt"] = "not a user";
  platform.files["users/old/dave.json"] = iniquity_user_file("dave", "1960-01-01");
  platform.utc_offset_seconds = -3600;  // the UTC time is the day before here
  // With and without the trailing slash, the same paths must come out.
  for (const char* directory : {"users", "users/"}) {
    const std::vector<UserSlot> slots =
        all_slots(*open_iniquity_users(platform, platform, directory));
    ASSERT_EQ(slots.size(), 3u) << directory;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      EXPECT_EQ(slots[i].user_number, i + 1);
      EXPECT_TRUE(slots[i].counted);
    }
    EXPECT_EQ(slots[0].birth_date, (CalendarDate{1975, 3, 14}));
    // Bob's midnight UTC on 1 January 1980 is 23:00 on 31 December 1979 at an offset of -3600
    // seconds. Alice's date has no time and is not shifted.
    EXPECT_EQ(slots[1].birth_date, (CalendarDate{1979, 12, 31}));
    // Carol's empty birth date leaves her without a date, though she is still counted.
    EXPECT_EQ(slots[2].birth_date, std::nullopt);
  }
  // An existing directory without user files is an empty base, not a failure.
  platform.directories.insert("empty");
  EXPECT_EQ(open_iniquity_users(platform, platform, "empty")->slot_count(), 0u);
}

// Hands out other bytes for a user file from its second open on.
class RewritingPlatform : public FakePlatform {
 public:
  std::string path;
  std::optional<std::string> second;  // nothing: the file is removed
  int opens = 0;
  std::unique_ptr<InputFile> open_existing(const std::string& name) override {
    // The path is compared first, so opening other files does not advance the count. The second
    // open of this path is the reader's retry after text that was no JSON object.
    if (name == path && ++opens == 2) {
      if (second) {
        files[name] = *second;
      } else {
        files.erase(name);
      }
    }
    // Called after the change, so this same open already sees the new contents or finds the file
    // gone.
    return FakePlatform::open_existing(name);
  }
};

// Each first text is broken JSON, which forces the second read. What that read finds decides the
// outcome: a whole file is counted, a broken one stops the run, and a missing one gives an
// uncounted slot.
TEST(IniquityUsersTest, FilesChangingWhileTheDirectoryIsRead) {
  if (!kIniquityReadable) GTEST_SKIP() << "built without nlohmann-json";
  const struct {
    const char* name;
    std::string first;
    std::optional<std::string> second;
    int failure;
    bool counted;
  } cases[] = {
      {"half written, then whole", "{\"handle\": \"bob\", \"birth",
       iniquity_user_file("bob", "1980-01-01"), 0, true},
      {"half written twice", "{\"handle\":", std::string("{\"handle\": \"bob\""),
       static_cast<int>(Failure::kTypeMismatch), false},
      {"half written, then removed", "{", std::nullopt, 0, false},
  };
  for (const auto& c : cases) {
    RewritingPlatform platform;
    platform.files["users/alice.json"] = iniquity_user_file("alice", "1975-03-14");
    platform.files["users/bob.json"] = c.first;
    platform.path = "users/bob.json";
    platform.second = c.second;
    std::vector<UserSlot> slots;
    EXPECT_EQ(failure_number_of(
                  [&] { slots = all_slots(*open_iniquity_users(platform, platform, "users")); }),
              c.failure)
        << c.name;
    // When the run fails, the assignment to slots never happens, so there is nothing to compare.
    if (c.failure != 0) continue;
    ASSERT_EQ(slots.size(), 2u) << c.name;
    // Index 1 is bob, the file being rewritten, because alice sorts first.
    EXPECT_EQ(slots[1].counted, c.counted) << c.name;
  }

  // A user removed after the listing was deleted meanwhile: not counted.
  FakePlatform platform;
  platform.files["users/alice.json"] = iniquity_user_file("alice", "1975-03-14");
  platform.files["users/bob.json"] = iniquity_user_file("bob", "1980-01-01");
  const auto reader = open_iniquity_users(platform, platform, "users");
  // The reader took its names when it was opened, so bob keeps his slot although his file has
  // gone.
  platform.files.erase("users/bob.json");
  const std::vector<UserSlot> slots = all_slots(*reader);
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_TRUE(slots[0].counted);
  EXPECT_FALSE(slots[1].counted);
}

// A fault in listing the directory and one in opening a file share a site; only a fault while
// reading bytes is reported at the record.
TEST(IniquityUsersTest, RefusalsAreReportedAtTheUserFiles) {
  if (!kIniquityReadable) GTEST_SKIP() << "built without nlohmann-json";
  const struct {
    const char* name;
    FakeOperation operation;
    const char* path;
    FileFault fault;
    Failure failure;
    FailureSite site;
  } cases[] = {
      {"no such directory", FakeOperation::kListDirectory, "elsewhere", FileFault::kPathNotFound,
       Failure::kPathNotFound, FailureSite::kOpenUserFile},
      {"directory refused", FakeOperation::kListDirectory, "users", FileFault::kAccessDenied,
       Failure::kPathFileAccessError, FailureSite::kOpenUserFile},
      {"user file refused", FakeOperation::kOpenExisting, "users/alice.json",
       FileFault::kAccessDenied, Failure::kPathFileAccessError, FailureSite::kOpenUserFile},
      {"user file unreadable", FakeOperation::kRead, "users/alice.json", FileFault::kIoError,
       Failure::kDeviceIoError, FailureSite::kReadUserRecord},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    platform.files["users/alice.json"] = iniquity_user_file("alice", "1975-03-14");
    platform.fail(c.operation, c.path, c.fault);
    const std::string directory = std::string(c.path) == "elsewhere" ? "elsewhere" : "users";
    // Opening and reading stay in one lambda because listing faults are thrown by the open and
    // file faults by the later calls to next().
    const std::optional<RunFailure> failure =
        failure_of([&] { all_slots(*open_iniquity_users(platform, platform, directory)); });
    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->number(), static_cast<int>(c.failure)) << c.name;
    EXPECT_EQ(failure->site(), c.site) << c.name;
  }

  FakePlatform platform;
  // Well-formed JSON of 1,048,593 bytes, 17 over the limit, so its size alone must cause the
  // refusal.
  platform.files["users/huge.json"] =
      "{\"birthDate\": \"" + std::string(kIniquityLargestUserFile, ' ') + "\"}";
  EXPECT_EQ(
      failure_number_of([&] { all_slots(*open_iniquity_users(platform, platform, "users")); }),
      static_cast<int>(Failure::kTypeMismatch));
}

}  // namespace
}  // namespace quorbel
