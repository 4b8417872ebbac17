/*
 * Checks the command line from the outside, through parse_command_line and the help and version
 * texts. Accepted lines are compared field by field with a default RunOptions that has only the
 * expected changes applied. Refused lines must give kUsageError and either a certain piece of the
 * message or the one-line form. Cases that need an ENiGMA board are skipped in a build that cannot
 * read one, as they would meet a different refusal.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/version.h"
#include "sources/enigma_user_base.h"

namespace quorbel {
namespace {

// A build without SQLite refuses ENiGMA boards outright.
bool needs_missing_sqlite(const std::vector<std::string_view>& arguments) {
  for (const std::string_view argument : arguments) {
    // Looks at the start of each argument, so an ENiGMA case must give "--bbs" and "enigma:DIR" as
    // two arguments; joined by "=" it would not be recognised.
    if (argument.starts_with("enigma:") && !kEnigmaReadable) return true;
  }
  return false;
}

// Takes a vector so that a test can pass a braced list of literals, the empty list included.
CommandLine parse(const std::vector<std::string_view>& arguments) {
  return parse_command_line(arguments);
}

// Pins the defaults that the table in the next test builds on. The ANSI and plain extensions are
// upper case here, while several board packages bring lower-case ones.
TEST(CommandLineTest, NoArgumentsIsTheDefaultRun) {
  const CommandLine line = parse({});
  EXPECT_EQ(line.action, CommandAction::kRun);
  EXPECT_FALSE(line.options.directory);
  EXPECT_FALSE(line.options.no_wait);
  EXPECT_FALSE(line.options.quiet);
  EXPECT_FALSE(line.options.sauce);
  EXPECT_EQ(line.options.ansi_extension, ".ANS");
  EXPECT_EQ(line.options.plain_extension, ".BBS");
  EXPECT_FALSE(line.options.utf8);
  EXPECT_EQ(line.options.utf8_extension, ".utf8ans");
  EXPECT_FALSE(line.options.web_page);
  EXPECT_FALSE(line.options.figures_file);
  EXPECT_FALSE(line.options.preview);
  EXPECT_FALSE(line.options.dry_run);
}

TEST(CommandLineTest, OptionsInEveryForm) {
  struct Case {
    std::vector<std::string_view> arguments;
    RunOptions expected;
  };
  // Starts from the defaults and applies one change function, so a case lists only what differs
  // and fails if an option also touches another compared field.
  const auto options = [](auto change) {
    RunOptions result;
    change(result);
    return result;
  };
  const Case cases[] = {
      {{"-C", "/bbs"}, options([](RunOptions& o) { o.directory = "/bbs"; })},
      {{"-C/bbs"}, options([](RunOptions& o) { o.directory = "/bbs"; })},
      {{"--dir", "/bbs"}, options([](RunOptions& o) { o.directory = "/bbs"; })},
      {{"--dir=/a=b"}, options([](RunOptions& o) { o.directory = "/a=b"; })},
      {{"--dir="}, options([](RunOptions& o) { o.directory = ""; })},
      // A value is taken as it is, even when it looks like an option.
      {{"--dir", "-q"}, options([](RunOptions& o) { o.directory = "-q"; })},
      {{"-qC", "x"}, options([](RunOptions& o) {
         // One group sets the flag and then hands the next argument to C, so both effects must
         // show.
         o.quiet = true;
         o.directory = "x";
       })},
      {{"--no-wait", "--quiet", "--sauce"}, options([](RunOptions& o) {
         o.no_wait = true;
         o.quiet = true;
         o.sauce = true;
       })},
      {{"--ansi-ext", "ans", "--plain-ext=.asc"}, options([](RunOptions& o) {
         // One value is typed without its dot and one with it; both must come out with exactly
         // one.
         o.ansi_extension = ".ans";
         o.plain_extension = ".asc";
       })},
      {{"--plain-ext", "..x"}, options([](RunOptions& o) { o.plain_extension = "..x"; })},
      {{"-q", "--"}, options([](RunOptions& o) { o.quiet = true; })},
      {{"--utf8", "--utf8-ext", "ans8"}, options([](RunOptions& o) {
         o.utf8 = true;
         o.utf8_extension = ".ans8";
       })},
      {{"--html", "www/ages.html", "--json=ages.json"}, options([](RunOptions& o) {
         o.web_page = "www/ages.html";
         o.figures_file = "ages.json";
       })},
      {{"--preview", "--dry-run"}, options([](RunOptions& o) {
         o.preview = true;
         o.dry_run = true;
       })},
      // The UTF-8 extension may match another only when no UTF-8 bulletin is written.
      {{"--utf8-ext", "ANS"}, options([](RunOptions& o) { o.utf8_extension = ".ANS"; })},
      // --bbs brings the package's names and SAUCE, unless the line names others.
      {{"--bbs", "synchronet:/sbbs"}, options([](RunOptions& o) {
         o.board_directory = "/sbbs";
         o.ansi_extension = ".ans";
         o.plain_extension = ".asc";
       })},
      {{"--bbs=wwiv:/wwiv", "--ansi-ext", "ANS"}, options([](RunOptions& o) {
         o.board_directory = "/wwiv";
         // The typed extension gains its dot and beats the package's ".ans", while the plain one,
         // not typed, still comes from the package.
         o.ansi_extension = ".ANS";
         o.plain_extension = ".msg";
       })},
      {{"--bbs", "mystic:m:n"}, options([](RunOptions& o) {
         // Only the first colon separates package and directory, so the second stays in the path.
         o.board_directory = "m:n";
         o.ansi_extension = ".ans";
         o.plain_extension = ".asc";
       })},
      // Renegade's DOS names, and a Windows DIR whose colon is the drive's.
      {{"--bbs", "renegade:C:\\RG"}, options([](RunOptions& o) {
         o.board_directory = "C:\\RG";
         o.ansi_extension = ".ANS";
         o.plain_extension = ".ASC";
       })},
      {{"--bbs", "enigma:/e"}, options([](RunOptions& o) {
         o.board_directory = "/e";
         o.ansi_extension = ".ans";
         // This package has no plain extension, so the plain bulletin is off; plain_extension
         // itself keeps its default.
         o.plain_screen = false;
         o.sauce = true;
       })},
      {{"--bbs", "enigma:/e", "--plain-ext", "msg"}, options([](RunOptions& o) {
         o.board_directory = "/e";
         o.ansi_extension = ".ans";
         // Naming a plain extension keeps the plain bulletin on: plain_screen is not changed here
         // and stays at its default.
         o.plain_extension = ".msg";
         o.sauce = true;
       })},
      {{"--bbs", "synchronet:s", "--board-name", "Mine", "--top-line=", "--output", "x/y",
        "--date-order", "DMY", "--dry-run"},
       options([](RunOptions& o) {
         o.board_directory = "s";
         o.ansi_extension = ".ans";
         o.plain_extension = ".asc";
         o.board_name = "Mine";
         // An empty value is expected as a present, empty text and not as nullopt.
         o.top_line = "";
         o.output = "x/y";
         o.date_order = DateOrder::kDayMonthYear;
         o.dry_run = true;
       })},
      {{"--users", "synchronet-dat:u.dat", "--date-order", "YMD", "--config", "B.CFG"},
       options([](RunOptions& o) {
         // Accepted without --bbs because the --users format is one of the two Synchronet ones.
         // --config is free to go along, as none of the line options are given.
         o.date_order = DateOrder::kYearMonthDay;
         o.config_file = "B.CFG";
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    // Must come before the parse, since the refusal of a build without SQLite would fail the
    // assertion below.
    if (needs_missing_sqlite(c.arguments)) continue;
    const CommandLine line = parse(c.arguments);
    // ASSERT and not EXPECT: after a refused line the options may be half filled, and the
    // comparisons would only add noise. It ends the whole test, so later cases do not run.
    ASSERT_EQ(line.action, CommandAction::kRun) << line.error;
    // Only fields compared from here on are checked, so a new field in RunOptions needs its own
    // line as well as a case.
    EXPECT_EQ(line.options.directory, c.expected.directory);
    EXPECT_EQ(line.options.no_wait, c.expected.no_wait);
    EXPECT_EQ(line.options.quiet, c.expected.quiet);
    EXPECT_EQ(line.options.sauce, c.expected.sauce);
    EXPECT_EQ(line.options.ansi_extension, c.expected.ansi_extension);
    EXPECT_EQ(line.options.plain_extension, c.expected.plain_extension);
    EXPECT_EQ(line.options.utf8, c.expected.utf8);
    EXPECT_EQ(line.options.utf8_extension, c.expected.utf8_extension);
    EXPECT_EQ(line.options.web_page, c.expected.web_page);
    EXPECT_EQ(line.options.figures_file, c.expected.figures_file);
    EXPECT_EQ(line.options.preview, c.expected.preview);
    EXPECT_EQ(line.options.dry_run, c.expected.dry_run);
    EXPECT_EQ(line.options.plain_screen, c.expected.plain_screen);
    EXPECT_EQ(line.options.board_directory, c.expected.board_directory);
    // The expected options never name a package, so its presence is inferred: a package must be
    // set exactly when the case expects a board directory.
    EXPECT_EQ(line.options.board_package == nullptr, c.expected.board_directory.empty());
    EXPECT_EQ(line.options.board_name, c.expected.board_name);
    EXPECT_EQ(line.options.top_line, c.expected.top_line);
    EXPECT_EQ(line.options.output, c.expected.output);
    EXPECT_EQ(line.options.date_order, c.expected.date_order);
    EXPECT_EQ(line.options.config_file, c.expected.config_file);
  }
}

TEST(CommandLineTest, BoardOptionsThatCannotGoTogether) {
  const struct {
    std::vector<std::string_view> arguments;
    // A piece of the expected message. Refusals from an option's own setter carry the option's
    // name in front, which is why "--bbs: --bbs needs" has it twice; those about combinations have
    // no such prefix.
    const char* error;
  } cases[] = {
      {{"--bbs", "synchronet"}, "--bbs: --bbs needs PACKAGE:DIR"},
      {{"--bbs", "synchronet:"}, "--bbs: --bbs needs PACKAGE:DIR"},
      {{"--bbs", "maximus:/m"}, "--bbs: unknown BBS package 'maximus'"},
      {{"--bbs", "wwiv:/w", "--users", "wwiv:user.lst"}, "--bbs and --users both name"},
      {{"--board-name", "X"}, "--board-name goes with --bbs"},
      {{"--output", "ages"}, "--output goes with --bbs"},
      {{"--bbs", "wwiv:/w", "--config", "Q.CFG", "--top-line", "x"}, "--top-line and --config"},
      {{"--date-order", "DMY"}, "--date-order orders the dates typed in Synchronet"},
      {{"--bbs", "wwiv:/w", "--date-order", "DMY"}, "--date-order orders"},
      {{"--users", "mystic:u.dat", "--date-order", "DMY"}, "--date-order orders"},
      {{"--bbs", "synchronet:/s", "--date-order", "dmy"}, "--date-order: date order 'dmy'"},
      // ENiGMA would show a plain sibling it knows at random in place of the ANSI one.
      {{"--bbs", "enigma:/e", "--plain-ext", "asc"}, "enigma would show a plain '.asc'"},
      {{"--bbs", "enigma:/e", "--plain-ext", "BBS"}, "enigma would show a plain '.BBS'"},
      {{"--bbs", "wwiv:/w", "--plain-ext", "ANS"}, "name the same file '.ans'"},
      // Renegade picks NAME.AN1 to .AN9 at random in place of NAME.ANS.
      {{"--bbs", "renegade:/r", "--plain-ext", "an3"}, "renegade would show a plain '.an3'"},
      // RemoteAccess shows NAME.AVT to Avatar callers in place of NAME.ANS.
      {{"--bbs", "remoteaccess:/ra", "--plain-ext", "AVT"},
       "remoteaccess would show a plain '.AVT'"},
      {{"--synchronet-logon"}, "--synchronet-logon goes with --bbs synchronet:DIR"},
      {{"--bbs", "mystic:/m", "--synchronet-logon"}, "--synchronet-logon goes with"},
      {{"--bbs", "synchronet:/s", "--synchronet-logon", "--output", "x"}, "leave out --output"},
  };
  for (const auto& c : cases) {
    // Without SQLite the ENiGMA cases are refused for the missing library, before the plain
    // extension is looked at, and the expected text would not be found.
    if (needs_missing_sqlite(c.arguments)) continue;
    const CommandLine line = parse(c.arguments);
    EXPECT_EQ(line.action, CommandAction::kUsageError) << c.error;
    // Searches the whole line because the message is wrapped between "quorbel: " and the hint
    // about --help.
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
}

TEST(CommandLineTest, HelpAndVersion) {
  EXPECT_EQ(parse({"-h"}).action, CommandAction::kShowHelp);
  EXPECT_EQ(parse({"--version"}).action, CommandAction::kShowVersion);
  // The first of the two is the one shown.
  EXPECT_EQ(parse({"-V", "--help"}).action, CommandAction::kShowVersion);
  // Options before the request do not stop it: the line is still parsed to its end, and the action
  // is the help.
  EXPECT_EQ(parse({"--dir=x", "-q", "--help"}).action, CommandAction::kShowHelp);
  EXPECT_EQ(version_text(), "quorbel " + std::string(kVersion) + "\n");
  const std::string help = help_text();
  EXPECT_TRUE(help.starts_with("Usage: quorbel [OPTION]...\n"));
  EXPECT_TRUE(help.ends_with("\n"));
  // Steps through the help line by line: end is the next newline and start moves to the character
  // behind it. The loop stops when no newline is left, so the ends_with check above makes sure
  // that the last line is measured too.
  for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    // The length leaves out the newline, so each line may have 79 characters and fits an 80-column
    // terminal. A longer option name or help text in the table can break this.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

TEST(CommandLineTest, UsageErrorsAreOneLine) {
  // Covers errors from each stage: unknown or misused options from the walk, bad values from the
  // setters, and clashing extensions from the final comparison. "--ansi-ext bbs" clashes with the
  // default ".BBS", which differs from it only in case. In "--help --bogus" the error must win
  // although the help was asked for first.
  const std::vector<std::string_view> wrong[] = {
      {"--bogus"},
      {"-Z"},
      {"operand"},
      {"--", "x"},
      {"--dir"},
      {"-C"},
      {"--sauce=1"},
      {"--ansi-ext=a/b"},
      {"--plain-ext", ""},
      {"--ansi-ext", "."},
      {"--ansi-ext", "bbs"},
      {"--ansi-ext=.X", "--plain-ext=.x"},
      {"--help", "--bogus"},
      {"--he"},
      {"--html"},
      {"--json="},
      {"--utf8", "--utf8-ext", "ans"},
      {"--utf8", "--plain-ext", "x", "--utf8-ext", "X"},
      {"--utf8-ext=a/b"},
      {"--preview=yes"},
  };
  for (const auto& arguments : wrong) {
    SCOPED_TRACE(arguments.front());
    const CommandLine line = parse(arguments);
    EXPECT_EQ(line.action, CommandAction::kUsageError);
    EXPECT_TRUE(line.error.starts_with("quorbel: ")) << line.error;
    // The first newline must be the last character, which proves that there is exactly one and
    // that it ends the message. If there were none, find would return npos and the comparison
    // would fail for any message that is not empty.
    EXPECT_EQ(line.error.find('\n'), line.error.size() - 1) << line.error;
  }
}

}  // namespace
}  // namespace quorbel
