/*
 * Drives a program in a detached tmux session by running one tmux shell command per action and
 * reading what it prints. The constructor starts a server on a socket name of its own; the other
 * methods address that socket until the destructor kills the server. The program draws in its own
 * time, so a test polls with wait_until before it relies on the screen.
 */
#include "support/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "support/board_directory.h"

namespace quorbel::testing {
namespace {

// Blank rows are kept as empty strings, so the index in the result is the screen row less one.
std::vector<std::string> split_rows(const std::string& text, bool trim) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string row;
  while (std::getline(in, row)) {
    if (trim) {
      while (!row.empty() && row.back() == ' ') row.pop_back();
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

std::string shell_output(const std::string& command) {
  std::string output;
  // If popen fails the result is empty, and the command's exit status is dropped, so callers can
  // judge by the output alone.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    pclose(pipe);
  }
  return output;
}

TmuxSession::TmuxSession(const std::string& directory, const std::string& command, int columns,
                         int rows) {
  static std::atomic<int> sessions{0};
  // The process id keeps parallel test processes apart and the counter the sessions within one;
  // the second session of process 4711 gets "quorbel-test-4711-1".
  socket_ = "quorbel-test-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
  const std::string script = "cd " + shell_quoted(directory) + " && " + command;
  // The script is quoted because it must pass through the outer shell as one word before tmux
  // hands it to its own.
  tmux("new-session -d -s run -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
       shell_quoted(script));
  tmux("set-option -g status off");
}

TmuxSession::~TmuxSession() { tmux("kill-server"); }

std::string TmuxSession::tmux(const std::string& arguments) const {
  // -f /dev/null keeps the user's tmux configuration out, and the UTF-8 locale with -u lets
  // characters beyond ASCII through unchanged.
  return shell_output("TERM=xterm-256color LC_ALL=C.UTF-8 tmux -u -f /dev/null -L " + socket_ +
                      " " + arguments + " 2>/dev/null");
}

std::vector<std::string> TmuxSession::rows() const {
  return split_rows(tmux("capture-pane -p -t run"), true);
}

std::vector<std::string> TmuxSession::rows_with_colours() const {
  return split_rows(tmux("capture-pane -p -e -t run"), false);
}

std::string TmuxSession::query(const std::string& format) const {
  std::string value = tmux("display-message -p -t run " + shell_quoted(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void TmuxSession::send_keys(const std::string& keys) const { tmux("send-keys -t run " + keys); }

bool TmuxSession::wait_until(const std::function<bool()>& done, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last check, so a condition that came true during the final sleep still counts, and `done`
  // runs once even when `seconds` is 0.
  return done();
}

std::string row(const TmuxSession& session, int number) {
  // Each call captures the screen anew, so two calls may see different pictures. `number` must be
  // at least 1.
  const auto rows = session.rows();
  return number <= static_cast<int>(rows.size()) ? rows[number - 1] : "";
}

std::string run_and_hold(const std::string& arguments) {
  // The parts are joined with ";" and not "&&", so a failing run has its status recorded too. The
  // pane can be read for 60 seconds after that.
  return binary_runner() + "'" + quorbel_binary() + "'" +
         (arguments.empty() ? "" : " " + arguments) +
         "; echo $? > exit_status.new; mv exit_status.new exit_status; sleep 60";
}

}  // namespace quorbel::testing
