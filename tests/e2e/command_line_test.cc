// The command line through the real binary: what each command line prints on
// which stream, its exit status, and the files that exist afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/version.h"
#include "support/board_directory.h"
#include "support/tmux_session.h"

namespace quorbel::testing {
namespace {

// The listing has one name per line in byte order, capitals before small letters. Names starting
// with AGES can therefore be put in front of this text to get the listing after a run.
const std::string kBoardFiles = "QUORBEL.CFG\nUSERS.DAT\n";

// A board that a run completes on: QUORBEL.CFG with screen base AGES and three users.
void make_board(const BoardDirectory& board, const std::string& folder = "") {
  // With `folder` the board lies one level down. The folder has to exist before its files are
  // written.
  const std::string prefix = folder.empty() ? "" : folder + "/";
  if (!folder.empty()) mkdir(board.file(folder).c_str(), 0755);
  // The screen base is the fourth of six CR LF lines. The first is the board name, which the SAUCE
  // record shows as its author.
  board.write(prefix + "QUORBEL.CFG", "Board\r\n\r\n\r\nAGES\r\n\r\n\r\n");
  board.write(prefix + "USERS.DAT", user_record(birth_date_for_age(20)) +
                                        user_record(birth_date_for_age(35)) +
                                        user_record(birth_date_for_age(61)));
}

TEST(CommandLineTest, HelpVersionAndUsageErrorsTouchNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string output;  // "help": the help text
    std::string error;   // what standard error begins with
  };
  const std::string version = "quorbel " + std::string(kVersion) + "\n";
  // The whole line is checked before any option acts, so `--help --bogus` is an error and not the
  // help text. Short options may be joined, and an error names just the bad one: `-qx` reports
  // '-x'. After `--` even `-q` is an argument. Extensions are compared without their dot and
  // without regard to case, so `bbs` clashes with the default BBS, and `.asc` with `ASC`.
  const Case cases[] = {
      {{"--help"}, 0, "help", ""},
      {{"-h"}, 0, "help", ""},
      {{"-q", "--help", "--sauce"}, 0, "help", ""},
      {{"--version"}, 0, version, ""},
      {{"-V"}, 0, version, ""},
      {{"-qV"}, 0, version, ""},
      {{"--bogus"}, 2, "", "quorbel: unknown option '--bogus'"},
      {{"-x"}, 2, "", "quorbel: unknown option '-x'"},
      {{"-qx"}, 2, "", "quorbel: unknown option '-x'"},
      {{"--help", "--bogus"}, 2, "", "quorbel: unknown option '--bogus'"},
      {{"--no-wait", "extra"}, 2, "", "quorbel: unexpected argument 'extra'"},
      {{"-"}, 2, "", "quorbel: unexpected argument '-'"},
      {{"--", "-q"}, 2, "", "quorbel: unexpected argument '-q'"},
      {{"--dir"}, 2, "", "quorbel: option '--dir' needs a value"},
      {{"-q", "-C"}, 2, "", "quorbel: option '-C' needs a value"},
      {{"--ansi-ext"}, 2, "", "quorbel: option '--ansi-ext' needs a value"},
      {{"--quiet=yes"}, 2, "", "quorbel: option '--quiet' takes no value"},
      {{"--ansi-ext", "a/b"}, 2, "", "quorbel: --ansi-ext: extension 'a/b' contains a path"},
      {{"--plain-ext=.\\x"}, 2, "", "quorbel: --plain-ext: extension '.\\x' contains a path"},
      {{"--plain-ext="}, 2, "", "quorbel: --plain-ext: empty extension"},
      {{"--ansi-ext", "."}, 2, "", "quorbel: --ansi-ext: empty extension"},
      {{"--ansi-ext", "bbs"}, 2, "", "quorbel: --ansi-ext and --plain-ext name the same file"},
      {{"--ansi-ext=.asc", "--plain-ext", "ASC"}, 2, "", "quorbel: --ansi-ext and --plain-ext"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " " + argument;
    SCOPED_TRACE(shown);
    BoardDirectory board;
    // A run would succeed on this board, so an unchanged listing at the end shows that no run was
    // started.
    make_board(board);
    const RunResult result = board.run_with(c.arguments);
    EXPECT_EQ(result.exit_status, c.exit_status);
    if (c.output == "help") {
      EXPECT_TRUE(result.output.starts_with("Usage: quorbel [OPTION]...\n")) << result.output;
      for (const char* option : {"--dir DIR", "--no-wait", "--quiet", "--ansi-ext EXT",
                                 "--plain-ext EXT", "--sauce", "--help", "--version"}) {
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
      }
    } else {
      EXPECT_EQ(result.output, c.output);
    }
    if (c.error.empty()) {
      EXPECT_EQ(result.errors, "");
    } else {
      EXPECT_TRUE(result.errors.starts_with(c.error)) << result.errors;
      // The first LF is also the last byte, so the message is a single line with no usage text
      // after it.
      EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << "one line";
    }
    EXPECT_EQ(board.listing(), kBoardFiles);
  }
}

TEST(CommandLineTest, RunsWithOptions) {
  struct Case {
    std::vector<std::string> arguments;
    // When false the board stays empty, so the run fails for want of QUORBEL.CFG.
    bool configured;
    int exit_status;
    std::string output;  // "banner...": begins with the banner
    std::string listing;
  };
  const std::string written = "AGES.ANS\nAGES.BBS\n" + kBoardFiles;
  // The dot of an extension is optional and its case is kept. An extension that is not given stays
  // ANS or BBS. --quiet drops the banner and progress lines but not the failure report.
  const Case cases[] = {
      {{}, true, 0, "banner...", written},
      {{"--"}, true, 0, "banner...", written},
      {{"-q"}, true, 0, "", written},
      {{"--quiet", "--no-wait", "--sauce"}, true, 0, "", written},
      {{"--ansi-ext", ".ans", "--plain-ext", "asc"},
       true,
       0,
       "banner...",
       "AGES.ans\nAGES.asc\n" + kBoardFiles},
      {{"--ansi-ext=ans", "--plain-ext=.msg", "-q"},
       true,
       0,
       "",
       "AGES.ans\nAGES.msg\n" + kBoardFiles},
      // Repeated: the last one counts.
      {{"--plain-ext", ".asc", "--plain-ext", ".msg", "-q"},
       true,
       0,
       "",
       "AGES.ANS\nAGES.msg\n" + kBoardFiles},
      {{"-q"}, false, 53, report_line("File not found"), ""},
      {{"--quiet", "--no-wait"}, false, 53, report_line("File not found"), ""},
      {{"--no-wait"}, false, 53, kRedirectedBanner + report_line("File not found"), ""},
      // The summary goes to standard error only: standard output is that of the run without it.
      {{"-v"}, true, 0, "banner...", written},
      {{"--verbose", "-q"}, true, 0, "", written},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " " + argument;
    SCOPED_TRACE(shown);
    BoardDirectory board;
    if (c.configured) make_board(board);
    const RunResult result = board.run_with(c.arguments);
    EXPECT_EQ(result.exit_status, c.exit_status);
    if (c.output == "banner...") {
      EXPECT_TRUE(result.output.starts_with(kRedirectedBanner)) << result.output;
    } else {
      // The report's address is taken out first, so these cases fix the text of the report and not
      // the place it was raised.
      EXPECT_EQ(without_address(result.output), c.output);
    }
    if (c.exit_status != 0) {
      // A failure explains itself on standard error, quiet or not.
      EXPECT_TRUE(result.errors.starts_with("quorbel: could not open the configuration file " +
                                            shown_in_board(board, "QUORBEL.CFG") + ": "))
          << result.errors;
      // The expected ending starts at the LF between the two lines, so it fits whether or not a CR
      // stands before it; just the final line end depends on the build.
      EXPECT_TRUE(result.errors.ends_with(
          "\nquorbel: run quorbel in the board's directory, or name that directory with -C DIR" +
          std::string(windows_build() ? "\r\n" : "\n")))
          << result.errors;
    } else if (!c.arguments.empty() && (c.arguments[0] == "-v" || c.arguments[0] == "--verbose")) {
      EXPECT_TRUE(result.errors.starts_with("quorbel: counted ")) << result.errors;
    } else {
      EXPECT_EQ(result.errors, "");
    }
    EXPECT_EQ(board.listing(), c.listing);
  }
}

TEST(CommandLineTest, ProgressLinesShowTheNamesWritten) {
  BoardDirectory board;
  make_board(board);
  const RunResult result = board.run_with({"--ansi-ext", ".ans", "--plain-ext", ".asc"});
  EXPECT_EQ(result.exit_status, 0);
  // Progress lines end in CR LF even when standard output is not a terminal.
  EXPECT_NE(result.output.find("Creating Ansi Screen: AGES.ans\r\n"), std::string::npos);
  EXPECT_NE(result.output.find("Creating Mono Screen: AGES.asc\r\n"), std::string::npos);

  // The other names hold the bytes the default names get.
  BoardDirectory plain;
  make_board(plain);
  ASSERT_EQ(plain.run().exit_status, 0);
  EXPECT_EQ(board.read("AGES.ans"), plain.read("AGES.ANS"));
  EXPECT_EQ(board.read("AGES.asc"), plain.read("AGES.BBS"));
}

TEST(CommandLineTest, ExtensionsKeepTheLengthLimitsOfTheNames) {
  // A base of 250 bytes leaves room for ".ANS" (254) but not for a 6-byte extension (257).
  BoardDirectory board;
  board.write("QUORBEL.CFG", "Board\r\n\r\n\r\n" + std::string(250, 'B') + "\r\n\r\n\r\n");
  board.write("USERS.DAT", user_record(birth_date_for_age(30)));
  const RunResult result = board.run_with({"--ansi-ext", ".ANSI1"});
  // The plain bulletin's name would fit with 254 bytes, yet the listing shows that it is not
  // written either: one name that is too long stops the run before the first file.
  EXPECT_EQ(result.exit_status, 64);
  EXPECT_TRUE(without_address(result.output).ends_with(report_line("Bad file name")));
  EXPECT_EQ(board.listing(), kBoardFiles);
}

TEST(CommandLineTest, DirectoryIsEnteredBeforeAnythingElse) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_status;
    std::string text;  // the report; empty for a complete run
  };
  // The value may be attached, follow `=`, or end in a slash. A missing directory and a file in
  // its place give the same report, status 76. Failing cases must not be quiet, as the check below
  // expects the banner before the report.
  const Case cases[] = {
      {{"-C", "bbs"}, 0, ""},
      {{"-Cbbs", "-q"}, 0, ""},
      {{"--dir=bbs/"}, 0, ""},
      {{"--dir", "missing"}, 76, "Path not found"},
      {{"-C", "bbs/QUORBEL.CFG"}, 76, "Path not found"},
      {{"-C", ""}, 76, "Path not found"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " [" + argument + "]";
    SCOPED_TRACE(shown);
    BoardDirectory board;
    make_board(board, "bbs");
    // A QUORBEL.CFG where the run starts must not be the one read.
    board.write("QUORBEL.CFG", "wrong board\r\n");
    const RunResult result = board.run_with(c.arguments);
    EXPECT_EQ(result.exit_status, c.exit_status);
    // Only the top level is listed, so this shows that no bulletin was written where the run
    // started.
    EXPECT_EQ(board.listing(), "QUORBEL.CFG\nbbs\n");
    if (c.text.empty()) {
      EXPECT_TRUE(board.exists("bbs/AGES.ANS"));
      EXPECT_TRUE(board.exists("bbs/AGES.BBS"));
    } else {
      EXPECT_EQ(without_address(result.output), kRedirectedBanner + report_line(c.text));
      // The board that was not entered keeps its configuration as make_board wrote it.
      EXPECT_EQ(board.read("bbs/QUORBEL.CFG"), "Board\r\n\r\n\r\nAGES\r\n\r\n\r\n");
      EXPECT_FALSE(board.exists("bbs/AGES.ANS"));
    }
  }

  // An absolute path works from anywhere.
  BoardDirectory board;
  make_board(board, "bbs");
  // This directory has no configuration of its own and stays empty, so both reading and writing
  // took place in the named one.
  BoardDirectory elsewhere;
  EXPECT_EQ(elsewhere.run_with({"-q", "-C", board.file("bbs")}).exit_status, 0);
  EXPECT_TRUE(board.exists("bbs/AGES.ANS"));
  EXPECT_EQ(elsewhere.listing(), "");
}

TEST(CommandLineTest, DirectoryWithoutSearchRightIsAnAccessError) {
  // Root could enter the directory whatever its mode, so the run itself has to be made as another
  // user, and only root can switch to one.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an ordinary user";
  BoardDirectory board;
  make_board(board, "bbs");
  // With mode 0700 the owner, root here, is the only ordinary way in, so the run as nobody is
  // refused. That gives 75, where a missing directory gives 76.
  chmod(board.file("bbs").c_str(), 0700);
  const RunResult result = board.run_with({"-q", "-C", "bbs"}, "", kAsNobody);
  EXPECT_EQ(result.exit_status, 75);
  EXPECT_EQ(without_address(result.output), report_line("Path/File access error"));
  EXPECT_FALSE(board.exists("bbs/AGES.ANS"));
}

// The run's date as SAUCE writes it: CCYYMMDD.
std::string today_text() {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  // Eight digits and the closing zero fit easily.
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &today);
  return text;
}

TEST(CommandLineTest, SauceFollowsTheUnchangedAnsiScreen) {
  BoardDirectory plain;
  make_board(plain);
  ASSERT_EQ(plain.run().exit_status, 0);
  BoardDirectory board;
  make_board(board);
  // The date is taken on both sides of the run, so a run that crosses midnight still matches one
  // of the two.
  const std::string before = today_text();
  ASSERT_EQ(board.run_with({"--sauce", "-q"}).exit_status, 0);
  const std::string after = today_text();

  const std::string screen = plain.read("AGES.ANS");
  const std::string file = board.read("AGES.ANS");
  // The record is an appendix: the screen's own bytes come first and unchanged, then 1 byte of
  // Ctrl-Z, then 128 bytes of record.
  ASSERT_EQ(file.size(), screen.size() + 1 + 128);
  EXPECT_EQ(file.substr(0, screen.size()), screen);
  EXPECT_EQ(file[screen.size()], '\x1A');
  const std::string record = file.substr(screen.size() + 1);
  EXPECT_EQ(record.substr(0, 7), "SAUCE00");
  // The date follows 82 bytes of fixed fields: 5 + 2 for the id and version, 35 for the title, and
  // 20 each for author and group.
  const std::string date = record.substr(82, 8);
  EXPECT_TRUE(date == before || date == after) << date;
  EXPECT_EQ(board.read("AGES.BBS"), plain.read("AGES.BBS")) << "never on the plain bulletin";
}

TEST(CommandLineTest, AnsiloveReadsTheSauceRecord) {
  if (shell_output("command -v ansilove").empty()) GTEST_SKIP() << "ansilove is not installed";
  BoardDirectory board;
  make_board(board);
  ASSERT_EQ(board.run_with({"--sauce", "-q"}).exit_status, 0);
  // A separate program reads the record here, so the field positions are checked by something
  // other than this project's own code. The author is the board name from the configuration.
  const std::string shown = shell_output("ansilove -s " + shell_quoted(board.file("AGES.ANS")));
  EXPECT_NE(shown.find("Id: SAUCE v00"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Title: Callers by age"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Author: Board"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Tinfo1: 80"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Tinfos: IBM VGA"), std::string::npos) << shown;
}

// On a terminal (tmux); the prompt of a run without options is in terminal_test.cc.
TEST(CommandLineTerminalTest, NoWaitEndsAFailedRunAtOnce) {
  // The board is left empty, so the run fails with 53 for want of a configuration.
  BoardDirectory board;
  TmuxSession session(board.path(), run_and_hold("--no-wait"));
  // No key is sent, so a run that stopped at the prompt would not write exit_status and the wait
  // would run out.
  ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }, 5));
  EXPECT_EQ(board.read("exit_status"), "53\n");
  EXPECT_EQ(row(session, 1), "Quorbel v1.1");
  EXPECT_TRUE(row(session, 6).starts_with("File not found in module QUORBL11 at address "));
  for (const std::string& line : session.rows()) {
    EXPECT_EQ(line.find("Hit any key"), std::string::npos) << line;
  }
  // The flag is 1 while the terminal's cursor is visible, so the run must not end with it hidden.
  EXPECT_EQ(session.query("#{cursor_flag}"), "1") << "cursor shown again";
}

TEST(CommandLineTerminalTest, QuietShowsTheReportWithItsExplanationAndStillWaits) {
  BoardDirectory board;
  // The explanation contains the board's path, and at 80 columns it could wrap and shift the rows
  // counted below. 200 columns keep it on one row.
  TmuxSession session(board.path(), run_and_hold("-q"), 200);
  ASSERT_TRUE(
      session.wait_until([&] { return row(session, 6) == "Hit any key to return to system"; }));
  // Row 1 would hold the banner and is blank under -q. The report is on row 2, its explanation on
  // rows 3 and 4, and the prompt on row 6 after a blank one.
  EXPECT_EQ(row(session, 1), "");
  EXPECT_TRUE(row(session, 2).starts_with("File not found in module QUORBL11 at address "));
  EXPECT_EQ(row(session, 3), "quorbel: could not open the configuration file " + board.path() +
                                 "/QUORBEL.CFG: No such file or directory");
  EXPECT_EQ(row(session, 4),
            "quorbel: run quorbel in the board's directory, or name that directory with -C DIR");
  EXPECT_EQ(row(session, 5), "");
  // The run must still be waiting after this short time. Checking before the key is sent shows
  // that the key, and not the end of the program, releases it.
  EXPECT_FALSE(session.wait_until([&] { return board.exists("exit_status"); }, 0.7));
  session.send_keys("x");
  ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }));
  EXPECT_EQ(board.read("exit_status"), "53\n");
}

TEST(CommandLineTerminalTest, QuietCompleteRunLeavesTheTerminalUntouched) {
  BoardDirectory board;
  make_board(board);
  // The echo puts a known line on the screen first, so a run that cleared the screen or printed
  // something would be noticed.
  TmuxSession session(board.path(), "echo before; " + run_and_hold("-q --no-wait"));
  ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }));
  EXPECT_EQ(board.read("exit_status"), "0\n");
  EXPECT_EQ(row(session, 1), "before");
  EXPECT_EQ(row(session, 2), "");
  // tmux counts from 0, so "1 0" is the start of the second row, where echo left the cursor.
  EXPECT_EQ(session.query("#{cursor_y} #{cursor_x}"), "1 0");
  // The silence is that of a complete run, since the bulletin is there.
  EXPECT_TRUE(board.exists("AGES.ANS"));
}

}  // namespace
}  // namespace quorbel::testing
