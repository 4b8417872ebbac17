// An in-memory Platform for unit tests: files in a map, a settable date and
// terminal, captured standard output, and faults injected per operation.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace quorbel {

enum class FakeOperation {
  kOpenExisting,
  kRead,
  kOpenOrCreate,
  kBeginReplacement,
  kWrite,
  kCommit,
  kChangeDirectory,
  kLock,
  kListDirectory,
};

class FakePlatform : public Platform {
 public:
  // Files by path; a test fills and inspects them directly.
  std::map<std::string, std::string> files;
  CalendarDate date{2026, 12, 22};
  bool stdout_terminal = false;
  bool stdin_terminal = false;
  TerminalSize size{80, 25};
  std::string stdout_bytes;
  std::string stderr_bytes;
  std::string restore_bytes;
  int keys_waited = 0;
  // Directories that directory_names() finds even when no file lies in them.
  std::set<std::string> directories;
  // Every directory the run made current, in order.
  std::vector<std::string> directories_entered;
  int stdout_writes = 0;
  // Bytes that replacement files may still write before the disk is full.
  std::optional<std::uint64_t> free_space;
  // Replacements begun and neither committed nor abandoned yet.
  int open_replacements = 0;
  // Each call to the clock advances it by this many milliseconds.
  std::uint64_t clock_step_ms = 1;
  // Shared locks on open files: refused as held by another process when set;
  // the paths of the files asked for, and how many are held now.
  bool lock_held_by_another = false;
  std::vector<std::string> locked_paths;
  int locks_held = 0;
  // local_date_at() gives the date this far from UTC.
  std::int64_t utc_offset_seconds = 0;
  int finished_replacements = 0;
  // Bytes handed out by the reads of all input files.
  std::uint64_t bytes_read = 0;
  bool stderr_terminal = false;
  // A relative path is shown behind this directory.
  std::string working_directory = "/board";
  // The system's words that an injected fault carries.
  std::string fake_system_text = "Injected fault";

  // The next and every later `operation` on `path` fails with `fault`.
  void fail(FakeOperation operation, const std::string& path, FileFault fault) {
    faults_[{operation, path}] = fault;
  }
  // Throws the FileError set for `operation` on `path`, if any.
  void check_fault(FakeOperation operation, const std::string& path) const;

  std::unique_ptr<InputFile> open_existing(const std::string& path) override;
  std::unique_ptr<InputFile> open_or_create(const std::string& path) override;
  std::unique_ptr<ReplacementFile> begin_replacement(const std::string& path) override;
  void finish_replacements() override { ++finished_replacements; }
  // Reads no databases; a test that needs one reads it from disk.
  void read_database(const std::string&, const std::vector<std::string>&,
                     const DatabaseReading&) override {
    throw DatabaseError(DatabaseFault::kUnsupported);
  }
  void change_directory(const std::string& path) override {
    check_fault(FakeOperation::kChangeDirectory, path);
    directories_entered.push_back(path);
  }
  // The names of the files whose paths are `path`, a "/" and a name without
  // one, in the map's order; a directory with none must be in `directories`.
  std::vector<std::string> directory_names(const std::string& path) override;
  CalendarDate local_date() override { return date; }
  CalendarDate local_date_at(std::int64_t seconds_since_epoch) override;
  std::uint64_t monotonic_milliseconds() override { return clock_ms_ += clock_step_ms; }
  bool stdout_is_terminal() override { return stdout_terminal; }
  bool stdin_is_terminal() override { return stdin_terminal; }
  bool stderr_is_terminal() override { return stderr_terminal; }
  TerminalSize terminal_size() override { return size; }
  void write_stdout(std::string_view bytes) override {
    ++stdout_writes;
    stdout_bytes.append(bytes);
  }
  void write_stderr(std::string_view lines) override { stderr_bytes.append(lines); }
  std::string full_path(const std::string& path) override {
    if (path.starts_with('/')) return path;
    return path == "." ? working_directory : working_directory + "/" + path;
  }
  void set_terminal_restore(std::string_view bytes) override { restore_bytes = bytes; }
  void wait_for_key() override { ++keys_waited; }

 private:
  std::map<std::pair<FakeOperation, std::string>, FileFault> faults_;
  std::uint64_t clock_ms_ = 0;
};

// A fake platform whose databases are those on disk, read by this system's reader.
class DiskDatabasePlatform : public FakePlatform {
 public:
  void read_database(const std::string& path, const std::vector<std::string>& plain_tables,
                     const DatabaseReading& reading) override {
    read_database_file(path, plain_tables, reading);
  }
};

}  // namespace quorbel
