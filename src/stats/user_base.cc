/*
 * Passes file calls through and rethrows a failure with its number kept and the user-base step as
 * its site, so an open fault can be told from a read fault; the other functions raise failures of
 * their own.
 */
#include "stats/user_base.h"

#include "common/run_failure.h"

namespace quorbel {

std::unique_ptr<InputFile> open_user_base(Platform& platform, const std::string& path) {
  try {
    return platform.open_for_reading(path);
  } catch (const RunFailure& failure) {
    throw RunFailure(failure.number(), FailureSite::kOpenUserFile);
  }
}

std::size_t read_user_base(InputFile& file, char* buffer, std::size_t size) {
  try {
    return file.read(buffer, size);
  } catch (const RunFailure& failure) {
    throw RunFailure(failure.number(), FailureSite::kReadUserRecord);
  }
}

std::uint64_t checked_slot_count(std::uint64_t slots) {
  // A count equal to kMostUserSlots still passes.
  if (slots > kMostUserSlots) throw RunFailure(Failure::kOverflow, FailureSite::kAgeTable);
  return slots;
}

void fail_truncated_base() {
  throw RunFailure(Failure::kInputPastEndOfFile, FailureSite::kReadUserRecord);
}

void fail_foreign_base() { throw RunFailure(Failure::kTypeMismatch, FailureSite::kReadUserRecord); }

}  // namespace quorbel
