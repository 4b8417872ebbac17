// Inputs that are not regular files: a FIFO would block the run in open or read for
// ever, a device such as /dev/zero would feed it without end. Each is refused at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/board_directory.h"

namespace quorbel::testing {
namespace {

TEST(NonRegularInputsTest, AreRefusedAtOnce) {
  struct Case {
    std::string name;
    std::string setup;  // shell commands in the board directory
    bool as_nobody;     // a FIFO's mode matters only to an ordinary user
  };
  const Case cases[] = {
      {"configuration is a FIFO", "rm QUORBEL.CFG && mkfifo -m 0644 QUORBEL.CFG", false},
      {"configuration links to /dev/zero", "rm QUORBEL.CFG && ln -s /dev/zero QUORBEL.CFG", false},
      {"user file is a FIFO", "mkfifo -m 0644 USERS.DAT", false},
      {"user file is a read-only FIFO", "mkfifo -m 0444 USERS.DAT", true},
      {"user file is a write-only FIFO", "mkfifo -m 0222 USERS.DAT", true},
      {"user file links to /dev/zero", "ln -s /dev/zero USERS.DAT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.as_nobody && geteuid() != 0) {
      std::cout << "skipped without root: " << c.name << "\n";
      continue;
    }
    BoardDirectory board;
    board.write_configuration("Board", "", "AGES");
    ASSERT_EQ(std::system(("cd '" + board.path() + "' && " + c.setup).c_str()), 0);
    if (c.as_nobody) {
      ASSERT_EQ(std::system(("chmod 0777 '" + board.path() + "'").c_str()), 0);
    }
    const auto start = std::chrono::steady_clock::now();
    const RunResult result =
        board.run("", std::string("timeout -s KILL 5 ") + (c.as_nobody ? kAsNobody : ""));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(result.exit_status, 75);
    EXPECT_NE(result.output.find("\r\nPath/File access error in module QUORBL11"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(board.exists("AGES.ANS"));
  }
}

// A sparse QUORBEL.CFG of 64 GiB: all NUL bytes, or its six lines after the hole. The run
// takes as long as the file's data, not its size, and the line rules are as ever.
TEST(NonRegularInputsTest, ASparseConfigurationEndsAtOnce) {
  const struct {
    const char* name;
    std::string lines;  // written after the hole
    int status;
  } cases[] = {
      {"nothing but a hole", "", 62},
      {"six lines after the hole", "Board\r\n\r\n\r\nAGES\r\n\r\n\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardDirectory board;
    board.write("USERS.DAT", user_record(birth_date_for_age(30)));
    board.write("QUORBEL.CFG", "");
    if (truncate(board.file("QUORBEL.CFG").c_str(), std::int64_t{64} << 30) != 0) {
      GTEST_SKIP() << "the file system here takes no sparse file of 64 GiB";
    }
    if (!c.lines.empty()) {
      std::FILE* file = std::fopen(board.file("QUORBEL.CFG").c_str(), "ab");
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(std::fwrite(c.lines.data(), 1, c.lines.size(), file), c.lines.size());
      ASSERT_EQ(std::fclose(file), 0);
    }
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = board.run("", "timeout -s KILL 20");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(result.exit_status, c.status) << result.output;
    if (c.status == 0) {
      EXPECT_NE(board.read("AGES.BBS").find("Board"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace quorbel::testing
