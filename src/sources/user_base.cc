/*
 * Puts the failure site of the user file or the user record on whatever goes wrong while a user
 * base is opened, read or measured, so readers of different layouts report faults alike.
 */
#include "sources/user_base.h"

#include <utility>

#include "common/file_failure.h"
#include "common/run_failure.h"

namespace quorbel {

std::unique_ptr<InputFile> open_user_base(InputFiles& files, const std::string& path) {
  return at_site(FailureSite::kOpenUserFile, FileStep::kOpenExisting,
                 [&] { return files.open_existing(path); });
}

std::size_t read_user_base(InputFile& file, char* buffer, std::size_t size) {
  return at_site(FailureSite::kReadUserRecord, FileStep::kRead,
                 [&] { return file.read(buffer, size); });
}

// The limit itself passes: 16777216 slots come back unchanged, while 16777217 throws, so a caller
// can use the result without a second check.
std::uint64_t checked_slot_count(std::uint64_t slots) {
  if (slots > kMostUserSlots) throw RunFailure(Failure::kOverflow, FailureSite::kAgeTable);
  return slots;
}

void fail_truncated_base(FailureContext context) {
  throw RunFailure(Failure::kInputPastEndOfFile, FailureSite::kReadUserRecord, std::move(context));
}

void fail_foreign_base(FailureContext context) {
  throw RunFailure(Failure::kTypeMismatch, FailureSite::kReadUserRecord, std::move(context));
}

}  // namespace quorbel
