// Started with standard streams closed, as cron set-ups and service managers may start it,
// the run must not hand those descriptors to its files: the console's lines would go into them.
#include <gtest/gtest.h>

#include <string>

#include "sources/user_record.h"
#include "support/board_directory.h"
#include "support/syscall_faults.h"

namespace quorbel::testing {
namespace {

std::string five_thousand_users() {
  std::string users;
  users.reserve(5000 * kUserRecordSize);
  for (int record = 0; record < 5000; ++record)
    users += user_record(birth_date_for_age(record % 80));
  return users;
}

TEST(StandardStreamsTest, ClosedStreamsLeaveTheUserFileAndTheScreensExact) {
  const std::string users = five_thousand_users();
  BoardDirectory reference;
  reference.write_configuration("Board", "", "AGES");
  reference.write("USERS.DAT", users);
  ASSERT_EQ(reference.run().exit_status, 0);

  for (const char* closed : {"exec <&-;", "exec >&-;", "exec 2>&-;", "exec <&- >&- 2>&-;"}) {
    BoardDirectory board;
    board.write_configuration("Board", "", "AGES");
    board.write("USERS.DAT", users);
    const RunResult result = board.run(closed);
    EXPECT_EQ(result.exit_status, 0) << closed;
    EXPECT_TRUE(board.read("USERS.DAT") == users) << closed << ": USERS.DAT changed";
    EXPECT_EQ(board.read("AGES.ANS"), reference.read("AGES.ANS")) << closed;
    EXPECT_EQ(board.read("AGES.BBS"), reference.read("AGES.BBS")) << closed;
    EXPECT_EQ(board.temporary_files(), std::vector<std::string>{}) << closed;
  }
}

// The user file is only read: one the run may read but not write is still counted.
TEST(StandardStreamsTest, UserFileIsOpenedForReadingOnly) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  board.write("USERS.DAT", user_record(birth_date_for_age(30)));
  const RunResult result = board.run("", strace_command("-e trace=openat -o open.trace"));
  EXPECT_EQ(result.exit_status, 0);
  const std::string trace = board.read("open.trace");
  const std::size_t line = trace.find("\"USERS.DAT\"");
  ASSERT_NE(line, std::string::npos) << trace;
  const std::string open_call = trace.substr(line, trace.find('\n', line) - line);
  EXPECT_NE(open_call.find("O_RDONLY"), std::string::npos) << open_call;
}

// A board account's screen base full of escape sequences: the redirected output (a cron
// mail, a log, a tee to root's terminal) shows each control byte as "?", and its only
// control bytes are its own CR LF line ends. The screens get the name as configured.
TEST(StandardStreamsTest, RedirectedOutputCarriesNoControlBytesFromNames) {
  BoardDirectory board;
  const std::string base = "AGES\x1b]0;owned\x07\x1b[2J\x7f\t";
  board.write_configuration("Board", "", base);
  board.write("USERS.DAT", user_record(birth_date_for_age(30)));
  const RunResult result = board.run();
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_TRUE(board.exists(base + ".ANS"));
  EXPECT_NE(result.output.find("AGES?]0;owned??[2J??.ANS\r\n"), std::string::npos) << result.output;
  for (std::size_t i = 0; i < result.output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(result.output[i]);
    if (byte == '\r') {
      EXPECT_EQ(result.output.substr(i, 2), "\r\n") << "at " << i;
      ++i;
    } else {
      EXPECT_TRUE(byte >= 32 && byte != 127) << "byte " << int(byte) << " at " << i;
    }
  }
}

}  // namespace
}  // namespace quorbel::testing
