// man/quorbel.1: clean under the roff checkers, rendered by man, and in step
// with the options and the failure table of the code.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "common/run_failure.h"
#include "support/board_directory.h"
#include "support/tmux_session.h"

namespace quorbel::testing {
namespace {

std::string page_path() { return std::string(QUORBEL_SOURCE_DIR) + "/man/quorbel.1"; }

// If the file cannot be opened, the result is an empty string rather than an error, so a caller
// has to check for emptiness before it searches the text.
std::string page() {
  std::ifstream in(page_path(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The shell prints where it finds the tool and prints nothing when it has none, so empty output
// means absent.
bool installed(const std::string& tool) {
  return !shell_output("command -v " + tool + " 2>/dev/null").empty();
}

TEST(ManualPageTest, CheckersFindNothing) {
  const std::string path = shell_quoted(page_path());
  struct Checker {
    const char* tool;
    std::string command;  // all its findings on standard output
  };
  // Order matters in the man entry: standard error is pointed at the captured output before
  // standard output is discarded. The other way round, both would be lost and the check would pass
  // on any page.
  const Checker checkers[] = {
      {"mandoc", "mandoc -T lint " + path + " 2>&1"},
      {"groff", "groff -ww -z -mandoc " + path + " 2>&1"},
      {"man", "MANWIDTH=80 man -l " + path + " 2>&1 >/dev/null"},
  };
  // A missing tool is passed over; the test is skipped only when not one checker ran.
  int run = 0;
  for (const Checker& checker : checkers) {
    if (!installed(checker.tool)) continue;
    ++run;
    EXPECT_EQ(shell_output(checker.command), "") << checker.tool;
  }
  if (run == 0) GTEST_SKIP() << "none of mandoc, groff and man is installed";
}

TEST(ManualPageTest, NamesEveryOptionAndExitStatus) {
  const std::string text = page();
  ASSERT_FALSE(text.empty()) << page_path();
  for (const char* option :
       {"Fl C Ar dir", "Fl \\-dir Ar dir", "Fl \\-no\\-wait", "Fl q", "Fl \\-quiet", "Fl v",
        "Fl \\-verbose", "Fl \\-ansi\\-ext Ar ext", "Fl \\-plain\\-ext Ar ext", "Fl \\-sauce",
        "Fl h", "Fl \\-help", "Fl V", "Fl \\-version"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  // Every option --help lists is described.
  const std::string help = help_text();
  for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
    // The name ends at the next space or newline: with "--no-wait " found at 10, the space is at
    // 19 and 19 - 10 - 2 = 7 characters remain, "no-wait".
    const std::string name = help.substr(at + 2, help.find_first_of(" \n", at) - at - 2);
    std::string escaped;
    // The page writes hyphens escaped, so "no-wait" is looked up as "no\-wait".
    for (const char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(text.find("Fl \\-" + escaped), std::string::npos) << name;
  }
  EXPECT_NE(text.find(".It 2\nUsage error"), std::string::npos);
  // The message must open the line right after its number, so rewording either side alone fails
  // here.
  for (int number = 1; number < 128; ++number) {
    const std::string message(failure_text(number));
    if (message == "Unprintable error") continue;
    EXPECT_NE(text.find(".It " + std::to_string(number) + "\n" + message), std::string::npos)
        << number << " " << message;
  }
  // Every step a report line's address can name.
  for (const FailureSite site : kAllFailureSites) {
    // Four upper-case hex digits, zero-padded: 0x1A is looked up as "001A". Eight bytes hold up to
    // seven digits and the terminator.
    char address[8];
    std::snprintf(address, sizeof address, "%04X", static_cast<unsigned>(site));
    EXPECT_NE(text.find(std::string(".It ") + address + "\n"), std::string::npos) << address;
  }
}

}  // namespace
}  // namespace quorbel::testing
