// Every recipe in examples/ run as its scheduler runs it: the command exactly
// as written (only the binary's and the installation's paths swapped for the
// ones of this test), in the scheduler's working directory, on a
// pseudo-terminal or none, with an empty environment, against an installation
// laid out and configured as the package does it. Then the package's own
// lookup rule must find the colour bulletin for an ANSI caller and the plain
// one for the others.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boards/hjson.h"
#include "support/board_directory.h"
#include "support/board_installations.h"

namespace quorbel::testing {
namespace {

constexpr const char* kInstalledBinary = "/usr/bin/quorbel";

std::string source_text(const std::string& path) {
  std::ifstream in(std::string(QUORBEL_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string recipe(const std::string& name) { return source_text("examples/" + name); }

// The value after `label` on the recipe's line that starts with it (after blanks).
std::string field(const std::string& text, const std::string& label) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, label.size(), label) != 0) continue;
    std::string value = line.substr(start + label.size());
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }
  return "";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The scheduler's way of starting a command.
struct Start {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string directory;
  bool pty = false;
};

struct Outcome {
  int status = -1;
  std::string output;  // what a pty showed, or standard output
  std::string errors;  // standard error where it is apart from the output
};

std::string drain(int descriptor) {
  std::string bytes;
  char block[4096];
  for (;;) {
    const ssize_t got = read(descriptor, block, sizeof block);
    if (got <= 0) break;  // EIO once the pty's last holder is gone
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

// Runs `start` with an empty environment; on a pty like node-pty, else with
// standard input from /dev/null and both outputs captured apart.
Outcome run_as_scheduler(const Start& start) {
  std::vector<char*> argv;
  for (const std::string& argument : start.argv)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char* const environment[] = {nullptr};
  Outcome outcome;
  if (start.pty) {
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
      if (chdir(start.directory.c_str()) != 0) _exit(120);
      execve(argv[0], argv.data(), environment);
      _exit(127);
    }
    outcome.output = drain(master);
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
  }
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return outcome;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(start.directory.c_str()) != 0) _exit(120);
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    execve(argv[0], argv.data(), environment);
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  outcome.output = drain(out[0]);  // the bulletins are small: no run fills the error pipe
  outcome.errors = drain(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// A command line as /bin/sh -c runs it (cron, Synchronet, Mystic and WWIV
// hand theirs to a shell; the recipes quote nothing).
Start through_shell(const std::string& command, const std::string& directory, bool pty) {
  return {{"/bin/sh", "-c", command}, directory, pty};
}

// The installation's own path in the recipe, swapped for the fixture's.
std::string for_fixture(const std::string& command, const std::string& recipe_root,
                        const std::string& root) {
  return replaced(replaced(command, kInstalledBinary, quorbel_binary()), recipe_root, root);
}

void expect_shown(const std::string& layout, const Installation& bbs) {
  const std::string& dir = bbs.display_directory;
  if (layout == "synchronet") {
    EXPECT_EQ(synchronet_menu_file(dir, "ages", true), "ages.ans");
    EXPECT_EQ(synchronet_menu_file(dir, "ages", false), "ages.asc");
  } else if (layout == "enigma") {
    // Its random pick can only ever find the colour bulletin.
    EXPECT_EQ(enigma_art_choices(dir, "ages"), std::vector<std::string>{"ages.ans"});
    EXPECT_EQ(enigma_art_choices(bbs.root + "/art/themes/luciano_blocktronics", "ages").size(), 0u);
  } else if (layout == "mystic") {
    EXPECT_EQ(mystic_display_file(dir, "ages", true), "ages.ans");
    EXPECT_EQ(mystic_display_file(dir, "ages", false), "ages.asc");
  } else if (layout == "wwiv") {
    EXPECT_EQ(wwiv_display_file(dir, "ages", true), "ages.ans");
    EXPECT_EQ(wwiv_display_file(dir, "ages", false), "ages.msg");
  } else if (layout == "renegade") {
    EXPECT_EQ(renegade_display_file(dir, "AGES", true), "AGES.ANS");
    EXPECT_EQ(renegade_display_file(dir, "AGES", false), "AGES.ASC");
  }
  if (layout != "enigma") {
    const std::string plain_name = layout == "wwiv"       ? "ages.msg"
                                   : layout == "renegade" ? "AGES.ASC"
                                                          : "ages.asc";
    std::ifstream in(dir + plain_name, std::ios::binary);
    std::ostringstream plain;
    plain << in.rdbuf();
    EXPECT_EQ(four_callers_differ(plain.str()), "") << layout;
  }
}

// A run that did its work says nothing: cron mails every line, Synchronet
// logs standard error, a pty's output is shown in ENiGMA's log.
void expect_silent_success(const Outcome& outcome, const std::string& what) {
  EXPECT_EQ(outcome.status, 0) << what << "\n" << outcome.output << outcome.errors;
  EXPECT_EQ(outcome.output, "") << what;
  EXPECT_EQ(outcome.errors, "") << what;
}

// The command of a crontab's one line that is no comment.
std::string crontab_command(const std::string& text) {
  std::string line;
  std::istringstream lines(text);
  for (std::string next; std::getline(lines, next);) {
    if (!next.empty() && next[0] != '#') line = next;
  }
  std::istringstream fields(line);
  std::string minute, hour, day, month, weekday;
  fields >> minute >> hour >> day >> month >> weekday;
  std::string command;
  std::getline(fields, command);
  command.erase(0, command.find_first_not_of(' '));
  return command;
}

// quorbel.crontab for Synchronet; renegade.crontab for a Renegade board under
// DOSBox, whose host runs the job.
TEST(RecipesTest, CrontabLines) {
  const struct {
    const char* file;
    const char* layout;
    const char* root;
  } crontabs[] = {
      {"quorbel.crontab", "synchronet", "/sbbs"},
      {"renegade.crontab", "renegade", "/home/bbs/dos/RG"},
  };
  for (const auto& crontab : crontabs) {
    const std::string command = crontab_command(recipe(crontab.file));
    ASSERT_TRUE(command.starts_with(kInstalledBinary)) << crontab.file;
    BoardDirectory home;
    const Installation bbs = install_board(crontab.layout, home.file("board"));
    // cron: the user's home as working directory, no terminal, sh -c.
    expect_silent_success(run_as_scheduler(through_shell(
                              for_fixture(command, crontab.root, bbs.root), home.path(), false)),
                          crontab.file);
    expect_shown(crontab.layout, bbs);
  }
  // The README shows Renegade's line as the recipe has it.
  const std::string renegade_line = "10 4 * * * " + crontab_command(recipe("renegade.crontab"));
  EXPECT_NE(source_text("README.md").find("    " + renegade_line + "\n"), std::string::npos)
      << renegade_line;
}

TEST(RecipesTest, SystemdService) {
  const std::string exec = field(recipe("quorbel.service"), "ExecStart=");
  ASSERT_TRUE(exec.starts_with(kInstalledBinary)) << exec;
  BoardDirectory board;
  const Installation bbs = install_board("synchronet", board.file("sbbs"));
  // systemd splits ExecStart= at blanks itself and starts it in / with no terminal.
  Start start{{}, "/", false};
  std::istringstream words(for_fixture(exec, "/sbbs", bbs.root));
  for (std::string word; words >> word;) start.argv.push_back(word);
  expect_silent_success(run_as_scheduler(start), "systemd");
  expect_shown("synchronet", bbs);
  EXPECT_NE(recipe("quorbel.service").find("ReadWritePaths=/sbbs/text/menu\n"), std::string::npos);
}

TEST(RecipesTest, SynchronetTimedEvent) {
  const std::string text = recipe("synchronet-event.txt");
  const std::string command = field(text, "Command Line");
  const std::string directory = field(text, "Start-up Directory");
  ASSERT_TRUE(command.starts_with(kInstalledBinary)) << text;
  ASSERT_EQ(directory, "/sbbs/ctrl");
  for (const char* layout : {"synchronet", "synchronet-3.19"}) {
    BoardDirectory board;
    const Installation bbs = install_board(layout, board.file("sbbs"));
    // The event starts in its start-up directory, output to /dev/null, no terminal.
    const Outcome outcome = run_as_scheduler(through_shell(
        for_fixture(command, "/sbbs", bbs.root), for_fixture(directory, "/sbbs", bbs.root), false));
    expect_silent_success(outcome, layout);
    expect_shown("synchronet", bbs);
  }
}

TEST(RecipesTest, EnigmaEvent) {
  const HjsonValue config = parse_hjson(recipe("enigma-event.hjson"), "enigma-event.hjson");
  const HjsonValue* event = config.find({"eventScheduler", "events", "quorbelBulletin"});
  ASSERT_NE(event, nullptr);
  const HjsonValue* action = event->member("action");
  const HjsonValue* args = event->member("args");
  ASSERT_TRUE(action != nullptr && args != nullptr);
  ASSERT_TRUE(action->text.starts_with("@execute:"));
  const std::string program = action->text.substr(std::string("@execute:").size());
  ASSERT_EQ(program, kInstalledBinary);
  if (!binary_reads_enigma()) GTEST_SKIP() << "the binary under test is built without SQLite";
  BoardDirectory board;
  const Installation bbs = install_board("enigma", board.file("enigma-bbs"));
  // @execute: runs the program itself (no shell) on a pseudo-terminal, in
  // whatever directory ENiGMA was started from.
  Start start{{quorbel_binary()}, "/", true};
  for (const HjsonValue& argument : args->items) {
    start.argv.push_back(replaced(argument.text, "/home/enigma/enigma-bbs", bbs.root));
  }
  expect_silent_success(run_as_scheduler(start), "enigma");
  expect_shown("enigma", bbs);
  const std::string ansi = [&] {
    std::ifstream in(bbs.display_directory + "ages.ans", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }();
  EXPECT_NE(ansi.find("\x1ASAUCE00"), std::string::npos) << "ENiGMA sizes art by its SAUCE";
}

// Mystic's Shell field and WWIV's command line: how each starts it (a terminal
// or none) is not pinned down here, so both ways must work.
TEST(RecipesTest, MysticAndWwivEvents) {
  const struct {
    const char* file;
    const char* label;
    const char* layout;
    const char* root;
  } events[] = {
      {"mystic-event.txt", "Shell", "mystic", "/mystic"},
      {"wwiv-event.txt", "Command line", "wwiv", "/wwiv"},
  };
  for (const auto& event : events) {
    const std::string command = field(recipe(event.file), event.label);
    ASSERT_TRUE(command.starts_with(kInstalledBinary)) << event.file;
    // records.pas: a Shell event's command is a String[80].
    EXPECT_LE(command.size(), 80u) << command;
    for (const bool pty : {false, true}) {
      BoardDirectory board;
      const Installation bbs = install_board(event.layout, board.file(event.root + 1));
      const Outcome outcome = run_as_scheduler(
          through_shell(for_fixture(command, event.root, bbs.root), bbs.root, pty));
      expect_silent_success(outcome, std::string(event.file) + (pty ? " on a pty" : ""));
      expect_shown(event.layout, bbs);
    }
  }
}

}  // namespace
}  // namespace quorbel::testing
