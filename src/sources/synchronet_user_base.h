// Synchronet's user bases, user.tab (3.20 and later) and user.dat (before
// 3.20): the layouts are in docs/user-bases.md, their numbers here.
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

// A user.tab line: nothing when it may be half written.
std::optional<SynchronetFields> synchronet_tab_fields(std::string_view record);
// A user.dat record's fields.
SynchronetFields synchronet_dat_fields(std::string_view record);
// The account of `user_number` as its fields describe it.
UserSlot synchronet_slot(const SynchronetFields& fields, DateOrder order, int this_year,
                         std::uint32_t user_number);

// How many times a run reads half-written records once more.
inline constexpr int kSynchronetMostRereads = 100;

// Both read without locks, as Synchronet's own user count reads them.
std::unique_ptr<UserBaseReader> open_synchronet_user_tab(InputFiles& files, const std::string& path,
                                                         DateOrder order, int this_year);

std::unique_ptr<UserBaseReader> open_synchronet_user_dat(InputFiles& files, const std::string& path,
                                                         DateOrder order, int this_year);

}  // namespace quorbel
