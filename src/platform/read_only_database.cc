// A read-only SQLite file system of our own. SQLite never opens a file by name:
// each file it asks for comes from the walk that every input takes (through
// database_files.h), none is made, written, truncated or given another owner,
// and nothing it asks for reads the environment or /proc.
//
// Against a writer the read keeps to SQLite's own locking, with these files only
// read. The database file gets a reader's shared lock, which keeps a writer of a
// database without write-ahead log out and keeps a log's last connection from
// removing the log and its index on close. The log's index (-shm) is never
// mapped or trusted: SQLite reads the log itself, as it does for a read-only
// index that no writer keeps, while the index file's read locks 0 and 1 are held,
// so that no checkpoint writes the database file and no writer starts the log
// again during the read. Only where there is no index file at all can no lock be
// held; a writer that starts meanwhile makes one, and since the shared lock on the
// database keeps it from removing it again, the read is then simply done again.
#include "platform/read_only_database.h"

#ifdef QUORBEL_HAVE_SQLITE
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "platform/database_files.h"
#include "platform/platform.h"

namespace quorbel {
namespace {

// SQLite's lock bytes: on the database file, a reader's shared lock covers the 510
// bytes after the pending and reserved bytes; on the index file, lock i is byte 120 + i.
constexpr std::uint64_t kPendingByte = 0x40000000;
constexpr std::uint64_t kReservedByte = kPendingByte + 1;
constexpr std::uint64_t kSharedFirst = kPendingByte + 2;
constexpr std::uint64_t kSharedSize = 510;
constexpr std::uint64_t kIndexLockBase = 120;
constexpr int kFirstReadLock = 3;

// Enough for SQLite's page cache and a query over a large base; a database built to
// need more fails as out of memory rather than take the machine's.
constexpr sqlite3_int64 kHeapLimit = 64 << 20;
// A writer that starts during a read without index file makes it read again; one
// that keeps doing so is a writer holding the base.
constexpr int kMostReads = 3;
constexpr int kBusyPauseMilliseconds = 10;
constexpr int kProgressSteps = 1000;
// The name SQLite knows the database by; the files behind it come from the walk.
constexpr char kDatabaseName[] = "database";

using Clock = std::chrono::steady_clock;

// What the files of one connection share.
struct Connection {
  DatabaseDirectory* directory = nullptr;
  DatabaseFile* database = nullptr;  // held by the read across its connections
  std::optional<FileError> file_error;
  Clock::time_point lock_deadline;
  Clock::time_point query_deadline;
  bool waited_too_long = false;
  bool ran_too_long = false;
  bool read_without_index = false;
};

thread_local Connection* current_connection = nullptr;

extern const sqlite3_io_methods kFileMethods;

struct OpenFile {
  OpenFile(Connection* opener, DatabaseFile* opened, std::unique_ptr<DatabaseFile> owning,
           bool database)
      : connection(opener), file(opened), owned(std::move(owning)), is_database(database) {
    base.pMethods = &kFileMethods;
  }

  sqlite3_file base;  // first, so that SQLite's pointer is this object's
  Connection* connection;
  DatabaseFile* file;  // null: a log that is not there, read as empty
  std::unique_ptr<DatabaseFile> owned;
  bool is_database;
  int lock_level = SQLITE_LOCK_NONE;
  bool looked_for_index = false;
  std::unique_ptr<DatabaseFile> index;
};

OpenFile& open_file(sqlite3_file* file) { return *reinterpret_cast<OpenFile*>(file); }

// Runs a file operation for SQLite: a refusal is kept for the report and SQLite
// gets `error`; nothing may be thrown through its frames.
template <typename Operation>
int guarded(Connection* connection, int error, Operation&& operation) {
  try {
    return operation();
  } catch (const FileError& refused) {
    if (connection != nullptr && !connection->file_error) connection->file_error = refused;
    return error;
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  } catch (...) {
    return error;
  }
}

int file_close(sqlite3_file* file) {
  open_file(file).~OpenFile();
  return SQLITE_OK;
}

int file_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  OpenFile& open = open_file(file);
  return guarded(open.connection, SQLITE_IOERR_READ, [&] {
    if (Clock::now() > open.connection->query_deadline) {
      open.connection->ran_too_long = true;
      return SQLITE_IOERR_READ;
    }
    char* bytes = static_cast<char*>(buffer);
    const std::size_t wanted = static_cast<std::size_t>(amount);
    const std::size_t got =
        open.file == nullptr
            ? 0
            : open.file->read_at(bytes, wanted, static_cast<std::uint64_t>(offset));
    if (got == wanted) return SQLITE_OK;
    std::memset(bytes + got, 0, wanted - got);
    return SQLITE_IOERR_SHORT_READ;
  });
}

int file_write(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int file_truncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int file_sync(sqlite3_file*, int) { return SQLITE_OK; }  // nothing was written

int file_size(sqlite3_file* file, sqlite3_int64* size) {
  OpenFile& open = open_file(file);
  return guarded(open.connection, SQLITE_IOERR_FSTAT, [&] {
    *size = open.file == nullptr ? 0 : static_cast<sqlite3_int64>(open.file->size());
    return SQLITE_OK;
  });
}

// A reader takes the pending byte while it takes its shared lock, so that a writer
// waiting for its exclusive lock is not kept waiting by new readers.
int file_lock(sqlite3_file* file, int level) {
  OpenFile& open = open_file(file);
  if (!open.is_database || open.lock_level >= level) return SQLITE_OK;
  if (level > SQLITE_LOCK_SHARED) return SQLITE_BUSY;  // a reader never writes
  return guarded(open.connection, SQLITE_IOERR_LOCK, [&] {
    if (!open.file->try_lock_shared(kPendingByte, 1)) return SQLITE_BUSY;
    const bool shared = open.file->try_lock_shared(kSharedFirst, kSharedSize);
    open.file->unlock(kPendingByte, 1);
    if (!shared) return SQLITE_BUSY;
    open.lock_level = SQLITE_LOCK_SHARED;
    return SQLITE_OK;
  });
}

int file_unlock(sqlite3_file* file, int level) {
  OpenFile& open = open_file(file);
  if (!open.is_database || open.lock_level <= level) return SQLITE_OK;
  return guarded(open.connection, SQLITE_IOERR_UNLOCK, [&] {
    if (level == SQLITE_LOCK_NONE) open.file->unlock(kSharedFirst, kSharedSize);
    open.lock_level = level;
    return SQLITE_OK;
  });
}

int file_check_reserved_lock(sqlite3_file* file, int* reserved) {
  OpenFile& open = open_file(file);
  *reserved = 0;
  if (!open.is_database) return SQLITE_OK;
  return guarded(open.connection, SQLITE_IOERR_CHECKRESERVEDLOCK, [&] {
    *reserved = open.file->write_locked_by_other(kReservedByte, 1) ? 1 : 0;
    return SQLITE_OK;
  });
}

int file_control(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int file_sector_size(sqlite3_file*) { return 4096; }
int file_device_characteristics(sqlite3_file*) { return 0; }

// The index is never mapped: SQLite is told it cannot be used, and reads the log itself.
int index_map(sqlite3_file* file, int, int, int, void volatile** region) {
  OpenFile& open = open_file(file);
  *region = nullptr;
  return guarded(open.connection, SQLITE_IOERR_SHMOPEN, [&] {
    if (!open.looked_for_index) {
      open.index = open.connection->directory->open_beside("-shm");
      open.looked_for_index = true;
      if (!open.index) open.connection->read_without_index = true;
    }
    return SQLITE_READONLY_CANTINIT;
  });
}

// Read lock 0 keeps checkpoints from writing the database file; read lock 1, held
// with it, keeps a writer from starting the log again over the frames being read.
std::uint64_t locked_bytes(int offset, int count) {
  return static_cast<std::uint64_t>(count) + (offset == kFirstReadLock && count == 1 ? 1 : 0);
}

int index_lock(sqlite3_file* file, int offset, int count, int flags) {
  OpenFile& open = open_file(file);
  if ((flags & SQLITE_SHM_EXCLUSIVE) != 0) {
    return (flags & SQLITE_SHM_UNLOCK) != 0 ? SQLITE_OK : SQLITE_READONLY;
  }
  if (!open.index) return SQLITE_OK;  // no index: nothing to agree with; the read is checked
  const std::uint64_t first = kIndexLockBase + static_cast<std::uint64_t>(offset);
  const std::uint64_t length = locked_bytes(offset, count);
  return guarded(open.connection, SQLITE_IOERR_SHMLOCK, [&] {
    if ((flags & SQLITE_SHM_UNLOCK) != 0) {
      open.index->unlock(first, length);
      return SQLITE_OK;
    }
    if (open.index->try_lock_shared(first, length)) return SQLITE_OK;
    // SQLite tries again on its own for about ten seconds; the read waits only its busy time.
    if (Clock::now() > open.connection->lock_deadline) {
      open.connection->waited_too_long = true;
      return SQLITE_IOERR_SHMLOCK;
    }
    return SQLITE_BUSY;
  });
}

void index_barrier(sqlite3_file*) { std::atomic_thread_fence(std::memory_order_seq_cst); }

int index_unmap(sqlite3_file* file, int) {
  open_file(file).index.reset();  // never removed: it is the writers' file
  return SQLITE_OK;
}

constexpr sqlite3_io_methods kFileMethods = {
    2,
    file_close,
    file_read,
    file_write,
    file_truncate,
    file_sync,
    file_size,
    file_lock,
    file_unlock,
    file_check_reserved_lock,
    file_control,
    file_sector_size,
    file_device_characteristics,
    index_map,
    index_lock,
    index_barrier,
    index_unmap,
    nullptr,
    nullptr,
};

int system_open(sqlite3_vfs*, sqlite3_filename, sqlite3_file* file, int flags, int* out_flags) {
  file->pMethods = nullptr;
  Connection* connection = current_connection;
  if (connection == nullptr) return SQLITE_CANTOPEN;
  return guarded(connection, SQLITE_CANTOPEN, [&] {
    std::unique_ptr<DatabaseFile> owned;
    DatabaseFile* opened = nullptr;
    const bool is_database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (is_database) {
      opened = connection->database;
    } else if ((flags & SQLITE_OPEN_WAL) != 0) {
      // A database in log mode that no one has open has no log; it reads as empty.
      owned = connection->directory->open_beside("-wal");
      opened = owned.get();
    } else if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0) {
      owned = connection->directory->open_beside("-journal");
      if (!owned) return SQLITE_CANTOPEN;
      opened = owned.get();
    } else {
      return SQLITE_CANTOPEN;  // temporary files: everything temporary stays in memory
    }
    new (file) OpenFile(connection, opened, std::move(owned), is_database);
    if (out_flags != nullptr) {
      *out_flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    return SQLITE_OK;
  });
}

int system_delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }

int system_access(sqlite3_vfs*, const char* name, int flags, int* result) {
  *result = 0;
  Connection* connection = current_connection;
  if (connection == nullptr) return SQLITE_IOERR_ACCESS;
  if (flags != SQLITE_ACCESS_EXISTS) return SQLITE_OK;  // nothing is writable
  const std::size_t stem = sizeof kDatabaseName - 1;
  if (std::strncmp(name, kDatabaseName, stem) != 0) return SQLITE_OK;
  return guarded(connection, SQLITE_IOERR_ACCESS, [&] {
    *result = connection->directory->exists_beside(name + stem) ? 1 : 0;
    return SQLITE_OK;
  });
}

int system_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
  const std::size_t length = std::strlen(name);
  if (length >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, name, length + 1);
  return SQLITE_OK;
}

void* system_dl_open(sqlite3_vfs*, const char*) { return nullptr; }
void system_dl_error(sqlite3_vfs*, int size, char* message) {
  if (size > 0) message[0] = '\0';
}
void (*system_dl_sym(sqlite3_vfs*, void*, const char*))(void) { return nullptr; }
void system_dl_close(sqlite3_vfs*, void*) {}

// Randomness, pauses and the clock touch no file: those of SQLite's own system serve.
sqlite3_vfs* native_system() { return sqlite3_vfs_find(nullptr); }
int system_randomness(sqlite3_vfs*, int size, char* out) {
  return native_system()->xRandomness(native_system(), size, out);
}
int system_sleep(sqlite3_vfs*, int microseconds) {
  return native_system()->xSleep(native_system(), microseconds);
}
int system_current_time(sqlite3_vfs*, double* now) {
  return native_system()->xCurrentTime(native_system(), now);
}
int system_last_error(sqlite3_vfs*, int, char*) { return 0; }
int system_current_time_int64(sqlite3_vfs*, sqlite3_int64* now) {
  sqlite3_vfs* native = native_system();
  if (native->iVersion >= 2 && native->xCurrentTimeInt64 != nullptr) {
    return native->xCurrentTimeInt64(native, now);
  }
  double days = 0;
  const int result = native->xCurrentTime(native, &days);
  *now = static_cast<sqlite3_int64>(days * 86400000.0);
  return result;
}

constexpr char kSystemName[] = "quorbel-read-only";

// Registers the file system once; null when SQLite cannot be started.
const char* read_only_system() {
  static sqlite3_vfs system{};
  static const bool registered = [] {
    if (sqlite3_initialize() != SQLITE_OK || native_system() == nullptr) return false;
    sqlite3_hard_heap_limit64(kHeapLimit);
    system.iVersion = 2;
    system.szOsFile = sizeof(OpenFile);
    system.mxPathname = 512;
    system.zName = kSystemName;
    system.xOpen = system_open;
    system.xDelete = system_delete;
    system.xAccess = system_access;
    system.xFullPathname = system_full_pathname;
    system.xDlOpen = system_dl_open;
    system.xDlError = system_dl_error;
    system.xDlSym = system_dl_sym;
    system.xDlClose = system_dl_close;
    system.xRandomness = system_randomness;
    system.xSleep = system_sleep;
    system.xCurrentTime = system_current_time;
    system.xGetLastError = system_last_error;
    system.xCurrentTimeInt64 = system_current_time_int64;
    return sqlite3_vfs_register(&system, 0) == SQLITE_OK;
  }();
  if (!registered) throw DatabaseError(DatabaseFault::kIoError);
  return kSystemName;
}

// Never deleted through the base, whose destructor is protected for that.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class SqliteRow final : public DatabaseRow {
 public:
  explicit SqliteRow(sqlite3_stmt* statement) : statement_(statement) {}
  bool is_null(int column) const override {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
  }
  std::int64_t integer(int column) const override {
    return sqlite3_column_int64(statement_, column);
  }
  std::string_view text(int column) const override {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
  }

 private:
  sqlite3_stmt* statement_;
};

struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): as SqliteRow.
class SqliteConnection final : public DatabaseSnapshot {
 public:
  SqliteConnection(Connection& connection, const char* system, DatabaseDeadlines deadlines)
      : connection_(connection) {
    const Clock::time_point now = Clock::now();
    connection_.lock_deadline = now + std::chrono::milliseconds(deadlines.busy_milliseconds);
    connection_.query_deadline =
        connection_.lock_deadline + std::chrono::milliseconds(deadlines.query_milliseconds);
    const int opened = sqlite3_open_v2(kDatabaseName, &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE, system);
    if (opened != SQLITE_OK) fail(opened);
    int ignored = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored);
#ifdef SQLITE_DBCONFIG_ENABLE_VIEW
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored);
#endif
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &ignored);
    sqlite3_busy_handler(db_, &keep_waiting, &connection_);
    sqlite3_progress_handler(db_, kProgressSteps, &stop_running, &connection_);
    execute("PRAGMA temp_store = MEMORY; PRAGMA query_only = 1; PRAGMA cell_size_check = 1");
  }
  ~SqliteConnection() override { sqlite3_close_v2(db_); }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  void execute(const char* sql) {
    const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) fail(result);
  }

  void query(const char* sql, const std::function<void(const DatabaseRow&)>& row) override {
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(db_, sql, -1, &prepared, nullptr);
    const std::unique_ptr<sqlite3_stmt, StatementCloser> statement(prepared);
    if (result != SQLITE_OK) fail(result);
    const SqliteRow current(prepared);
    for (;;) {
      const int step = sqlite3_step(prepared);
      if (step == SQLITE_DONE) return;
      if (step != SQLITE_ROW) fail(step);
      row(current);
    }
  }

  // Each name must be a plain table: a view could run without end, a virtual
  // table runs a module's code, a trigger is not ours to keep.
  void require_plain_tables(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      bool table = false;
      bool other = false;
      std::string sql = "SELECT type, name, sql FROM sqlite_master WHERE name = '";
      sql += name;
      sql += "' COLLATE NOCASE OR (type = 'trigger' AND tbl_name = '";
      sql += name;
      sql += "' COLLATE NOCASE)";
      query(sql.c_str(), [&](const DatabaseRow& row) {
        const std::string_view type = row.text(0);
        const std::string_view text = row.text(2);
        const bool plain = type == "table" && text.size() >= 12 &&
                           sqlite3_strnicmp(text.data(), "CREATE TABLE", 12) == 0;
        if (plain) {
          table = true;
        } else {
          other = true;
        }
      });
      if (other) throw DatabaseError(DatabaseFault::kNotPlainTable);
      if (!table) throw DatabaseError(DatabaseFault::kNotDatabase);
    }
  }

 private:
  static int keep_waiting(void* context, int) {
    Connection& connection = *static_cast<Connection*>(context);
    if (Clock::now() > connection.lock_deadline) {
      connection.waited_too_long = true;
      return 0;
    }
    sqlite3_sleep(kBusyPauseMilliseconds);
    return 1;
  }

  static int stop_running(void* context) {
    Connection& connection = *static_cast<Connection*>(context);
    if (Clock::now() <= connection.query_deadline) return 0;
    connection.ran_too_long = true;
    return 1;
  }

  [[noreturn]] void fail(int result) {
    if (connection_.file_error) throw FileError(*connection_.file_error);
    if (connection_.waited_too_long) throw DatabaseError(DatabaseFault::kBusy);
    if (connection_.ran_too_long) throw DatabaseError(DatabaseFault::kTooSlow);
    switch (result & 0xFF) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_ERROR:  // no such table or column: not the schema asked for
      case SQLITE_FORMAT:
      case SQLITE_SCHEMA:
      case SQLITE_MISMATCH:
      case SQLITE_RANGE:
        throw DatabaseError(DatabaseFault::kNotDatabase);
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
      case SQLITE_PROTOCOL:
      case SQLITE_READONLY:
        throw DatabaseError(DatabaseFault::kBusy);
      case SQLITE_INTERRUPT:
        throw DatabaseError(DatabaseFault::kTooSlow);
      case SQLITE_NOMEM:
      case SQLITE_TOOBIG:
        throw DatabaseError(DatabaseFault::kOutOfMemory);
      default:
        throw DatabaseError(DatabaseFault::kIoError);
    }
  }

  Connection& connection_;
  sqlite3* db_ = nullptr;
};

// Makes `connection` the one the file system serves while this lives.
class CurrentConnection {
 public:
  explicit CurrentConnection(Connection& connection) { current_connection = &connection; }
  ~CurrentConnection() { current_connection = nullptr; }
  CurrentConnection(const CurrentConnection&) = delete;
  CurrentConnection& operator=(const CurrentConnection&) = delete;
};

// One read in one read transaction; false when a writer may have changed the
// database during it unseen, so that it must be done again.
bool read_once(DatabaseDirectory& directory, DatabaseFile& database,
               const std::vector<std::string>& plain_tables, const DatabaseReading& reading,
               const char* system, DatabaseDeadlines deadlines) {
  Connection connection;
  connection.directory = &directory;
  connection.database = &database;
  const CurrentConnection current(connection);
  SqliteConnection sqlite(connection, system, deadlines);
  sqlite.execute("BEGIN");
  sqlite.require_plain_tables(plain_tables);
  reading(sqlite);
  // Still in the transaction, so the shared lock on the database is held: a writer
  // that started meanwhile has left its index file there.
  const bool settled = !connection.read_without_index || !directory.exists_beside("-shm");
  sqlite.execute("COMMIT");
  return settled;
}

}  // namespace

void read_database_file(const std::string& path, const std::vector<std::string>& plain_tables,
                        const DatabaseReading& reading, DatabaseDeadlines deadlines) {
  const char* system = read_only_system();
  const std::unique_ptr<DatabaseDirectory> directory = open_database_directory(path);
  const std::unique_ptr<DatabaseFile> database = directory->open_database();
  for (int read = 0; read < kMostReads; ++read) {
    if (read_once(*directory, *database, plain_tables, reading, system, deadlines)) return;
  }
  throw DatabaseError(DatabaseFault::kBusy);
}

}  // namespace quorbel

#else

namespace quorbel {

void read_database_file(const std::string&, const std::vector<std::string>&, const DatabaseReading&,
                        DatabaseDeadlines) {
  throw DatabaseError(DatabaseFault::kUnsupported);
}

}  // namespace quorbel

#endif
