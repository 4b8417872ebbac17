#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/version.h"

namespace quorbel {
namespace {

CommandLine parse(const std::vector<std::string_view>& arguments) {
  return parse_command_line(arguments);
}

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
         o.quiet = true;
         o.directory = "x";
       })},
      {{"--no-wait", "--quiet", "--sauce"}, options([](RunOptions& o) {
         o.no_wait = true;
         o.quiet = true;
         o.sauce = true;
       })},
      {{"--ansi-ext", "ans", "--plain-ext=.asc"}, options([](RunOptions& o) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const CommandLine line = parse(c.arguments);
    ASSERT_EQ(line.action, CommandAction::kRun) << line.error;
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
  }
}

TEST(CommandLineTest, HelpAndVersion) {
  EXPECT_EQ(parse({"-h"}).action, CommandAction::kShowHelp);
  EXPECT_EQ(parse({"--version"}).action, CommandAction::kShowVersion);
  // The first of the two is the one shown.
  EXPECT_EQ(parse({"-V", "--help"}).action, CommandAction::kShowVersion);
  EXPECT_EQ(parse({"--dir=x", "-q", "--help"}).action, CommandAction::kShowHelp);
  EXPECT_EQ(version_text(), "quorbel " + std::string(kVersion) + "\n");
  const std::string help = help_text();
  EXPECT_TRUE(help.starts_with("Usage: quorbel [OPTION]...\n"));
  EXPECT_TRUE(help.ends_with("\n"));
  for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

TEST(CommandLineTest, UsageErrorsAreOneLine) {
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
    EXPECT_EQ(line.error.find('\n'), line.error.size() - 1) << line.error;
  }
}

}  // namespace
}  // namespace quorbel
