// Synchronet's user bases: user.tab (3.20 and later; 1000-byte lines of TAB
// separated fields) and user.dat (before 3.20; 834-byte fixed-width records).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "sources/synchronet_birth_date.h"
#include "sources/user_base.h"

namespace quorbel {

inline constexpr std::size_t kSynchronetTabRecordSize = 1000;
inline constexpr std::size_t kSynchronetDatRecordSize = 834;

// user.tab: the indexes of the fields read, and how many fields a record has at least.
inline constexpr std::size_t kSynchronetTabBirthDateField = 12;
inline constexpr std::size_t kSynchronetTabFlagsField = 16;
inline constexpr std::size_t kSynchronetTabFewestFields = 17;
// user.dat: the fixed-width fields read.
inline constexpr std::size_t kSynchronetDatBirthDateOffset = 338;
inline constexpr std::size_t kSynchronetDatBirthDateLength = 8;
inline constexpr std::size_t kSynchronetDatFlagsOffset = 538;
inline constexpr std::size_t kSynchronetDatFlagsLength = 8;

// The fields of one record that the count needs.
struct SynchronetFields {
  std::string_view birth_date;
  std::string_view flags;
};

// A user.tab line: nothing when it lacks its line feed or has fewer than 17
// fields, as a record still being written may.
std::optional<SynchronetFields> synchronet_tab_fields(std::string_view record);
// A user.dat record: each fixed-width field ends at its first ETX, CR or LF.
SynchronetFields synchronet_dat_fields(std::string_view record);
// The account of `user_number` as its fields describe it.
UserSlot synchronet_slot(const SynchronetFields& fields, DateOrder order, int this_year,
                         std::uint32_t user_number);

// A run reads half-written records once more this many times at most, so that
// records kept half written cannot make the pass read the base over and over.
inline constexpr int kSynchronetMostRereads = 100;

// Reads user.tab without locks, as Synchronet's own user count does. A record
// without its line feed or with fewer than 17 fields may be half written:
// it is read once more from a new open, then the base is taken as foreign
// ("Type mismatch"); past kSynchronetMostRereads it is foreign at once.
std::unique_ptr<UserBaseReader> open_synchronet_user_tab(InputFiles& files, const std::string& path,
                                                         DateOrder order, int this_year);

std::unique_ptr<UserBaseReader> open_synchronet_user_dat(InputFiles& files, const std::string& path,
                                                         DateOrder order, int this_year);

}  // namespace quorbel
