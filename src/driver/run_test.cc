#include "driver/run.h"

#include <gtest/gtest.h>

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

TEST_F(RunTest, KeyPromptOnlyWhenBothStreamsAreTheTerminal) {
  platform.files.erase("QUORBEL.CFG");
  struct Case {
    bool stdin_terminal;
    bool stdout_terminal;
    int keys;
  };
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
      EXPECT_EQ(fresh.stdout_bytes.substr(fresh.stdout_bytes.size() - 10), "\x1b[0m\x1b[?25h")
          << "terminal handed back after the report";
    }
  }
}

TEST_F(RunTest, FailureWhileAScreenIsWrittenKeepsTheOldScreens) {
  platform.files["AGES.ANS"] = "old ansi";
  platform.files["AGES.BBS"] = "old plain";
  platform.free_space = 100;
  EXPECT_EQ(run(platform), 61);
  EXPECT_EQ(platform.files["AGES.ANS"], "old ansi");
  EXPECT_EQ(platform.files["AGES.BBS"], "old plain");
  EXPECT_EQ(platform.open_replacements, 0);
  EXPECT_NE(platform.stdout_bytes.find(
                "Creating Ansi Screen: AGES.ANS\r\n\r\nDisk full in module QUORBL11"),
            std::string::npos);
}

}  // namespace
}  // namespace quorbel
