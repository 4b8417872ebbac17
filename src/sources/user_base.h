// The readers of BBS packages' user bases: every reader hands out the base's
// user slots in order, one at a time (account_source makes them a user source).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/failure_context.h"
#include "platform/files.h"
#include "stats/calendar.h"

namespace quorbel {

// The largest number of users a base may have: the largest whole number a
// single-precision count holds exactly.
inline constexpr std::uint64_t kMostUserSlots = 16'777'216;

struct UserSlot {
  std::uint32_t user_number = 0;
  // The package itself counts the account as a user (not deleted, not disabled).
  bool counted = false;
  // The birth date as the base holds it; not yet checked against the calendar.
  std::optional<CalendarDate> birth_date;
};

class UserBaseReader {
 public:
  virtual ~UserBaseReader() = default;
  // How many slots next() hands out; known before the first.
  virtual std::uint64_t slot_count() const = 0;
  // Fills `slot` with the next user slot; false after the last one.
  virtual bool next(UserSlot& slot) = 0;
};

// The one way a reader opens its base file: read-only, sharing it with the
// running BBS; refusals are reported at the user file's site.
std::unique_ptr<InputFile> open_user_base(InputFiles& files, const std::string& path);

// Reads like InputFile::read; faults are reported at the user record's site.
std::size_t read_user_base(InputFile& file, char* buffer, std::size_t size);

// `slots` itself, or Overflow when the age table cannot hold that many users.
std::uint64_t checked_slot_count(std::uint64_t slots);

// A base whose size or records do not fit its layout: "Input past end of
// file" for a base cut short, "Type mismatch" for records of another layout.
// `context`: what the explanation can say beyond the number.
[[noreturn]] void fail_truncated_base(FailureContext context = {});
[[noreturn]] void fail_foreign_base(FailureContext context = {});

}  // namespace quorbel
