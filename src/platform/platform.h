// The one door to the operating system: files, standard streams, the
// terminal, the clock and signals. The logic receives a Platform and never
// calls the OS itself, so tests can hand it a FakePlatform that injects faults.
// Its facets have headers of their own: the input files (files.h), all that
// the readers of users get; the terminal (terminal.h) and the clock (clock.h),
// all that the console gets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/calendar_date.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/read_only_database.h"
#include "platform/terminal.h"

namespace quorbel {

// A screen file being replaced. Nothing is visible under the target's name
// until commit(); destroying it uncommitted leaves the old file as it was.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  virtual void write(std::string_view bytes) = 0;
  // Writes everything through to the disk and puts it in place of the target.
  virtual void commit() = 0;
};

class Platform : public InputFiles, public Terminal, public Clock {
 public:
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

  virtual bool stdin_is_terminal() = 0;
  virtual bool stderr_is_terminal() = 0;
  // Writes lines ended by "\n" to standard error, each line end as the system writes it.
  virtual void write_stderr(std::string_view lines) = 0;
  // `path` as a full path for showing: a relative one behind the working directory,
  // or as it is when the working directory has no name any more.
  virtual std::string full_path(const std::string& path) = 0;
  // Pauses briefly, discards typed-ahead keys and waits for one key, unechoed.
  virtual void wait_for_key() = 0;
};

// The real platform of the system this binary was built for; main() calls only this.
// On POSIX it first opens /dev/null in place of any closed standard descriptor.
std::unique_ptr<Platform> default_platform();

}  // namespace quorbel
