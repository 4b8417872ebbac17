// A temporary board directory for running the real quorbel binary.
#pragma once

#include <string>
#include <vector>

namespace quorbel::testing {

struct RunResult {
  int exit_status = -1;  // 128 + signal when killed by a signal
  std::string output;    // everything the program wrote to standard output
  std::string errors;    // standard error, captured by run_with() only
};

class BoardDirectory {
 public:
  BoardDirectory();
  ~BoardDirectory();
  BoardDirectory(const BoardDirectory&) = delete;
  BoardDirectory& operator=(const BoardDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Names in the directory (or its `subdirectory`), sorted, without "." and "..".
  std::string listing(const std::string& subdirectory = "") const;
  // Screen temporary files (".quorbel-*") anywhere below the directory.
  std::vector<std::string> temporary_files() const;

  // Writes QUORBEL.CFG from six lines, each ended by CR LF.
  void write_configuration(const std::string& board_name, const std::string& users_dir,
                           const std::string& screen_base, const std::string& top_line = "",
                           const std::string& bottom_line = "") const;

  // Runs the binary in this directory with standard input from /dev/null and
  // standard output into a file. `shell_prefix` (e.g. "ulimit -n 5;") runs
  // first; `wrapper` (e.g. a setpriv command line) runs the binary.
  RunResult run(const std::string& shell_prefix = "", const std::string& wrapper = "") const;
  // The same with command-line arguments (each passed as it is) and standard
  // error captured as well.
  RunResult run_with(const std::vector<std::string>& arguments,
                     const std::string& shell_prefix = "", const std::string& wrapper = "") const;

 private:
  RunResult execute(const std::vector<std::string>& arguments, const std::string& shell_prefix,
                    const std::string& wrapper, bool capture_errors) const;

  std::string path_;
};

// `text` in single quotes for sh, each ' inside written '\''.
std::string shell_quoted(const std::string& text);

// A wrapper for BoardDirectory::run that runs the binary as the unprivileged `nobody`.
inline constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// A file of the source tree, whole ("README.md", "man/quorbel.1").
std::string source_file(const std::string& name);

// Path of the binary under test: QUORBEL_TEST_BINARY when set, else the one just built.
std::string quorbel_binary();
// Whether the binary under test is the Windows build (quorbel.exe under wine).
bool windows_build();
// The command that runs it, with a blank after it (QUORBEL_TEST_RUNNER, e.g. "qemu-aarch64
// /usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1 ..." or "wine"), or nothing.
std::string binary_runner();

// The path as a Windows program sees it through wine's drive Z:, which is "/".
std::string on_drive_z(std::string path);
// `name` (relative to the board) in full, as the binary under test shows it.
std::string shown_in_board(const BoardDirectory& board, const std::string& name);

// What a run shows redirected before it reads the configuration.
extern const std::string kRedirectedBanner;
// `output` with the address of each report line, which names the failing
// operation, written as XXXX:XXXX.
std::string without_address(const std::string& output);
// The report line of the failure `text` (with its line ends), its address as
// without_address leaves it.
std::string report_line(const std::string& text);
// The failure text of the run's report line, "" when the run reported none.
std::string reported_failure(const RunResult& result);

// A user record whose birth date field holds `birth_date` (up to 9 bytes).
std::string user_record(const std::string& birth_date);
// "MM-DD-YY" for someone who is `age` years old today (birthday earlier this year or today).
std::string birth_date_for_age(int age);

}  // namespace quorbel::testing
