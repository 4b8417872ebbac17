// The real binary in a temporary board directory, standard output redirected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "sources/user_record.h"
#include "support/board_directory.h"

namespace quorbel::testing {
namespace {

// Runs the program in a temporary directory for each case and compares what it prints, its exit
// status and the files it leaves. QUORBEL.CFG and USERS.DAT are its inputs and have to be in place
// before board.run(). A failing run is expected to print the banner, the progress lines it reached
// and one report line, and each error text goes with one exit status, such as "Overflow" with 6.
// Where a report line is compared whole, the output goes through without_address() first.
TEST(RunTest, MissingConfigurationIsReportedAndNothingIsTouched) {
  BoardDirectory board;
  const RunResult result = board.run();
  EXPECT_EQ(without_address(result.output), kRedirectedBanner + report_line("File not found"));
  EXPECT_EQ(result.exit_status, 53);
  EXPECT_EQ(board.listing(), "");
}

TEST(RunTest, ConfigurationFaults) {
  struct Case {
    std::string name;
    std::string content;  // empty: QUORBEL.CFG is a directory
    int exit_status;
    std::string text;
  };
  // The "empty file" row holds the single byte 0x1A, because an empty string already selects the
  // directory case. That byte is the DOS end-of-file mark, so no line comes before it.
  const Case cases[] = {
      {"empty file", "\x1A", 62, "Input past end of file"},
      {"five lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", 62, "Input past end of file"},
      {"bare LF line ends", "1\n2\n3\n4\n5\n6\n", 62, "Input past end of file"},
      {"directory", "", 75, "Path/File access error"},
  };
  for (const Case& c : cases) {
    BoardDirectory board;
    if (c.content.empty()) {
      ASSERT_EQ(mkdir(board.file("QUORBEL.CFG").c_str(), 0755), 0);
    } else {
      board.write("QUORBEL.CFG", c.content);
    }
    const RunResult result = board.run();
    EXPECT_EQ(without_address(result.output), kRedirectedBanner + report_line(c.text)) << c.name;
    EXPECT_EQ(result.exit_status, c.exit_status) << c.name;
    // A run that gets past its configuration creates a missing USERS.DAT, so its absence shows
    // that the run stopped earlier.
    EXPECT_FALSE(board.exists("USERS.DAT")) << c.name;
  }
}

TEST(RunTest, MissingUserFileIsCreatedEmptyAndTheAverageOverflows) {
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  const RunResult result = board.run();
  EXPECT_EQ(without_address(result.output), kRedirectedBanner + report_line("Overflow"));
  EXPECT_EQ(result.exit_status, 6);
  EXPECT_TRUE(board.exists("USERS.DAT"));
  EXPECT_EQ(board.read("USERS.DAT"), "");
  EXPECT_FALSE(board.exists("AGES.ANS"));
  EXPECT_FALSE(board.exists("AGES.BBS"));
}

TEST(RunTest, UserFileOfAPartialRecordBehavesAsAnEmptyOne) {
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  board.write("USERS.DAT", std::string(100, ' '));
  const RunResult result = board.run();
  EXPECT_EQ(without_address(result.output), kRedirectedBanner + report_line("Overflow"));
  EXPECT_EQ(result.exit_status, 6);
}

TEST(RunTest, BirthDateThatBreaksATypeMarkStopsTheRunAtItsRecord) {
  BoardDirectory board;
  board.write_configuration("Board", "data/", "AGES");
  ASSERT_EQ(mkdir(board.file("data").c_str(), 0755), 0);
  // The first record is good and the second is not. The progress line comes out before the date is
  // evaluated, so user number 2 is still announced ahead of the error.
  board.write("data/USERS.DAT", user_record(birth_date_for_age(30)) + user_record("%5-01-80"));
  const RunResult result = board.run();
  EXPECT_EQ(without_address(result.output),
            kRedirectedBanner + "Calculating age of user number 1 ...\r\n" +
                "Calculating age of user number 2 ...\r\n" + report_line("Type mismatch"));
  EXPECT_EQ(result.exit_status, 13);
}

TEST(RunTest, CompleteRunShowsEveryProgressLineInOrder) {
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  // Ages 30 and 31 average (30 + 31) / 2 = 30.5. The 200 bytes after them are less than a record
  // and must not count as a third user.
  board.write("USERS.DAT", user_record(birth_date_for_age(30)) +
                               user_record(birth_date_for_age(31)) + std::string(200, 'x'));
  const RunResult result = board.run();
  EXPECT_EQ(result.output, kRedirectedBanner +
                               "Calculating age of user number 1 ...\r\n"
                               "Calculating age of user number 2 ...\r\n"
                               " 30.5 \r\n"
                               "Calculating percentages ...\r\n"
                               "Creating Ansi Screen: AGES.ANS\r\n"
                               "Creating Mono Screen: AGES.BBS\r\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(board.listing(), "AGES.ANS\nAGES.BBS\nQUORBEL.CFG\nUSERS.DAT\n");
}

TEST(RunTest, LargestBoardRunsAndLargerOnesStop) {
  struct Case {
    int records;
    int exit_status;
    std::string text;  // empty: a complete run
  };
  const Case cases[] = {
      {16383, 0, ""},
      {16384, 9, "Subscript out of range"},
      {32768, 6, "Overflow"},
  };
  for (const Case& c : cases) {
    BoardDirectory board;
    board.write_configuration("Board", "", "AGES");
    std::string users;
    users.reserve(static_cast<std::size_t>(c.records) * kUserRecordSize);
    for (int record = 0; record < c.records; ++record)
      users += user_record(birth_date_for_age(record % 90));
    board.write("USERS.DAT", users);
    const RunResult result = board.run();
    EXPECT_EQ(result.exit_status, c.exit_status) << c.records;
    if (c.text.empty()) {
      // The number belongs to the one row with an empty text; a complete row with fewer records
      // would fail here.
      EXPECT_NE(result.output.find("Calculating age of user number 16383 ...\r\n"),
                std::string::npos);
      EXPECT_TRUE(board.exists("AGES.BBS"));
    } else {
      // Comparing the whole output also shows that no progress line was printed: too large a file
      // is refused before the first user.
      EXPECT_EQ(without_address(result.output), kRedirectedBanner + report_line(c.text))
          << c.records;
    }
  }
}

}  // namespace
}  // namespace quorbel::testing
