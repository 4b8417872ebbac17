// The files that readers of inputs get from the platform: open one, open or
// make one, read it, move in it, lock it. A refused operation throws a
// FileError with a reason every platform shares; the caller decides what that
// means for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace quorbel {

// Why a file operation could not be carried out, in terms every platform shares.
enum class FileFault : std::uint8_t {
  kNotFound,           // the file itself is not there
  kPathNotFound,       // a directory on the way is missing or is not a directory
  kLinkLoop,           // too many links, or a link loop
  kBadName,            // a name too long, or not representable on this system
  kAccessDenied,       // no right to the file or directory
  kNotRegularFile,     // a directory, device, FIFO or socket where a file was wanted
  kInUse,              // busy, locked, shared without delete access, read-only medium
  kUnsafePath,         // a link or directory another account controls (refused on purpose)
  kNoHandle,           // no free file handle
  kNoSpace,            // the disk or the quota is full (on create: no free directory entry/inode)
  kIoError,            // the device reported an I/O error
  kDeviceUnavailable,  // no such device or driver
  kNotReady,           // no medium in the drive
  kMediaError,         // wrong or damaged medium (CRC, sector not found)
  kOther,              // anything else
  kDeviceFault,        // the device reported a read or write fault
  kSeveralLinks,       // a file with more than one link, which could be another's file
  kStrangersFile,      // a file beside another owned by neither that file's owner nor root
};

// Thrown by every Platform file operation that fails.
class FileError : public std::exception {
 public:
  // `while_creating`: open_or_create found the file missing and could not make it.
  explicit FileError(FileFault fault, bool while_creating = false)
      : fault_(fault), while_creating_(while_creating) {}
  FileFault fault() const { return fault_; }
  bool while_creating() const { return while_creating_; }
  const char* what() const noexcept override { return "FileError"; }

 private:
  FileFault fault_;
  bool while_creating_;
};

// A file open for reading at a position that each read advances.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; returns 0 only at the end of the file.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  virtual std::uint64_t length() = 0;
  // Moves the position to `offset` bytes from the start; past the end, reads give 0.
  virtual void seek(std::uint64_t offset) = 0;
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
};

}  // namespace quorbel
