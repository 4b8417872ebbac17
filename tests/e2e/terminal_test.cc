// The program on a real 80x25 terminal (tmux): what the console shows, the
// key prompt, and the terminal handed back in order. The Windows build runs
// here too, under wine, whose console draws its screen buffer into the pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/board_directory.h"
#include "support/tmux_session.h"

namespace quorbel::testing {
namespace {

// No configuration is written to this board, so the run ends at the missing file. The file
// `exit_status` marks the end of the program: it must be absent while the prompt waits and appear
// after one key.
TEST(TerminalTest, MissingConfigurationWaitsForOneUnechoedKey) {
  BoardDirectory board;
  TmuxSession session(board.path(), run_and_hold());
  // The prompt is the lowest line drawn, so once it is on row 8 the rows above can be compared.
  // row() counts from 1, but the vectors from rows() and rows_with_colours() count from 0: row 4
  // is coloured[3].
  ASSERT_TRUE(
      session.wait_until([&] { return row(session, 8) == "Hit any key to return to system"; }));
  EXPECT_EQ(row(session, 1), "Quorbel v1.1");
  EXPECT_EQ(row(session, 2), "Callers by age bulletin generator");
  EXPECT_EQ(row(session, 3), "");
  EXPECT_EQ(row(session, 4), "Pulling data from configuration file ...");
  EXPECT_EQ(row(session, 5), "");
  EXPECT_TRUE(row(session, 6).starts_with("File not found in module QUORBL11 at address "));
  EXPECT_EQ(row(session, 7), "");
  const auto coloured = session.rows_with_colours();
  EXPECT_NE(coloured[0].find("\x1b[96m"), std::string::npos) << "banner in light cyan";
  EXPECT_NE(coloured[3].find("\x1b[97m"), std::string::npos) << "progress in bright white";

  // Still waiting a moment later.
  EXPECT_FALSE(session.wait_until([&] { return board.exists("exit_status"); }, 0.7));
  // An echoed x would land behind the prompt and break the second comparison of row 8.
  session.send_keys("x");
  ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }));
  EXPECT_EQ(board.read("exit_status"), "53\n");
  EXPECT_EQ(row(session, 8), "Hit any key to return to system") << "the key is not echoed";
  EXPECT_EQ(row(session, 9), "");
  EXPECT_EQ(session.query("#{cursor_flag}"), "1") << "cursor shown again";
  // tmux counts from zero, so "8 0" is row 9, column 1, just under the prompt.
  EXPECT_EQ(session.query("#{cursor_y} #{cursor_x}"), "8 0");
}

TEST(TerminalTest, CompleteRunLeavesRowsOneToNineAndTheCursorOnRowTen) {
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  std::string users;
  // Ages 5, 8, ... 77 make 25 records, hence the number 25 expected on row 5.
  for (int age = 5; age < 80; age += 3) users += user_record(birth_date_for_age(age));
  board.write("USERS.DAT", users);
  TmuxSession session(board.path(), run_and_hold());
  ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }));
  EXPECT_EQ(board.read("exit_status"), "0\n");
  const auto rows = session.rows();
  // Ends the test here if rows[9] would be out of range.
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[0], "Quorbel v1.1");
  EXPECT_EQ(rows[3], "Pulling data from configuration file ...");
  // The count takes a single row: only the last number is left, with the next stage directly
  // below.
  EXPECT_EQ(rows[4], "Calculating age of user number 25 ...");
  EXPECT_EQ(rows[5], "Calculating percentages ...");
  EXPECT_EQ(rows[6], "");
  EXPECT_EQ(rows[7], "Creating Ansi Screen: AGES.ANS");
  EXPECT_EQ(rows[8], "Creating Mono Screen: AGES.BBS");
  EXPECT_EQ(rows[9], "");
  EXPECT_EQ(session.query("#{cursor_y} #{cursor_x}"), "9 0");
  EXPECT_EQ(session.query("#{cursor_flag}"), "1");
  const auto coloured = session.rows_with_colours();
  EXPECT_NE(coloured[4].find("\x1b[96m 25 \x1b[97m..."), std::string::npos)
      << "record number in light cyan";
  EXPECT_NE(coloured[7].find("\x1b[92mAGES.ANS"), std::string::npos) << "file name in light green";
}

TEST(TerminalTest, ControlBytesInAConfiguredNameAreDrawnNotObeyed) {
  if (windows_build()) {
    GTEST_SKIP() << "Windows refuses such names before they are shown (WindowsTest)";
  }
  BoardDirectory board;
  board.write_configuration("Board", "", "X\x1b[2J\x07Y");
  board.write("USERS.DAT", user_record(birth_date_for_age(40)));
  TmuxSession session(board.path(), run_and_hold());
  ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }));
  EXPECT_EQ(board.read("exit_status"), "0\n");
  // Had the escape sequence been obeyed, the screen would have been wiped.
  EXPECT_EQ(row(session, 1), "Quorbel v1.1");
  // ESC and BEL appear as their code page 437 glyphs, an arrow and a bullet, and "[2J" stays as
  // plain text.
  EXPECT_EQ(row(session, 8), "Creating Ansi Screen: X\u2190[2J\u2022Y.ANS");
  EXPECT_EQ(row(session, 9), "Creating Mono Screen: X\u2190[2J\u2022Y.BBS");
}

TEST(TerminalTest, CodePage437LettersInAConfiguredNameAreDrawnAsThePcDrewThem) {
  BoardDirectory board;
  // The literal is split because B and E are hex digits: "\x81BE" would be read as one escape too
  // large for a char.
  board.write_configuration("Board", "",
                            "\x81"
                            "BER\xE1\xC9\xB1");
  board.write("USERS.DAT", user_record(birth_date_for_age(40)));
  TmuxSession session(board.path(), run_and_hold());
  ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }));
  EXPECT_EQ(board.read("exit_status"), "0\n");
  EXPECT_EQ(row(session, 8),
            "Creating Ansi Screen: \u00FC"
            "BER\u00DF\u2554\u2592.ANS");
  EXPECT_EQ(row(session, 9),
            "Creating Mono Screen: \u00FC"
            "BER\u00DF\u2554\u2592.BBS");
}

// The picture is the 80x25 screen whatever the window: a smaller one shows the part
// that fits and the run goes on to write both bulletins.
TEST(TerminalTest, SmallWindowsShowWhatFitsAndTheRunCompletes) {
  struct Window {
    int columns;
    int rows;
  };
  // The first window cuts only the height, the second only the width, the third both.
  for (const Window window : {Window{80, 8}, Window{40, 25}, Window{30, 5}}) {
    SCOPED_TRACE(std::to_string(window.columns) + "x" + std::to_string(window.rows));
    // Each window gets a new board, so an `exit_status` or bulletin from the previous pass cannot
    // satisfy the checks.
    BoardDirectory board;
    // With this 39-character name row 8 is 22 + 39 + 4 = 65 characters long. At 40 columns it is
    // the only listed row that is cut, after 18 characters of the name.
    board.write_configuration("Board", "", "A_SCREEN_NAME_LONGER_THAN_FORTY_COLUMNS");
    std::string users;
    for (int age = 5; age < 80; age += 3) users += user_record(birth_date_for_age(age));
    board.write("USERS.DAT", users);
    TmuxSession session(board.path(), run_and_hold(), window.columns, window.rows);
    ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }));
    EXPECT_EQ(board.read("exit_status"), "0\n");
    // The files prove the run finished even where the window is too short to show row 9.
    EXPECT_TRUE(board.exists("A_SCREEN_NAME_LONGER_THAN_FORTY_COLUMNS.ANS"));
    EXPECT_TRUE(board.exists("A_SCREEN_NAME_LONGER_THAN_FORTY_COLUMNS.BBS"));
    const std::string full_rows[] = {
        "Quorbel v1.1",
        "Callers by age bulletin generator",
        "",
        "Pulling data from configuration file ...",
        "Calculating age of user number 25 ...",
        "Calculating percentages ...",
        "",
        "Creating Ansi Screen: A_SCREEN_NAME_LONGER_THAN_FORTY_COLUMNS.ANS"};
    const auto rows = session.rows();
    ASSERT_GE(static_cast<int>(rows.size()), window.rows);
    // full_rows has eight entries, so the windows compare 8, 8 and 5 rows. substr leaves a row
    // shorter than the window whole, including the empty ones.
    for (int row = 0; row < std::min(window.rows, 8); ++row) {
      EXPECT_EQ(rows[row], full_rows[row].substr(0, window.columns)) << "row " << row + 1;
    }
  }
}

}  // namespace
}  // namespace quorbel::testing
