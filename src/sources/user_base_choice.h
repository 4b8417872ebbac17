// Which users a run reads: the FORMAT:PATH of the command line, the reader it
// opens, and the source the pass takes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/read_only_database.h"
#include "sources/synchronet_birth_date.h"
#include "sources/user_base.h"
#include "stats/calendar.h"
#include "stats/user_source.h"

namespace quorbel {

enum class UserBaseFormat : std::uint8_t {
  kSynchronet,     // Synchronet 3.20 and later, user.tab
  kSynchronetDat,  // Synchronet 3.19 and older, user.dat
  kEnigma,         // ENiGMA½, user.sqlite3
  kMystic,         // Mystic BBS 1.10, users.dat
  kWwiv,           // WWIV 5.x, user.lst
  kRenegade,       // Renegade 1.20 to 1.40, USERS.DAT
  kRemoteAccess,   // RemoteAccess 2.50 and EleBBS, USERS.BBS
  kMaximus,        // Maximus 3, USER.BBS
  kIniquity,       // Iniquity 3, a directory of JSON files
  kOblivion,       // Oblivion/2 XRM, xrm_users.sqlite3
};

struct UserBaseSource {
  UserBaseFormat format;
  std::string path;  // relative to the working directory
  // What the board's configuration (or the command line) says about reading
  // the base; where unset, the package's default.
  std::optional<DateOrder> date_order;       // Synchronet's order of typed dates
  std::optional<std::size_t> record_length;  // WWIV's userreclen
};

// A FORMAT:PATH value, or the reason it is refused (a usage error).
struct UserBaseChoice {
  std::optional<UserBaseSource> source;
  std::string refusal;
};

UserBaseChoice parse_user_base_choice(std::string_view value);

// Opens the reader of `source`; `today` settles two-digit years. The
// databases and the clock serve the bases kept in SQLite or dated by instants.
std::unique_ptr<UserBaseReader> open_user_base_reader(InputFiles& files,
                                                      ReadOnlyDatabases& databases, Clock& clock,
                                                      const UserBaseSource& source,
                                                      const CalendarDate& today);

// The users of a run: `user_base` when the command line names one, else the
// board's users_dir + USERS.DAT.
std::unique_ptr<UserSource> open_user_source(InputFiles& files, ReadOnlyDatabases& databases,
                                             Clock& clock,
                                             const std::optional<UserBaseSource>& user_base,
                                             const std::string& users_dir,
                                             const CalendarDate& today);

}  // namespace quorbel
