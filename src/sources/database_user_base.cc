/*
 * Loads all users of a database into memory, then hands them out as slots. The constructor does
 * the database work: inside one read_database() call it runs the count query to make room and the
 * users query to pack the rows into a vector. next() only unpacks from that vector and no longer
 * needs the database. Database errors leave the constructor as RunFailure.
 */
#include "sources/database_user_base.h"

#include "common/file_failure.h"
#include "common/run_failure.h"

namespace quorbel {
namespace {

[[noreturn]] void fail_database(DatabaseFault fault) {
  switch (fault) {
    case DatabaseFault::kNotDatabase:
    case DatabaseFault::kNotPlainTable:
      // No break follows, so this call must not return, or a foreign file would be reported as
      // kPermissionDenied.
      fail_foreign_base();
    case DatabaseFault::kBusy:
    case DatabaseFault::kTooSlow:
      throw RunFailure(Failure::kPermissionDenied, FailureSite::kReadUserRecord);
    case DatabaseFault::kOutOfMemory:
      throw RunFailure(Failure::kOutOfMemory, FailureSite::kReadUserRecord);
    case DatabaseFault::kUnsupported:
      // The command line refuses the database formats in a build that reads no databases.
      throw RunFailure(Failure::kIllegalFunctionCall, FailureSite::kOpenUserFile);
    case DatabaseFault::kIoError:
      // Leaves the switch for the throw below it, which also takes any value outside the
      // enumerators, so that no path returns.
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

// A counted user born on 14 March 1975 packs to 0xC7B7030E: both flags, then 0x7B7, 3 and 14.
// Years up to 9999 fit in 14 bits and stay clear of the flags. kDatedBit marks a date as present,
// so a date of all zeros still differs from none.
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
    // The shift binds tighter than the mask; 0x3FFF then cuts off the two flag bits above the
    // year.
    slot.birth_date = CalendarDate{static_cast<int>(user.packed >> 16 & 0x3FFF),
                                   static_cast<int>(user.packed >> 8 & 0xFF),
                                   static_cast<int>(user.packed & 0xFF)};
  }
  return slot;
}

class DatabaseUsersReader : public UserBaseReader {
 public:
  // The queries and slot_of are used only until the constructor ends, so no reference to them is
  // kept.
  DatabaseUsersReader(ReadOnlyDatabases& databases, const std::string& path,
                      const DatabaseUserQueries& queries, const DatabaseUserSlot& slot_of) {
    try {
      at_site(FailureSite::kOpenUserFile, FileStep::kOpenExisting, [&] {
        databases.read_database(path, queries.plain_tables, [&](DatabaseSnapshot& snapshot) {
          read_users(snapshot, queries, slot_of);
        });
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
  void read_users(DatabaseSnapshot& snapshot, const DatabaseUserQueries& queries,
                  const DatabaseUserSlot& slot_of) {
    // Emptied first, so that running this callback again would not list the users twice.
    users_.clear();
    snapshot.query(queries.count, [&](const DatabaseRow& row) {
      const std::int64_t users = row.integer(0);
      // The count only sizes the vector; a negative one becomes 0 before the cast to unsigned.
      users_.reserve(static_cast<std::size_t>(checked_slot_count(users > 0 ? users : 0)));
    });
    snapshot.query(queries.users, [&](const DatabaseRow& row) {
      // Checked for each row as well, because the users query may give more rows than were
      // counted.
      checked_slot_count(users_.size() + 1);
      users_.push_back(stored_user(slot_of(row)));
    });
  }

  std::vector<StoredUser> users_;
  std::size_t handed_out_ = 0;
};

}  // namespace

std::unique_ptr<UserBaseReader> open_database_users(ReadOnlyDatabases& databases,
                                                    const std::string& path,
                                                    const DatabaseUserQueries& queries,
                                                    const DatabaseUserSlot& slot_of) {
  return std::make_unique<DatabaseUsersReader>(databases, path, queries, slot_of);
}

std::uint32_t database_user_number(std::int64_t id) {
  // The range is tested before the cast, which would turn 4294967297 into user 1; here it gives 0.
  return id > 0 && id <= UINT32_MAX ? static_cast<std::uint32_t>(id) : 0;
}

}  // namespace quorbel
