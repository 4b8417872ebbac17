// SIGINT, SIGTERM and SIGHUP during a run: the terminal is handed back (cursor
// shown, attributes reset, the key prompt's modes put back), no temporary file
// stays behind, the old screens are untouched and the exit status is 128 plus
// the signal. Every interruption lands at a moment the run cannot leave on its
// own: the key prompt, a configuration that never ends, a full output pipe, or
// one exact system call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/board_directory.h"
#include "support/syscall_faults.h"
#include "support/tmux_session.h"

namespace quorbel::testing {
namespace {

const std::string kOldAnsi = "old ansi\r\n";
const std::string kOldPlain = "old plain\r\n";
// The most records the age table takes.
constexpr int kLargestBoard = 16383;

std::string users_of_a_large_board() {
  const std::string record = user_record(birth_date_for_age(42));
  std::string users;
  users.reserve(record.size() * kLargestBoard);
  for (int i = 0; i < kLargestBoard; ++i) users += record;
  return users;
}

std::string binary() { return "'" + quorbel_binary() + "'"; }

// Whether colours and attributes are the terminal's defaults where `mark` is shown, going by
// the SGR sequences of a capture before it.
bool plain_at(const std::string& capture, const std::string& mark) {
  const std::string before = capture.substr(0, capture.find(mark));
  bool plain_foreground = true;
  bool plain_background = true;
  bool plain_attributes = true;
  static const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (std::sregex_iterator it(before.begin(), before.end(), sgr), end; it != end; ++it) {
    std::vector<int> parameters;
    std::stringstream text((*it)[1].str());
    std::string piece;
    while (std::getline(text, piece, ';'))
      parameters.push_back(piece.empty() ? 0 : std::stoi(piece));
    if (parameters.empty()) parameters.push_back(0);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      const int p = parameters[i];
      if (p == 0) plain_foreground = plain_background = plain_attributes = true;
      if (p >= 1 && p <= 9) plain_attributes = false;
      if (p >= 22 && p <= 29) plain_attributes = true;
      if ((p >= 30 && p <= 38) || (p >= 90 && p <= 97)) plain_foreground = false;
      if (p == 39) plain_foreground = true;
      if ((p >= 40 && p <= 48) || (p >= 100 && p <= 107)) plain_background = false;
      if (p == 49) plain_background = true;
      // 38 and 48 carry a colour of their own: 5;n or 2;r;g;b.
      if ((p == 38 || p == 48) && i + 1 < parameters.size()) i += parameters[i + 1] == 5 ? 2 : 4;
    }
  }
  return plain_foreground && plain_background && plain_attributes;
}

// A shell script for the terminal: records the modes, runs `run_line`, keeps its exit status,
// records the modes again, shows MARK and reads one typed line.
std::string terminal_script(const std::string& run_line) {
  return "stty -a > modes.before\n"
         "trap : INT\n" +
         run_line +
         "\n"
         "echo $? > exit_status\n"
         "stty -a > modes.after\n"
         "printf '\\nMARK'\n"
         "head -n 1 > typed\n"
         "sleep 60\n";
}

class TerminalRun {
 public:
  TerminalRun(const BoardDirectory& board, const std::string& run_line) : board_(board) {
    board.write("run.sh", terminal_script(run_line));
    session_ = std::make_unique<TmuxSession>(board.path(), "sh run.sh");
  }

  const TmuxSession& session() const { return *session_; }
  pid_t pid() const {
    const std::string pid = board_.read("pid");
    return pid.ends_with("\n") ? std::stoi(pid) : 0;
  }

  bool shows(int row_number, const std::string& text) const {
    return session_->wait_until([&] { return row(*session_, row_number) == text; });
  }

  // The exit status, once the program has ended.
  int exit_status() const {
    const bool ended =
        session_->wait_until([&] { return board_.read("exit_status").ends_with("\n"); });
    return ended ? std::stoi(board_.read("exit_status")) : -1;
  }

  // Cursor, colours and modes as before the run; the shell's next line is typed and echoed.
  void expect_terminal_handed_back() const {
    ASSERT_TRUE(session_->wait_until([&] { return board_.read("modes.after").ends_with("\n"); }));
    EXPECT_EQ(board_.read("modes.after"), board_.read("modes.before"));
    EXPECT_NE(board_.read("modes.before").find(" icanon "), std::string::npos);
    EXPECT_NE(board_.read("modes.before").find(" echo "), std::string::npos);
    EXPECT_TRUE(session_->wait_until([&] { return session_->query("#{cursor_flag}") == "1"; }))
        << "cursor shown";
    ASSERT_TRUE(session_->wait_until([&] {
      const auto rows = session_->rows_with_colours();
      return std::any_of(rows.begin(), rows.end(),
                         [](const std::string& r) { return r.find("MARK") != std::string::npos; });
    }));
    std::string capture;
    for (const std::string& r : session_->rows_with_colours()) capture += r + "\n";
    EXPECT_TRUE(plain_at(capture, "MARK")) << "attributes reset before the shell writes";

    session_->send_keys("hello Enter");
    EXPECT_TRUE(session_->wait_until([&] { return board_.read("typed") == "hello\n"; }))
        << "a line is read in canonical mode";
    const auto rows = session_->rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& r) {
      return r.ends_with("MARKhello");
    })) << "typed keys are echoed";
  }

 private:
  const BoardDirectory& board_;
  std::unique_ptr<TmuxSession> session_;
};

// A large board whose ANSI screen is refused, so that the run ends at the key prompt.
void set_up_board_stopping_at_the_prompt(BoardDirectory& board) {
  board.write_configuration("Board", "", "AGES");
  board.write("USERS.DAT", users_of_a_large_board());
  ASSERT_EQ(mkdir(board.file("AGES.ANS").c_str(), 0755), 0);
  board.write("AGES.BBS", kOldPlain);
}

struct PromptSignal {
  const char* name;
  int signal_number;
  bool from_keyboard;  // Ctrl-C typed on the terminal instead of kill()
};

void PrintTo(const PromptSignal& signal, std::ostream* out) { *out << signal.name; }

class KeyPromptInterruptTest : public ::testing::TestWithParam<PromptSignal> {};

TEST_P(KeyPromptInterruptTest, PutsTheTerminalModesBack) {
  const PromptSignal& signal = GetParam();
  BoardDirectory board;
  set_up_board_stopping_at_the_prompt(board);
  TerminalRun terminal(board, "sh -c 'echo $$ > pid; exec \"$0\"' " + binary());
  ASSERT_TRUE(terminal.shows(12, "Hit any key to return to system"));
  EXPECT_EQ(row(terminal.session(), 5), "Calculating age of user number 16383 ...");
  EXPECT_EQ(terminal.session().query("#{cursor_flag}"), "0") << "cursor hidden while the run waits";

  if (signal.from_keyboard) {
    terminal.session().send_keys("C-c");
  } else {
    ASSERT_GT(terminal.pid(), 0);
    kill(terminal.pid(), signal.signal_number);
  }
  EXPECT_EQ(terminal.exit_status(), 128 + signal.signal_number);
  terminal.expect_terminal_handed_back();
  EXPECT_EQ(board.read("AGES.BBS"), kOldPlain);
  EXPECT_EQ(board.temporary_files(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, KeyPromptInterruptTest,
                         ::testing::Values(PromptSignal{"CtrlC", SIGINT, true},
                                           PromptSignal{"Sigterm", SIGTERM, false},
                                           PromptSignal{"Sighup", SIGHUP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InterruptTest, WhileTheConfigurationIsReadTheTerminalIsHandedBack) {
  BoardDirectory board;
  board.write("AGES.ANS", kOldAnsi);
  board.write("AGES.BBS", kOldPlain);
  // A configuration that never reaches its sixth line keeps the run reading.
  ASSERT_EQ(mkfifo(board.file("QUORBEL.CFG").c_str(), 0644), 0);
  const int configuration = open(board.file("QUORBEL.CFG").c_str(), O_RDWR);
  ASSERT_GE(configuration, 0);
  const std::string five_lines = "Board\r\n\r\n\r\nAGES\r\n\r\n";
  ASSERT_EQ(write(configuration, five_lines.data(), five_lines.size()),
            static_cast<ssize_t>(five_lines.size()));

  TerminalRun terminal(board, "sh -c 'echo $$ > pid; exec \"$0\"' " + binary());
  EXPECT_TRUE(terminal.shows(4, "Pulling data from configuration file ..."));
  EXPECT_EQ(terminal.session().query("#{cursor_flag}"), "0");
  ASSERT_TRUE(terminal.session().wait_until([&] { return terminal.pid() > 0; }));
  kill(terminal.pid(), SIGTERM);
  EXPECT_EQ(terminal.exit_status(), 128 + SIGTERM);
  terminal.expect_terminal_handed_back();
  close(configuration);

  EXPECT_FALSE(board.exists("USERS.DAT"));
  EXPECT_EQ(board.read("AGES.ANS"), kOldAnsi);
  EXPECT_EQ(board.read("AGES.BBS"), kOldPlain);
  EXPECT_EQ(board.temporary_files(), std::vector<std::string>{});
}

TEST(InterruptTest, DuringTheRecordPassOnTheTerminal) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  board.write("USERS.DAT", users_of_a_large_board());
  board.write("AGES.ANS", kOldAnsi);
  board.write("AGES.BBS", kOldPlain);
  // Records are read 256 at a time: the tenth read is well inside the pass.
  const SyscallFault at_tenth_read{
      .syscall = "read", .path = "USERS.DAT", .occurrence = 10, .signal = "SIGINT"};
  TerminalRun terminal(board, strace_wrapper(board, at_tenth_read) + binary());
  EXPECT_EQ(terminal.exit_status(), 128 + SIGINT);
  terminal.expect_terminal_handed_back();
  EXPECT_EQ(board.read("AGES.ANS"), kOldAnsi);
  EXPECT_EQ(board.read("AGES.BBS"), kOldPlain);
  EXPECT_EQ(board.temporary_files(), std::vector<std::string>{});
}

// The binary with standard output into a pipe that is read only on demand. The progress lines
// of a large board are ten times what the pipe holds: once the first has come, the run cannot
// leave the record pass until the pipe is read to the end.
class BlockedRun {
 public:
  explicit BlockedRun(const BoardDirectory& board, int ignored_signal = 0) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    output_ = pipe_ends[0];
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(board.path().c_str()) != 0) _exit(120);
      dup2(pipe_ends[1], STDOUT_FILENO);
      const int null_input = open("/dev/null", O_RDONLY);
      dup2(null_input, STDIN_FILENO);
      close(pipe_ends[0]);
      if (ignored_signal != 0) signal(ignored_signal, SIG_IGN);
      const std::string path = quorbel_binary();
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_ends[1]);
  }
  ~BlockedRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(output_);
  }
  BlockedRun(const BlockedRun&) = delete;
  BlockedRun& operator=(const BlockedRun&) = delete;

  // Reads until `text` has come; false if the output ends first. Reading a little frees only a
  // little room in the pipe, so a binary with far more to write stays where it was.
  bool wait_for(const std::string& text) {
    char buffer[4096];
    while (result_.output.find(text) == std::string::npos) {
      const ssize_t count = read(output_, buffer, sizeof buffer);
      if (count <= 0) return false;
      result_.output.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
  }

  void send(int signal_number) const { kill(pid_, signal_number); }

  // Reads the pipe to its end and returns all of it with the exit status.
  RunResult finish() {
    char buffer[65536];
    ssize_t count;
    while ((count = read(output_, buffer, sizeof buffer)) > 0) {
      result_.output.append(buffer, static_cast<std::size_t>(count));
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    result_.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result_;
  }

 private:
  pid_t pid_ = 0;
  int output_ = -1;
  RunResult result_;
};

class RecordPassInterruptTest : public ::testing::TestWithParam<int> {};

TEST_P(RecordPassInterruptTest, StopsTheRunAndKeepsTheOldScreens) {
  const int signal_number = GetParam();
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  const std::string users = users_of_a_large_board();
  board.write("USERS.DAT", users);
  board.write("AGES.ANS", kOldAnsi);
  board.write("AGES.BBS", kOldPlain);

  BlockedRun run(board);
  ASSERT_TRUE(run.wait_for("Calculating age of user number"));
  run.send(signal_number);
  const RunResult result = run.finish();
  EXPECT_EQ(result.exit_status, 128 + signal_number);
  EXPECT_NE(result.output.find("Calculating age of user number"), std::string::npos);
  EXPECT_EQ(result.output.find("Creating Ansi Screen"), std::string::npos) << "stopped in the pass";
  EXPECT_EQ(board.read("USERS.DAT"), users);
  EXPECT_EQ(board.read("AGES.ANS"), kOldAnsi);
  EXPECT_EQ(board.read("AGES.BBS"), kOldPlain);
  EXPECT_EQ(board.listing(), "AGES.ANS\nAGES.BBS\nQUORBEL.CFG\nUSERS.DAT\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, RecordPassInterruptTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                           return info.param == SIGINT ? "Sigint" : "Sigterm";
                         });

TEST(InterruptTest, ASignalTheCallerIgnoresDoesNotStopTheRun) {
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  board.write("USERS.DAT", users_of_a_large_board());
  board.write("AGES.BBS", kOldPlain);

  BlockedRun run(board, SIGHUP);  // as under nohup
  ASSERT_TRUE(run.wait_for("Calculating age of user number"));
  run.send(SIGHUP);
  const RunResult result = run.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(result.output.ends_with("Creating Mono Screen: AGES.BBS\r\n"));
  EXPECT_NE(board.read("AGES.BBS"), kOldPlain);
}

struct ScreenWindow {
  const char* name;
  int temporary;  // 1: the ANSI screen's temporary file, 2: the plain screen's
  const char* signal_name;
  int signal_number;
};

void PrintTo(const ScreenWindow& window, std::ostream* out) { *out << window.name; }

class ScreenWriteInterruptTest : public ::testing::TestWithParam<ScreenWindow> {};

// The signal arrives while the new screen sits complete in its temporary file, before the rename.
TEST_P(ScreenWriteInterruptTest, RemovesTheTemporaryFile) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  const ScreenWindow& window = GetParam();
  BoardDirectory reference;
  reference.write_configuration("Board", "", "AGES");
  std::string users;
  for (int age = 8; age < 70; age += 4) users += user_record(birth_date_for_age(age));
  reference.write("USERS.DAT", users);
  ASSERT_EQ(reference.run().exit_status, 0);

  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  board.write("USERS.DAT", users);
  board.write("AGES.ANS", kOldAnsi);
  board.write("AGES.BBS", kOldPlain);
  const SyscallFault at_flush{
      .syscall = "fsync", .temporary = window.temporary, .signal = window.signal_name};
  const RunResult result = board.run("", strace_wrapper(board, at_flush));

  EXPECT_EQ(result.exit_status, 128 + window.signal_number);
  EXPECT_EQ(board.read("AGES.ANS"), window.temporary == 1 ? kOldAnsi : reference.read("AGES.ANS"));
  EXPECT_EQ(board.read("AGES.BBS"), kOldPlain);
  EXPECT_EQ(board.listing(), "AGES.ANS\nAGES.BBS\nQUORBEL.CFG\nUSERS.DAT\n") << "no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenWriteInterruptTest,
                         ::testing::Values(ScreenWindow{"AnsiScreen", 1, "SIGTERM", SIGTERM},
                                           ScreenWindow{"PlainScreen", 2, "SIGINT", SIGINT},
                                           // A scheduler's alarm or a user's signal ends
                                           // the run as tidily as an interrupt does.
                                           ScreenWindow{"AnsiScreenAlarm", 1, "SIGALRM", SIGALRM},
                                           ScreenWindow{"PlainScreenUser1", 2, "SIGUSR1", SIGUSR1},
                                           // Every other signal that would end the process.
                                           ScreenWindow{"AnsiScreenQuit", 1, "SIGQUIT", SIGQUIT},
                                           ScreenWindow{"PlainScreenIo", 2, "SIGIO", SIGIO},
                                           ScreenWindow{"AnsiScreenStackFault", 1, "SIGSTKFLT",
                                                        SIGSTKFLT},
                                           ScreenWindow{"PlainScreenRealTime5", 2, "39", 39},
                                           ScreenWindow{"AnsiScreenLastRealTime", 1, "64", 64}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault signal (here SIGABRT, sent while the plain screen sits in its temporary file)
// still ends the run by its default action, as a crash would, but only once the temporary
// file is gone and the old screens are kept.
TEST(InterruptTest, AFaultSignalEndsTheRunTidily) {
  if (!strace_usable()) GTEST_SKIP() << "strace cannot trace here";
  BoardDirectory board;
  board.write_configuration("Board", "", "AGES");
  board.write("USERS.DAT", user_record(birth_date_for_age(30)));
  board.write("AGES.BBS", kOldPlain);
  const SyscallFault at_flush{.syscall = "fsync", .temporary = 2, .signal = "SIGABRT"};
  const RunResult result = board.run("ulimit -c 0;", strace_wrapper(board, at_flush));
  EXPECT_EQ(result.exit_status, 128 + SIGABRT);
  EXPECT_EQ(board.read("AGES.BBS"), kOldPlain);
  EXPECT_EQ(board.listing(), "AGES.ANS\nAGES.BBS\nQUORBEL.CFG\nUSERS.DAT\n") << "no temporary file";
}

}  // namespace
}  // namespace quorbel::testing
