// What the read-only database file system asks of the operating system: the
// database's files opened through the platform's safe walk, read at offsets,
// and the byte-range locks SQLite's writers respect. Each platform serves it
// (linux_database_files.cc); the file system itself is read_only_database.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorbel {

// A file of the database, open for reading only.
class DatabaseFile {
 public:
  virtual ~DatabaseFile() = default;
  // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
  virtual std::size_t read_at(char* buffer, std::size_t size, std::uint64_t offset) = 0;
  virtual std::uint64_t size() = 0;
  // A shared lock on `length` bytes at `offset`, of the kind SQLite's writers take
  // on this system, held by this open file alone; false when another holds a
  // conflicting lock on one of them.
  virtual bool try_lock_shared(std::uint64_t offset, std::uint64_t length) = 0;
  virtual void unlock(std::uint64_t offset, std::uint64_t length) = 0;
  // Whether another holds a writer's lock on one of the bytes.
  virtual bool write_locked_by_other(std::uint64_t offset, std::uint64_t length) = 0;
};

// The directory of a database, held as the walk resolved it.
class DatabaseDirectory {
 public:
  virtual ~DatabaseDirectory() = default;
  // The database file: a regular file with one link. Throws FileError.
  virtual std::unique_ptr<DatabaseFile> open_database() = 0;
  // The file named as the database with `suffix` added ("-wal", "-shm",
  // "-journal"), null when there is none. It must be a regular file with one
  // link, owned by the database's owner or by the administrator; it is never made.
  virtual std::unique_ptr<DatabaseFile> open_beside(std::string_view suffix) = 0;
  // Whether anything has that name, of whatever kind.
  virtual bool exists_beside(std::string_view suffix) = 0;
};

// `path`'s directory resolved by the walk that every input takes. Throws FileError.
std::unique_ptr<DatabaseDirectory> open_database_directory(const std::string& path);

}  // namespace quorbel
