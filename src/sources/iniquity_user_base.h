// Iniquity 3's users, one JSON file a user in data/users/: which files are
// users and what is read of them is in docs/user-bases.md.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "sources/user_base.h"
#include "stats/calendar.h"

namespace quorbel {

// Whether this build has nlohmann-json and so can read Iniquity's users.
#ifdef QUORBEL_HAVE_JSON
inline constexpr bool kIniquityReadable = true;
#else
inline constexpr bool kIniquityReadable = false;
#endif

// The member of a user's object that holds the birth date, a string ("" when
// not given).
inline constexpr std::string_view kIniquityBirthDateKey = "birthDate";
// A user's file is a few hundred bytes; a larger one than this is no user file.
inline constexpr std::size_t kIniquityLargestUserFile = 1 << 20;

// What a user file says.
struct IniquityUser {
  // The text is a JSON object: a user file at all.
  bool is_object = false;
  std::optional<std::string> birth_date;  // when the member is a string
};

// Reads a user file's JSON text; is_object is false for text that is no
// JSON or no object (and for every text where kIniquityReadable is false).
IniquityUser iniquity_user(std::string_view json);

// Whether a directory entry's name is a user file's.
bool is_iniquity_user_file(std::string_view name);

// Lists `directory` and reads its user files in name order, one a slot. Only
// in builds where kIniquityReadable holds.
std::unique_ptr<UserBaseReader> open_iniquity_users(InputFiles& files, Clock& clock,
                                                    const std::string& directory);

}  // namespace quorbel
