// The files that readers of inputs get from the platform: open one, open or
// make one, read it, move in it, lock it, list a directory's names. A refused operation throws a
// FileError with a reason every platform shares; the caller decides what that
// means for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/file_error.h"

namespace quorbel {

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
