// The one door to the operating system: files, standard streams, the
// terminal, the clock and signals. The logic receives a Platform and never
// calls the OS itself, so tests can hand it a FakePlatform that injects faults.
//
// A file operation that cannot be carried out throws a FileError with a reason
// every platform shares; the caller decides what that means for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/read_only_database.h"

#include "common/calendar_date.h"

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

struct TerminalSize {
  int columns;
  int rows;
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
};

// A screen file being replaced. Nothing is visible under the target's name
// until commit(); destroying it uncommitted leaves the old file as it was.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  virtual void write(std::string_view bytes) = 0;
  // Writes everything through to the disk and puts it in place of the target.
  virtual void commit() = 0;
};

// A lock held on a file until destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // An existing regular file, opened for reading only.
  virtual std::unique_ptr<InputFile> open_existing(const std::string& path) = 0;
  // A regular file opened for reading only; created empty (mode from the umask) when missing.
  virtual std::unique_ptr<InputFile> open_or_create(const std::string& path) = 0;
  // Starts replacing `path` safely: the new content goes to a temporary file
  // beside the target, created now so that refusals are reported before any
  // byte, and is flushed and renamed over the target by commit().
  virtual std::unique_ptr<ReplacementFile> begin_replacement(const std::string& path) = 0;
  // Makes the renames of committed replacements durable (one directory sync for
  // both screens). Never fails: the files are in place, only their durability is
  // left to the file system when it cannot sync.
  virtual void finish_replacements() = 0;
  // Reads the database at `path` without writing any of its files
  // (read_only_database.h); `plain_tables` must be plain tables. Where the
  // platform reads no databases, DatabaseFault::kUnsupported.
  virtual void read_database(const std::string& path, const std::vector<std::string>& plain_tables,
                             const DatabaseReading& reading) {
    (void)path, (void)plain_tables, (void)reading;
    throw DatabaseError(DatabaseFault::kUnsupported);
  }
  // Enters `path` as the working directory.
  virtual void change_directory(const std::string& path) = 0;

  // A shared lock on the whole file at `path`, the kind that keeps writers out
  // (flock on POSIX). Never waits inside the lock call, so a BBS asking for its
  // lock meanwhile is not held up behind this one; tries again every few
  // milliseconds for up to `wait_milliseconds`. Null when another process held
  // the file locked all that time. Where the file system has no such locks
  // the file is read unlocked.
  virtual std::unique_ptr<FileLock> try_shared_lock(const std::string& path,
                                                    std::uint32_t wait_milliseconds) = 0;

  virtual CalendarDate local_date() = 0;
  // The calendar date on this machine's clock at an instant, given in seconds
  // since 1 January 1970 UTC.
  virtual CalendarDate local_date_at(std::int64_t seconds_since_epoch) = 0;
  virtual std::uint64_t monotonic_milliseconds() = 0;

  virtual bool stdout_is_terminal() = 0;
  virtual bool stdin_is_terminal() = 0;
  // The terminal's size at start; meaningful only when stdout is a terminal.
  virtual TerminalSize terminal_size() = 0;
  // Writes bytes to standard output as they are (the console buffers them).
  virtual void write_stdout(std::string_view bytes) = 0;
  // Bytes that put the terminal back as it was (shown also by the interrupt handler).
  virtual void set_terminal_restore(std::string_view bytes) = 0;
  // Pauses briefly, discards typed-ahead keys and waits for one key, unechoed.
  virtual void wait_for_key() = 0;
};

// The real platform of the system this binary was built for; main() calls only this.
// On POSIX it first opens /dev/null in place of any closed standard descriptor.
std::unique_ptr<Platform> default_platform();

}  // namespace quorbel
