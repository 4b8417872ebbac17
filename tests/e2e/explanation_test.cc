// What a failure says on standard error, end to end, for the failures whose cause
// lies in the board's data or its owners rather than in one refused system call
// (the failure table provokes those): the report line on standard output as
// always, then the lines naming the file, the cause and the remedy. The README
// shows the cases it names exactly as they come out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_failure.h"
#include "support/board_directory.h"

namespace quorbel::testing {
namespace {

struct ExplainedRow {
  std::string name;
  std::string configuration;  // QUORBEL.CFG as it is written; {board} is the board's path
  std::string setup{};        // shell commands run in the board first
  std::vector<std::string> arguments{"-q"};
  int status = 0;
  std::string report;
  std::vector<std::string> lines;  // standard error; {board} is the board's path
  // Shown in the README for a board in /srv/bbs owned by the account bbs.
  bool in_readme = false;
  bool in_manual = false;  // shown in the manual page for a board in /bbs
  bool needs_root = false;
};

void PrintTo(const ExplainedRow& row, std::ostream* out) { *out << row.name; }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

std::string readme() { return source_file("README.md"); }
std::string manual_page() { return source_file("man/quorbel.1"); }

const std::string kOneUser = user_record("01-01-80");
const std::string kLines = "\r\nx\r\n\r\nAGES\r\ntop\r\nbottom\r\n";

class ExplanationTest : public ::testing::TestWithParam<ExplainedRow> {};

TEST_P(ExplanationTest, ReportLineThenFileCauseAndRemedyOnStandardError) {
  const ExplainedRow& row = GetParam();
  if (row.needs_root && geteuid() != 0) GTEST_SKIP() << "needs root";
  if (windows_build()) GTEST_SKIP() << "POSIX paths and the system's own words";
  BoardDirectory board;
  board.write("QUORBEL.CFG", replaced(row.configuration, "{board}", board.path()));
  board.write("USERS.DAT", kOneUser);
  if (!row.setup.empty()) {
    ASSERT_EQ(std::system(("cd '" + board.path() + "' && " + row.setup).c_str()), 0);
  }
  const RunResult result = board.run_with(row.arguments);
  EXPECT_EQ(result.exit_status, row.status);
  EXPECT_EQ(without_address(result.output), report_line(row.report));
  std::string expected;
  for (const std::string& line : row.lines)
    expected += replaced(line, "{board}", board.path()) + "\n";
  EXPECT_EQ(result.errors, expected);
  if (row.in_manual) {
    for (const std::string& line : row.lines) {
      EXPECT_NE(manual_page().find("\n" + replaced(line, "{board}", "/bbs") + "\n"),
                std::string::npos)
          << line;
    }
  }
  if (!row.in_readme) return;
  const std::string text = readme();
  std::string shown = result.output.substr(2, result.output.size() - 4);
  for (const std::string& line : row.lines) {
    shown += "\n" + replaced(replaced(line, "{board}", "/srv/bbs"), "nobody", "bbs");
  }
  EXPECT_NE(text.find("\n    " + replaced(shown, "\n", "\n    ") + "\n"), std::string::npos)
      << "README lacks:\n"
      << shown;
}

const ExplainedRow kRows[] = {
    {.name = "UsersDirectoryWithoutItsFinalSlash",
     .configuration = "My Board\r\nx\r\ndata\r\nAGES\r\ntop\r\nbottom\r\n",
     .setup = "mkdir data",
     .status = 6,
     .report = "Overflow",
     .lines = {"quorbel: no user was counted in {board}/dataUSERS.DAT, so there is no average age "
               "(a missing user file is made empty)",
               "quorbel: is line 3 of QUORBEL.CFG, \"data\", missing its final \"/\"?"},
     .in_readme = true,
     .in_manual = true},
    {.name = "ConfigurationWithLineFeedLineEnds",
     .configuration = "My Board\nx\ndata/\nAGES\ntop\nbottom\n",
     .status = 62,
     .report = "Input past end of file",
     .lines = {"quorbel: {board}/QUORBEL.CFG ends after line 1: its lines end in LF alone (saved "
               "by a Unix editor?) and only CR ends a line here",
               "quorbel: convert it with unix2dos"},
     .in_readme = true},
    {.name = "BoardNameOfSixtyThreeCharacters",
     .configuration = std::string(63, 'B') + kLines,
     .status = 5,
     .report = "Illegal function call",
     .lines = {"quorbel: line 1 of {board}/QUORBEL.CFG (the board name) is 63 characters; at most "
               "52 fit the title",
               "quorbel: shorten the board name"},
     .in_readme = true},
    // Root in a board another account owns, with absolute paths in QUORBEL.CFG.
    {.name = "RootLeavingAnotherAccountsBoardForAbsolutePaths",
     .configuration = "My Board\r\nx\r\n{board}/data/\r\nAGES\r\ntop\r\nbottom\r\n",
     .setup = "mkdir data && mv USERS.DAT data/ && chown -R nobody: .",
     .status = 70,
     .report = "Permission denied",
     .lines = {"quorbel: could not open the user file {board}/data/USERS.DAT: refused to follow "
               "an absolute path from {board}, owned by nobody, into / (owned by root) while "
               "running as root",
               "quorbel: run as nobody, or use relative paths"},
     .in_readme = true,
     .needs_root = true},
    {.name = "ConfigurationOfThreeLines",
     .configuration = "My Board\r\nx\r\ndata/\r\n",
     .status = 62,
     .report = "Input past end of file",
     .lines = {"quorbel: {board}/QUORBEL.CFG ends after line 3; it needs six lines, each ended by "
               "CR LF"}},
    {.name = "ConfigurationLinePastTheLargestText",
     .configuration = "My Board\r\nx\r\n\r\nAGES\r\n" + std::string(32768, 'T') + "\r\nb\r\n",
     .status = 5,
     .report = "Illegal function call",
     .lines = {"quorbel: line 5 of {board}/QUORBEL.CFG is longer than 32767 bytes",
               "quorbel: shorten it"}},
    {.name = "TopLineTooLongForTheBulletin",
     .configuration = "My Board\r\nx\r\n\r\nAGES\r\n" + std::string(32767, 'T') + "\r\nb\r\n",
     .status = 5,
     .report = "Illegal function call",
     .lines = {"quorbel: line 5 of {board}/QUORBEL.CFG (the top line) makes a bulletin line "
               "longer than 32767 bytes",
               "quorbel: shorten it"}},
    {.name = "DirectoryToEnterMissing",
     .configuration = "My Board" + kLines,
     .arguments = {"-q", "-C", "nowhere"},
     .status = 76,
     .report = "Path not found",
     .lines = {"quorbel: could not enter the directory {board}/nowhere: No such file or directory",
               "quorbel: check the directory given with -C"}},
    // Nothing from the configuration reaches the terminal as a control.
    {.name = "UsersDirectoryWithTerminalControls",
     .configuration = "My Board\r\nx\r\nd\x1b]0;owned\x07\x1b[2J\r\nAGES\r\ntop\r\nbottom\r\n",
     .status = 6,
     .report = "Overflow",
     .lines = {"quorbel: no user was counted in {board}/d\\x1B]0;owned\\x07\\x1B[2JUSERS.DAT, so "
               "there is no average age (a missing user file is made empty)",
               "quorbel: is line 3 of QUORBEL.CFG, \"d\\x1B]0;owned\\x07\\x1B[2J\", missing its "
               "final \"/\"?"}},
    // User bases of BBS packages that are not of the layout read: why, in the package's terms.
    {.name = "RemoteAccessBaseOfAnotherRecordSize",
     .configuration = "My Board" + kLines,
     .setup = "head -c 2132 /dev/zero >USERS.BBS",
     .arguments = {"-q", "--users", "remoteaccess:USERS.BBS"},
     .status = 62,
     .report = "Input past end of file",
     .lines = {"quorbel: could not read the user file {board}/USERS.BBS: it is 2132 bytes, no "
               "whole number of the 1016-byte records of RemoteAccess 2.50 and EleBBS: it may be "
               "cut short, or be of RemoteAccess 2.60 or later, whose records are of another "
               "size and are not read",
               "quorbel: check that it is whole, and that the board runs RemoteAccess 2.50 or "
               "EleBBS"},
     .in_readme = true},
    {.name = "RenegadeBaseOfTheOlderGeneration",
     .configuration = "My Board" + kLines,
     .setup = "mkdir DATA && head -c 1536 /dev/zero >DATA/USERS.DAT",
     .arguments = {"-q", "--users", "renegade:DATA/USERS.DAT"},
     .status = 13,
     .report = "Type mismatch",
     .lines = {"quorbel: could not read the user file {board}/DATA/USERS.DAT: it is 1536 bytes, a "
               "whole number of the 512-byte records of Renegade's older generation (Y2Ka2, "
               "Y2Ka3) and not of the 562-byte ones of Renegade 1.20 to 1.40; that older layout "
               "is not read",
               "quorbel: check the FORMAT given with --users"}},
    // The second record's struct_len says 22.
    {.name = "MaximusRecordOfAnotherStructLength",
     .configuration = "My Board" + kLines,
     .setup = "for length in '\\027' '\\026'; do head -c 161 /dev/zero; printf \"$length\\\\000\"; "
              "head -c 297 /dev/zero; done >USER.BBS",
     .arguments = {"-q", "--users", "maximus:USER.BBS"},
     .status = 13,
     .report = "Type mismatch",
     .lines = {"quorbel: could not read the user file {board}/USER.BBS: the record at byte 460 "
               "gives its size (struct_len) as 22 units of 20 bytes where a Maximus 3 record has "
               "23, so it is no Maximus 3 user file; Maximus itself refuses it",
               "quorbel: check the FORMAT given with --users"}},
    // A user file that is no JSON object; a missing birthDate is only an unknown birth date.
    {.name = "IniquityUserFileThatIsNoJson",
     .configuration = "My Board" + kLines,
     .setup = "mkdir -p data/users && printf '{\"handle\": \"alice\"}' >data/users/alice.json && "
              "printf '{\"handle\": \"bob\",' >data/users/bob.json",
     .arguments = {"-q", "--users", "iniquity:data/users"},
     .status = 13,
     .report = "Type mismatch",
     .lines = {"quorbel: could not read the user file {board}/data/users/bob.json: it is no JSON "
               "object, also when read a second time (in case the board was writing it)",
               "quorbel: mend it, or move it out of the directory of user files, where every "
               "*.json file is taken for a user"}},
    // With -q the "Left out" line is not shown; the explanation says what it said.
    {.name = "IniquityUsersWithoutBirthDates",
     .configuration = "My Board" + kLines,
     .setup = "mkdir -p data/users && printf '{\"handle\": \"alice\"}' >data/users/alice.json",
     .arguments = {"-q", "--users", "iniquity:data/users"},
     .status = 6,
     .report = "Overflow",
     .lines = {"quorbel: no user was counted in {board}/data/users, so there is no average age "
               "(left out: 0 deleted or inactive, 1 without a valid birth date)"}},
};

// -v: one line on standard error after a complete run; standard output as without it.
// The README and the manual page show this very line for their boards.
TEST(VerboseSummaryTest, CountsAverageAndTheTwoFilesOnStandardError) {
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  std::string users;
  for (const int age : {30, 31, 35, 40}) users += user_record(birth_date_for_age(age));
  board.write("USERS.DAT", users);
  const RunResult quiet = board.run_with({"-q"});
  const RunResult result = board.run_with({"-q", "-v"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, quiet.output);
  const std::string line =
      "quorbel: counted 4 users, left out 0, average age 34; wrote {board}/AGES.ANS "
      "and {board}/AGES.BBS";
  if (windows_build()) {
    EXPECT_TRUE(result.errors.starts_with("quorbel: counted 4 users, left out 0, average age 34; "))
        << result.errors;
    return;
  }
  EXPECT_EQ(result.errors, replaced(line, "{board}", board.path()) + "\n");
  EXPECT_NE(readme().find("    " + replaced(line, "{board}", "/srv/bbs") + "\n"),
            std::string::npos);
  EXPECT_NE(manual_page().find(".Dl " + replaced(line, "{board}", "/bbs") + "\n"),
            std::string::npos);
}

// The README's table names every step a report line's address can name.
TEST(ExplanationReadmeTest, AddressTableNamesEveryStep) {
  const std::string text = readme();
  for (const FailureSite site : kAllFailureSites) {
    char row[16];
    std::snprintf(row, sizeof row, "\n| %04X | ", static_cast<unsigned>(site));
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, ExplanationTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ExplainedRow>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace quorbel::testing
