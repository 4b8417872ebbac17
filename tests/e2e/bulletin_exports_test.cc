// The files only some runs write (the UTF-8 bulletin, the figures for
// scripts), the preview on a terminal and the dry run, with the real binary
// in temporary boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_directory.h"
#include "support/tmux_session.h"
#include "support/user_base_fixtures.h"

namespace quorbel::testing {
namespace {

// The schema comes from the source tree, so the compile-time macro QUORBEL_SOURCE_DIR must still
// name an existing tree when the test runs.
std::string schema_path() { return std::string(QUORBEL_SOURCE_DIR) + "/docs/figures.schema.json"; }

// The findings of a JSON Schema validator on `document` ("" when it is valid).
std::string schema_findings(const std::string& document) {
  // `document` is the path of a file, not its text: it reaches the script as argv[1], the schema
  // as argv[2]. The script stands between single quotes for the shell, so its Python must not
  // contain one. Standard error is merged into the result, so a traceback from unreadable JSON or
  // an invalid schema counts as a finding too, and "" means that the validator ran to its end and
  // had nothing to say.
  return shell_output(
      "python3 -c 'import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[2]))\n"
      "jsonschema.Draft202012Validator.check_schema(schema)\n"
      "for e in "
      "jsonschema.Draft202012Validator(schema).iter_errors(json.load(open(sys.argv[1]))):\n"
      "    print(list(e.path), e.message)' " +
      shell_quoted(document) + " " + shell_quoted(schema_path()) + " 2>&1");
}

// `text` without the lines ends' blanks, split at LF, CR LF taken as one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char byte : text) {
    if (byte == '\r') continue;
    if (byte == '\n') {
      // A line of blanks, or an empty one, gives npos, and npos + 1 wraps to 0, so the erase
      // leaves "". For "ab  " the last non-blank is at 1 and the erase starts at 2.
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
      line.clear();
    } else {
      line += byte;
    }
  }
  // Text after the last LF is dropped: "a\nb" gives one line, "a".
  return lines;
}

// GoogleTest builds a new fixture for each test, so every test starts on its own board and may
// overwrite or add files freely.
class BulletinExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string users;
    // Ages 6, 9, 12 up to 72 make 23 users. The figures test depends on this count and on the two
    // users aged 6 and 9.
    for (int age = 6; age < 75; age += 3) users += user_record(birth_date_for_age(age));
    board.write("USERS.DAT", users);
    // The texts are CP437 bytes: 0x8E is Ä, 0xB0 a light shade and 0x82 é. Each takes more than
    // one byte in UTF-8, so a bulletin copied without conversion would not match.
    board.write_configuration(
        "The \x8e"
        "ge Board",
        "", "AGES", "Top \xb0 line", "Bye \x82");
  }

  // The plain bulletin in UTF-8, as iconv converts it: the screen a UTF-8 terminal must show.
  std::vector<std::string> plain_screen_in_utf8() const {
    // AGES.BBS must have been written by a run before this is called. The result has no trailing
    // blanks, which lets it be compared with the rows of a terminal.
    return lines_of(
        shell_output("iconv -f CP437 -t UTF-8 " + shell_quoted(board.file("AGES.BBS"))));
  }

  BoardDirectory board;
};

TEST_F(BulletinExportsTest, Utf8BulletinReadsBackAsTheAnsiBulletin) {
  // Both rounds use the same board, so the second run also replaces the files of the first.
  for (const bool sauce : {false, true}) {
    std::vector<std::string> arguments = {"--utf8"};
    if (sauce) arguments.push_back("--sauce");
    const RunResult result = board.run_with(arguments);
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // With --sauce the file ends in 129 further bytes, 1 for Ctrl-Z and 128 for the record. They
    // are cut off before the comparison.
    std::string ansi = board.read("AGES.ANS");
    // The UTF-8 copy has neither the Ctrl-Z nor the record after it.
    if (sauce) ansi.resize(ansi.size() - 129);
    const std::string utf8 = board.read("AGES.utf8ans");
    EXPECT_EQ(utf8.find('\x1a'), std::string::npos);
    EXPECT_EQ(utf8.find("SAUCE"), std::string::npos);
    // Converting back must give the very bytes of the ANSI bulletin. Escape sequences are ASCII
    // and pass through unchanged, so a lost or altered character or colour code shows as a
    // difference.
    EXPECT_EQ(shell_output("iconv -f UTF-8 -t CP437 " + shell_quoted(board.file("AGES.utf8ans"))),
              ansi)
        << (sauce ? "with" : "without") << " SAUCE";
    EXPECT_NE(utf8.find("\x1b[34m\u250c\u2500"), std::string::npos);
  }
  // The extensions are given without a dot here, and their case is kept: AGES.ans is a new file
  // beside the AGES.ANS of the earlier runs.
  ASSERT_EQ(board.run_with({"--utf8", "--utf8-ext", "ans8", "--ansi-ext", "ans"}).exit_status, 0);
  EXPECT_EQ(shell_output("iconv -f UTF-8 -t CP437 " + shell_quoted(board.file("AGES.ans8"))),
            board.read("AGES.ans"));
}

TEST_F(BulletinExportsTest, Utf8BulletinShowsRightOnAUtf8Terminal) {
  ASSERT_EQ(board.run_with({"--utf8"}).exit_status, 0);
  // `shown` is created after cat has ended, so waiting for it means that the whole bulletin has
  // been sent. The sleep keeps the session alive while its screen is read.
  TmuxSession session(board.path(), "cat AGES.utf8ans; echo done > shown; sleep 60", 80, 30);
  ASSERT_TRUE(session.wait_until([&] { return board.exists("shown"); }));
  std::vector<std::string> rows = session.rows();
  const std::vector<std::string> expected = plain_screen_in_utf8();
  // Checked before the resize, which would otherwise fill a screen that is too short with empty
  // rows. The resize then drops the unused rows below the bulletin.
  ASSERT_GE(rows.size(), expected.size());
  rows.resize(expected.size());
  EXPECT_EQ(rows, expected);
  const std::vector<std::string> coloured = session.rows_with_colours();
  // Row 0 is the configured top line, so the frame's upper edge is row 1, in blue (34), and the
  // board name row 2, in cyan (36).
  EXPECT_NE(coloured[1].find("\x1b[34m\u250c\u2500"), std::string::npos) << coloured[1];
  EXPECT_NE(coloured[2].find("\x1b[36mThe \u00c4ge Board"), std::string::npos) << coloured[2];
}

TEST_F(BulletinExportsTest, FiguresFileMeetsItsSchema) {
  ASSERT_TRUE(!shell_output("python3 -c 'import jsonschema' 2>&1 && echo yes").empty());
  // The UTF-8 bulletin and the web page are asked for too, so that the "files" object has four
  // names to list.
  const RunResult result = board.run_with({"--json", "ages.json", "--utf8", "--html", "ages.html"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(schema_findings(board.file("ages.json")), "");
  const std::string json = board.read("ages.json");
  // The parts are matched as text, so spacing and key order count. Of 23 users 2 are at most 9
  // years old: 2 / 23 is 8.695652 percent, shown as 8.7. The youngest group has no lower bound,
  // hence null.
  for (const char* part :
       {"\"board_name\": \"The \u00c4ge Board\"", "\"users_counted\": 23",
        "{\"label\": \"9 and under\", \"lowest_age\": null, \"highest_age\": 9, \"count\": 2, "
        "\"percent_shown\": \"8.7\", \"percent\": 8.695652}",
        "\"files\": {\"ansi\": \"AGES.ANS\", \"plain\": \"AGES.BBS\", \"utf8\": \"AGES.utf8ans\", "
        "\"html\": \"ages.html\"}"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
  // The schema holds the document to what it says: these break it.
  const struct {
    // The first occurrence of `from` gives way to `to`. Where a member is removed, its comma goes
    // with it, so the text stays well-formed JSON and the finding comes from the schema, not from
    // the parser.
    std::string from;
    std::string to;
  } breaks[] = {{"\"count\": 2,", "\"count\": 2.5,"},
                {"\"highest_age\": 9, ", ""},
                {"\"date\": \"", "\"date\": \"x"},
                {"\"plain\": \"AGES.BBS\", ", ""}};
  for (const auto& broken : breaks) {
    std::string changed = json;
    const std::size_t at = changed.find(broken.from);
    // Stops here when the file's wording has changed, since replace() at npos would throw instead
    // of naming the missing text.
    ASSERT_NE(at, std::string::npos) << broken.from;
    changed.replace(at, broken.from.size(), broken.to);
    board.write("broken.json", changed);
    EXPECT_NE(schema_findings(board.file("broken.json")), "") << broken.from;
  }
}

TEST_F(BulletinExportsTest, FiguresFileTellsWhoAPackagesBaseLeftOut) {
  // Two callers, one inactive account, one without a birth date.
  board.write("user.lst", wwiv_user_list({wwiv_record(1, 1, 90), wwiv_record(6, 30, 61),
                                          wwiv_record(1, 1, 80, 0x01), wwiv_record(0, 0, 0)}));
  // The users come from user.lst although the board still has its USERS.DAT with 23 users. The
  // four records split into 2 counted, 1 inactive (the 0x01) and 1 whose date is all zeros.
  const RunResult result = board.run_with({"--users", "wwiv:user.lst", "--json", "ages.json"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(schema_findings(board.file("ages.json")), "");
  const std::string json = board.read("ages.json");
  for (const char* part :
       {"\"users_counted\": 2,",
        "\"left_out\": {\"deleted_or_inactive\": 1, \"without_birth_date\": 1}"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
}

TEST_F(BulletinExportsTest, PreviewDrawsTheBulletinAfterTheProgressLines) {
  // Forty rows have to hold ten lines of banner and progress and the whole bulletin after them, or
  // the rows checked below would have scrolled.
  TmuxSession session(board.path(), run_and_hold("--preview --utf8"), 80, 40);
  ASSERT_TRUE(session.wait_until([&] { return board.exists("exit_status"); }));
  EXPECT_EQ(board.read("exit_status"), "0\n");
  const std::vector<std::string> rows = session.rows();
  const std::vector<std::string> expected = plain_screen_in_utf8();
  // Keeps the range taken from rows.begin() + 10 inside the vector.
  ASSERT_GE(rows.size(), 10 + expected.size());
  EXPECT_EQ(rows[7], "Creating Ansi Screen: AGES.ANS");
  EXPECT_EQ(rows[8], "Creating Mono Screen: AGES.BBS");
  EXPECT_EQ(rows[9], "Creating UTF-8 Screen: AGES.utf8ans");
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 10, rows.begin() + 10 + expected.size()),
            expected);
  const std::vector<std::string> coloured = session.rows_with_colours();
  // The board name is on row 2 of the bulletin, which starts at row 10 of the screen.
  EXPECT_NE(coloured[12].find("\x1b[36mThe \u00c4ge Board"), std::string::npos) << coloured[12];
}

TEST_F(BulletinExportsTest, DryRunReadsEverythingAndWritesNothing) {
  // The listing would not tell an overwritten file from an untouched one, so the old content is
  // compared as well.
  board.write("AGES.ANS", "old");
  const std::string before = board.listing();
  const RunResult result = board.run_with(
      {"--dry-run", "--utf8", "--html", "www/page.html", "--json", "ages.json", "--preview"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(board.listing(), before);
  EXPECT_EQ(board.read("AGES.ANS"), "old");
  const std::vector<std::string> lines = lines_of(result.output);
  const std::vector<std::string> said = {
      "Calculating percentages ...",          "Would create Ansi Screen: AGES.ANS",
      "Would create Mono Screen: AGES.BBS",   "Would create UTF-8 Screen: AGES.utf8ans",
      "Would create Web Page: www/page.html", "Would create Figures File: ages.json",
      "Dry run: nothing was written."};
  // The banner comes first, so the search starts at the first expected line. From there the seven
  // lines must follow one another without a gap.
  const auto start = std::find(lines.begin(), lines.end(), said.front());
  ASSERT_NE(start, lines.end()) << result.output;
  // Without this check, start + said.size() could pass the end of the output.
  ASSERT_GE(lines.end() - start, static_cast<long>(said.size()));
  EXPECT_EQ(std::vector<std::string>(start, start + said.size()), said);
  // The preview still shows the bulletin a real run would write.
  EXPECT_NE(result.output.find("\x1b[34m\u250c\u2500"), std::string::npos);

  // A screen that cannot be laid out stops a dry run as it stops a real one.
  board.write_configuration(std::string(53, 'B'), "", "AGES");
  const RunResult refused = board.run_with({"--dry-run"});
  EXPECT_EQ(refused.exit_status, 5);
  EXPECT_EQ(reported_failure(refused), "Illegal function call");
}

TEST_F(BulletinExportsTest, EachFileNamesItsLineOnlyWhenAskedAndFailsAtItsOwnSite) {
  // A run without options is the base case: no mention of UTF-8, and the plain bulletin is the
  // last file announced.
  const RunResult plain = board.run();
  EXPECT_EQ(plain.output.find("UTF-8"), std::string::npos);
  EXPECT_TRUE(lines_of(plain.output).back() == "Creating Mono Screen: AGES.BBS") << plain.output;

  struct Case {
    std::vector<std::string> arguments;
    std::string setup;  // shell commands run in the board directory first
    int exit_status;
    std::string report;
    std::string explanation;  // standard error's first line, after the board's path
  };
  // The addresses 0440, 0450 and 0460 tell the three writers apart, even where two share status
  // 76. A directory in the file's place gives 75; a missing folder, or a file used as a folder,
  // gives 76. The last explanation stops at the path, so the system's wording after it is left
  // open.
  const Case cases[] = {
      {{"--utf8"},
       "mkdir AGES.utf8ans",
       75,
       "Path/File access error in module QUORBL11 at address 1A3F:0440",
       "quorbel: could not make the UTF-8 bulletin @/AGES.utf8ans: it is a directory"},
      {{"--html", "nowhere/page.html"},
       "",
       76,
       "Path not found in module QUORBL11 at address 1A3F:0450",
       "quorbel: could not make the web page @/nowhere/page.html: No such file or directory"},
      {{"--json", "USERS.DAT/x.json"},
       "",
       76,
       "Path not found in module QUORBL11 at address 1A3F:0460",
       "quorbel: could not make the figures file @/USERS.DAT/x.json"},
  };
  for (const Case& c : cases) {
    // A fresh board for each case, so a directory or bulletin left by one case cannot change the
    // next.
    BoardDirectory fresh;
    fresh.write("USERS.DAT", board.read("USERS.DAT"));
    fresh.write_configuration("Board", "", "AGES");
    if (!c.setup.empty()) {
      ASSERT_EQ(std::system(("cd " + shell_quoted(fresh.path()) + " && " + c.setup).c_str()), 0);
    }
    const RunResult result = fresh.run_with(c.arguments);
    EXPECT_EQ(result.exit_status, c.exit_status) << c.arguments.front();
    EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    std::string explanation = c.explanation;
    // The board's path is known only at run time, so `@` stands for it in the table. An
    // explanation without `@` would make replace() throw.
    explanation.replace(explanation.find('@'), 1, fresh.path());
    EXPECT_TRUE(result.errors.starts_with(explanation)) << result.errors;
    // A failed write must not leave its temporary file behind in the board.
    EXPECT_TRUE(fresh.temporary_files().empty()) << c.arguments.front();
  }
}

}  // namespace
}  // namespace quorbel::testing
