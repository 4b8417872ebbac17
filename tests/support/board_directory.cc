/*
 * Gives a test a throwaway directory, fills it with files and runs the program under test inside
 * it. Both public ways to run go through execute, which forks a shell, sends the output to
 * temporary files and reads them back once the child has ended. Environment variables choose the
 * binary and the command that runs it, and the binary's name decides whether Windows paths are
 * expected. The free functions make input records and paths for such runs, or take the failure
 * text out of the captured output.
 */
#include "support/board_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "sources/user_record.h"

namespace quorbel::testing {

BoardDirectory::BoardDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/quorbel-board-XXXXXX";
  // mkdtemp fills in the X characters in place, so the pattern must be a writable string and holds
  // the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // mkdtemp makes the directory with mode 0700. Others need to enter it when a wrapper such as
  // kAsNobody runs the program as another user.
  chmod(path_.c_str(), 0755);
}

BoardDirectory::~BoardDirectory() {
  // Tests may take permissions away, and rm can't empty a directory its owner can't write to, so
  // they are given back first.
  const std::string command = "chmod -R u+rwX '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
  const int ignored = std::system(command.c_str());
  (void)ignored;
}

// Replaces the whole file and keeps every byte, NULs and line ends included. A subdirectory in the
// name must exist already.
void BoardDirectory::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file gives an empty string, the same as an empty one; use exists() to tell them apart.
std::string BoardDirectory::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool BoardDirectory::exists(const std::string& name) const {
  struct stat status {};
  // lstat doesn't follow links, so a symbolic link counts even when its target is gone.
  return lstat(file(name).c_str(), &status) == 0;
}

std::string BoardDirectory::listing(const std::string& subdirectory) const {
  std::vector<std::string> names;
  if (DIR* directory = opendir((path_ + "/" + subdirectory).c_str())) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(directory);
  }
  // readdir promises no order; sorting lets two listings be compared as strings. A directory that
  // can't be opened lists as empty.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += name + "\n";
  return joined;
}

std::vector<std::string> BoardDirectory::temporary_files() const {
  std::vector<std::string> found;
  std::error_code error;
  // The error_code forms end the walk on a failure instead of throwing, and the files found so far
  // are returned.
  for (std::filesystem::recursive_directory_iterator entry(path_, error), end;
       !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().starts_with(".quorbel-")) found.push_back(entry->path());
  }
  return found;
}

void BoardDirectory::write_configuration(const std::string& board_name,
                                         const std::string& users_dir,
                                         const std::string& screen_base,
                                         const std::string& top_line,
                                         const std::string& bottom_line) const {
  write("QUORBEL.CFG", board_name + "\r\nsecond line\r\n" + users_dir + "\r\n" + screen_base +
                           "\r\n" + top_line + "\r\n" + bottom_line + "\r\n");
}

RunResult BoardDirectory::run(const std::string& shell_prefix, const std::string& wrapper) const {
  return execute({}, shell_prefix, wrapper, false);
}

RunResult BoardDirectory::run_with(const std::vector<std::string>& arguments,
                                   const std::string& shell_prefix,
                                   const std::string& wrapper) const {
  return execute(arguments, shell_prefix, wrapper, true);
}

namespace {

// Creates an empty temporary file for a captured stream; returns its descriptor.
int capture_file(std::string& path) {
  path = "/tmp/quorbel-capture-XXXXXX";
  return mkstemp(path.data());
}

// Reads a capture file and deletes it, so it can be called once for each path.
std::string take_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  unlink(path.c_str());
  return content.str();
}

}  // namespace

RunResult BoardDirectory::execute(const std::vector<std::string>& arguments,
                                  const std::string& shell_prefix, const std::string& wrapper,
                                  bool capture_errors) const {
  std::string output_path;
  std::string errors_path;
  const int output = capture_file(output_path);
  const int errors = capture_errors ? capture_file(errors_path) : -1;
  // With a prefix, a wrapper and a runner this reads like "ulimit -n 5; exec wrapper wine
  // 'quorbel.exe' '-q'". The exec puts the program, or its wrapper, in the shell's place, so
  // waitpid sees its status or signal directly.
  std::string command =
      shell_prefix + " exec " + wrapper + " " + binary_runner() + "'" + quorbel_binary() + "'";
  for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
  const pid_t child = fork();
  if (child == 0) {
    // From here on only the child is affected: the test keeps its own directory and streams. _exit
    // leaves without flushing the stdio buffers copied from the parent.
    if (chdir(path_.c_str()) != 0) _exit(120);
    dup2(output, STDOUT_FILENO);
    if (errors >= 0) dup2(errors, STDERR_FILENO);
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only if the shell itself could not be started.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(output);
  if (errors >= 0) close(errors);
  RunResult result;
  // An exit code is passed on as it is; a death by SIGKILL, signal 9, becomes 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = take_file(output_path);
  if (capture_errors) result.errors = take_file(errors_path);
  return result;
}

// Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string source_file(const std::string& name) {
  std::ifstream in(std::string(QUORBEL_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string quorbel_binary() {
  // Another build can be put under test: the arm64 binary under qemu, the .exe under wine.
  if (const char* other = std::getenv("QUORBEL_TEST_BINARY")) return other;
#ifdef QUORBEL_BINARY
  return QUORBEL_BINARY;
#else
  return "build/quorbel";
#endif
}

bool windows_build() { return quorbel_binary().ends_with(".exe"); }

std::string binary_runner() {
  const char* runner = std::getenv("QUORBEL_TEST_RUNNER");
  // A variable that is set but empty counts as unset, so no stray blank is added.
  return runner != nullptr && *runner != '\0' ? std::string(runner) + " " : "";
}

const std::string kRedirectedBanner =
    "Quorbel v1.1\r\nCallers by age bulletin generator\r\n\r\n"
    "Pulling data from configuration file ...\r\n";

std::string without_address(const std::string& output) {
  static const std::regex address("at address [0-9A-F]{4}:[0-9A-F]{4}");
  return std::regex_replace(output, address, "at address XXXX:XXXX");
}

std::string report_line(const std::string& text) {
  return "\r\n" + text + " in module QUORBL11 at address XXXX:XXXX\r\n";
}

std::string reported_failure(const RunResult& result) {
  const std::size_t end = result.output.find(" in module QUORBL11");
  if (end == std::string::npos) return "";
  // Goes back from the module text to the nearest line end and steps over its two characters.
  // "\r\nBad file name in module QUORBL11" gives "Bad file name".
  const std::size_t start = result.output.rfind("\r\n", end) + 2;
  return result.output.substr(start, end - start);
}

std::string user_record(const std::string& birth_date) {
  std::string record = user_record_with(birth_date, '\0');
  // The new name is exactly ten characters for the ten it replaces, so the fields behind it keep
  // their offsets.
  record.replace(0, 10, "Test User ");
  return record;
}

std::string birth_date_for_age(int age) {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char text[16];
  // January 1st has always passed (or is today), so the age is exactly `age`.
  std::snprintf(text, sizeof text, "01-01-%02d", (today.tm_year + 1900 - age) % 100);
  return text;
}

// Expects an absolute path: /tmp/b becomes Z:\tmp\b.
std::string on_drive_z(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return "Z:" + path;
}

std::string shown_in_board(const BoardDirectory& board, const std::string& name) {
  if (windows_build()) return on_drive_z(board.path()) + "\\" + name;
  return board.file(name);
}

}  // namespace quorbel::testing
