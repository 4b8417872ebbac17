#include "sources/enigma_user_base.h"

#include <vector>

#include "common/file_failure.h"
#include "common/run_failure.h"
#include "platform/read_only_database.h"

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

std::optional<CalendarDate> enigma_birth_date(std::string_view text, Clock& clock) {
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
  return clock.local_date_at(instant);
}

bool enigma_counts_status(std::optional<std::int64_t> account_status) {
  constexpr std::int64_t kActive = 2;
  constexpr std::int64_t kLocked = 3;
  if (!account_status) return false;
  return *account_status == kActive || *account_status == kLocked;
}

UserSlot enigma_user_slot(std::int64_t id, std::optional<std::string_view> birth_date,
                          std::optional<std::int64_t> account_status, Clock& clock) {
  UserSlot slot;
  slot.user_number = id > 0 && id <= UINT32_MAX ? static_cast<std::uint32_t>(id) : 0;
  if (birth_date) slot.birth_date = enigma_birth_date(*birth_date, clock);
  slot.counted = enigma_counts_status(account_status);
  return slot;
}

namespace {

constexpr const char* kCountQuery = "SELECT count(*) FROM user";
constexpr const char* kUserQuery =
    "SELECT u.id, b.prop_value, CAST(s.prop_value AS INTEGER) FROM user u "
    "LEFT JOIN user_property b ON b.user_id = u.id AND b.prop_name = 'birthdate' "
    "LEFT JOIN user_property s ON s.user_id = u.id AND s.prop_name = 'account_status' "
    "ORDER BY u.id";

[[noreturn]] void fail_database(DatabaseFault fault) {
  switch (fault) {
    case DatabaseFault::kNotDatabase:
    case DatabaseFault::kNotPlainTable:
      fail_foreign_base();
    case DatabaseFault::kBusy:
    case DatabaseFault::kTooSlow:
      throw RunFailure(Failure::kPermissionDenied, FailureSite::kReadUserRecord);
    case DatabaseFault::kOutOfMemory:
      throw RunFailure(Failure::kOutOfMemory, FailureSite::kReadUserRecord);
    case DatabaseFault::kUnsupported:
      // The command line refuses enigma: in a build that reads no databases.
      throw RunFailure(Failure::kIllegalFunctionCall, FailureSite::kOpenUserFile);
    case DatabaseFault::kIoError:
      break;
  }
  throw RunFailure(Failure::kDeviceIoError, FailureSite::kReadUserRecord);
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

// The whole base is read in one read transaction, closed before the first slot is
// handed out, so a BBS without write-ahead log is not kept waiting.
class EnigmaReader : public UserBaseReader {
 public:
  EnigmaReader(ReadOnlyDatabases& databases, Clock& clock, const std::string& path) {
    try {
      at_site(FailureSite::kOpenUserFile, FileStep::kOpenExisting, [&] {
        databases.read_database(path, {"user", "user_property"},
                                [&](DatabaseSnapshot& snapshot) { read_users(snapshot, clock); });
      });
    } catch (const DatabaseError& error) {
      fail_database(error.fault());
    }
  }

  std::uint64_t slot_count() const override { return users_.size(); }

  bool next(UserSlot& slot) override {
    if (handed_out_ == users_.size()) return false;
    slot = user_slot(users_[handed_out_++]);
    return true;
  }

 private:
  void read_users(DatabaseSnapshot& snapshot, Clock& clock) {
    users_.clear();
    snapshot.query(kCountQuery, [&](const DatabaseRow& row) {
      const std::int64_t users = row.integer(0);
      users_.reserve(static_cast<std::size_t>(checked_slot_count(users > 0 ? users : 0)));
    });
    snapshot.query(kUserQuery, [&](const DatabaseRow& row) {
      std::optional<std::string_view> birth_date;
      if (!row.is_null(1)) birth_date = row.text(1);
      std::optional<std::int64_t> status;
      if (!row.is_null(2)) status = row.integer(2);
      checked_slot_count(users_.size() + 1);
      users_.push_back(stored_user(enigma_user_slot(row.integer(0), birth_date, status, clock)));
    });
  }

  std::vector<StoredUser> users_;
  std::size_t handed_out_ = 0;
};

}  // namespace

std::unique_ptr<UserBaseReader> open_enigma_users(ReadOnlyDatabases& databases, Clock& clock,
                                                  const std::string& path) {
  return std::make_unique<EnigmaReader>(databases, clock, path);
}

}  // namespace quorbel
