// Whole runs of the real binary compared byte for byte with the bulletins
// they must write.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/board_directory.h"

namespace quorbel::testing {
namespace {

// Binary mode keeps the bytes as stored, CR LF included. A file that cannot be opened gives "",
// which then fails the comparison with a written bulletin.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(QUORBEL_SOURCE_DIR) + "/tests/golden/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A board whose twelve groups hold the given numbers of users, one age per group.
std::string users_in_groups(const int (&counts)[12]) {
  // The index is the group, so counts[7] gives the number of users aged 42.
  const int ages[12] = {7, 12, 17, 22, 27, 32, 37, 42, 47, 52, 57, 64};
  std::string users;
  for (int group = 0; group < 12; ++group) {
    for (int user = 0; user < counts[group]; ++user)
      users += user_record(birth_date_for_age(ages[group]));
  }
  return users;
}

TEST(BulletinTest, ExampleBoardGivesTheGoldenScreens) {
  BoardDirectory board;
  board.write_configuration("The Example Board", "", "AGES");
  board.write("USERS.DAT", users_in_groups({1, 1, 2, 3, 18, 5, 3, 2, 2, 1, 1, 1}));
  // The golden screen has 2016 bytes, so a run that overwrote this file without shortening it
  // would leave old bytes at the end.
  board.write("AGES.ANS", std::string(5000, 'o'));  // an older, longer screen
  const RunResult result = board.run();
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(board.read("AGES.ANS"), golden("example_board.ANS"));
  EXPECT_EQ(board.read("AGES.BBS"), golden("example_board.BBS"));
}

TEST(BulletinTest, AnsiLinesHaveTheirFixedLengths) {
  const std::string ansi = golden("example_board.ANS");
  // Lengths count the escape sequences but not the CR LF. The twelve lines of 114 are the group
  // rows. This test reads the golden file itself, so it also guards a regenerated one.
  const std::size_t expected[] = {5,   84,  94,  79,  109, 79,  114, 114, 114, 114, 114,
                                  114, 114, 114, 114, 114, 114, 114, 79,  72,  5};
  std::size_t start = 0;
  for (const std::size_t length : expected) {
    const std::size_t end = ansi.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(end - start, length) << "line starting at byte " << start;
    start = end + 2;
  }
  EXPECT_EQ(start, ansi.size()) << "nothing after the last CR LF";
}

TEST(BulletinTest, OneUserFillsOneGroupAndWidensItsRow) {
  BoardDirectory board;
  board.write_configuration("Solo", "", "AGES", std::string(200, 'T'), "bye");
  // One user of one is 100 percent, which gives the longest bar, 44 half blocks (0xDF in CP437),
  // with "100.0" printed in full.
  board.write("USERS.DAT", users_in_groups({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  ASSERT_EQ(board.run().exit_status, 0);
  const std::string plain = board.read("AGES.BBS");
  // The 200 bytes of the top line come through uncut, wider than 80 columns, and 202 includes the
  // CR LF.
  EXPECT_EQ(plain.substr(0, 202), std::string(200, 'T') + "\r\n");
  EXPECT_NE(plain.find(" " + std::string(44, '\xDF') + "  %100.0% \xB3\r\n"), std::string::npos);
  EXPECT_EQ(plain.substr(plain.size() - 5), "bye\r\n");
  EXPECT_EQ(plain.find('\x1A'), std::string::npos);
}

}  // namespace
}  // namespace quorbel::testing
