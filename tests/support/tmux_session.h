// The program on a real terminal: a detached tmux session of a fixed size on
// a private tmux server, read back with capture-pane.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorbel::testing {

class TmuxSession {
 public:
  // Starts `command` through sh in `directory` on an 80x25 (or given) terminal.
  TmuxSession(const std::string& directory, const std::string& command, int columns = 80,
              int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The screen's rows as plain text, trailing blanks removed.
  std::vector<std::string> rows() const;
  // The screen's rows with their SGR sequences, as capture-pane -e gives them.
  std::vector<std::string> rows_with_colours() const;
  // A tmux format such as "#{cursor_flag}" evaluated for the pane.
  std::string query(const std::string& format) const;
  void send_keys(const std::string& keys) const;
  // Polls until `done` holds or about `seconds` pass; returns whether it held.
  bool wait_until(const std::function<bool()>& done, double seconds = 10) const;

 private:
  std::string tmux(const std::string& arguments) const;
  std::string socket_;
};

// Output of a shell command.
std::string shell_output(const std::string& command);

// Row `number` (from 1) of the session's screen, "" below the last.
std::string row(const TmuxSession& session, int number);

// A command for a TmuxSession: runs the binary under test with `arguments`
// (words for sh), then records its exit status in the file exit_status and
// keeps the pane open, so that the picture the program left can be read back.
// The file appears whole (renamed into place), so its existence means the run ended.
std::string run_and_hold(const std::string& arguments = "");

}  // namespace quorbel::testing
