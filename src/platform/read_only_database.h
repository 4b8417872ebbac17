// A database read and never written: the one way the program reads SQLite
// files. Every file of the database is opened through the platform's safe
// walk, none is made, changed or truncated, and a read that a writer could
// make inconsistent is done again.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Why a database could not be read, beyond the refusals of its files (those are FileErrors).
enum class DatabaseFault : std::uint8_t {
  kNotDatabase,    // no database, a damaged one, or one without the tables asked for
  kNotPlainTable,  // a table asked for is a view, a virtual table, or has a trigger
  kBusy,           // a writer held the database, or kept changing it, past the waiting time
  kTooSlow,        // the query was still running at its deadline
  kOutOfMemory,    // the read needed more than its memory limit
  kIoError,        // a file of the database could not be read
  kUnsupported,    // this build reads no databases
};

class DatabaseError : public std::exception {
 public:
  explicit DatabaseError(DatabaseFault fault) : fault_(fault) {}
  DatabaseFault fault() const { return fault_; }
  const char* what() const noexcept override { return "DatabaseError"; }

 private:
  DatabaseFault fault_;
};

// One row of a query's result; valid only during the call that hands it out.
class DatabaseRow {
 public:
  virtual bool is_null(int column) const = 0;
  virtual std::int64_t integer(int column) const = 0;
  virtual std::string_view text(int column) const = 0;
  virtual ~DatabaseRow() = default;
};

// The queries of one read, all seeing the same state of the database.
class DatabaseSnapshot {
 public:
  virtual void query(const char* sql, const std::function<void(const DatabaseRow&)>& row) = 0;
  virtual ~DatabaseSnapshot() = default;
};

// What a caller does with the snapshot. It may be called again, from the start,
// when a writer could have changed the database during the call: each call must
// start afresh, and only the last call's results stand.
using DatabaseReading = std::function<void(DatabaseSnapshot&)>;

// How long a read waits for a writer, and how long after that its queries may run.
struct DatabaseDeadlines {
  int busy_milliseconds = 5000;
  int query_milliseconds = 5000;
};

// Whether this build reads databases at all.
#ifdef QUORBEL_HAVE_SQLITE
inline constexpr bool kDatabasesReadable = true;
#else
inline constexpr bool kDatabasesReadable = false;
#endif

// The databases a reader of users may read: all it gets of the platform's SQLite.
class ReadOnlyDatabases {
 public:
  virtual ~ReadOnlyDatabases() = default;
  // Reads the database at `path` without writing any of its files;
  // `plain_tables` must be plain tables. Where the platform reads no
  // databases, DatabaseFault::kUnsupported. Files are refused with FileErrors,
  // as any input is.
  virtual void read_database(const std::string& path, const std::vector<std::string>& plain_tables,
                             const DatabaseReading& reading) = 0;
};

// Reads the database at `path` on this system: `plain_tables` must be plain tables
// (no view, virtual table or trigger), else DatabaseFault::kNotPlainTable or, when
// missing, kNotDatabase. Files are refused with FileErrors, as any input is.
void read_database_file(const std::string& path, const std::vector<std::string>& plain_tables,
                        const DatabaseReading& reading, DatabaseDeadlines deadlines = {});

}  // namespace quorbel
