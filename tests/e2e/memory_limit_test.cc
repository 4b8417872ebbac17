// Under an address space limit a run either completes or reports "Out of memory";
// it never aborts, whichever allocation the limit happens to hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_directory.h"

namespace quorbel::testing {
namespace {

// How a run under `ulimit -v kilobytes` ended, with `arguments`.
struct Outcomes {
  int out_of_memory = 0;
  int complete = 0;
  int last_status = -1;  // of the run at the limit just below
};

// Whether the loader, not the program, ended a run under `ulimit -v kilobytes`. Below
// the limits the program runs at it finds no room (127); in the few kilobytes just above
// those it crashes setting up the program's thread storage instead of refusing it
// (glibc's init_tls), which the steps of the limits meet once at most, right after a 127.
// Such a crash writes nothing, and --version, which needs no part of the run, dies
// alike. Any other crash is the program's.
bool loader_failed(const BoardDirectory& board, int kilobytes, const RunResult& result,
                   const std::string& errors, const Outcomes& outcomes) {
  if (outcomes.out_of_memory + outcomes.complete > 0) return false;
  if (result.exit_status == 127) return true;
  if (result.exit_status != 139 || outcomes.last_status != 127 || !result.output.empty() ||
      !errors.empty()) {
    return false;
  }
  const RunResult version =
      board.run_with({"--version"}, "ulimit -v " + std::to_string(kilobytes) + ";");
  return version.exit_status == 139 && version.output.empty() && version.errors.empty();
}

// Counts the outcome of one run, the limits rising from call to call in steps wider
// than the loader's crash takes (32 KiB against 8): below the limits the program runs
// at, the loader's failure; then "Out of memory" (in the run's report or, with not one
// byte of heap for the exception that would carry it, as a usage error does), or a
// complete run; anything else fails the test.
void count_outcome(const BoardDirectory& board, int kilobytes,
                   const std::vector<std::string>& arguments, Outcomes& outcomes) {
  const RunResult result =
      board.run_with(arguments, "exec 2>errors; ulimit -v " + std::to_string(kilobytes) + ";");
  SCOPED_TRACE(kilobytes);
  const std::string errors = board.read("errors");
  const bool loaders = loader_failed(board, kilobytes, result, errors, outcomes);
  outcomes.last_status = result.exit_status;
  if (loaders) return;
  if (result.exit_status == 7) {
    ++outcomes.out_of_memory;
    const bool reported =
        result.output.find("Out of memory in module QUORBL11") != std::string::npos;
    const bool told = errors == "quorbel: out of memory\n";
    EXPECT_TRUE(reported || told) << result.output << errors;
    return;
  }
  EXPECT_EQ(result.exit_status, 0) << result.output.substr(0, 200);
  ++outcomes.complete;
}

TEST(MemoryLimitTest, EveryLimitEndsInACompleteRunOrOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  std::string users;
  for (int record = 0; record < 16000; ++record) users += user_record(birth_date_for_age(30));
  board.write("USERS.DAT", users);
  Outcomes outcomes;
  // From too little to load the program at all up to enough for the whole run, in steps
  // smaller than any of its allocations.
  for (int kilobytes = 2048; kilobytes <= 16384 && outcomes.complete < 3; kilobytes += 32) {
    count_outcome(board, kilobytes, {}, outcomes);
  }
  EXPECT_GT(outcomes.out_of_memory, 0) << "no limit hit the run itself";
  EXPECT_EQ(outcomes.complete, 3) << "no limit was enough for the run";
}

// The command line's own allocations come before the run's: a limit that leaves no heap
// for them ends the process with "Out of memory" too, never with an abort.
TEST(MemoryLimitTest, TheCommandLinesAllocationsEndInOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  board.write("USERS.DAT", user_record(birth_date_for_age(30)));
  Outcomes outcomes;
  for (int kilobytes = 3072; kilobytes <= 8192; kilobytes += 32) {
    count_outcome(board, kilobytes, {"--no-wait", "-q", "--ansi-ext", ".ans", "-C", "."}, outcomes);
  }
  EXPECT_GT(outcomes.out_of_memory, 0);
}

}  // namespace
}  // namespace quorbel::testing
