// Under an address space limit a run either completes or reports "Out of memory";
// it never aborts, whichever allocation the limit happens to hit.
#include <gtest/gtest.h>

#include <string>

#include "support/board_directory.h"

namespace quorbel::testing {
namespace {

TEST(MemoryLimitTest, EveryLimitEndsInACompleteRunOrOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  std::string users;
  for (int record = 0; record < 16000; ++record) users += user_record(birth_date_for_age(30));
  board.write("USERS.DAT", users);
  int out_of_memory = 0;
  int complete = 0;
  // From too little to load the program at all up to enough for the whole run, in steps
  // smaller than any of its allocations.
  for (int kilobytes = 2048; kilobytes <= 16384 && complete < 3; kilobytes += 32) {
    const RunResult result =
        board.run("exec 2>errors; ulimit -v " + std::to_string(kilobytes) + ";");
    SCOPED_TRACE(kilobytes);
    if (result.exit_status == 127) continue;  // the loader itself found no room
    // With not one byte of heap the C++ runtime cannot even make the exception (its
    // emergency pool could not be made at start either): nothing can be reported.
    if (result.exit_status == 134 &&
        board.read("errors").find("without an active exception") != std::string::npos) {
      continue;
    }
    if (result.exit_status == 7) {
      ++out_of_memory;
      EXPECT_NE(result.output.find("Out of memory in module QUORBL11"), std::string::npos)
          << result.output;
      continue;
    }
    EXPECT_EQ(result.exit_status, 0) << result.output.substr(0, 200);
    ++complete;
  }
  EXPECT_GT(out_of_memory, 0) << "no limit hit the run itself";
  EXPECT_EQ(complete, 3) << "no limit was enough for the run";
}

}  // namespace
}  // namespace quorbel::testing
