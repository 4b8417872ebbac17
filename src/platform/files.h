// The files that readers of inputs get from the platform: open one, open or
// make one, read it, move in it, lock it, list a directory's names. A refused operation throws a
// FileError with a reason every platform shares; the caller decides what that
// means for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/failure_context.h"

namespace quorbel {

// Thrown by every Platform file operation that fails.
class FileError : public std::exception {
 public:
  // `while_creating`: open_or_create found the file missing and could not make it.
  // `system_text`: the system's own words for the error, "" for a refusal of the platform's own.
  explicit FileError(FileFault fault, bool while_creating = false, std::string system_text = {})
      : fault_(fault), while_creating_(while_creating), system_text_(std::move(system_text)) {}
  FileFault fault() const { return fault_; }
  bool while_creating() const { return while_creating_; }
  const std::string& system_text() const { return system_text_; }
  // The path the platform was asked to work on, as it was given.
  const std::string& path() const { return path_; }
  const std::optional<RefusedStep>& refused_step() const { return refused_step_; }
  const char* what() const noexcept override { return "FileError"; }

  // The first path named is the one the caller gave; inner names stay out.
  void name_path(const std::string& path) {
    if (path_.empty()) path_ = path;
  }
  void set_refused_step(RefusedStep step) { refused_step_ = std::move(step); }

 private:
  FileFault fault_;
  bool while_creating_;
  std::string system_text_;
  std::string path_;
  std::optional<RefusedStep> refused_step_;
};

// Runs `operation`; a FileError from it names `path`.
template <typename Operation>
decltype(auto) naming_path(const std::string& path, Operation&& operation) {
  try {
    return std::forward<Operation>(operation)();
  } catch (FileError& error) {
    error.name_path(path);
    throw;
  }
}

// A file open for reading at a position that each read advances.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; returns 0 only at the end of the file.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  virtual std::uint64_t length() = 0;
  // Moves the position to `offset` bytes from the start; past the end, reads give 0.
  virtual void seek(std::uint64_t offset) = 0;
  // From the current position `offset`, moves over a hole the file system left
  // unwritten (it reads as NUL bytes) to the next data and returns its offset; the
  // length, or more, when no data follows. Where holes cannot be told, stays.
  virtual std::uint64_t skip_hole(std::uint64_t offset) { return offset; }
  // Whether the file is owned by the administrator, the running user or the owner
  // of its directory: only such a file may name paths outside its directory.
  virtual bool owner_trusted() const { return true; }
  // A shared lock on the whole file, the kind that keeps writers out (flock
  // on POSIX), held until the file is closed. Never waits inside the lock
  // call, so a BBS asking for its lock meanwhile is not held up behind this
  // one; tries again every few milliseconds for up to `wait_milliseconds`.
  // False when another process held the file locked all that time. Where the
  // file system has no such locks the file is read unlocked.
  virtual bool try_shared_lock(std::uint32_t wait_milliseconds) {
    (void)wait_milliseconds;
    return true;
  }
};

// The files the readers of users may open: all they get of the platform.
class InputFiles {
 public:
  virtual ~InputFiles() = default;
  // An existing regular file, opened for reading only.
  virtual std::unique_ptr<InputFile> open_existing(const std::string& path) = 0;
  // A regular file opened for reading only; created empty (mode from the umask) when missing.
  virtual std::unique_ptr<InputFile> open_or_create(const std::string& path) = 0;
  // The names of the entries of the directory at `path` ("." and ".." left
  // out), in the system's order. The path is walked as an input file's is,
  // so a link or directory of another account cannot lead elsewhere.
  virtual std::vector<std::string> directory_names(const std::string& path) = 0;
};

}  // namespace quorbel
