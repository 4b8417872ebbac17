#include "sources/enigma_user_base.h"

#include <cstring>
#include <vector>

#include "common/file_failure.h"
#include "common/run_failure.h"

#ifdef QUORBEL_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace quorbel {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Reads exactly `count` digits at `position`; -1 when they are not all digits.
int digits_at(std::string_view text, std::size_t position, std::size_t count) {
  if (position + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = position; i < position + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<CalendarDate> enigma_birth_date(std::string_view text, Platform& platform) {
  const int year = digits_at(text, 0, 4);
  const int month = digits_at(text, 5, 2);
  const int day = digits_at(text, 8, 2);
  if (year < 0 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const CalendarDate written{year, month, day};
  if (text.size() == 10 || text.back() != 'Z') return written;

  // A UTC time: hours, minutes and seconds after the T, then any fraction.
  const int hours = digits_at(text, 11, 2);
  const int minutes = digits_at(text, 14, 2);
  const int seconds = text.size() > 17 && text[16] == ':' ? digits_at(text, 17, 2) : 0;
  if ((text[10] != 'T' && text[10] != ' ') || hours < 0 || minutes < 0 || seconds < 0 ||
      text[13] != ':' || !is_real_date(written)) {
    return std::nullopt;
  }
  const std::int64_t instant =
      days_since_epoch(written) * kSecondsPerDay + hours * 3600 + minutes * 60 + seconds;
  return calendar_date(platform.local_date_at(instant));
}

bool enigma_counts_status(std::optional<std::int64_t> account_status) {
  constexpr std::int64_t kActive = 2;
  constexpr std::int64_t kLocked = 3;
  if (!account_status) return false;
  return *account_status == kActive || *account_status == kLocked;
}

#ifdef QUORBEL_HAVE_SQLITE
namespace {

constexpr const char* kCountQuery = "SELECT count(*) FROM user";
constexpr const char* kUserQuery =
    "SELECT u.id, b.prop_value, CAST(s.prop_value AS INTEGER) FROM user u "
    "LEFT JOIN user_property b ON b.user_id = u.id AND b.prop_name = 'birthdate' "
    "LEFT JOIN user_property s ON s.user_id = u.id AND s.prop_name = 'account_status' "
    "ORDER BY u.id";

[[noreturn]] void fail_sqlite(int result, FailureSite site) {
  switch (result & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:  // no such table or column: not ENiGMA's schema
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
      fail_foreign_base();
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw RunFailure(Failure::kPermissionDenied, site);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      throw RunFailure(Failure::kPathFileAccessError, site);
    case SQLITE_NOMEM:
      throw RunFailure(Failure::kOutOfMemory, site);
    default:
      throw RunFailure(Failure::kDeviceIoError, site);
  }
}

// A read-only URI for `path`; the characters that URIs give a meaning are escaped.
std::string read_only_uri(const std::string& path, bool immutable) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

constexpr char kHeldPrefix[] = "/proc/self/fd/";
sqlite3_vfs* base_vfs = nullptr;

// SQLite makes a name whole by following each link in it, which would turn a held
// directory's /proc entry back into the path that may have changed since. That
// entry is whole already and is kept as it is.
int held_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
  if (std::strncmp(name, kHeldPrefix, sizeof kHeldPrefix - 1) != 0) {
    return base_vfs->xFullPathname(base_vfs, name, size, out);
  }
  const std::size_t length = std::strlen(name);
  if (length >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, name, length + 1);
  return SQLITE_OK;
}

// The default file system of SQLite with that one change; null when it cannot be had.
const char* held_vfs_name() {
  static sqlite3_vfs vfs{};
  static const bool registered = [] {
    base_vfs = sqlite3_vfs_find(nullptr);
    if (base_vfs == nullptr) return false;
    vfs = *base_vfs;
    vfs.zName = "quorbel-held";
    vfs.pNext = nullptr;
    vfs.xFullPathname = held_full_pathname;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  }();
  return registered ? vfs.zName : nullptr;
}

class Database {
 public:
  Database(const std::string& path, bool immutable) {
    const int result = sqlite3_open_v2(read_only_uri(path, immutable).c_str(), &db_,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, held_vfs_name());
    if (result != SQLITE_OK) fail_sqlite(result, FailureSite::kOpenUserFile);
    sqlite3_busy_timeout(db_, kEnigmaBusyMilliseconds);
  }
  ~Database() {
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
  }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void execute(const char* sql) {
    const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) fail_sqlite(result, FailureSite::kReadUserRecord);
  }

  // Makes `sql` the statement that step() runs.
  void prepare(const char* sql) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    const int result = sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr);
    if (result != SQLITE_OK) fail_sqlite(result, FailureSite::kOpenUserFile);
  }

  // True while there is a row.
  bool step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail_sqlite(result, FailureSite::kReadUserRecord);
  }

  sqlite3_stmt* statement() const { return statement_; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

std::string_view text_column(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// Bytes 18 and 19 of the database header: 2 and 2 in write-ahead-log mode.
constexpr std::size_t kHeaderVersionOffset = 18;
constexpr char kWriteAheadLogVersion = 2;

// Opens the base through the platform, so that a missing or unreadable file
// is reported as for every base, and looks at its header.
bool is_write_ahead_log_database(Platform& platform, const std::string& path) {
  const std::unique_ptr<InputFile> file = open_user_base(platform, path);
  char header[kHeaderVersionOffset + 2] = {};
  std::size_t got = 0;
  while (got < sizeof header) {
    const std::size_t count = read_user_base(*file, header + got, sizeof header - got);
    if (count == 0) return false;
    got += count;
  }
  return header[kHeaderVersionOffset] == kWriteAheadLogVersion &&
         header[kHeaderVersionOffset + 1] == kWriteAheadLogVersion;
}

// Only a file that is not there counts as missing; any other refusal means it is.
bool file_exists(Platform& platform, const std::string& path) {
  try {
    platform.open_existing(path);
    return true;
  } catch (const FileError& error) {
    return error.fault() != FileFault::kNotFound && error.fault() != FileFault::kPathNotFound;
  }
}

bool log_files_exist(Platform& platform, const std::string& path) {
  return file_exists(platform, path + "-wal") || file_exists(platform, path + "-shm");
}

// A user kept in eight bytes between the read transaction and the pass.
struct StoredUser {
  std::uint32_t user_number;
  // Bit 31 counted, bit 30 a birth date present, then year (14 bits), month and day.
  std::uint32_t packed;
};

constexpr std::uint32_t kCountedBit = 1u << 31;
constexpr std::uint32_t kDatedBit = 1u << 30;

StoredUser stored_user(const UserSlot& slot) {
  std::uint32_t packed = slot.counted ? kCountedBit : 0;
  if (slot.birth_date) {
    const CalendarDate& date = *slot.birth_date;  // year 0..9999, month and day 0..99
    packed |= kDatedBit | static_cast<std::uint32_t>(date.year) << 16 |
              static_cast<std::uint32_t>(date.month) << 8 | static_cast<std::uint32_t>(date.day);
  }
  return {slot.user_number, packed};
}

UserSlot user_slot(const StoredUser& user) {
  UserSlot slot;
  slot.user_number = user.user_number;
  slot.counted = (user.packed & kCountedBit) != 0;
  if ((user.packed & kDatedBit) != 0) {
    slot.birth_date = CalendarDate{static_cast<int>(user.packed >> 16 & 0x3FFF),
                                   static_cast<int>(user.packed >> 8 & 0xFF),
                                   static_cast<int>(user.packed & 0xFF)};
  }
  return slot;
}

class EnigmaReader : public UserBaseReader {
 public:
  EnigmaReader(Platform& platform, const std::string& path) {
    // A read-only connection to a database in write-ahead-log mode makes the
    // -wal and -shm files when they are missing and leaves them behind, owned
    // by whoever runs Quorbel, where they could keep the BBS from writing. They
    // are missing only while no connection is open: then everything is in the
    // main file, and an immutable open reads it without making them. Should
    // the BBS open the database meanwhile, the read is done once more with it.
    // SQLite opens the base, its log and its journal by name itself: the name it gets
    // leads through the directory resolved here, whatever is swapped on the path later.
    const std::unique_ptr<HeldPath> held =
        at_site(FailureSite::kOpenUserFile, FileStep::kOpenExisting,
                [&] { return platform.hold_path(path); });
    const bool idle_log =
        is_write_ahead_log_database(platform, path) && !log_files_exist(platform, path);
    read_users(held->name(), idle_log, platform);
    if (idle_log && log_files_exist(platform, path)) read_users(held->name(), false, platform);
  }

  std::uint64_t slot_count() const override { return users_.size(); }

  bool next(UserSlot& slot) override {
    if (handed_out_ == users_.size()) return false;
    slot = user_slot(users_[handed_out_++]);
    return true;
  }

 private:
  void read_users(const std::string& path, bool immutable, Platform& platform) {
    users_.clear();
    Database database(path, immutable);
    // One read transaction, so that the count and the rows show the same state;
    // it ends before the pass, so a BBS without write-ahead log is not kept waiting.
    database.execute("BEGIN");
    database.prepare(kCountQuery);
    if (database.step()) {
      const sqlite3_int64 users = sqlite3_column_int64(database.statement(), 0);
      users_.reserve(static_cast<std::size_t>(checked_slot_count(users > 0 ? users : 0)));
    }
    database.prepare(kUserQuery);
    while (database.step()) {
      sqlite3_stmt* row = database.statement();
      UserSlot slot;
      const sqlite3_int64 id = sqlite3_column_int64(row, 0);
      slot.user_number = id > 0 && id <= UINT32_MAX ? static_cast<std::uint32_t>(id) : 0;
      if (sqlite3_column_type(row, 1) != SQLITE_NULL)
        slot.birth_date = enigma_birth_date(text_column(row, 1), platform);
      std::optional<std::int64_t> status;
      if (sqlite3_column_type(row, 2) != SQLITE_NULL) status = sqlite3_column_int64(row, 2);
      slot.counted = enigma_counts_status(status);
      checked_slot_count(users_.size() + 1);
      users_.push_back(stored_user(slot));
    }
    database.execute("COMMIT");
  }

  std::vector<StoredUser> users_;
  std::size_t handed_out_ = 0;
};

}  // namespace

std::unique_ptr<UserBaseReader> open_enigma_users(Platform& platform, const std::string& path) {
  return std::make_unique<EnigmaReader>(platform, path);
}
#else
std::unique_ptr<UserBaseReader> open_enigma_users(Platform&, const std::string&) {
  // The command line refuses enigma: in a build without libsqlite3.
  throw RunFailure(Failure::kIllegalFunctionCall, FailureSite::kOpenUserFile);
}
#endif

}  // namespace quorbel
