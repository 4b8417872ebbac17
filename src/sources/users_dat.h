// The board's own user file, users_dir + USERS.DAT, as a user source: every
// whole record is a user, aged from its two-digit birth year.
#pragma once

#include <memory>
#include <string>

#include "common/calendar_date.h"
#include "platform/files.h"
#include "stats/user_source.h"

namespace quorbel {

// The largest number of records the file may have: the run once kept their
// ages in a table of 16,384 four-byte entries, 65,536 bytes, entry 0 unused.
inline constexpr int kMostUserRecords = 16383;

// Opens the file (created empty when missing) and counts its whole records;
// more than 16,383 stop the run before any record is read.
std::unique_ptr<UserSource> open_users_dat(InputFiles& files, const std::string& users_dir,
                                           const CalendarDate& today);

}  // namespace quorbel
